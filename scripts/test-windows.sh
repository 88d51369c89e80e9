#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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

# Cases whose expectations hold on Linux only (LF line ends in files written from nothing, where
# Windows' own are CRLF; POSIX permission bits, symbolic links, a folder that opens for reading). They run in the Linux builds;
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

  # File names from the command line through the wide functions: ASCII, inside the ANSI code page,
  # one the ANSI functions would turn into another name (best fit: "Lodz.txt", which must stay as
  # it is) and one outside the code page. Wine hands the arguments over in UTF-16 from UTF-8.
  export LC_ALL=C.UTF-8
  printf '[Other]\r\nA=1\r\n' >"$smoke_dir/Lodz.txt"
  for name in "bridge.txt" "Café déjà.txt" "Łódź.txt" "固件-Λ.txt"; do
    file="$smoke_dir/$name"
    smoke "config save to $name" 0 '.' --simulate config save 0 "$file"
    if grep -q '^\[Hardware Control\]' "$file" 2>/dev/null; then
      passed=$((passed + 1))
      echo "ok   $name written under its own name"
    else
      failed=$((failed + 1))
      echo "FAIL $name not written under its own name: $(ls "$smoke_dir" | tr '\n' ' ')"
    fi
    smoke "config load from $name" 0 'updated successfully|Nothing to change' \
      --simulate config load 0 "$file"
    # Found and read (a configuration file is no firmware image), never "Couldn't find".
    smoke "firmware --check $name" 4 'not for this selected device|Inconsistent|Not a valid' \
      --simulate firmware --check "$file"
  done
  if printf '[Other]\r\nA=1\r\n' | cmp -s - "$smoke_dir/Lodz.txt"; then
    passed=$((passed + 1))
    echo "ok   the best-fit neighbour Lodz.txt untouched"
  else
    failed=$((failed + 1))
    echo "FAIL the best-fit neighbour Lodz.txt was written"
  fi
  unset LC_ALL
fi
# check NAME COMMAND...: COMMAND must succeed.
check() {
  local name="$1"
  shift
  if "$@" >/dev/null 2>&1; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
  fi
}
# Manifest (asInvoker, long paths) and version information are in the program.
check "quillon-cli.exe has its manifest" grep -aq 'requestedExecutionLevel level="asInvoker"' "$cli"
check "quillon-cli.exe is long-path aware" grep -aq longPathAware "$cli"
check "quillon-cli.exe has its version information" grep -aqP 'V\x00S\x00_\x00V\x00E\x00R\x00S\x00I\x00O\x00N' "$cli"
program=build-win64/ui/quillon.exe
check "quillon.exe names the supported systems" grep -aq supportedOS "$program"
check "quillon.exe is long-path aware" grep -aq longPathAware "$program"
check "quillon.exe's version record is U.S. English, code page 1252" \
  grep -aqP '0\x004\x000\x009\x000\x004\x00E\x004\x00' "$program"
check "quillon.exe's product version is 1.0.1.0" \
  grep -aqP 'P\x00r\x00o\x00d\x00u\x00c\x00t\x00V\x00e\x00r\x00s\x00i\x00o\x00n\x00\x00\x00(\x00\x00)?1\x00\.\x000\x00\.\x001\x00\.\x000\x00' "$program"
echo "quillon-cli smoke: $passed passed, $failed failed"
((failed == 0))

echo "== Windows 64-bit: the installer and the portable zip"
mapfile -t deliveries < <(bash scripts/package-windows.sh)
msi="${deliveries[0]}"
portable="${deliveries[1]}"
passed=0
failed=0
tables="$(msiinfo tables "$msi")"
for table in File Component Feature Directory Shortcut Registry Upgrade; do
  check "MSI table $table" grep -qx "$table" <<<"$tables"
done
check "MSI per machine" grep -qP '^ALLUSERS\t1' <(msiinfo export "$msi" Property)
check "MSI upgrade code" grep -q '{54F71215-AC9E-4DAC-A92C-78B984F40450}' <(msiinfo export "$msi" Upgrade)
check "MSI into Program Files" grep -qP '^INSTALLDIR\tProgramFiles64Folder\tQuillon' \
  <(msiinfo export "$msi" Directory)
check "MSI Start-menu shortcut" grep -qP '^QuillonShortcut\tProgramMenuFolder\tQuillon\t.*\[INSTALLDIR\]quillon.exe' \
  <(msiinfo export "$msi" Shortcut)
for file in quillon.exe quillon-cli.exe README.md; do
  check "zip holds $file" grep -q "/$file\$" <(unzip -Z1 "$portable")
done
installed="$WINEPREFIX/drive_c/Program Files/Quillon"
"$wine" msiexec /x "$msi" /qn >/dev/null 2>&1 || true  # a copy an earlier run left behind
check "msiexec /i" "$wine" msiexec /i "$msi" /qn
check "installed quillon.exe" test -f "$installed/quillon.exe"
check "installed quillon-cli.exe --version" \
  grep -q '^quillon-cli ' <("$wine" 'C:\Program Files\Quillon\quillon-cli.exe' --version 2>&1)
check "Start-menu entry" test -n "$(find "$WINEPREFIX/drive_c" -name Quillon.lnk -path '*Start Menu*')"
check "uninstall entry" grep -q 'DisplayName.*Quillon' <(for key in $("$wine" reg query \
  'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | tr -d '\r' | grep '{'); do
  "$wine" reg query "$key" /v DisplayName 2>/dev/null; done)
check "msiexec /x" "$wine" msiexec /x "$msi" /qn
check "uninstalled: no program left" test ! -e "$installed/quillon-cli.exe"
check "uninstalled: no Start-menu entry" test -z "$(find "$WINEPREFIX/drive_c" -name Quillon.lnk)"
echo "installer: $passed passed, $failed failed"
((failed == 0))

# The desktop program's Win32 back end, in the same prefix: its own script.
bash scripts/test-windows-ui.sh
