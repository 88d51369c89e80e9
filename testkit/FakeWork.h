// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <vector>

#include "common/Clock.h"
#include "firmware/ThreadStarter.h"
#include "testkit/FakeClock.h"

namespace quillon::test {

// The clock long work waits through and the threads it runs on, in one: the work runs inside
// Start, or once the waiting side has slept (or waited) `finishAfterSleeps` times, so a test can
// look at the windows while it "runs". Nothing sleeps or waits for real; a wait counts as a sleep
// of its whole length.
class FakeWork final : public Clock, public ThreadStarter {
  public:
    // A waiting side that never stops waiting would loop for ever; the work runs after this many.
    static constexpr int kMostSleeps = 1000;

    Duration Now() override { return clock.Now(); }

    void SleepFor(Duration d) override {
        clock.SleepFor(d);
        sleeps.push_back(static_cast<int>(d.count()));
        if (duringSleep) duringSleep();
        if (pending_ && (++sleptSinceStart_ >= finishAfterSleeps || sleptSinceStart_ > kMostSleeps))
            RunPending();
    }

    bool WaitFor(Duration d, const WaitUpTo& waitUpTo) override {
        SleepFor(d);
        return waitUpTo(Duration(0));
    }

    bool Start(std::function<void()> work) override {
        ++starts;
        if (refuse) return false;
        pending_ = std::move(work);
        sleptSinceStart_ = 0;
        if (finishAfterSleeps <= 0) RunPending();
        return true;
    }

    void Join() override { ++joins; }

    int finishAfterSleeps = 0;          // 0: the work is done before the first look
    bool refuse = false;                // no thread can be started
    std::function<void()> duringSleep;  // runs at every sleep, before the work may finish

    FakeClock clock;
    std::vector<int> sleeps;
    int starts = 0;
    int joins = 0;

  private:
    void RunPending() {
        std::function<void()> work = std::move(pending_);
        pending_ = nullptr;
        work();
    }

    std::function<void()> pending_;
    int sleptSinceStart_ = 0;
};

}  // namespace quillon::test
