# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT
#
# A Slurm cluster on this one machine, for the tests (cluster.sh) and the
# benchmark (bench/cluster_bench.sh); sourced, with bash. As root:
#
#   cluster_start DIR NODES CPUS [BAD_KEY_NODE]
#       A controller "ctl" and NODES nodes n1..nN, each a network, UTS and
#       mount namespace of its own (held by a sleeping process), its hostname
#       its node name; the nodes' veth pairs join a bridge in ctl's namespace,
#       with addresses in 10.77.61.0/24 that exist only in those namespaces.
#       One munged serves them all through its socket; node BAD_KEY_NODE, if
#       given, sees another munged's socket there instead, with another key.
#       slurmctld runs in ctl, a slurmd in each node (CPUS each), with
#       proctrack/linuxproc, task/none and no accounting; their files, logs
#       and state are in DIR.
#   cluster_in NAME COMMAND...        COMMAND in NAME's namespaces (ctl, n1, ...),
#                                     with SLURM_CONF set
#   cluster_wait WHAT SECONDS COMMAND...  COMMAND every 0.1 s until it succeeds,
#                                     at most SECONDS (and 10 * SECONDS tries);
#                                     fails saying WHAT it waited for
#   cluster_idle_nodes                the idle nodes, sorted, each followed by
#                                     a blank ("n1 n2 ")
#   cluster_nodes_idle NODES          whether exactly NODES (as above) are idle
#   cluster_array_done ID             whether job array ID has left the queue:
#                                     every task ended, one way or another
#   cluster_command_in NAME COMMAND   the pids of COMMAND's processes in NAME
#   cluster_processes_of NAME         the pids of every process in NAME
#   cluster_kill_node NAME            SIGKILL to every process of node NAME
#                                     (its slurmd, step daemons, jobs)
#   cluster_stop                      teardown: the recorded daemons, then every
#                                     process left in the namespaces, then the
#                                     holders; fails when one is left. Then
#                                     cluster_start may start another cluster.
# cluster_max_array_size, where set before cluster_start, is the cluster's
# MaxArraySize (default 100001).
# cluster_start sets the EXIT trap to the teardown, then the caller's
# $cluster_cleanup (a command, such as removing DIR), then the exit with the
# caller's status (or a failure, where the teardown found something left), so
# that both run also when the caller fails.
#
# Every wait is bounded. Nothing is added to the root namespace: no address,
# no interface, no mount (binds are made inside the nodes' mount namespaces).

cluster_net=10.77.61
cluster_dir=""
cluster_holders=()     # name:pid of each namespace holder
cluster_daemons=()     # pids of the daemons started

cluster_fail() { echo "cluster: $*" >&2; exit 1; }

cluster_wait() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds)) tries=$((seconds * 10))
  while ((tries-- > 0)) && ((SECONDS <= deadline)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  cluster_fail "gave up after ${seconds} s waiting for $what; $(cluster_state)"
}

# What the cluster showed when a wait gave up: its nodes and its queue (or
# that there is no controller to ask), for the failure's message.
cluster_state() {
  local nodes queue
  nodes=$(cluster_in ctl sinfo -h -N -o '%N %t' 2>&1 | tr '\n' ';') || true
  queue=$(cluster_in ctl squeue -h -r -o '%i %t %N' 2>&1 | tr '\n' ';') || true
  echo "nodes: ${nodes:-none}; queue: ${queue:-empty}; load: $(cut -d' ' -f1-3 /proc/loadavg)"
}

cluster_pid_of() {
  local entry
  for entry in "${cluster_holders[@]}"; do
    if [ "${entry%%:*}" = "$1" ]; then echo "${entry#*:}"; return 0; fi
  done
  cluster_fail "no namespace $1"
}

