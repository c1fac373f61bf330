#!/usr/bin/env bash
# Copyright (c) 2026 The zon developers
# SPDX-License-Identifier: MIT

# Debian roots for testing zon on other Octaves and processors, made once per
# machine with debootstrap and kept in a cache outside the source tree
# ($ZON_ROOTS_DIR, by default /var/cache/zon-roots), so that later runs reuse them.
#
#   debian_root.sh make SUITE ARCH
#       makes the root of Debian SUITE for ARCH (amd64, arm64) unless it is
#       cached; an unstable root (sid) older than a week is made anew, and where
#       that fails the cached one is used, saying so. Prints the root's Octave
#       and g++ versions.
#   debian_root.sh run SUITE ARCH SRC BUILD WORK -- COMMAND...
#       runs COMMAND with sh -c inside the root, in a mount and a PID namespace
#       of its own (gone when it ends, also when it is killed): its own /proc,
#       a /dev of null, zero, full, random, urandom and tty, SRC and BUILD
#       read-only at /src and /build, WORK writable at /work, its current
#       folder and HOME. COMMAND runs as the owner of WORK, with no
#       capabilities even where that is root: nothing inside can remount /src,
#       make devices or leave the root.
#
# Needs root (chroot, mount, namespaces). Run by another user it does nothing,
# says why on one line and exits with 77, which the suite reports as a skip;
# with ZON_ROOTS_SUDO=1 in the environment it runs itself through sudo instead
# (sudo -n: it never asks for a password).
#
# The cache is root's alone: a cache folder, a folder above it or a root in it
# that another user owns or can write is refused before anything is written,
# so that nothing in it can be a link or a root someone else planted. Each
# root has a lock: exclusive while it is made, shared while commands run in it.
# debootstrap runs in a mount and PID namespace of its own, so that a killed
# make leaves neither a mount nor a process behind, and removing a root never
# crosses into a mount: a failure to remove one ends the make with an error.
# A root of another processor (arm64 on x86-64) runs under qemu-user-static,
# registered with binfmt_misc inside each of those namespaces: where the
# machine mounts binfmt_misc (systemd does at boot) the registration joins the
# machine's and stays, as binfmt-support's own would; where nothing mounts it
# (a new machine, a container) it goes with the namespace, and nothing is left.
set -euo pipefail
umask 022

die() { echo "debian_root: $*" >&2; exit 1; }
usage() { die "usage: $0 make SUITE ARCH | run SUITE ARCH SRC BUILD WORK -- COMMAND..."; }

[ $# -ge 3 ] || usage
action=$1 suite=$2 arch=$3
case "$action" in make | run) ;; *) usage ;; esac
[[ $suite =~ ^[a-z0-9-]+$ && $arch =~ ^[a-z0-9]+$ ]] || die "not a Debian suite and architecture: '$suite' '$arch'"

