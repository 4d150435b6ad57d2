#!/usr/bin/env bash
# A Debian 13 (trixie) system in a folder of this machine, to build and test the tree on the next
# generation of compilers, Qt, Wine and desktops without a second machine. Needs root.
#
#   scripts/debian13.sh ensure               builds the system, or installs what the package list added
#   scripts/debian13.sh run [-s DIR] CMD...  runs CMD inside, with DIR (default: this tree) at /src
#
# The system is kept between runs (ZELVANE_DEBIAN13_ROOT, default /var/cache/zelvane/debian13) and is
# complete once `.zelvane-ready` is in it, written last. `.zelvane-deps` records which package list was
# installed: when scripts/install-deps.sh changes, `ensure` installs what is missing, nothing more.
#
# Each `run` gets its own mounts, process and network namespaces: a fresh /proc, /tmp and /dev/shm, a
# fresh HOME in that /tmp, and no network, so that an X server started inside (whose abstract sockets live in the network namespace)
# never meets the host's, and every process left behind ends with the command.
set -euo pipefail

root=${ZELVANE_DEBIAN13_ROOT:-/var/cache/zelvane/debian13}
mirror=${ZELVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
here=$(cd "$(dirname "$0")/.." && pwd)
self="$here/scripts/debian13.sh"
ready="$root/.zelvane-ready"
deps_stamp="$root/.zelvane-deps"

die() {
  echo "debian13.sh: $*" >&2
  exit 1
}

usage() {
  sed -n '5,6p' "$self" | sed 's/^# *//' >&2
  exit 2
}

deps_hash() {
  sha256sum "$here/scripts/install-deps.sh" | cut -d' ' -f1
}

# The mounts a build and the tests need, in this (private) mount namespace, then CMD chrooted.
# $1: "net" keeps the host's network (for apt), "nonet" brings up only loopback.
inside() {
  local net=$1 src=$2
  shift 2
  [[ $net == net ]] || ip link set lo up
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  mkdir -m 1777 "$root/tmp/.X11-unix"
  mkdir -m 700 "$root/tmp/home"
  mkdir -p "$root/src"
  mount --bind "$src" "$root/src"
  local env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home LANG=C.UTF-8
    TERM="${TERM:-dumb}")
  local v
  for v in CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL CTEST_ARGS; do
    [[ -z ${!v:-} ]] || env+=("$v=${!v}")
  done
  # Not exec: this shell is the namespace's first process and reaps what the command leaves behind.
  chroot "$root" /usr/bin/env -i "${env[@]}" sh -c 'cd /src && exec "$@"' sh "$@" &
  local pid=$!
  local rc=0
  wait "$pid" || rc=$?
  exit "$rc"
}

# CMD inside the system, in namespaces of its own (see above).
run_inside() {
  local net=$1 src=$2
  shift 2
  local flags=(--mount --pid --fork --kill-child)
  [[ $net == net ]] || flags+=(--net)
  unshare "${flags[@]}" -- "$self" __inside "$net" "$src" "$@"
}

bootstrap() {
  command -v debootstrap >/dev/null || {
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
  }
  local partial="$root.partial"
  # A bootstrap cut short may leave its /proc, /sys or a bound /dev mounted there: those are let go first,
  # and nothing on another file system is emptied.
  if [[ -d $partial ]]; then
    findmnt -rn -o TARGET | grep -F -- "$partial/" | sort -r | xargs -r -d '\n' umount -l || true
    rm -rf --one-file-system "$partial"
  fi
  echo "debian13.sh: debootstrap trixie into $partial"
  debootstrap --variant=minbase trixie "$partial" "$mirror"
  printf 'deb %s trixie main\ndeb %s trixie-updates main\n' "$mirror" "$mirror" \
    >"$partial/etc/apt/sources.list"
  # No service starts inside (dbus, for one, would stay behind on the host).
  printf '#!/bin/sh\nexit 101\n' >"$partial/usr/sbin/policy-rc.d"
  chmod 755 "$partial/usr/sbin/policy-rc.d"
  mv "$partial" "$root"
}

ensure() {
  [[ $(id -u) -eq 0 ]] || die "needs root (debootstrap, chroot, mounts)"
  mkdir -p "$(dirname "$root")"
  exec 9>"$root.lock"
  flock 9
  [[ -f $ready && -f $deps_stamp && $(cat "$deps_stamp") == "$(deps_hash)" ]] && return 0
  [[ -d $root ]] || bootstrap
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  run_inside net "$here" scripts/install-deps.sh
  deps_hash >"$deps_stamp"
  touch "$ready"
  echo "debian13.sh: ready in $root"
}

case ${1:-} in
  ensure)
    ensure
    ;;
  run)
    shift
    src=$here
    if [[ ${1:-} == -s ]]; then
      [[ $# -ge 2 ]] || usage
      src=$(cd "$2" && pwd)
      shift 2
    fi
    [[ ${1:-} == -- ]] && shift
    [[ $# -ge 1 ]] || usage
    [[ $(id -u) -eq 0 ]] || die "needs root (chroot, mounts)"
    [[ -f $ready ]] || die "no Debian 13 system in $root: run '$0 ensure' first"
    run_inside nonet "$src" "$@"
    ;;
  __inside)
    shift
    inside "$@"
    ;;
  *)
    usage
    ;;
esac
