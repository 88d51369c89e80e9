// SPDX-License-Identifier: MIT
#include "ui/toolkit/win32/Latin1.h"

namespace quillon::ui {

// Converts between bytes and wide characters one for one; going through unsigned char keeps 0xE9
// from becoming 0xFFE9 where char is signed.
std::wstring WidenLatin1(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return wide;
}

std::string NarrowLatin1(const std::wstring& text) {
    std::string narrow(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        narrow[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
    }
    return narrow;
}

}  // namespace quillon::ui
