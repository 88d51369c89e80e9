// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "firmware/ProgressBarModel.h"

namespace quillon {
namespace {

// Pins down the arithmetic of the bar that the download tests build on: its default range, how a
// step wraps and how a set position is clamped.
TEST(ProgressBarModel, StartsLikeAProgressControl) {
    const ProgressBarModel bar;
    EXPECT_EQ(bar.Lower(), 0);
    EXPECT_EQ(bar.Upper(), 100);
    EXPECT_EQ(bar.Pos(), 0);
}

// A step beyond an end jumps to the opposite end and drops the excess: from 100 in a range up to
// 105, a step of 10 gives 0, not 5. Backwards, 20 - 30 lands on 100.
TEST(ProgressBarModel, AStepPastTheUpperEndStartsAtTheLowerEnd) {
    const struct {
        const char* what;
        int lower, upper, step, start;
        std::vector<int> positions;
    } cases[] = {
        {"reaches the upper end exactly, then starts over", 0, 100, 10, 90, {100, 0, 10}},
        {"would pass the upper end", 0, 105, 10, 90, {100, 0}},
        {"range away from zero", 20, 70, 5, 60, {65, 70, 20}},
        {"step of zero stays", 0, 5, 0, 3, {3, 3}},
        {"backwards below the lower end", 0, 100, -30, 20, {100, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressBarModel bar(c.lower, c.upper);
        bar.SetStep(c.step);
        bar.SetPos(c.start);
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.positions.size(); ++i) {
            bar.StepIt();
            seen.push_back(bar.Pos());
        }
        EXPECT_EQ(seen, c.positions);
    }
}

// Unlike a step, a set position does not wrap; it stops at the nearer end.
TEST(ProgressBarModel, SetPosStaysInsideTheRange) {
    ProgressBarModel bar(10, 50);
    bar.SetPos(5);
    EXPECT_EQ(bar.Pos(), 10);
    bar.SetPos(60);
    EXPECT_EQ(bar.Pos(), 50);
}

}  // namespace
}  // namespace quillon
