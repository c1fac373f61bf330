#!/bin/bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
#
# One chunk of a zon job (zon_split) on a Slurm cluster, as one element of a
# job array, in one Octave of its own:
#
#   sbatch --array=1-N zon_job.sh FOLDER [OFFSET]
#
# runs zon_chunk(FOLDER, OFFSET + SLURM_ARRAY_TASK_ID) for each task of the
# array (OFFSET 0 where not given: past the cluster's MaxArraySize, zon_split
# prints one line an array of chunks); then, on any machine, zon_join(FOLDER)
# gives the one call's result, or names the chunks that have none, with the
# command that submits them alone again. A task whose machine is lost is
# queued again (--requeue).
#
# A task runs zon and nothing else: it starts its host in a folder of its
# own that no one else can write (not the folder it was submitted from, nor
# the job's), with zon's folders and the host's own on its path and no
# other, and reads the job's files as data. The environment chooses the
# host, as the array inherits it from sbatch:
#   ZON_OCTAVE  the Octave to run (default: octave-cli on PATH); zon is the
#               one on OCTAVE_PATH (its folders alone are kept), or else
#               the installed package (pkg load zon)
#   ZON_MATLAB  where set, that MATLAB (matlab -batch) instead, with zon's
#               folder on MATLABPATH (that folder alone is kept)
# Options on the command line override those below (--time, --mem,
# --partition, --output, ...; --no-requeue).
#SBATCH --job-name=zon
#SBATCH --requeue
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
# No name is ever a pattern: nothing below is globbed.
set -euf

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: sbatch --array=1-N zon_job.sh FOLDER [OFFSET]" >&2
  exit 2
fi
folder=$1 offset=${2-0}  # given empty, refused
# A whole number in decimal (010 is ten), of at most 9 digits past its
# leading zeros, printed without them; else empty.
decimal() {
  case $1 in
    '' | *[!0-9]*) return 0 ;;
  esac
  local digits=${1#"${1%%[!0]*}"}
  if [ ${#digits} -le 9 ]; then printf '%s' "${digits:-0}"; fi
}
offset_number=$(decimal "$offset")
if [ -z "$offset_number" ]; then
  echo "zon_job.sh: OFFSET must be a whole number of at most 9 digits, not '$offset'" >&2
  exit 2
fi
task=${SLURM_ARRAY_TASK_ID:-}
task_number=$(decimal "$task")
if [ -z "$task_number" ]; then
  echo "zon_job.sh: SLURM_ARRAY_TASK_ID is not a task number: '$task' (submit with sbatch --array)" >&2
  exit 2
fi
# The folder as it was meant where the job was submitted.
case $folder in
  /*) ;;
  *) folder="${SLURM_SUBMIT_DIR:-$PWD}/$folder" ;;
esac

# zon's folders on a path (OCTAVE_PATH or MATLABPATH): those that hold its
# job functions (with this script and their private folder) or its
# modules; the rest of the path is not kept.
zon_folders() {
  local entry ext kept="" IFS=:
  for entry in $1; do
    [ -n "$entry" ] || continue
    if [ -f "$entry/zon_chunk.m" ] && [ -f "$entry/zon_job.sh" ] && [ -f "$entry/private/zon_data_read.m" ]; then
      kept="${kept:+$kept:}$entry"
      continue
    fi
    for ext in mex mexa64 mexw64 mexmaci64 mexmaca64; do
      if [ -f "$entry/zonhit.$ext" ]; then
        kept="${kept:+$kept:}$entry"
        break
      fi
    done
  done
  printf '%s' "$kept"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zon-task.XXXXXXXX")
trap 'cd / && rm -rf -- "$work"' EXIT
cd "$work"
# The folder and the chunk reach the code through the environment, never as
# part of it.
export ZON_JOB_FOLDER="$folder" ZON_JOB_CHUNK=$((task_number + offset_number))
run_chunk="zon_chunk(getenv('ZON_JOB_FOLDER'), getenv('ZON_JOB_CHUNK'))"
status=0
if [ -n "${ZON_MATLAB:-}" ]; then
  export ZON_TASK_PATH=$(zon_folders "${MATLABPATH:-}")
  unset MATLABPATH
  "$ZON_MATLAB" -batch "addpath(getenv('ZON_TASK_PATH')); $run_chunk" || status=$?
else
  export ZON_TASK_PATH=$(zon_folders "${OCTAVE_PATH:-}")
  unset OCTAVE_PATH
  "${ZON_OCTAVE:-octave-cli}" --quiet --norc --no-history --no-window-system --eval \
    "if (isempty (getenv ('ZON_TASK_PATH'))) pkg ('load', 'zon'); else addpath (getenv ('ZON_TASK_PATH')); end; $run_chunk" ||
    status=$?
fi
exit "$status"
