# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# zonhit's paths called directly, by the programs of the build's own compiler
# (this build's, and the clang sub-build's): points_tests, every level against
# in_polygon on the CPU's instructions and on the stand-ins, and the stand-ins
# against the instructions; big_k_tests, every level at the top of the point
# count.
find_package(GTest REQUIRED)
set(ZON_PATH_TESTS_DIR "${CMAKE_CURRENT_LIST_DIR}/kernels")
list(JOIN ZONHIT_LEVELS "," ZONHIT_BUILD_LEVELS)

# zon_path_test(<target> <source>... LIBRARIES <objects>... [OPTIONS <flags>...])
function(zon_path_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;OPTIONS")
  list(TRANSFORM arg_UNPARSED_ARGUMENTS PREPEND "${ZON_PATH_TESTS_DIR}/")
  add_executable(${target} ${arg_UNPARSED_ARGUMENTS})
  zon_strict(${target})
  # The build's levels, which a test compares with the code's table.
  target_compile_definitions(${target} PRIVATE "ZONHIT_BUILD_LEVELS=\"${ZONHIT_BUILD_LEVELS}\"")
  target_compile_options(${target} PRIVATE ${arg_OPTIONS})
  target_link_options(${target} PRIVATE ${arg_OPTIONS})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
endfunction()

zon_path_test(points_tests points_test.cc emulated_intrinsics_test.cc
              LIBRARIES zonhit_points zonhit_points_emulated)
zon_path_test(big_k_tests big_k_test.cc LIBRARIES zonhit_points zonhit_points_emulated)
