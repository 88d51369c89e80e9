# SPDX-License-Identifier: MIT
if(QUILLON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUILLON_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(QUILLON_FUZZ)
  # Every target carries the sanitizers; libFuzzer's coverage hooks go only on the product
  # libraries the fuzz targets run (fuzz/CMakeLists.txt), not on the tests and the desktop
  # program, which share this build and would only compile slower for them.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
