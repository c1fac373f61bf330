# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DSOURCE_DIR=<dir> "-DMODULES=<modules.mk's list>" -P check_licence_headers.cmake
# Every source file of the project (code, build files, scripts, help sources)
# names its licence and copyright holder in its first lines, as the package's
# copyright scan expects; a plain MATLAB function file, whose first comment
# block must be its help, in the comments that follow that block, before its
# code.
set(files CMakeLists.txt .ci/run modules.mk)
foreach(dir common ${MODULES} cluster help package scripts cmake bench tests)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${dir}/*.cc" "${SOURCE_DIR}/${dir}/*.h" "${SOURCE_DIR}/${dir}/*.m" "${SOURCE_DIR}/${dir}/*.m.in"
    "${SOURCE_DIR}/${dir}/*.cmake" "${SOURCE_DIR}/${dir}/*.def" "${SOURCE_DIR}/${dir}/*.sh"
    "${SOURCE_DIR}/${dir}/*.help" "${SOURCE_DIR}/${dir}/CMakeLists.txt" "${SOURCE_DIR}/${dir}/Makefile")
  list(APPEND files ${found})
endforeach()
set(missing "")
foreach(f IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${f}" head LIMIT_COUNT 4)
  if(head MATCHES "^function ")
    # The function line, then its comments (help, then licence) up to the code.
    file(READ "${SOURCE_DIR}/${f}" text)
    string(REGEX MATCH "^function[^\n]*\n(%[^\n]*\n|\n)*" head "${text}")
  endif()
  if(NOT head MATCHES "SPDX-License-Identifier: MIT" OR NOT head MATCHES "Copyright \\(c\\) [0-9]+ The zon developers")
    string(APPEND missing "\n  ${f}")
  endif()
endforeach()
list(LENGTH files n)
if(missing)
  message(FATAL_ERROR "no licence and copyright lines at the top of:${missing}")
endif()
message(STATUS "${n} source files carry their licence and copyright lines")