# The network namespace of a process, as its inode, or nothing once it is gone.
cluster_netns_of() { readlink "/proc/$1/ns/net" 2>/dev/null || true; }
# Whether a process runs: there, and not a zombie waiting to be reaped.
cluster_alive() { [ -r "/proc/$1/stat" ] && ! grep -qE '^[0-9]+ \(.*\) Z' "/proc/$1/stat" 2>/dev/null; }

cluster_holder() {
  local name=$1 pid
  unshare --net --uts --mount --propagation private sleep 86400 &
  pid=$!
  disown  # reaped as it ends, never reported
  cluster_holders+=("$name:$pid")
  echo "$name $pid" >>"$cluster_dir/holders"
  cluster_wait "the namespaces of $name" 10 cluster_unshared "$pid"
}
cluster_unshared() { [ -n "$(cluster_netns_of "$1")" ] && [ "$(cluster_netns_of "$1")" != "$(cluster_netns_of $$)" ]; }

cluster_in() {
  local pid
  pid=$(cluster_pid_of "$1")
  shift
  SLURM_CONF="$cluster_dir/slurm.conf" nsenter --target "$pid" --net --uts --mount -- "$@"
}

# A daemon's pid, for the teardown.
cluster_record() {
  cluster_daemons+=("$1")
  echo "$1" >>"$cluster_dir/daemons"
}

# cluster_spawn NAME LOG COMMAND...: a daemon in NAME's namespaces, in the
# background, its pid recorded (nsenter becomes the command: the same pid).
cluster_spawn() {
  local name=$1 log=$2
  shift 2
  SLURM_CONF="$cluster_dir/slurm.conf" nsenter --target "$(cluster_pid_of "$name")" --net --uts --mount -- "$@" \
    >"$log" 2>&1 </dev/null &
  disown
  cluster_record "$!"
}

cluster_munged() {
  local name=$1 dir="$cluster_dir/$1"
  mkdir -p "$dir"
  chmod 0755 "$dir"
  mungekey --create --keyfile="$dir/key" || cluster_fail "mungekey failed"
  munged --foreground --socket="$dir/socket" --key-file="$dir/key" --log-file="$dir/log" \
    --pid-file="$dir/pid" --seed-file="$dir/seed" >"$dir/out" 2>&1 </dev/null &
  disown
  cluster_record "$!"
  cluster_wait "munged ($name)" 10 test -S "$dir/socket"
}

