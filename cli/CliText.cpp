// SPDX-License-Identifier: MIT
#include "cli/CliText.h"

#include "common/TextFormat.h"

namespace quillon::cli {

namespace {

// The length of the UTF-8 sequence at the start of `text` and its code point; 0 when the bytes
// there are no well-formed sequence of two bytes or more.
std::size_t Utf8Sequence(std::string_view text, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) return 0;
    code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are no sequence.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

bool IsC1(char32_t code) {
    return code >= 0x80 && code <= 0x9F;
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        // UTF-8 (a file name) passes whole; a C1 control written in UTF-8 is escaped whole.
        if (const std::size_t length = Utf8Sequence(text.substr(i), code); length > 0) {
            for (std::size_t k = i; k < i + length; ++k)
                out += IsC1(code) ? "\\x" + Hex(static_cast<unsigned char>(text[k]), 2)
                                  : std::string(1, text[k]);
            i += length;
            continue;
        }
        // A single byte, as a bridge's 8-bit text holds it: 80h-9Fh are C1 controls there (9Bh
        // starts an escape sequence on a terminal as ESC [ does).
        const auto b = static_cast<unsigned char>(text[i++]);
        if (b < 0x20 || b == 0x7F || IsC1(b)) {
            out += "\\x" + Hex(b, 2);
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

std::string QuotedPrintable(std::string_view text) {
    return Quoted(Printable(text));
}

}  // namespace quillon::cli
