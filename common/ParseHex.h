// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace quillon {

// 1 when every character is a hex digit (either case), with `value` = the number, modulo 2^32;
// 0 otherwise, leaving `value` untouched. An empty text is 0 with result 1: callers check the
// number of digits first.
int ParseHex(std::string_view text, std::uint32_t& value);

}  // namespace quillon
