#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# zon_build_check.sh UNPACKED WORK [OCTAVE...]
# zon_build from the unpacked MATLAB zip (UNPACKED, its folder zon/), run by
# Octave's own mex in a clean copy of that folder (WORK/zon) with every
# shipped binary removed: it builds each module its table names, beside its
# help file, and its self-test at the end passes. OCTAVE is the Octave to
# run (default octave-cli). The modules it made are then run by the case
# tables and the bit comparison with the shipped build (tests/matlab.cmake).
set -euo pipefail
unpacked=$1 work=$2
shift 2
octave=("${@:-octave-cli}")
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf -- "$work"
mkdir -p -- "$work"
cp -r -- "$unpacked" "$work/zon"
rm -f -- "$work/zon/"*.mexa64 "$work/zon/"*.mexw64
log=$work/zon_build.log
(cd "$work/zon" && "${octave[@]}" -q --norc --no-history --no-window-system --eval \
  "addpath (pwd ()); zon_build ()") >"$log" 2>&1 || { cat "$log"; fail "zon_build failed"; }
cat "$log"
modules=$(sed -n "s/^  '\([a-z]*\)', {.*/\1/p" "$work/zon/private/zon_build_table.m")
[ -n "$modules" ] || fail "zon_build's table names no module"
for m in $modules; do
  [ -f "$work/zon/$m.mex" ] || fail "zon_build made no $m.mex"
  grep -q "^zon_build: built .*/$m.mex from [0-9]* sources$" "$log" || fail "zon_build did not say it built $m"
done
grep -qE '^[0-9]+ passed, 0 failed$' "$log" || fail "zon_build's self-test did not pass"
echo "ok    zon_build made $(echo $modules | wc -w) modules from the zip's sources, and its self-test passed"
