#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# bench/cluster_bench.sh BUILD [CPUS]
# What zon on a Slurm cluster costs, on a cluster started on this machine
# (tests/cluster/cluster_lib.sh; as root): nodes of CPUS CPUs each (default
# 4), all sharing this one machine's cores and disk.
#   - Octave's start-up per task, and a task's whole cost for a tiny chunk;
#   - Slurm's wave delay: from one task's end to the next task's start on the
#     CPU it freed (tasks stamped by a wrapper of the job script);
#   - one node against three, on a job whose chunks compute for a while;
#   - for one job (zonhit, M = 1000), one local call against the cluster at
#     several chunk sizes: where splitting stops paying;
#   - what loading a chunk and saving its result cost a point (MAT v7, which
#     is compressed);
#   - how fast Slurm starts a burst of tasks (3 nodes of 32 CPUs each, more
#     than the machine has: the tasks are tiny).
# Prints each figure, and the ratios.
set -euo pipefail

. "$(dirname "$0")/cluster_bench_setup.sh" "$@"

# run_job NAME CHUNKS: submit the job in $dir/NAME, wait for it; its seconds
# from submission to the array's end.
run_job() {
  local name=$1 chunks=$2 id start
  start=$(date +%s.%N)
  id=$(cluster_in ctl sbatch --parsable --job-name="$name" --array="1-$chunks" --output="$dir/logs/$name-%a.log" \
    "$dir/stamped_job.sh" "$dir/$name")
  cluster_wait "job $name" 1800 cluster_array_done "$id"
  awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }'
}

# The tasks' mean length, and the mean gap from a task's end to the start of
# the task that took its CPU: on each node, once its CPUs are all busy, the
# i-th task to start took the CPU of the (i - CPUS)-th to end.
stamps() {
  local name=$1 f node mean gaps
  for f in "$dir/stamps/$name"-*; do
    awk '/^start/ { s = $2; n = $3 } /^end/ { print n, s, $2 }' "$f"
  done >"$dir/spans"
  mean=$(awk '{ t += $3 - $2 } END { printf "%.3f", t / NR }' "$dir/spans")
  gaps=$(for node in $(cut -d' ' -f1 "$dir/spans" | sort -u); do
    paste <(awk -v n="$node" '$1 == n { print $2 }' "$dir/spans" | sort -n) \
          <(awk -v n="$node" '$1 == n { print $3 }' "$dir/spans" | sort -n) |
      awk -v c="$cpus" '{ s[NR] = $1; e[NR] = $2 } END { for (i = c + 1; i <= NR; i++) print s[i] - e[i - c] }'
  done | awk '{ g += $1 } END { printf "%.3f %d", NR ? g / NR : -1, NR }')
  echo "$mean $gaps"
}

