# SPDX-License-Identifier: MIT
# nlohmann-json for the cross build: the host's header-only copy, see QuillonHostHeaders.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/QuillonHostHeaders.cmake)
quillon_host_header_target(nlohmann_json::nlohmann_json nlohmann)
set(nlohmann_json_FOUND TRUE)
