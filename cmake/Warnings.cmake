# Every target of ours builds with the same strict warnings.
add_library(quillon_warnings INTERFACE)
if(MSVC)
  target_compile_options(quillon_warnings INTERFACE /W4 /WX)
else()
  target_compile_options(quillon_warnings INTERFACE -Wall -Wextra -Werror)
endif()
