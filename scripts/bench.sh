#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the benchmarks (Release, no GUI, no tests) in build-bench and prints the figures of
# docs/performance.md: each one a ratio to a floor measured in the same run.
#
#   scripts/bench.sh [RUNS]     (default 20 runs per figure; the start-up side by side: 10 x RUNS rounds)
#
# QUILLON_CLI_BEFORE names another build of quillon-cli (an earlier commit's, Release) to time in
# the same rounds as this one's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

runs="${1:-20}"
build=build-bench
# Warnings stay warnings here: GCC 12 at -O3 reports overlaps and uninitialised members that
# cannot happen (-Wrestrict, -Wmaybe-uninitialized), and a figure need not wait for them. The
# shipped build (RelWithDebInfo, -O2) is built with -Werror by the plain stage.
quillon_configure "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_BENCH=ON -DQUILLON_BUILD_GUI=OFF \
  -DQUILLON_BUILD_TESTS=OFF -DQUILLON_WERROR=OFF
cmake --build "$build" -j"${QUILLON_BENCH_JOBS:-2}" --target quillon_bench quillon_bench_floor \
  quillon_bench_cxx_floor quillon-cli >/dev/null

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"\
     "load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bench/quillon_bench" --cli "$build/cli/quillon-cli" --floor "$build/bench/quillon_bench_floor" \
  --cxx-floor "$build/bench/quillon_bench_cxx_floor" ${QUILLON_CLI_BEFORE:+--cli-before "$QUILLON_CLI_BEFORE"} \
  --runs "$runs"

# The desktop program's start-up to its first painted window, with its peak memory, when the
# program offers a way to quit right after that paint. Without one, the closest figure is
# --render-windows: start-up, the scan, every window and dialog drawn offscreen, then the end; an
# upper bound of the first paint. QUILLON_GUI names the program (default build/ui/quillon).
gui="${QUILLON_GUI:-build/ui/quillon}"
echo
if [ ! -x "$gui" ]; then
  echo "== quillon --simulate start-up: not measured ($gui is not built; QUILLON_GUI=path names another)"
  exit 0
fi
export QT_QPA_PLATFORM=offscreen
if "$gui" --help 2>/dev/null | grep -q -- "--quit-after-first-paint"; then
  echo "== quillon --simulate to the first painted window ($gui), 5 runs"
  run=("$gui" --simulate --quit-after-first-paint)
else
  echo "== quillon --simulate to the first painted window: no --quit-after-first-paint in $gui;"
  echo "   instead --render-windows (start-up, scan, every window drawn offscreen, exit), 5 runs"
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
  run=("$gui" --simulate --render-windows "$out")
fi
for i in $(seq 5); do
  /usr/bin/time -f "  %e s wall, peak RSS %M KB" "${run[@]}" >/dev/null 2>"$build/gui-time.txt" || true
  tail -1 "$build/gui-time.txt"
done
