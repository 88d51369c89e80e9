// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <vector>

#include "testkit/FakeClock.h"
#include "testkit/FakeWork.h"
#include "ui/app/BackgroundWork.h"
#include "ui/app/GuiClock.h"

namespace quillon::ui {
namespace {

using std::chrono::milliseconds;

// Checks the two ways in which the interface waits without freezing. GuiClock cuts a sleep or a
// wait into slices and handles pending events between them, and RunInBackground looks at a worker
// at fixed intervals and reports once when it turns out slow. Fakes replace the time source and
// the thread, so the tests count slices and looks instead of spending real time.
TEST(GuiClockTest, ASleepIsCutIntoSlicesWithTheWindowEventsHandledBetween) {
    test::FakeClock base;
    GuiClock clock(base, milliseconds(10));
    int delivered = 0;
    // A queued call waits in the event queue even within the same thread, so it can run only if
    // the clock handles events during the sleep.
    QMetaObject::invokeMethod(
        qApp, [&] { ++delivered; }, Qt::QueuedConnection);

    clock.SleepFor(milliseconds(800));

    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(base.Slept(), 800);
    EXPECT_EQ(base.Sleeps(), 80);
    EXPECT_EQ(clock.Now(), milliseconds(800));
}

TEST(GuiClockTest, TheLastSliceIsShortAndAZeroSleepStillHandlesEvents) {
    test::FakeClock base;
    GuiClock clock(base, milliseconds(30));
    int delivered = 0;

    clock.SleepFor(milliseconds(50));
    EXPECT_EQ(base.Slept(), 50);
    // 50 ms in slices of 30 makes one of 30 and a last one of 20.
    EXPECT_EQ(base.Sleeps(), 2);

    QMetaObject::invokeMethod(
        qApp, [&] { ++delivered; }, Qt::QueuedConnection);
    clock.SleepFor(milliseconds(0));
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(base.Slept(), 50);
}

// A wait for another thread is cut into slices like a sleep and ends in the slice in which what it
// waits on finished; one that never finishes lasts its whole time.
TEST(GuiClockTest, AWaitEndsInTheSliceInWhichTheWorkFinished) {
    const struct {
        int finishesOnLook;  // 0: never
        bool finished;
        long long slept;
    } cases[] = {{1, true, 10}, {3, true, 30}, {0, false, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finishesOnLook);
        test::FakeClock base;
        GuiClock clock(base, milliseconds(10));
        int delivered = 0;
        QMetaObject::invokeMethod(
            qApp, [&] { ++delivered; }, Qt::QueuedConnection);
        int looks = 0;
        // True on exactly one look: with 3, the third slice of 10 ms ends the wait at 30 ms. The
        // counter is raised before it is compared, so it cannot equal 0, and that case runs
        // through the full 800 ms.
        EXPECT_EQ(
            clock.WaitFor(milliseconds(800), [&](Clock::Duration) { return ++looks == c.finishesOnLook; }),
            c.finished);
        EXPECT_EQ(base.Slept(), c.slept);
        EXPECT_EQ(delivered, 1);
    }
}

struct BackgroundCase {
    const char* what;
    int finishAfterSleeps;
    bool refuse;
    int sleeps;
    int slowAfterSleep;  // -1: never said
};

TEST(BackgroundWorkTest, WaitsInPollsAndSaysOnceWhenTheWorkIsSlow) {
    // clang-format off
    const BackgroundCase cases[] = {
        {"done at once",               0,  false, 0,  -1},
        {"done before the patience",   14, false, 14, -1},
        {"done just at the patience",  15, false, 15, 15},
        {"slow",                       40, false, 40, 15},
        {"no thread: runs here",       5,  true,  0,  -1},
    };
    // clang-format on
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeWork work;
        work.finishAfterSleeps = c.finishAfterSleeps;
        work.refuse = c.refuse;
        int ran = 0;
        std::vector<int> slowAt;

        // Notes how many sleeps had passed when the work was called slow: 15 of 20 ms make the
        // patience of 300 ms.
        RunInBackground(
            work, work, [&] { ++ran; }, [&] { slowAt.push_back(static_cast<int>(work.sleeps.size())); });

        EXPECT_EQ(ran, 1);
        EXPECT_EQ(static_cast<int>(work.sleeps.size()), c.sleeps);
        for (int s : work.sleeps) EXPECT_EQ(s, 20);
        EXPECT_EQ(slowAt, c.slowAfterSleep < 0 ? std::vector<int>{} : std::vector<int>{c.slowAfterSleep});
        // A refused thread leaves nothing to join, because the work then runs in the caller
        // without a sleep.
        EXPECT_EQ(work.joins, c.refuse ? 0 : 1);
    }
}

}  // namespace
}  // namespace quillon::ui
