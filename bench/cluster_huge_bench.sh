#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# bench/cluster_huge_bench.sh BUILD [CPUS [SIDE]]
# A grid larger than this machine's memory, end to end on a cluster started
# on this machine (tests/cluster/cluster_lib.sh; as root): SIDE by SIDE
# points (default 173205, 3.0e10, a result file of 30 GB) against a
# coastline of 1e5 vertices (zonmask), in chunks of 1000 rows on 3 nodes of
# CPUS CPUs (default 4), the rows written in place into one file and joined
# to a file with no pass over its bytes. Then rows drawn at random (and the
# first and last) are read back from the file and compared with zonmask on
# those rows alone; and one local call's time is estimated from 2000 rows.
# Needs SIDE^2 bytes free where mktemp -d puts its folder, twice over while
# the join's link and the job's file share them (they are one file).
set -euo pipefail

. "$(dirname "$0")/cluster_bench_setup.sh" "$@"
side=${3:-173205}
rows=1000
chunks=$(((side + rows - 1) / rows))
echo "grid $side by $side ($(awk -v s="$side" 'BEGIN { printf "%.2g", s * s }') points), $chunks chunks of $rows rows"
echo "free where the files go: $(df -h --output=avail "$dir" | tail -1 | xargs)"

octave "
  rand ('state', 5);
  coast = coastline (1e5);
  lo = min (coast); hi = max (coast);
  xs = linspace (lo(1), hi(1), $side); ys = linspace (lo(2), hi(2), $side);
  save ('-v6', '$dir/grid.mat', 'coast', 'xs', 'ys');
  t0 = tic (); n = zon_split ('$dir/huge', 'zonmask', coast, xs, ys, $rows); split = toc (t0);
  part = ys(round (linspace (1, $side, 2000)));
  zonmask (coast, xs, part(1:10));
  t0 = tic (); zonmask (coast, xs, part); local = toc (t0) * $side / 2000;
  printf ('%.2f %.1f\n', split, local);
" >"$dir/local"
read -r split local_estimate <"$dir/local"

cluster_start "$dir/three" 3 "$cpus"
cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
start=$(date +%s.%N)
id=$(cluster_in ctl sbatch --parsable --job-name=huge --array="1-$chunks" --output="$dir/logs/huge-%a.log" \
  "$dir/stamped_job.sh" "$dir/huge")
cluster_wait "job huge" 7200 cluster_array_done "$id"
done_at=$(date +%s.%N)
octave "assert (isequal (zon_join ('$dir/huge', '$dir/huge.bin'), [$side $side]));"
joined=$(date +%s.%N)
cluster_stop

check=$(octave "
  load ('$dir/grid.mat');
  rand ('state', 11);
  picks = unique ([1, $side, ceil(rand (1, 30) * $side)]);
  fid = fopen ('$dir/huge.bin', 'r');
  bad = 0;
  for r = picks
    fseek (fid, (r - 1) * $side, 'bof');
    row = fread (fid, [1, $side], 'uint8=>logical');
    bad += ! isequal (row, zonmask (coast, xs, ys(r)));
  end
  fclose (fid);
  printf ('%d rows read back, %d differ from zonmask on the row alone', numel (picks), bad);")
bytes=$(stat -c %s "$dir/huge.bin")
awk -v s="$start" -v d="$done_at" -v j="$joined" -v sp="$split" -v l="$local_estimate" -v b="$bytes" 'BEGIN {
  printf "zon_split %.2f s (the file allocated, no points written); sbatch to the array done %.1f s; the join (a link) %.2f s\n", sp, d - s, j - d
  printf "end to end %.1f s for %.1f GB: %.2f GB/s; one local call, estimated from 2000 rows (it does not fit in memory): %.1f s\n", sp + j - s, b / 1e9, b / 1e9 / (sp + j - s), l
}'
echo "$check"
