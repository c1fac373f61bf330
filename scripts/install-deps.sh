#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# Installs, from Debian's packages, what building and testing zon needs.
set -euo pipefail
packages=(
  cmake g++ make binutils         # the build
  octave liboctave-dev            # the host, its MEX header and liboctinterp
  libgtest-dev libbenchmark-dev   # kernel tests and benchmarks
  g++-mingw-w64-x86-64-posix      # the Windows x64 modules
  wine64                          # runs them and their tests here
  clang-14 libclang-rt-14-dev     # libFuzzer for the gateways' fuzz targets
  qemu-user                       # runs the tests on emulated older CPUs
)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${packages[@]}"
