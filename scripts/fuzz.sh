#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a bounded time on its seed
# corpus in fuzz/corpus/<target>/, all at once. New inputs go to a scratch corpus, not into the
# repository; a crash leaves its input as build-fuzz/artifacts/<target>/crash-*, and the script
# fails.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 40 s each, every target)
#
# Each target gets about SECONDS_PER_TARGET seconds of a processor: with no more targets than
# cores, that long on a core of its own; with more, they share the cores for SECONDS_PER_TARGET x
# targets / cores seconds (5 targets of 30 s on 2 cores: 75 s, where two at a time took three
# rounds of 30 s, the last with a core idle). Each reports its inputs a processor second (the
# figure docs/performance.md gives, unchanged by the sharing) and a second on the clock.
# CI runs 30 s a target; give more for a deeper run (scripts/fuzz.sh 3600 fuzz_config_file), and
# the scratch corpus carries what one run found into the next.
# QUILLON_FUZZ_JOBS sets the build's parallel jobs (default 2). QUILLON_FUZZ_BUILD names the build
# folder (default build-fuzz); one already set up with -DQUILLON_FUZZ=ON is used as it is
# (scripts/test.sh gives its sanitizer build). Exit status 77: no clang with libFuzzer here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

seconds="${1:-40}"
if [[ ! "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: SECONDS_PER_TARGET must be a whole number of seconds above 0, not '$seconds'" >&2
  exit 2
fi
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_config_file fuzz_firmware_file fuzz_device_blocks fuzz_scenario fuzz_history_record)

# libFuzzer's runtime comes with clang's compiler-rt (libclang-rt-dev on Debian).
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null || ! clang++ -fsanitize=fuzzer,address "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "SKIPPED: fuzzing needs clang++ with libFuzzer (scripts/install-deps.sh --test installs clang and libclang-rt-dev)"
  exit 77
fi

build="${QUILLON_FUZZ_BUILD:-build-fuzz}"
if ! grep -qx 'QUILLON_FUZZ:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  CC=clang CXX=clang++ quillon_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_FUZZ=ON \
    -DQUILLON_BUILD_GUI=OFF -DQUILLON_BUILD_TESTS=OFF
fi
cmake --build "$build" -j"${QUILLON_FUZZ_JOBS:-2}" --target "${targets[@]}"

# Largest input per target: a configuration file of a few kilobytes (long lines included), a
# firmware image a little past the 256 KiB buffer, one INQUIRY + identification + configuration
# block, a scenario file, a history record.
declare -A max_len=([fuzz_config_file]=8192 [fuzz_firmware_file]=264000 [fuzz_device_blocks]=700
                    [fuzz_scenario]=16384 [fuzz_history_record]=4096)
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
cores="$(nproc)"
clock=$(( (seconds * ${#targets[@]} + cores - 1) / cores ))
((clock >= seconds)) || clock="$seconds"
fuzz_one() {
  local t="$1" status=0
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  "$build/fuzz/$t" "$build/corpus/$t" "fuzz/corpus/$t" -max_total_time="$clock" -rss_limit_mb=1024 \
    -malloc_limit_mb=512 -max_len="${max_len[$t]}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t/" >"$build/$t.log" 2>&1 || status=$?
  echo "$status" >"$build/$t.status"
  # The processor time of the target (this subshell's children, the second line): user and
  # system, "0m29.810s 0m0.512s". Not through a pipe, whose own subshell has no children yet.
  times >"$build/$t.times"
}
echo "-- ${targets[*]}: ${clock}s side by side on $cores cores, about ${seconds}s of a processor each"
for t in "${targets[@]}"; do
  rm -f "$build/$t.status" "$build/$t.times"
  fuzz_one "$t" &
done
wait
for t in "${targets[@]}"; do
  if [[ "$(cat "$build/$t.status" 2>/dev/null)" != 0 ]]; then
    echo "FAILED: $t (log: $build/$t.log)"
    grep -E "ERROR|fuzz check failed|Test unit written" "$build/$t.log" | head -5 || true
    failed=1
  else
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$t.log")"
    rss="$(sed -n 's/^stat::peak_rss_mb: *//p' "$build/$t.log")"
    cpu_ms="$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; ++i) { split($i, p, "m"); n += p[1] * 60000 + p[2] * 1000 }
      printf "%d", n }' "$build/$t.times" 2>/dev/null || echo 0)"
    ((cpu_ms > 0)) || cpu_ms=1
    echo "   $t: ${runs:-?} inputs in $((cpu_ms / 1000)).$(( cpu_ms % 1000 / 100 ))s of a processor:" \
      "$(( ${runs:-0} * 1000 / cpu_ms )) a processor second, $(( ${runs:-0} / clock )) a second on the clock," \
      "peak RSS ${rss:-?} MB"
  fi
done
exit "$failed"
