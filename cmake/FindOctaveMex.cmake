# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# Finds GNU Octave's MEX build environment through mkoctfile and its -p queries.
#
# Defines:
#   OctaveMex_FOUND
#   Octave::interp       imported target: Octave's include directories, liboctinterp
#   OCTAVE_MEXEXT        the extension under which Octave loads MEX modules
#   OCTAVE_CLI           the command-line interpreter, for tests and benchmarks

find_program(OCTAVE_MKOCTFILE mkoctfile)
find_program(OCTAVE_CLI octave-cli)

if(OCTAVE_MKOCTFILE AND OCTAVE_CLI)
  foreach(_var OCTINCLUDEDIR OCTLIBDIR LIBDIR)
    execute_process(COMMAND "${OCTAVE_MKOCTFILE}" -p ${_var}
                    OUTPUT_VARIABLE OCTAVE_${_var} OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      set(OCTAVE_${_var} "")
    endif()
  endforeach()
  execute_process(COMMAND "${OCTAVE_CLI}" -q --norc --no-history --eval "printf('%s', mexext())"
                  OUTPUT_VARIABLE OCTAVE_MEXEXT OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  find_library(OCTAVE_OCTINTERP_LIBRARY octinterp
               HINTS "${OCTAVE_OCTLIBDIR}" "${OCTAVE_LIBDIR}" NO_DEFAULT_PATH)
  find_path(OCTAVE_MEX_INCLUDE_DIR mex.h HINTS "${OCTAVE_OCTINCLUDEDIR}" NO_DEFAULT_PATH)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OctaveMex
  REQUIRED_VARS OCTAVE_MKOCTFILE OCTAVE_CLI OCTAVE_OCTINTERP_LIBRARY OCTAVE_MEX_INCLUDE_DIR
                OCTAVE_MEXEXT
  REASON_FAILURE_MESSAGE
    "Octave and its development files are needed: install the Debian packages with 'apt-get install octave liboctave-dev'")

if(OctaveMex_FOUND AND NOT TARGET Octave::interp)
  get_filename_component(_octave_inc_parent "${OCTAVE_MEX_INCLUDE_DIR}" DIRECTORY)
  add_library(Octave::interp SHARED IMPORTED)
  set_target_properties(Octave::interp PROPERTIES
    IMPORTED_LOCATION "${OCTAVE_OCTINTERP_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${OCTAVE_MEX_INCLUDE_DIR};${_octave_inc_parent}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${OCTAVE_MEX_INCLUDE_DIR};${_octave_inc_parent}")
endif()
