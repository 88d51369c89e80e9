// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sstream>

#include "cli/TerminalProgress.h"
#include "testkit/FakeClock.h"

namespace quillon {
namespace {

// The slept times add up from Show, so fractions of a second carry over from step to step: 800 ms
// still shows 0:00, 1600 ms shows 0:01, 75,000 ms shows 1:15 and 675,000 ms shows 11:15.
TEST(TerminalProgress, RewritesTheElapsedTime) {
    std::ostringstream out;
    test::FakeClock clock;
    clock.SleepFor(std::chrono::seconds(1000));  // elapsed time counts from Show, not from the clock's zero
    cli::TerminalProgress progress(out, clock);
    progress.Show();
    EXPECT_EQ(out.str(), "\rElapsed 0:00");

    const struct {
        int sleptMs;
        const char* shown;
    } steps[] = {{800, "\rElapsed 0:00"},
                 {800, "\rElapsed 0:01"},
                 {73400, "\rElapsed 1:15"},
                 {600000, "\rElapsed 11:15"}};
    for (const auto& s : steps) {
        // Emptied before each step, so the comparison sees just what this StepIt wrote.
        out.str("");
        clock.SleepFor(std::chrono::milliseconds(s.sleptMs));
        progress.StepIt();
        EXPECT_EQ(out.str(), s.shown);
    }
    out.str("");
    // The first Close redraws the last time and ends the line; a second one must write nothing.
    progress.Close();
    EXPECT_EQ(out.str(), "\rElapsed 11:15\n");
    out.str("");
    progress.Close();
    EXPECT_EQ(out.str(), "");
}

TEST(TerminalProgress, StepsLikeAProgressControl) {
    std::ostringstream out;
    test::FakeClock clock;
    cli::TerminalProgress progress(out, clock);
    int lower = -1, upper = -1;
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    progress.SetStep(60);
    progress.StepIt();
    // A step past the upper bound starts over: 60 + 60 = 120 exceeds 100, so the position returns
    // to 0.
    EXPECT_EQ(progress.GetPos(), 60);
    progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 0);
    EXPECT_EQ(out.str(), "");  // nothing shows before the window does
}

}  // namespace
}  // namespace quillon
