#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package as a Debian build would (dpkg-buildflags: fortify, PIE, relro,
# bind-now), checks it with lintian (-I --pedantic: no tag at all), appstreamcli and
# desktop-file-validate, installs it, runs the installed programs, and purges it again, checking
# that nothing is left. Builds in build-package/ (QUILLON_PACKAGE_BUILD names another folder).
# Usage: scripts/test-package.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

# What the build and its checks need, as every stage of scripts/test.sh installs its own: a new
# machine has no lintian or appstreamcli.
bash scripts/install-deps.sh --package

for tool in cpack lintian dpkg-shlibdeps dpkg-buildflags fakeroot man appstreamcli desktop-file-validate readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-package: $tool is missing (scripts/install-deps.sh --package)" >&2
    exit 1
  fi
done

# The flags Debian's own packages are built with; hardening=+all adds bind-now to the defaults.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)
build=${QUILLON_PACKAGE_BUILD:-build-package}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# RelWithDebInfo's own -O2 -g come after the Debian flags and agree with them.
cmake -S . -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DQUILLON_BUILD_TESTS=OFF -DQUILLON_UNITY_BUILD=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --parallel "$jobs" --target quillon-cli quillon quillon-udev-probe quillon_packaging_files

# A fresh package each run: an older one left in the folder must not be the one installed.
rm -f "$build"/quillon_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quillon_*.deb)
echo "test-package: built $deb"

fail=0
check() {
  local what=$1
  shift
  if out=$("$@" 2>&1); then
    echo "test-package: ok: $what"
  else
    echo "test-package: FAILED: $what" >&2
    echo "$out" >&2
    fail=1
  fi
}

# lintian with every tag shown, information and pedantic ones included: any tag fails the stage.
# (Its own remarks, such as the one about running as root, are no tags.)
lintian_out=$(lintian -I --pedantic --tag-display-limit 0 "$deb" 2>&1 || true)
if grep -Eq '^[EWIPX]: ' <<<"$lintian_out"; then
  echo "$lintian_out"
  echo "test-package: FAILED: lintian -I --pedantic reports tags" >&2
  fail=1
else
  echo "test-package: ok: lintian -I --pedantic reports nothing"
fi

# What the package holds, checked before it is installed.
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
check "AppStream metainfo validates" appstreamcli validate --pedantic --no-net \
  "$contents"/usr/share/metainfo/invalid.quillon.quillon.metainfo.xml
check "desktop entry validates, one main category" bash -c '
  out=$(desktop-file-validate "$1" 2>&1); [[ -z $out ]] || { echo "$out"; exit 1; }' _ "$contents"/usr/share/applications/quillon.desktop
# Fortify shows only where a fortifiable call remains after optimisation (lintian's
# hardening-no-fortify-functions would name a binary with unfortified ones): the build must
# have asked for it; PIE, relro and bind-now show in every binary.
check "the package build asks for _FORTIFY_SOURCE" grep -q '^CMAKE_CXX_FLAGS:.*-D_FORTIFY_SOURCE=2' "$build/CMakeCache.txt"
hardened() {
  local bin=$1
  readelf -h "$bin" | grep -q 'Type:.*DYN' || { echo "$bin: not PIE"; return 1; }
  readelf -l "$bin" | grep -q GNU_RELRO || { echo "$bin: no RELRO"; return 1; }
  readelf -d "$bin" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || { echo "$bin: no BIND_NOW"; return 1; }
}
for bin in usr/bin/quillon usr/bin/quillon-cli usr/libexec/quillon/quillon-udev-probe; do
  check "$bin: PIE, relro, bind-now" hardened "$contents/$bin"
