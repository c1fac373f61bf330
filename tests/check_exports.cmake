# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DMODULE=<file> -DEXPECTED="a;b" -DNM=<nm> [-DOCTAVE_VERSION=<v>] -P check_exports.cmake
# Fails unless the module's dynamic symbol table defines exactly EXPECTED. For
# an Octave module, OCTAVE_VERSION is the Octave it is built for: from Octave 10
# on, Octave loads no MEX file that lacks __octave_mex_soversion__, so EXPECTED
# must hold it there (whatever the build found that Octave to want).
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
if(OCTAVE_VERSION VERSION_GREATER_EQUAL 10 AND NOT "__octave_mex_soversion__" IN_LIST EXPECTED)
  message(FATAL_ERROR "Octave ${OCTAVE_VERSION} loads no MEX file without __octave_mex_soversion__, "
                      "and [${EXPECTED}] lacks it")
endif()
execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(found "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
  list(APPEND found "${name}")
endforeach()
list(SORT found)
set(want ${EXPECTED})
list(SORT want)
if(NOT found STREQUAL want)
  message(FATAL_ERROR "${MODULE} exports [${found}], expected exactly [${want}]")
endif()
message(STATUS "${MODULE} exports exactly [${found}]")
