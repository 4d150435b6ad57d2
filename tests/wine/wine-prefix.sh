#!/usr/bin/env bash
# The Wine prefix that the tests of one build share, made once since making one takes a while.
#
#   wine-prefix.sh create PREFIX   makes PREFIX unless a finished one is there (without Wine: says so, and
#                                  the tests that need it skip)
#   wine-prefix.sh stop PREFIX     ends every Wine process of PREFIX
#   wine-prefix.sh copy PREFIX TO  copies the finished PREFIX to TO, a prefix of one test's own
#
# A lock next to the prefix keeps two test processes from making it at once; a prefix is finished once
# its marker file is written, so one cut short is made again from scratch.
set -euo pipefail

action=${1:?usage: wine-prefix.sh create|stop PREFIX}
prefix=${2:?usage: wine-prefix.sh create|stop PREFIX}
marker="$prefix/zelvane-prefix-ready"

export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# Prefix creation needs no display; a caller's display must not see its windows either.
unset DISPLAY WAYLAND_DISPLAY

wine64=/usr/lib/wine/wine64
[[ -x $wine64 ]] || wine64=$(command -v wine64 || true)

case $action in
create)
  if [[ -z $wine64 ]] || ! command -v wineserver >/dev/null; then
    echo "64-bit Wine (wine64) is not installed: the tests in a Wine window will skip" >&2
    exit 0
  fi
  mkdir -p "$(dirname "$prefix")"
  exec 9>"$prefix.lock"
  flock 9
  [[ -f $marker ]] && exit 0
  rm -rf "$prefix"
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  HOME=$home WINELOADER=$wine64 "$wine64" wineboot.exe --init >/dev/null 2>&1 || true
  HOME=$home wineserver -w
  if [[ ! -f $prefix/system.reg ]]; then
    echo "wine64 could not make a prefix in $prefix" >&2
    exit 1
  fi
  touch "$marker"
  ;;
stop)
  [[ -d $prefix ]] && wineserver -k 2>/dev/null || true
  ;;
copy)
  target=${3:?usage: wine-prefix.sh copy PREFIX TO}
  [[ -f $marker ]] || { echo "no finished prefix in $prefix" >&2; exit 1; }
  rm -rf "$target"
  cp -a "$prefix" "$target"
  ;;
*)
  echo "unknown action $action" >&2
  exit 2
  ;;
esac
