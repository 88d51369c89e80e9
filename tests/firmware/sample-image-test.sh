#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/make-sample-firmware.sh makes images that `quillon-cli firmware --check` accepts, with
# the version and length asked for, and refuses what it cannot make.
# Usage: sample-image-test.sh MAKE_SAMPLE_FIRMWARE QUILLON_CLI
set -uo pipefail
make=$1
cli=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
expect() { # expect IMAGE_ARGS... -- WANTED_CHECK_OUTPUT
  local args=() wanted
  while [[ $1 != -- ]]; do args+=("$1"); shift; done
  wanted=$2
  bash "$make" "$dir/i.upd" "${args[@]}" >/dev/null || { echo "FAILED: make ${args[*]}"; fail=1; return; }
  out=$("$cli" firmware --check "$dir/i.upd" | head -n1)
  [[ $out == "$dir/i.upd: $wanted" ]] || { echo "FAILED: ${args[*]}: $out"; fail=1; }
}
expect 2.0A -- "accepted: firmware 2.0A, 65536 bytes to download"
expect 1.05 122 -- "accepted: firmware 1.05, 122 bytes to download"
expect 1A.0F 262143 -- "accepted: firmware 1A.0F, 262143 bytes to download"
for bad in "2" "1.5.2" "G.00"; do
  bash "$make" "$dir/bad.upd" "$bad" 2>/dev/null && { echo "FAILED: version $bad was taken"; fail=1; }
done
for bad in 121 262144 x; do
  bash "$make" "$dir/bad.upd" 1.00 "$bad" 2>/dev/null && { echo "FAILED: length $bad was taken"; fail=1; }
done
[[ ! -e $dir/bad.upd ]] || { echo "FAILED: a refused image left a file"; fail=1; }
exit $fail
