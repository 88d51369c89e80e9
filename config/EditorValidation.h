#pragma once

#include <string>

#include "config/WorkingValues.h"

namespace quillon {

// Control ids of the Configuration Editor that validation moves the focus to.
namespace editor_control {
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
}  // namespace editor_control

// What the editor's controls hold when its values are read.
struct EditorControls {
    std::string VendorText;             // edit 1003
    std::string VendorIDText;           // edit 1007
    std::string ChipIDHiText;           // edit 1010
    std::string ChipIDLoText;           // edit 1012
    std::string ModelIDText;            // edit 1013
    std::string MasterModelText;        // edit 1004
    std::string SlaveModelText;         // edit 1005
    bool VendorTextBoxChecked = false;  // box 1008 "Vendor text from ATA/ATAPI device"
    bool ModelTextBoxChecked = false;   // box 1014 "Model text from ATA/ATAPI device"
    int ChipIDHiSource = 0;             // radio group 1009/1011
};

// What the controls show once the working values have been refreshed and shown.
EditorControls ControlsShowing(const WorkingValues& values);

// Pass, or the first failure: its message and the edit that takes the focus.
struct ValidationResult {
    bool ok = true;
    std::string message;
    int focusId = 0;

    explicit operator bool() const { return ok; }
};

// Takes the controls into the working values and checks them in the editor's order, stopping at
// the first failure; identifiers parsed before it keep their new values. On a pass the source
// flags are rebuilt from the check boxes and the chip ID hi source.
ValidationResult ValidateAll(WorkingValues& values, const EditorControls& controls);

}  // namespace quillon
