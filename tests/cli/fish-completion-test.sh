#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The fish completion written from the command table, asked by fish itself (complete -C) what a
# TAB offers: a DEVICE from the bridges the line's --simulate names, in both its spellings, with
# an option's value not counted as an argument.
#   fish-completion-test.sh COMPLETION QUILLON-CLI
# Exit status 0 passed, 1 failed, 77 fish is not installed.
completion=$1
cli=$2
if ! command -v fish >/dev/null; then
  echo "SKIPPED: fish is not installed"
  exit 77
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/bin"
ln -s "$(realpath "$cli")" "$dir/bin/quillon-cli"
"$cli" --simulate="$dir/bridges" list >/dev/null 2>&1
sed -i 's/^unique-id = .*/unique-id = 00 0A B0 00 CA FE 00 01/' "$dir/bridges/desk-drive.bridge"
failed=0
for line in "--simulate=$dir/bridges show " "--simulate $dir/bridges show " \
  "--simulate=$dir/bridges firmware --check x.upd " "--simulate=$dir/bridges set --expect-id 000AB000CAFE0001 "; do
  # shellcheck disable=SC2016
  offered=$(PATH="$dir/bin:$PATH" fish --no-config -c 'source $argv[1]; complete -C "quillon-cli $argv[2]"' \
    "$completion" "$line" 2>&1)
  if [[ $offered != *000AB000CAFE0001* || $offered == *000AB00012345678* ]]; then
    echo "FAILED: quillon-cli $line<TAB> offers: $offered"
    failed=1
  fi
done
exit $failed
