#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# cluster.sh SCENARIO BUILD SOURCE
# zon on a real Slurm cluster started here (cluster_lib.sh: slurmctld, three
# slurmd in network namespaces of their own, munge), the job arrays running
# zon_job.sh with BUILD's modules and functions (BUILD/cluster), the chunks
# in a folder all nodes share. The results are compared with one local call
# (cluster_check.m). SCENARIO is one of:
#   jobs           at once: zonhit (3e6 points, 1000 vertices, 12 chunks),
#                  zonsurf (20000 polygons, 5 chunks), a zonmask grid (2.4e7
#                  points, 10000 vertices, 20 chunks), zonhit on points in
#                  MAT v6, MAT v7 and raw files (2e6, 9 chunks) and on a
#                  file changed after the split (5 chunks); each joined
#                  result has the bits of one call (the grid's also joined to
#                  a file, in bounded memory), and the changed file's chunks
#                  all fail, naming it
#   node-requeue   node n2 killed whole while it runs a task (zonhit, 1.2e6
#                  points, 100000 vertices, 12 chunks): the array, queued
#                  with --requeue, completes on the others, and the join equals
#                  one call
#   node-lost      the same without requeue: the join names exactly the chunks
#                  lost with n2, and resubmitting those, by the command the
#                  join gives, completes it
#   bad-key        node n3's munge key differs: it is never idle and never
#                  given a task, while n1 and n2 finish the job
#   hostile        a cluster whose MaxArraySize is 5: zon_split, asking it,
#                  prints three lines for 12 chunks, which run every chunk;
#                  they are submitted from a folder where a zon_chunk.m and
#                  a fullfile.m are planted (and into the job's folder too),
#                  which never run; then a join while every task of a job
#                  is frozen names those chunks as running and resubmits
#                  none of them, and the job, thawed, completes
#   bad-chunk      chunk 5 has a 3-column polygon: its task ends with zonhit's
#                  error; chunk 7 names system: its task is refused and runs
#                  nothing; the join reports those chunks and texts and
#                  returns nothing
# Needs root (namespaces, mounts); run by another user it exits with 77.
set -euo pipefail

