// SPDX-License-Identifier: MIT
#pragma once

#include "config/ConfigBlock.h"
#include "config/ConfigEditorSession.h"
#include "config/EditorValidation.h"
#include "config/WorkingValues.h"
#include "device/BridgeDevice.h"
#include "ui/toolkit/Dialog.h"

namespace quillon::ui {

// Control ids of template 140.
namespace editor_id {
inline constexpr int kVendorText = 1003;
inline constexpr int kMasterModelText = 1004;
inline constexpr int kSlaveModelText = 1005;
inline constexpr int kVendorID = 1007;
inline constexpr int kVendorTextFromDevice = 1008;
inline constexpr int kUseProductID = 1009;
inline constexpr int kChipIDHi = 1010;
inline constexpr int kUserDefinedValue = 1011;
inline constexpr int kChipIDLo = 1012;
inline constexpr int kModelID = 1013;
inline constexpr int kModelTextFromDevice = 1014;
inline constexpr int kLoadConfigFile = 1015;  // commands only: no control carries them
inline constexpr int kSaveConfigFile = 1016;
inline constexpr int kAdvanced = 1017;
inline constexpr int kApplyChanges = 1018;
inline constexpr int kVendorTextLabel = 1019;
inline constexpr int kMasterGroup = 1020;
inline constexpr int kSlaveGroup = 1021;
inline constexpr int kMasterLabel = 1022;
inline constexpr int kSlaveLabel = 1023;
inline constexpr int kRaidConfig = 1052;
}  // namespace editor_id

// The configuration files' filter in the Open and Save As dialogs.
inline constexpr char kConfigFileFilter[] = "Firmware Configuration File (*.txt)|*.txt||";

// The edit that takes the focus when `field` fails validation.
int EditorFieldControl(EditorField field);

// What showing the values does to the source controls. A "disable" that is false leaves the
// control's enabled state as it was.
struct ControlRefresh {
    bool VendorTextBoxChecked = false;  // box "Vendor text from ATA/ATAPI device"
    bool DisableVendorText = false;     // its label and edit
    bool ModelTextBoxChecked = false;   // box "Model text from ATA/ATAPI device"
    bool DisableModelTexts = false;     // the two groups, labels and edits of the model texts
    bool ChipIDHiReadOnly = false;      // the Chip ID Hi edit

    friend bool operator==(const ControlRefresh&, const ControlRefresh&) = default;
};

ControlRefresh ControlRefreshFor(const WorkingValues& values);

// Template 140, "Configuration Editor".
const DialogTemplate& ConfigEditorTemplate();

// The Configuration Editor for one bridge. It edits its own copy of the bridge's block and the
// working values taken from it; only "Apply Changes" reaches the bridge.
class CConfigEditor : public Dialog {
  public:
    explicit CConfigEditor(Window* parent = nullptr);

    // Takes a copy of the bridge's configuration; 0 when the bridge holds none that is valid.
    int AttachDevice(BridgeDevice& device);

    // The working values from the block copy (not the identifier texts nor the chip ID hi source).
    void LoadFromBlock();
    // Shows the source flags in the controls and formats the identifier texts; the values reach
    // the controls with the next UpdateData(false).
    void RefreshControls();
    // Reads the controls and checks every field in order; on the first failure shows its message
    // and moves the focus to its edit. On a pass the source flags follow the controls.
    bool ValidateAll();
    // Every working value but the identifier texts into the block copy.
    void StoreToBlock();

    const WorkingValues& Values() const { return session_.Values; }
    const ConfigBlock& Block() const { return session_.Block; }

  protected:
    void OnInitDialog() override;

    void OnVendorTextFromDevice();
    void OnModelTextFromDevice();
    void OnChipIdHiSource();
    void OnApplyChanges();
    void OnAdvanced();
    void OnRaidConfig();
    void OnLoadConfigFile();
    void OnSaveConfigFile();

  private:
    void ShowRefresh(const ControlRefresh& refresh);
    void EnableVendorText(bool enable);
    void EnableModelTexts(bool enable);
    TextSources ChosenSources() const;

    ConfigEditorSession session_;
};

}  // namespace quillon::ui
