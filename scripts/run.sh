#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds Quillon and starts it on the built-in simulated bridges.
# Without a display it runs the command-line tool instead and says so.
#
# It shares build/ with scripts/test.sh: a new folder is set up without the tests (the desktop
# program needs no GoogleTest), one that exists keeps its settings, and only the two programs are
# built. scripts/test.sh turns the tests on again whatever this left.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-env.sh

bash scripts/install-deps.sh --gui
if [[ -f build/CMakeCache.txt ]]; then
  quillon_configure build
else
  quillon_configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=OFF
fi
targets=(quillon-cli)
if grep -q '^QUILLON_BUILD_GUI:BOOL=ON$' build/CMakeCache.txt; then targets+=(quillon); fi
cmake --build build -j"$(nproc)" --target "${targets[@]}"

if [[ -x build/ui/quillon && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  exec build/ui/quillon --simulate "$@"
fi
if [[ -x build/ui/quillon ]]; then
  echo "No display found: running the command-line tool on the simulated bridges instead."
else
  echo "The desktop program is not built yet: running the command-line tool on the simulated bridges."
fi
exec build/cli/quillon-cli --simulate list "$@"
