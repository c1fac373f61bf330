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
#       runs COMMAND with sh -c as root inside the root, in a mount namespace of
#       its own (gone when it ends, also on failure) in which SRC and BUILD are
#       seen read-only at /src and /build and WORK writable at /work, its
#       current folder and HOME.
#
# Needs root (chroot, mount); without it, runs itself through sudo. A root of
# another processor runs under qemu-user, registered with binfmt_misc here.
set -euo pipefail

die() { echo "debian_root: $*" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || die "needs root for chroot and mount, and sudo is missing: run the tests as root"
  sudo -n true 2>/dev/null || die "needs root for chroot and mount: run the tests as root or with sudo rights"
  exec sudo -n env "ZON_ROOTS_DIR=${ZON_ROOTS_DIR:-}" "$0" "$@"
fi

[ $# -ge 3 ] || die "usage: $0 make|run SUITE ARCH ..."
action=$1 suite=$2 arch=$3
shift 3
cache=${ZON_ROOTS_DIR:-/var/cache/zon-roots}
root="$cache/$suite-$arch"
packages=octave,octave-dev,make,g++,cmake
stamp="$root/.zon-root"   # what the root was made with: suite, arch, packages
max_age_days=7

host_arch=$(dpkg --print-architecture)

# qemu-user for a root of another processor, through binfmt_misc.
foreign() {
  [ "$arch" != "$host_arch" ] || return 0
  local q
  case "$arch" in
    arm64) q=qemu-aarch64 ;;
    *) die "no emulator known for $arch" ;;
  esac
  command -v update-binfmts >/dev/null ||
    die "$arch roots need qemu-user-static and binfmt-support (scripts/install-deps.sh installs them)"
  mountpoint -q /proc/sys/fs/binfmt_misc ||
    mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc ||
    die "cannot mount binfmt_misc, which running $arch programs needs"
  if ! grep -qx enabled "/proc/sys/fs/binfmt_misc/$q" 2>/dev/null; then
    update-binfmts --enable "$q" || die "cannot register $q with binfmt_misc"
  fi
}

versions() {
  chroot "$root" sh -c 'octave-cli --version 2>/dev/null | grep -m 1 "GNU Octave"; g++ --version | head -n 1; uname -m'
}

make_root() {
  command -v debootstrap >/dev/null || die "debootstrap is missing (scripts/install-deps.sh installs it)"
  local fresh="$root.new" log="$root.log"
  rm -rf "$fresh"
  echo "debian_root: making the $suite root for $arch in $root (a few minutes; log in $log)"
  if ! debootstrap --arch="$arch" --variant=minbase --include="$packages" "$suite" "$fresh" >"$log" 2>&1; then
    tail -n 5 "$log" >&2
    rm -rf "$fresh"
    return 1
  fi
  echo "$suite $arch $packages" >"$fresh/.zon-root"
  rm -rf "$root.old"
  [ ! -d "$root" ] || mv "$root" "$root.old"
  mv "$fresh" "$root"
  rm -rf "$root.old"
}

case "$action" in
make)
  mkdir -p "$cache"
  foreign
  exec 9>"$root.lock"
  flock 9  # one maker at a time; the others then find it made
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
  [ $# -ge 5 ] && [ "$4" = "--" ] || die "usage: $0 run SUITE ARCH SRC BUILD WORK -- COMMAND..."
  src=$1 build=$2 work=$3
  shift 4
  [ -f "$stamp" ] || die "no $suite root for $arch: make it first ($0 make $suite $arch)"
  foreign
  mkdir -p "$work"
  mkdir -p "$root/src" "$root/build" "$root/work"
  # The mounts live in this namespace alone and end with it.
  exec unshare --mount --propagation private -- sh -c '
    set -e
    root=$1 src=$2 build=$3 work=$4
    shift 4
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --bind "$src" "$root/src" && mount -o remount,bind,ro "$root/src"
    mount --bind "$build" "$root/build" && mount -o remount,bind,ro "$root/build"
    mount --bind "$work" "$root/work"
    exec chroot "$root" env -i HOME=/work PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin \
      LANG=C.UTF-8 sh -c "cd /work && $*"
  ' sh "$root" "$src" "$build" "$work" "$*"
  ;;
*)
  die "usage: $0 make|run SUITE ARCH ..."
  ;;
esac
