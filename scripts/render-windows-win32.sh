#!/usr/bin/env bash
# Pictures of the dialogs on the Win32 back end: cross-builds win32ui_render, runs it under Wine on a
# virtual X display (Xvfb) and saves config-editor.png, advanced-options.png, raid-config.png,
# about.png and progress.png.
# Compare them with scripts/render-windows.sh's Qt pictures: same controls, same places.
# Usage: scripts/render-windows-win32.sh [DIR]      (default: renders/win32 at the top of the tree)
set -euo pipefail

if [[ $# -gt 0 ]]; then
  out="$(realpath -m -- "$1")"
fi
cd "$(dirname "$0")/.."
out="${out:-$PWD/renders/win32}"
jobs="${QUILLON_JOBS:-$(nproc)}"

bash scripts/install-deps.sh --windows
cmake -S . -B build-win64-ui -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
  -DCMAKE_BUILD_TYPE=Debug -DQUILLON_BUILD_GUI=ON -DQUILLON_BUILD_TESTS=ON >/dev/null
cmake --build build-win64-ui -j"$jobs" --target win32ui_render

wine="$(command -v wine64 || true)"
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
wineserver="$(command -v wineserver || true)"
[[ -n "$wineserver" ]] || wineserver=/usr/lib/wine/wineserver
[[ -x "$wineserver" ]] || wineserver=/usr/lib/wine/wineserver64

# A prefix of its own: the test prefix uses the null driver, this one draws on X.
export WINEPREFIX="$PWD/build-win64-ui/wine-prefix-render"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap '"$wineserver" -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done

"$wine" cmd /c exit >/dev/null 2>&1
# Wine's own fonts, or the dialog font is replaced by a wider one.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# Unmanaged, undecorated windows: Wine draws frame and caption itself, and no window manager is needed.
"$wine" reg delete 'HKCU\Software\Wine\Drivers' /v Graphics /f >/dev/null 2>&1 || true
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true

mkdir -p "$out"
bmp_dir="$(mktemp -d)"
"$wine" build-win64-ui/tests/win32ui/win32ui_render.exe "$("$wine" winepath -w "$bmp_dir" 2>/dev/null)"
for f in "$bmp_dir"/*.bmp; do
  convert "$f" "$out/$(basename "${f%.bmp}").png"
done
rm -rf "$bmp_dir"
echo "Pictures written to $out"
