// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace quillon::bench {

// One program run from start to exit, its output thrown away.
struct ProcessRun {
    double wallMs = 0;
    long peakRssKb = 0;  // the child's maximum resident set
    int exitStatus = -1;
};

// Starts `argv` (argv[0] is the program's path) and waits for it.
ProcessRun RunProcess(const std::vector<std::string>& argv);

// The median wall time and the largest peak memory of `runs` runs after one warm-up run.
struct ProcessTiming {
    double medianMs = 0;
    long peakRssKb = 0;
    int exitStatus = -1;
};
ProcessTiming TimeProcess(const std::vector<std::string>& argv, int runs);

// Several programs side by side: `rounds` rounds after one warm-up round, each round running
// every program once, starting one program later than the round before, so that a change of
// load hits every program alike and none always runs first. The median of each, in the order
// given.
std::vector<ProcessTiming> TimeSideBySide(const std::vector<std::vector<std::string>>& programs, int rounds);

}  // namespace quillon::bench
