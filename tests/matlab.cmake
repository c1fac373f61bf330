# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The MATLAB modules as users get them, for Windows x64 and Linux x86-64: from
# the one zip, unpacked afresh; its contents, the help files; the Windows
# modules' version resources, exports and imports; the Linux modules' dynamic
# section, exports and symbol versions; every case table the MATLAB rule holds
# to, the hardening cases among them, run from the unpacked folder by the
# stand-in host, the Windows modules under Wine (headless, in a prefix of the
# build's own), the Linux ones natively, plainly and in the stand-in host
# built under AddressSanitizer; and the two platforms' results bit for bit
# the same.
if(NOT TARGET zon_windows OR NOT TARGET zon_linux)
  return()
endif()
find_program(ZON_WINE NAMES wine64 wine)
find_program(ZON_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
set(ZON_UNPACKED_DIR "${CMAKE_BINARY_DIR}/matlab-unpacked")
set(ZON_UNPACKED_FOLDER "${ZON_UNPACKED_DIR}/zon")
set(ZON_STANDIN_WINDOWS_DIR "${CMAKE_BINARY_DIR}/standin-windows")
set(ZON_STANDIN_LINUX_DIR "${CMAKE_BINARY_DIR}/standin-linux")
set(ZON_MATLAB_OUTPUTS_DIR "${CMAKE_BINARY_DIR}/matlab-outputs")
file(MAKE_DIRECTORY "${ZON_MATLAB_OUTPUTS_DIR}")
set(ZON_WINE_ENV "WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix" "WINEDEBUG=-all" "DISPLAY=")

# zon_selftest draws its cases from tables the MATLAB modules are run on here.
foreach(f IN LISTS ZON_SHARED_CASE_FILES)
  if(NOT f IN_LIST ZON_SEPARATE_CASE_FILES)
    message(FATAL_ERROR "zon_selftest reads ${f}, which the MATLAB modules are not run on")
  endif()
endforeach()

add_test(NAME matlab.unpack
  COMMAND ${CMAKE_COMMAND} -DZIP=${ZON_MATLAB_ZIP} -DDIR=${ZON_UNPACKED_DIR}
          -P "${CMAKE_CURRENT_SOURCE_DIR}/unpack_zip.cmake")
set_tests_properties(matlab.unpack PROPERTIES FIXTURES_SETUP matlab_unpacked)
# The zip and the folder hold exactly the deliverables; the Windows modules
# carry their version resource and no debug sections; the help files are
# MATLAB's kind, Contents.m lists every function, and the examples are the
# Octave help's.
add_test(NAME matlab.deliverables
  COMMAND ${ZON_OCTAVE_RUN} --eval
    "addpath('${CMAKE_CURRENT_SOURCE_DIR}/octave'); matlab_check('${ZON_MATLAB_ZIP}', '${ZON_UNPACKED_FOLDER}', '${ZON_MATLAB_DIR}', '${CMAKE_BINARY_DIR}', '${PROJECT_VERSION}', '${ZON_MINGW_OBJDUMP}')")
set_tests_properties(matlab.deliverables PROPERTIES FIXTURES_REQUIRED matlab_unpacked)
# zon_build, for the platforms no binary ships for: run by Octave's own mex
# from the unpacked zip in a clean folder, its modules pass every case table
# and give the shipped Octave build's bits.
set(ZON_SOURCE_BUILD_DIR "${CMAKE_BINARY_DIR}/zon-build")
add_test(NAME zon_build.octave
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/zon_build_check.sh" "${ZON_UNPACKED_FOLDER}" "${ZON_SOURCE_BUILD_DIR}")
set_tests_properties(zon_build.octave PROPERTIES FIXTURES_REQUIRED matlab_unpacked FIXTURES_SETUP zon_built
  TIMEOUT 600)
zon_octave_test(zon_build.cases MODULES "${ZON_SOURCE_BUILD_DIR}/zon" EVAL "${ZON_ALL_OCTAVE_CASES_CALL}")
zon_octave_test(zon_build.same_bits MODULES "${ZON_SOURCE_BUILD_DIR}/zon"
  EVAL "cpu_outputs('compare', '${ZON_CPU_REFERENCE}')")
set_tests_properties(zon_build.cases zon_build.same_bits PROPERTIES FIXTURES_REQUIRED "zon_built;cpu_reference")
add_test(NAME prefetch.windows
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/zonhit -DOBJDUMP=${ZON_MINGW_OBJDUMP}
          -DMODULES=${ZON_UNPACKED_FOLDER}/zonhit.mexw64 -P "${CMAKE_CURRENT_SOURCE_DIR}/check_prefetch.cmake")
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

foreach(module IN LISTS ZON_MODULES)
  set(kernel ${ZON_KERNEL_${module}})
  add_test(NAME windows.exports.${module}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${ZON_UNPACKED_FOLDER}/${module}.mexw64
            -DOBJDUMP=${ZON_MINGW_OBJDUMP} -P "${CMAKE_CURRENT_SOURCE_DIR}/check_pe.cmake")
  set_tests_properties(windows.exports.${module} PROPERTIES FIXTURES_REQUIRED matlab_unpacked)
  add_test(NAME linux.exports.${module}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${ZON_UNPACKED_FOLDER}/${module}.mexa64
            "-DEXPECTED=mexFunction;mexfilerequiredapiversion" -DNM=${ZON_NM}
            -P "${CMAKE_CURRENT_SOURCE_DIR}/check_exports.cmake")
  add_test(NAME linux.elf.${module}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${ZON_UNPACKED_FOLDER}/${module}.mexa64
            -DREADELF=${ZON_READELF} -DOBJDUMP=${ZON_OBJDUMP} -P "${CMAKE_CURRENT_SOURCE_DIR}/check_elf.cmake")
  set_tests_properties(linux.exports.${module} linux.elf.${module} PROPERTIES FIXTURES_REQUIRED matlab_unpacked)
  # The module by a path, from the unpacked folder; the host's libraries
  # beside the runner (and found by it). Each run writes what every case gave.
  add_test(NAME linux.${module}
    COMMAND "${ZON_STANDIN_LINUX_DIR}/standin_runner" --outputs "${ZON_MATLAB_OUTPUTS_DIR}/linux-${module}.txt"
            ${ZON_CASE_GROUP_${module}} ./${module}.mexa64 ${module} ${kernel} ${ZON_SEPARATE_CASE_FILES}
    WORKING_DIRECTORY "${ZON_UNPACKED_FOLDER}")
  set_tests_properties(linux.${module} PROPERTIES FIXTURES_REQUIRED matlab_unpacked
                       FIXTURES_SETUP matlab_outputs)
  add_test(NAME linux.asan.${module}
    COMMAND "${CMAKE_BINARY_DIR}/asan-standin/standin_runner" ${ZON_CASE_GROUP_${module}} ./${module}.mexa64
            ${module} ${kernel}
            ${ZON_SEPARATE_CASE_FILES}
    WORKING_DIRECTORY "${ZON_UNPACKED_FOLDER}")
  set_tests_properties(linux.asan.${module} PROPERTIES FIXTURES_REQUIRED matlab_unpacked
                       ENVIRONMENT "${ZON_SANITIZER_ENV}")
  if(ZON_WINE)
    add_test(NAME windows.${module}
      COMMAND ${ZON_WINE} "${ZON_STANDIN_WINDOWS_DIR}/standin_runner.exe"
              --outputs "${ZON_MATLAB_OUTPUTS_DIR}/windows-${module}.txt" ${ZON_CASE_GROUP_${module}}
              ./${module}.mexw64 ${module} ${kernel}
              ${ZON_SEPARATE_CASE_FILES}
      WORKING_DIRECTORY "${ZON_UNPACKED_FOLDER}")
    set_tests_properties(windows.${module} PROPERTIES ENVIRONMENT "${ZON_WINE_ENV}"
                         FIXTURES_REQUIRED "wine_prefix;matlab_unpacked" FIXTURES_SETUP matlab_outputs)
    # The same arithmetic on both platforms: every case's result, bit for bit.
    add_test(NAME matlab.same_bits.${module}
      COMMAND ${CMAKE_COMMAND} -E compare_files "${ZON_MATLAB_OUTPUTS_DIR}/linux-${module}.txt"
              "${ZON_MATLAB_OUTPUTS_DIR}/windows-${module}.txt")
    set_tests_properties(matlab.same_bits.${module} PROPERTIES FIXTURES_REQUIRED matlab_outputs)
  endif()
endforeach()
