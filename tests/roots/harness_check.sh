#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# harness_check.sh CHECK [SUITE ARCH]
# What debian_root.sh promises as root, each check in a cache of its own under
# a fresh temporary folder (removed at the end, also on failure), with a
# stand-in debootstrap on PATH where one is needed:
#   unprivileged  run as another user, it makes nothing, says why on one line
#                 and exits with 77 (the suite's skip); ZON_ROOTS_SUDO=1
#                 without a usable sudo is an error, never a silent sudo
#   cache         a cache, a folder above it or a root in it that another user
#                 owns or can write is refused before anything is written, a
#                 planted link included
#   killed-make   a make killed with SIGKILL while debootstrap has a mount in
#                 its root leaves no mount and no process behind; a leftover
#                 mount in a root to be removed ends the next make with an
#                 error; a failed debootstrap leaves no half-made root
#   confined      (SUITE ARCH: a root the suite made) inside "run": /src
#                 cannot be written or remounted, /proc shows no host process,
#                 /dev holds only its six devices, and the command runs as the
#                 owner of WORK, without capabilities even as root
#   new-machine   (SUITE ARCH: a root of another processor the suite made) on a
#                 machine where nothing mounts binfmt_misc, so that no
#                 registration outlives its namespace (as on a new machine),
#                 make and run execute the root's own binaries, and leave no
#                 mount and no registration behind
# The checks need root; run by another user they exit with 77, as the roots'
# tests do. killed-make runs in a mount namespace of its own, so that even a
# failing check leaves no mount here.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
script="$here/debian_root.sh"
check=${1:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok    $*"; }

if [ "$(id -u)" -ne 0 ]; then
  echo "harness_check: skipped: the checks of debian_root.sh need root"
  exit 77
fi
nobody=$(id -u nobody) nogroup=$(id -g nobody)

tmp=$(mktemp -d)
cleanup() {
  # Kill what a check started and left (a process group, a process), then remove.
  [ ! -f "$tmp/pgid" ] || kill -9 -- "-$(cat "$tmp/pgid")" 2>/dev/null || true
  [ ! -f "$tmp/pid" ] || kill -9 -- "$(cat "$tmp/pid")" 2>/dev/null || true
  rm -rf --one-file-system -- "$tmp" 2>/dev/null || true
}
trap cleanup EXIT
chmod 0755 "$tmp"

# A stand-in debootstrap: "debootstrap ... SUITE TARGET", as debian_root.sh
# calls it, does what $tmp/fake-debootstrap.sh says with $target set.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/debootstrap" <<EOF
#!/usr/bin/env bash
set -e
target="\${@: -1}"
echo called >>"$tmp/debootstrap-calls"
. "$tmp/fake-debootstrap.sh"
EOF
chmod 0755 "$tmp/bin/debootstrap"
echo 'exit 1' >"$tmp/fake-debootstrap.sh"
export PATH="$tmp/bin:$PATH"

# expect_refusal WHAT CACHE: make and run both end with an error that says
# "refused", and debootstrap was never called.
expect_refusal() {
  local what=$1 out
  for action in make run; do
    if out=$(ZON_ROOTS_DIR=$2 "$script" "$action" trixie amd64 "$tmp/src" "$tmp/src" "$tmp/work" -- true 2>&1); then
      fail "$what: $action went ahead"
    fi
    [[ $out == *refused* ]] || fail "$what: $action failed without refusing: $out"
  done
  [ ! -e "$tmp/debootstrap-calls" ] || fail "$what: debootstrap ran"
  ok "$what: refused ($out)"
}

case "$check" in
unprivileged)
  # A copy in this check's folder, which anyone can enter: the source tree
  # may be in a folder only its owner can.
  cp "$script" "$tmp/debian_root.sh"
  chmod 0755 "$tmp/debian_root.sh"
  script="$tmp/debian_root.sh"
  as_nobody=(setpriv --reuid="$nobody" --regid="$nogroup" --clear-groups env -u ZON_ROOTS_SUDO)
  for action in make run; do
    status=0
    out=$("${as_nobody[@]}" "$script" "$action" trixie amd64 /nonexistent /nonexistent /nonexistent -- true) || status=$?
    [ "$status" -eq 77 ] || fail "$action as nobody exited with $status, not 77: $out"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [[ $out == *skipped* ]] ||
      fail "$action as nobody did not say on one line why it skipped: $out"
    ok "$action as nobody: $out"
  done
  status=0
  out=$("${as_nobody[@]}" ZON_ROOTS_SUDO=1 "$script" make trixie amd64 2>&1) || status=$?
  if ! command -v sudo >/dev/null || ! setpriv --reuid="$nobody" --regid="$nogroup" --clear-groups sudo -n true 2>/dev/null; then
    [ "$status" -ne 0 ] && [ "$status" -ne 77 ] || fail "ZON_ROOTS_SUDO=1 without a usable sudo exited with $status"
    ok "ZON_ROOTS_SUDO=1 without a usable sudo: an error ($out)"
  fi
  ;;
