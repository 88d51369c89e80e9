// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace quillon {

// UTF-8 and the UTF-16 of the system's wide functions. Bytes that are no UTF-8 become U+FFFD, and
// lone surrogates likewise, so a conversion never fails.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The system's text for an error code (GetLastError), without its line end, with the code itself.
std::string SystemErrorText(unsigned long code);

}  // namespace quillon
