// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "ui/toolkit/ProgressControl.h"

namespace quillon::ui {
namespace {

// Checks the position rules of the progress bar: a range of 0 to 100, a start at 0 and a step of
// 10. StepIt() adds the step, starts again at 0 once the result would pass the upper end, and
// returns the position held before. SetPos() stops at the ends instead of wrapping.
TEST(ProgressControlTest, StartsAsTheWindowsBarAndWrapsPastTheUpperEnd) {
    ProgressControl bar;
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 100);
    EXPECT_EQ(bar.Pos(), 0);
    EXPECT_EQ(bar.Step(), 10);

    std::vector<int> positions;
    for (int i = 0; i < 12; ++i) {
        bar.StepIt();
        positions.push_back(bar.Pos());
    }
    // Reaching 100 exactly is still in range; the next step would give 110, and the bar goes to 0,
    // not to the remainder 10.
    EXPECT_EQ(positions, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
}

TEST(ProgressControlTest, StepItAnswersThePositionBefore) {
    ProgressControl bar;
    bar.SetPos(10);
    bar.SetStep(45);
    EXPECT_EQ(bar.StepIt(), 10);
    EXPECT_EQ(bar.StepIt(), 55);
    EXPECT_EQ(bar.Pos(), 100);  // two steps of 45 from 10 fill the bar exactly
}

// Values outside the range are moved to the nearer end: 150 becomes 100 and -5 becomes 0.
TEST(ProgressControlTest, SetPosKeepsToTheRange) {
    ProgressControl bar;
    bar.SetPos(150);
    EXPECT_EQ(bar.Pos(), 100);
    bar.SetPos(-5);
    EXPECT_EQ(bar.Pos(), 0);
}

}  // namespace
}  // namespace quillon::ui
