# SPDX-License-Identifier: MIT
# CLI11 for the cross build: the host's header-only copy, see QuillonHostHeaders.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/QuillonHostHeaders.cmake)
quillon_host_header_target(CLI11::CLI11 CLI)
set(CLI11_FOUND TRUE)
