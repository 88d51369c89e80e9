#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End-to-end tests over a real Linux SCSI stack (docs/guest-tests.md): builds quillon-cli and the
# SCSI target handler quillon-tcmu, runs the handler's own tests, then boots a qemu guest in which
# the simulated bridges are real SCSI devices and quillon-cli and sg3-utils are run against them.
# Exit status: 0 every check passed, 1 a check failed, 77 the guest could not run here (no qemu,
# not x86-64, qemu unable to start, no kernel to download), with a "SKIPPED: why" line.
#
#   scripts/test-guest.sh            (build folder: build, or $QUILLON_GUEST_BUILD)
#
# It works in the plain build of scripts/test.sh: a folder that exists keeps its settings and only
# gains the guest's programs; a new one is set up as that build is.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

bash scripts/install-deps.sh --guest
build="${QUILLON_GUEST_BUILD:-build}"
jobs="$(nproc)"

if [[ -f "$build/CMakeCache.txt" ]]; then
  quillon_configure "$build" -DQUILLON_GUEST_TESTS=ON -DQUILLON_BUILD_TESTS=ON
else
  quillon_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_GUEST_TESTS=ON -DQUILLON_BUILD_TESTS=ON
fi
cmake --build "$build" -j"$jobs" --target quillon-cli quillon-udev-probe quillon-tcmu quillon-guest-exit guest_tests

start=$SECONDS
status=0
ctest --test-dir "$build" -L guest --no-tests=error --output-on-failure || status=$?
# ctest shows the guest's report only when it fails, and nothing of a skipped test: show both here.
skipped=0
if grep -h '^SKIPPED:' "$build/Testing/Temporary/LastTest.log" 2>/dev/null; then
    skipped=1
elif [[ $status -eq 0 && -f "$build/guest-run/results.log" ]]; then
    sed 's/^/guest: /' "$build/guest-run/results.log"
fi
echo "test-guest: $((SECONDS - start))s (logs of the guest run in $build/guest-run)"
if [[ $status -eq 0 && $skipped -eq 1 ]]; then exit 77; fi
exit "$status"
