// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>

namespace quillon::bench {

// Times a piece of work: a warm-up run, then `runs` timed runs on the steady clock.
struct Timing {
    double medianMs = 0;
    double meanMs = 0;
    double minMs = 0;
    int runs = 0;
};

Timing TimeRuns(int runs, const std::function<void()>& work);

}  // namespace quillon::bench
