#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zsh completion written from the command table, read by zsh: it parses, and completing a
# DEVICE scans the bridges the line's --simulate names (zsh's _arguments has cut `words` down to
# the command's own by then, so the line must have been kept before).
#   zsh-completion-test.sh COMPLETION QUILLON-CLI
# Exit status 0 passed, 1 failed, 77 zsh is not installed.
completion=$1
cli=$2
if ! command -v zsh >/dev/null; then
  echo "SKIPPED: zsh is not installed"
  exit 77
fi
if ! zsh -n "$completion"; then
  echo "FAILED: zsh cannot read $completion"
  exit 1
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$cli" --simulate="$dir/bridges" list >/dev/null 2>&1
sed -i 's/^unique-id = .*/unique-id = 00 0A B0 00 CA FE 00 01/' "$dir/bridges/desk-drive.bridge"
# compsys stand-ins: _arguments leaves the command's words, as '*::argument:->argument' does, and
# asks for a DEVICE; compadd prints what would be offered.
# shellcheck disable=SC2016
offered=$(zsh -f -c '
  compadd() { [[ $1 == -a ]] && print -l -- ${(P)2}; }
  _arguments() { [[ -n $state ]] && return; words=(${words[3,-1]}); _quillon_cli_devices; }
  words=("$1" "--simulate=$2" show "")
  source "$3"
' zsh "$cli" "$dir/bridges" "$completion" 2>&1)
if [[ $offered != *000AB000CAFE0001* || $offered == *000AB00012345678* ]]; then
  echo "FAILED: quillon-cli --simulate=DIR show <TAB> offers: $offered"
  exit 1
fi
exit 0
