# shellcheck shell=bash
# Sourced by the scripts that show windows: they run on an X server of their own, never the caller's.
# Needs Xvfb (package xvfb), and openbox when a window manager is asked for.

# start_private_x [wm]: starts Xvfb (and openbox with "wm"), exports DISPLAY; stop_private_x ends both.
start_private_x() {
    local size=${PRIVATE_X_SCREEN:-1024x768x24}
    PRIVATE_X_DIR=$(mktemp -d)
    mkfifo "$PRIVATE_X_DIR/display"
    # Xvfb writes its display number once it accepts clients; no guess at a free number, no waiting on time.
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$PRIVATE_X_DIR/display" >/dev/null 2>&1 &
    PRIVATE_X_PID=$!
    local number
    read -r -t 30 number <"$PRIVATE_X_DIR/display" || true
    if [[ -z "$number" ]]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY XAUTHORITY
    if [[ "${1:-}" == wm ]]; then
        openbox --sm-disable >/dev/null 2>&1 &
        PRIVATE_WM_PID=$!
        # openbox owns the WM_S0 selection once it manages windows; xprop reports the supporting window then.
        until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
            kill -0 "$PRIVATE_WM_PID" 2>/dev/null || { echo "openbox did not start" >&2; return 1; }
            sleep 0.1
        done
    fi
}

stop_private_x() {
    [[ -n "${PRIVATE_WM_PID:-}" ]] && kill "$PRIVATE_WM_PID" 2>/dev/null
    [[ -n "${PRIVATE_X_PID:-}" ]] && kill "$PRIVATE_X_PID" 2>/dev/null
    wait 2>/dev/null
    [[ -n "${PRIVATE_X_DIR:-}" ]] && rm -rf "$PRIVATE_X_DIR"
    PRIVATE_WM_PID='' PRIVATE_X_PID='' PRIVATE_X_DIR=''
}
