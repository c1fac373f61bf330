# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DMODULE=<file.mexw64> -DOBJDUMP=<objdump> -P check_pe.cmake
# Fails unless the module is a PE32+ x86-64 DLL that exports exactly mexFunction
# and mexfilerequiredapiversion, imports from libmx.dll and libmex.dll only the
# calls our .def files list, needs no DLL but those two and the system's, and
# carries a version resource and no debug sections.
execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${MODULE}")
endif()
set(problems "")
if(NOT out MATCHES "file format pei-x86-64")
  string(APPEND problems "\n  not a PE32+ x86-64 image")
endif()
if(NOT out MATCHES "Characteristics [^\n]*\n([^\n]*\n)*[^\n]*DLL")
  string(APPEND problems "\n  not a DLL")
endif()

# Exports: the names after "[Ordinal/Name Pointer] Table".
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" table "${out}")
string(REGEX MATCHALL "[[] *[0-9]+[]] [A-Za-z_0-9]+" exported "${table}")
list(TRANSFORM exported REPLACE "^[[] *[0-9]+[]] " "")
list(SORT exported)
if(NOT exported STREQUAL "mexFunction;mexfilerequiredapiversion")
  string(APPEND problems "\n  exports [${exported}]")
endif()

# Imports, DLL by DLL.
string(REGEX MATCHALL "DLL Name: [^\n]+\n(\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_0-9]+\n)*" blocks "${out}")
foreach(def libmx libmex)
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../common/${def}.def" lines REGEX "^    [A-Za-z_0-9]+$")
  list(TRANSFORM lines STRIP)
  set(allowed_${def} ${lines})
endforeach()
foreach(block IN LISTS blocks)
  string(REGEX MATCH "DLL Name: ([^\n]+)" _ "${block}")
  string(TOLOWER "${CMAKE_MATCH_1}" dll)
  string(REGEX MATCHALL "[0-9]+ +[A-Za-z_0-9]+\n" calls "${block}")
  list(TRANSFORM calls REPLACE "^[0-9]+ +" "")
  list(TRANSFORM calls STRIP)
  if(dll STREQUAL "libmx.dll" OR dll STREQUAL "libmex.dll")
    string(REPLACE ".dll" "" def "${dll}")
    foreach(call IN LISTS calls)
      if(NOT call IN_LIST allowed_${def})
        string(APPEND problems "\n  imports ${call} from ${dll}")
      endif()
    endforeach()
  elseif(NOT dll MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-.*)\\.dll$")
    string(APPEND problems "\n  needs ${dll}")
  endif()
endforeach()
if(NOT out MATCHES "DLL Name: libmx.dll" OR NOT out MATCHES "DLL Name: libmex.dll")
  string(APPEND problems "\n  does not bind libmx.dll and libmex.dll")
endif()

execute_process(COMMAND "${OBJDUMP}" -h "${MODULE}" OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.debug_")
  string(APPEND problems "\n  carries debug sections")
endif()
if(NOT sections MATCHES " \\.rsrc ")
  string(APPEND problems "\n  has no resource section")
endif()

if(problems)
  message(FATAL_ERROR "${MODULE}:${problems}")
endif()
message(STATUS "${MODULE}: PE32+ DLL exporting [${exported}], host calls from libmx.dll and libmex.dll only")
