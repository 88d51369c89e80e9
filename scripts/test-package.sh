#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it, runs the installed programs and
# removes it again. Uses build/ when it is configured, else a build folder of its own.
# Usage: scripts/test-package.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

for tool in cpack lintian dpkg-shlibdeps fakeroot man; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-package: $tool is missing (scripts/install-deps.sh --package)" >&2
    exit 1
  fi
done

if [[ -f build/CMakeCache.txt ]]; then
  build=build
else
  build=build-package
  if [[ ! -f $build/CMakeCache.txt ]]; then
    generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=OFF
  fi
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --parallel "$jobs" --target quillon-cli quillon quillon_packaging_files

# A fresh package each run: an older one left in the folder must not be the one installed.
rm -f "$build"/quillon_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/quillon_*.deb)
echo "test-package: built $deb"

# Errors fail the stage; warnings are shown.
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
[[ -n $lintian_out ]] && echo "$lintian_out"
if grep -q '^E:' <<<"$lintian_out"; then
  echo "test-package: lintian reports errors" >&2
  exit 1
fi

remove() { $sudo apt-get remove -y -qq quillon >/dev/null 2>&1 || true; }
# A package left installed by an interrupted run is replaced, not kept.
remove
trap remove EXIT
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq "./$deb"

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
check "/usr/bin/quillon-cli --version" /usr/bin/quillon-cli --version
check "/usr/bin/quillon --version" env QT_QPA_PLATFORM=offscreen /usr/bin/quillon --version
check "/usr/bin/quillon-cli --simulate list" /usr/bin/quillon-cli --simulate list
check "man -w quillon-cli" man -w quillon-cli
check "man -w quillon" man -w quillon
check "udev rule installed" test -f /usr/lib/udev/rules.d/70-quillon.rules
check "bash completion completes commands" bash -c '
  source /usr/share/bash-completion/bash_completion
  source /usr/share/bash-completion/completions/quillon-cli
  COMP_WORDS=(quillon-cli li); COMP_CWORD=1; COMP_LINE="quillon-cli li"; COMP_POINT=${#COMP_LINE}
  _quillon_cli quillon-cli li quillon-cli
  [[ "${COMPREPLY[*]}" == list ]]'

exit $fail
