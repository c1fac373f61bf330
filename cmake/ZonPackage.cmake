# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# `cmake --build build --target octave-package` writes build/zon-<version>.tar.gz:
# an Octave package whose src/Makefile builds the modules with mkoctfile from
# the same sources (modules.mk), flags and arithmetic as this build.
set(ZON_RELEASE_DATE "2026-12-18")
set(ZON_PACKAGE_NAME "zon-${PROJECT_VERSION}")
set(ZON_PACKAGE_STAGE "${CMAKE_BINARY_DIR}/package/${ZON_PACKAGE_NAME}")
set(ZON_PACKAGE_TARBALL "${CMAKE_BINARY_DIR}/${ZON_PACKAGE_NAME}.tar.gz")
# The description names every module with its help's summary, one
# continuation line each, in modules.mk's order.
set(ZON_DESCRIPTION_MODULES "")
foreach(module IN LISTS ZON_MODULES)
  zon_help_field(summary ${module} summary)
  string(APPEND ZON_DESCRIPTION_MODULES " ${module}: ${summary}\n")
endforeach()
string(REGEX REPLACE "\n$" "" ZON_DESCRIPTION_MODULES "${ZON_DESCRIPTION_MODULES}")
configure_file(package/DESCRIPTION.in "${CMAKE_BINARY_DIR}/package/DESCRIPTION" @ONLY)

