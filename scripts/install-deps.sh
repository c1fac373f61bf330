#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing zon needs.
set -euo pipefail
packages=(
  cmake g++ make binutils         # the build
  octave liboctave-dev            # the host, its MEX header and liboctinterp
  libgtest-dev libbenchmark-dev   # kernel tests and benchmarks
)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${packages[@]}"
