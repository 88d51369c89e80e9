// SPDX-License-Identifier: MIT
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

// An integer typed into a dialog field, read as the dialogs' data exchange reads one, and the CLI
// with it: blanks (spaces and tabs) around it and one sign are allowed, anything else refuses the
// text (nothing). A number beyond the signed 32-bit range is held at the nearest limit, as the C
// conversion the dialogs stand on does, so that a range check then names the range.
std::optional<std::int32_t> ReadDialogInteger(std::string_view text);

// The toolkit's standard refusals of a dialog's integer fields, which the CLI gives too.
inline constexpr char kEnterAnInteger[] = "Please enter an integer.";
std::string EnterAnIntegerBetween(int low, int high);

}  // namespace quillon
