# shellcheck shell=bash
# Sourced by the scripts that start Zelvane for show or for a check: a game folder with a few maps and the
# settings that point at it, so the program starts straight into its main window, on a private X server.

# The maps of the demo game, as the list shows them after a scan: a player's collection of the game's own
# maps and downloaded ones. A folder on tmpfs lists its newest entry first, so they are made in reverse.
DEMO_MAPS=(
    "(2)Bone Dry.scx" "(4)Harbor Lights.scx" "(8)Open Fields.scm"
    "BroodWar/(3)Crater Lake.scx" "BroodWar/(2)Ice Floes.scx" "BroodWar/(4)Twin Rivers.scx"
    "BroodWar/(6)Island Chain.scx" "BroodWar/(8)Great Plains.scx"
    "Download/(2)Frozen Ridge.scm" "Download/(4)Desert Crossing.scx" "Download/(4)Sunken Temple v1.2.scx"
    "Download/(5)Five Rivers.scx" "Download/(8)Zerg Defense 2.1.scx"
    "Ladder/(2)Night Market.scx" "Ladder/(3)Tri-Plateau.scx" "Ladder/(4)Canyon Pass.scx"
    "Ladder/(4)Salt Flats.scx" "StarCraft/(2)Dust Bowl.scm" "StarCraft/(4)Highlands.scm"
    "StarCraft/(4)River Delta.scm" "StarCraft/(6)Archipelago.scm"
)

# make_demo_game HOME: a player's home with the game in a Wine prefix, HOME/Games/starcraft/drive_c/StarCraft
# (DEMO_GAME), and Zelvane's settings in HOME/.config pointing at it; exports XDG_CONFIG_HOME to use them.
make_demo_game() {
    local root=$1
    DEMO_GAME="$root/Games/starcraft/drive_c/StarCraft"
    local game=$DEMO_GAME
    mkdir -p "$game/maps" "$root/.config/zelvane"
    : >"$game/StarCraft.exe"
    local i map
    for ((i = ${#DEMO_MAPS[@]} - 1; i >= 0; i--)); do
        map="$game/maps/${DEMO_MAPS[i]}"
        mkdir -p "$(dirname "$map")"
        : >"$map"
    done
    # The settings files take Wine's registry format, where a backslash inside a string is doubled.
    printf 'WINE REGISTRY Version 2\n\n[Software\\\\Blizzard Entertainment\\\\Starcraft]\n"Installpath"="%s"\n' \
        "$game" >"$root/.config/zelvane/system.reg"
    printf 'WINE REGISTRY Version 2\n\n[Software\\\\StarcraftZelvane\\\\Ver3.0 BETA]\n"Extensions"="All"\n"StarcraftExe"="%s"\n"Windowname"="Brood war"\n' \
        "$game/StarCraft.exe" >"$root/.config/zelvane/user.reg"
    export XDG_CONFIG_HOME="$root/.config"
}

# shellcheck source=scripts/private-x.sh
source "$(dirname "${BASH_SOURCE[0]}")/private-x.sh"

# start_demo [wm]: a work folder and a private X server, both gone when the script exits, and the demo game in
# the home DEMO_HOME names (the caller's to clear), else in the work folder.
start_demo() {
    DEMO_DIR=$(mktemp -d)
    trap stop_demo EXIT
    make_demo_game "${DEMO_HOME:-$DEMO_DIR}"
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
