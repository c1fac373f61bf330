# How every module is compiled and linked, for the host chosen by ZON_HOST.

# Flags of our own code: strict warnings, deterministic floating point (nothing
# fused behind our back, no fast-math), hidden symbols unless marked.
function(zon_strict target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wconversion -Werror -ffp-contract=off -fno-fast-math)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON)
endfunction()

if(ZON_HOST STREQUAL "octave")
  find_package(OctaveMex REQUIRED)
  set(ZON_MODULE_SUFFIX ".${OCTAVE_MEXEXT}")
  set(ZON_HOST_DEFINITIONS ZON_FUSED_PRODUCTS=1)
  set(ZON_HOST_LIBRARIES Octave::interp)
else()
  message(FATAL_ERROR "Unknown ZON_HOST '${ZON_HOST}'")
endif()

set(ZON_COMMON_DIR "${CMAKE_CURRENT_LIST_DIR}/../common")

# The pieces of common/ that every module links: compiled once per build.
add_library(zon_common OBJECT "${ZON_COMMON_DIR}/ring.cc" "${ZON_COMMON_DIR}/polygon_set.cc")
zon_strict(zon_common)
target_include_directories(zon_common PUBLIC "${ZON_COMMON_DIR}")
target_compile_definitions(zon_common PUBLIC ${ZON_HOST_DEFINITIONS})
target_link_libraries(zon_common PUBLIC ${ZON_HOST_LIBRARIES})

# zon_add_module(<name> KERNEL <kernel> SOURCES <sources>...): the loadable
# module <name><suffix> in the top of the build folder, where the host finds it
# by the function's name. The Octave build exports mexFunction and the kernel
# and nothing else: a version script makes every other symbol local, those the
# compiler and linker add included.
function(zon_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "KERNEL" "SOURCES")
  add_library(${name} MODULE ${arg_SOURCES})
  zon_strict(${name})
  target_link_libraries(${name} PRIVATE zon_common)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX "${ZON_MODULE_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  set(map "${CMAKE_BINARY_DIR}/exports/${name}.map")
  file(CONFIGURE OUTPUT "${map}"
       CONTENT "{\n  global: mexFunction; ${arg_KERNEL};\n  local: *;\n};\n")
  target_link_options(${name} PRIVATE
    -Wl,--as-needed -Wl,-z,defs "-Wl,--version-script=${map}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${map}")
endfunction()
