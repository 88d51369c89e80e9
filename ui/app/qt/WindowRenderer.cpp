// SPDX-License-Identifier: MIT
#include "ui/app/qt/WindowRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QMessageBox>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "firmware/FirmwareDownload.h"
#include "sim/BuiltinScenario.h"
#include "sim/SimulatedTransport.h"
#include "ui/app/CAboutDialog.h"
#include "ui/app/CMainFrame.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/CQuillonApp.h"
#include "ui/app/CQuillonView.h"
#include "ui/app/DownloadConfirmation.h"
#include "ui/app/ScanningNotice.h"
#include "ui/dialogs/CHistoryDialog.h"
#include "ui/dialogs/qt/RenderEditingDialogs.h"
#include "ui/toolkit/qt/QtPrompt.h"
#include "ui/toolkit/qt/WidgetRenderer.h"

namespace quillon::ui {

namespace {

// Draws the program's windows and message boxes one after another into PNG files in one directory.
// Some pictures use the running application's frame, view and document; others get a simulated
// transport with a document and frame of their own. Most pass through `Save`, which counts a
// failed write and lets the run go on, while the editing dialogs write their own files and are
// counted apart. The sum of both counts is the result, so zero means that no attempted picture
// failed.
class Renderer {
  public:
    explicit Renderer(const QString& dir) : dir_(dir) {}

    void Save(QWidget& window, const char* name) {
        window.show();
        // Showing only queues the layout and paint work; running the events here lets it happen
        // before the picture is taken.
        QCoreApplication::processEvents();
        const QString path = dir_.filePath(QString::fromLatin1(name) + ".png");
        if (SaveWidgetPng(window, path)) {
            std::cout << path.toStdString() << '\n';
        } else {
            std::cerr << "quillon: cannot write " << path.toStdString() << '\n';
            ++failures_;
        }
        window.hide();
    }

    int Failures() const { return failures_; }