# Octave's start-up, and a tiny chunk's whole task, outside Slurm.
octave "zon_split ('$dir/tiny', 'zonhit', [0 0; 1 0; 1 1], rand (100, 2), 1);" >/dev/null
t0=$(date +%s.%N)
for _ in 1 2 3 4 5; do octave-cli -q --norc --no-history --no-window-system --eval "1;" >/dev/null 2>&1; done
t1=$(date +%s.%N)
for _ in 1 2 3 4 5; do ZON_JOB_FOLDER="$dir/tiny" SLURM_ARRAY_TASK_ID=1 bash "$build/cluster/zon_job.sh" "$dir/tiny" >/dev/null 2>&1; done
t2=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN { printf "Octave start-up: %.3f s; a tiny chunk'"'"'s whole task outside Slurm: %.3f s\n", (b - a) / 5, (c - b) / 5 }'

# The jobs: tiny chunks (what a task costs but for its work), chunks that
# compute for a while (one node against three), and one job at several
# chunk sizes.
octave "
  rand ('state', 1);
  zon_split ('$dir/tasks', 'zonhit', [0 0; 1 0; 1 1], rand (96, 2), 1);
  m = 100000; t = 2 * pi * (0:m-1)' / m; r = 0.4 * (1 + 0.15 * sin (5 * t) + 0.05 * cos (13 * t));
  heavy = [0.5 + r .* cos(t), 0.5 + r .* sin(t)];
  zon_split ('$dir/heavy1', 'zonhit', heavy, rand (48 * 50000, 2), 50000);
  copyfile ('$dir/heavy1', '$dir/heavy3');
  m = 1000; t = 2 * pi * (0:m-1)' / m; r = 0.4 * (1 + 0.15 * sin (5 * t) + 0.05 * cos (13 * t));
  outline = [0.5 + r .* cos(t), 0.5 + r .* sin(t)];
  points = rand (2.4e7, 2) * 1.2 - 0.1;
  save ('-v7', '$dir/local.mat', 'outline', 'points');
  for s = [1e5 1e6 2e6 8e6]
    zon_split (sprintf ('$dir/size%d', s), 'zonhit', outline, points, s);
  end
" >/dev/null
io=$(octave "
  addpath (fullfile (fileparts (which ('zon_chunk')), 'private'));
  j = zon_data_read ('$dir/size1000000/job.zon', 'job', '', 0, {});
  c = zon_data_read ('$dir/size1000000/chunk_00001.zon', 'chunk', j.id, 1, {}); r = zonhit (c.polygon, c.points);
  tic; for i = 1:3, c = zon_data_read ('$dir/size1000000/chunk_00001.zon', 'chunk', j.id, 1, {}); end; l = toc / 3;
  tic; for i = 1:3, save ('-v7', '$dir/r.mat', 'r'); end; w = toc / 3;
  printf ('%.1f %.1f', l / 1e6 * 1e9, w / 1e6 * 1e9);")
local_call=$(octave "load ('$dir/local.mat'); zonhit (outline, points(1:1000, :)); tic; zonhit (outline, points); printf ('%.3f', toc);")
heavy_local=$(octave "addpath (fullfile (fileparts (which ('zon_chunk')), 'private')); j = zon_data_read ('$dir/heavy1/job.zon', 'job', '', 0, {}); c = zon_data_read ('$dir/heavy1/chunk_00001.zon', 'chunk', j.id, 1, {}); zonhit (c.polygon, c.points(1:10, :)); tic; zonhit (c.polygon, c.points); printf ('%.3f', toc * 48);")

cluster_start "$dir/one" 1 "$cpus"
cluster_wait "one idle node" 60 cluster_nodes_idle "n1 "
tasks_time=$(run_job tasks 96)
read -r task_mean wave_gap waves < <(stamps tasks)
heavy1_time=$(run_job heavy1 48)
cluster_stop

octave "zon_split ('$dir/burst', 'zonhit', [0 0; 1 0; 1 1], rand (96, 2), 1);" >/dev/null
cluster_start "$dir/wide" 3 32
cluster_wait "three idle nodes of 32 CPUs" 60 cluster_nodes_idle "n1 n2 n3 "
submitted=$(date +%s.%N)
run_job burst 96 >/dev/null
burst=$(for f in "$dir/stamps/burst"-*; do awk '/^start/ { print $2 }' "$f"; done | sort -n |
  awk -v s="$submitted" 'NR == 1 { first = $1 } { last = $1 } END { printf "%.2f %.2f %.0f", first - s, last - first, (NR - 1) / (last - first) }')
cluster_stop

cluster_start "$dir/three" 3 "$cpus"
cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
heavy3_time=$(run_job heavy3 48)
sizes=""
for s in 100000 1000000 2000000 8000000; do
  chunks=$(( (24000000 + s - 1) / s ))
  sizes="$sizes $s:$chunks:$(run_job "size$s" "$chunks")"
done

echo
echo "96 tiny chunks on 1 node of $cpus CPUs: ${tasks_time} s, a task ${task_mean} s from its start to its end;"
echo "  from a task's end to the next task's start on the CPU it freed: ${wave_gap} s (mean of $waves)"
awk -v a="$tasks_time" -v c="$cpus" 'BEGIN { printf "  so a task costs %.3f s of a CPU on the cluster, its work aside\n", a * c / 96 }'
read -r first spread rate <<<"$burst"
echo "96 tiny chunks at once on 3 nodes of 32 CPUs: the first started ${first} s after sbatch, the last ${spread} s"
echo "  after the first: Slurm starts about ${rate} tasks a second"
read -r load_ns save_ns <<<"$io"
echo "loading a chunk: ${load_ns} ns a point; saving zonhit's result: ${save_ns} ns a point"
echo
echo "zonhit, M = 100000, 2.4e6 points in 48 chunks (one local call: ${heavy_local} s):"
awk -v a="$heavy1_time" -v b="$heavy3_time" -v c="$cpus" 'BEGIN {
  printf "  1 node of %d CPUs: %.2f s; 3 nodes of %d CPUs: %.2f s; 3 nodes / 1 node: %.2fx as fast\n", c, a, c, b, a / b }'
echo
echo "zonhit, M = 1000, 2.4e7 points: one local call ${local_call} s; on 3 nodes of $cpus CPUs, by chunk size:"
for entry in $sizes; do
  IFS=: read -r s chunks t <<<"$entry"
  awk -v s="$s" -v n="$chunks" -v t="$t" -v l="$local_call" 'BEGIN {
    printf "  %9d points a chunk, %4d chunks: %6.2f s, %.2fx the local call'"'"'s time\n", s, n, t, t / l }'
done
