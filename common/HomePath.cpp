// SPDX-License-Identifier: MIT
#include "common/HomePath.h"

#include <cstdlib>

#ifdef _WIN32
#include "common/windows/WideText.h"
#endif

namespace quillon {

std::string ExpandHome(const std::string& path) {
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/' && path[1] != '\\')) return path;
#ifdef _WIN32
    // In UTF-16: the ANSI getenv turns a user name outside the code page into question marks.
    const wchar_t* home = _wgetenv(L"HOME");
    if (!home || !*home) home = _wgetenv(L"USERPROFILE");
    if (!home || !*home) return path;
    return Utf8FromWide(home) + path.substr(1);
#else
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    return std::string(home) + path.substr(1);
#endif
}

}  // namespace quillon
