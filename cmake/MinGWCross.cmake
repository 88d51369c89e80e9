# SPDX-License-Identifier: MIT
# Shared part of the MinGW-w64 cross toolchains; the caller sets QUILLON_MINGW_TRIPLE and the processor.
# The -posix compilers are the ones with std::thread (winpthreads); the default ones have none.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${QUILLON_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLON_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLON_MINGW_TRIPLE}-windres)

# Look for libraries and headers in the cross sysroot only, never in the host's /usr/include.
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLON_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: no libstdc++/libgcc/winpthread DLLs to ship next to it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Header-only host packages (CLI11, nlohmann-json) and GoogleTest built from Debian's sources.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/cross)

# Test programs and tools run through Wine when it is there (only the 64-bit one can run here).
if(QUILLON_MINGW_TRIPLE STREQUAL "x86_64-w64-mingw32")
  find_program(QUILLON_WINE NAMES wine64 wine HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
else()
  find_program(QUILLON_WINE NAMES wine HINTS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
endif()
if(QUILLON_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLON_WINE})
endif()
