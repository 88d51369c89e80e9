// SPDX-License-Identifier: MIT
#include "ui/app/CQuillonView.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "common/BlockChecksum.h"
#include "common/FileLock.h"
#include "common/UserPrompt.h"
#include "config/ApplyChanges.h"
#include "firmware/FirmwareDownload.h"
#include "ui/app/BackgroundScan.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/DeviceEventSource.h"
#include "ui/app/DownloadConfirmation.h"
#include "ui/app/InputBlocker.h"
#include "ui/app/ScanningNotice.h"
#include "ui/dialogs/CConfigEditor.h"
#include "ui/dialogs/CHistoryDialog.h"
#include "ui/toolkit/UiServices.h"

namespace quillon::ui {

namespace {

// clang-format off
const DialogTemplate& FormTemplate() {
    using K = ControlKind;
    static const DialogTemplate t{
        .id = CQuillonView::kFormId,
        .cx = 276,
        .cy = 148,
        .systemMenu = false,
        .childForm = true,
        .controls = {
            {.id = CQuillonView::IdTree, .kind = K::Tree, .rect = CQuillonView::kTreeAt,
             .style = style::Border | style::StaticEdge | style::TabStop},
            {.id = CQuillonView::IdDownloadFirmware, .kind = K::PushButton, .text = "Download Firmware ...",
             .rect = {176, 51, 87, 14}, .style = style::TabStop},
            {.id = CQuillonView::IdConfigurationEditor, .kind = K::PushButton, .text = "Configuration Editor...",
             .rect = {175, 29, 88, 14}, .style = style::TabStop},
            {.id = CQuillonView::IdRescanBus, .kind = K::PushButton, .text = "Rescan 1394 Bus",
             .rect = {175, 7, 88, 14}, .style = style::TabStop},
        },
    };
    return t;
}
// clang-format on

}  // namespace

class CQuillonView::DialogueScope {
  public:
    explicit DialogueScope(CQuillonView& view) : view_(view) { view_.BeginDialogue(); }
    ~DialogueScope() { view_.EndDialogue(); }
    DialogueScope(const DialogueScope&) = delete;
    DialogueScope& operator=(const DialogueScope&) = delete;

  private:
    CQuillonView& view_;
};

void CQuillonView::BeginDialogue() {
    if (busy_++ > 0) return;
    focusBefore_ = FocusedId();
    LockFrame(true);
}

void CQuillonView::EndDialogue() {
    if (--busy_ > 0) return;
    LockFrame(false);
    // Back where the user was: the button that opened the dialogue, else the tree.
    Focus(focusBefore_ > 0 && IsEnabled(focusBefore_) ? focusBefore_ : IdTree);
}

CQuillonView::CQuillonView(CQuillonDoc& doc, Window* parent) : Form(FormTemplate(), parent), doc_(doc) {
    CreateNotes();
    MapCommand(IdConfigurationEditor, [this] { OnConfigurationEditor(); });
    MapCommand(IdDownloadFirmware, [this] { OnDownloadFirmware(); });
    MapCommand(IdRescanBus, [this] { OnRescanBus(); });
}

void CQuillonView::WatchDevices(DeviceEventSource& source) {
    source.Watch([this] { OnDevicesChanged(); });
}

void CQuillonView::OnDevicesChanged() {
    if (busy_ == 0 && !scanning_ && !ModalWindowUp()) {
        OnRescanBus();
        return;
    }
    ShowBridgesChanged(true);
}

void CQuillonView::SetWorkSeams(Clock& clock, ThreadStarter& threads) {
    clock_ = &clock;
    threads_ = &threads;
}

void CQuillonView::OnInitialUpdate() {
    FitFrameToForm();
    tree_.BuildImageList();
    tree_.FillTree();
    tree_.SelectFirstChild();
    ShowScanNotes();
    // The arrow keys move through the bridges from the start.
    Focus(IdTree);
}

std::string CQuillonView::ScanNotesText(const ScanReport& scan) {
    std::string text;
    const auto paragraph = [&text](const std::string& more) {
        if (!text.empty()) text += "\n\n";
        text += more;
    };
    if (scan.pathsRefused > 0) {
        // Which nodes, so the user knows what the rule or the rights must reach; a few by name,
        // the rest counted, so the note stays beside the buttons.
        std::string paths;
        const std::size_t named = std::min(scan.refusedPaths.size(), kRefusedPathsNamed);
        for (std::size_t i = 0; i < named; ++i) paths += (i ? ", " : "") + scan.refusedPaths[i];
        if (scan.refusedPaths.size() > named)
            paths += " and " + std::to_string(scan.refusedPaths.size() - named) + " more";
        paragraph(std::to_string(scan.pathsRefused) +
                  (scan.pathsRefused == 1 ? " device path was" : " device paths were") +
                  " refused for lack of permission" + (paths.empty() ? "" : " (" + paths + ")") +
#ifdef _WIN32
                  ". Start Quillon with \"Run as administrator\", then rescan.");
#else
                  // The access rule the package installs is what gives a user the nodes; root is
                  // the way round it.
                  ". The udev rule 70-quillon.rules gives the user at the "
                  "seat the SCSI generic nodes of FireWire bridges: install it (it comes with the "
                  "package) and reconnect the bridge, or run Quillon as root, then rescan.");
#endif
    }
    // A path that would not be identified may be a bridge missing from the tree.
    for (const auto& u : scan.unidentified) {
        if (!text.empty()) text += "\n\n";
        text +=
            u.path + " could not be identified (" + u.reason + "). A bridge there is missing from the list.";
    }
    if (scan.passThroughNodesMissing) {
        paragraph("No SCSI generic nodes (/dev/sg*) exist. Load the sg driver (modprobe sg), then rescan.");
    }
    if (scan.bridgesIgnored > 0) {
        paragraph("More than " + std::to_string(CQuillonDoc::kMaxDevices) + " bridges were found; " +
                  std::to_string(scan.bridgesIgnored) + (scan.bridgesIgnored == 1 ? " is" : " are") +
                  " not listed.");
    }
    return text;
}

