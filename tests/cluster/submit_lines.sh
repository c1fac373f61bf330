#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# submit_lines.sh TARBALL SOURCE WORK
# The sbatch lines users paste are safe and work as written:
#   - the README's grid job and job on files, its Octave lines as written,
#     after the install, run chunk by chunk and joined to one call's bits;
#   - the README's step 3, run by a shell as it stands, after the package is
#     installed with pkg install -local in a clean HOME, hands sbatch the
#     installed job script;
#   - the lines zon_split and zon_join print, for folders whose names hold a
#     blank, a quote, $(...) and ;, run by a shell, hand sbatch exactly the
#     array, the job script and the folder, and run nothing else; zon_split
#     with no output prints its line alone (no "ans").
# sbatch is a stand-in on PATH that writes down its arguments.
set -euo pipefail
tarball=$1 source=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf -- "$work"
mkdir -p -- "$work/bin" "$work/home" "$work/here"
export HOME="$work/home" ZON_SBATCH_ARGS="$work/sbatch-args"
cat >"$work/bin/sbatch" <<'SH'
#!/bin/sh
printf '%s\n' "$@" >"$ZON_SBATCH_ARGS"
SH
chmod 0755 "$work/bin/sbatch"
export PATH="$work/bin:$PATH"
octave=(octave-cli -q --norc --no-history --no-window-system)
ZON_TARBALL=$tarball "${octave[@]}" --eval "pkg ('install', '-local', getenv ('ZON_TARBALL'))" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "pkg install failed"; }

# The README's step 3, as a shell runs it, FOLDER given.
line=$(grep -m 1 '^ *sbatch --array=1-N "$(octave-cli' "$source/README.md" | sed 's/^ *//') ||
  fail "the README has no sbatch line of step 3"
folder="$work/a job"
(cd "$work/here" && eval "${line% FOLDER} \"\$folder\"") || fail "the README's step 3 failed: $line"
mapfile -t args <"$ZON_SBATCH_ARGS"
script=${args[1]:-}
[ "${#args[@]}" -eq 3 ] && [ "${args[0]}" = --array=1-N ] && [ "${args[2]}" = "$folder" ] ||
  fail "the README's step 3 handed sbatch: ${args[*]}"
[[ $script == "$HOME"/*/zon_job.sh && -f $script ]] ||
  fail "the README's step 3 handed sbatch '$script', not the installed zon_job.sh"
echo "ok    the README's step 3 after pkg install hands sbatch $script"

# The printed lines, for hostile folder names.
for name in "with space" "it's" 'now $(touch INJECTED)' 'x;touch INJECTED' '`touch INJECTED`' 'a"b\c'; do
  folder="$work/$name"
  printed=$(ZON_FOLDER=$folder "${octave[@]}" --eval "
    pkg load zon;
    zon_split (getenv ('ZON_FOLDER'), 'zonsurf', {[0 0; 1 0; 1 1], [0 0; 2 0; 2 2]}, 1)
    try
      zon_join (getenv ('ZON_FOLDER'));
    catch err
      disp (err.message);
    end_try_catch") || fail "zon_split or zon_join failed for '$name': $printed"
  [[ $printed != *"ans ="* ]] || fail "zon_split, called with no output and no semicolon, printed ans: $printed"
  split_line=$(printf '%s\n' "$printed" | sed -n 's/^.*on a Slurm cluster: //p')
  join_line=$(printf '%s\n' "$printed" | sed -n 's/^ *\(sbatch --array=.*\)$/\1/p')
  for which in split:1,2 join:1,2; do
    array=${which#*:} which=${which%%:*}
    eval "pasted=\$${which}_line"
    [ -n "$pasted" ] || fail "zon_$which printed no sbatch line for '$name': $printed"
    rm -f "$ZON_SBATCH_ARGS"
    (cd "$work/here" && sh -c "$pasted") || fail "zon_$which's line for '$name' failed in a shell: $pasted"
    mapfile -t args <"$ZON_SBATCH_ARGS"
    [ "${#args[@]}" -eq 3 ] && [ "${args[0]}" = "--array=$array" ] && [ "${args[1]}" = "$script" ] &&
      [ "${args[2]}" = "$folder" ] || fail "zon_$which's line for '$name' handed sbatch: ${args[*]}"
  done
  [ -z "$(find "$work" -name INJECTED)" ] || fail "a pasted line for '$name' ran a command of the folder's name"
  echo "ok    '$name': zon_split's and zon_join's lines hand sbatch the folder alone"
done

# The README's grid job and job on files, as written, after the install: run
# here chunk by chunk, each joined against one local call, the grid also to
# a file.
block=$(awk '/^ +pkg load zon$/ { on = 1 } on && /^$/ { exit } on { sub(/^ +/, ""); print }' "$source/README.md")
[ -n "$block" ] || fail "the README has no Octave lines of a grid job and a job on files"
mkdir -p "$work/readme"
(cd "$work/readme" && "${octave[@]}" --eval "$block
  for job = {'mask', 'survey'}
    for i = 1:struct ('mask', 8, 'survey', 4).(job{1})
      zon_chunk (job{1}, i);
    end
  end
  assert (isequal (zon_join ('mask'), zonmask (coast, xs, xs)));
  assert (isequal (zon_join ('mask', 'mask.bin'), [4000 4000]));
  fid = fopen ('mask.bin');
  assert (isequal (fread (fid, [4000, Inf], 'uint8=>logical')', zonmask (coast, xs, xs)));
  fclose (fid);
  day2 = fopen ('day2.bin');
  assert (isequal (zon_join ('survey'), zonhit (coast, [load('day1.mat').points; fread(day2, [2, Inf], 'double')'])));
  fclose (day2);" >"$work/readme.log" 2>&1) || { cat "$work/readme.log"; fail "the README's grid job or job on files failed"; }
grep -q "8 chunks in $work/readme/mask; on a Slurm cluster: sbatch --array=1-8 .* '$work/readme/mask'$" "$work/readme.log" &&
  grep -q "4 chunks in $work/readme/survey; on a Slurm cluster: sbatch --array=1-4 .* '$work/readme/survey'$" "$work/readme.log" ||
  { cat "$work/readme.log"; fail "the README's jobs printed other lines"; }
echo "ok    the README's grid job and job on files, run as written, join to one call's bits"
