#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the desktop program if needed and draws each of its windows and dialogs into PNG files,
# without a display: the main window with the built-in simulated bridges, with none and with paths
# refused for lack of permission (the note below the buttons), with sixteen bridges and the note
# "Bridges changed" below the tree, larger than its form, taking no input while a dialogue is up and
# during a rescan (the tree so far, the note beside the buttons),
# the About box, the scanning notice (and as the probes end), the progress window, the firmware
# messages, the History window and the editor dialogs.
# Usage: scripts/render-windows.sh [DIR]      (default: renders/ at the top of the tree)
# QUILLON_BUILD_DIR names the build directory to use (default: build).
set -euo pipefail

if [[ $# -gt 0 ]]; then
  out="$(realpath -m -- "$1")"
fi
cd "$(dirname "$0")/.."
source scripts/build-env.sh
out="${out:-$PWD/renders}"
build="${QUILLON_BUILD_DIR:-build}"
jobs="${QUILLON_JOBS:-$(nproc)}"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  bash scripts/install-deps.sh --gui
  # Without the tests, like scripts/run.sh; scripts/test.sh turns them on in this folder.
  quillon_configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=OFF
fi
cmake --build "$build" --target quillon -j"$jobs" >/dev/null

mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$build/ui/quillon" --simulate --render-windows "$out"
echo "Pictures written to $out"
