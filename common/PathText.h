// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillon {

// File names travel through the program as UTF-8 text (on Windows too, where the system holds them
// in UTF-16): these two are the only crossings between that text and std::filesystem::path. On
// Windows a path built straight from a std::string would take each byte for a character.
std::filesystem::path PathFromText(std::string_view utf8);
std::string PathText(const std::filesystem::path& path);

}  // namespace quillon
