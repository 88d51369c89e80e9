// SPDX-License-Identifier: MIT
#include "bench/ScaledClock.h"

#include <thread>

namespace quillon::bench {

// Shortens sleeps and waits by the scale, while Now passes on the system clock's time unscaled.
Clock::Duration ScaledClock::Now() {
    return SystemClock::Instance().Now();
}

void ScaledClock::SleepFor(Duration d) {
    // Divides whole microseconds: 2,000,000 / 100 gives 20,000.
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(d) / scale_);
}

bool ScaledClock::WaitFor(Duration d, const WaitUpTo& waitUpTo) {
    return waitUpTo(d / scale_);
}

}  // namespace quillon::bench
