// SPDX-License-Identifier: MIT
#include "common/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <tuple>

namespace quillon {
namespace {

// Formats numbers and bytes as hex and changes or compares the case of text. The case functions
// share UpperChar and LowerChar, which test plain ASCII ranges, so the locale has no say and the
// bytes of a multi-byte UTF-8 character pass through unchanged.
char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// The width is a minimum: 0x1A with 4 digits gives "001A", while 0x12345 with 4 gives all five.
// The buffer holds 15 characters, so a greater width is cut there.
std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t count, std::string_view separator) {
    // Without this, count - 1 below would wrap round.
    if (count == 0) return {};
    // A block is 1,024 digits: by table into a string sized once, rather than a formatted print
    // or an append per byte.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Three bytes with a one-character separator take 3 * 2 + 2 * 1 = 8 characters, which the loop
    // fills exactly.
    std::string out(count * 2 + (count - 1) * separator.size(), '\0');
    char* at = out.data();
    for (std::size_t i = 0; i < count; ++i) {
        if (i && !separator.empty()) at = std::copy(separator.begin(), separator.end(), at);
        *at++ = kDigits[bytes[i] >> 4];
        *at++ = kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string UniqueIdHex(const std::array<std::uint8_t, 8>& id) {
    return HexBytes(id.data(), id.size());
}

// The length must be exactly 16, so separators or blanks refuse the text. The cast matters because
// isxdigit is undefined for a negative char.
bool IsUniqueIdText(std::string_view text) {
    return text.size() == 2 * std::tuple_size_v<std::array<std::uint8_t, 8>> &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string Upper(std::string text) {
    for (char& c : text) c = UpperChar(c);
    return text;
}

std::string Capitalized(std::string text) {
    if (!text.empty()) text[0] = UpperChar(text[0]);
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = LowerChar(c);
    return text;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerChar(a[i]) != LowerChar(b[i])) return false;
    }
    return true;
}

std::string VersionText(unsigned major, unsigned minor) {
    char text[16];
    // Both parts print as hex, the minor padded to two digits: 16 and 5 give "10.05".
    std::snprintf(text, sizeof text, "%X.%02X", major, minor);
    return text;
}

}  // namespace quillon