done
# Every link between the installed documents leads to an installed file.
check "links between installed documents resolve" bash -c '
  cd "$1/usr/share/doc/quillon"; bad=0
  for f in README.md docs/*.md; do
    while read -r link; do
      [[ -e "$(dirname "$f")/$link" ]] || { echo "$f: $link"; bad=1; }
    done < <(grep -o "\](\([^)#:]*\))" "$f" | sed "s/^](//; s/)$//")
  done
  exit $bad' _ "$contents"
check "udev rule runs the installed probe" \
  grep -q 'IMPORT{program}="/usr/libexec/quillon/quillon-udev-probe \$devnode"' "$contents"/usr/lib/udev/rules.d/70-quillon.rules

remove() { $sudo apt-get purge -y -qq quillon >/dev/null 2>&1 || true; }
# A package left installed by an interrupted run is replaced, not kept.
remove
trap 'remove; rm -rf "$contents"' EXIT
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq "./$deb"

scenarios=/usr/share/quillon/scenarios
copy=$(mktemp -d)
trap 'remove; rm -rf "$contents" "$copy"' EXIT
check "/usr/bin/quillon-cli --version names the licence" bash -c '/usr/bin/quillon-cli --version | grep -q "MIT License"'
check "/usr/bin/quillon --version" env QT_QPA_PLATFORM=offscreen /usr/bin/quillon --version
check "/usr/bin/quillon-cli --simulate list" /usr/bin/quillon-cli --simulate list
check "man -w quillon-cli" man -w quillon-cli
check "man -w quillon" man -w quillon
check "the man page lists every command" bash -c '
  page=$(man -P cat quillon-cli 2>/dev/null)
  for c in list show "config save" "config load" set raid history restore firmware power-cycle; do
    grep -Eq "^       ${c// / +}( |$)" <<<"$page" || { echo "missing: $c"; exit 1; }
  done'
check "zsh and fish completions are installed" bash -c '
  [[ -s /usr/share/zsh/vendor-completions/_quillon-cli && -s /usr/share/fish/vendor_completions.d/quillon-cli.fish ]]'
check "third-party notices installed" test -s /usr/share/doc/quillon/THIRD-PARTY-NOTICES
check "the probe refuses a node that is not a generic one" bash -c '
  /usr/libexec/quillon/quillon-udev-probe /dev/null; [[ $? -eq 2 ]]'
check "an installed scenario lists, and no lock file appears" bash -c '
  /usr/bin/quillon-cli --simulate='"$scenarios"'/two-paths list && [[ ! -e '"$scenarios"'/two-paths/.lock ]]'
check "a write to an installed scenario is refused with the copy line" bash -c '
  out=$(/usr/bin/quillon-cli --simulate='"$scenarios"'/two-paths set 0 wait-time=9 2>&1); status=$?
  echo "$out"; [[ $status -ne 0 ]] && grep -q "cp -r '"$scenarios"'/two-paths ~/two-paths" <<<"$out"'
check "the documented copy takes writes" bash -c '
  cp -r '"$scenarios"'/two-paths '"$copy"'/s && /usr/bin/quillon-cli --simulate='"$copy"'/s set 0 wait-time=9'
check "a command that only reads leaves no lock file" bash -c '
  rm -f '"$copy"'/s/.lock && /usr/bin/quillon-cli --simulate='"$copy"'/s show 0 >/dev/null && [[ ! -e '"$copy"'/s/.lock ]]'
check "dpkg -V: no installed file changed" bash -c '[[ -z $(dpkg -V quillon) ]]'
check "bash completion completes commands" bash -c '
  source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/quillon-cli
  COMP_WORDS=(quillon-cli li); COMP_CWORD=1; COMP_LINE="quillon-cli li"; COMP_POINT=${#COMP_LINE}
  _quillon_cli quillon-cli li quillon-cli
  [[ "${COMPREPLY[*]}" == list ]]'
check "bash completion knows restore, --expect-id and --allow-older" bash -c '
  source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/quillon-cli
  complete_line() { COMP_WORDS=($1); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=$1; COMP_POINT=${#COMP_LINE}
    _quillon_cli quillon-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"; echo "${COMPREPLY[*]}"; }
  [[ $(complete_line "quillon-cli res") == restore ]] &&
  [[ $(complete_line "quillon-cli set 0 --exp") == --expect-id ]] &&
  [[ $(complete_line "quillon-cli firmware 0 x.upd --allow-o") == --allow-older ]]'

remove
check "purge leaves nothing behind" bash -c '
  for p in /usr/share/quillon /usr/libexec/quillon /usr/share/doc/quillon /usr/lib/udev/rules.d/70-quillon.rules; do
    [[ ! -e $p ]] || { echo "left: $p"; exit 1; }
  done'

exit $fail
