#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the C++ sources git knows of are formatted as .clang-format says, and names the files
# that are not. Fix them with: clang-format -i FILE...
# Exit status 0 all formatted, 1 some not, 77 the check cannot run here.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "SKIPPED: clang-format is not installed (scripts/install-deps.sh --test installs it)"
  exit 77
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "SKIPPED: not a git checkout, so there is no list of our own sources"
  exit 77
fi

mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp' '*.cc')
if ((${#files[@]} == 0)); then
  echo "FAILED: git lists no C++ sources"
  exit 1
fi
mapfile -t unformatted < <(clang-format --dry-run --Werror "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if ((${#unformatted[@]} > 0)); then
  printf '  %s\n' "${unformatted[@]}"
  echo "FAILED: ${#unformatted[@]} of ${#files[@]} C++ files differ from .clang-format (clang-format -i FILE...)"
  exit 1
fi
echo "format: ${#files[@]} C++ files match .clang-format ($(clang-format --version | head -n1))"
