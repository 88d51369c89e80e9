#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The leading decimal integer of a text, the way the C library's strtol reads one: white space
// is skipped, then an optional sign, then digits up to the first other character; no digits
// read as 0. A number beyond the signed 32-bit range is held at INT32_MIN or INT32_MAX, so a
// huge value can never wrap round into an accepted range.
std::int32_t ReadLeadingDecimal(std::string_view text);

// An integer typed into a dialog field: optional blanks, an optional sign, at least one digit,
// optional blanks, nothing else, within the signed 32-bit range. Nothing when the text is not
// such an integer.
std::optional<std::int32_t> ReadDialogInteger(std::string_view text);

// The toolkit's standard refusals of a dialog's integer fields.
inline constexpr char kEnterAnInteger[] = "Please enter an integer.";
std::string EnterAnIntegerBetween(int low, int high);

}  // namespace quillon