cluster_start() {
  [ $# -ge 3 ] || cluster_fail "usage: cluster_start DIR NODES CPUS [BAD_KEY_NODE]"
  cluster_dir=$1
  local nodes=$2 cpus=$3 bad=${4:-} i name
  mkdir -p "$cluster_dir/state" "$cluster_dir/spool"
  chmod 0755 "$cluster_dir"
  : >"$cluster_dir/holders"
  : >"$cluster_dir/daemons"
  trap cluster_on_exit EXIT

  # /etc/hosts of every namespace: the cluster's names, no lookup beyond them.
  {
    echo "127.0.0.1 localhost"
    echo "$cluster_net.1 ctl"
    for i in $(seq 1 "$nodes"); do echo "$cluster_net.$((10 + i)) n$i"; done
  } >"$cluster_dir/hosts"

  cluster_munged munge
  [ -z "$bad" ] || cluster_munged munge-other
  cluster_config "$nodes" "$cpus"

  cluster_holder ctl
  cluster_in ctl sh -c "hostname ctl && mount --bind '$cluster_dir/hosts' /etc/hosts &&
    ip link set lo up && ip link add br0 type bridge && ip addr add $cluster_net.1/24 dev br0 &&
    ip link set br0 up" || cluster_fail "cannot set up ctl's network"
  for i in $(seq 1 "$nodes"); do
    name=n$i
    cluster_holder "$name"
    ip link add "veth$i" netns "$(cluster_pid_of ctl)" type veth peer name eth0 netns "$(cluster_pid_of "$name")" ||
      cluster_fail "cannot link $name to ctl"
    cluster_in ctl sh -c "ip link set veth$i master br0 && ip link set veth$i up" ||
      cluster_fail "cannot put $name's link on ctl's bridge"
    cluster_in "$name" sh -c "hostname $name && mount --bind '$cluster_dir/hosts' /etc/hosts &&
      ip link set lo up && ip addr add $cluster_net.$((10 + i))/24 dev eth0 && ip link set eth0 up" ||
      cluster_fail "cannot set up $name's network"
    if [ "$name" = "$bad" ]; then
      # The same socket path, another munged and key behind it.
      cluster_in "$name" mount --bind "$cluster_dir/munge-other/socket" "$cluster_dir/munge/socket" ||
        cluster_fail "cannot give $name the other munged"
    fi
  done
  cluster_check_root_namespace

  cluster_spawn ctl "$cluster_dir/slurmctld.out" slurmctld -D -c -f "$cluster_dir/slurm.conf"
  cluster_wait "slurmctld to answer" 30 cluster_in ctl scontrol ping
  for i in $(seq 1 "$nodes"); do
    cluster_spawn "n$i" "$cluster_dir/slurmd.n$i.out" slurmd -D -f "$cluster_dir/slurm.conf"
  done
}

# slurm.conf: the test-hostile defaults lowered as far as stays reliable on a
# 2-core machine (checked there under taskset -c 0,1): a node silent for 10 s
# is down (SlurmdTimeout, default 300), messages time out after 5 s
# (MessageTimeout, default 10), a requeued task may start again after 10 s
# (cred_expire, default 120), and the schedulers look every second
# (batch_sched_delay, default 3; bf_interval, default 30; sched_interval,
# default 60).
cluster_config() {
  local nodes=$1 cpus=$2 i
  {
    echo "ClusterName=zontest"
    echo "SlurmctldHost=ctl($cluster_net.1)"
    echo "AuthType=auth/munge"
    echo "CredType=cred/munge"
    echo "AuthInfo=socket=$cluster_dir/munge/socket,cred_expire=10"
    echo "SlurmUser=root"
    echo "SlurmdUser=root"
    echo "StateSaveLocation=$cluster_dir/state"
    echo "SlurmdSpoolDir=$cluster_dir/spool/%n"
    echo "SlurmctldPidFile=$cluster_dir/slurmctld.pid"
    echo "SlurmdPidFile=$cluster_dir/slurmd.%n.pid"
    echo "SlurmctldLogFile=$cluster_dir/slurmctld.log"
    echo "SlurmdLogFile=$cluster_dir/slurmd.%n.log"
    echo "ProctrackType=proctrack/linuxproc"
    echo "TaskPlugin=task/none"
    echo "JobAcctGatherType=jobacct_gather/none"
    echo "AccountingStorageType=accounting_storage/none"
    echo "JobCompType=jobcomp/none"
    echo "MpiDefault=none"
    echo "SwitchType=switch/none"
    echo "SelectType=select/cons_tres"
    echo "SelectTypeParameters=CR_CPU"
    echo "SchedulerType=sched/backfill"
    echo "SchedulerParameters=batch_sched_delay=1,bf_interval=1,sched_interval=1"
    echo "SlurmdTimeout=10"
    echo "MessageTimeout=5"
    echo "ReturnToService=2"
    # The nodes have the CPUs the configuration gives them, whatever this
    # machine has: they share its cores.
    echo "SlurmdParameters=config_overrides"
    echo "MaxArraySize=${cluster_max_array_size:-100001}"
    for i in $(seq 1 "$nodes"); do
      echo "NodeName=n$i NodeAddr=$cluster_net.$((10 + i)) CPUs=$cpus State=UNKNOWN"
    done
    echo "PartitionName=all Nodes=n[1-$nodes] Default=YES MaxTime=INFINITE State=UP"
  } >"$cluster_dir/slurm.conf"
}

# No address of the cluster's range, and none of its links, in the root namespace.
cluster_check_root_namespace() {
  if ip -4 addr show | grep -q "inet $cluster_net\."; then
    cluster_fail "an address of $cluster_net.0/24 is in the root namespace"
  fi
  if ip -br link show | grep -qE '^(br0|veth[0-9]+)(@|[[:space:]])'; then
    cluster_fail "a link of the cluster is in the root namespace"
  fi
}

# The pids of every process in NAME's network namespace but its holder.
cluster_processes_of() {
  local holder netns p
  holder=$(cluster_pid_of "$1")
  netns=$(cluster_netns_of "$holder")
  [ -n "$netns" ] || return 0
  for p in /proc/[0-9]*; do
    p=${p#/proc/}
    [ "$p" != "$holder" ] && [ "$(cluster_netns_of "$p")" = "$netns" ] && echo "$p"
  done
  return 0
}

cluster_idle_nodes() { cluster_in ctl sinfo -h -N -o '%N %t' | awk '$2 == "idle" { print $1 }' | sort | tr '\n' ' '; }
cluster_nodes_idle() { [ "$(cluster_idle_nodes)" = "$1" ]; }
cluster_array_done() { [ -z "$(cluster_in ctl squeue -h -r -j "$1" -o %i 2>/dev/null)" ]; }

# The pids of the processes of COMMAND (a name, as pgrep -x takes it) in
# NAME's network namespace.
cluster_command_in() {
  local netns p
  netns=$(cluster_netns_of "$(cluster_pid_of "$1")")
  for p in $(pgrep -x "$2" || true); do
    [ "$(cluster_netns_of "$p")" != "$netns" ] || echo "$p"
  done
  return 0
}

cluster_kill_node() {
  local p
  for p in $(cluster_processes_of "$1"); do kill -9 "$p" 2>/dev/null || true; done
  cluster_wait "every process of $1 to end" 10 cluster_none_in "$1"
}
cluster_none_in() { [ -z "$(cluster_processes_of "$1")" ]; }

cluster_on_exit() {
  local status=$?
  trap - EXIT
  cluster_stop || status=1
  [ -z "${cluster_cleanup:-}" ] || eval "$cluster_cleanup"
  exit "$status"
}

cluster_stop() {
  local p entry left=""
  for p in "${cluster_daemons[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for _ in $(seq 1 50); do
    left=""
    for p in "${cluster_daemons[@]}"; do cluster_alive "$p" && left="$left $p"; done
    [ -n "$left" ] || break
    sleep 0.1
  done
  for p in $left; do kill -KILL "$p" 2>/dev/null || true; done
  # What the daemons started (step daemons, jobs) and anything else in the
  # namespaces, then the holders, whose end ends the namespaces, their links
  # and their mounts.
  for entry in "${cluster_holders[@]}"; do
    for p in $(cluster_processes_of "${entry%%:*}"); do kill -KILL "$p" 2>/dev/null || true; done
  done
  for entry in "${cluster_holders[@]}"; do kill -KILL "${entry#*:}" 2>/dev/null || true; done
  for _ in $(seq 1 50); do
    left=""
    for entry in "${cluster_holders[@]}"; do cluster_alive "${entry#*:}" && left="$left ${entry#*:}"; done
    for p in "${cluster_daemons[@]}"; do cluster_alive "$p" && left="$left $p"; done
    [ -n "$left" ] || break
    sleep 0.1
  done
  if [ -n "$left" ]; then
    echo "cluster: processes left after teardown:$left" >&2
    return 1
  fi
  # The namespaces lived as long as a process of theirs did, and their links
  # and mounts with them; none was ever in the root namespace.
  if ! (cluster_check_root_namespace) || grep -qF " $cluster_dir" /proc/self/mountinfo; then
    echo "cluster: a link, an address or a mount of the cluster is left in the root namespace" >&2
    return 1
  fi
  cluster_holders=() cluster_daemons=()
  echo "cluster: torn down; no daemon, namespace, link or mount left"
}
