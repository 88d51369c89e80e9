#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks, quillon-cli and the desktop program with their floors (a bare C++ program,
# a bare Qt window) in build-bench (Release), and prints the figures of docs/performance.md: each
# one a ratio to a floor of the same build measured in the same run.
#
#   scripts/bench.sh [RUNS]     (default 20 runs per figure; the start-up side by side: 10 x RUNS rounds)
#   QUILLON_BENCH_GUI=0 ...     without the desktop program
#
# QUILLON_CLI_BEFORE names another build of quillon-cli (an earlier commit's, Release) to time in
# the same rounds as this one's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

runs="${1:-20}"
build=build-bench
gui="${QUILLON_BENCH_GUI:-1}"
targets=(quillon_bench quillon_bench_floor quillon_bench_cxx_floor quillon-cli)
gui_option=OFF
if [[ "$gui" != 0 ]]; then
  targets+=(quillon quillon_bench_qt_floor)
  gui_option=ON
fi
# Warnings stay warnings here: GCC 12 at -O3 reports overlaps and uninitialised members that
# cannot happen (-Wrestrict, -Wmaybe-uninitialized), and a figure need not wait for them. The
# shipped build (RelWithDebInfo, -O2) is built with -Werror by the plain stage.
quillon_configure "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_BENCH=ON -DQUILLON_BUILD_GUI="$gui_option" \
  -DQUILLON_BUILD_TESTS=OFF -DQUILLON_WERROR=OFF
cmake --build "$build" -j"${QUILLON_BENCH_JOBS:-2}" --target "${targets[@]}" >/dev/null

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/quillon_bench" --cli "$build/cli/quillon-cli" --floor "$build/bench/quillon_bench_floor" \
  --cxx-floor "$build/bench/quillon_bench_cxx_floor" ${QUILLON_CLI_BEFORE:+--cli-before "$QUILLON_CLI_BEFORE"} \
  --runs "$runs"

# The desktop program's start-up to its first painted window, with its peak memory, side by side in
# rounds with a bare Qt window (and the same window with one label).
if [[ "$gui" != 0 ]]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/quillon_bench" --gui "$build/ui/quillon" \
    --gui-floor "$build/bench/quillon_bench_qt_floor" --rounds "$runs"
fi
