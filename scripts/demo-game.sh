# shellcheck shell=bash
# Sourced by the scripts that start Zelvane for show or for a check: a game folder with a few maps and the
# settings that point at it, so the program starts straight into its main window, on a private X server.

# make_demo_game ROOT: fills ROOT with StarCraft/ and config/, and exports XDG_CONFIG_HOME to use them.
make_demo_game() {
    local root=$1
    local game="$root/StarCraft"
    mkdir -p "$game/maps/Ladder" "$game/maps/Custom" "$root/config/zelvane"
    : >"$game/StarCraft.exe"
    local map
    for map in "Ladder/(2)Frozen Ridge.scm" "Ladder/(4)Twin Rivers.scx" "Ladder/(4)Desert Crossing.scx" \
        "Ladder/(6)Island Chain.scm" "Custom/(3)Crater Lake.scx" "Custom/(8)Great Plains.scx" \
        "(2)Canyon Pass.scx" "(8)Open Fields.scm"; do
        : >"$game/maps/$map"
    done
    # The settings files take Wine's registry format, where a backslash inside a string is doubled.
    printf 'WINE REGISTRY Version 2\n\n[Software\\\\Blizzard Entertainment\\\\Starcraft]\n"Installpath"="%s"\n' \
        "$game" >"$root/config/zelvane/system.reg"
    printf 'WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA]\n"Extensions"="All"\n"StarcraftExe"="%s"\n"Windowname"="Brood war"\n' \
        "$game/StarCraft.exe" >"$root/config/zelvane/user.reg"
    export XDG_CONFIG_HOME="$root/config"
}

# shellcheck source=scripts/private-x.sh
source "$(dirname "${BASH_SOURCE[0]}")/private-x.sh"

# start_demo [wm]: a work folder with the demo game and a private X server, both gone when the script exits.
start_demo() {
    DEMO_DIR=$(mktemp -d)
    trap stop_demo EXIT
    make_demo_game "$DEMO_DIR"
    export XDG_RUNTIME_DIR="$DEMO_DIR/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    start_private_x "$@"
    export QT_QPA_PLATFORM=xcb
}

# run_demo_program PROGRAM: starts it in the background from the work folder, away from any source tree.
run_demo_program() {
    (cd "$DEMO_DIR" && exec "$1" >/dev/null 2>&1) &
    DEMO_PID=$!
}

stop_demo() {
    [[ -n "${DEMO_PID:-}" ]] && kill "$DEMO_PID" 2>/dev/null
    stop_private_x
    [[ -n "${DEMO_DIR:-}" ]] && rm -rf "$DEMO_DIR"
    DEMO_PID='' DEMO_DIR=''
}
