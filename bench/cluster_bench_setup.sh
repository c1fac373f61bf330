# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# Sourced by the cluster benchmarks, with their own arguments (BUILD
# [CPUS]): checks them and root, sources tests/cluster/cluster_lib.sh, and
# sets build, cpus (default 4), source, dir (a folder removed on exit, the
# cluster's teardown first), OCTAVE_PATH and octave CODE (bench/ on its
# path, its errors silent); prints the CPU; and writes $dir/stamped_job.sh,
# the job script with each task's start (and node) and end, in seconds
# since the epoch, in $dir/stamps/JOBNAME-TASK.
bench=$(basename "$0" .sh)
[ $# -ge 1 ] || { echo "usage: $0 BUILD [CPUS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
cpus=${2:-4}
source=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "$bench: needs root (network namespaces, mounts)" >&2; exit 1; }
. "$source/tests/cluster/cluster_lib.sh"

dir=$(mktemp -d)
chmod 0755 "$dir"
cluster_cleanup='rm -rf --one-file-system -- "$dir"'
trap 'eval "$cluster_cleanup"' EXIT
export OCTAVE_PATH="$build:$build/cluster"
# The tasks' own working folders (zon_job.sh's mktemp) under this run's
# folder, which goes with it: a task killed with its node cannot remove its own.
mkdir -p "$dir/task-tmp"
export TMPDIR="$dir/task-tmp"
octave() { octave-cli -q --norc --no-history --no-window-system --eval "addpath ('$source/bench'); $1" 2>/dev/null; }

echo "CPU: $(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), family $(grep -m 1 'cpu family' /proc/cpuinfo | cut -d: -f2 | xargs), $(grep -o -m 1 'avx512f' /proc/cpuinfo || echo 'no avx512f'), $(nproc) cores; nodes of $cpus CPUs on it"

mkdir -p "$dir/stamps" "$dir/logs"
cat >"$dir/stamped_job.sh" <<EOS
#!/bin/bash
echo "start \$(date +%s.%N) \$SLURMD_NODENAME" >"$dir/stamps/\$SLURM_JOB_NAME-\$SLURM_ARRAY_TASK_ID"
bash "$build/cluster/zon_job.sh" "\$@"
echo "end \$(date +%s.%N)" >>"$dir/stamps/\$SLURM_JOB_NAME-\$SLURM_ARRAY_TASK_ID"
EOS
