// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "common/WakeSignal.h"

namespace quillon {

// Time as the program sees it. Tests replace it so nothing waits for real.
class Clock {
  public:
    using Duration = std::chrono::milliseconds;
    // Blocks at most the given time on something another thread finishes (a future, a condition
    // variable) and says whether it has finished.
    using WaitUpTo = std::function<bool(Duration)>;

    virtual ~Clock() = default;
    virtual Duration Now() = 0;
    virtual void SleepFor(Duration d) = 0;

    // Waits until what `waitUpTo` waits on has finished, or `d` has passed; true when it finished.
    // Real time simply waits on it; a clock that keeps windows alive waits in short stretches, and
    // a test's clock moves its own time instead.
    virtual bool WaitFor(Duration d, const WaitUpTo& waitUpTo) { return waitUpTo(d); }

    // Waits until `signal` is set (and takes it) or `d` has passed; true when it was set. By
    // default a wait like any other; a clock that keeps windows alive sleeps in the window event
    // loop until the signal wakes it there.
    virtual bool WaitForSignal(Duration d, WakeSignal& signal) {
        return WaitFor(d, [&signal](Duration upTo) { return signal.WaitUpTo(upTo); });
    }
};

// The wall clock of the machine.
class SystemClock final : public Clock {
  public:
    Duration Now() override {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }
    void SleepFor(Duration d) override { std::this_thread::sleep_for(d); }
    static SystemClock& Instance() {
        static SystemClock clock;
        return clock;
    }
};

}  // namespace quillon
