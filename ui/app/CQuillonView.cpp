#include "ui/app/CQuillonView.h"

#include <exception>
#include <string>

#include "firmware/FirmwareDownload.h"
#include "ui/app/BackgroundWork.h"
#include "ui/app/CProgressDialog.h"
#include "ui/app/DeviceEventSource.h"
#include "ui/app/InputBlocker.h"
#include "ui/dialogs/CConfigEditor.h"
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
            {.id = CQuillonView::IdTree, .kind = K::Tree, .rect = {7, 7, 159, 132},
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

// Marks the view busy while a dialog or a download runs, so a device change waits for the user.
class BusyScope {
  public:
    explicit BusyScope(int& count) : count_(count) { ++count_; }
    ~BusyScope() { --count_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    int& count_;
};

}  // namespace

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
}

std::string CQuillonView::ScanNotesText(const ScanReport& scan) {
    std::string text;
    if (scan.pathsRefused > 0) {
        text += std::to_string(scan.pathsRefused) +
                (scan.pathsRefused == 1 ? " device path was" : " device paths were") +
#ifdef _WIN32
                " refused for lack of permission. Run Quillon as administrator, then rescan.";
#else
                " refused for lack of permission. Run Quillon as root, or give your user write access to "
                "the SCSI generic nodes, then rescan.";
#endif
    }
    // A path that would not be identified may be a bridge missing from the tree.
    for (const auto& u : scan.unidentified) {
        if (!text.empty()) text += "\n\n";
        text +=
            u.path + " could not be identified (" + u.reason + "). A bridge there is missing from the list.";
    }
    if (scan.passThroughNodesMissing) {
        if (!text.empty()) text += "\n\n";
        text += "No SCSI generic nodes (/dev/sg*) exist. Load the sg driver (modprobe sg), then rescan.";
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
    CConfigEditor editor(nullptr);
    BridgeDevice* device = GetSelectedBridge();
    if (!device) return;
    const BusyScope busy(busy_);
    if (editor.AttachDevice(*device) == 0) {
        // The system's words; below them why the block is not to be trusted, when the core knows.
        const std::string why = DescribeDeviceFailure(device->LastFailure);
        Prompt().Message(why.empty() ? std::string(kCannotGetConfiguration)
                                     : std::string(kCannotGetConfiguration) + "\n" + why,
                         MessageIcon::Error);
        return;
    }
    editor.DoModal();
}

void CQuillonView::OnDownloadFirmware() {
    if (BridgeDevice* device = GetSelectedBridge()) DownloadFirmware(*device);
}

void CQuillonView::DownloadFirmware(BridgeDevice& device) {
    const BusyScope busy(busy_);
    const std::optional<std::string> path = Files().ChooseOpen(kFirmwareFilter, this);
    if (!path) return;
    CProgressDialog progress;
    const DownloadServices services{Prompt(),
                                    progress,
                                    *clock_,
                                    *threads_,
                                    /*ExplainPathLimit=*/false,
                                    /*ReasonInMessage=*/true,
                                    /*NameBridgeInConfirmation=*/true};
    quillon::DownloadFirmware(doc_, device, *path, services);
}

void CQuillonView::OnRescanBus() {
    ShowBridgesChanged(false);
    {
        // The windows keep painting while the document scans on a thread; nothing the user does
        // meanwhile may reach a command, which would see the list half rebuilt.
        InputBlocker blocker;
        scanning_ = true;
        SetWaitCursor(true);
        std::string failure;
        try {
            RunInBackground(
                *threads_, *clock_, [this] { doc_.Rescan(); }, [this] { ShowScanning(true); });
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
}

}  // namespace quillon::ui
