// SPDX-License-Identifier: MIT
#include "guest/tcmu/LunPlan.h"

#include <algorithm>

namespace quillon::guest {

// Flattens the bridges' paths into one list and sorts it by kind, then by path number. Paths that
// map to no kind are set aside, with their bridge's name, if the caller passed a list for them.
std::vector<PlannedLun> PlanLuns(const std::vector<sim::SimulatedBridge>& bridges,
                                 std::vector<std::string>* skipped) {
    std::vector<PlannedLun> plan;
    for (const auto& b : bridges) {
        for (const auto& path : b.paths) {
            const auto kind = LunKindForPath(path);
            if (!kind) {
                if (skipped) skipped->push_back(b.name + ": " + path);
                continue;
            }
            plan.push_back({b.name, path, *kind, DeviceTypeFor(*kind, b.deviceType)});
        }
    }
    // Stable, so entries equal in kind and number keep their bridge and path order.
    std::stable_sort(plan.begin(), plan.end(), [](const PlannedLun& a, const PlannedLun& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return PathNumber(a.path) < PathNumber(b.path);
    });
    return plan;
}

}  // namespace quillon::guest