if [ "$(id -u)" -ne 0 ]; then
  if [ "${ZON_ROOTS_SUDO:-}" != 1 ]; then
    echo "debian_root: skipped: the Debian roots need root (chroot, mount); run the tests as root, or set ZON_ROOTS_SUDO=1 to let them use sudo"
    exit 77
  fi
  command -v sudo >/dev/null || die "ZON_ROOTS_SUDO=1, but sudo is missing"
  sudo -n true 2>/dev/null || die "ZON_ROOTS_SUDO=1, but sudo would ask for a password, which the tests never answer"
  # WORK is the caller's, made by the caller: the command runs as its owner.
  if [ "$action" = run ] && [ $# -ge 6 ]; then mkdir -p -- "$6"; fi
  exec sudo -n env "ZON_ROOTS_DIR=${ZON_ROOTS_DIR:-}" "$0" "$@"
fi
shift 3

packages=octave,octave-dev,make,g++,cmake
max_age_days=7
host_arch=$(dpkg --print-architecture)

# The uid and the permission bits (in octal) of a file, not following a link.
owner() { stat -c %u -- "$1"; }
mode() { stat -c %a -- "$1"; }

# Every folder above the cache is root's, and those others can write are
# sticky (as /tmp is), so that no one else can move the cache away.
check_above() {
  local d=$1 m
  while [ "$d" != / ]; do
    d=$(dirname -- "$d")
    [ -d "$d" ] || continue
    m=$(mode "$d")
    [ "$(owner "$d")" -eq 0 ] || die "$d, above the cache $cache, is owned by uid $(owner "$d"), not root: refused"
    if (((8#$m & 8#022) != 0 && (8#$m & 8#1000) == 0)); then
      die "$d, above the cache $cache, can be written by others: refused"
    fi
  done
}

# A folder of the cache (the cache itself, or a root in it) is root's alone.
check_private() {
  local path=$1 m
  [ ! -L "$path" ] || die "$path is a symbolic link: refused (the cache and its roots must be root's own folders)"
  [ -d "$path" ] || die "$path is not a folder: refused"
  m=$(mode "$path")
  [ "$(owner "$path")" -eq 0 ] || die "$path is owned by uid $(owner "$path"), not root: refused (the cache and its roots must be root's alone)"
  (((8#$m & 8#022) == 0)) || die "$path can be written by group or others (mode $m): refused (the cache and its roots must be root's alone)"
}

# A file of the cache that root opens for writing: never through a link.
check_not_link() {
  [ ! -L "$1" ] || die "$1 is a symbolic link: refused"
}

cache=$(realpath -m -- "${ZON_ROOTS_DIR:-/var/cache/zon-roots}")
check_above "$cache"
[ -e "$cache" ] || mkdir -p -m 0700 -- "$cache"
check_private "$cache"
root="$cache/$suite-$arch"
for d in "$root" "$root.new" "$root.old"; do
  if [ -e "$d" ] || [ -L "$d" ]; then check_private "$d"; fi
done
stamp="$root/.zon-root" # what the root was made with: suite, arch, packages
lock="$root.lock"
check_not_link "$lock"
check_not_link "$root.log"

# lock -x|-s: this root's lock, on descriptor 9, for as long as the script runs.
lock() {
  exec 9>>"$lock"
  flock -w 3600 "$1" 9 || die "waited an hour for the lock of the $suite root for $arch"
}

# A folder of ours, removed without crossing into a mount in it: a leftover
# mount makes that fail, and the make with it.
remove() {
  [ -e "$1" ] || return 0
  rm -rf --one-file-system -- "$1" ||
    die "cannot remove $1: is something still mounted in it? (see /proc/self/mountinfo)"
}

# The emulator of a root of another processor: qemu-user, which binfmt_misc
# runs for the root's binaries. Empty for a root of this machine's processor.
emulator=""
if [ "$arch" != "$host_arch" ]; then
  case "$arch" in
    arm64) emulator=qemu-aarch64 ;;
    *) die "no emulator known for $arch" ;;
  esac
  command -v update-binfmts >/dev/null && [ -f "/usr/share/binfmts/$emulator" ] ||
    die "$arch roots need qemu-user-static and binfmt-support (scripts/install-deps.sh installs them)"
fi

# emulate Q, in a private mount namespace: Q registered with binfmt_misc for
# as long as the namespace lives. A registration lives in binfmt_misc's
# instance, which the kernel drops with its last mount: where nothing else
# mounts binfmt_misc (a new machine: nothing does until systemd or an admin
# does), a registration made in a namespace that has ended is gone. So every
# namespace in which a root's binary runs mounts binfmt_misc (the machine's
# instance where it has one, in which the registration then stays, as
# binfmt-support's own would at boot) and registers Q there. qemu-user-static
# registers with the F flag: the kernel opens the interpreter at registration,
# so it need not be inside the root.
emulate() {
  [ -n "$1" ] || return 0
  local dir=/proc/sys/fs/binfmt_misc
  mountpoint -q "$dir" || mount -t binfmt_misc -o nosuid,nodev,noexec binfmt_misc "$dir" || return 1
  # Two namespaces may register at once: the one that loses is told the
  # entry exists. What counts is the entry afterwards.
  [ -e "$dir/$1" ] || update-binfmts --enable "$1" >/dev/null 2>&1 || true
  [ "$(head -n 1 "$dir/$1" 2>/dev/null)" = enabled ] || return 1
  grep -q '^flags:.*F' "$dir/$1" || {
    echo "debian_root: $1 is registered without the F flag (not qemu-user-static's entry): a root cannot reach its interpreter" >&2
    return 1
  }
}

# private COMMAND...: COMMAND in a mount and PID namespace of its own (gone
# when it ends, also when it is killed), with the emulator registered there.
private() {
  unshare --mount --pid --fork --kill-child --propagation private -- bash -c "$(declare -f emulate)"'
    emulate "$1" || { echo "debian_root: cannot register $1 with binfmt_misc" >&2; exit 1; }
    shift
    exec "$@"' bash "$emulator" "$@"
}

# confined SRC BUILD WORK COMMAND: COMMAND in the root as "run" says; SRC,
# BUILD and WORK may be empty (then nothing is mounted there, and COMMAND runs
# as root without capabilities, in /).
confined() {
  local src=$1 build=$2 work=$3 command=$4 uid=0 gid=0 home=/
  if [ -n "$work" ]; then
    uid=$(stat -c %u -- "$work") gid=$(stat -c %g -- "$work") home=/work
  fi
  private bash -c '
    set -euo pipefail
    exec 9>&-
    root=$1 src=$2 build=$3 work=$4 uid=$5 gid=$6 home=$7 command=$8
    mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
    mount -t tmpfs -o nosuid,noexec,mode=0755,size=64k tmpfs "$root/dev"
    for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
      IFS=: read -r name major minor <<<"$node"
      mknod -m 0666 "$root/dev/$name" c "$major" "$minor"
    done
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s fd/0 "$root/dev/stdin"
    ln -s fd/1 "$root/dev/stdout"
    ln -s fd/2 "$root/dev/stderr"
    for pair in "src:$src" "build:$build"; do
      at=${pair%%:*} from=${pair#*:}
      [ -n "$from" ] || continue
      mount --bind "$from" "$root/$at"
      mount -o remount,bind,ro "$root/$at"
    done
    [ -z "$work" ] || mount --bind "$work" "$root/work"
    exec chroot "$root" /usr/bin/setpriv --reuid="$uid" --regid="$gid" --clear-groups \
      --bounding-set=-all --inh-caps=-all --no-new-privs -- \
      /usr/bin/env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
      /bin/sh -c "cd \"\$HOME\" && $command"
  ' bash "$root" "$src" "$build" "$work" "$uid" "$gid" "$home" "$command"
}

versions() {
  confined "" "" "" 'octave-cli --version 2>/dev/null | grep -m 1 "GNU Octave"; g++ --version | head -n 1; uname -m'
}

make_root() {
  command -v debootstrap >/dev/null || die "debootstrap is missing (scripts/install-deps.sh installs it)"
  local fresh="$root.new" log="$root.log"
  remove "$fresh"
  echo "debian_root: making the $suite root for $arch in $root (a few minutes; log in $log)"
  if ! private debootstrap --arch="$arch" --variant=minbase --include="$packages" "$suite" "$fresh" >"$log" 2>&1; then
    tail -n 5 "$log" >&2
    remove "$fresh"
    return 1
  fi
  echo "$suite $arch $packages" >"$fresh/.zon-root" || die "cannot write the stamp of $fresh"
  remove "$root.old"
  if [ -d "$root" ]; then mv -- "$root" "$root.old" || die "cannot move $root away"; fi
  mv -- "$fresh" "$root" || die "cannot move $fresh to $root"
  remove "$root.old"
}

case "$action" in
make)
  [ $# -eq 0 ] || usage
  lock -x # one maker at a time, and no command running in the root meanwhile
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$suite $arch $packages" ]; then
    if [ "$suite" = sid ] && [ -n "$(find "$stamp" -mtime +$max_age_days)" ]; then
      made=$(date -r "$stamp" +%F)
      make_root || echo "debian_root: could not make the $suite root anew (unstable is sometimes" \
        "uninstallable for a day, or the archive is unreachable); using the cached one made $made"
    else
      echo "debian_root: the cached $suite root for $arch, made $(date -r "$stamp" +%F)"
    fi
  else
    make_root || die "cannot make the $suite root for $arch: is Debian's archive reachable? (see $root.log)"
  fi
  versions
  ;;
run)
  [ $# -ge 5 ] && [ "$4" = "--" ] || usage
  src=$1 build=$2 work=$3
  shift 4
  lock -s # the root stays as it is while the command runs
  [ -f "$stamp" ] || die "no $suite root for $arch: make it first ($0 make $suite $arch)"
  mkdir -p -- "$work"
  mkdir -p -- "$root/src" "$root/build" "$root/work"
  confined "$src" "$build" "$work" "$*"
  ;;
esac
