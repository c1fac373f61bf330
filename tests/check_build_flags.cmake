# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DFLAGS_FILE=<target's flags.make> -P check_build_flags.cmake
# A Release build compiles at -O2, as the README says, and with the arithmetic
# flags, whatever CMake's own defaults are; and every file of zonhit's paths
# with the same flags: a vector level opens its own target region, so no file
# has options of its own for instructions.
file(READ "${FLAGS_FILE}" flags)
if(flags MATCHES "(-m(avx|sse|bmi|fma)[^ \n]*)")
  message(FATAL_ERROR "an instruction option in ${FLAGS_FILE}: ${CMAKE_MATCH_1}")
endif()
string(REGEX MATCH "CXX_FLAGS = [^\n]*" line "${flags}")
foreach(want -O2 -ffp-contract=off -fno-fast-math)
  if(NOT line MATCHES " ${want}( |$)")
    message(FATAL_ERROR "${want} missing from ${line}")
  endif()
endforeach()
if(line MATCHES " -O(3|fast)( |$)")
  message(FATAL_ERROR "optimised past -O2: ${line}")
endif()
message(STATUS "${line}")
