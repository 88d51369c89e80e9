#pragma once

#include <string>
#include <string_view>

namespace quillon::cli {

// A bridge's text as plain output shows it: control characters (a bridge may hold any byte) are
// written as \xNN, so they never reach the terminal raw and move the cursor or change colours.
std::string Printable(std::string_view text);

}  // namespace quillon::cli
