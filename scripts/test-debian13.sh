#!/usr/bin/env bash
# The README's test command on Debian 13 as well: builds a clean copy of this tree inside the cached
# Debian 13 system (scripts/debian13.sh, made on first use) with every warning an error, and runs the
# tests of the labels in ZELVANE_DEBIAN13_LABELS (a CTest label pattern) there. Needs root.
#
# The copy and its build live in ZELVANE_DEBIAN13_WORK (default build-debian13/ in this tree), made afresh
# on each run: the tree's files as they are now, tracked or new, without anything git ignores.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
work=${ZELVANE_DEBIAN13_WORK:-$here/build-debian13}
labels=${ZELVANE_DEBIAN13_LABELS:-unit|display|e2e|wine|install|xwayland}
# The journey through the real remote-desktop portal answers the dialog of Debian 12's portal (version 1,
# GNOME 43's GTK 4 dialog); GNOME 48's dialog is not reachable the same way headless, and its token rule is
# covered by the stand-in portal of the unit tests.
exclude=${ZELVANE_DEBIAN13_EXCLUDE:-^Debian12/PortalJourney}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

started=$SECONDS
"$here/scripts/debian13.sh" ensure
echo "test-debian13.sh: the Debian 13 system is ready after $((SECONDS - started)) s"

# Only the copy this script made goes, and nothing on another file system below it (a mount left there
# by hand is not ours to empty).
rm -rf --one-file-system "$work/src"
mkdir -p "$work/src"
(cd "$here" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
  tar --null --files-from=- -cf -) | tar -xf - -C "$work/src"

# `make test`, in two steps so that the labels reach ctest as they are.
"$here/scripts/debian13.sh" run -s "$work/src" -- make build WERROR=ON
echo "test-debian13.sh: built after $((SECONDS - started)) s"
"$here/scripts/debian13.sh" run -s "$work/src" -- ctest --test-dir build --output-on-failure -L "^($labels)\$" -E "$exclude"
echo "test-debian13.sh: built and tested on Debian 13 in $((SECONDS - started)) s"
