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
# the job's), with the folders of zon's code that zon_split recorded in the
# job (FOLDER/zon_path.txt) and the host's own on its path, and no other:
# no folder of OCTAVE_PATH or MATLABPATH joins it. Before that it checks
# that no one but you or root can change the job's folder, that file or
# those folders (each owned by you or root and writable by no one else,
# and no folder on the way writable by others without the sticky bit), and
# refuses the job otherwise, naming the path and why. It reads the job's
# files as data. The environment chooses the host, as the array inherits
# it from sbatch:
#   ZON_OCTAVE  the Octave to run (default: octave-cli on PATH)
#   ZON_MATLAB  where set, that MATLAB (matlab -batch) instead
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

refuse() {
  echo "zon_job.sh: $*; the job is refused" >&2
  exit 2
}
me=$(id -u)
# PATH, resolved, where no one but you or root can change it: the path
# itself owned by you or root and writable by no one else, and no folder
# on its way writable by others unless it is sticky (as /tmp); else the
# task is refused, naming WHAT and why.
checked() {
  local what=$1 path p uid mode
  path=$(realpath -e -- "$2" 2>/dev/null) || refuse "$what $2 does not exist"
  p=$path
  while :; do
    if ! read -r uid mode < <(stat -c '%u %a' -- "$p" 2>/dev/null); then
      refuse "$what $path: $p cannot be looked at"
    fi
    mode=$((8#$mode))
    if [ "$p" = "$path" ]; then
      if [ "$uid" != "$me" ] && [ "$uid" != 0 ]; then
        refuse "$what $path belongs to user $uid, not to you or root"
      fi
      if [ $((mode & 8#022)) -ne 0 ]; then
        refuse "$what $path is writable by others (mode $(printf '%04o' "$mode"))"
      fi
    elif [ $((mode & 8#022)) -ne 0 ] && [ $((mode & 8#1000)) -eq 0 ]; then
      refuse "$what $path lies in $p, which others can write (mode $(printf '%04o' "$mode")) and which is not sticky"
    fi
    [ "$p" != / ] || break
    p=$(dirname -- "$p")
  done
  printf '%s' "$path"
}
folder=$(checked "the job's folder" "$folder")
paths="$folder/zon_path.txt"
[ -f "$paths" ] && [ ! -L "$paths" ] || refuse "$paths is not a file of the job (split it again with zon_split)"
paths=$(checked "the job's list of zon's folders" "$paths")
code=""
while IFS= read -r entry || [ -n "$entry" ]; do
  case $entry in
    /*) ;;
    *) refuse "$paths names '$entry', which is not an absolute folder" ;;
  esac
  [ -d "$entry" ] || refuse "zon's folder $entry, which $paths names, is not a folder"
  entry=$(checked "zon's folder" "$entry")
  code="${code:+$code
}$entry"
done <"$paths"
[ -n "$code" ] || refuse "$paths names no folder of zon's"

work=$(mktemp -d "${TMPDIR:-/tmp}/zon-task.XXXXXXXX")
trap 'cd / && rm -rf -- "$work"' EXIT
cd "$work"
# The folder and the chunk reach the code through the environment, never as
# part of it.
export ZON_JOB_FOLDER="$folder" ZON_JOB_CHUNK=$((task_number + offset_number))
run_chunk="zon_chunk(getenv('ZON_JOB_FOLDER'), getenv('ZON_JOB_CHUNK'))"
status=0
export ZON_TASK_PATH="$code"  # a folder a line
add_path="zon_task_path = strsplit(getenv('ZON_TASK_PATH'), char(10)); addpath(zon_task_path{:});"
unset OCTAVE_PATH MATLABPATH
if [ -n "${ZON_MATLAB:-}" ]; then
  "$ZON_MATLAB" -batch "$add_path $run_chunk" || status=$?
else
  "${ZON_OCTAVE:-octave-cli}" --quiet --norc --no-history --no-window-system --eval "$add_path $run_chunk" ||
    status=$?
fi
exit "$status"
