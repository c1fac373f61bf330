# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DSOURCE_DIR=<zonhit/> -DMODULES="a;b" -DOBJDUMP=<objdump> -P check_prefetch.cmake
# Where zonhit's source asks for prefetching (__builtin_prefetch outside
# comments), every built module must hold prefetch instructions: a compiler may
# drop a prefetch whose call it finds free of effects.
file(GLOB sources "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cc")
set(asks FALSE)
foreach(f IN LISTS sources)
  file(STRINGS "${f}" lines REGEX "__builtin_prefetch")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ ]*//")
      set(asks TRUE)
    endif()
  endforeach()
endforeach()
if(NOT asks)
  message(STATUS "the source asks for no prefetching")
  return()
endif()
set(problems "")
foreach(module IN LISTS MODULES)
  execute_process(COMMAND "${OBJDUMP}" -d --no-show-raw-insn "${module}"
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${module}")
  endif()
  string(REGEX MATCHALL "\tprefetch[a-z0-9]*" found "${out}")
  list(LENGTH found n)
  message(STATUS "${module}: ${n} prefetch instructions")
  if(n EQUAL 0)
    string(APPEND problems "\n  ${module}")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "the source asks for prefetching, but these modules hold none:${problems}")
endif()
