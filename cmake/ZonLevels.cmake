# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The vector levels of zonhit as zonhit/levels.h lists them, for the processor
# the compiler builds for (x86-64: avx512 avx2 sse2; others: none): the
# compiler preprocesses that file, so that the list is written there alone.
# Every level's source opens its own target region, so all are compiled with
# the same flags as the rest of the module.
#
# Sets ZONHIT_LEVELS (widest first) and ZONHIT_LEVEL_SOURCES (their sources).
set(_zon_levels_h "${CMAKE_CURRENT_LIST_DIR}/../zonhit/levels.h")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -P -w -DZONHIT_LIST_LEVELS -x c++ "${_zon_levels_h}"
                OUTPUT_VARIABLE _zon_levels RESULT_VARIABLE _zon_rc)
if(NOT _zon_rc EQUAL 0)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot read the levels of zonhit/levels.h")
endif()
string(STRIP "${_zon_levels}" _zon_levels)
separate_arguments(ZONHIT_LEVELS UNIX_COMMAND "${_zon_levels}")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_zon_levels_h}")
set(ZONHIT_LEVEL_SOURCES "")
foreach(level IN LISTS ZONHIT_LEVELS)
  list(APPEND ZONHIT_LEVEL_SOURCES "${PROJECT_SOURCE_DIR}/zonhit/points_${level}.cc")
endforeach()
