# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The MATLAB flavour (every product rounded on its own) in our stand-in host,
# under AddressSanitizer and UBSan over every case table it holds to, and
# built by clang, with zonhit's path tests; and a bounded fuzzing run of every
# gateway. (The MATLAB modules themselves, as users get them, are run in
# matlab.cmake.)
foreach(module IN LISTS ZON_MODULES)
  set(kernel ${ZON_KERNEL_${module}})
  add_test(NAME sanitized.standin.${module}
    COMMAND "${CMAKE_BINARY_DIR}/asan-standin/standin_runner" ${ZON_CASE_GROUP_${module}}
            "${CMAKE_BINARY_DIR}/asan-standin/${module}.mexa64" ${module} ${kernel} ${ZON_SEPARATE_CASE_FILES})
  set_tests_properties(sanitized.standin.${module} PROPERTIES ENVIRONMENT "${ZON_SANITIZER_ENV}")
  if(TARGET zon_clang)
    add_test(NAME clang.standin.${module}
      COMMAND "${CMAKE_BINARY_DIR}/clang/standin_runner" ${ZON_CASE_GROUP_${module}} "${CMAKE_BINARY_DIR}/clang/${module}.mexa64"
              ${module} ${kernel} ${ZON_SEPARATE_CASE_FILES})
  endif()
  # From the committed seeds alone, each run in a working corpus made anew in
  # the build folder (never in the source tree): those of the module's kind,
  # fuzz/corpus/polygon-set, fuzz/corpus/points or fuzz/corpus/regions.
  set(ZON_FUZZ_SEEDS_${module} ${ZON_KIND_${module}})
  if(ZON_KIND_${module} IN_LIST ZON_POLYGON_SET_KINDS)
    set(ZON_FUZZ_SEEDS_${module} polygon-set)
  endif()
  if(TARGET zon_fuzz)
    add_test(NAME fuzz.${module}
      COMMAND ${CMAKE_COMMAND} "-DFUZZER=${CMAKE_BINARY_DIR}/fuzz/fuzz_${module}"
              "-DCORPUS=${CMAKE_BINARY_DIR}/fuzz-corpus/${module}"
              "-DSEEDS=${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${ZON_FUZZ_SEEDS_${module}}"
              "-DARTIFACTS=${CMAKE_BINARY_DIR}/fuzz-artifacts/${module}-"
              -P "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run_fuzz.cmake")
    set_tests_properties(fuzz.${module} PROPERTIES TIMEOUT 120)  # 20 s of fuzzing
  endif()
endforeach()
if(TARGET zon_clang)
  # Every path test in one program: 25 s here.
  add_test(NAME clang.kernels.points COMMAND "${CMAKE_BINARY_DIR}/clang/points_tests")
  set_tests_properties(clang.kernels.points PROPERTIES TIMEOUT 240)
endif()
