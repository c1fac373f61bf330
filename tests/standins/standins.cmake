# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# zonhit_standin_levels(<name> [OPTIONS <flags>...]): the object library of
# every level's source compiled once more, for the baseline processor, on the
# scalar stand-ins of its intrinsics (emulated_intrinsics.h), so that each
# level runs on any CPU: the stand-ins' own <immintrin.h> first on the include
# path, which also makes the build's switch (no target region, no CPU check,
# the entries in zonhit::emulated). For the tests only.
set(ZON_STANDINS_DIR "${CMAKE_CURRENT_LIST_DIR}")
function(zonhit_standin_levels name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OPTIONS")
  add_library(${name} OBJECT ${ZONHIT_LEVEL_SOURCES})
  zon_strict(${name})
  target_link_libraries(${name} PUBLIC zon_common)
  target_include_directories(${name} BEFORE PRIVATE "${ZON_STANDINS_DIR}/immintrin")
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/zonhit")
  target_compile_options(${name} PRIVATE ${arg_OPTIONS})
endfunction()