cache)
  mkdir -p "$tmp/src" "$tmp/work"
  echo "root's own" >"$tmp/victim"
  # A cache folder of another user's, with a link planted where root would
  # open its lock and its log, and a root of its own.
  mkdir -p "$tmp/theirs/trixie-amd64/usr/bin"
  ln -s "$tmp/victim" "$tmp/theirs/trixie-amd64.lock"
  ln -s "$tmp/victim" "$tmp/theirs/trixie-amd64.log"
  echo "trixie amd64 octave,octave-dev,make,g++,cmake" >"$tmp/theirs/trixie-amd64/.zon-root"
  chown -R "$nobody:$nogroup" "$tmp/theirs"
  touch "$tmp/set-up"
  expect_refusal "a cache owned by another user" "$tmp/theirs"
  [ "$(cat "$tmp/victim")" = "root's own" ] || fail "a file outside the cache was written through a link"
  [ -z "$(find "$tmp/theirs" -newer "$tmp/set-up")" ] || fail "something was written in the refused cache"

  mkdir -m 0775 "$tmp/shared"
  expect_refusal "a cache its group can write" "$tmp/shared"

  mkdir -m 0700 "$tmp/ours"
  mkdir -p "$tmp/ours/trixie-amd64"
  chown "$nobody" "$tmp/ours/trixie-amd64"
  expect_refusal "a root in the cache owned by another user" "$tmp/ours"

  mkdir -m 0700 "$tmp/linked"
  ln -s "$tmp/theirs/trixie-amd64" "$tmp/linked/trixie-amd64"
  expect_refusal "a root that is a link" "$tmp/linked"

  mkdir -p "$tmp/home/cache"
  chown "$nobody" "$tmp/home"
  expect_refusal "a cache in a folder of another user's" "$tmp/home/cache"

  mkdir -m 0700 "$tmp/lock-link"
  ln -s "$tmp/victim" "$tmp/lock-link/trixie-amd64.lock"
  expect_refusal "a lock that is a link in root's own cache" "$tmp/lock-link"
  [ "$(cat "$tmp/victim")" = "root's own" ] || fail "a file outside the cache was written through a link"
  ;;
killed-make)
  if [ "${2:-}" != --namespaced ]; then
    exec unshare --mount --propagation private -- "$0" killed-make --namespaced
  fi
  export ZON_ROOTS_DIR="$tmp/cache"
  cache=$ZON_ROOTS_DIR
  # debootstrap mounts in its root, gives its pid as this namespace sees it
  # (the first field of /proc/self/stat, opened by the shell itself), says it
  # mounted, and waits to be killed.
  cat >"$tmp/fake-debootstrap.sh" <<EOF
