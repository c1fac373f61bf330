# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# How the build compiles: at the level it documents, with the licence lines
# on every source, level code that cannot leak into baseline code, and the
# prefetch zonhit asks for really in its modules; the README's commands the
# project's own; and every test with a timeout.

# The build compiles at the level it documents (Release: -O2).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  add_test(NAME build_flags
    COMMAND ${CMAKE_COMMAND} -DFLAGS_FILE=${CMAKE_BINARY_DIR}/CMakeFiles/zonhit_kernel.dir/flags.make
            -P "${CMAKE_CURRENT_SOURCE_DIR}/check_build_flags.cmake")
endif()

add_test(NAME licence_headers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DMODULES=${ZON_MODULES}"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/check_licence_headers.cmake")

# The code compiled for a vector level cannot leak into baseline code.
add_test(NAME exports.vector_levels
  COMMAND ${CMAKE_COMMAND} "-DOBJECTS=$<TARGET_OBJECTS:zonhit_kernel>" "-DLEVELS=${ZONHIT_LEVELS}" -DNM=${ZON_NM}
          -P "${CMAKE_CURRENT_SOURCE_DIR}/check_level_objects.cmake")

# Where zonhit asks for prefetching, its built modules hold the instructions:
# the Octave module (plain and sanitized), MATLAB's for Linux, and the
# sanitized stand-in flavour's; the Windows one is checked in matlab.cmake.
add_test(NAME prefetch.linux
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/zonhit -DOBJDUMP=${ZON_OBJDUMP}
          "-DMODULES=$<TARGET_FILE:zonhit>;${CMAKE_BINARY_DIR}/asan-octave/zonhit.${OCTAVE_MEXEXT};${CMAKE_BINARY_DIR}/linux/zonhit.mexa64;${CMAKE_BINARY_DIR}/asan-standin/zonhit.mexa64"
          -P "${CMAKE_CURRENT_SOURCE_DIR}/check_prefetch.cmake")

add_test(NAME test_timeouts
  COMMAND ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -P "${CMAKE_CURRENT_SOURCE_DIR}/check_timeouts.cmake")

# The README's two commands are the project's own.
add_test(NAME readme.commands
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/readme_check.sh" "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")

# A module is its folder, and the configure says what is missing or misnamed
# there (in a copy of the tree, one fault at a time).
add_test(NAME layout.module_folders
  COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/check_layout.sh" "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/layout")
set_tests_properties(layout.module_folders PROPERTIES TIMEOUT 300)
