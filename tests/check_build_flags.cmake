# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DFLAGS_FILE=<target's flags.make> -P check_build_flags.cmake
# A Release build compiles at -O2, as the README says, and with the arithmetic
# flags, whatever CMake's own defaults are.
file(READ "${FLAGS_FILE}" flags)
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
