// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// Upper-case hex, `digits` wide at the least ("%0*X").
std::string Hex(std::uint32_t value, int digits);

// Two upper-case hex digits a byte, `separator` between bytes: a unique id, a CDB, a block.
std::string HexBytes(const std::uint8_t* bytes, std::size_t count, std::string_view separator = {});

// A unique id as 16 upper-case hex digits, in the order the bridge reports its bytes.
std::string UniqueIdHex(const std::array<std::uint8_t, 8>& id);
// A unique id as a person gives it: its 16 hex digits, in either case.
bool IsUniqueIdText(std::string_view text);

// The text between double quotes, as it is.
std::string Quoted(std::string_view text);

// ASCII case; other bytes stay as they are.
std::string Upper(std::string text);
std::string Lower(std::string text);
// The first character upper-case: a reason worded to follow a colon, as a sentence of its own.
std::string Capitalized(std::string text);
bool EqualNoCase(std::string_view a, std::string_view b);

// A firmware version, "%X.%02X": 1.05, 1A.0F.
std::string VersionText(unsigned major, unsigned minor);

}  // namespace quillon
