#!/bin/bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
#
# One chunk of a zon job (zon_split) on a Slurm cluster, as one element of a
# job array, in one Octave of its own:
#
#   sbatch --array=1-N zon_job.sh FOLDER
#
# runs zon_chunk(FOLDER, SLURM_ARRAY_TASK_ID) for each I of 1..N; then, on
# any machine, zon_join(FOLDER) gives the one call's result, or names the
# chunks that have none, with the command that submits them alone again.
# A task whose machine is lost is queued again (--requeue).
#
# The environment chooses the host, as the array inherits it from sbatch:
#   ZON_OCTAVE  the Octave to run (default: octave-cli on PATH); zon is the
#               one on its path, or else the installed package (pkg load zon)
#   ZON_MATLAB  where set, that MATLAB (matlab -batch) instead, with zon's
#               folder on its path (MATLABPATH)
# Options on the command line override those below (--time, --mem,
# --partition, --output, ...; --no-requeue).
#SBATCH --job-name=zon
#SBATCH --requeue
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
set -eu

if [ $# -ne 1 ]; then
  echo "usage: sbatch --array=1-N zon_job.sh FOLDER" >&2
  exit 2
fi
# The folder and the chunk number reach the code through the environment,
# never as part of it.
export ZON_JOB_FOLDER=$1
run_chunk="zon_chunk(getenv('ZON_JOB_FOLDER'), getenv('SLURM_ARRAY_TASK_ID'))"
if [ -n "${ZON_MATLAB:-}" ]; then
  exec "$ZON_MATLAB" -batch "$run_chunk"
fi
exec "${ZON_OCTAVE:-octave-cli}" --quiet --norc --no-history --no-window-system --eval \
  "if (! exist ('zon_chunk', 'file')) pkg ('load', 'zon'); end; $run_chunk"
