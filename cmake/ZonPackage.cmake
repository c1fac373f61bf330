# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# `cmake --build build --target octave-package` writes build/zon-<version>.tar.gz:
# an Octave package whose src/Makefile builds the modules with mkoctfile from
# the same sources (modules.mk), flags and arithmetic as this build.
set(ZON_RELEASE_DATE "2026-12-18")
set(ZON_PACKAGE_NAME "zon-${PROJECT_VERSION}")
set(ZON_PACKAGE_STAGE "${CMAKE_BINARY_DIR}/package/${ZON_PACKAGE_NAME}")
set(ZON_PACKAGE_TARBALL "${CMAKE_BINARY_DIR}/${ZON_PACKAGE_NAME}.tar.gz")
configure_file(package/DESCRIPTION.in "${CMAKE_BINARY_DIR}/package/DESCRIPTION" @ONLY)

set(_zon_globs common/*.h common/*.cc)
foreach(module IN LISTS ZON_MODULES)
  list(APPEND _zon_globs ${module}/*.h ${module}/*.cc)
endforeach()
file(GLOB ZON_PACKAGE_SOURCES CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" ${_zon_globs})
# The MATLAB build's own pieces are not part of the Octave package.
list(REMOVE_ITEM ZON_PACKAGE_SOURCES common/host_matlab.h common/release_stamp.cc)
# The functions for many machines and their Slurm job script, as they are,
# and the functions only they call (private/, which Octave and MATLAB alike
# let only the functions of the folder above see).
file(GLOB ZON_CLUSTER_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cluster/zon_*")
file(GLOB ZON_CLUSTER_PRIVATE CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cluster/private/*.m")

set(copies "")
foreach(f IN LISTS ZON_PACKAGE_SOURCES)
  list(APPEND copies COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/${f}" "${ZON_PACKAGE_STAGE}/src/${f}")
endforeach()
add_custom_command(OUTPUT "${ZON_PACKAGE_TARBALL}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZON_PACKAGE_STAGE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZON_PACKAGE_STAGE}/inst/private" "${ZON_PACKAGE_STAGE}/src/help"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_BINARY_DIR}/package/DESCRIPTION"
          "${CMAKE_SOURCE_DIR}/package/COPYING" "${CMAKE_SOURCE_DIR}/package/INDEX"
          "${CMAKE_SOURCE_DIR}/package/NEWS" "${ZON_PACKAGE_STAGE}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/package/Makefile" "${CMAKE_SOURCE_DIR}/modules.mk"
          "${ZON_PACKAGE_STAGE}/src"
  COMMAND "${CMAKE_COMMAND}" -E copy ${ZON_OCTAVE_HELP} "${ZON_PACKAGE_STAGE}/src/help"
  COMMAND "${CMAKE_COMMAND}" -E copy "${ZON_SELFTEST}" ${ZON_CLUSTER_FILES} "${ZON_PACKAGE_STAGE}/inst"
  COMMAND "${CMAKE_COMMAND}" -E copy ${ZON_CLUSTER_PRIVATE} "${ZON_PACKAGE_STAGE}/inst/private"
  ${copies}
  COMMAND "${CMAKE_COMMAND}" -E chdir "${CMAKE_BINARY_DIR}/package"
          "${CMAKE_COMMAND}" -E tar czf "${ZON_PACKAGE_TARBALL}" "${ZON_PACKAGE_NAME}"
  DEPENDS package/Makefile modules.mk package/COPYING package/INDEX package/NEWS package/DESCRIPTION.in
          ${ZON_OCTAVE_HELP} "${ZON_SELFTEST}" ${ZON_CLUSTER_FILES} ${ZON_CLUSTER_PRIVATE} ${ZON_PACKAGE_SOURCES}
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  VERBATIM)
add_custom_target(octave-package ALL DEPENDS "${ZON_PACKAGE_TARBALL}")