  private:
    QDir dir_;
    int failures_ = 0;
};

void RenderMessage(Renderer& r, const std::string& text, MessageIcon icon, bool okCancel, QWidget* owner,
                   const char* name) {
    std::unique_ptr<QMessageBox> box = QtPrompt::BuildBox(text, icon, okCancel, owner);
    // `Save` shows the box without running a dialogue loop, so it must not block its owner's input
    // as a modal box would.
    box->setWindowModality(Qt::NonModal);
    r.Save(*box, name);
}

}  // namespace

// Borrows the application's own frame and puts back its size, input state and tree after changing
// them, because later pictures use the same frame and view. Without a directory, a frame or a view
// it returns 1 before drawing anything.
int RenderWindows(CQuillonApp& app, const std::string& dir) {
    if (!QDir().mkpath(QString::fromStdString(dir))) {
        std::cerr << "quillon: cannot create " << dir << '\n';
        return 1;
    }
    Renderer r(QString::fromStdString(dir));
    int failures = 0;
    CMainFrame* frame = app.MainFrame();
    CQuillonView* view = app.View();
    if (!frame || !view) return 1;
    r.Save(*frame, "main-window");
    {
        // Larger than the form, the tree takes the room; while a dialogue is up, no input.
        const QSize size = frame->size();
        frame->resize(size + QSize(240, 160));
        // `Save` left the frame hidden, so the pending resize and layout work is pushed through by
        // hand before the next picture.
        QCoreApplication::sendPostedEvents();
        if (frame->layout()) frame->layout()->activate();
        r.Save(*frame, "main-window-larger");
        frame->resize(size);
        QCoreApplication::sendPostedEvents();
        frame->SetInputEnabled(false);
        r.Save(*frame, "main-window-busy");
        frame->SetInputEnabled(true);
    }

    {
        // A transport without bridges. Transport, document and frame are declared in this order so
        // that they are destroyed in reverse: the frame takes its view along while the document
        // the view was given still exists. The blocks below keep the same order.
        sim::SimulatedTransport none({});
        CQuillonDoc doc(none);
        doc.OnNewDocument();
        CMainFrame empty;
        auto* emptyView = new CQuillonView(doc);
        empty.SetView(emptyView);
        emptyView->OnInitialUpdate();
        empty.setWindowTitle(QString::fromLatin1(CMainFrame::kCaption));
        r.Save(empty, "main-window-no-bridge");
    }

    {
        // Paths refused for lack of permission: the note below the buttons, whole.
        sim::SimulatedBridge denied;
        denied.name = "denied";
        for (const char* path :
             {"\\\\.\\PhysicalDrive10", "\\\\.\\PhysicalDrive11", "\\\\.\\CdRom0", "\\\\.\\CdRom1"}) {
            denied.paths.push_back(path);
            // The fault is keyed by the same string as the path, so each of the four paths is
            // refused when it is opened.
            denied.pathFaults[path].openDenied = true;
        }
        sim::SimulatedTransport refusing({denied});
        CQuillonDoc doc(refusing);
        doc.OnNewDocument();
        CMainFrame refused;
        auto* refusedView = new CQuillonView(doc);
        refused.SetView(refusedView);
        refusedView->OnInitialUpdate();
        refused.setWindowTitle(QString::fromLatin1(CMainFrame::kCaption));
        r.Save(refused, "main-window-refused-paths");
    }

    {
        // Sixteen bridges and a device change waiting for a rescan: the note at the bottom of the
        // tree's place, every bridge's text above it.
        const sim::SimulatedBridge disk = sim::BuiltinBridges().front();
        std::vector<sim::SimulatedBridge> bridges;
        for (int i = 0; i < 16; ++i) {
            sim::SimulatedBridge b = disk;
            b.name = "disk-" + std::to_string(i);
            b.paths = {"\\\\.\\PhysicalDrive" + std::to_string(i)};
            // All sixteen are copies of one bridge and would share its identifier; the last byte,
            // 0 to 15, tells them apart. The identifier must not be empty for this.
            b.uniqueId.back() = static_cast<std::uint8_t>(i);
            bridges.push_back(b);
        }
        sim::SimulatedTransport sixteen(bridges);
        CQuillonDoc doc(sixteen);
        doc.OnNewDocument();
        CMainFrame changed;
        auto* changedView = new CQuillonView(doc);
        changed.SetView(changedView);
        changedView->OnInitialUpdate();
        changed.setWindowTitle(QString::fromLatin1(CMainFrame::kCaption));
        // Has to follow the view's set-up, because it moves and shows the note that `CreateNotes`
        // makes. It also lays the tree out shorter and scrolls to the current item.
        changedView->ShowBridgesChanged(true);
        r.Save(changed, "main-window-bridges-changed");
    }

    {
        ScanningNotice notice;
        notice.Create();
        r.Save(notice, "scanning");
        // As the probes end: the bridges so far, the path still waited for.
        notice.ShowProgress(PictureScanProgress(*app.Document()));
        r.Save(notice, "scanning-progress");
    }
    {
        // A rescan under way, drawn by hand: the tree so far, the note beside the buttons.
        view->ShowProgress(PictureScanProgress(*app.Document()));
        view->ShowScanning(true);
        r.Save(*frame, "main-window-rescanning");
        view->ShowScanning(false);
        // The partial tree has to go first: `FillTree` adds a root without clearing, unlike
        // `FillTreeSoFar`, and would leave two roots. Nothing is selected after that, so
        // `SelectFirstChild` follows.
        view->TreeCtrl().DeleteAllItems();
        view->TreeCtrl().FillTree();
        view->TreeCtrl().SelectFirstChild();
    }
    {
        CAboutDialog about(frame);
        about.Create();
        r.Save(about, "about");
    }
    {
        CProgressDialog progress;
        progress.Create();
        for (int i = 0; i < 4; ++i) progress.StepIt();
        r.Save(progress, "download-progress");
    }
    {
        // As the program asks it: which bridge above the question, the last line.
        const std::string question =
            FirmwareConfirmationText(FirmwareVersion(1, 0x0A), FirmwareVersion(2, 0x05));
        // Null when the document has no bridge; the question is then drawn without a bridge's
        // name.
        const BridgeDevice* bridge = app.Document()->GetDevice(0);
        RenderMessage(r, bridge ? DownloadConfirmation::QuestionNamingTheBridge(question, *bridge) : question,
                      MessageIcon::None, true, frame, "download-confirm");
    }
    RenderMessage(r,
                  "Download Firmware Completed.\n\nPlease power off the device and disconnect it from the "
                  "system.\nTo use it again, power on and re-connect it to the system.\nThen click \"Rescan "
                  "1394 Bus\" button.",
                  MessageIcon::Information, false, frame, "download-completed");
    RenderMessage(r, "Download Firmware Failed!", MessageIcon::Error, false, frame, "download-failed");
    RenderMessage(r, CQuillonView::kCannotGetConfiguration, MessageIcon::Error, false, frame,
                  "editor-refused");

    // The History window over the first bridge, with two made-up records (nothing is written).
    if (BridgeDevice* bridge = app.Document()->GetDevice(0); bridge && bridge->ConfigValid()) {
        CHistoryDialog history(*bridge, HistoryPictureRecords(*bridge), frame);
        history.Create();
        r.Save(history, "history");
    }

    // The editing dialogs over the first bridge, and over a sample that shows every kind of state.
    if (BridgeDevice* bridge = app.Document()->GetDevice(0)) {
        if (RenderEditingDialogs(*bridge, dir)) {
            std::cout << dir << ": config-editor.png advanced-options.png raid-config.png\n";
        } else {
            std::cerr << "quillon: cannot draw the editing dialogs\n";
            // Counts once for the whole group of dialogs, however many of its pictures are
            // missing.
            ++failures;
        }
    }
    const std::string sample = dir + "/editor-sample";
    // The dialogs are tried only if the directory could be made; either failure ends in the same
    // message and adds one.
    if (QDir().mkpath(QString::fromStdString(sample)) && RenderEditingDialogs(sample)) {
        std::cout << sample << ": config-editor.png advanced-options.png raid-config.png\n";
    } else {
        std::cerr << "quillon: cannot draw the editing dialogs over the sample\n";
        ++failures;
    }
    // For example, two windows that could not be written and one failed group of editing dialogs
    // give 3.
    return r.Failures() + failures;
}

}  // namespace quillon::ui