mkdir -p "\$target/proc"
mount -t tmpfs tmpfs "\$target/proc"
read -r pid _ </proc/self/stat
echo "\$pid" >"$tmp/debootstrap-pid"
touch "$tmp/mounted"
exec sleep 600
EOF
  setsid "$script" make trixie amd64 >"$tmp/make.log" 2>&1 &
  maker=$!
  disown
  echo "$maker" >"$tmp/pgid" # setsid made it the leader of a group of its own
  for _ in $(seq 1 200); do
    [ ! -e "$tmp/mounted" ] || break
    kill -0 "$maker" 2>/dev/null || fail "make ended before debootstrap mounted: $(cat "$tmp/make.log")"
    sleep 0.1
  done
  [ -e "$tmp/mounted" ] || fail "debootstrap did not mount within 20 s"
  kill -9 -- "-$maker"
  debootstrap_pid=$(cat "$tmp/debootstrap-pid")
  for _ in $(seq 1 100); do
    ! kill -0 "$debootstrap_pid" 2>/dev/null && break
    sleep 0.1
  done
  ! kill -0 "$debootstrap_pid" 2>/dev/null || fail "debootstrap still runs 10 s after its make was killed"
  rm -f "$tmp/pgid"
  if grep -F "$cache" /proc/self/mountinfo; then fail "the killed make left a mount behind"; fi
  ok "a make killed with SIGKILL left no mount and no process"

  # A leftover mount in the half-made root (as a make in this namespace would
  # have left it): the next make fails, saying so, and removes nothing across it.
  mount -t tmpfs tmpfs "$cache/trixie-amd64.new/proc"
  touch "$cache/trixie-amd64.new/proc/inside-the-mount"
  echo 'exit 1' >"$tmp/fake-debootstrap.sh"
  rm -f "$tmp/debootstrap-calls"
  if out=$("$script" make trixie amd64 2>&1); then
    fail "make went ahead over a leftover mount: $out"
  fi
  [[ $out == *"cannot remove"* ]] || fail "make did not say what it could not remove: $out"
  [ -e "$cache/trixie-amd64.new/proc/inside-the-mount" ] || fail "make removed files across a mount"
  [ ! -e "$tmp/debootstrap-calls" ] || fail "debootstrap ran over a leftover mount"
  umount "$cache/trixie-amd64.new/proc"
  ok "a leftover mount ends the next make with an error: $out"

  if out=$("$script" make trixie amd64 2>&1); then
    fail "make succeeded with a debootstrap that fails: $out"
  fi
  [ ! -e "$cache/trixie-amd64.new" ] && [ ! -e "$cache/trixie-amd64" ] || fail "a failed make left a root behind"
  ok "a failed debootstrap leaves no root: $(printf '%s\n' "$out" | tail -n 1)"
  ;;
