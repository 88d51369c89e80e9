#!/usr/bin/env bash
# Installs what is missing, builds Quillon and runs every test: once in a plain build and once
# under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --gui --test
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer: discovery and download"
# The concurrent scan, the download worker (core and quillon-cli) and the fault matrix over both.
tsan_tests=(device_tests firmware_tests firmware_cli_tests sim_tests fault_matrix_tests)
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUILLON_TSAN=ON -DQUILLON_BUILD_GUI=OFF >/dev/null
if cmake --build build-tsan --target help | grep -q linux_transport_tests; then tsan_tests+=(linux_transport_tests); fi
cmake --build build-tsan -j"$jobs" --target "${tsan_tests[@]}"
# Only the programs built above: the others show up as *_NOT_BUILT.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir build-tsan -E _NOT_BUILT --output-on-failure -j"$jobs"

echo "== fuzzing"
bash scripts/fuzz.sh "${QUILLON_FUZZ_SECONDS:-30}"

echo "== end to end in a qemu guest"
bash scripts/test-guest.sh

echo "== Windows cross-build and tests under Wine"
bash scripts/test-windows.sh
