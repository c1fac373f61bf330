#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# full_disk.sh BUILD SOURCE WORK
# A job folder on a small tmpfs (in a mount namespace of this test's own,
# gone with it) that fills up: while zon_split writes the chunks, it fails
# saying so and leaves no file of the job; with room for the chunks but not
# the results, every zon_chunk fails and leaves no result file, zon_join
# names every chunk, where their reasons are, and the resubmit line, a grid
# job's split fails (its result file is made whole then), and once there is
# room again the
# chunks run and the join is the one call's result; a join to a file on the
# full disk fails and leaves no file of it.
set -euo pipefail
build=$1 source=$2 work=$3
if [ "${4:-}" != --namespaced ]; then
  rm -rf -- "$work"
  mkdir -p -- "$work/disk"
  as=(--mount)
  [ "$(id -u)" -eq 0 ] || as=(--mount --map-root-user)
  status=0
  unshare "${as[@]}" --propagation private -- "$0" "$build" "$source" "$work" --namespaced || status=$?
  rm -rf -- "$work"
  exit "$status"
fi
mount -t tmpfs -o size=4m tmpfs "$work/disk"
ZON_DISK=$work/disk octave-cli -q --norc --no-history --no-window-system --eval "
  addpath ('$build', '$build/cluster');
  disk = getenv ('ZON_DISK');
  expect = @(text, pattern) assert (! isempty (regexp (text, pattern, 'once')), text);
  left = @(folder) numel (dir (folder)) - 2;
  rand ('seed', 1);
  outline = [cos(0:0.1:6.2); sin(0:0.1:6.2)]' * 0.45 + 0.5;

  ## The disk fills while the chunks are written (16 MB of points).
  split = fullfile (disk, 'split');
  try
    zon_split (split, 'zonhit', outline, rand (1e6, 2), 1e5);
    error ('zon_split returned on a full disk');
  catch err
    expect (err.message, 'cannot write chunk_000.* nothing of the job is left there');
  end_try_catch
  assert (left (split), 0);
  rmdir (split);
  printf ('ok    zon_split on a disk that fills: %s\n', err.message);

  ## Room for the chunks, none for the results.
  folder = fullfile (disk, 'job');
  points = rand (150000, 2);
  n = zon_split (folder, 'zonhit', outline, points, 50000);
  system (sprintf ('dd if=/dev/zero of=%s/filler bs=4k 2>/dev/null', disk));
  for i = 1:n
    try
      zon_chunk (folder, i);
      error ('zon_chunk returned on a full disk');
    catch err
      expect (err.message, sprintf ('cannot write .*result_%05d.zon', i));
    end_try_catch
  endfor
  assert (isempty (dir (fullfile (folder, 'result_*'))) && isempty (dir (fullfile (folder, 'tmp_*'))));
  try
    zon_join (folder);
    error ('zon_join returned with no result written');
  catch err
    expect (err.message, 'have no result:');
    expect (err.message, 'could not write here, as on a full disk, said why in its Slurm log');
    expect (err.message, 'sbatch --array=1-3 ');
  end_try_catch
  printf ('ok    zon_chunk on a full disk: an error, no result file; zon_join names every chunk, and where its reason is\n');
  ## A grid job on the full disk: its result file is made whole at the
  ## split, so the split fails, not the tasks.
  try
    zon_split (fullfile (disk, 'grid'), 'zonmask', outline, linspace (0, 1, 3000), linspace (0, 1, 3000), 100);
    error ('zon_split of a grid returned on a full disk');
  catch err
    expect (err.message, 'cannot make .*grid.bin of 9000000 bytes: .*nothing of the job is left there');
  end_try_catch
  assert (left (fullfile (disk, 'grid')), 0);
  printf ('ok    a grid job on a full disk fails at the split: %s\n', err.message);
  delete (fullfile (disk, 'filler'));
  for i = 1:n
    zon_chunk (folder, i);
  endfor
  assert (isequal (zon_join (folder), zonhit (outline, points)));
  printf ('ok    with room again, the chunks run and the join is the one call''s result\n');

  ## The join to a file on a full disk: an error, and no file of it.
  joined = fullfile (disk, 'inside.bin');
  system (sprintf ('dd if=/dev/zero of=%s/filler bs=4k 2>/dev/null', disk));
  try
    zon_join (folder, joined);
    error ('zon_join returned on a full disk');
  catch err
    expect (err.message, 'cannot write .*inside.bin: .*is the disk full');
  end_try_catch
  assert (! exist (joined, 'file') && isempty (dir (fullfile (disk, 'tmp_*'))));
  delete (fullfile (disk, 'filler'));
  assert (isequal (zon_join (folder, joined), [150000 1]));
  fid = fopen (joined, 'r');
  assert (isequal (fread (fid, Inf, 'uint8=>logical'), zonhit (outline, points)));
  fclose (fid);
  printf ('ok    zon_join to a file on a full disk: an error, no file; with room, the file is the result\n');
"
