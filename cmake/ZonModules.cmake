# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# How every module is compiled and linked, for the host chosen by ZON_HOST.

# ZON_SANITIZE builds everything with AddressSanitizer and UBSan (any report
# ends the run); ZON_FUZZ also instruments it for libFuzzer (clang only).
option(ZON_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZON_FUZZ "Build the gateways' fuzz targets (clang; implies ZON_SANITIZE)" OFF)
set(ZON_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(ZON_UBSAN_FLAGS -fsanitize=undefined -fno-sanitize-recover=all)
set(ZON_SANITIZE_FLAGS "")
if(ZON_SANITIZE OR ZON_FUZZ)
  set(ZON_SANITIZE_FLAGS ${ZON_SANITIZER_FLAGS})
endif()
if(ZON_FUZZ)
  list(APPEND ZON_SANITIZE_FLAGS -fsanitize=fuzzer-no-link)
endif()

# Flags of our own code: strict warnings, deterministic floating point (nothing
# fused behind our back, no fast-math), hidden symbols unless marked.
function(zon_strict target)
  target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Wconversion;-Werror;-ffp-contract=off;-fno-fast-math;${ZON_HOST_COMPILE_OPTIONS};${ZON_SANITIZE_FLAGS}>")
  target_link_options(${target} PRIVATE ${ZON_SANITIZE_FLAGS})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON)
endfunction()

set(ZON_COMMON_DIR "${CMAKE_CURRENT_LIST_DIR}/../common")
set(ZON_HOST_COMPILE_OPTIONS "")
set(ZON_MODULE_LINK_OPTIONS "")
set(ZON_MODULE_LIBRARIES "")  # what a module links besides the host libraries of zon_common

if(ZON_HOST STREQUAL "octave")
  find_package(OctaveMex REQUIRED)
  set(ZON_MODULE_SUFFIX ".${OCTAVE_MEXEXT}")
  set(ZON_HOST_DEFINITIONS ZON_FUSED_PRODUCTS=1)
  set(ZON_HOST_LIBRARIES Octave::mex)
  set(ZON_HOST_SOURCES "")
  # Besides mexFunction and the module's kernel: what this Octave puts into
  # every MEX file.
  set(ZON_HOST_EXPORTS ${OCTAVE_MEX_REQUIRED_EXPORTS})
  # Every module is linked as Octave links a MEX file, by mkoctfile, which adds
  # what this Octave wants of one.
  set(CMAKE_CXX_CREATE_SHARED_MODULE
      "\"${OCTAVE_MKOCTFILE}\" --mex <LINK_FLAGS> -o <TARGET> <OBJECTS> <LINK_LIBRARIES>")
  set(ZON_MODULE_LINK_OPTIONS -Wl,--as-needed)
  set(ZON_MODULE_LIBRARIES ${OCTAVE_MEX_LIBRARIES})
  if(NOT ZON_SANITIZE)
    # Every symbol resolved at link time (a sanitized module leaves its
    # runtime's symbols to the preloaded runtime).
    list(APPEND ZON_MODULE_LINK_OPTIONS -Wl,-z,defs)
  endif()
