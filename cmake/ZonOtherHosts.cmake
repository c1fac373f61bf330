# The MATLAB flavour of the modules, built from the same sources as sub-builds of
# the Octave build so that `cmake --build build` builds and tests every host:
#   build/standin  native Linux modules and our stand-in host (for tests,
#                  sanitizers and fuzzing without Octave)
#   build/windows  the Windows x64 .mexw64 modules, with the stand-in host as
#                  libmx.dll and libmex.dll, run under Wine by the tests
include(ExternalProject)

set(ZON_SUBBUILD_ARGS -DZON_HOST=matlab -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE})

ExternalProject_Add(zon_standin
  SOURCE_DIR "${CMAKE_SOURCE_DIR}"
  BINARY_DIR "${CMAKE_BINARY_DIR}/standin"
  CMAKE_ARGS ${ZON_SUBBUILD_ARGS} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD ON)

find_program(ZON_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix)
if(ZON_MINGW_CXX)
  ExternalProject_Add(zon_windows
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${CMAKE_BINARY_DIR}/windows"
    CMAKE_ARGS ${ZON_SUBBUILD_ARGS} "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake"
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
else()
  message(WARNING "The Windows x64 modules are not built: the mingw-w64 cross compiler is "
                  "missing. Install it with: apt-get install g++-mingw-w64-x86-64-posix")
endif()
