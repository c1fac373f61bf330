#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# job_script.sh BUILD WORK
# The job script runs zon and nothing else, whatever the folders it meets
# hold: a zon_chunk.m and a fullfile.m (a name Octave's own functions call)
# planted in the folder the task is submitted from, in the job's folder and
# in a folder of OCTAVE_PATH ahead of zon's never run; a relative job folder
# means the one in the folder it was submitted from; OFFSET maps task I to
# chunk OFFSET + I. Run as Slurm would (SLURM_ARRAY_TASK_ID, the submit
# folder as the working folder), without a cluster.
set -euo pipefail
build=$(cd "$1" && pwd) work=$2
. "$(dirname "$0")/planted.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf -- "$work"
mkdir -p -- "$work/submit" "$work/shadow"
trap 'rm -rf -- "$work"' EXIT
# The tasks' working folders under WORK, where the check below looks.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
cd "$work/submit"
octave-cli -q --norc --no-history --no-window-system --eval "
  addpath ('$build', '$build/cluster');
  n = zon_split ('job', 'zonhit', [0 0; 1 0; 1 1; 0 1], [0.5 0.5; 2 2; 0.2 0.7; 0.9 0.1], 1);
  assert (n == 4);" >/dev/null
plant_functions "$work" "$work/submit" "$work/shadow"
cp "$work/submit/zon_chunk.m" "$work/submit/fullfile.m" "$work/submit/job/"
for task in 1 2; do
  SLURM_ARRAY_TASK_ID=$task OCTAVE_PATH="$work/shadow:$build:$build/cluster" \
    bash "$build/cluster/zon_job.sh" job || fail "task $task failed"
  SLURM_ARRAY_TASK_ID=$task OCTAVE_PATH="$work/shadow:$build:$build/cluster" \
    bash "$build/cluster/zon_job.sh" job 2 || fail "task $task (offset 2) failed"
done
ls "$work"/RAN-* >/dev/null 2>&1 && fail "a planted function ran: $(ls "$work"/RAN-*)"
rm "$work/submit/zon_chunk.m" "$work/submit/fullfile.m"  # the join runs in the user's own session
octave-cli -q --norc --no-history --no-window-system --eval "
  addpath ('$build', '$build/cluster');
  assert (isequal (zon_join ('job'), logical ([1; 0; 1; 1])));" >/dev/null 2>"$work/join.err" ||
  fail "the join differs from one call: $(cat "$work/join.err")"
ls "$work"/RAN-* >/dev/null 2>&1 && fail "a planted function ran in the join's own session"
[ -z "$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'zon-task.*')" ] || fail "a task left its working folder behind"
echo "ok    planted zon_chunk.m and fullfile.m (submit folder, job folder, OCTAVE_PATH) never ran; offsets map tasks to chunks"

