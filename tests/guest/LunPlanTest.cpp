// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "guest/tcmu/LunPlan.h"
#include "sim/BuiltinScenario.h"
#include "testkit/SimBridges.h"

namespace quillon::guest {
namespace {

// Disks come first, then CD-ROMs, then tapes, each kind in the order of its path numbers. One
// bridge can give several LUNs: desk-drive appears as type 0 at its disk path and as type 5 at
// CdRom0.
TEST(LunPlan, OrdersTheLunsAsTheKernelMustNameThem) {
    // The built-in set: one disk bridge also at CdRom0, a CD/DVD bridge, a tape bridge.
    const std::vector<PlannedLun> plan = PlanLuns(sim::BuiltinBridges());
    // Must stop on a mismatch: the loop below runs to plan.size() and indexes the expected list
    // with it.
    ASSERT_EQ(plan.size(), 4u);
    const std::vector<std::tuple<std::string, std::string, LunKind, int>> expected = {
        {test::Disk(1), "desk-drive", LunKind::Disk, 0},
        {test::CdRom(0), "desk-drive", LunKind::CdRom, 5},
        {test::CdRom(1), "dvd-writer", LunKind::CdRom, 5},
        {test::Tape(0), "tape-unit", LunKind::Tape, 1},
    };
    for (std::size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].path, std::get<0>(expected[i])) << i;
        EXPECT_EQ(plan[i].bridge, std::get<1>(expected[i])) << i;
        EXPECT_EQ(plan[i].kind, std::get<2>(expected[i])) << i;
        EXPECT_EQ(plan[i].deviceType, std::get<3>(expected[i])) << i;
    }
}

TEST(LunPlan, SortsByNumberNotByTextAndSkipsPathsWithoutADriver) {
    // The bridges are listed out of order on purpose. Sorting by text would put CdRom10 before
    // CdRom2, and following the bridge order would start with CdRom10 instead of PhysicalDrive0.
    const std::vector<sim::SimulatedBridge> bridges = {
        test::MakeBridge("a", {test::CdRom(10), test::Tape(2)}, 1),
        test::MakeBridge("b", {"\\\\.\\Scanner0", test::CdRom(2), test::Disk(3)}, 2),
        test::MakeBridge("c", {test::Disk(0)}, 3),
    };
    std::vector<std::string> skipped;
    const std::vector<PlannedLun> plan = PlanLuns(bridges, &skipped);
    std::vector<std::string> paths;
    for (const auto& l : plan) paths.push_back(l.path);
    EXPECT_EQ(paths, (std::vector<std::string>{test::Disk(0), test::Disk(3), test::CdRom(2), test::CdRom(10),
                                               test::Tape(2)}));
    // Each skipped entry names its bridge and then the path; the bridge's other paths are still
    // planned.
    EXPECT_EQ(skipped, (std::vector<std::string>{"b: \\\\.\\Scanner0"}));
}

}  // namespace
}  // namespace quillon::guest
