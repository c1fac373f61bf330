# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DMODULE=<file> -DEXPECTED="a;b" -DNM=<nm> -P check_exports.cmake
# Fails unless the module's dynamic symbol table defines exactly EXPECTED.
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
