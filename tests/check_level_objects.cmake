# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DOBJECTS="a.o;b.o" -DLEVELS="avx512;avx2;sse2" -DNM=<nm> -P check_level_objects.cmake
# Each vector level's object file (one per level of zonhit/levels.h) holds code
# compiled for its level, so it must define no symbol other code could bind to
# besides its entry point and its CPU check (compiled for the baseline, before
# the level's target region): an inline function or template emitted there
# (weak, global) could be picked by the linker for baseline code, and end a
# session with an illegal instruction on a CPU without that level.
set(problems "")
foreach(level IN LISTS LEVELS)
  set(object "")
  foreach(o IN LISTS OBJECTS)
    get_filename_component(file "${o}" NAME)
    if(file STREQUAL "points_${level}.cc.o")
      set(object "${o}")
    endif()
  endforeach()
  if(NOT object)
    string(APPEND problems "\n  no object file for the level ${level} among [${OBJECTS}]")
    continue()
  endif()
  execute_process(COMMAND "${NM}" -C --defined-only --extern-only "${object}"
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${object}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${out}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES " T zonhit::native::(points|cpu_runs)_${level}\\(")
      string(APPEND problems "\n  points_${level}.cc.o: ${line}")
    endif()
  endforeach()
  foreach(symbol IN ITEMS points cpu_runs)
    if(NOT out MATCHES " T zonhit::native::${symbol}_${level}\\(")
      string(APPEND problems "\n  points_${level}.cc.o does not define zonhit::native::${symbol}_${level}")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "vector level objects define more than their entry and CPU check:${problems}")
endif()
message(STATUS "the objects of the levels ${LEVELS} define only their entry and CPU check")
