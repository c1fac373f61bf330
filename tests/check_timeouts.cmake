# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DCTEST=<ctest> -DBUILD_DIR=<build> -P check_timeouts.cmake
# Every test of the suite, those GoogleTest's discovery adds included, has a
# TIMEOUT of its own, so that a hang fails in minutes, not at CTest's default
# of 25.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${CTEST}" --show-only=json-v1 WORKING_DIRECTORY "${BUILD_DIR}"
                OUTPUT_VARIABLE json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed")
endif()
string(JSON count LENGTH "${json}" tests)
set(missing "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${json}" tests ${i} name)
  set(timeout "")
  string(JSON properties ERROR_VARIABLE none LENGTH "${json}" tests ${i} properties)
  if(properties GREATER 0)
    math(EXPR p_last "${properties} - 1")
    foreach(p RANGE ${p_last})
      string(JSON property GET "${json}" tests ${i} properties ${p} name)
      if(property STREQUAL "TIMEOUT")
        string(JSON timeout GET "${json}" tests ${i} properties ${p} value)
      endif()
    endforeach()
  endif()
  if(NOT timeout)
    string(APPEND missing "\n  ${name}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "tests without a TIMEOUT:${missing}")
endif()
message(STATUS "each of the ${count} tests has a TIMEOUT")
