#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Quillon and runs every test, stage by stage:
#
#   format    the C++ sources against .clang-format               (scripts/check-format.sh)
#   plain     RelWithDebInfo, as shipped: every test, the guest's SCSI target handler included (build/)
#   guest     end to end in a qemu guest, on the plain build      (scripts/test-guest.sh)
#   windows   MinGW-w64 cross-builds, tests under Wine            (scripts/test-windows.sh)
#   tsan      ThreadSanitizer over discovery and download                              (build-tsan/)
#   sanitize  clang with AddressSanitizer + UBSan: every test; the fuzz targets too  (build-asan/)
#   fuzz      the fuzz targets side by side, about QUILLON_FUZZ_SECONDS (default 30) s of a processor
#             each (scripts/fuzz.sh, build-asan/)
#   package   the Debian package: build, install, run, remove     (scripts/test-package.sh)
#
# Every stage runs, whatever the ones before it did, and the command ends with one summary: each
# stage passed, failed or skipped (and why), with its time; the status is non-zero unless every
# stage passed or, outside CI, was skipped. A stage that cannot run (exit status 77, with a
# "SKIPPED: why" line) is skipped on a developer's machine; with CI set (CI=true) it fails the
# run, as does a ctest run that finds no tests or leaves some tests not run.
#
#   QUILLON_STAGES="plain tsan" scripts/test.sh      only those stages
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
ci=0
case "${CI:-}" in "" | 0 | false | False | FALSE) ;; *) ci=1 ;; esac

# ctest ARGS...: every ctest here refuses an empty run, and a test that did not run (skipped, or
# its program not built) makes the stage "skipped" rather than passed.
run_ctest() {
  local out status=0
  out="$(mktemp)"
  ctest --no-tests=error --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$out" || status=$?
  if ((status == 0)) && grep -q '^The following tests did not run:' "$out"; then
    echo "SKIPPED: $(sed -n '/^The following tests did not run:/,/^$/p' "$out" | grep -c ' - ') tests did not run (listed above)"
    status=77
  fi
  rm -f "$out"
  return "$status"
}

stage_format() {
  bash scripts/check-format.sh
}

stage_plain() {
  quillon_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=ON -DQUILLON_BUILD_GUI=ON \
    -DQUILLON_GUEST_TESTS=ON
  cmake --build build -j"$jobs"
  # The guest's tests run in the guest stage, on this build.
  run_ctest --test-dir build -LE guest
}

stage_sanitize() {
  if ! command -v clang++ >/dev/null; then
    echo "SKIPPED: the sanitizer build needs clang++ (scripts/install-deps.sh --test installs clang)"
    return 77
  fi
  # The fuzz targets share this build: the same sanitizers, plus libFuzzer's coverage hooks, which
  # outside a fuzz target cost little and do nothing.
  CC=clang CXX=clang++ quillon_configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILLON_SANITIZE=ON -DQUILLON_FUZZ=ON -DQUILLON_BUILD_TESTS=ON -DQUILLON_BUILD_GUI=ON -DQUILLON_GUEST_TESTS=OFF
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest --test-dir build-asan
}

stage_tsan() {
  # The concurrent scan, the download worker (core and quillon-cli) and the fault matrix over both.
  local tests=(device_tests firmware_tests firmware_cli_tests sim_tests fault_matrix_tests)
  # One file at a time here, not in the other builds' unity batches: this build also shows that
  # each source of the core, quillon-cli and these tests compiles with the headers it includes
  # itself, as a build by hand (or a packager's) compiles it.
  quillon_configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUILLON_TSAN=ON -DQUILLON_BUILD_GUI=OFF \
    -DQUILLON_BUILD_TESTS=ON -DQUILLON_UNITY_BUILD=OFF
  if ninja -C build-tsan -t targets all | grep -q '^linux_transport_tests:'; then tests+=(linux_transport_tests); fi
  # quillon-cli too: the sample image's test runs it; and the completion it is completed with.
  if ninja -C build-tsan -t targets all | grep -q '^quillon_packaging_files:'; then tests+=(quillon_packaging_files); fi
  cmake --build build-tsan -j"$jobs" --target "${tests[@]}" quillon-cli
  # Only the programs built above: the others show up as *_NOT_BUILT.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" run_ctest --test-dir build-tsan -E _NOT_BUILT
}