BridgeDevice* CQuillonView::GetSelectedBridge() const {
    if (tree_.SelectedKind() != CScsiTreeCtrl::ItemKindBridge) return nullptr;
    if (tree_.SelectedIndex() >= CQuillonDoc::kMaxDevices) return nullptr;
    return doc_.GetDevice(tree_.SelectedIndex());
}

void CQuillonView::UpdateButtons() {
    const bool bridge = tree_.SelectedKind() == CScsiTreeCtrl::ItemKindBridge;
    Enable(IdConfigurationEditor, bridge);
    Enable(IdDownloadFirmware, bridge);
}

void CQuillonView::OnConfigurationEditor() {
    if (busy_ > 0 || scanning_) return;
    BridgeDevice* device = GetSelectedBridge();
    if (!device) return;
    const DialogueScope dialogue(*this);
    // Owned by the main window: over it, out of the task bar, and back to it when closed.
    CConfigEditor editor(FrameWindow());
    if (editor.AttachDevice(*device) == 0) {
        // The system's words; below them why the block is not to be trusted, when the core knows.
        const std::string why = DescribeDeviceFailure(device->LastFailure);
        Prompt().Message(WithReason(kCannotGetConfiguration, why), MessageIcon::Error);
        return;
    }
    // A block that fails its own checksum is shown, but marked as such before the user builds on it.
    if (StoredChecksumDiffers(device->Configuration, ConfigurationSize(device->Chip)))
        Prompt().Message(kBadChecksumNote, MessageIcon::Information);
    editor.DoModal();
}

