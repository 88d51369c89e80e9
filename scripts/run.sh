#!/usr/bin/env bash
# Installs what is missing, builds Quillon and starts it on the built-in simulated bridges.
# Without a display it runs the command-line tool instead and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --gui
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"

if [[ -x build/ui/quillon && ( -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ) ]]; then
  exec build/ui/quillon --simulate "$@"
fi
if [[ -x build/ui/quillon ]]; then
  echo "No display found: running the command-line tool on the simulated bridges instead."
else
  echo "The desktop program is not built yet: running the command-line tool on the simulated bridges."
fi
exec build/cli/quillon-cli --simulate list "$@"
