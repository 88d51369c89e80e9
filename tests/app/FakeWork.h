#pragma once

#include <functional>
#include <vector>

#include "common/Clock.h"
#include "firmware/ThreadStarter.h"
#include "tests/support/FakeClock.h"

namespace quillon::test {

// The clock long work waits through and the threads it runs on, in one: the work runs inside
// Start, or once the waiting side has slept `finishAfterSleeps` times, so a test can look at the
// windows while it "runs". Nothing sleeps for real.
class FakeWork final : public Clock, public ThreadStarter {
  public:
    Duration Now() override { return clock.Now(); }

    void SleepFor(Duration d) override {
        clock.SleepFor(d);
        sleeps.push_back(static_cast<int>(d.count()));
        if (duringSleep) duringSleep();
        if (pending_ && ++sleptSinceStart_ >= finishAfterSleeps) RunPending();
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