void CQuillonView::OnHistory() {
    if (busy_ > 0 || scanning_) return;
    const DialogueScope dialogue(*this);
    BridgeDevice* device = GetSelectedBridge();
    if (!device) {
        Prompt().Message(kHistoryNeedsBridge, MessageIcon::Information);
        return;
    }
    if (!history_) {
        Prompt().Message(kNoHistoryKept, MessageIcon::Information);
        return;
    }
    if (!history_->Refusal().empty()) {
        Prompt().Message(history_->Refusal(), MessageIcon::Error);
        return;
    }
    // What each write changed and what a restore would change stand on the block as it is now.
    if (device->ReadConfiguration() == 0) {
        const std::string why = DescribeDeviceFailure(device->LastFailure);
        Prompt().Message(WithReason(kCannotGetConfiguration, why), MessageIcon::Error);
        return;
    }
    const std::string id = history::UniqueIdText(*device);
    // A folder that is there but cannot be opened (a link, another user's, no permission) is no
    // "no history": its records would be hidden from the user, and a restore from them refused.
    if (const Status listable = history_->CanList(id); !listable) {
        Prompt().Message(listable.Error(), MessageIcon::Error);
        return;
    }
    std::vector<history::HistoryRecord> records = history_->List(id);
    if (records.empty()) {
        Prompt().Message("No history for bridge " + id + ": nothing has been written to it yet.",
                         MessageIcon::Information);
        return;
    }
    CHistoryDialog dlg(*device, std::move(records), FrameWindow());
    dlg.DoModal();
}

void CQuillonView::OnActivateBridge() {
    if (tree_.SelectedKind() == CScsiTreeCtrl::ItemKindBridge) OnConfigurationEditor();
}

void CQuillonView::OnDownloadFirmware() {
    if (busy_ > 0 || scanning_) return;
    if (BridgeDevice* device = GetSelectedBridge()) DownloadFirmware(*device);
}

void CQuillonView::DownloadFirmware(BridgeDevice& device) {
    if (busy_ > 0 || scanning_) return;
    const DialogueScope dialogue(*this);
    const std::optional<std::string> path = Files().ChooseOpen(kFirmwareFilter, this);
    if (!path) return;
    CProgressDialog progress(FrameWindow());
    // The answer counts for this bridge and this image only.
    DownloadConfirmation confirmation(Prompt(), doc_, device);
    DownloadServices services{confirmation, progress, *clock_, *threads_,
                              /*ExplainPathLimit=*/false,
                              /*ReasonInMessage=*/true,
                              /*NameBridgeInConfirmation=*/false,
                              // The bridge named above the question, which is the last line.
                              [&device](FirmwareVersion current, FirmwareVersion image) {
                                  return DownloadConfirmation::QuestionNamingTheBridge(
                                      FirmwareConfirmationText(current, image), device);
                              }};
    // As Apply Changes: another program writing to the bridge fails the download at once, with the
    // reason below the message, rather than leave the progress window running on a silent wait.
    services.BridgeLockWait = WithoutWaiting();
    quillon::DownloadFirmware(device, *path, services);
}

void CQuillonView::OnRescanBus() {
    if (scanning_) return;
    if (busy_ > 0) {
        // Not under a dialogue: the note keeps the rescan for when it is over.
        ShowBridgesChanged(true);
        return;
    }
    ShowBridgesChanged(false);
    {
        // The windows keep painting while the document scans on a thread; nothing the user does
        // meanwhile may reach a command, which would see the list half rebuilt.
        InputBlocker blocker;
        scanning_ = true;
        SetWaitCursor(true);
        std::string failure;
        SetScanningNoteText(kScanningText);
        try {
            // The tree fills in as the probes end; the note beside the buttons names the paths
            // still waited for.
            ScanInBackground(
                *threads_, *clock_, doc_, [this] { doc_.Rescan(); }, [this] { ShowScanning(true); },
                [this](const ScanProgress& progress) { ShowProgress(progress); });
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown error";
        }
        ShowScanning(false);
        SetWaitCursor(false);
        scanning_ = false;
        // A scan that failed is that scan's failure, told; the program goes on.
        if (!failure.empty()) Prompt().Message("The scan failed: " + failure, MessageIcon::Error);
    }
    tree_.DeleteAllItems();
    tree_.FillTree();
    tree_.SelectFirstChild();
    ShowScanNotes();
    if (FocusedId() <= 0) Focus(IdTree);
}

void CQuillonView::ShowProgress(const ScanProgress& progress) {
    tree_.FillTreeSoFar(progress);
    const std::string waiting = ScanningNotice::WaitingText(progress);
    SetScanningNoteText(waiting.empty() ? std::string(kScanningText)
                                        : kScanningText + std::string("\n\n") + waiting);
}

}  // namespace quillon::ui