[ $# -eq 3 ] || { echo "usage: $0 SCENARIO BUILD SOURCE" >&2; exit 2; }
scenario=$1 build=$(cd "$2" && pwd) source=$(cd "$3" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "cluster: skipped: the Slurm cluster needs root (network namespaces, mounts)"
  exit 77
fi
for tool in slurmctld slurmd sbatch munged mungekey octave-cli; do
  command -v "$tool" >/dev/null || { echo "cluster: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
. "$(dirname "$0")/cluster_lib.sh"
. "$(dirname "$0")/planted.sh"

dir=$(mktemp -d)
chmod 0755 "$dir"
mkdir -p "$dir/logs"
# The sessions that split and join find zon on their Octave path; the tasks
# take zon's folders from the job (zon_path.txt) and never OCTAVE_PATH.
export OCTAVE_PATH="$build:$build/cluster"
# The tasks' own working folders (zon_job.sh's mktemp) under this run's
# folder, which goes with it: a task killed with its node cannot remove its own.
mkdir -p "$dir/task-tmp"
export TMPDIR="$dir/task-tmp"
octave() {
  octave-cli -q --norc --no-history --no-window-system --eval \
    "addpath ('$build', '$build/cluster', '$source/tests/cluster', '$source/tests/octave'); $1"
}

# The temporary folder goes, whatever happens: after the cluster's teardown
# once it runs (cluster_start's trap), before that by this trap.
cluster_cleanup='rm -rf --one-file-system -- "$dir"'
trap 'eval "$cluster_cleanup"' EXIT

prepare() { for job in "$@"; do octave "cluster_check ('prepare', '$dir', '$job')"; done; }
# The same Octave where squeue and scontrol reach the controller, as on a
# login node.
octave_ctl() {
  cluster_in ctl octave-cli -q --norc --no-history --no-window-system --eval \
    "addpath ('$build', '$build/cluster', '$source/tests/cluster', '$source/tests/octave'); $1"
}

# submit JOB CHUNKS [OPTIONS...]: the job array, its id on stdout.
submit() {
  local job=$1 chunks=$2
  shift 2
  cluster_in ctl sbatch --parsable --array="$chunks" --output="$dir/logs/$job-%a.log" "$@" \
    "$build/cluster/zon_job.sh" "$dir/$job"
}

wait_done() {
  cluster_wait "job $1 to leave the queue" "${2:-300}" cluster_array_done "$1"
}

# The array tasks running on NODE, one per line.
tasks_on() { cluster_in ctl squeue -h -r -j "$1" -w "$2" -t R -o %K 2>/dev/null | sort -n; }

# node_killed OPTIONS...: n2 killed while an Octave of the zonhit-long array
# runs on it (frozen the moment one appears, so that no task of n2 ends between
# looking and killing); the chunks it took with it on stdout's last line. An
# Octave seen as its task ended (on a fast or a loaded machine the look can
# fall there) leaves nothing to lose: n2 then goes on, and the next is taken.
octave_on_n2() { [ -n "$(cluster_command_in n2 octave-cli)" ]; }
node_killed() {
  local id lost="" t p seen="" stopped try
  id=$(submit zonhit-long 1-12 "$@")
  for try in 1 2 3 4; do
    cluster_wait "n2 to start a task of job $id" 120 octave_on_n2
    # Its Octave at once; then the rest, which takes a scan of every process.
    stopped=$(cluster_command_in n2 octave-cli)
    for p in $stopped; do kill -STOP "$p" 2>/dev/null || true; done
    for p in $(cluster_processes_of n2); do
      kill -STOP "$p" 2>/dev/null || true
      stopped="$stopped $p"
    done
    seen="$seen[look $try: $(cluster_in ctl squeue -h -r -j "$id" -o '%K %t %N' | tr '\n' ';')] "
    for t in $(tasks_on "$id" n2); do
      [ -e "$dir/zonhit-long/$(printf 'result_%05d.mat' "$t")" ] || lost="$lost $t"
    done
    [ -z "$lost" ] || break
    for p in $stopped; do kill -CONT "$p" 2>/dev/null || true; done
  done
  cluster_kill_node n2
  [ -n "$lost" ] || cluster_fail "n2 had finished its tasks each time it was frozen; nothing was lost (the queue: $seen)"
  echo "killed n2 with the chunks$lost of job $id" >&2
  wait_done "$id"
  echo "$lost"
}

cluster_ready() { cluster_start "$dir/cluster" 3 1 "${1:-}"; }

case "$scenario" in
jobs)
  prepare zonhit zonsurf zonmask-grid zonhit-tiles zonhit-changed
  cluster_ready
  cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
  ids="$(submit zonhit 1-12) $(submit zonsurf 1-5) $(submit zonmask-grid 1-20) $(submit zonhit-tiles 1-9)"
  ids="$ids $(submit zonhit-changed 1-5)"
  for id in $ids; do wait_done "$id"; done
  octave "for job = {'zonhit', 'zonsurf', 'zonmask-grid', 'zonhit-tiles'}, cluster_check ('same', '$dir', job{1}); end
          cluster_check ('changed', '$dir', 'zonhit-changed')"
  octave "cluster_check ('to-file', '$dir', 'zonmask-grid')"
  grep -q "changed.bin has changed since the job was split" "$dir/logs/zonhit-changed-3.log" ||
    cluster_fail "task 3 of zonhit-changed does not say its file changed"
  echo "nodes that made zonhit's chunks: $(octave "cluster_check ('nodes', '$dir', 'zonhit')" | awk '{ print $2 }' | sort | uniq -c | tr '\n' ' ')"
  ;;
node-requeue)
  prepare zonhit-long
  cluster_ready
  cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
  lost=$(node_killed --requeue | tail -n 1)
  octave "cluster_check ('same', '$dir', 'zonhit-long')"
  for t in $lost; do
    node=$(octave "cluster_check ('nodes', '$dir', 'zonhit-long')" | awk -v t="$t" '$1 == t { print $2 }')
    [ -n "$node" ] && [ "$node" != n2 ] || cluster_fail "chunk $t, lost with n2, was made again on '$node'"
  done
  echo "the lost chunks$lost were run again elsewhere; the join equals one call"
  ;;
node-lost)
  prepare zonhit-long
  cluster_ready
  cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
  lost=$(node_killed --no-requeue | tail -n 1)
  report=$(octave_ctl "cluster_check ('missing', '$dir', 'zonhit-long', '$lost')")
  echo "$report"
  resubmit=$(echo "$report" | sed -n 's/^RESUBMIT: //p')
  # The join's own command, as a user would run it (plus where its logs go).
  # As a shell reads what is pasted: the line quotes its paths.
  eval "command=($resubmit)"
  [ "${command[0]}" = sbatch ] || cluster_fail "no sbatch command in the join's error: $report"
  again=$(cluster_in ctl sbatch --parsable --output="$dir/logs/zonhit-again-%a.log" "${command[@]:1}")
  wait_done "$again"
  octave "cluster_check ('same', '$dir', 'zonhit-long')"
  ;;
