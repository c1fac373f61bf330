# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# GoogleTest: the kernels called directly through the modules' exports, and
# zonhit's vector paths, which are internal to the module: the tests link the
# same objects and call each level, on the CPU where it has the level and
# always on the stand-ins of its intrinsics; the second build of the path
# tests runs all of it under AddressSanitizer and UBSan.
find_package(GTest REQUIRED)
include(GoogleTest)

# A module's kernel test is <NAME>/<its kernel>_test.cc (cmake/ZonModules.cmake
# finds it, and fails the configure where a module has none or another name).
# Those of the modules below call their kernel's objects and vector paths
# directly (the path tests, further down); every other one is part of
# kernel_tests, which opens the module by <NAME>_MODULE and calls its exports.
# tests/kernels/ holds the shared headers and the tests of no one module.
set(ZON_PATH_TESTED_MODULES zonhit zonmask zonwhich)
set(_zon_shared_kernel_tests big_k_test.cc emulated_intrinsics_test.cc)
file(GLOB _zon_loose_tests CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/kernels"
     "${CMAKE_CURRENT_SOURCE_DIR}/kernels/*_test.cc")  # a new one re-configures
list(REMOVE_ITEM _zon_loose_tests ${_zon_shared_kernel_tests})
if(_zon_loose_tests)
  list(JOIN _zon_loose_tests ", tests/kernels/" loose)
  list(JOIN _zon_shared_kernel_tests " and " shared)
  message(FATAL_ERROR "tests/kernels/${loose}: a module's kernel test lives in its folder, "
                      "as <NAME>/<its kernel>_test.cc; tests/kernels/ holds only ${shared}")
endif()
add_executable(kernel_tests)
foreach(module IN LISTS ZON_MODULES)
  if(NOT module IN_LIST ZON_PATH_TESTED_MODULES)
    string(TOUPPER "${module}" upper)
    target_sources(kernel_tests PRIVATE "${ZON_KERNEL_TEST_${module}}")
    target_compile_definitions(kernel_tests PRIVATE ${upper}_MODULE="$<TARGET_FILE:${module}>")
    add_dependencies(kernel_tests ${module})
  endif()
