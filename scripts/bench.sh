#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks (Release, no GUI, no tests) in build-bench, and the desktop program with a
# bare Qt window as its floor in build-bench-gui, and prints the figures of docs/performance.md:
# each one a ratio to a floor measured in the same run.
#
#   scripts/bench.sh [RUNS]     (default 20 runs per figure)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

runs="${1:-20}"
build=build-bench
quillon_configure "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_BENCH=ON -DQUILLON_BUILD_GUI=OFF \
  -DQUILLON_BUILD_TESTS=OFF
cmake --build "$build" -j"${QUILLON_BENCH_JOBS:-2}" --target quillon_bench quillon_bench_floor quillon-cli >/dev/null

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/quillon_bench" --cli "$build/cli/quillon-cli" --floor "$build/bench/quillon_bench_floor" --runs "$runs"

# The desktop program's start-up to its first painted window, with its peak memory, side by side in
# rounds with a bare Qt window (and the same window with one label) of the same build type: the
# shipped one, RelWithDebInfo, in build-bench-gui. QUILLON_BENCH_GUI=0 leaves it out.
if [[ "${QUILLON_BENCH_GUI:-1}" == 0 ]]; then
  exit 0
fi
gui_build=build-bench-gui
quillon_configure "$gui_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_BENCH=ON -DQUILLON_BUILD_GUI=ON \
  -DQUILLON_BUILD_TESTS=OFF
cmake --build "$gui_build" -j"${QUILLON_BENCH_JOBS:-2}" --target quillon_bench quillon_bench_qt_floor quillon >/dev/null
QT_QPA_PLATFORM=offscreen "$gui_build/bench/quillon_bench" --gui "$gui_build/ui/quillon" \
  --gui-floor "$gui_build/bench/quillon_bench_qt_floor" --rounds "$runs"
