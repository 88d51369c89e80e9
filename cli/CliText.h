// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace quillon::cli {

// The CLI's words, shared by its commands: bridge texts made safe for a terminal. A block's values
// in words are config/'s (ModesText, BlockChangeLines), shared with the desktop program.

// A bridge's text (or a file name) as plain output shows it: control characters, C0 and C1 (a
// bridge may hold any byte), are written as \xNN, so they never reach the terminal raw and move
// the cursor or change colours. Well-formed UTF-8 other than a C1 control passes unchanged.
std::string Printable(std::string_view text);

// A bridge's text between double quotes, control characters escaped (see Printable).
std::string QuotedPrintable(std::string_view text);

}  // namespace quillon::cli