endforeach()
target_include_directories(kernel_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/kernels")
zon_strict(kernel_tests)
target_link_libraries(kernel_tests PRIVATE GTest::gtest_main ${CMAKE_DL_LIBS})
gtest_discover_tests(kernel_tests TEST_PREFIX kernels. DISCOVERY_MODE PRE_TEST
  PROPERTIES ENVIRONMENT "${ZON_OCTAVE_LIBRARY_ENV}" TIMEOUT ${ZON_TEST_TIMEOUT})

# The path tests, plain and under AddressSanitizer and UBSan.
include(path_tests.cmake)
gtest_discover_tests(points_tests TEST_PREFIX kernels. DISCOVERY_MODE PRE_TEST
  PROPERTIES TIMEOUT ${ZON_TEST_TIMEOUT})
zon_kernel_objects(zonhit_kernel_sanitized zonhit OPTIONS ${ZON_SANITIZER_FLAGS})
zonhit_standin_levels(zonhit_standins_sanitized OPTIONS ${ZON_SANITIZER_FLAGS})
zon_path_test(points_tests_sanitized "${ZON_KERNEL_TEST_zonhit}" emulated_intrinsics_test.cc
              LIBRARIES zonhit_kernel_sanitized zonhit_standins_sanitized OPTIONS ${ZON_SANITIZER_FLAGS})
# The sanitizers' options through env, which discovery puts before each test's
# command: a list in the discovered tests' PROPERTIES reaches them split.
set_target_properties(points_tests_sanitized PROPERTIES CROSSCOMPILING_EMULATOR "env;${ZON_SANITIZER_ENV}")
gtest_discover_tests(points_tests_sanitized TEST_PREFIX sanitized.kernels. DISCOVERY_MODE PRE_TEST
  PROPERTIES TIMEOUT ${ZON_TEST_TIMEOUT})

# zonmask's bands against in_polygon (zonmask/in_polygon_bands_test.cc), both forms, the
# band count forced and chosen; plain and under the sanitizers.
zon_path_test(bands_tests "${ZON_KERNEL_TEST_zonmask}" LIBRARIES zonmask_kernel)
zon_kernel_objects(zonmask_kernel_sanitized zonmask OPTIONS ${ZON_SANITIZER_FLAGS})
zon_path_test(bands_tests_sanitized "${ZON_KERNEL_TEST_zonmask}" LIBRARIES zonmask_kernel_sanitized OPTIONS ${ZON_SANITIZER_FLAGS})
set_target_properties(bands_tests_sanitized PROPERTIES CROSSCOMPILING_EMULATOR "env;${ZON_SANITIZER_ENV}")
foreach(t IN ITEMS bands_tests bands_tests_sanitized)
  target_include_directories(${t} PRIVATE "${PROJECT_SOURCE_DIR}/zonhit")
endforeach()
gtest_discover_tests(bands_tests TEST_PREFIX kernels. DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT ${ZON_TEST_TIMEOUT})
gtest_discover_tests(bands_tests_sanitized TEST_PREFIX sanitized.kernels. DISCOVERY_MODE PRE_TEST
  PROPERTIES TIMEOUT 300)

# zonwhich against in_polygon polygon by polygon (zonwhich/which_region_test.cc),
# both forms; plain and under the sanitizers.
zon_path_test(regions_tests "${ZON_KERNEL_TEST_zonwhich}" LIBRARIES zonwhich_kernel)
zon_kernel_objects(zonwhich_kernel_sanitized zonwhich OPTIONS ${ZON_SANITIZER_FLAGS})
zon_path_test(regions_tests_sanitized "${ZON_KERNEL_TEST_zonwhich}" LIBRARIES zonwhich_kernel_sanitized OPTIONS ${ZON_SANITIZER_FLAGS})
set_target_properties(regions_tests_sanitized PROPERTIES CROSSCOMPILING_EMULATOR "env;${ZON_SANITIZER_ENV}")
foreach(t IN ITEMS regions_tests regions_tests_sanitized)
  target_include_directories(${t} PRIVATE "${PROJECT_SOURCE_DIR}/zonhit" "${PROJECT_SOURCE_DIR}/zonwhich")
endforeach()
gtest_discover_tests(regions_tests TEST_PREFIX kernels. DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT ${ZON_TEST_TIMEOUT})
gtest_discover_tests(regions_tests_sanitized TEST_PREFIX sanitized.kernels. DISCOVERY_MODE PRE_TEST
  PROPERTIES TIMEOUT 300)

# The top of the point count (kernels/big_k_test.cc), by this build's compiler,
# under UBSan, and by clang (its sub-build): each one test of all paths, which
# holds its 2 GiB of flags one call at a time. Minutes each; label bigk.
zon_kernel_objects(zonhit_kernel_ubsan zonhit OPTIONS ${ZON_UBSAN_FLAGS})
zonhit_standin_levels(zonhit_standins_ubsan OPTIONS ${ZON_UBSAN_FLAGS})
zon_path_test(big_k_tests_ubsan big_k_test.cc LIBRARIES zonhit_kernel_ubsan zonhit_standins_ubsan
              OPTIONS ${ZON_UBSAN_FLAGS})
add_test(NAME bigk COMMAND big_k_tests)
add_test(NAME bigk.ubsan COMMAND big_k_tests_ubsan)
set_tests_properties(bigk.ubsan PROPERTIES ENVIRONMENT "${ZON_SANITIZER_ENV}")
set(ZON_BIG_K_TESTS bigk bigk.ubsan)
if(TARGET zon_clang)
  add_test(NAME bigk.clang COMMAND "${CMAKE_BINARY_DIR}/clang/big_k_tests")
  list(APPEND ZON_BIG_K_TESTS bigk.clang)
endif()
# 2.5 to 6.5 minutes each, here.
set_tests_properties(${ZON_BIG_K_TESTS} PROPERTIES LABELS bigk TIMEOUT 1800)
# zonmask: one grid of 50000 by 45000 points (2.25e9, a 2.25 GB mask) in one
# call, in Octave, checked against zonhit on sampled rows.
zon_octave_test(bigk.zonmask_grid EVAL "big_grid_check(50000, 45000)")
set_tests_properties(bigk.zonmask_grid PROPERTIES LABELS bigk TIMEOUT 1800)
