# SPDX-License-Identifier: MIT
# Header-only libraries installed for the host (Debian's /usr/include) serve the cross build as
# well. Adding /usr/include itself to the MinGW include path would shadow the Windows C library
# headers, so each library's own folder is linked into a staging folder that is used instead.
function(quillon_host_header_target target folder)
  if(TARGET ${target})
    return()
  endif()
  set(host_dir /usr/include/${folder})
  if(NOT EXISTS ${host_dir})
    message(FATAL_ERROR "${host_dir} is missing; install the Debian package that provides it")
  endif()
  set(stage ${CMAKE_BINARY_DIR}/host-headers/${folder})
  set(link ${stage}/${folder})
  if(NOT EXISTS ${link})
    file(MAKE_DIRECTORY ${stage})
    file(CREATE_LINK ${host_dir} ${link} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${stage})
endfunction()
