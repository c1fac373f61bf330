# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The vector levels of zonhit, one row each: the level's name (its source is
# zonhit/points_<name>.cc), the flags its file alone is compiled with, and the
# processors it exists on. The C++ side has the matching table in
# zonhit/levels.h (entry point and CPU check); the module build, the tests, the
# benchmark and the package's Makefile all read these two tables.
#
# Sets ZONHIT_LEVELS (the levels of the processor built for, narrowest first)
# and ZONHIT_LEVEL_FLAGS_<name> (a list), and writes the Makefile fragment
# ZONHIT_LEVELS_MK for the package, which holds every row and picks by the
# compiler's target itself.
set(_zon_level_rows
  #  name    flags                              processors
  "sse2   |                                   | x86_64"
  "avx2   | -mavx2                            | x86_64"
  "avx512 | -mavx512f -mavx512bw -mbmi2       | x86_64")

# The processor as the compiler's target triple names it (x86_64, aarch64).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                OUTPUT_VARIABLE _zon_triple OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "-.*" "" ZON_TARGET_PROCESSOR "${_zon_triple}")

set(ZONHIT_LEVELS "")
set(_zon_mk "# Made by the build from its table of levels (cmake/ZonLevels.cmake).\n")
foreach(row IN LISTS _zon_level_rows)
  string(REPLACE "|" ";" row "${row}")
  list(TRANSFORM row STRIP)
  list(GET row 0 name)
  list(GET row 1 flags)
  list(GET row 2 processors)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(processors UNIX_COMMAND "${processors}")
  foreach(p IN LISTS processors)
    string(APPEND _zon_mk "levels_${p} += ${name}\n")
  endforeach()
  list(JOIN flags " " flags_text)
  string(APPEND _zon_mk "flags_${name} := ${flags_text}\n")
  if(ZON_TARGET_PROCESSOR IN_LIST processors)
    list(APPEND ZONHIT_LEVELS ${name})
    set(ZONHIT_LEVEL_FLAGS_${name} ${flags})
  endif()
endforeach()
set(ZONHIT_LEVELS_MK "${CMAKE_BINARY_DIR}/package/levels.mk")
file(CONFIGURE OUTPUT "${ZONHIT_LEVELS_MK}" CONTENT "${_zon_mk}")

# zonhit_level_flags(<level> <sources>...): each source compiled with the level's flags.
function(zonhit_level_flags level)
  if(ZONHIT_LEVEL_FLAGS_${level})
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${ZONHIT_LEVEL_FLAGS_${level}}")
  endif()
endfunction()
