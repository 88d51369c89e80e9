// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// Where a scan stands while its probes run: the bridges found so far and the paths still waited for.
struct ScanProgress {
    struct Found {
        std::string path;         // the first path, in scan order, it answered at so far
        std::string description;  // its label (BridgeDevice::DescriptionText)
        std::uint8_t deviceType = 0;
    };
    // In scan order, one entry per bridge (by unique id), at most CQuillonDoc::kMaxDevices. The
    // scan's list ends the same unless a path still waited for is one of these bridges too (it is
    // then listed from that earlier path).
    std::vector<Found> bridges;
    // Paths that opened and whose probe has not ended, in scan order.
    std::vector<std::string> waiting;

    bool operator==(const ScanProgress&) const = default;
};

inline bool operator==(const ScanProgress::Found& a, const ScanProgress::Found& b) {
    return a.path == b.path && a.description == b.description && a.deviceType == b.deviceType;
}

}  // namespace quillon