elseif(ZON_HOST STREQUAL "matlab")
  set(ZON_HOST_DEFINITIONS ZON_HOST_MATLAB ZON_FUSED_PRODUCTS=0)
  set(ZON_HOST_SOURCES "${ZON_COMMON_DIR}/release_stamp.cc")
  set(ZON_HOST_EXPORTS mexfilerequiredapiversion)
  if(WIN32)
    set(ZON_MODULE_SUFFIX ".mexw64")
    # GCC does not keep the stack 32-byte aligned on Win64; vector spills must
    # not assume it.
    set(ZON_HOST_COMPILE_OPTIONS -Wa,-muse-unaligned-vector-move)
    # No compiler runtime DLL: libgcc, libstdc++ and winpthreads linked in.
    set(ZON_MODULE_LINK_OPTIONS -static -static-libgcc -static-libstdc++)
    # The modules carry a version resource (see zon_add_module).
    enable_language(RC)
    # Import libraries for the host's DLLs, made from our lists of the calls we use.
    set(ZON_HOST_LIBRARIES "")
    foreach(lib libmx libmex)
      set(implib "${CMAKE_BINARY_DIR}/imports/${lib}.dll.a")
      add_custom_command(OUTPUT "${implib}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/imports"
        COMMAND "${ZON_DLLTOOL}" -d "${ZON_COMMON_DIR}/${lib}.def" -l "${implib}"
        DEPENDS "${ZON_COMMON_DIR}/${lib}.def" VERBATIM)
      list(APPEND ZON_HOST_LIBRARIES "${implib}")
    endforeach()
    add_custom_target(zon_imports DEPENDS ${ZON_HOST_LIBRARIES})
  else()
    # Linux x86-64: .mexa64 files, which MATLAB on Linux loads, linked against
    # libmx.so and libmex.so by those names: here against stubs made from our
    # lists of the calls we use (libmx.def, libmex.def), which define those
    # symbols for the linker and nothing else and are never shipped; at run
    # time MATLAB's own libraries are found, or our stand-in host's in the tests.
    set(ZON_MODULE_SUFFIX ".mexa64")
    set(ZON_HOST_LIBRARIES "")
    foreach(lib mx mex)
      file(STRINGS "${ZON_COMMON_DIR}/lib${lib}.def" calls REGEX "^    [A-Za-z_0-9]+$")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZON_COMMON_DIR}/lib${lib}.def")
      list(TRANSFORM calls STRIP)
      list(TRANSFORM calls PREPEND "extern \"C\" void ")
      list(TRANSFORM calls APPEND "() {}")
      list(JOIN calls "\n" calls)
      set(stub "${CMAKE_BINARY_DIR}/stubs/lib${lib}.cc")
      file(CONFIGURE OUTPUT "${stub}" CONTENT "// The calls of common/lib${lib}.def, for the linker only.\n${calls}\n")
      add_library(zon_stub_${lib} SHARED "${stub}")
      set_target_properties(zon_stub_${lib} PROPERTIES OUTPUT_NAME ${lib}
                            LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/stubs")
      list(APPEND ZON_MODULE_LIBRARIES zon_stub_${lib})
    endforeach()
    if(NOT ZON_SANITIZE AND NOT ZON_FUZZ)
      # Nothing of this machine's C++ runtime (the modules need none, and
      # MATLAB brings an older one of its own), every symbol resolved at link
      # time, no library linked that is not used, and stripped.
      set(ZON_MODULE_LINK_OPTIONS -static-libstdc++ -static-libgcc -Wl,--as-needed -Wl,-z,defs -s)
    endif()
  endif()
else()
  message(FATAL_ERROR "Unknown ZON_HOST '${ZON_HOST}'")
endif()

# The modules, as modules.mk lists them (the package's Makefile includes the
# same file): ZON_MODULES, and for each module ZON_KERNEL_<name>,
# ZON_SOURCES_<name> (its gateway first, paths from the source folder),
# ZON_KIND_<name>, ZON_FORM_<name>, ZON_WITH_<name> (the modules whose
# kernel its kernel takes in) and ZON_GRID_<name> (yes where it also takes a
# grid); ZON_POLYGON_SET_KINDS, the kinds that
# take a polygon set.
set(_zon_modules_mk "${CMAKE_CURRENT_LIST_DIR}/../modules.mk")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_zon_modules_mk}")
file(STRINGS "${_zon_modules_mk}" _zon_lines REGEX "^[A-Za-z_]+ := ")
foreach(line IN LISTS _zon_lines)
  string(REGEX MATCH "^([A-Za-z_]+) := (.*)$" _ "${line}")
  separate_arguments(_value UNIX_COMMAND "${CMAKE_MATCH_2}")
  if(CMAKE_MATCH_1 STREQUAL "MODULES")
    set(ZON_MODULES ${_value})
  elseif(CMAKE_MATCH_1 MATCHES "^(.+)_(KERNEL|SOURCES|KIND|FORM|WITH|GRID)$")
    set(ZON_${CMAKE_MATCH_2}_${CMAKE_MATCH_1} ${_value})
  endif()
endforeach()
set(ZON_POLYGON_SET_KINDS cells rows row)
foreach(module IN LISTS ZON_MODULES)
  if(NOT ZON_KERNEL_${module} OR NOT ZON_SOURCES_${module})
    message(FATAL_ERROR "modules.mk gives ${module} no kernel or no sources")
  endif()
  if(NOT ZON_KIND_${module} IN_LIST ZON_POLYGON_SET_KINDS AND NOT ZON_KIND_${module} MATCHES "^(points|regions)$")
    message(FATAL_ERROR "modules.mk gives ${module} the kind '${ZON_KIND_${module}}', "
                        "not one of ${ZON_POLYGON_SET_KINDS} points regions")
  endif()
  if(DEFINED ZON_GRID_${module} AND NOT (ZON_GRID_${module} STREQUAL "yes" AND ZON_KIND_${module} MATCHES "^(points|regions)$"))
    message(FATAL_ERROR "modules.mk gives ${module} GRID '${ZON_GRID_${module}}': only yes, for the kinds points and regions")
  endif()
  if(ZON_KIND_${module} STREQUAL "regions" AND NOT ZON_GRID_${module} STREQUAL "yes")
    message(FATAL_ERROR "modules.mk gives ${module} the kind regions without GRID yes: every regions module takes a grid")
  endif()
  if(NOT ZON_FORM_${module} MATCHES "^(bare|named)$")
    message(FATAL_ERROR "modules.mk gives ${module} the form '${ZON_FORM_${module}}', not bare or named")
  endif()
