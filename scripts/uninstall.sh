#!/usr/bin/env bash
# Removes what `make install` put below a prefix: scripts/uninstall.sh BUILD_DIR PREFIX (DESTDIR honoured).
# The list of files comes from installing the same build into a scratch folder, so it never depends on an
# install_manifest.txt that a later install or package build has overwritten.
set -euo pipefail

build=$1
prefix="${DESTDIR:-}$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR='' cmake --install "$build" --prefix "$scratch" >/dev/null
(cd "$scratch" && find . -type f -printf '%P\n') | while IFS= read -r file; do
    if [[ -e "$prefix/$file" || -L "$prefix/$file" ]]; then
        rm -f "$prefix/$file"
        echo "-- Removed: $prefix/$file"
    fi
done
# Folders of the program's own go with it; shared ones such as the icon theme's stay.
(cd "$scratch" && find . -depth -mindepth 1 -type d \( -path './share/doc/*' -o -path './libexec/zelvane' \) -printf '%P\n') | while IFS= read -r dir; do
    rmdir --ignore-fail-on-non-empty "$prefix/$dir" 2>/dev/null || true
done
