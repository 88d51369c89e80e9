// SPDX-License-Identifier: MIT
#include "common/PathText.h"

namespace quillon {

#ifdef _WIN32

std::filesystem::path PathFromText(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#else

// File names are bytes here; nothing to convert.
std::filesystem::path PathFromText(std::string_view utf8) {
    return std::filesystem::path(utf8);
}

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

#endif

}  // namespace quillon
