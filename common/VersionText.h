#pragma once

#include <string>

namespace quillon {

// "<program> 1.0.0 (git 1a2b3c4)" for --version; without the part in brackets outside git.
std::string VersionText(const std::string& program);

}  // namespace quillon
