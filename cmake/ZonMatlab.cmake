# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# What MATLAB users get, for Windows x64 and Linux x86-64 alike, assembled
# from the Windows and the Linux sub-builds, as one folder for both platforms
# (MATLAB loads the .mexw64 files on Windows, the .mexa64 files on Linux):
#   build/matlab/                    each module as .mexw64 and as .mexa64,
#                                    their help files, Contents.m,
#                                    zon_selftest.m, the functions for many
#                                    machines and their job script,
#                                    the functions for maps (zonset),
#                                    zon_build with its sources in src/,
#                                    INSTALL.txt and LICENSE, and nothing else
#                                    (the stand-in hosts the tests run them in
#                                    are in build/standin-windows/ and
#                                    build/standin-linux/)
#   build/zon-<version>-matlab.zip   the same files under a folder zon/
set(ZON_MATLAB_DIR "${CMAKE_BINARY_DIR}/matlab")
set(ZON_MATLAB_ZIP "${CMAKE_BINARY_DIR}/zon-${PROJECT_VERSION}-matlab.zip")
set(ZON_MATLAB_FILES_DIR "${CMAKE_BINARY_DIR}/matlab-files")
set(ZON_MATLAB_MODULES "")
foreach(module IN LISTS ZON_FUNCTIONS)
  list(APPEND ZON_MATLAB_MODULES "${CMAKE_BINARY_DIR}/windows/${module}.mexw64"
       "${CMAKE_BINARY_DIR}/linux/${module}.mexa64")
endforeach()

# INSTALL.txt names each function with the first sentence of its help.
set(ZON_INSTALL_FUNCTIONS "")
foreach(module IN LISTS ZON_FUNCTIONS)
  zon_help_field(summary ${module} summary)
  string(APPEND ZON_INSTALL_FUNCTIONS "  ${module}   ${summary}\n")
endforeach()
string(REGEX REPLACE "\n$" "" ZON_INSTALL_FUNCTIONS "${ZON_INSTALL_FUNCTIONS}")
configure_file(package/matlab/INSTALL.in "${ZON_MATLAB_FILES_DIR}/INSTALL.txt" @ONLY NEWLINE_STYLE CRLF)
zon_contents("${ZON_MATLAB_FILES_DIR}/Contents.m")  # ZonPackage.cmake

# zon_build, for the platforms no binary ships for: its table of what to
# compile, made from modules.mk (each module's sources, those of the kernels
# it takes in, and whether zonhit's vector levels are among them), and the
# sources, in src/ (each module's and common/, without their tests).
set(ZON_BUILD_MODULES "")
foreach(module IN LISTS ZON_FUNCTIONS)
  set(sources ${ZON_SOURCES_${module}})
  set(levels false)
  set(taken ${module} ${ZON_WITH_${module}})
  foreach(with IN LISTS ZON_WITH_${module})
    set(theirs ${ZON_SOURCES_${with}})
    list(POP_FRONT theirs)
    list(APPEND sources ${theirs})
  endforeach()
  list(REMOVE_DUPLICATES sources)
  if("zonhit" IN_LIST taken)
    set(levels true)
  endif()
  list(TRANSFORM sources PREPEND "'")
  list(TRANSFORM sources APPEND "'")
  list(JOIN sources ", " sources)
  string(APPEND ZON_BUILD_MODULES "  '${module}', {${sources}}, ${levels}\n")
endforeach()
set(ZON_BUILD_LEVELS "")
foreach(level IN LISTS ZONHIT_LEVELS)
  list(APPEND ZON_BUILD_LEVELS "'zonhit/points_${level}.cc'")
endforeach()
list(JOIN ZON_BUILD_LEVELS ", " ZON_BUILD_LEVELS)
configure_file(package/matlab/zon_build_table.m.in "${ZON_MATLAB_FILES_DIR}/zon_build_table.m" @ONLY)
set(ZON_BUILD_SOURCES ${ZON_MODULE_SOURCES})  # ZonPackage.cmake's
list(REMOVE_ITEM ZON_BUILD_SOURCES common/mex_probe.cc)
set(_zon_build_copies "")
foreach(f IN LISTS ZON_BUILD_SOURCES)
  list(APPEND _zon_build_copies COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/${f}" "${ZON_MATLAB_DIR}/src/${f}")
endforeach()

set(ZON_MATLAB_FOLDER_FILES ${ZON_MATLAB_MODULES} ${ZON_MATLAB_HELP} "${ZON_MATLAB_FILES_DIR}/Contents.m"
    "${ZON_MATLAB_FILES_DIR}/INSTALL.txt" "${ZON_SELFTEST}" ${ZON_CLUSTER_FILES} ${ZON_MAP_FILES}
    "${CMAKE_SOURCE_DIR}/LICENSE"
    "${CMAKE_SOURCE_DIR}/package/matlab/zon_build.m")
# Made anew at every build, which takes under a second: the modules are the
# sub-builds' outputs, which this build does not track file by file (a
# sub-build itself is built again only when its inputs change).
add_custom_target(matlab-zip ALL
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZON_MATLAB_DIR}" "${CMAKE_BINARY_DIR}/matlab-zip"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZON_MATLAB_DIR}/private" "${CMAKE_BINARY_DIR}/matlab-zip"
  COMMAND "${CMAKE_COMMAND}" -E copy ${ZON_MATLAB_FOLDER_FILES} "${ZON_MATLAB_DIR}"
  COMMAND "${CMAKE_COMMAND}" -E copy ${ZON_CLUSTER_PRIVATE} "${ZON_MATLAB_FILES_DIR}/zon_build_table.m"
          "${ZON_MATLAB_DIR}/private"
  ${_zon_build_copies}
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${ZON_MATLAB_DIR}" "${CMAKE_BINARY_DIR}/matlab-zip/zon"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${ZON_MATLAB_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${CMAKE_BINARY_DIR}/matlab-zip"
          "${CMAKE_COMMAND}" -E tar cf "${ZON_MATLAB_ZIP}" --format=zip zon
  DEPENDS "${ZON_MATLAB_FILES_DIR}/Contents.m" ${ZON_MATLAB_HELP} "${ZON_SELFTEST}" ${ZON_CLUSTER_FILES}
          ${ZON_MAP_FILES} ${ZON_CLUSTER_PRIVATE} "${ZON_MATLAB_FILES_DIR}/zon_build_table.m" package/matlab/zon_build.m
  BYPRODUCTS "${ZON_MATLAB_ZIP}"
  COMMENT "MATLAB users' folder build/matlab and ${ZON_PACKAGE_NAME}-matlab.zip"
  VERBATIM)
add_dependencies(matlab-zip zon_windows zon_linux help_files)
