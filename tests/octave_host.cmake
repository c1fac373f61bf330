# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The Octave modules in Octave: every case table, the generated agreement set
# of the fused rule, what each module exports, the memory failed calls leave,
# and the sanitized modules over every case.
zon_octave_test(octave.cases EVAL "${ZON_OCTAVE_CASES_CALL}")
zon_octave_test(octave.agreement EVAL "${ZON_AGREEMENT_CASES_CALL}")
# The functions for many machines: their own tests (split, run, join, errors)
# and their help's examples, on this build's modules.
# Their private helpers' own tests run from the private folder, where they
# are in reach.
zon_octave_test(octave.cluster_functions
  EVAL "addpath('${ZON_CLUSTER_DIR}'); names = {'zon_split', 'zon_chunk', 'zon_join'}; help_example_check(names{:}); ok = all(cellfun(@(f) test(f, 'quiet', stdout), names)); cd('${ZON_CLUSTER_DIR}/private'); exit(! (ok && test('zon_mat_layout', 'quiet', stdout)))")
# The functions for maps: their own tests and their help's examples, on this
# build's modules.
zon_octave_test(octave.map_functions
  EVAL "addpath('${ZON_MAP_DIR}'); names = {'zonset'}; help_example_check(names{:}); exit(! all(cellfun(@(f) test(f, 'quiet', stdout), names)))")
# Each module gives what its kind in modules.mk says.
zon_octave_test(octave.kinds EVAL "kind_check()")
# The self-test users run after installing, on this build's modules.
zon_octave_test(octave.selftest EVAL "[passed, failed] = zon_selftest(); exit(failed > 0 || passed == 0)")

# Cross-host agreement: one generated set of polygons and points, with what each
# arithmetic rule must give for it, worked out by the generator's own formulas.
# Each module's reference is its folder's agreement.h; the generator includes
# them all through agreement_modules.h, made here from the list.
set(_zon_agreement_includes "// Made by tests/octave_host.cmake from modules.mk: each module's reference.\n")
foreach(module IN LISTS ZON_MODULES)
  if(EXISTS "${PROJECT_SOURCE_DIR}/${module}/agreement.h")
    string(APPEND _zon_agreement_includes "#include \"${PROJECT_SOURCE_DIR}/${module}/agreement.h\"\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/agreement/agreement_modules.h" CONTENT "${_zon_agreement_includes}")
add_executable(agreement_cases agreement/generate.cc)
target_include_directories(agreement_cases PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/agreement"
                           "${CMAKE_CURRENT_BINARY_DIR}/agreement")
zon_strict(agreement_cases)
set(ZON_AGREEMENT_CASES "${ZON_GENERATED_CASES_DIR}/agreement.cases"
    "${ZON_GENERATED_CASES_DIR}/agreement.fused.cases" "${ZON_GENERATED_CASES_DIR}/agreement.separate.cases")
set(_zon_agreement_modules "")
foreach(module IN LISTS ZON_MODULES)
  list(APPEND _zon_agreement_modules "${module}:${ZON_KIND_${module}}")
endforeach()
add_custom_command(OUTPUT ${ZON_AGREEMENT_CASES}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZON_GENERATED_CASES_DIR}"
  COMMAND agreement_cases "${ZON_GENERATED_CASES_DIR}" ${_zon_agreement_modules}
  DEPENDS agreement_cases "${PROJECT_SOURCE_DIR}/modules.mk" VERBATIM)
add_custom_target(agreement ALL DEPENDS ${ZON_AGREEMENT_CASES})

