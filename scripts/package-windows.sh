#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Windows deliveries from the 64-bit cross build (build-win64, already built): the
# installer Quillon-VERSION-x64.msi (wixl, packaging/windows/quillon.wxs) and the portable
# Quillon-VERSION-win64.zip (both programs and the README), in build-win64/dist.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-win64
version="$(sed -n 's/^project(Quillon VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
dist="$build/dist"
rm -rf "$dist"
mkdir -p "$dist/bin"
cp "$build/cli/quillon-cli.exe" "$build/ui/quillon.exe" "$dist/bin/"
x86_64-w64-mingw32-strip "$dist/bin/"*.exe

# wixl takes the sources' paths relative to the current folder.
wixl -a x64 -D Version="$version" -D BinDir="$dist/bin" -D SourceDir=. \
  -o "$dist/Quillon-$version-x64.msi" packaging/windows/quillon.wxs

portable="Quillon-$version-win64"
mkdir -p "$dist/$portable"
cp "$dist/bin/"*.exe README.md "$dist/$portable/"
(cd "$dist" && rm -f "$portable.zip" && zip -q -X -r "$portable.zip" "$portable")
echo "$dist/Quillon-$version-x64.msi"
echo "$dist/$portable.zip"
