#!/usr/bin/env bash
# Starts the program of a staged installation, away from the source and build trees, on a private X server,
# and waits until its main window shows the banner, which the program carries inside itself.
#   run-installed.sh STAGE_DIR
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
stage=$(realpath "$1")
# shellcheck source=scripts/demo-game.sh
source "$here/../../scripts/demo-game.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The banner's plain blue (2, 54, 111) appears right of its lettering; the window around it is (0, 64, 128).
banner_shown() {
    import -window "$1" -crop 60x80+380+0 -depth 8 txt:- 2>/dev/null |
        sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk '{ d = ($1 > 2 ? $1 - 2 : 2 - $1) + ($2 > 54 ? $2 - 54 : 54 - $2) + ($3 > 111 ? $3 - 111 : 111 - $3);
               if (d <= 12) found = 1 } END { exit !found }'
}

start_demo
run_demo_program "$stage/usr/bin/zelvane"

main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zelvane 3\.0 BETA!') ||
    fail "the main window did not appear"
deadline=$((SECONDS + 30))
until banner_shown "$main"; do
    kill -0 "$DEMO_PID" 2>/dev/null || fail "the program ended"
    ((SECONDS < deadline)) || fail "the main window shows no banner"
    sleep 0.2
done
echo "The installed program shows its main window with the banner."
