# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DTARBALL=<zon-x.y.z.tar.gz> -DSOURCE_DIR=<project> -DMKOCTFILE=<mkoctfile> -DWORK=<folder>
#       -P check_tarball.cmake
# The package holds what building the modules needs and no test-only file:
#   - no file of it is one of the tests' (tests/), by its content;
#   - every source of its src/ is one the Makefile compiles (the common
#     objects, the probe, each module's sources of modules.mk, zonhit's levels
#     of levels.h) or one the compiler reads for those: nothing unused.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xzf "${TARBALL}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot unpack ${TARBALL}")
endif()
file(GLOB src LIST_DIRECTORIES true "${WORK}/*/src")
file(GLOB_RECURSE shipped LIST_DIRECTORIES false RELATIVE "${WORK}" "${WORK}/*")
set(problems "")

# Nothing of the tests.
file(GLOB_RECURSE test_files LIST_DIRECTORIES false "${SOURCE_DIR}/tests/*")
set(test_hashes "")
foreach(f IN LISTS test_files)
  file(SHA256 "${f}" hash)
  list(APPEND test_hashes "${hash}")
endforeach()
foreach(entry IN LISTS shipped)
  file(SHA256 "${WORK}/${entry}" hash)
  if(hash IN_LIST test_hashes)
    string(APPEND problems "\n  ${entry}: a file of the tests")
  endif()
endforeach()

# Every source used: what the Makefile compiles, and what the compiler reads
# for it with the Makefile's flags (-MM: evaluating the preprocessor's
# conditions, so that a file only a test build would include counts as
# unused).
set(roots "")
if(EXISTS "${src}/modules.mk")
  file(READ "${src}/modules.mk" modules_mk)
  string(REGEX MATCHALL "[A-Za-z0-9_/]+[.]cc" roots "${modules_mk}")
endif()
file(READ "${src}/Makefile" makefile)
string(REGEX MATCHALL "[A-Za-z0-9_/]+[.](o|cc)" made "${makefile}")
list(TRANSFORM made REPLACE "[.]o$" ".cc")
execute_process(COMMAND "${MKOCTFILE}" -p CXX OUTPUT_VARIABLE cxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${MKOCTFILE}" -p INCFLAGS OUTPUT_VARIABLE incflags OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(cxx UNIX_COMMAND "${cxx}")
separate_arguments(incflags UNIX_COMMAND "${incflags}")
# zonhit's levels as the Makefile reads them: levels.h, preprocessed.
execute_process(COMMAND ${cxx} -E -P -w -DZONHIT_LIST_LEVELS -x c++ zonhit/levels.h
                WORKING_DIRECTORY "${src}" OUTPUT_VARIABLE levels RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${cxx} cannot read the levels of zonhit/levels.h")
endif()
separate_arguments(levels UNIX_COMMAND "${levels}")
list(TRANSFORM levels REPLACE "(.+)" "zonhit/points_\\1.cc")
set(roots ${roots} ${made} ${levels})
list(FILTER roots EXCLUDE REGEX "%")
list(REMOVE_DUPLICATES roots)
set(used "")
foreach(root IN LISTS roots)
  if(NOT EXISTS "${src}/${root}")
    continue()
  endif()
  execute_process(COMMAND ${cxx} -MM -std=c++17 -DZON_FUSED_PRODUCTS=1 -Icommon -Izonhit ${incflags} "${root}"
                  WORKING_DIRECTORY "${src}" OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${cxx} -MM cannot read ${root}")
  endif()
  string(REPLACE "\\\n" " " deps "${deps}")
  string(REGEX REPLACE "^[^:]*:" "" deps "${deps}")
  separate_arguments(deps UNIX_COMMAND "${deps}")
  foreach(d IN LISTS deps)
    if(NOT IS_ABSOLUTE "${d}")
      list(APPEND used "${d}")
    endif()
  endforeach()
endforeach()
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE "${src}" "${src}/*.cc" "${src}/*.h")
foreach(f IN LISTS sources)
  if(NOT f IN_LIST used)
    string(APPEND problems "\n  src/${f}: nothing the Makefile builds uses it")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "${TARBALL} holds what it should not:${problems}")
endif()
list(LENGTH shipped n)
list(REMOVE_DUPLICATES used)
list(LENGTH used u)
message(STATUS "${n} files, none of the tests'; the ${u} sources all used by the Makefile's build")