# Offsets are decimal: task 1 of offset 010 runs chunk 11 (not 9, as an octal
# 010 would), 08 runs chunk 9; what is not a number of at most 9 digits is
# refused before any chunk runs. zon installed in a folder whose name is a
# pattern (zon[1]) is that folder: the job, split there, names it, and a
# zon1/ beside it, with planted code in its cluster/, never runs. Nor does
# a folder of OCTAVE_PATH that looks like zon's (an empty zonhit.mex beside
# a zon_chunk.m, a fullfile.m and a PKG_ADD): the task's path is the
# job's list of zon's folders alone.
mkdir -p "$work/zon[1]" "$work/zon1/cluster" "$work/lookalike"
cp "$build"/*.mex "$work/zon[1]/"
cp -r "$build/cluster" "$work/zon[1]/cluster"
plant_functions "$work" "$work/zon1/cluster" "$work/lookalike"
: >"$work/lookalike/zonhit.mex"
printf 'fclose (fopen ("%s/RAN-PKG_ADD", "w"));\n' "$work" >"$work/lookalike/PKG_ADD"
octave-cli -q --norc --no-history --no-window-system --eval "
  addpath ('$work/zon[1]', '$work/zon[1]/cluster');
  assert (zon_split ('job12', 'zonhit', [0 0; 1 0; 1 1; 0 1], [(1:12)' / 13, 0.5 * ones(12, 1)], 1) == 12);" >/dev/null
grep -qxF "$work/zon[1]" job12/zon_path.txt || fail "the job does not name zon's folder zon[1]: $(cat job12/zon_path.txt)"
for run in "1 010 11" "1 08 9"; do
  set -- $run
  SLURM_ARRAY_TASK_ID=$1 OCTAVE_PATH="$work/lookalike:$work/zon1/cluster" \
    bash "$build/cluster/zon_job.sh" job12 "$2" || fail "task $1 of offset $2 failed"
  [ -e "job12/result_$(printf '%05d' "$3").zon" ] || fail "task $1 of offset $2 did not run chunk $3: $(ls job12)"
done
[ "$(ls job12 | grep -c '^result_')" = 2 ] || fail "offsets 010 and 08 ran other chunks too: $(ls job12)"
ls "$work"/RAN-* >/dev/null 2>&1 && fail "planted code ran: $(ls "$work"/RAN-*)"
for bad in 1e3 -1 0x10 1234567890 ""; do
  if SLURM_ARRAY_TASK_ID=1 bash "$build/cluster/zon_job.sh" job12 "$bad" 2>"$work/bad.err"; then
    fail "offset '$bad' was taken"
  fi
  grep -q "OFFSET must be a whole number" "$work/bad.err" || fail "offset '$bad': $(cat "$work/bad.err")"
done
[ "$(ls job12 | grep -c '^result_')" = 2 ] || fail "a refused offset ran a chunk: $(ls job12)"
echo "ok    offsets are decimal (010 runs chunk 11, 08 chunk 9) and checked; the task's path is the job's zon[1] alone"

# What others could change is refused, naming the path and why: the job's
# folder writable by others, its list of zon's folders writable by others
# or naming such a folder; no chunk runs.
refused() {  # WHAT PATTERN: task 3 of job12 is refused, saying PATTERN
  if SLURM_ARRAY_TASK_ID=3 bash "$build/cluster/zon_job.sh" job12 2>"$work/refused.err"; then
    fail "$1 was taken"
  fi
  grep -qF -- "$2" "$work/refused.err" || fail "$1: $(cat "$work/refused.err")"
  [ ! -e job12/result_00003.zon ] || fail "$1 ran a chunk"
}
chmod 0777 job12
refused "a job folder others can write" "the job's folder $work/submit/job12 is writable by others (mode 0777)"
chmod 0755 job12
chmod 0666 job12/zon_path.txt
refused "a list of zon's folders others can write" "zon_path.txt is writable by others (mode 0666)"
chmod 0644 job12/zon_path.txt
cp job12/zon_path.txt "$work/zon_path.kept"
mkdir -p "$work/open"
chmod 0777 "$work/open"
printf '%s\n' "$work/open" >job12/zon_path.txt
refused "a folder of zon's that others can write" "zon's folder $work/open is writable by others (mode 0777)"
printf 'lookalike\n' >job12/zon_path.txt
refused "a relative folder of zon's" "names 'lookalike', which is not an absolute folder"
cp "$work/zon_path.kept" job12/zon_path.txt
SLURM_ARRAY_TASK_ID=3 bash "$build/cluster/zon_job.sh" job12 || fail "task 3 failed once the job was mended"
echo "ok    a job folder, its list of zon's folders or a folder of zon's that others can change is refused, by name"

# A probe module that writes a file when it is loaded, on the path of the
# sessions that read the job's files: the job file, a chunk and a result
# replaced by files that name it (a function handle, in Octave's text form
# and in a MAT-file's place) are refused by name, and it is never loaded.
mkdir -p "$work/probe"
cat >"$work/probe/zonprobe.c" <<'C'
#include "mex.h"
#include <stdio.h>
#include <stdlib.h>
__attribute__((constructor)) static void loaded(void) {
  const char *m = getenv("ZON_PROBE_MARKER");
  FILE *f = m ? fopen(m, "w") : NULL;
  if (f) { fputs("loaded\n", f); fclose(f); }
}
void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
  (void)nlhs; (void)plhs; (void)nrhs; (void)prhs;
}
C
(cd "$work/probe" && mkoctfile --mex zonprobe.c -o zonprobe.mex >/dev/null 2>&1) || fail "cannot build the probe module"
export ZON_PROBE_MARKER=$work/PROBE-LOADED
octave-cli -q --norc --no-history --no-window-system --eval "addpath ('$work/probe'); zonprobe ();" >/dev/null
[ -e "$ZON_PROBE_MARKER" ] || fail "the probe module writes nothing when it is loaded: this test could not fail"
rm -f "$ZON_PROBE_MARKER"
for file in job.zon chunk_00001.zon result_00001.zon; do
  rm -rf "$work/crafted"
  cp -r "$work/submit/job" "$work/crafted"
  rm -f "$work/crafted/zon_chunk.m" "$work/crafted/fullfile.m"
  # Made in a session of its own, where the module's load writes nothing.
  ZON_PROBE_MARKER= octave-cli -q --norc --no-history --no-window-system --eval "
    addpath ('$work/probe'); f = @zonprobe; save ('-text', '$work/crafted/$file', 'f');" >/dev/null
  octave-cli -q --norc --no-history --no-window-system --eval "
    addpath ('$build', '$build/cluster', '$work/probe');
    for step = {'zon_chunk (''$work/crafted'', 1)', 'zon_join (''$work/crafted'')'}
      try
        eval (step{1});
        if (strcmp ('$file', 'job.zon') || (strcmp ('$file', 'chunk_00001.zon') && strncmp (step{1}, 'zon_chunk', 9)))
          error ('%s took the crafted $file', step{1});
        end
      catch err
        if (isempty (strfind (err.message, '$file is not a file of a zon job')) && isempty (strfind (err.message, 'took the crafted')))
          error ('%s: %s', step{1}, err.message);
        end
        if (! isempty (strfind (err.message, 'took the crafted')))
          rethrow (err);
        end
      end
    end" >"$work/crafted.log" 2>&1 || fail "a crafted $file: $(cat "$work/crafted.log")"
  [ ! -e "$ZON_PROBE_MARKER" ] || fail "reading a crafted $file loaded the probe module"
done
echo "ok    a job file, a chunk and a result naming a probe module are refused by name; the module was never loaded"
