// SPDX-License-Identifier: MIT
#include "ui/app/CQuillonApp.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <thread>

#include "common/PathText.h"
#include "device/WriteRecorder.h"
#include "sim/ScenarioFolderRule.h"
#include "sim/TransportFactory.h"
#include "ui/app/BackgroundScan.h"
#include "ui/app/BackgroundWork.h"
#include "ui/app/CAboutDialog.h"
#ifdef QUILLON_HAVE_UDEV
#include "ui/app/qt/UdevEventSource.h"
#endif
#ifdef QUILLON_TOOLKIT_WIN32
#include "ui/app/win32/DeviceChangeEventSource.h"
#endif
#include "ui/app/CMainFrame.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/OwnWritesTransport.h"
#include "ui/app/ProgramIdentity.h"
#include "ui/app/ScanningNotice.h"
#include "ui/app/ScenarioFolderEvents.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {

CQuillonApp::CQuillonApp() = default;

CQuillonApp::~CQuillonApp() {
    if (history_ && InstalledWriteRecorder() == history_.get()) InstallWriteRecorder(nullptr);
}

void CQuillonApp::SetWorkSeams(Clock& clock, ThreadStarter& threads) {
    clock_ = &clock;
    threads_ = &threads;
    if (view_) view_->SetWorkSeams(clock, threads);
}

std::string CQuillonApp::StartFailureText(const std::string& why) {
    return "Quillon could not start.\n\n" + why;
}

std::unique_ptr<ScsiTransport> CQuillonApp::CreateTransport(std::thread::id uiThread) const {
    if (factory_) return factory_(options_);
    TransportChoice choice;
    if (options_.simulate && !options_.simulate->empty()) {
        const std::string folder = *options_.simulate;
        // The same rule as quillon-cli's: a missing folder is made only inside an existing one.
        sim::ScenarioFolderExists(folder);
        // Another command may hold the folder for a moment. A scan waits for it on its own thread,
        // saying so; on the UI thread (a write from a dialog) the lock is only tried, and a holder
        // fails the step at once with its reason, so the window never freezes.
        choice.scenarioLockWait.triesOnlyOn = uiThread;
        choice.scenarioLockWait.onWaiting = [folder] {
            std::cerr << "quillon: waiting for another command on scenario folder " << folder << "...\n";
        };
    }
    choice.simulate = options_.simulate;
    // The window stays open for long: lock the scenario for each save only.
    choice.scenarioLock = sim::ScenarioLock::WhileWriting;
    choice.firewireOnly = options_.firewireOnly;
    std::unique_ptr<ScsiTransport> transport = quillon::CreateTransport(choice);
    if (!transport) throw std::runtime_error("This system has no device access; start with --simulate.");
    return transport;
}

bool CQuillonApp::InitInstance(const std::vector<std::string>& arguments) {
    if (const std::optional<int> answered = AnswerInformationOptions(arguments, std::cout)) {
        exitCode_ = *answered;
        return false;
    }
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    options_ = parsed.options;
    if (!parsed.error.empty()) {
        std::cerr << "quillon: " << parsed.error << "\n\n" << UsageText();
        exitCode_ = 2;
        return false;
    }

    AnnounceProgram();

    // The transport is made and discovery runs before the main window exists, off this thread (a
    // scenario folder's lock may be waited for); a slow start puts up a notice meanwhile, which
    // lists the bridges as their probes end and the paths still waited for. The notice is made
    // only when it shows: a quick start costs no window.
    const std::thread::id uiThread = std::this_thread::get_id();
    std::optional<ScanningNotice> notice;
    ScanProgress sofar;
    const auto showNotice = [&] {
        if (notice) return;
        notice.emplace();
        notice->Create();
        notice->ShowProgress(sofar);
        notice->ShowOverActiveWindow();
    };
    try {
        RunInBackground(
            *threads_, *clock_, [this, uiThread] { transport_ = CreateTransport(uiThread); }, showNotice);
    } catch (const std::exception& e) {
        if (notice) notice->HideWindow();
        Prompt().Message(StartFailureText(e.what()), MessageIcon::Error);
        exitCode_ = 1;
        return false;
    }
    // A scenario folder's changes by other programs are the simulated bridges' hotplug; the
    // program's own writes go through a transport that says so. Watched from this thread, whose
    // event loop delivers the changes.
    if (!events_ && options_.simulate && !options_.simulate->empty()) {
        auto folder = std::make_unique<ScenarioFolderEvents>(*options_.simulate);
        transport_ = std::make_unique<OwnWritesTransport>(std::move(transport_), *folder);
        events_ = std::move(folder);
    }

    // Every configuration write and firmware download keeps the block it replaces, in the same
    // history quillon-cli keeps (and restores from). Bridges that live for this run only have none.
    // No usable folder: the history refuses every write, and the write's message says why.
    if (!factory_) {
        if (std::optional<history::HistoryLocation> where =
                history::FrontEndHistoryLocation(options_.simulate))
            history_ = std::make_unique<history::BlockHistory>(std::move(*where));
    }
    if (history_) {
        for (const std::string& note : history_->Notes()) std::cerr << "quillon: note: " << note << '\n';
        // A configuration write records on the UI thread: another recorder's lock fails the write
        // with a word at once instead of freezing the window.
        history_->SetLockWait(WithoutWaiting());
        InstallWriteRecorder(history_.get());
    }

    doc_ = std::make_unique<CQuillonDoc>(*transport_);
    try {
        ScanInBackground(
            *threads_, *clock_, *doc_, [this] { doc_->OnNewDocument(); }, showNotice,
            [&](const ScanProgress& progress) {
                sofar = progress;
                if (notice) notice->ShowProgress(progress);
            });
    } catch (const std::exception& e) {
        if (notice) notice->HideWindow();
        doc_.reset();
        Prompt().Message(StartFailureText(e.what()), MessageIcon::Error);
        exitCode_ = 1;
        return false;
    }

    frame_ = std::make_unique<CMainFrame>();
    frame_->MapCommand(CMainFrame::IdAppAbout, [this] { OnAppAbout(); });
    view_ = new CQuillonView(*doc_, frame_.get());
    view_->SetWorkSeams(*clock_, *threads_);
    view_->SetHistory(history_.get());
    frame_->MapCommand(CMainFrame::IdHistory, [this] { view_->OnHistory(); });
    frame_->SetView(view_);
    view_->OnInitialUpdate();
#ifdef QUILLON_HAVE_UDEV
    if (!events_ && !options_.simulate) events_ = std::make_unique<UdevEventSource>();
#endif
#ifdef QUILLON_TOOLKIT_WIN32
    if (!events_ && !options_.simulate) events_ = std::make_unique<DeviceChangeEventSource>();
#endif
    if (events_) view_->WatchDevices(*events_);

    frame_->ShowWithCaption();
    if (notice) notice->HideWindow();
    // Once on screen (a hidden window takes no focus): the arrow keys move through the bridges.
    view_->Focus(CQuillonView::IdTree);
    exitCode_ = 0;
    return true;
}

void CQuillonApp::OnAppAbout() {
    CAboutDialog about(frame_.get());
    about.DoModal();
}

}  // namespace quillon::ui
