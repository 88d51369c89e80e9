/*
 * Escapes the bytes below 0x20 and 0x7F and copies all others, so UTF-8 text passes unchanged.
 */
#include "cli/PlainText.h"

#include <cstdio>

#include "common/TextFormat.h"

namespace quillon::cli {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and count as below
        // 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            out += "\\x" + Hex(b, 2);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace quillon::cli
