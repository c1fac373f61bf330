#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# check_layout.sh SOURCE WORK
# A module is its folder, and the configure holds it to that: in a copy of
# the source tree, each fault below fails the configure with its message
# (what to do), and the copy as it is configures. The faults: a kernel test
# that names no kernel, in a module's folder and in tests/kernels/; a help
# without one of its header lines; a help whose worked example names a row
# that no case table holds exactly; a module with no help, no case table or
# no kernel test.
set -euo pipefail
source=$(cd "$1" && pwd) work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf -- "$work"
mkdir -p -- "$work"
trap 'rm -rf -- "$work"' EXIT
# The tree as it stands: what git tracks and what it would (a module being
# added), not what it ignores (the builds).
(cd "$source" && git ls-files -z --cached --others --exclude-standard 2>/dev/null ||
   find . -path ./build -prune -o -type f -print0) >"$work/files"
[ -s "$work/files" ] || fail "cannot list the source tree"

# configure COPY: the configure's output; its status as the function's.
configure() {
  cmake -S "$1" -B "$1/b" -DZON_OTHER_HOSTS=OFF -DZON_BENCH=OFF -DBUILD_TESTING=ON >"$1/configure.log" 2>&1
}
fresh() {
  rm -rf -- "$work/tree"
  mkdir -p -- "$work/tree"
  (cd "$source" && while IFS= read -r -d '' f; do
     [ ! -e "$f" ] || cp --parents -- "$f" "$work/tree"
   done <"$work/files")
}

fresh
configure "$work/tree" || { cat "$work/tree/configure.log"; fail "the tree as it is does not configure"; }
echo "ok    the tree as it is configures"

# fault NAME EXPECTED COMMAND...: COMMAND breaks a fresh copy; the configure
# must fail and say EXPECTED.
fault() {
  local name=$1 expected=$2
  shift 2
  fresh
  (cd "$work/tree" && "$@")
  if configure "$work/tree"; then fail "$name: the configure passed"; fi
  # CMake wraps a message's lines: the log read as one line.
  tr -s '\n ' '  ' <"$work/tree/configure.log" | grep -qF -- "$expected" ||
    { cat "$work/tree/configure.log"; fail "$name: the configure failed without saying '$expected'"; }
  echo "ok    $name: the configure fails, saying '$expected'"
}
fault "a module's test named after no kernel" "zonsurf/area_test.cc is named after no kernel" \
  cp zonsurf/polygon_area_test.cc zonsurf/area_test.cc
fault "a kernel test left in tests/kernels/" "tests/kernels/polygon_area_test.cc: a module's kernel test lives in its folder" \
  cp zonsurf/polygon_area_test.cc tests/kernels/polygon_area_test.cc
fault "a help without its summary" "zonmid/zonmid.help has no header line 'summary: ...'" \
  sed -i '/^summary: /d' zonmid/zonmid.help
fault "a worked example of a row no table holds" "zonsurf/zonsurf.help shows the case 'zonsurf | triangle'" \
  sed -i '/^zonsurf | triangle | /d' zonsurf/zonsurf.cases
fault "a worked example of a row that is not exact" "zonsurf/zonsurf.help shows the case 'zonsurf | triangle'" \
  sed -i 's/^\(zonsurf | triangle | .*\) | = \(.*\)$/\1 | ~ \2/' zonsurf/zonsurf.cases
fault "a module without its help" "zonturn/zonturn.help is missing" rm zonturn/zonturn.help
fault "a module without a case table" "zonturn/ holds no case table" sh -c 'rm zonturn/*.cases'
fault "a module without its kernel test" "zonturn/ holds no kernel test" rm zonturn/clock_wise_test.cc
