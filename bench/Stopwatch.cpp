// SPDX-License-Identifier: MIT
#include "bench/Stopwatch.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace quillon::bench {

// Calls the work once untimed, then times each further call separately and reduces the samples to
// a median, mean and minimum.
Timing TimeRuns(int runs, const std::function<void()>& work) {
    work();  // caches, first-touch pages, lazy initialisation
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Timing t;
    t.runs = runs;
    // Without samples the figures stay 0, and front() is not called on an empty vector.
    if (ms.empty()) return t;
    std::sort(ms.begin(), ms.end());
    // An even count takes the upper middle value: index 50 of 100.
    t.medianMs = ms[ms.size() / 2];
    t.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    t.minMs = ms.front();
    return t;
}

}  // namespace quillon::bench