# Each module exports exactly mexFunction, its kernel and what this Octave
# wants of every MEX file.
foreach(module IN LISTS ZON_MODULES)
  set(kernel ${ZON_KERNEL_${module}})
  add_test(NAME exports.${module}
    COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${module}>
            "-DEXPECTED=mexFunction;${kernel};${OCTAVE_MEX_REQUIRED_EXPORTS}"
            -DOCTAVE_VERSION=${OCTAVE_VERSION_STRING} -DNM=${ZON_NM}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/check_exports.cmake")
endforeach()

# Failed calls leave nothing behind: the host frees the output a failed call
# made, and the modules allocate nothing else. Of the 1e5 failing calls, half
# have made their output (a 1-by-3 or 3-by-2 array) when they fail; 5e4 such
# outputs kept alive take 9.5 MB in Octave 7.3, so a leak of each would grow
# the process by about that. The bound, 4 MB, is under half of it and ten
# times the growth measured without a leak (0.36 to 0.45 MB).
zon_octave_test(octave.errors_leave_memory_flat EVAL "errors_leave_memory_flat(1e5, 4)")
# zonwhich's working memory: a block of points and its index, at its peak.
zon_octave_test(octave.which_memory EVAL "which_memory()")

# The Octave modules under AddressSanitizer and UBSan in a real Octave, with
# the sanitizer runtimes preloaded, over every Octave case.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                OUTPUT_VARIABLE ZON_LIBASAN OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libubsan.so
                OUTPUT_VARIABLE ZON_LIBUBSAN OUTPUT_STRIP_TRAILING_WHITESPACE)
zon_octave_test(sanitized.octave MODULES "${CMAKE_BINARY_DIR}/asan-octave" EVAL "${ZON_ALL_OCTAVE_CASES_CALL}"
  ENVIRONMENT "LD_PRELOAD=${ZON_LIBASAN} ${ZON_LIBUBSAN}" ${ZON_SANITIZER_OCTAVE_ENV})

# zonmask gives zonhit's flags: every exact zonhit case row through both its
# forms (where the points are a grid), and outlines up to 1e5 vertices where it
# cuts bands; in Octave, and with the sanitized modules.
set(_zon_mask_cases "${_case_list}','${ZON_GENERATED_CASES_DIR}/agreement.cases")
zon_octave_test(octave.mask_check EVAL "mask_check('${_zon_mask_cases}')")
set_tests_properties(octave.mask_check PROPERTIES TIMEOUT 300)
zon_octave_test(sanitized.octave.mask_check MODULES "${CMAKE_BINARY_DIR}/asan-octave" EVAL "mask_check('${_zon_mask_cases}')"
  ENVIRONMENT "LD_PRELOAD=${ZON_LIBASAN} ${ZON_LIBUBSAN}" ${ZON_SANITIZER_OCTAVE_ENV})
set_tests_properties(sanitized.octave.mask_check PROPERTIES TIMEOUT 900)

# zonmask and zonwhich on what real maps hold (islands by the thousand, lakes
# in islands, NaN rows, an open ring, regions sharing edges), against zonhit;
# in Octave, and with the sanitized modules.
zon_octave_test(octave.map_check EVAL "map_check()")
zon_octave_test(sanitized.octave.map_check MODULES "${CMAKE_BINARY_DIR}/asan-octave" EVAL "map_check()"
  ENVIRONMENT "LD_PRELOAD=${ZON_LIBASAN} ${ZON_LIBUBSAN}" ${ZON_SANITIZER_OCTAVE_ENV})
set_tests_properties(sanitized.octave.map_check PROPERTIES TIMEOUT 300)

# zonmask's demo draws its land mask: the picture, with no display, to a PNG.
zon_octave_test(octave.zonmask_picture EVAL "demo_picture('zonmask', '${CMAKE_BINARY_DIR}/zonmask-demo.png')")
zon_octave_test(octave.zonwhich_picture EVAL "demo_picture('zonwhich', '${CMAKE_BINARY_DIR}/zonwhich-demo.png', round (255 * hsv (24)), 'the 24 regions in their colours')")
set_tests_properties(octave.zonmask_picture octave.zonwhich_picture PROPERTIES TIMEOUT 120)
# The README's Maps recipe, as written, and its figures of what goes wrong
# without zonset (octave-mapping's shaperead, Natural Earth from
# python3-geopandas: both in the full install).
zon_octave_test(octave.readme_maps EVAL "readme_maps('${PROJECT_SOURCE_DIR}/README.md', '${ZON_MAP_DIR}')")
set_tests_properties(octave.readme_maps PROPERTIES TIMEOUT 180)
