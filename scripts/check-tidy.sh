#!/usr/bin/env bash
# `make check-tidy`: the checks of .clang-tidy over every source of the tree that BUILD_DIR compiles (its
# compile_commands.json), the tests and benchmarks included and the files the build generates (moc, rcc)
# left out. Any finding fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=${TIDY_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}
root=$(pwd)
# run-clang-tidy takes its file arguments as patterns; each source is given as one that only it matches.
mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, re, sys
root = sys.argv[2] + "/"
build = os.path.realpath(os.path.dirname(sys.argv[1])) + "/"
for f in sorted({os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(sys.argv[1]))}):
    if f.startswith(root) and not f.startswith(build):
        print("^" + re.escape(f) + "$")
PY
)
# The build's flags are GCC's: the warnings only GCC knows are not clang-tidy's business.
run-clang-tidy -quiet -p "$build" -j "$jobs" -extra-arg=-Wno-unknown-warning-option "${files[@]}"
