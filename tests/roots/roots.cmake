# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# Other Octaves and processors, each in a Debian root made once per machine and
# cached outside the build (debian_root.sh): Octave 9 (trixie) and the newest
# Octave Debian has (sid) on x86-64, and Debian 12's Octave on aarch64 under
# qemu-user. In each: the package installed as a user installs it, with its
# help, demos, "pkg test", compile lines and exports checked and the generated
# set's bits compared with this build's (package_check.m); and the README's
# Octave-only CMake build from a clone, with every case table (cmake_check.sh).
# And what the script promises as root (harness_check.sh). They need root
# (chroot, mount) and, on their first run, Debian's archive; run by another
# user they are skipped, saying why, unless ZON_ROOTS_SUDO=1 lets them use sudo.
set(ZON_ROOT_SCRIPT "${CMAKE_CURRENT_SOURCE_DIR}/roots/debian_root.sh")
set(ZON_ROOTS_WORK "${CMAKE_BINARY_DIR}/roots")
foreach(root IN ITEMS trixie:amd64 sid:amd64 bookworm:arm64)
  string(REPLACE ":" ";" root "${root}")
  list(GET root 0 suite)
  list(GET root 1 arch)
  set(name roots.${suite}-${arch})
  add_test(NAME ${name}.make COMMAND "${ZON_ROOT_SCRIPT}" make ${suite} ${arch})
  # debootstrap: 2.5 minutes for x86-64, 7 for aarch64 under qemu, on a first run.
  set_tests_properties(${name}.make PROPERTIES FIXTURES_SETUP root_${suite}_${arch} TIMEOUT 2400)
  add_test(NAME ${name}.package
    COMMAND "${ZON_ROOT_SCRIPT}" run ${suite} ${arch} "${PROJECT_SOURCE_DIR}" "${CMAKE_BINARY_DIR}"
            "${ZON_ROOTS_WORK}/${suite}-${arch}-package" --
            "octave-cli -q --norc --no-history --eval \"addpath('/src/tests/octave'); package_check('/build/${ZON_PACKAGE_NAME}.tar.gz', '/work/prefix', '/build/cpu-reference.bin')\"")
  set_tests_properties(${name}.package PROPERTIES FIXTURES_REQUIRED "root_${suite}_${arch};cpu_reference")
  add_test(NAME ${name}.cmake
    COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/roots/cmake_check.sh" ${suite} ${arch} "${PROJECT_SOURCE_DIR}"
            "${CMAKE_BINARY_DIR}" "${ZON_ROOTS_WORK}/${suite}-${arch}-cmake")
  set_tests_properties(${name}.cmake PROPERTIES FIXTURES_REQUIRED "root_${suite}_${arch};cpu_reference;matlab_unpacked")
  # 8 s on x86-64, 40 s on aarch64 under qemu.
  set_tests_properties(${name}.package ${name}.cmake PROPERTIES TIMEOUT 300)
  list(APPEND ZON_ROOTS_TESTS ${name}.make ${name}.package ${name}.cmake)
endforeach()

# The script's promises: skipped without root, a cache only root can write,
# no mount left by a killed make, and a command confined in its root.
set(ZON_HARNESS_CHECK "${CMAKE_CURRENT_SOURCE_DIR}/roots/harness_check.sh")
foreach(check IN ITEMS unprivileged cache killed-make)
  add_test(NAME roots.harness.${check} COMMAND "${ZON_HARNESS_CHECK}" ${check})
  list(APPEND ZON_ROOTS_TESTS roots.harness.${check})
endforeach()
add_test(NAME roots.harness.confined COMMAND "${ZON_HARNESS_CHECK}" confined trixie amd64)
set_tests_properties(roots.harness.confined PROPERTIES FIXTURES_REQUIRED root_trixie_amd64)
list(APPEND ZON_ROOTS_TESTS roots.harness.confined)
# aarch64 on a machine whose binfmt_misc nothing mounts, as on a new one. The
# tests that run aarch64 binaries mount binfmt_misc while they run, which
# keeps its registrations alive: they hold one lock, so that this test sees
# only what it made itself.
add_test(NAME roots.harness.new-machine COMMAND "${ZON_HARNESS_CHECK}" new-machine bookworm arm64)
set_tests_properties(roots.harness.new-machine PROPERTIES FIXTURES_REQUIRED root_bookworm_arm64 TIMEOUT 300)
set_tests_properties(roots.harness.new-machine roots.bookworm-arm64.make roots.bookworm-arm64.package
  roots.bookworm-arm64.cmake PROPERTIES RESOURCE_LOCK zon_binfmt_misc)
list(APPEND ZON_ROOTS_TESTS roots.harness.new-machine)
set_tests_properties(${ZON_ROOTS_TESTS} PROPERTIES SKIP_RETURN_CODE 77 LABELS roots)
