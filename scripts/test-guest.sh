#!/usr/bin/env bash
# End-to-end tests over a real Linux SCSI stack (docs/guest-tests.md): builds quillon-cli and the
# SCSI target handler quillon-tcmu, runs the handler's own tests, then boots a qemu guest in which
# the simulated bridges are real SCSI devices and quillon-cli and sg3-utils are run against them.
# Exits non-zero when a check fails; where qemu cannot run, says why and skips the guest.
#
#   scripts/test-guest.sh            (build folder: build-guest, or $QUILLON_GUEST_BUILD)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --guest
build="${QUILLON_GUEST_BUILD:-build-guest}"
jobs="$(nproc)"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUILLON_BUILD_GUI=OFF -DQUILLON_GUEST_TESTS=ON >/dev/null
cmake --build "$build" -j"$jobs" --target quillon-cli quillon-tcmu quillon-guest-exit guest_tests

start=$SECONDS
status=0
ctest --test-dir "$build" -L guest --output-on-failure || status=$?
# ctest shows the guest's report only when it fails, and nothing of a skipped test: show both here.
if grep -h '^SKIPPED:' "$build/Testing/Temporary/LastTest.log" 2>/dev/null; then
    :
elif [[ $status -eq 0 && -f "$build/guest-run/results.log" ]]; then
    sed 's/^/guest: /' "$build/guest-run/results.log"
fi
echo "test-guest: $((SECONDS - start))s (logs of the guest run in $build/guest-run)"
exit "$status"
