#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# bench/cluster_jobs_bench.sh BUILD [CPUS [CHUNKS]]
# Big jobs end to end, from sbatch to the joined result, on a cluster started
# on this machine (tests/cluster/cluster_lib.sh; as root), nodes of CPUS CPUs
# (default 4) sharing its cores and disk, against one local call:
#   - a grid of 1e9 points (31623 by 31623) against a coastline of 1e5
#     vertices (zonmask), CHUNKS chunks (default 24), on 1 node and on 3,
#     its rows written in place and joined to a file (its bytes compared
#     with one local call's), and on 3 nodes joined in memory;
#   - 1e8 scattered points against the same coastline, 24 chunks, on 3 nodes
#     (its zon_split timed too: it writes the points);
# and, from each task's start and end and the module's own seconds (in its
# result), how the CPUs' time was spent. Then the files' costs per point
# (bench_cluster_files.m) in the same folder.
set -euo pipefail

. "$(dirname "$0")/cluster_bench_setup.sh" "$@"

# run_job NAME CHUNKS [FILE]: submit, wait, join in a new Octave (to FILE
# where given, else in memory); seconds from sbatch to the joined result,
# and the join's own.
run_job() {
  local name=$1 chunks=$2 file=${3:-} id start joined
  start=$(date +%s.%N)
  id=$(cluster_in ctl sbatch --parsable --job-name="$name" --array="1-$chunks" --output="$dir/logs/$name-%a.log" \
    "$dir/stamped_job.sh" "$dir/$name")
  cluster_wait "job $name" 1800 cluster_array_done "$id"
  joined=$(date +%s.%N)
  echo "$start $joined" >"$dir/$name.times"
  if [ -n "$file" ]; then
    octave-cli -q --norc --no-history --no-window-system --eval \
      "assert (isequal (zon_join ('$dir/$name', '$file'), load ('$dir/$name.size').s));" >/dev/null
  else
    octave-cli -q --norc --no-history --no-window-system --eval \
      "r = zon_join ('$dir/$name'); assert (isequal (size (r), load ('$dir/$name.size').s));" >/dev/null
  fi
  awk -v s="$start" -v j="$joined" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f %.2f\n", e - s, e - j }'
}

# The tasks' CPU time, the modules' share of it, and what is neither the
# module nor the fixed cost of a task (Octave's start and the job's reads,
# measured on tiny chunks, as many at once as the cluster runs): the files.
spent() {
  local name=$1 fixed=$2
  for f in "$dir/stamps/$name"-*; do
    awk '/^start/ { s = $2 } /^end/ { print $2 - s }' "$f"
  done | awk '{ t += $1 } END { print t }' >"$dir/span"
  local module
  module=$(octave "addpath (fullfile (fileparts (which ('zon_chunk')), 'private')); s = 0; j = zon_data_read ('$dir/$name/job.zon', 'job', '', 0, {}); what = {'result', 'record'}{1 + strcmp (j.form, 'grid')}; for i = 1:j.count, r = zon_data_read (sprintf ('$dir/$name/result_%05d.zon', i), what, j.id, i, {}); s += r.seconds; end; printf ('%.3f', s);")
  awk -v t="$(cat "$dir/span")" -v m="$module" -v n="$(ls "$dir/stamps/$name"-* | wc -l)" -v f="$fixed" 'BEGIN {
    printf "tasks %.1f CPU-s: the module %.1f (%.0f %%), Octave and the job'"'"'s fixed reads %.1f (%.0f %%), the files %.1f (%.0f %%)",
      t, m, 100 * m / t, n * f, 100 * n * f / t, t - m - n * f, 100 * (t - m - n * f) / t }'
}

# Where the time from sbatch to the joined result went: to the first
# task's start; the tasks' run, first start to last end, with how busy
# the CPUS CPUs were in it; from the last end to the job seen done; the join.
timeline() {
  local name=$1 cpus=$2 submitted done_at
  read -r submitted done_at <"$dir/$name.times"
  cat "$dir/stamps/$name"-* | awk -v s="$submitted" -v d="$done_at" -v c="$cpus" '
    /^start/ { t = $2; if (!first || t < first) first = t; b = t }
    /^end/ { if ($2 > last) last = $2; busy += $2 - b }
    END { printf "sbatch to the first start %.2f s; the tasks %.2f s, the %d CPUs busy %.0f %% of it; the last end to done %.2f s",
            first - s, last - first, c, 100 * busy / (c * (last - first)), d - last }'
}

