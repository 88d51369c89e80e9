// SPDX-License-Identifier: MIT
#include "config/EditorValidation.h"

#include "common/ParseHex.h"
#include "config/EditorLimits.h"

namespace quillon {
namespace {

// Exactly the field's digits: the length is tested first, so leading zeros must be typed.
bool ParseId(const std::string& text, FieldId id, std::uint32_t& value) {
    return text.size() == HexDigitsOf(id) && ParseHex(text, value);
}

ValidationResult TooLong(const char* label, EditorField field) {
    return {
        false,
        std::string(label) + " can't have more than " + std::to_string(kMaxEditorTextLength) + " characters",
        field};
}

ValidationResult NotHex(const char* label, FieldId id, EditorField field) {
    return {
        false,
        std::string(label) + " must be a " + std::to_string(HexDigitsOf(id)) + "-digit hexadecimal number",
        field};
}

}  // namespace

TextSources TextSourcesOf(const WorkingValues& v) {
    // The meaning turns round here: a set flag in the values means the block's text, while a set
    // member of TextSources means the drive's.
    return {!v.VendorTextFrom, !v.ModelTextFrom};
}

ValidationResult ValidateAll(WorkingValues& v, const TextSources& sources) {
    using F = EditorField;
    if (v.VendorText.size() > kMaxEditorTextLength) return TooLong("Vendor text", F::VendorText);
    // The number goes straight into the values, so if Chip ID Lo fails later, the new Vendor ID
    // and Chip ID Hi stay while the flags below keep their old state.
    if (!ParseId(v.VendorIDText, FieldId::VendorID, v.VendorID))
        return NotHex("Vendor ID", FieldId::VendorID, F::VendorID);
    std::uint32_t chipHi = 0;
    if (!ParseId(v.ChipIDHiText, FieldId::ChipIDHi, chipHi))
        return NotHex("Chip ID Hi", FieldId::ChipIDHi, F::ChipIDHi);
    // Reached only after a successful parse, so a bad text leaves the old byte in place.
    v.ChipIDHi = static_cast<std::uint8_t>(chipHi);
    if (!ParseId(v.ChipIDLoText, FieldId::ChipIDLo, v.ChipIDLo))
        return NotHex("Chip ID Lo", FieldId::ChipIDLo, F::ChipIDLo);
    if (!ParseId(v.ModelIDText, FieldId::ModelID, v.ModelID))
        return NotHex("Model ID", FieldId::ModelID, F::ModelID);
    if (v.MasterModelText.size() > kMaxEditorTextLength)
        return TooLong("Master model text", F::MasterModelText);
    if (v.SlaveModelText.size() > kMaxEditorTextLength) return TooLong("Slave model text", F::SlaveModelText);

    // The reverse of TextSourcesOf, so passing its result back in leaves both flags as they were.
    v.VendorTextFrom = !sources.VendorTextFromDrive;
    v.ModelTextFrom = !sources.ModelTextFromDrive;
    // The flag follows the editor's choice, not its own old value: source 0 clears it and any
    // other sets it.
    v.ChipIDHiFrom = v.ChipIDHiSource != 0;
    return {};
}

ValidationResult ValidateAll(WorkingValues& v) {
    // The sources are copied out before the check starts, so its writes to the flags cannot affect
    // them.
    return ValidateAll(v, TextSourcesOf(v));
}

}  // namespace quillon
