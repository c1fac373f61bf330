#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cmake_check.sh SUITE ARCH SRC BUILD WORK
# The README's Octave-only CMake build in a Debian root (debian_root.sh), as a
# user of that Octave would make it: from a clone of SRC (what is committed),
# made in WORK. Then, with that build's modules, the README's demo, every case
# table of the Octave build (BUILD holds the generated ones), the generated
# set against BUILD's reference bits (cpu_outputs), and the exports: exactly
# mexFunction, the kernel and what that Octave puts into every MEX file. And
# zon_build, from the MATLAB zip, by that Octave's own mex.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  [ $# -eq 5 ] || { echo "usage: $0 SUITE ARCH SRC BUILD WORK" >&2; exit 2; }
  suite=$1 arch=$2 src=$3 build=$4 work=$5
  rm -rf "$work"
  mkdir -p "$work"
  git -c safe.directory='*' clone -q "$src" "$work/zon"
  exec "$(dirname "$0")/debian_root.sh" run "$suite" "$arch" "$src" "$build" "$work" -- \
    "bash /src/tests/roots/cmake_check.sh --inside"
fi

cd /work/zon
octave=(octave-cli -q --norc --no-history)
cmake --preset octave >cmake.log || { cat cmake.log; exit 1; }
cmake --build --preset octave -j"$(nproc)" >>cmake.log || { cat cmake.log; exit 1; }
"${octave[@]}" --eval "addpath('build'); demo zonhit"

cases=()
modules=$(sed -n 's/^MODULES := //p' /src/modules.mk)
for f in /src/tests/cases/*.cases $(for m in $modules; do echo "/src/$m/"*.cases; done); do
  case "$f" in *.separate.cases|*.standin.cases) ;; *) cases+=("'$f'") ;; esac
done
cases+=("'/build/cases/agreement.cases'" "'/build/cases/agreement.fused.cases'")
list=$(IFS=,; echo "${cases[*]}")
"${octave[@]}" --eval "addpath('build', '/src/tests/octave'); exit(run_cases($list) > 0)"
"${octave[@]}" --eval "addpath('build', '/src/tests/octave'); cpu_outputs('compare', '/build/cpu-reference.bin')"

"${octave[@]}" --eval "addpath('/src/tests/octave'); exports_check('build')"

# zon_build from the MATLAB zip (BUILD's, unpacked), by this Octave's own mex,
# in a clean folder: on aarch64 the portable paths alone. Its modules pass
# the same tables, with the same bits.
bash /src/tests/zon_build_check.sh /build/matlab-unpacked/zon /work/zon-build octave-cli
"${octave[@]}" --eval "addpath('/work/zon-build/zon', '/src/tests/octave'); exit(run_cases($list) > 0)"
"${octave[@]}" --eval "addpath('/work/zon-build/zon', '/src/tests/octave'); cpu_outputs('compare', '/build/cpu-reference.bin')"
