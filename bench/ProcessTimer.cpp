// SPDX-License-Identifier: MIT
#include "bench/ProcessTimer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace quillon::bench {

ProcessRun RunProcess(const std::vector<std::string>& argv) {
    // These pointers borrow argv's strings, which outlive the call; execv takes them non-const but
    // does not write through them.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ProcessRun run;
    // Read before the fork, so wallMs covers fork, exec, run and exit.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    // No child was started: the defaults stand, 0 ms and exit status -1.
    if (pid < 0) return run;
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    // wait4 reports this one child's usage, where getrusage would mix in earlier children.
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakRssKb = usage.ru_maxrss;
    // A child ended by a signal gives -1; one whose execv failed gives 127.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ProcessTiming TimeProcess(const std::vector<std::string>& argv, int runs) {
    // Warm-up: its result is dropped, so first-load costs stay out of the median.
    RunProcess(argv);
    std::vector<double> ms;
    ProcessTiming t;
    for (int i = 0; i < runs; ++i) {
        const ProcessRun r = RunProcess(argv);
        ms.push_back(r.wallMs);
        t.peakRssKb = std::max(t.peakRssKb, r.peakRssKb);
        t.exitStatus = r.exitStatus;
    }
    std::sort(ms.begin(), ms.end());
    // With an even count this is the upper middle value: 20 runs take ms[10], the eleventh
    // smallest.
    if (!ms.empty()) t.medianMs = ms[ms.size() / 2];
    return t;
}

std::vector<ProcessTiming> TimeSideBySide(const std::vector<std::vector<std::string>>& programs, int rounds) {
    const std::size_t n = programs.size();
    for (const auto& argv : programs) RunProcess(argv);
    std::vector<std::vector<double>> ms(n);
    std::vector<ProcessTiming> t(n);
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < n; ++k) {
            // With three programs, round 0 runs 0, 1, 2 and round 1 runs 1, 2, 0.
            const std::size_t i = (k + static_cast<std::size_t>(round)) % n;
            const ProcessRun r = RunProcess(programs[i]);
            // Filed under i, not k, so results keep the caller's order.
            ms[i].push_back(r.wallMs);
            t[i].peakRssKb = std::max(t[i].peakRssKb, r.peakRssKb);
            t[i].exitStatus = r.exitStatus;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        std::sort(ms[i].begin(), ms[i].end());
        if (!ms[i].empty()) t[i].medianMs = ms[i][ms[i].size() / 2];
    }
    return t;
}

}  // namespace quillon::bench
