// SPDX-License-Identifier: MIT
#include "ui/app/CQuillonApp.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "common/PathText.h"
#include "device/WriteRecorder.h"
#include "sim/ScenarioFolderRule.h"
#include "sim/TransportFactory.h"
#include "ui/app/BackgroundScan.h"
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

std::unique_ptr<ScsiTransport> CQuillonApp::CreateTransport() const {
    if (factory_) return factory_(options_);
    // The same rule as quillon-cli's: a missing folder is made only inside an existing one.
    if (options_.simulate && !options_.simulate->empty()) sim::ScenarioFolderExists(*options_.simulate);
    TransportChoice choice;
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

    try {
        transport_ = CreateTransport();
    } catch (const std::exception& e) {
        Prompt().Message(StartFailureText(e.what()), MessageIcon::Error);
        exitCode_ = 1;
        return false;
    }
    // A scenario folder's changes by other programs are the simulated bridges' hotplug; the
    // program's own writes go through a transport that says so.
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

    // Discovery runs before the main window exists; a slow one puts up a notice meanwhile, which
    // lists the bridges as their probes end and the paths still waited for.
    doc_ = std::make_unique<CQuillonDoc>(*transport_);
    // The notice is made only when it shows: a quick scan costs no window.
    std::optional<ScanningNotice> notice;
    ScanProgress sofar;
    ScanInBackground(
        *threads_, *clock_, *doc_, [this] { doc_->OnNewDocument(); },
        [&] {
            notice.emplace();
            notice->Create();
            notice->ShowProgress(sofar);
            notice->ShowOverActiveWindow();
        },
        [&](const ScanProgress& progress) {
            sofar = progress;
            if (notice) notice->ShowProgress(progress);
        });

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
