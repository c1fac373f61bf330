# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The Octave package, as a user installs it: into a throwaway package prefix and
# home, loaded, its modules' bits compared with this build's on the generated
# set, its help, demos and pkg tests run, its compile lines and exports
# checked, then uninstalled.
set(ZON_PACKAGE_TEST_DIR "${CMAKE_BINARY_DIR}/package-test")
file(MAKE_DIRECTORY "${ZON_PACKAGE_TEST_DIR}/home")
zon_octave_test(octave.package MODULES "${CMAKE_CURRENT_SOURCE_DIR}/octave"
  EVAL "package_check('${ZON_PACKAGE_TARBALL}', '${ZON_PACKAGE_TEST_DIR}/prefix', '${ZON_CPU_REFERENCE}')"
  WORKING_DIRECTORY "${ZON_PACKAGE_TEST_DIR}"
  ENVIRONMENT "HOME=${ZON_PACKAGE_TEST_DIR}/home" FIXTURES_REQUIRED cpu_reference)

# The package's Makefile stops where nm fails.
add_test(NAME package.probe
  COMMAND ${CMAKE_COMMAND} "-DSTAGE=${ZON_PACKAGE_STAGE}/src" "-DWORK=${CMAKE_BINARY_DIR}/package-probe"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/check_package_probe.cmake")

# The Makefile links with what the linker takes, by a probe: with GNU ld,
# with a linker that takes only macOS's exported-symbols list, and with one
# that takes neither, each module exporting only what it lists.
add_test(NAME package.link_probe
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check_package_link.sh" "${ZON_PACKAGE_STAGE}/src"
          "${CMAKE_BINARY_DIR}/package-link")
set_tests_properties(package.link_probe PROPERTIES TIMEOUT 300)

# The tarball holds what building the modules needs, and nothing of the tests.
add_test(NAME package.contents
  COMMAND ${CMAKE_COMMAND} "-DTARBALL=${ZON_PACKAGE_TARBALL}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "-DMKOCTFILE=${OCTAVE_MKOCTFILE}" "-DWORK=${CMAKE_BINARY_DIR}/package-contents"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/check_tarball.cmake")

# The sbatch lines users paste: the README's, after pkg install in a clean
# HOME, and those zon_split and zon_join print, for hostile folder names.
add_test(NAME package.submit_lines
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/cluster/submit_lines.sh" "${ZON_PACKAGE_TARBALL}" "${PROJECT_SOURCE_DIR}"
          "${CMAKE_BINARY_DIR}/submit-lines")
set_tests_properties(package.submit_lines PROPERTIES TIMEOUT 300)
