#!/usr/bin/env bash
# Runs the pacing measurement in a real X window: on the current DISPLAY, or on an Xvfb of its
# own when there is none. Usage: run-pacing.sh <path-to-novaray_pacing> [passes per run]
set -u
pacing=${1:?usage: run-pacing.sh <path-to-novaray_pacing> [passes]}
shift
xvfb_pid="" fifo=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$fifo" ] && rm -f "$fifo"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "pacing: no DISPLAY and Xvfb is not installed" >&2; exit 77; }
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/novaray-pacing.XXXXXX")
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    display=""
    read -r -t 10 display <"$fifo" || true
    [ -n "$display" ] || { echo "pacing: Xvfb could not start" >&2; exit 77; }
    export DISPLAY=":$display"
fi
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$pacing" "$@"
