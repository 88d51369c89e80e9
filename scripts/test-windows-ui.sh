#!/usr/bin/env bash
# The desktop program's Win32 toolkit back end: cross-builds the dialogs and their tests (64-bit, and
# 32-bit for a compile check) and runs the tests under Wine with the null graphics driver, so that no
# X server is needed. Dialogs are driven through control ids and the scripted seams. Uses the prefix
# scripts/test-windows.sh made (build-win64/wine-prefix); makes it when run alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

jobs="${QUILLON_JOBS:-$(nproc)}"
# Ninja, lld and ccache like the other builds: the core's objects come from the cache the
# CLI's Windows builds filled.
configure_ui() {
  quillon_configure "build-win$1-ui" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-mingw$1.cmake" \
    -DCMAKE_BUILD_TYPE=Debug -DQUILLON_BUILD_GUI=ON -DQUILLON_BUILD_TESTS=ON
}

echo "== Windows desktop (Win32 back end) 64-bit: configure and build (build-win64-ui)"
configure_ui 64
cmake --build build-win64-ui -j"$jobs" --target win32ui_tests
echo "== Windows desktop (Win32 back end) 32-bit: configure and build (build-win32-ui)"
configure_ui 32
cmake --build build-win32-ui -j"$jobs" --target quillon_ui_dialogs

wine="$(command -v wine64 || true)"
[[ -n "$wine" ]] || wine=/usr/lib/wine/wine64
wineserver="$(command -v wineserver || true)"
[[ -n "$wineserver" ]] || wineserver=/usr/lib/wine/wineserver
[[ -x "$wineserver" ]] || wineserver=/usr/lib/wine/wineserver64

export WINEPREFIX="$PWD/build-win64/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$WINEPREFIX")"
"$wineserver" -p >/dev/null 2>&1 || true
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine" cmd /c exit >/dev/null 2>&1
# Windows without a display: the null driver. The server reads the registry when it starts.
"$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true
"$wineserver" -p >/dev/null 2>&1 || true

echo "== Windows desktop (Win32 back end) 64-bit: dialog tests under Wine (null graphics driver)"
"$wine" build-win64-ui/tests/win32ui/win32ui_tests.exe
