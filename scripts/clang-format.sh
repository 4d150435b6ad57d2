#!/usr/bin/env bash
# The house's one clang-format, the same on every Debian generation: the npm registry's clang-format
# package at the exact version tools/clang-format/package-lock.json pins (it ships a static LLVM 15
# binary). Distributions ship different clang-format versions, which format the same code differently;
# the tree is checked and formatted with this one only. Installed into tools/clang-format on first use.
# Arguments go to clang-format as they are.
set -euo pipefail

dir="$(cd "$(dirname "$0")/.." && pwd)/tools/clang-format"
bin="$dir/node_modules/clang-format/bin/linux_x64/clang-format"

if [[ ! -x $bin || $dir/package-lock.json -nt $bin ]]; then
  if ! command -v npm >/dev/null; then
    echo "clang-format.sh: installing npm to fetch the pinned clang-format"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm
  fi
  # Exactly what the lock file says, integrity checked; no scripts of the packages run.
  npm ci --prefix "$dir" --ignore-scripts --no-audit --no-fund --loglevel=error >&2
  touch "$bin"
fi
exec "$bin" "$@"
