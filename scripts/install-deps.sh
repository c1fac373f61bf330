#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# Installs, from Debian's packages, what building and testing zon needs.
#   scripts/install-deps.sh               everything: the Octave build, the
#                                         Windows modules and Wine to test them,
#                                         clang, qemu for older CPUs and
#                                         aarch64, debootstrap for the roots of
#                                         other Octaves, Slurm and munge for the
#                                         cluster tests, shaperead and Natural
#                                         Earth's countries for the Maps recipe
#   scripts/install-deps.sh --octave-only what the Octave modules alone need
#   scripts/install-deps.sh --bench       what the benchmarks compare with and
#                                         read: GEOS, GDAL, the DCW countries
#                                         through GMT, Natural Earth's
#                                         countries, scipy (the modules never
#                                         need any of them)
set -euo pipefail
octave_only=(
  cmake g++ make binutils         # the build
  octave liboctave-dev            # the host, its MEX header and liboctinterp
)
packages=(
  "${octave_only[@]}"
  libgtest-dev libbenchmark-dev   # kernel tests and benchmarks
  g++-mingw-w64-x86-64-posix      # the Windows x64 modules
  wine64                          # runs them and their tests here
  clang-14 libclang-rt-14-dev     # libFuzzer for the gateways' fuzz targets
  qemu-user                       # runs the tests on emulated older CPUs
  debootstrap                     # Debian roots of other Octaves for the tests
  qemu-user-static binfmt-support # and of aarch64, under emulation
  git                             # the tests build a clone there
  slurmctld slurmd slurm-client munge  # a Slurm cluster the tests start themselves
  gnuplot-qt                      # Octave's plots with no display (a demo's picture)
  octave-mapping python3-geopandas  # the README's Maps recipe: shaperead, Natural Earth
)
bench=(
  python3-shapely python3-gdal    # GEOS and GDAL, as Python users call them
  gmt gmt-dcw                     # the Digital Chart of the World's countries
  python3-geopandas python3-scipy # Natural Earth's countries; Voronoi cells
)
if [ "${1:-}" = "--octave-only" ]; then
  packages=("${octave_only[@]}")
elif [ "${1:-}" = "--bench" ]; then
  packages=("${bench[@]}")
elif [ -n "${1:-}" ]; then
  echo "usage: $0 [--octave-only | --bench]" >&2
  exit 2
fi
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Slurm's and munge's packages would start their daemons system-wide, and
# the tests start their own: while apt installs, a policy-rc.d (where the
# machine has none) forbids starting any service.
guard=""
if [ -z "${1:-}" ] && [ ! -e /usr/sbin/policy-rc.d ]; then
  guard=/usr/sbin/policy-rc.d
  trap '"${as_root[@]}" rm -f "$guard"' EXIT
  printf '#!/bin/sh\n# Written by zon'"'"'s install-deps.sh for its install: no service starts.\nexit 101\n' |
    "${as_root[@]}" tee "$guard" >/dev/null
  "${as_root[@]}" chmod 0755 "$guard"
fi
echo "install-deps: updating the package lists"
"${as_root[@]}" apt-get update -q
echo "install-deps: installing ${#packages[@]} packages and what they need" \
     "(a few minutes on a fresh machine): ${packages[*]}"
# apt's progress, a line per package set up; apt's own status decides (the
# group around grep succeeds even when grep finds nothing to show).
"${as_root[@]}" apt-get install -y -q "${packages[@]}" 2>&1 \
  | { grep --line-buffered -E '^(Need to get|After this operation|Setting up|E:|W:)' || true; }
echo "install-deps: done"
