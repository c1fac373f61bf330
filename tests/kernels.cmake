# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# GoogleTest: the kernels called directly through the modules' exports, and
# zonhit's vector paths, which are internal to the module: the tests link the
# same objects and call each level, on the CPU where it has the level and
# always on the stand-ins of its intrinsics; the second build of the path
# tests runs all of it under AddressSanitizer and UBSan.
find_package(GTest REQUIRED)
include(GoogleTest)

add_executable(kernel_tests
  kernels/polygon_area_test.cc kernels/polygon_centroid_test.cc kernels/clock_wise_test.cc)
zon_strict(kernel_tests)
target_compile_definitions(kernel_tests PRIVATE
  ZONSURF_MODULE="$<TARGET_FILE:zonsurf>"
  ZONMID_MODULE="$<TARGET_FILE:zonmid>"
  ZONTURN_MODULE="$<TARGET_FILE:zonturn>")
target_link_libraries(kernel_tests PRIVATE GTest::gtest_main ${CMAKE_DL_LIBS})
add_dependencies(kernel_tests zonsurf zonmid zonturn)
gtest_discover_tests(kernel_tests TEST_PREFIX kernels. DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "${ZON_OCTAVE_LIBRARY_ENV}")

# The build's levels, which a test compares with the code's table.
list(JOIN ZONHIT_LEVELS "," _levels)
add_executable(points_tests kernels/points_test.cc kernels/emulated_intrinsics_test.cc)
zon_strict(points_tests)
target_compile_definitions(points_tests PRIVATE "ZONHIT_BUILD_LEVELS=\"${_levels}\"")
target_link_libraries(points_tests PRIVATE zonhit_points zonhit_points_emulated GTest::gtest_main)
gtest_discover_tests(points_tests TEST_PREFIX kernels. DISCOVERY_MODE PRE_TEST)

add_executable(points_tests_sanitized kernels/points_test.cc kernels/emulated_intrinsics_test.cc)
zon_strict(points_tests_sanitized)
target_compile_definitions(points_tests_sanitized PRIVATE "ZONHIT_BUILD_LEVELS=\"${_levels}\"")
target_compile_options(points_tests_sanitized PRIVATE ${ZON_SANITIZER_FLAGS})
target_link_options(points_tests_sanitized PRIVATE ${ZON_SANITIZER_FLAGS})
target_link_libraries(points_tests_sanitized PRIVATE zonhit_points_sanitized GTest::gtest_main)
gtest_discover_tests(points_tests_sanitized TEST_PREFIX sanitized.kernels. DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "${ZON_SANITIZER_ENV}")
