// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "common/Clock.h"

namespace quillon::test {

// A clock for a waiting side whose work runs on real threads: every wait first runs the test's
// hook (which may look at the windows and release what the work waits for), counts as its whole
// length in the clock's own time, and then blocks for real until what it waits on is done: a wait
// for a signal ends when the signal is set, never because time passed. Nothing sleeps.
class HookedClock final : public Clock {
  public:
    // A wait whose signal never comes gives up after this, so a broken test ends.
    static constexpr std::chrono::seconds kLongestRealWait{30};

    Duration Now() override { return Duration(now_.load()); }
    void SleepFor(Duration d) override { now_ += d.count(); }
    bool WaitFor(Duration d, const WaitUpTo& waitUpTo) override {
        ++waits;
        if (beforeWait) beforeWait();
        now_ += d.count();
        return waitUpTo(std::chrono::duration_cast<Duration>(kLongestRealWait));
    }

    std::function<void()> beforeWait;
    int waits = 0;

  private:
    std::atomic<long long> now_{0};
};

}  // namespace quillon::test
