# SPDX-License-Identifier: MIT
# GoogleTest for the cross build, compiled from Debian's source package (googletest) with the
# cross compiler; only what the tests link is built.
set(QUILLON_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
if(NOT TARGET gtest)
  if(NOT EXISTS ${QUILLON_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${QUILLON_GTEST_SOURCE} is missing; install Debian's googletest package")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  # Its own build defines the GTest::gtest, GTest::gtest_main and GTest::gmock names.
  add_subdirectory(${QUILLON_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
