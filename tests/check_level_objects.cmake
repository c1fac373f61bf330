# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DOBJECTS="a.o;b.o" -DNM=<nm> -P check_level_objects.cmake
# Each vector level's object file is compiled for its level, so it must define
# no symbol other code could bind to besides its own entry point: an inline
# function or template emitted there (weak, global) could be picked by the
# linker for baseline code, and end a session with an illegal instruction on a
# CPU without that level.
set(problems "")
foreach(object IN LISTS OBJECTS)
  get_filename_component(file "${object}" NAME)
  if(NOT file MATCHES "^points_(avx2|avx512)\\.cc\\.o$")
    continue()
  endif()
  set(level "${CMAKE_MATCH_1}")
  execute_process(COMMAND "${NM}" -C --defined-only --extern-only "${object}"
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${out}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES " T zonhit::native::points_${level}\\(")
      string(APPEND problems "\n  ${file}: ${line}")
    endif()
  endforeach()
  if(NOT out MATCHES " T zonhit::native::points_${level}\\(")
    string(APPEND problems "\n  ${file} does not define zonhit::native::points_${level}")
  endif()
  set(checked TRUE)
endforeach()
if(NOT checked)
  message(FATAL_ERROR "no vector level objects among [${OBJECTS}]")
endif()
if(problems)
  message(FATAL_ERROR "vector level objects define more than their entry:${problems}")
endif()
message(STATUS "each vector level's object defines only its entry point")
