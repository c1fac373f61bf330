# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# zonhit's paths called directly, by the programs of the build's own compiler
# (this build's, and the clang sub-build's): points_tests, every level against
# in_polygon on the CPU's instructions and on the stand-ins, and the stand-ins
# against the instructions; big_k_tests, every level at the top of the point
# count.
find_package(GTest REQUIRED)
set(ZON_PATH_TESTS_DIR "${CMAKE_CURRENT_LIST_DIR}/kernels")
include("${CMAKE_CURRENT_LIST_DIR}/standins/standins.cmake")
zonhit_standin_levels(zonhit_standins)

# zon_path_test(<target> <source>... LIBRARIES <objects>... [OPTIONS <flags>...])
# A source is a module's kernel test (its full path) or a shared test of
# tests/kernels/ (its name); either finds the shared headers there.
function(zon_path_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;OPTIONS")
  set(sources "")
  foreach(source IN LISTS arg_UNPARSED_ARGUMENTS)
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${ZON_PATH_TESTS_DIR}/${source}")
    endif()
    list(APPEND sources "${source}")
  endforeach()
  add_executable(${target} ${sources})
  zon_strict(${target})
  target_include_directories(${target} PRIVATE "${ZON_STANDINS_DIR}" "${ZON_PATH_TESTS_DIR}")
  target_compile_options(${target} PRIVATE ${arg_OPTIONS})
  target_link_options(${target} PRIVATE ${arg_OPTIONS})
  target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} GTest::gtest_main)
endfunction()

zon_path_test(points_tests "${ZON_KERNEL_TEST_zonhit}" emulated_intrinsics_test.cc
              LIBRARIES zonhit_kernel zonhit_standins)
zon_path_test(big_k_tests big_k_test.cc LIBRARIES zonhit_kernel zonhit_standins)
