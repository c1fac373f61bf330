# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake -DSTAGE=<the package's staged src/> -DWORK=<folder> -P check_package_probe.cmake
# The package's Makefile asks a one-line module what every MEX file of this
# Octave exports: where nm fails, so must the Makefile, never going on with an
# empty list; with the real nm it makes the list.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${STAGE}/" DESTINATION "${WORK}")
execute_process(COMMAND make -C "${WORK}" exports/required NM=false
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the Makefile went on with a failing nm")
endif()
message(STATUS "with a failing nm the Makefile stops: ${err}")
execute_process(COMMAND make -C "${WORK}" exports/required RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/exports/required")
  message(FATAL_ERROR "the Makefile cannot ask this Octave what a MEX file exports")
endif()
file(READ "${WORK}/exports/required" required)
message(STATUS "what every MEX file of this Octave exports besides mexFunction: '${required}'")