stage_fuzz() {
  QUILLON_FUZZ_BUILD=build-asan bash scripts/fuzz.sh "${QUILLON_FUZZ_SECONDS:-30}"
}

stage_guest() {
  QUILLON_GUEST_BUILD=build bash scripts/test-guest.sh
}

stage_windows() {
  bash scripts/test-windows.sh
}

stage_package() {
  if [[ ! -f scripts/test-package.sh ]]; then
    echo "SKIPPED: there is no scripts/test-package.sh"
    return 77
  fi
  bash scripts/test-package.sh
}

# A new stage is one function above and one name here.
# Quick answers first: the guest stage runs on what the plain stage built, the sanitizer build is
# the longest.
all_stages=(format plain guest windows tsan sanitize fuzz package)
read -r -a stages <<<"${QUILLON_STAGES:-${all_stages[*]}}"

bash scripts/install-deps.sh --gui --test || exit 1

names=() results=() times=() cpus=() reasons=()
cpu_total=0
passed=0 failed=0 skipped=0
run_start=$SECONDS
for name in "${stages[@]}"; do
  if ! declare -F "stage_$name" >/dev/null; then
    echo "test.sh: no stage named $name (stages: ${all_stages[*]})" >&2
    exit 2
  fi
  echo
  echo "== $name"
  log="$(mktemp)"
  timing="$(mktemp)"
  start=$SECONDS
  # The processor time of the stage and everything it started: on a machine shared with other
  # work it says more about the stage than the time on the clock.
  TIMEFORMAT='%U %S'
  { time {
    (set -euo pipefail; "stage_$name") 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
  }; } 2>"$timing"
  elapsed=$((SECONDS - start))
  cpu="$(awk '{ printf "%d", $1 + $2 }' "$timing")"
  rm -f "$timing"
  cpu_total=$((cpu_total + cpu))
  reason=""
  if ((status == 0)); then
    result=passed
  elif ((status == 77)); then
    reason="$(grep -a '^SKIPPED:' "$log" | tail -n1 | sed 's/^SKIPPED: *//')"
    [[ -n "$reason" ]] || reason="it could not run"
    if ((ci)); then
      result=failed
      reason="could not run, which CI does not allow: $reason"
    else
      result=skipped
    fi
  else
    result=failed
    reason="$(grep -a '^FAILED:' "$log" | tail -n1 | sed 's/^FAILED: *//')"
    [[ -n "$reason" ]] || reason="exit status $status"
  fi
  rm -f "$log"
  case "$result" in passed) passed=$((passed + 1)) ;; failed) failed=$((failed + 1)) ;; *) skipped=$((skipped + 1)) ;; esac
  echo "== $name: $result in $(quillon_elapsed "$elapsed") (processor $(quillon_elapsed "$cpu"))${reason:+ ($reason)}"
  names+=("$name") results+=("$result") times+=("$elapsed") cpus+=("$cpu") reasons+=("$reason")
done

echo
echo "== summary$( ((ci)) && echo " (CI: a stage that cannot run fails)")"
printf '  %-9s %-8s %8s %10s\n' stage result time processor
for i in "${!names[@]}"; do
  printf '  %-9s %-8s %8s %10s  %s\n' "${names[$i]}" "${results[$i]}" "$(quillon_elapsed "${times[$i]}")" \
    "$(quillon_elapsed "${cpus[$i]}")" "${reasons[$i]}"
done
echo "stages: $passed passed, $failed failed, $skipped skipped in $(quillon_elapsed $((SECONDS - run_start)))" \
  "(processor $(quillon_elapsed "$cpu_total"))"
((failed == 0))