endforeach()

# A module is its folder: NAME/ holds its gateway and kernel (modules.mk's
# sources), its help (NAME.help), its case tables (NAME*.cases) and its
# kernel test (KERNEL_test.cc); what holds for every module of a kind, and
# the shared frame, stay in tests/cases/ and common/. ZON_ALL_CASE_FILES:
# every case table, the shared ones first.
set(ZON_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
cmake_path(NORMAL_PATH ZON_SOURCE_ROOT)
file(GLOB ZON_ALL_CASE_FILES CONFIGURE_DEPENDS "${ZON_SOURCE_ROOT}tests/cases/*.cases")
set(ZON_HELP_KEYS usage matlab-usage summary see-also lookfor category)
foreach(module IN LISTS ZON_MODULES)
  set(folder "${ZON_SOURCE_ROOT}${module}")
  set(help "${folder}/${module}.help")
  if(NOT EXISTS "${help}")
    message(FATAL_ERROR "${module}/${module}.help is missing: a module's help lives in its folder "
                        "(copy another module's and edit it; doc/design.md, \"Adding a module\")")
  endif()
  foreach(key IN LISTS ZON_HELP_KEYS)
    file(STRINGS "${help}" line REGEX "^${key}: ." LIMIT_COUNT 1)
    if(NOT line)
      message(FATAL_ERROR "${module}/${module}.help has no header line '${key}: ...': its header (the lines "
                          "before ---) gives ${ZON_HELP_KEYS}, each on a line of its own")
    endif()
  endforeach()
  file(GLOB own CONFIGURE_DEPENDS "${folder}/*.cases")
  if(NOT own)
    message(FATAL_ERROR "${module}/ holds no case table: add ${module}/${module}.cases, rows "
                        "'${module} | what | inputs | = outputs' (tests/cases/README.md)")
  endif()
  list(APPEND ZON_ALL_CASE_FILES ${own})
  set(ZON_CASE_FILES_${module} ${own})
  file(GLOB tests CONFIGURE_DEPENDS RELATIVE "${folder}" "${folder}/*_test.cc")
  set(ZON_KERNEL_TEST_${module} "${folder}/${ZON_KERNEL_${module}}_test.cc")
  foreach(test IN LISTS tests)
    if(NOT test STREQUAL "${ZON_KERNEL_${module}}_test.cc")
      message(FATAL_ERROR "${module}/${test} is named after no kernel: a module's kernel test is "
                          "${module}/${ZON_KERNEL_${module}}_test.cc (its kernel, modules.mk's ${module}_KERNEL); "
                          "rename it, or fold it into that file")
    endif()
  endforeach()
  if(NOT EXISTS "${ZON_KERNEL_TEST_${module}}")
    message(FATAL_ERROR "${module}/ holds no kernel test: add ${module}/${ZON_KERNEL_${module}}_test.cc")
  endif()
endforeach()
# Each worked example of a help (@caseexample MODULE | WHAT | ...) names
# rows that must be in the case tables, exact ("= outputs"): the help shows
# what the tables hold and check.
foreach(module IN LISTS ZON_MODULES)
  file(STRINGS "${ZON_SOURCE_ROOT}${module}/${module}.help" examples REGEX "^@caseexample ")
  foreach(example IN LISTS examples)
    string(REGEX REPLACE "^@caseexample +" "" example "${example}")
    string(REPLACE " | " ";" parts "${example}")
    list(POP_FRONT parts of)
    foreach(what IN LISTS parts)
      set(found FALSE)
      foreach(table IN LISTS ZON_ALL_CASE_FILES)
        file(STRINGS "${table}" rows)
        foreach(row IN LISTS rows)
          string(FIND "${row}" "${of} | ${what} | " at)
          string(FIND "${row}" " | = " exact)
          if(at EQUAL 0 AND exact GREATER 0)
            set(found TRUE)
            break()
          endif()
        endforeach()
        if(found)
          break()
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "${module}/${module}.help shows the case '${of} | ${what}', which no case table "
                            "holds as an exact row ('${of} | ${what} | inputs | = outputs'): add that row, or "
                            "name a row that is there")
      endif()
    endforeach()
  endforeach()
endforeach()

