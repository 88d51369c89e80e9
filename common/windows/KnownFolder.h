// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>

namespace quillon {

// The user's local application data folder (%LOCALAPPDATA%), as the shell names it, read in
// UTF-16 so that a user name outside the ANSI code page comes through. Empty when unknown.
std::filesystem::path LocalAppDataFolder();

}  // namespace quillon
