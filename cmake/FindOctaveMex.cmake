# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# Finds GNU Octave's MEX build environment, asking mkoctfile (its -p queries and
# a probe module it links) rather than naming Octave's libraries, so that what
# a newer Octave adds to every MEX file reaches ours unchanged.
#
# Defines:
#   OctaveMex_FOUND
#   Octave::mex          imported target: Octave's include directories
#   OCTAVE_MEX_LIBRARIES the library holding the MEX calls, for a module's link
#                        (LIBOCTMEX where mkoctfile knows it, Octave 10 and
#                        later; LIBOCTINTERP before)
#   OCTAVE_MKOCTFILE     mkoctfile, which links every Octave module (--mex)
#   OCTAVE_MEXEXT        the extension under which Octave loads MEX modules
#   OCTAVE_VERSION_STRING  the Octave the modules are built for
#   OCTAVE_MEX_REQUIRED_EXPORTS  what mkoctfile puts into every MEX file and
#                        the module must export besides mexFunction (from
#                        Octave 10 on: __octave_mex_soversion__)
#   OCTAVE_CLI           the command-line interpreter, for tests and benchmarks

find_program(OCTAVE_MKOCTFILE mkoctfile)
find_program(OCTAVE_CLI octave-cli)

# _zon_mkoctfile_print(<var> <name>): mkoctfile -p <name>, or "" where unknown.
function(_zon_mkoctfile_print var name)
  execute_process(COMMAND "${OCTAVE_MKOCTFILE}" -p ${name}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    set(value "")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

if(OCTAVE_MKOCTFILE AND OCTAVE_CLI)
  _zon_mkoctfile_print(OCTAVE_OCTINCLUDEDIR OCTINCLUDEDIR)
  _zon_mkoctfile_print(OCTAVE_OCTLIBDIR OCTLIBDIR)
  _zon_mkoctfile_print(_zon_mex_lib LIBOCTMEX)
  if(NOT _zon_mex_lib)
    _zon_mkoctfile_print(_zon_mex_lib LIBOCTINTERP)
  endif()
  separate_arguments(OCTAVE_MEX_LIBRARIES UNIX_COMMAND "-L${OCTAVE_OCTLIBDIR} ${_zon_mex_lib}")
  execute_process(COMMAND "${OCTAVE_CLI}" -q --norc --no-history --eval "printf('%s %s', mexext(), version())"
                  OUTPUT_VARIABLE _zon_octave OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  separate_arguments(_zon_octave UNIX_COMMAND "${_zon_octave}")
  list(LENGTH _zon_octave _zon_n)
  if(_zon_n EQUAL 2)
    list(GET _zon_octave 0 OCTAVE_MEXEXT)
    list(GET _zon_octave 1 OCTAVE_VERSION_STRING)
  endif()
  find_path(OCTAVE_MEX_INCLUDE_DIR mex.h HINTS "${OCTAVE_OCTINCLUDEDIR}" NO_DEFAULT_PATH)

  # A module of one empty mexFunction (common/mex_probe.cc), linked by
  # mkoctfile: whatever else it defines, every MEX file of this Octave must
  # define and export.
  set(_zon_probe "${CMAKE_BINARY_DIR}/CMakeFiles/octave-mex-probe")
  file(MAKE_DIRECTORY "${_zon_probe}")
  execute_process(COMMAND "${OCTAVE_MKOCTFILE}" --mex -o probe.${OCTAVE_MEXEXT}
                          "${CMAKE_CURRENT_LIST_DIR}/../common/mex_probe.cc"
                  WORKING_DIRECTORY "${_zon_probe}" RESULT_VARIABLE _zon_rc
                  OUTPUT_VARIABLE _zon_out ERROR_VARIABLE _zon_out)
  find_program(OCTAVE_NM nm)
  if(_zon_rc EQUAL 0 AND OCTAVE_NM)
    execute_process(COMMAND "${OCTAVE_NM}" -D --defined-only "${_zon_probe}/probe.${OCTAVE_MEXEXT}"
                    OUTPUT_VARIABLE _zon_out RESULT_VARIABLE _zon_rc)
    string(REGEX MATCHALL "[^\n]+" _zon_lines "${_zon_out}")
    set(OCTAVE_MEX_REQUIRED_EXPORTS "")
    foreach(line IN LISTS _zon_lines)
      string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
      if(NOT name STREQUAL "mexFunction")
        list(APPEND OCTAVE_MEX_REQUIRED_EXPORTS "${name}")
      endif()
    endforeach()
    set(_zon_probe_ok TRUE)
  else()
    message(WARNING "mkoctfile --mex cannot link a one-line module:\n${_zon_out}")
  endif()
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OctaveMex
  REQUIRED_VARS OCTAVE_MKOCTFILE OCTAVE_CLI OCTAVE_MEX_INCLUDE_DIR OCTAVE_MEXEXT _zon_probe_ok
  VERSION_VAR OCTAVE_VERSION_STRING
  REASON_FAILURE_MESSAGE
    "Octave and its development files are needed: install the Debian packages with 'apt-get install octave liboctave-dev'")

if(OctaveMex_FOUND AND NOT TARGET Octave::mex)
  get_filename_component(_octave_inc_parent "${OCTAVE_MEX_INCLUDE_DIR}" DIRECTORY)
  add_library(Octave::mex INTERFACE IMPORTED)
  set_target_properties(Octave::mex PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OCTAVE_MEX_INCLUDE_DIR};${_octave_inc_parent}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${OCTAVE_MEX_INCLUDE_DIR};${_octave_inc_parent}")
endif()
