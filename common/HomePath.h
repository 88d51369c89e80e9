// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillon {

// "~" and "~/rest" with the home folder put in, for paths the shell leaves alone
// ("--simulate=~/bridges"); any other path as it is, also when the home folder is unknown.
std::string ExpandHome(const std::string& path);

}  // namespace quillon
