# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# The other builds of the same sources, as sub-builds of the Octave build so that
# `cmake --build build` builds, and the test suite tests, every one of them:
#   build/linux         the Linux x86-64 .mexa64 modules for MATLAB
#   build/standin-linux our stand-in MATLAB host (libmx.so, libmex.so) and its
#                       runner, which runs the .mexa64 modules for the tests
#   build/windows       the Windows x64 .mexw64 modules (what MATLAB users get is
#                       assembled from both in build/matlab, see ZonMatlab.cmake)
#   build/standin-windows  the stand-in host as libmx.dll and libmex.dll, and its
#                       runner, which runs the modules under Wine for the tests
#   build/asan-octave   the Octave modules under AddressSanitizer and UBSan
#   build/asan-standin  the stand-in host and modules under the same sanitizers
#   build/clang         the stand-in host and modules, and zonhit's path tests,
#                       built by clang
#   build/fuzz          libFuzzer targets of every gateway (with clang)
include(ExternalProject)

set(ZON_SUBBUILD_ARGS -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE})

# What a sub-build is made of: it is built again only when one of these changed.
# Taken from the source tree alone: the files at its top and in its own folders
# by name, never a pattern that could reach into a build folder (the package's
# staging folder and the roots' clones hold copies of these files, which the
# build deletes and writes anew while it runs), and nothing under this build.
set(_zon_input_folders cmake common help package tests/standin tests/standins tests/kernels ${ZON_MODULES})
list(TRANSFORM _zon_input_folders APPEND "/*")
list(TRANSFORM _zon_input_folders PREPEND "${CMAKE_SOURCE_DIR}/")
file(GLOB_RECURSE ZON_SUBBUILD_INPUTS CONFIGURE_DEPENDS LIST_DIRECTORIES false ${_zon_input_folders})
file(GLOB _zon_fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fuzz/*.cc")
list(APPEND ZON_SUBBUILD_INPUTS ${_zon_fuzz_sources})
foreach(file IN ITEMS CMakeLists.txt modules.mk tests/fuzz/CMakeLists.txt tests/path_tests.cmake)
  list(APPEND ZON_SUBBUILD_INPUTS "${CMAKE_SOURCE_DIR}/${file}")
endforeach()
foreach(file IN LISTS ZON_SUBBUILD_INPUTS)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${file}" NORMALIZE _zon_in_build)
  if(_zon_in_build)
    list(REMOVE_ITEM ZON_SUBBUILD_INPUTS "${file}")
  endif()
endforeach()

# zon_subbuild(<name> <dir> <cmake args>...)
function(zon_subbuild name dir)
  ExternalProject_Add(${name}
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/${dir}"
    CMAKE_ARGS ${ZON_SUBBUILD_ARGS} ${ARGN}
    INSTALL_COMMAND ""
    BUILD_ALWAYS OFF
    USES_TERMINAL_BUILD ON)
  ExternalProject_Add_StepDependencies(${name} build ${ZON_SUBBUILD_INPUTS})
endfunction()

zon_subbuild(zon_linux linux -DZON_HOST=matlab -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
             "-DZON_STANDIN_DIR=${CMAKE_BINARY_DIR}/standin-linux")
zon_subbuild(zon_asan_standin asan-standin -DZON_HOST=matlab -DZON_SANITIZE=ON
             -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
zon_subbuild(zon_asan_octave asan-octave -DZON_HOST=octave -DZON_SANITIZE=ON -DZON_OTHER_HOSTS=OFF
             -DBUILD_TESTING=OFF -DZON_BENCH=OFF -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})

find_program(ZON_CLANGXX NAMES clang++ clang++-14)
if(ZON_CLANGXX)
  zon_subbuild(zon_clang clang -DZON_HOST=matlab -DZON_PATH_TESTS=ON -DCMAKE_CXX_COMPILER=${ZON_CLANGXX})
  zon_subbuild(zon_fuzz fuzz -DZON_HOST=matlab -DZON_FUZZ=ON -DCMAKE_CXX_COMPILER=${ZON_CLANGXX})
else()
  message(WARNING "The clang build and the gateways' fuzz targets are not built: clang is missing. "
                  "Install it with: apt-get install clang-14 libclang-rt-14-dev")
endif()

find_program(ZON_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix)
if(ZON_MINGW_CXX)
  zon_subbuild(zon_windows windows -DZON_HOST=matlab
               "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake"
               "-DZON_STANDIN_DIR=${CMAKE_BINARY_DIR}/standin-windows")
else()
  message(WARNING "The Windows x64 modules are not built: the mingw-w64 cross compiler is "
                  "missing. Install it with: apt-get install g++-mingw-w64-x86-64-posix")
endif()
