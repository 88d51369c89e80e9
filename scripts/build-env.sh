# SPDX-License-Identifier: MIT
# Sourced by the build scripts: one generator, linker, warning level and compiler cache for every
# build folder, so that the folders share what they can and a second run only compiles what changed.
#
#   quillon_configure BUILD_DIR [CMAKE_ARGS...]   configure BUILD_DIR from the top of the tree
#   quillon_configure_windows 64|32               the MinGW-w64 cross build, build-win64 or build-win32
#   quillon_elapsed SECONDS                       "4m07s"
#
# The caller has already changed to the top of the tree.

# ccache stores paths below this folder relative to the build folder, so a clone in another folder
# hits the cache a developer's own builds filled.
export CCACHE_BASEDIR="$PWD"

quillon_configure() {
  local dir="$1"
  shift
  # A folder set up by another generator (make, from older scripts or by hand) cannot switch to
  # Ninja: its cache goes, its other files stay.
  if [[ -f "$dir/CMakeCache.txt" ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  # Nor can a folder change its compiler (CXX=clang++ for a folder once set up with g++).
  if [[ -n "${CXX:-}" && -f "$dir/CMakeCache.txt" ]] &&
    ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$(command -v "$CXX")" "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  local launcher=() linker=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if command -v ld.lld >/dev/null; then linker=(-DQUILLON_LINKER=lld); fi
  # Debug information names the folder it was compiled in; mapping the tree to "." keeps it out of
  # the objects, which ccache needs to share them between clones.
  # Unity builds (cmake/UnityBuild.cmake) halve the processor time of a build from nothing. A
  # caller may pass -DQUILLON_UNITY_BUILD=OFF.
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "${linker[@]}" -DQUILLON_WERROR=ON -DQUILLON_UNITY_BUILD=ON \
    "-DCMAKE_CXX_FLAGS=-fdebug-prefix-map=$PWD=." "$@" >/dev/null
}

# One folder per Windows architecture for quillon-cli.exe, quillon.exe (Win32 back end) and their
# tests, so that the core is compiled once per architecture. Only the 64-bit tests can run here
# (64-bit Wine), so the 32-bit folder builds no tests. Debug (assertions on) without debug
# information: nobody debugs these programs here, and DWARF made their objects several times
# larger and the archives and links the slowest steps of the build. At -O1, not -O0: at -O0
# every inline function a batch uses is emitted as a COMDAT section of its own, and the MinGW
# linker (GNU ld: Debian's MinGW GCC ignores -fuse-ld=lld) looks sections up by walking their
# list, so it took 9-11 s over each CLI test program; at -O1 the objects are a seventh of the
# size and the same link takes 0.4 s, for a quarter more compile time.
quillon_configure_windows() {
  local tests=OFF
  [[ "$1" == 64 ]] && tests=ON
  quillon_configure "build-win$1" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchain-mingw$1.cmake" \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g0 -O1" \
    -DQUILLON_BUILD_GUI=ON -DQUILLON_BUILD_TESTS="$tests"
}

quillon_elapsed() {
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}
