#!/usr/bin/env bash
# Renews the README's pictures of the main window, the settings window and a map's details:
#   scripts/screenshots.sh [PROGRAM] [OUTPUT_FOLDER]
# PROGRAM defaults to build/app/zelvane, OUTPUT_FOLDER to data/screenshots. The map of the details picture is
# made by the tests' build/tests/mpq/make-demo-map. It runs on a private Xvfb with
# openbox for the window frames (packages xvfb, openbox, xdotool, x11-utils and imagemagick).
# The pictures show the paths of a player's home, /home/player: the script runs in a mount namespace of its
# own (unshare, util-linux) where /home is an empty tmpfs, so no real home is looked at or written.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$(realpath "${1:-$here/../build/app/zelvane}")
make_demo_map=$(realpath "$(dirname "$program")/../tests/mpq/make-demo-map")
output=$(realpath -m "${2:-$here/../data/screenshots}")
if [[ -z "${ZELVANE_SCREENSHOTS_NAMESPACE:-}" ]]; then
    as_root=()
    [[ $(id -u) -eq 0 ]] || as_root=(--map-root-user)
    ZELVANE_SCREENSHOTS_NAMESPACE=1 exec unshare --mount --propagation private "${as_root[@]}" \
        "$here/screenshots.sh" "$program" "$output"
fi
mount -t tmpfs -o mode=755 tmpfs /home
export HOME=/home/player DEMO_HOME=/home/player
mkdir "$HOME"
# shellcheck source=scripts/demo-game.sh
source "$here/demo-game.sh"

PRIVATE_X_SCREEN=800x600x24 start_demo wm
# One map of the collection is a real one, with a terrain that the demo game's data archive draws.
"$make_demo_map" "$DEMO_GAME" "$DEMO_GAME/maps/BroodWar/(3)Crater Lake.scx"
# Text of the same font and size on every machine that renews the pictures.
export QT_QPA_PLATFORMTHEME='' QT_STYLE_OVERRIDE=Fusion
run_demo_program "$program"

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zelvane 3\.0 BETA!')
# Scan for Maps sits at the left of the row of command buttons below the list.
xdotool mousemove --window "$main" 60 337 click 1
# A click on an entry makes it the current one, as a player would see it.
xdotool mousemove --window "$main" 100 140 click 1
xdotool mousemove 0 0
# The pictures are taken once the window has repainted; nothing in X tells when that is.
sleep 1
mkdir -p "$output"
import -window "$main" -frame "$output/main-window.png"

# The settings window opens from the menu: Alt reaches the menu bar, Right the "Settings" menu.
xdotool key --window "$main" --clearmodifiers alt
xdotool key Right Return Return
settings=$(timeout 20 xdotool search --sync --onlyvisible --name '^Configuration$')
sleep 1
import -window "$settings" -frame "$output/settings-window.png"

# The details of a map: the real one, in a list scanned afresh.
kill "$DEMO_PID"
wait "$DEMO_PID" 2>/dev/null || true
run_demo_program "$program"
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zelvane 3\.0 BETA!')
xdotool mousemove --window "$main" 60 337 click 1
# The pointer rests on the real map's entry, the fourth, until the tooltip shows.
xdotool mousemove --window "$main" 90 140
sleep 2
# The tooltip is a window of its own: the picture is the screen around the main window's upper part.
eval "$(xdotool getwindowgeometry --shell "$main")"
import -window root -crop "576x385+$((X - 5))+$((Y - 50))" +repage "$output/map-details.png"
echo "Wrote $output/main-window.png, $output/settings-window.png and $output/map-details.png"
