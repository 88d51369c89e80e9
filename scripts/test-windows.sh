#!/usr/bin/env bash
# Cross-builds the core, quillon-cli, quillon.exe and their tests for 64-bit Windows with MinGW-w64
# and runs the core tests and a quillon-cli smoke test under Wine, then the desktop program's
# (scripts/test-windows-ui.sh). Only 64-bit Wine can run on these machines, so the 32-bit build is
# limited to what only it can show: quillon-cli and quillon.exe compile and link, with the
# pass-through record layout asserted at compile time. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

bash scripts/install-deps.sh --windows
jobs="${QUILLON_JOBS:-$(nproc)}"

# The core's test programs (tests/<area> registers <area>_..._tests); other areas test Linux-only
# or desktop parts and are not built here.
echo "== Windows 64-bit: configure and build (build-win64)"
quillon_configure_windows 64
mapfile -t tests < <(ctest --test-dir build-win64 -N | sed -n 's/^ *Test *#[0-9]*: *//p' |
  grep -E '^(device|sim|config|firmware|cli|windows)_[a-z0-9_]*tests$')
# The desktop program and its tests too, in the same run: one build keeps both cores busy.
cmake --build build-win64 -j"$jobs" --target quillon-cli "${tests[@]}" quillon win32ui_tests

# Nothing 32-bit runs here, and the 64-bit tests cover the logic: build the two programs, which
# pull in the whole core and the pass-through records whose layout differs by pointer size.
echo "== Windows 32-bit: configure and build quillon-cli and quillon.exe (build-win32)"
quillon_configure_windows 32
cmake --build build-win32 -j"$jobs" --target quillon-cli quillon

# The tests' own registration names the same prefix (inside the build tree, never ~/.wine); made
# once, with the null graphics driver, for the core tests and the desktop program's tests alike.
source scripts/wine-env.sh
trap quillon_wine_stop EXIT
quillon_wine_prefix "$PWD/build-win64/wine-prefix" null
# Test folders an earlier run could not remove (Windows will not delete read-only files).
find "$WINEPREFIX/drive_c/users" -maxdepth 4 -name 'quillon-*' -prune -exec rm -rf {} + 2>/dev/null || true

# Cases whose expectations hold on Linux only (LF line ends in files written from nothing or, through
# the Windows profile functions, in whole files they rewrite with CRLF; POSIX
# permission bits, symbolic links, a folder that opens for reading). They run in the Linux builds;
# drop a name here once its test knows about Windows.
linux_only=(
  ConfigFileCommands.SaveTakesTheControlsThenWrites
  ConfigFileTest.WrittenFromNothing
  ConfigFileTest.BlanksAroundATextAreLostOnTheWayBack
  ConfigFileTest.ModeKindWithoutAModeIsNotWritten
  ProfileFileTest.WritingCreatesAddsAndReplacesInPlace
  ProfileFileTest.WriteReplacesTheFileWholeAndKeepsItsPermissions
  ProfileFileTest.SymbolicLinkIsFollowedAndStaysALink
  ConfigCommand.SaveWritesTheBridgesValues
  ConfigCommand.SaveOverAnExistingFileKeepsItsOtherLines
  LoadFirmware.AReadErrorIsRefusedLikeAnInvalidFile
)
echo "== Windows 64-bit: core tests under Wine (Linux-only cases left out: ${linux_only[*]})"
GTEST_FILTER="-$(IFS=:; echo "${linux_only[*]}")" ctest --test-dir build-win64 --no-tests=error \
  --output-on-failure -j"$jobs" \
  -R "^($(IFS='|'; echo "${tests[*]}"))\$"

echo "== Windows 64-bit: quillon-cli smoke test under Wine"
cli=build-win64/cli/quillon-cli.exe
smoke_dir=build-win64/smoke
rm -rf "$smoke_dir"
mkdir -p "$smoke_dir"
passed=0
failed=0
# smoke NAME STATUS PATTERN ARGS...: quillon-cli ARGS must exit with STATUS and print PATTERN.
smoke() {
  local name="$1" want="$2" pattern="$3"
  shift 3
  local out status=0
  out="$("$wine" "$cli" "$@" 2>&1)" || status=$?
  if [[ "$status" == "$want" ]] && grep -Eq -- "$pattern" <<<"$out"; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name: quillon-cli $* exited $status (want $want)"
    printf '%s\n' "$out" | sed 's/^/     | /'
  fi
}
has_command() { "$wine" "$cli" --help 2>/dev/null | grep -Eq "^ +$1( |$)"; }

smoke "list" 0 'MERA-6220' --simulate list
smoke "list --json" 0 '"path"' --simulate list --json
# The real pass-through: Wine has no SCSI pass-through to a bridge, so the scan of the 48 paths
# finds nothing and says so (exit status 3).
smoke "list on the device paths" 3 'No device found' -v list
if has_command show; then
  smoke "show" 0 'Vendor' --simulate show 0
fi
if has_command config; then
  file="$smoke_dir/bridge0.txt"
  smoke "config save" 0 '.' --simulate config save 0 "$file"
  if grep -q '^\[Hardware Control\]' "$file" 2>/dev/null; then
    passed=$((passed + 1))
    echo "ok   config file written"
  else
    failed=$((failed + 1))
    echo "FAIL config file written: $file lacks [Hardware Control]"
  fi
  smoke "config load" 0 'updated successfully|Nothing to change' --simulate config load 0 "$file"
fi
echo "quillon-cli smoke: $passed passed, $failed failed"
((failed == 0))

# The desktop program's Win32 back end, in the same prefix: its own script.
bash scripts/test-windows-ui.sh
