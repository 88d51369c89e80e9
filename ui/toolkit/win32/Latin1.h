// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillon::ui {

// Texts are 8-bit, as the bridges hold them: one byte is one UTF-16 unit of the same value, both
// ways, so every byte comes back unchanged. A unit above 0xFF (typed by the user) becomes '?'.
std::wstring WidenLatin1(const std::string& text);
std::string NarrowLatin1(const std::wstring& text);

}  // namespace quillon::ui
