# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The Windows x64 modules as MATLAB users get them: from the zip, unpacked
# afresh; its contents, the modules' version resources, exports and imports,
# the help files; and every shared case run by the stand-in host under Wine,
# headless, in a prefix of the build's own, from the unpacked folder.
if(NOT TARGET zon_windows)
  return()
endif()
find_program(ZON_WINE NAMES wine64 wine)
find_program(ZON_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
set(ZON_UNPACKED_DIR "${CMAKE_BINARY_DIR}/matlab-unpacked")
set(ZON_WINDOWS_DIR "${ZON_UNPACKED_DIR}/zon")
set(ZON_STANDIN_WINDOWS_DIR "${CMAKE_BINARY_DIR}/standin-windows")
set(ZON_WINE_ENV "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" "WINEDEBUG=-all" "DISPLAY=")

# zon_selftest draws its cases from tables the Windows modules are run on here.
foreach(f IN LISTS ZON_SHARED_CASE_FILES)
  if(NOT f IN_LIST ZON_SEPARATE_CASE_FILES)
    message(FATAL_ERROR "zon_selftest reads ${f}, which the Windows modules are not run on")
  endif()
endforeach()

add_test(NAME matlab.unpack
  COMMAND ${CMAKE_COMMAND} -DZIP=${ZON_MATLAB_ZIP} -DDIR=${ZON_UNPACKED_DIR}
          -P "${CMAKE_CURRENT_SOURCE_DIR}/unpack_zip.cmake")
set_tests_properties(matlab.unpack PROPERTIES FIXTURES_SETUP matlab_unpacked)
# The zip and the folder hold exactly the deliverables; the modules carry
# their version resource and no debug sections; the help files are MATLAB's
# kind, Contents.m lists every function, and the examples are the Octave
# help's.
add_test(NAME matlab.deliverables
  COMMAND ${ZON_OCTAVE_RUN} --eval
    "addpath('${CMAKE_CURRENT_SOURCE_DIR}/octave'); matlab_check('${ZON_MATLAB_ZIP}', '${ZON_WINDOWS_DIR}', '${ZON_MATLAB_DIR}', '${CMAKE_BINARY_DIR}', '${PROJECT_VERSION}', '${ZON_MINGW_OBJDUMP}')")
set_tests_properties(matlab.deliverables PROPERTIES FIXTURES_REQUIRED matlab_unpacked)
add_test(NAME prefetch.windows
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/zonhit -DOBJDUMP=${ZON_MINGW_OBJDUMP}
          -DMODULES=${ZON_WINDOWS_DIR}/zonhit.mexw64 -P "${CMAKE_CURRENT_SOURCE_DIR}/check_prefetch.cmake")
set_tests_properties(prefetch.windows PROPERTIES FIXTURES_REQUIRED matlab_unpacked)

if(ZON_WINE)
  add_test(NAME windows.prefix COMMAND ${ZON_WINE} cmd /c exit)
  # Wine makes its prefix: 7 s here, longer on a first run elsewhere.
  set_tests_properties(windows.prefix PROPERTIES ENVIRONMENT "${ZON_WINE_ENV}" FIXTURES_SETUP wine_prefix
                       TIMEOUT 180)
else()
  message(WARNING "The Windows modules are built but not run: Wine is missing. "
                  "Install it with: apt-get install wine64")
endif()

foreach(pair IN LISTS ZON_MODULE_KERNELS)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 module)
  list(GET pair 1 kernel)
  add_test(NAME windows.exports.${module}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${ZON_WINDOWS_DIR}/${module}.mexw64
            -DOBJDUMP=${ZON_MINGW_OBJDUMP} -P "${CMAKE_CURRENT_SOURCE_DIR}/check_pe.cmake")
  set_tests_properties(windows.exports.${module} PROPERTIES FIXTURES_REQUIRED matlab_unpacked)
  if(ZON_WINE)
    # The module by a path, from the unpacked folder; the host's DLLs beside
    # the runner.
    add_test(NAME windows.${module}
      COMMAND ${ZON_WINE} "${ZON_STANDIN_WINDOWS_DIR}/standin_runner.exe" ./${module}.mexw64 ${module} ${kernel}
              ${ZON_SEPARATE_CASE_FILES}
      WORKING_DIRECTORY "${ZON_WINDOWS_DIR}")
    set_tests_properties(windows.${module} PROPERTIES ENVIRONMENT "${ZON_WINE_ENV}"
                         FIXTURES_REQUIRED "wine_prefix;matlab_unpacked")
  endif()
endforeach()
