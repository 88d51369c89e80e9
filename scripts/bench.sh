#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks, quillon-cli and the desktop program with its floor, a bare Qt window, in
# build-bench (RelWithDebInfo, as shipped: GCC 12 at -O3 warns falsely inside libstdc++, which
# -Werror turns into a failed Release build), and prints the figures of docs/performance.md: each
# one a ratio to a floor of the same build measured in the same run.
#
#   scripts/bench.sh [RUNS]     (default 20 runs per figure, rounds for the desktop program)
#   QUILLON_BENCH_GUI=0 ...     without the desktop program
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

runs="${1:-20}"
build=build-bench
gui="${QUILLON_BENCH_GUI:-1}"
targets=(quillon_bench quillon_bench_floor quillon-cli)
gui_option=OFF
if [[ "$gui" != 0 ]]; then
  targets+=(quillon quillon_bench_qt_floor)
  gui_option=ON
fi
quillon_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_BENCH=ON \
  -DQUILLON_BUILD_GUI="$gui_option" -DQUILLON_BUILD_TESTS=OFF
cmake --build "$build" -j"${QUILLON_BENCH_JOBS:-2}" --target "${targets[@]}" >/dev/null

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/quillon_bench" --cli "$build/cli/quillon-cli" --floor "$build/bench/quillon_bench_floor" --runs "$runs"

# The desktop program's start-up to its first painted window, with its peak memory, side by side in
# rounds with a bare Qt window (and the same window with one label).
if [[ "$gui" != 0 ]]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/quillon_bench" --gui "$build/ui/quillon" \
    --gui-floor "$build/bench/quillon_bench_qt_floor" --rounds "$runs"
fi
