// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "device/CQuillonDoc.h"
#include "device/ScsiTransport.h"
#include "firmware/ThreadStarter.h"
#include "history/BlockHistory.h"
#include "ui/app/CommandLine.h"
#include "ui/app/DeviceEventSource.h"
#include "ui/app/GuiClock.h"

namespace quillon::ui {

class CMainFrame;
class CQuillonView;

// The desktop program: starts up (devices scanned before the main window appears), answers About,
// and holds the document, the main window and the device view for the whole run. It keeps no
// settings and writes nothing of its own.
class CQuillonApp {
  public:
    using TransportFactory = std::function<std::unique_ptr<ScsiTransport>(const AppOptions&)>;

    CQuillonApp();
    ~CQuillonApp();
    CQuillonApp(const CQuillonApp&) = delete;
    CQuillonApp& operator=(const CQuillonApp&) = delete;

    // Start-up, given the arguments after the program's name. True when the main window is up and
    // the event loop should run; otherwise the program ends with ExitCode().
    bool InitInstance(const std::vector<std::string>& arguments);
    int ExitCode() const { return exitCode_; }

    // Command 57664: the About box.
    void OnAppAbout();

    const AppOptions& Options() const { return options_; }
    ScsiTransport* Transport() const { return transport_.get(); }
    CQuillonDoc* Document() const { return doc_.get(); }
    CMainFrame* MainFrame() const { return frame_.get(); }
    CQuillonView* View() const { return view_; }

    // Tests hand in their own transport instead of the one the options name, and a clock and
    // threads they control.
    void SetTransportFactory(TransportFactory factory) { factory_ = std::move(factory); }
    void SetWorkSeams(Clock& clock, ThreadStarter& threads);
    // Device events for the view's hotplug rescan; by default the kernel's (udev on Linux,
    // device interface notifications on Windows), a scenario folder's changes with --simulate=DIR,
    // none with the built-in simulated set.
    void SetDeviceEvents(std::unique_ptr<DeviceEventSource> events) { events_ = std::move(events); }
    DeviceEventSource* DeviceEvents() const { return events_.get(); }

    // Message 100: why the program could not start.
    static std::string StartFailureText(const std::string& why);

  private:
    // `uiThread`: the thread that must never wait for a scenario folder's lock.
    std::unique_ptr<ScsiTransport> CreateTransport(std::thread::id uiThread) const;

    AppOptions options_;
    int exitCode_ = 0;
    TransportFactory factory_;
    GuiClock guiClock_;
    StdThreadStarter stdThreads_;
    Clock* clock_ = &guiClock_;
    ThreadStarter* threads_ = &stdThreads_;

    // Destroyed in reverse: the window (and the view borrowing the document), the document, the
    // transport.
    std::unique_ptr<DeviceEventSource> events_;
    std::unique_ptr<history::BlockHistory> history_;  // the recorder of every write, when kept
    std::unique_ptr<ScsiTransport> transport_;
    std::unique_ptr<CQuillonDoc> doc_;
    std::unique_ptr<CMainFrame> frame_;
    CQuillonView* view_ = nullptr;
};

}  // namespace quillon::ui
