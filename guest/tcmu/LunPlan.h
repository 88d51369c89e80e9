// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guest/tcmu/EmulatedLun.h"
#include "sim/SimulatedBridge.h"

namespace quillon::guest {

// One LUN to export: a path of a bridge, with the driver and device type it needs there.
struct PlannedLun {
    std::string bridge;
    std::string path;
    LunKind kind;
    std::uint8_t deviceType;
};

// Every path of every bridge becomes one LUN, in the order in which the kernel must name them for
// each to land at its path: disks, then CD-ROMs, then tapes, each by the number in its path.
// Paths no Linux driver stands for are left out and named in `skipped`.
std::vector<PlannedLun> PlanLuns(const std::vector<sim::SimulatedBridge>& bridges,
                                 std::vector<std::string>* skipped = nullptr);

}  // namespace quillon::guest
