// SPDX-License-Identifier: MIT
#include "device/ScanList.h"

namespace quillon {

// Builds the Windows device paths on the first call and returns the same array from then on.
const std::array<std::string, kScanPathCount>& ScanPaths() {
    static const std::array<std::string, kScanPathCount> paths = [] {
        std::array<std::string, kScanPathCount> p;
        const char* groups[] = {"PhysicalDrive", "CdRom", "Tape"};
        std::size_t i = 0;
        for (const char* group : groups) {
            // i runs on across the groups, so CdRom0 lands at 16 and Tape15 at 47.
            for (int n = 0; n < 16; ++n) p[i++] = std::string("\\\\.\\") + group + std::to_string(n);
        }
        return p;
    }();
    return paths;
}

}  // namespace quillon