# The pieces of common/ that every module links: compiled once per build.
add_library(zon_common OBJECT "${ZON_COMMON_DIR}/ring.cc" "${ZON_COMMON_DIR}/polygon_set.cc")
zon_strict(zon_common)
target_include_directories(zon_common PUBLIC "${ZON_COMMON_DIR}")
target_compile_definitions(zon_common PUBLIC ${ZON_HOST_DEFINITIONS})
target_link_libraries(zon_common PUBLIC ${ZON_HOST_LIBRARIES})
if(TARGET zon_imports)
  add_dependencies(zon_common zon_imports)
endif()

# zon_help_field(<var> <module> <key>): the value of the header line
# "<key>: ..." of the module's help source (<module>/<module>.help); an error
# where it has none.
function(zon_help_field var module key)
  file(STRINGS "${ZON_SOURCE_ROOT}${module}/${module}.help" line REGEX "^${key}: " LIMIT_COUNT 1)
  string(REGEX REPLACE "^${key}: *" "" value "${line}")
  if(NOT value)
    message(FATAL_ERROR "${module}/${module}.help has no line '${key}: ...'")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

# zon_add_module(<name> [SOURCES <more kernel sources>...]): the loadable
# module <name><suffix> in the top of the build folder, where the host finds it
# by the function's name, from its sources in modules.mk (and those given):
# its gateway in <name>_code, which the fuzz targets also link, its kernel in
# <name>_kernel, which the tests also link. It exports mexFunction and, in the
# Octave build, its kernel and what the Octave wants of every MEX file, in
# the MATLAB build the release stamp, and nothing else. On ELF a version
# script makes every other symbol local, those the compiler and linker add
# included; on Windows only what is marked dllexport is exported.
function(zon_add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES")
  set(sources ${ZON_SOURCES_${name}})
  list(TRANSFORM sources PREPEND "${CMAKE_SOURCE_DIR}/")
  list(POP_FRONT sources gateway)
  add_library(${name}_code OBJECT "${gateway}" ${ZON_HOST_SOURCES})
  zon_strict(${name}_code)
  target_link_libraries(${name}_code PUBLIC zon_common)
  set(ZON_KERNEL_SOURCES_${name} ${sources} ${arg_SOURCES})
  zon_kernel_objects(${name}_kernel ${name})
  set(ZON_KERNEL_SOURCES_${name} ${ZON_KERNEL_SOURCES_${name}} PARENT_SCOPE)  # for the tests' copies
  add_library(${name} MODULE)
  zon_strict(${name})
  target_link_libraries(${name} PRIVATE ${name}_code ${name}_kernel zon_common ${ZON_MODULE_LIBRARIES})
  # No run path of the build's folders: the host's libraries are found where
  # the host has them.
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX "${ZON_MODULE_SUFFIX}" SKIP_BUILD_RPATH ON
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
  target_link_options(${name} PRIVATE ${ZON_MODULE_LINK_OPTIONS})
  if(WIN32)
    # What Windows shows in the file's properties: version, product, the
    # function (by the first sentence of its help) and the copyright; and no
    # debug sections, which the runtime's objects would otherwise bring.
    zon_help_field(summary ${name} summary)
    set(ZON_RC_NAME "${name}")
    set(ZON_RC_DESCRIPTION "${name}: ${summary}")
    string(REPLACE "." "," ZON_RC_VERSION_COMMAS "${PROJECT_VERSION}.0")
    configure_file("${CMAKE_SOURCE_DIR}/cmake/version.rc.in" "${CMAKE_BINARY_DIR}/resources/${name}.rc" @ONLY)
    target_sources(${name} PRIVATE "${CMAKE_BINARY_DIR}/resources/${name}.rc")
    target_link_options(${name} PRIVATE -Wl,--strip-debug)
  else()
    if(ZON_HOST STREQUAL "octave")
      set(exports mexFunction ${ZON_KERNEL_${name}} ${ZON_HOST_EXPORTS})
    else()
      set(exports mexFunction ${ZON_HOST_EXPORTS})
    endif()
    list(JOIN exports "; " exports)
    set(map "${CMAKE_BINARY_DIR}/exports/${name}.map")
    file(CONFIGURE OUTPUT "${map}" CONTENT "{\n  global: ${exports};\n  local: *;\n};\n")
    target_link_options(${name} PRIVATE "-Wl,--version-script=${map}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${map}")
  endif()
endfunction()

# zon_kernel_objects(<target> <module> [OPTIONS <flags>...]): the module's
# kernel as an object library: <module>_kernel, which the module links, and
# copies with more compile options (the tests' sanitized ones).
function(zon_kernel_objects target module)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "OPTIONS")
  add_library(${target} OBJECT ${ZON_KERNEL_SOURCES_${module}})
  zon_strict(${target})
  target_link_libraries(${target} PUBLIC zon_common)
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/${module}")
  target_compile_options(${target} PRIVATE ${arg_OPTIONS})
endfunction()