confined)
  [ $# -eq 3 ] || { echo "usage: $0 confined SUITE ARCH" >&2; exit 2; }
  suite=$2 arch=$3
  mkdir -p "$tmp/src" "$tmp/build"
  echo keep >"$tmp/src/file"
  # A host process the root must not see: its arguments are unique to this run.
  marker="zon-host-process-$$-$RANDOM"
  (exec -a "$marker" sleep 600) &
  echo $! >"$tmp/pid"
  disown
  cat >"$tmp/src/probe.sh" <<EOF
set -u
! touch /src/new 2>/dev/null || echo "wrote /src"
! echo changed 2>/dev/null >/src/file || echo "wrote /src/file"
! mount -o remount,rw /src 2>/dev/null || echo "remounted /src"
! mknod /work/dev-null c 1 3 2>/dev/null || echo "made a device"
! grep -qs "[${marker:0:1}]${marker:1}" /proc/[0-9]*/cmdline || echo "sees the host process"
[ "\$(ls /proc | grep -c '^[0-9]')" -le 6 ] || echo "sees \$(ls /proc | grep -c '^[0-9]') processes"
[ "\$(ls /dev | tr '\n' ' ')" = "fd full null random stderr stdin stdout tty urandom zero " ] || echo "/dev holds \$(ls /dev | tr '\n' ' ')"
grep -q '^CapEff:[[:space:]]*0*\$' /proc/self/status || echo "has capabilities"
echo "uid \$(id -u)"
EOF
  for owner in root nobody; do
    work="$tmp/work-$owner"
    mkdir -p "$work"
    chown "$owner" "$work"
    out=$("$script" run "$suite" "$arch" "$tmp/src" "$tmp/build" "$work" -- "sh /src/probe.sh" 2>&1) ||
      fail "run with WORK owned by $owner failed: $out"
    [ "$out" = "uid $(id -u "$owner")" ] || fail "inside the $suite root, with WORK owned by $owner: $out"
    ok "inside the $suite root as the owner of WORK ($owner): /src read-only, no host process, six devices, no capabilities"
  done
  [ "$(cat "$tmp/src/file")" = keep ] || fail "/src was written"
  ;;
new-machine)
  [ $# -eq 3 ] || { echo "usage: $0 new-machine SUITE ARCH" >&2; exit 2; }
  suite=$2 arch=$3
  binfmt=/proc/sys/fs/binfmt_misc
  # binfmt_misc's registrations live in its instance, which the kernel drops
  # with the last mount of it. A mount in any namespace keeps the instance,
  # and so any registration, alive: then a new machine's state cannot be made
  # here without unmounting what the machine (systemd at boot) or another
  # program mounted. The other tests that mount it hold the same lock as this.
  held_by() { { grep -l ' - binfmt_misc ' /proc/[0-9]*/mountinfo 2>/dev/null || true; } | sed -n '1s|/proc/\([0-9]*\)/.*|\1|p'; }
  pid=$(held_by)
  if [ -n "$pid" ]; then
    echo "harness_check: skipped: binfmt_misc is mounted on this machine (seen by pid $pid, $(cat "/proc/$pid/comm")):" \
      "a new machine's state, with no registration, cannot be made without unmounting it"
    exit 77
  fi
  # Does this kernel drop a registration with its last mount? A probe entry
  # registered in one namespace, looked for in the next.
  probe="zon-probe-$$"
  unshare --mount --propagation private -- sh -c \
    'mount -t binfmt_misc binfmt_misc "$1" && echo ":$2:E::$2::/bin/false:" >"$1/register"' sh "$binfmt" "$probe" ||
    fail "cannot register a probe entry with binfmt_misc"
  if unshare --mount --propagation private -- sh -c \
    'mount -t binfmt_misc binfmt_misc "$1" && if [ -e "$1/$2" ]; then echo -1 >"$1/$2"; exit 0; else exit 1; fi' \
    sh "$binfmt" "$probe"; then
    echo "harness_check: skipped: this kernel keeps a binfmt_misc registration after its last mount has gone," \
      "so a new machine's state cannot be told from one that registered earlier"
    exit 77
  fi
  ok "this kernel drops a binfmt_misc registration with its last mount: the state of a new machine"

  out=$("$script" make "$suite" "$arch" 2>&1) || fail "make $suite $arch failed on a new machine's state: $out"
  [ "$(printf '%s\n' "$out" | tail -n 1)" = aarch64 ] || fail "make $suite $arch did not run the root's binaries: $out"
  ok "make $suite $arch ran the root's own binaries: $(printf '%s\n' "$out" | tail -n 3 | tr '\n' ' ')"
  mkdir -p "$tmp/work"
  out=$("$script" run "$suite" "$arch" "" "" "$tmp/work" -- 'uname -m && g++ --version | head -n 1' 2>&1) ||
    fail "run in $suite $arch failed on a new machine's state: $out"
  [ "$(printf '%s\n' "$out" | head -n 1)" = aarch64 ] || fail "run in $suite $arch: $out"
  ok "run in $suite $arch ran the root's own binaries: $(printf '%s\n' "$out" | tr '\n' ' ')"

  pid=$(held_by)
  [ -z "$pid" ] || fail "binfmt_misc is still mounted (pid $pid, $(cat "/proc/$pid/comm")) after make and run"
  left=$(unshare --mount --propagation private -- sh -c 'mount -t binfmt_misc binfmt_misc "$1" && ls "$1"' sh "$binfmt" | tr '\n' ' ')
  [ "$left" = "register status " ] || fail "registrations left behind: $left"
  ok "no binfmt_misc mount and no registration left behind"
  ;;
*)
  echo "usage: $0 unprivileged|cache|killed-make|confined|new-machine [SUITE ARCH]" >&2
  exit 2
  ;;
esac
