// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace quillon {

// Who holds the copyright and under which licence Quillon may be passed on: the About box and
// --version say it in these words.
inline constexpr const char* kLicenceNotice = "Copyright 2026 The Quillon developers. MIT License.";

// "<program> 1.0.0 (git 1a2b3c4)" for --version; without the part in brackets outside git; then
// the licence notice and where the notices of the code compiled in are, on lines of their own.
std::string VersionText(const std::string& program);

}  // namespace quillon
