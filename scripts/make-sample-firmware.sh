#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes a sample firmware image for simulated bridges: the header the program reads
# (docs/firmware-format.md) around filler bytes that are no real firmware. Never send one to a
# real bridge.
# Usage: scripts/make-sample-firmware.sh FILE MAJOR.MINOR [LENGTH]
#   MAJOR.MINOR  the version, in hex as the program shows it (2.0A: major 02h, minor 0Ah)
#   LENGTH       the file's size and download length in bytes (default 65536; 122 to 262143)
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
  echo "Usage: scripts/make-sample-firmware.sh FILE MAJOR.MINOR [LENGTH]" >&2
  exit 2
fi
file=$1
version=$2
length=${3:-65536}
if [[ ! $version =~ ^([0-9A-Fa-f]{1,2})\.([0-9A-Fa-f]{1,2})$ ]]; then
  echo "make-sample-firmware: $version: expected MAJOR.MINOR in hex, as 2.0A" >&2
  exit 2
fi
major=$((16#${BASH_REMATCH[1]}))
minor=$((16#${BASH_REMATCH[2]}))
if [[ ! $length =~ ^[0-9]+$ ]] || ((length < 122 || length > 262143)); then
  echo "make-sample-firmware: $length: the length must be 122 to 262143 bytes" >&2
  exit 2
fi

byte() { printf "\\$(printf '%03o' "$1")"; }
tmp=$(mktemp "$file.XXXXXX")
trap 'rm -f "$tmp"' EXIT
{
  # 0-63: opaque; a text that says what the file is.
  printf '%-64.64s' "Quillon sample firmware $version - for simulated bridges only"
  byte 0x25; byte 0xC9                                  # 64-65: the tag
  printf '%-15.15s' "SAMPLE"                            # 66-80: opaque
  byte $((length >> 24 & 255)); byte $((length >> 16 & 255)) # 81-84: the download length,
  byte $((length >> 8 & 255)); byte $((length & 255))        # big-endian
  printf '%-35.35s' ""                                  # 85-119: opaque
  byte "$major"; byte "$minor"                          # 120-121: the version
  # 122 and on: filler up to the length.
  head -c $((length - 122)) < <(yes "QUILLON-SAMPLE-FIRMWARE ")
} >"$tmp"
chmod 0644 "$tmp"
mv "$tmp" "$file"
trap - EXIT
echo "$file: sample firmware $version, $length bytes"
