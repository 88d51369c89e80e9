# SPDX-License-Identifier: MIT
# Every target of ours builds with the same strict warnings; QUILLON_WERROR makes them errors.
add_library(quillon_warnings INTERFACE)
if(MSVC)
  target_compile_options(quillon_warnings INTERFACE /W4 $<$<BOOL:${QUILLON_WERROR}>:/WX>)
else()
  target_compile_options(quillon_warnings INTERFACE -Wall -Wextra $<$<BOOL:${QUILLON_WERROR}>:-Werror>)
endif()