# The modules' sources, for every host: common/ and each module's folder,
# without the kernel tests and agreement references that live there too
# (zon_build's src/ in the MATLAB zip takes them as well).
set(_zon_globs common/*.h common/*.cc)
foreach(module IN LISTS ZON_MODULES)
  list(APPEND _zon_globs ${module}/*.h ${module}/*.cc)
endforeach()
file(GLOB ZON_MODULE_SOURCES CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}" ${_zon_globs})
list(FILTER ZON_MODULE_SOURCES EXCLUDE REGEX "(_test[.]cc|/agreement[.]h)$")
# The MATLAB build's own pieces are not part of the Octave package.
set(ZON_PACKAGE_SOURCES ${ZON_MODULE_SOURCES})
list(REMOVE_ITEM ZON_PACKAGE_SOURCES common/host_matlab.h common/release_stamp.cc)
# The functions for many machines and their Slurm job script, in build/cluster
# as they ship, with the functions only they call (private/, which Octave and
# MATLAB alike let only the functions of the folder above see): copies of
# cluster/, and the table of what each module takes and gives, made from
# modules.mk (the kinds there) into private/zon_job_kind.m. The tests run them
# from there.
set(ZON_CLUSTER_DIR "${CMAKE_BINARY_DIR}/cluster")
file(GLOB _zon_cluster_sources CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/cluster"
     "${CMAKE_SOURCE_DIR}/cluster/zon_*" "${CMAKE_SOURCE_DIR}/cluster/private/*.m")
set(ZON_CLUSTER_FILES "")
set(ZON_CLUSTER_PRIVATE "")
foreach(f IN LISTS _zon_cluster_sources)
  configure_file("${CMAKE_SOURCE_DIR}/cluster/${f}" "${ZON_CLUSTER_DIR}/${f}" COPYONLY)
  if(f MATCHES "^private/")
    list(APPEND ZON_CLUSTER_PRIVATE "${ZON_CLUSTER_DIR}/${f}")
  else()
    list(APPEND ZON_CLUSTER_FILES "${ZON_CLUSTER_DIR}/${f}")
  endif()
endforeach()
# The functions users call on the maps they hold (maps/): plain m-files, in
# build/maps as they ship.
set(ZON_MAP_DIR "${CMAKE_BINARY_DIR}/maps")
file(GLOB _zon_map_sources CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}/maps" "${CMAKE_SOURCE_DIR}/maps/*.m")
set(ZON_MAP_FILES "")
foreach(f IN LISTS _zon_map_sources)
  configure_file("${CMAKE_SOURCE_DIR}/maps/${f}" "${ZON_MAP_DIR}/${f}" COPYONLY)
  list(APPEND ZON_MAP_FILES "${ZON_MAP_DIR}/${f}")
endforeach()
# A kind: what the function takes, the class of its result, how the results
# of chunks join, and the columns a row of it has.
set(_zon_job_cells "polygons double cells 1")
set(_zon_job_rows "polygons double rows 2")
set(_zon_job_row "polygons logical columns 1")
set(_zon_job_points "points logical rows 1")
set(_zon_job_regions "points double rows 1")
set(ZON_JOB_TABLE "")
foreach(module IN LISTS ZON_MODULES)
  string(REPLACE " " ";" fields "${_zon_job_${ZON_KIND_${module}}}")
  list(GET fields 0 input)
  list(GET fields 1 class)
  list(GET fields 2 join)
  list(GET fields 3 width)
  set(grid false)
  if(ZON_GRID_${module})
    set(grid true)
  endif()
  string(APPEND ZON_JOB_TABLE "  '${module}', '${input}', '${class}', '${join}', ${width}, ${grid}\n")
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/cluster/private/zon_job_kind.m.in" "${ZON_CLUSTER_DIR}/private/zon_job_kind.m" @ONLY)
list(APPEND ZON_CLUSTER_PRIVATE "${ZON_CLUSTER_DIR}/private/zon_job_kind.m")

# The package's INDEX: the modules under the categories their help sources
# name (NAME/NAME.help, "category:"), in modules.mk's order of first mention,
# then the functions for many machines and the self-test.
set(_zon_categories "")
foreach(module IN LISTS ZON_MODULES)
  zon_help_field(category ${module} category)
  string(MD5 key "${category}")
  if(NOT key IN_LIST _zon_categories)
    list(APPEND _zon_categories "${key}")
    set(_zon_category_${key} "${category}")
  endif()
  string(APPEND _zon_members_${key} " ${module}\n")
endforeach()
set(ZON_INDEX_MODULES "")
foreach(key IN LISTS _zon_categories)
  string(APPEND ZON_INDEX_MODULES "${_zon_category_${key}}\n${_zon_members_${key}}")
endforeach()
string(REGEX REPLACE "\n$" "" ZON_INDEX_MODULES "${ZON_INDEX_MODULES}")
set(ZON_INDEX "${CMAKE_BINARY_DIR}/package/INDEX")
configure_file(package/INDEX.in "${ZON_INDEX}" @ONLY)

# The functions' listing (help/make_contents.m): each function with the
# first sentence of its help, as the package's INDEX groups them, written to
# OUT: Octave's zon.m (help zon) here, MATLAB's Contents.m (ZonMatlab.cmake).
set(ZON_CONTENTS_SOURCES "")
foreach(module IN LISTS ZON_MODULES)
  list(APPEND ZON_CONTENTS_SOURCES "'${CMAKE_SOURCE_DIR}/${module}/${module}.help'")
endforeach()
set(ZON_M_FUNCTIONS ${ZON_CLUSTER_FILES} ${ZON_MAP_FILES})
list(FILTER ZON_M_FUNCTIONS INCLUDE REGEX "[.]m$")
foreach(f IN LISTS ZON_M_FUNCTIONS ZON_SELFTEST)
  list(APPEND ZON_CONTENTS_SOURCES "'${f}'")
endforeach()
list(JOIN ZON_CONTENTS_SOURCES ", " ZON_CONTENTS_SOURCES)
function(zon_contents out)
  add_custom_command(OUTPUT "${out}"
    COMMAND "${OCTAVE_CLI}" -q --norc --no-history --no-window-system --eval
            "addpath('${CMAKE_SOURCE_DIR}/help'); make_contents('${out}', '${PROJECT_VERSION}', '${ZON_RELEASE_DATE}', '${ZON_INDEX}', '${CMAKE_SOURCE_DIR}/package/DESCRIPTION.in', ${ZON_CONTENTS_SOURCES})"
    DEPENDS help/make_contents.m help/write_lines.m "${ZON_INDEX}" package/DESCRIPTION.in "${ZON_SELFTEST}"
            ${ZON_M_FUNCTIONS}
    VERBATIM)
endfunction()
set(ZON_PACKAGE_HELP "${CMAKE_BINARY_DIR}/package/zon.m")
zon_contents("${ZON_PACKAGE_HELP}")

set(copies "")
foreach(f IN LISTS ZON_PACKAGE_SOURCES)
  list(APPEND copies COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/${f}" "${ZON_PACKAGE_STAGE}/src/${f}")
endforeach()
add_custom_command(OUTPUT "${ZON_PACKAGE_TARBALL}"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${ZON_PACKAGE_STAGE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${ZON_PACKAGE_STAGE}/inst/private" "${ZON_PACKAGE_STAGE}/src/help"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_BINARY_DIR}/package/DESCRIPTION"
          "${CMAKE_SOURCE_DIR}/package/COPYING" "${ZON_INDEX}"
          "${CMAKE_SOURCE_DIR}/package/NEWS" "${ZON_PACKAGE_STAGE}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/package/Makefile" "${CMAKE_SOURCE_DIR}/modules.mk"
          "${ZON_PACKAGE_STAGE}/src"
  COMMAND "${CMAKE_COMMAND}" -E copy ${ZON_OCTAVE_HELP} "${ZON_PACKAGE_STAGE}/src/help"
  COMMAND "${CMAKE_COMMAND}" -E copy "${ZON_SELFTEST}" ${ZON_CLUSTER_FILES} ${ZON_MAP_FILES} "${ZON_PACKAGE_HELP}"
          "${ZON_PACKAGE_STAGE}/inst"
  COMMAND "${CMAKE_COMMAND}" -E copy ${ZON_CLUSTER_PRIVATE} "${ZON_PACKAGE_STAGE}/inst/private"
  ${copies}
  COMMAND "${CMAKE_COMMAND}" -E chdir "${CMAKE_BINARY_DIR}/package"
          "${CMAKE_COMMAND}" -E tar czf "${ZON_PACKAGE_TARBALL}" "${ZON_PACKAGE_NAME}"
  DEPENDS package/Makefile modules.mk package/COPYING "${ZON_INDEX}" package/NEWS package/DESCRIPTION.in
          ${ZON_OCTAVE_HELP} "${ZON_SELFTEST}" ${ZON_CLUSTER_FILES} ${ZON_CLUSTER_PRIVATE} ${ZON_MAP_FILES}
          "${ZON_PACKAGE_HELP}" ${ZON_PACKAGE_SOURCES}
  WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
  VERBATIM)
add_custom_target(octave-package ALL DEPENDS "${ZON_PACKAGE_TARBALL}")
