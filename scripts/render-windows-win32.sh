#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Pictures of the Windows program (Win32 back end): cross-builds win32ui_render, runs it under Wine on
# a virtual X display (Xvfb) and saves main-window.png, main-window-rescanning.png (a rescan under
# way: the tree so far, the note beside the buttons), main-window-no-bridge.png,
# main-window-refused-paths.png, main-window-bridges-changed.png (sixteen bridges, the note "Bridges
# changed" below the tree), scanning.png, scanning-progress.png (the start-up notice as the
# probes end), config-editor.png, advanced-options.png, raid-config.png, history.png, about.png and
# progress.png.
# Compare them with scripts/render-windows.sh's Qt pictures: same controls, same places.
# Usage: scripts/render-windows-win32.sh [DIR]      (default: renders/win32 at the top of the tree)
set -euo pipefail

if [[ $# -gt 0 ]]; then
  out="$(realpath -m -- "$1")"
fi
cd "$(dirname "$0")/.."
out="${out:-$PWD/renders/win32}"
jobs="${QUILLON_JOBS:-$(nproc)}"

source scripts/build-env.sh

bash scripts/install-deps.sh --windows
quillon_configure_windows 64
cmake --build build-win64 -j"$jobs" --target win32ui_render

# A prefix of its own: the test prefix uses the null driver, this one draws on X.
source scripts/wine-env.sh
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'quillon_wine_stop; kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done
quillon_wine_prefix "$PWD/build-win64/wine-prefix-render" x11

mkdir -p "$out"
bmp_dir="$(mktemp -d)"
"$wine" build-win64/tests/win32ui/win32ui_render.exe "$("$wine" winepath -w "$bmp_dir" 2>/dev/null)"
for f in "$bmp_dir"/*.bmp; do
  convert "$f" "$out/$(basename "${f%.bmp}").png"
done
rm -rf "$bmp_dir"
echo "Pictures written to $out"
