// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>

namespace quillon {

inline constexpr std::size_t kScanPathCount = 48;

// "\\.\PhysicalDrive0".."15", "\\.\CdRom0".."15", "\\.\Tape0".."15", in probing order.
const std::array<std::string, kScanPathCount>& ScanPaths();

}  // namespace quillon