chunks=${3:-24}
rows=$(((31623 + chunks - 1) / chunks))
echo "making the jobs and the local calls..."
octave "
  rand ('state', 5);
  coast = coastline (1e5);
  lo = min (coast); hi = max (coast);
  xs = linspace (lo(1), hi(1), 31623); ys = linspace (lo(2), hi(2), 31623);
  t0 = tic (); g = zonmask (coast, xs, ys); local_grid = toc (t0);
  s = size (g); save ('-v6', '$dir/grid1.size', 's'); save ('-v6', '$dir/grid3.size', 's');
  fid = fopen ('$dir/local.bin', 'w'); fwrite (fid, g.', 'uint8'); fclose (fid); clear g;
  t0 = tic (); n = zon_split ('$dir/grid1', 'zonmask', coast, xs, ys, $rows); split_grid = toc (t0);
  n = zon_split ('$dir/grid3', 'zonmask', coast, xs, ys, $rows);
  points = lo + rand (1e8, 2) .* (hi - lo);
  t0 = tic (); zonmask (coast, points); local_points = toc (t0);
  s = [1e8 1]; save ('-v6', '$dir/points3.size', 's');
  t0 = tic (); n = zon_split ('$dir/points3', 'zonmask', coast, points, ceil (1e8 / 24)); split_points = toc (t0);
  n = zon_split ('$dir/tiny', 'zonmask', coast, points(1:$((300 * cpus)), :), 100);
  printf ('%.2f %.2f %.2f %.2f\n', local_grid, split_grid, local_points, split_points);
" >"$dir/local"
read -r local_grid split_grid local_points split_points <"$dir/local"
# fixed_at N: a tiny chunk's task, N at once (as N busy CPUs run them),
# outside Slurm; seconds, the mean of three rounds.
fixed_at() {
  local t0 i
  t0=$(date +%s.%N)
  for _ in 1 2 3; do
    for i in $(seq 1 "$1"); do
      ZON_JOB_FOLDER="$dir/tiny" SLURM_ARRAY_TASK_ID=$i bash "$build/cluster/zon_job.sh" "$dir/tiny" >/dev/null 2>&1 &
    done
    wait
  done
  awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", (b - a) / 3 }'
}
fixed1=$(fixed_at "$cpus")
fixed3=$(fixed_at $((3 * cpus)))

cluster_start "$dir/one" 1 "$cpus"
cluster_wait "one idle node" 60 cluster_nodes_idle "n1 "
read -r grid1 grid1_join < <(run_job grid1 "$chunks" "$dir/grid1.bin")
cluster_stop
cluster_start "$dir/three" 3 "$cpus"
cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
read -r grid3 grid3_join < <(run_job grid3 "$chunks" "$dir/grid3.bin")
read -r grid3m grid3m_join < <(run_job grid3 "$chunks")
read -r points3 points3_join < <(run_job points3 24)
cluster_stop

echo
echo "a task's fixed cost (Octave, the job's reads, a tiny chunk), outside Slurm: $fixed1 s, $((3 * cpus)) at once $fixed3 s"
same() { cmp -s "$dir/local.bin" "$1" && echo "the bytes of one local call" || echo "NOT the bytes of one local call"; }
echo "grid of 1e9 points against a coastline of 1e5 vertices, $chunks chunks of $rows rows, written in place:"
echo "  one local zonmask call: $local_grid s; zon_split: $split_grid s (no points written; the grid's file allocated)"
echo "  1 node of $cpus CPUs: $grid1 s from sbatch to the joined file (the join: $grid1_join s), $(same "$dir/grid1.bin")"
echo "    $(spent grid1 "$fixed1")"
echo "    $(timeline grid1 "$cpus")"
echo "  3 nodes of $cpus CPUs: $grid3 s to the joined file (the join: $grid3_join s), $(same "$dir/grid3.bin");"
echo "    run again, joined in memory: $grid3m s (the join: $grid3m_join s)"
echo "    $(spent grid3 "$fixed3")"
echo "    $(timeline grid3 $((3 * cpus)))"
awk -v a="$grid1" -v b="$grid3" -v l="$local_grid" 'BEGIN { printf "  3 nodes / 1 node: %.2fx as fast; 3 nodes / the local call: %.2fx as fast\n", a / b, l / b }'
echo "1e8 scattered points against the same coastline, 24 chunks:"
echo "  one local zonmask call: $local_points s; zon_split: $split_points s"
echo "  3 nodes of $cpus CPUs: $points3 s from sbatch to the joined result (the join: $points3_join s)"
echo "    $(spent points3 "$fixed3")"
echo "    $(timeline points3 $((3 * cpus)))"
awk -v b="$points3" -v s="$split_points" -v l="$local_points" 'BEGIN { printf "  with the split: %.2f s, %.2fx the local call'"'"'s time\n", b + s, (b + s) / l }'
echo
octave "bench_cluster_files ('$dir')" | grep -v "chunks in"
