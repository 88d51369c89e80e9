#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows desktop program: cross-builds quillon.exe on the Win32 back end (64-bit, and 32-bit for
# a build check) with its tests, in the folders scripts/test-windows.sh builds (nothing is left to
# build when it has run), and runs them under Wine with the null graphics driver, so that no X
# server is needed: the dialogs and the shell are driven through control ids, menu commands and the
# scripted seams. Then quillon.exe itself starts once on the built-in simulated bridges. Uses the
# prefix scripts/test-windows.sh made (build-win64/wine-prefix); makes it when run alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

jobs="${QUILLON_JOBS:-$(nproc)}"
echo "== Windows desktop (Win32 back end) 64-bit: configure and build (build-win64)"
quillon_configure_windows 64
cmake --build build-win64 -j"$jobs" --target quillon win32ui_tests
echo "== Windows desktop (Win32 back end) 32-bit: configure and build quillon.exe (build-win32)"
quillon_configure_windows 32
cmake --build build-win32 -j"$jobs" --target quillon

# One file to hand out: nothing but the system's DLLs may be imported.
for exe in build-win64/ui/quillon.exe build-win32/ui/quillon.exe; do
  foreign="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' |
    grep -viE '^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|advapi32|ole32|msvcrt|ws2_32|setupapi|cfgmgr32)\.dll$' || true)"
  if [[ -n "$foreign" ]]; then
    echo "FAIL $exe imports DLLs that are not the system's: $foreign" >&2
    exit 1
  fi
done

# Windows without a display: the null driver, in the prefix scripts/test-windows.sh made.
source scripts/wine-env.sh
trap quillon_wine_stop EXIT
quillon_wine_prefix "$PWD/build-win64/wine-prefix" null

echo "== Windows desktop (Win32 back end) 64-bit: dialog and shell tests under Wine (null graphics driver)"
"$wine" build-win64/tests/win32ui/win32ui_tests.exe

echo "== Windows desktop 64-bit: quillon.exe --simulate starts, shows its window and ends"
"$wine" build-win64/ui/quillon.exe --version
"$wine" build-win64/ui/quillon.exe --simulate --quit-after-first-paint
echo "ok   quillon.exe --simulate"
