#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages Quillon needs, skipping what is present.
# Usage: scripts/install-deps.sh [--gui] [--test] [--windows] [--guest] [--package]
set -euo pipefail

# Every build goes through Ninja, lld and ccache (scripts/build-env.sh).
want=(cmake g++ make pkg-config ninja-build lld ccache libcli11-dev nlohmann-json3-dev)
for arg in "$@"; do
  case "$arg" in
    --gui) want+=(qt6-base-dev qt6-svg-dev fonts-dejavu-core libudev-dev libfontconfig-dev) ;;
    --test) want+=(qt6-base-dev qt6-svg-dev fonts-dejavu-core libudev-dev libfontconfig-dev googletest libgtest-dev libgmock-dev
                   clang libclang-rt-dev clang-format git bash-completion zsh fish) ;;
    --windows) want+=(g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine64 googletest fonts-wine xvfb imagemagick librsvg2-bin
                      msitools wixl zip unzip) ;;
    # The end-to-end guest (scripts/test-guest.sh): qemu, the guest's userland and SCSI tools, the
    # image packer, and GoogleTest for the SCSI target handler's own tests.
    --guest) want+=(qemu-system-x86 busybox-static sg3-utils cpio xz-utils googletest libgtest-dev libgmock-dev) ;;
    # The Debian package and its check (scripts/test-package.sh).
    --package) want+=(dpkg-dev fakeroot lintian man-db bash-completion appstream desktop-file-utils) ;;
    *) echo "install-deps: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || true
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
