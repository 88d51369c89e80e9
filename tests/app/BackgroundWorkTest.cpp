// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "firmware/DownloadJob.h"
#include "sim/SimulatedTransport.h"
#include "testkit/FakeClock.h"
#include "testkit/FakeWork.h"
#include "testkit/SimBridges.h"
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

// A wait for a signal handles the window events and then sleeps in the toolkit's event wait until
// the signal comes, from whichever thread; it is never cut into looks. A signal set before the wait
// ends it at once.
TEST(GuiClockTest, AWaitForASignalSleepsUntilItIsSetAndHandlesTheWindowEvents) {
    const struct {
        const char* what;
        bool setBefore;
        bool setByThread;
        Clock::Duration upTo;
        bool woken;
    } cases[] = {
        {"set by another thread", false, true, milliseconds(60000), true},
        {"set before the wait", true, false, milliseconds(60000), true},
        {"no time to wait and not set", false, false, milliseconds(0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The base's time stands still: only the signal can end a wait of any length.
        test::FakeClock base;
        GuiClock clock(base, milliseconds(10));
        WakeSignal signal;
        int delivered = 0;
        QMetaObject::invokeMethod(
            qApp, [&] { ++delivered; }, Qt::QueuedConnection);
        if (c.setBefore) signal.Set();
        std::thread setter;
        if (c.setByThread) setter = std::thread([&signal] { signal.Set(); });

        EXPECT_EQ(clock.WaitForSignal(c.upTo, signal), c.woken);

        if (setter.joinable()) setter.join();
        EXPECT_EQ(delivered, 1);
        EXPECT_EQ(base.Sleeps(), 0);
        EXPECT_FALSE(signal.Take()) << "the wait took the setting";
    }
}

// The firmware transfer's end wakes the window's wait for it: the progress window sleeps in the
// event loop until then, looking at nothing in slices (the base's time stands still, so only the
// worker's end can finish the wait).
TEST(GuiClockTest, AFirmwareTransfersWaitSleepsUntilTheWorkerEnds) {
    auto bridge = test::MakeBridge("disk", {test::Disk(0)}, 1);
    sim::SimulatedTransport transport({bridge});
    BridgeDevice device(transport);
    test::IdentifyAs(device, bridge, test::Disk(0));
    DownloadJob job(device, std::vector<std::uint8_t>(256, 0xA5));
    test::FakeClock base;
    GuiClock clock(base, milliseconds(10));

    std::thread worker([&job] { FirmwareDownloadWorker(job); });
    EXPECT_TRUE(job.WaitFor(clock, milliseconds(800)));
    worker.join();

    EXPECT_EQ(base.Sleeps(), 0);
    EXPECT_TRUE(job.WaitFor(clock, milliseconds(800))) << "a finished transfer stays finished";
    EXPECT_EQ(job.Outcome().Result, 1);
}

struct BackgroundCase {
    const char* what;
    int finishAfterSleeps;
    bool refuse;
    std::vector<int> waits;
    int slowAfterWait;  // -1: never said
};

// The first wait lasts the patience, the later ones the longest wait; the work (here run at the
// chosen wait) ends a wait as soon as it is done.
TEST(BackgroundWorkTest, WaitsUntilTheWorkIsDoneAndSaysOnceWhenItIsSlow) {
    // clang-format off
    const BackgroundCase cases[] = {
        {"done at once",                0, false, {},                -1},
        {"done within the patience",    1, false, {300},             -1},
        {"slow",                        3, false, {300, 1000, 1000}, 1},
        {"no thread: runs here",        5, true,  {},                -1},
    };
    // clang-format on
    for (const BackgroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeWork work;
        work.finishAfterSleeps = c.finishAfterSleeps;
        work.refuse = c.refuse;
        int ran = 0;
        std::vector<int> slowAt;

        RunInBackground(
            work, work, [&] { ++ran; }, [&] { slowAt.push_back(static_cast<int>(work.sleeps.size())); });

        EXPECT_EQ(ran, 1);
        EXPECT_EQ(work.sleeps, c.waits);
        EXPECT_EQ(slowAt, c.slowAfterWait < 0 ? std::vector<int>{} : std::vector<int>{c.slowAfterWait});
        EXPECT_EQ(work.joins, c.refuse ? 0 : 1);
    }
}

// News from the work's thread wakes the waiting side, which takes it up on its own thread while the
// work goes on; the work here goes on only once its news was taken up.
TEST(BackgroundWorkTest, NewsWakesTheWaitAndIsTakenUpOnTheWaitingThread) {
    StdThreadStarter threads;
    const std::thread::id waiting = std::this_thread::get_id();
    std::mutex m;
    std::condition_variable cv;
    int taken = 0;
    std::vector<std::thread::id> takenOn;
    bool slow = false;
    WhileWaiting meanwhile;
    // Longer than any test runs: only news and the end wake this wait.
    meanwhile.patience = std::chrono::hours(1);
    meanwhile.onSlow = [&] { slow = true; };
    meanwhile.onNews = [&] {
        takenOn.push_back(std::this_thread::get_id());
        std::lock_guard<std::mutex> lock(m);
        ++taken;
        cv.notify_all();
    };

    RunInBackground(
        threads, SystemClock::Instance(),
        [&](const std::function<void()>& news) {
            for (int i = 1; i <= 3; ++i) {
                news();
                std::unique_lock<std::mutex> lock(m);
                ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return taken >= i; }));
            }
        },
        meanwhile);

    EXPECT_EQ(taken, 3);
    EXPECT_EQ(takenOn, std::vector<std::thread::id>(3, waiting));
    EXPECT_FALSE(slow);
}

}  // namespace
}  // namespace quillon::ui
