// SPDX-License-Identifier: MIT
#include "config/EditorValidation.h"

#include "config/ParseHex.h"

namespace quillon {
namespace {

constexpr std::size_t kMaxTextLength = 16;

// Exactly `digits` hex digits: the length is tested first, so leading zeros must be typed.
bool ParseId(const std::string& text, std::size_t digits, std::uint32_t& value) {
    return text.size() == digits && ParseHex(text, value);
}

ValidationResult Fail(const char* message, EditorField field) {
    return {false, message, field};
}

}  // namespace

TextSources TextSourcesOf(const WorkingValues& v) {
    return {!v.VendorTextFrom, !v.ModelTextFrom};
}

ValidationResult ValidateAll(WorkingValues& v, const TextSources& sources) {
    using F = EditorField;
    if (v.VendorText.size() > kMaxTextLength)
        return Fail("Vendor text can't have more than 16 characters", F::VendorText);
    if (!ParseId(v.VendorIDText, 6, v.VendorID))
        return Fail("Vendor ID must be a 6-digit hexadecimal number", F::VendorID);
    std::uint32_t chipHi = 0;
    if (!ParseId(v.ChipIDHiText, 2, chipHi))
        return Fail("Chip ID Hi must be a 2-digit hexadecimal number", F::ChipIDHi);
    v.ChipIDHi = static_cast<std::uint8_t>(chipHi);
    if (!ParseId(v.ChipIDLoText, 6, v.ChipIDLo))
        return Fail("Chip ID Lo must be a 6-digit hexadecimal number", F::ChipIDLo);
    if (!ParseId(v.ModelIDText, 6, v.ModelID))
        return Fail("Model ID must be a 6-digit hexadecimal number", F::ModelID);
    if (v.MasterModelText.size() > kMaxTextLength)
        return Fail("Master model text can't have more than 16 characters", F::MasterModelText);
    if (v.SlaveModelText.size() > kMaxTextLength)
        return Fail("Slave model text can't have more than 16 characters", F::SlaveModelText);

    v.VendorTextFrom = !sources.VendorTextFromDrive;
    v.ModelTextFrom = !sources.ModelTextFromDrive;
    v.ChipIDHiFrom = v.ChipIDHiSource != 0;
    return {};
}

ValidationResult ValidateAll(WorkingValues& v) {
    return ValidateAll(v, TextSourcesOf(v));
}

}  // namespace quillon
