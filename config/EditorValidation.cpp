#include "config/EditorValidation.h"

#include "config/ParseHex.h"

namespace quillon {
namespace {

constexpr std::size_t kMaxTextLength = 16;

// Exactly `digits` hex digits: the length is tested first, so leading zeros must be typed.
bool ParseId(const std::string& text, std::size_t digits, std::uint32_t& value) {
    return text.size() == digits && ParseHex(text, value);
}

ValidationResult Fail(const char* message, int focus) {
    return {false, message, focus};
}

}  // namespace

EditorControls ControlsShowing(const WorkingValues& v) {
    EditorControls c;
    c.VendorText = v.VendorText;
    c.VendorIDText = v.VendorIDText;
    c.ChipIDHiText = v.ChipIDHiText;
    c.ChipIDLoText = v.ChipIDLoText;
    c.ModelIDText = v.ModelIDText;
    c.MasterModelText = v.MasterModelText;
    c.SlaveModelText = v.SlaveModelText;
    c.VendorTextBoxChecked = !v.VendorTextFrom;
    c.ModelTextBoxChecked = !v.ModelTextFrom;
    c.ChipIDHiSource = v.ChipIDHiSource;
    return c;
}

ValidationResult ValidateAll(WorkingValues& v, const EditorControls& c) {
    namespace id = editor_control;
    v.VendorText = c.VendorText;
    v.VendorIDText = c.VendorIDText;
    v.ChipIDHiText = c.ChipIDHiText;
    v.ChipIDLoText = c.ChipIDLoText;
    v.ModelIDText = c.ModelIDText;
    v.MasterModelText = c.MasterModelText;
    v.SlaveModelText = c.SlaveModelText;
    v.ChipIDHiSource = c.ChipIDHiSource;

    if (v.VendorText.size() > kMaxTextLength)
        return Fail("Vendor text can't have more than 16 characters", id::kVendorText);
    if (!ParseId(v.VendorIDText, 6, v.VendorID))
        return Fail("Vendor ID must be a 6-digit hexadecimal number", id::kVendorID);
    std::uint32_t chipHi = 0;
    if (!ParseId(v.ChipIDHiText, 2, chipHi))
        return Fail("Chip ID Hi must be a 2-digit hexadecimal number", id::kChipIDHi);
    v.ChipIDHi = static_cast<std::uint8_t>(chipHi);
    if (!ParseId(v.ChipIDLoText, 6, v.ChipIDLo))
        return Fail("Chip ID Lo must be a 6-digit hexadecimal number", id::kChipIDLo);
    if (!ParseId(v.ModelIDText, 6, v.ModelID))
        return Fail("Model ID must be a 6-digit hexadecimal number", id::kModelID);
    if (v.MasterModelText.size() > kMaxTextLength)
        return Fail("Master model text can't have more than 16 characters", id::kMasterModelText);
    if (v.SlaveModelText.size() > kMaxTextLength)
        return Fail("Slave model text can't have more than 16 characters", id::kSlaveModelText);

    v.VendorTextFrom = !c.VendorTextBoxChecked;
    v.ModelTextFrom = !c.ModelTextBoxChecked;
    v.ChipIDHiFrom = c.ChipIDHiSource != 0;
    return {};
}

}  // namespace quillon
