#pragma once

#include <QWidget>
#include <string>

#include "common/Clock.h"
#include "device/BridgeDevice.h"
#include "device/CQuillonDoc.h"
#include "firmware/ThreadStarter.h"
#include "ui/app/CScsiTreeCtrl.h"
#include "ui/app/GuiClock.h"
#include "ui/toolkit/ControlHost.h"

class QLabel;
class QPushButton;

namespace quillon::ui {

class DeviceEventSource;

// The device view: form 139 in the main window's client area, with the tree of bridges and the
// three buttons that act on them.
class CQuillonView : public QWidget, public ControlHost {
  public:
    static constexpr int kFormId = 139;
    static constexpr int IdTree = 1000;
    static constexpr int IdDownloadFirmware = 1001;
    static constexpr int IdConfigurationEditor = 1002;
    static constexpr int IdRescanBus = 1006;

    static constexpr const char* kFirmwareFilter = "Firmware Binary File (*.upd)|*.upd||";
    static constexpr const char* kCannotGetConfiguration =
        "Can't get configuration information of the selected device";
    static constexpr const char* kScanningText = "Scanning for bridges...";
    static constexpr const char* kBridgesChangedText = "Bridges changed";
    static constexpr const char* kBridgesChangedButton = "Rescan";

    explicit CQuillonView(CQuillonDoc& doc, QWidget* parent = nullptr);
    ~CQuillonView() override;

    CQuillonDoc& GetDocument() const { return doc_; }
    CScsiTreeCtrl& TreeCtrl() { return tree_; }

    // The first showing: fits the main window to the form and fills the tree.
    void OnInitialUpdate();

    void OnConfigurationEditor();
    void OnDownloadFirmware();
    // The whole firmware dialogue for one bridge, from the file choice on.
    void DownloadFirmware(BridgeDevice& device);
    void OnRescanBus();

    // The bridge of the selected tree item, looked up again in the document; none when the
    // selection is not a bridge or the bridge is gone.
    BridgeDevice* GetSelectedBridge() const;
    // Called by the tree after each selection change.
    void UpdateButtons();

    // What long work waits through (the firmware transfer, a rescan) and the threads it runs on;
    // by default the real ones, tests bring a fake clock and threads they control.
    void SetWorkSeams(Clock& clock, ThreadStarter& threads);

    // While a rescan runs: the wait cursor is up and the tree says so.
    bool IsScanning() const { return scanning_; }

    // What the main window says below its buttons after a scan: paths refused for lack of
    // permission (how many, and what to do), no pass-through nodes at all; empty when all is well.
    static std::string ScanNotesText(const ScanReport& scan);
    QLabel* ScanNotes() const { return scanNotes_; }

    // Rescans on every change `source` reports (see OnDevicesChanged).
    void WatchDevices(DeviceEventSource& source);
    // A disk, CD/DVD or tape node appeared or went: rescan now when nothing is open or running,
    // else show the note "Bridges changed" with a button to rescan. Never rescans under a dialog,
    // a message or a firmware transfer.
    void OnDevicesChanged();
    // The note and its button; hidden unless a change waits for a rescan.
    QWidget* BridgesChangedNote() const { return changedNote_; }
    QPushButton* BridgesChangedButton() const { return changedButton_; }

  private:
    void DoDataExchange();
    void ShowScanning(bool show);
    void ShowScanNotes();

    CQuillonDoc& doc_;
    // Bound controls, in binding order after the tree: 1002, then 1001.
    QPushButton* configurationEditor_ = nullptr;
    QPushButton* downloadFirmware_ = nullptr;
    CScsiTreeCtrl tree_;

    GuiClock guiClock_;
    StdThreadStarter stdThreads_;
    Clock* clock_ = &guiClock_;
    ThreadStarter* threads_ = &stdThreads_;

    QLabel* scanningNote_ = nullptr;
    QLabel* scanNotes_ = nullptr;
    bool scanning_ = false;
    int busy_ = 0;  // a dialog or a firmware download of this view is under way
    QWidget* changedNote_ = nullptr;
    QPushButton* changedButton_ = nullptr;
    bool cursorSet_ = false;
};

}  // namespace quillon::ui
