#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion as a shell runs it, written from the command table: what TAB offers after
# each kind of word, and that completing a DEVICE never scans more than FireWire-attached units.
#   bash-completion-test.sh COMPLETION QUILLON-CLI
# Exit status 0 passed, 1 failed, 77 bash-completion is not installed.
# Not -u: bash-completion itself reads unset variables, as in an interactive shell.
set -o pipefail
completion=$1
cli=$2
framework=/usr/share/bash-completion/bash_completion
if [[ ! -r $framework ]]; then
  echo "SKIPPED: bash-completion is not installed"
  exit 77
fi
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
failed=0

# What TAB offers after WORDS (the last one being typed), with quillon-cli found as PROGRAM. The
# words are split as readline splits the line: "=" stands alone (it is in COMP_WORDBREAKS), so
# --simulate=DIR is three words and what TAB offers replaces only the part after the "=".
offer() {
  local program=$1
  shift
  local w
  COMP_WORDS=("$program")
  for w in "$@"; do
    if [[ $w != *=* ]]; then
      COMP_WORDS+=("$w")
      continue
    fi
    while [[ $w == *=* ]]; do
      COMP_WORDS+=("${w%%=*}" "=")
      w=${w#*=}
    done
    [[ -n $w ]] && COMP_WORDS+=("$w")
  done
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$program $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _quillon_cli 2>/dev/null
  echo "${COMPREPLY[*]}"
}

expect() {
  local want=$1
  shift
  local got
  got=$(offer "$cli" "$@")
  if [[ " $got " != *" $want "* ]]; then
    echo "FAILED: quillon-cli $* <TAB> offers \"$got\", not \"$want\""
    failed=1
  fi
}

# TAB offers exactly WANT (readline puts it in place of the word's part after its last "=").
expect_only() {
  local want=$1
  shift
  local got
  got=$(offer "$cli" "$@")
  if [[ $got != "$want" ]]; then
    echo "FAILED: quillon-cli $* <TAB> offers \"$got\", not only \"$want\""
    failed=1
  fi
}

expect restore re
expect --no-history --
expect --expect-id restore 0 --
expect --dry-run set 0 --
expect load config ""
expect save config ""
expect span raid 0 --type ""
expect c1-master raid 0 --order ""
expect wait-time= --simulate set 0 ""
expect 000AB00012345678 --simulate restore ""
expect 1 --simulate history ""
expect --json --simulate history 0 --

# A scenario folder's own bridges, in both spellings of --simulate, and its folder by name.
"$cli" --simulate="$bin/bridges" list >/dev/null 2>&1
sed -i 's/^unique-id = .*/unique-id = 00 0A B0 00 CA FE 00 01/' "$bin/bridges/desk-drive.bridge"
for simulate in "--simulate=$bin/bridges" "--simulate $bin/bridges"; do
  # shellcheck disable=SC2086
  expect 000AB000CAFE0001 $simulate show ""
  # shellcheck disable=SC2086
  got=$(offer "$cli" $simulate show "")
  if [[ " $got " == *" 000AB00012345678 "* ]]; then
    echo "FAILED: quillon-cli $simulate show <TAB> offers the built-in set's bridge: \"$got\""
    failed=1
  fi
done
expect_only "$bin/bridges/" --simulate="$bin/bri"
# A word with its "=" typed already: nothing is typed again before it.
expect_only "wait-time=" --simulate set 0 wa
expect_only "" --simulate set 0 wait-time=

# A DEVICE typed without --simulate is completed from a scan of FireWire-attached units only.
cat >"$bin/quillon-cli" <<FAKE
#!/bin/sh
echo "\$*" >>"$bin/calls"
FAKE
chmod +x "$bin/quillon-cli"
for words in "show" "restore" "config load" "firmware --check x.upd"; do
  : >"$bin/calls"
  # shellcheck disable=SC2086
  offer "$bin/quillon-cli" $words "" >/dev/null
  if [[ ! -s $bin/calls ]] || grep -qv -- "--firewire-only" "$bin/calls"; then
    echo "FAILED: completing a DEVICE of \"$words\" ran: $(cat "$bin/calls")"
    failed=1
  fi
done
exit $failed