bad-key)
  prepare zonhit
  cluster_ready n3
  cluster_wait "n1 and n2 idle" 60 cluster_nodes_idle "n1 n2 "
  id=$(submit zonhit 1-12)
  ok_to_end() {
    [[ " $(cluster_idle_nodes)" != *" n3 "* ]] || cluster_fail "n3, whose munge key differs, is idle"
    [ -z "$(tasks_on "$id" n3)" ] || cluster_fail "n3, whose munge key differs, was given a task"
    cluster_array_done "$id"
  }
  cluster_wait "job $id to leave the queue, n3 never idle nor given a task" 300 ok_to_end
  octave "cluster_check ('same', '$dir', 'zonhit')"
  if octave "cluster_check ('nodes', '$dir', 'zonhit')" | awk '{ print $2 }' | grep -qx n3; then
    cluster_fail "a chunk's result was made on n3"
  fi
  # Refused for its key: the controller could not decode its credentials.
  grep -q "Munge decode failed: Invalid credential" "$dir/cluster/slurmctld.log" ||
    cluster_fail "slurmctld's log shows no refused munge credential"
  echo "n3 stayed $(cluster_in ctl sinfo -h -n n3 -o %t) and ran nothing; n1 and n2 finished the job"
  ;;
hostile)
  cluster_max_array_size=5
  cluster_ready
  cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
  # Split where scontrol reaches the controller, as on a login node.
  printed=$(octave_ctl "cluster_check ('prepare', '$dir', 'zonhit')")
  mapfile -t lines < <(printf '%s\n' "$printed" | grep -o "sbatch --array=.*")
  [ "${#lines[@]}" -eq 3 ] || cluster_fail "zon_split printed ${#lines[@]} sbatch lines for 12 chunks past a MaxArraySize of 5: $printed"
  mkdir -p "$dir/submit"
  plant_functions "$dir" "$dir/submit" "$dir/zonhit"
  ids=""
  for line in "${lines[@]}"; do
    eval "command=($line)"
    ids="$ids $(cd "$dir/submit" && cluster_in ctl sbatch --parsable --output="$dir/logs/zonhit-%A-%a.log" "${command[@]:1}")"
  done
  for id in $ids; do wait_done "$id"; done
  ! ls "$dir"/RAN-* >/dev/null 2>&1 || cluster_fail "a planted function ran in a task: $(ls "$dir"/RAN-*)"
  rm "$dir/zonhit/zon_chunk.m" "$dir/zonhit/fullfile.m"
  octave "cluster_check ('same', '$dir', 'zonhit')"
  echo "three arrays of at most 4 tasks ran the 12 chunks; nothing planted in the submit or job folder ran"
  # A join while the tasks run: each task frozen once its note is there.
  prepare zonhit-long4
  id=$(submit zonhit-long4 1-4)
  noted() { [ "$(find "$dir/zonhit-long4" -name 'run_*' | wc -l)" -ge 1 ]; }
  cluster_wait "a task of job $id to start" 120 noted
  frozen=""
  for n in n1 n2 n3; do
    for p in $(cluster_command_in "$n" octave-cli); do kill -STOP "$p" 2>/dev/null && frozen="$frozen $p"; done
  done
  status=0
  octave_ctl "cluster_check ('running', '$dir', 'zonhit-long4')" || status=$?
  for p in $frozen; do kill -CONT "$p" 2>/dev/null || true; done
  [ "$status" -eq 0 ] || cluster_fail "the join during the run did not name the running chunks apart"
  wait_done "$id"
  octave "cluster_check ('same', '$dir', 'zonhit-long4')"
  ;;
bad-chunk)
  prepare zonhit-bad
  cluster_ready
  cluster_wait "three idle nodes" 60 cluster_nodes_idle "n1 n2 n3 "
  id=$(submit zonhit-bad 1-12)
  wait_done "$id"
  octave "cluster_check ('failed', '$dir', 'zonhit-bad')"
  grep -q "empty input polygon or wrong layout" "$dir/logs/zonhit-bad-5.log" ||
    cluster_fail "task 5's log does not hold zonhit's error"
  ;;
*)
  echo "usage: $0 jobs|node-requeue|node-lost|bad-key|hostile|bad-chunk BUILD SOURCE" >&2
  exit 2
  ;;
esac
