#!/usr/bin/env bash
# Runs the start-up and memory measurement on an Xvfb of its own (never on the desktop: the
# game's window is sent keys), where the programs are started in turn; for the figures that
# follow the tool starts one Xvfb of its own per program.
# Usage: run-startup.sh <novaray_startup> <novaray> <x11_reference> [sdl_floor [x11_changed_rows]] [options]
set -u
tool=${1:?usage: run-startup.sh <novaray_startup> <novaray> <x11_reference> [sdl_floor [x11_changed_rows]] [options]}
shift
command -v Xvfb >/dev/null || { echo "startup: Xvfb is not installed" >&2; exit 77; }
command -v xdotool >/dev/null || { echo "startup: xdotool is not installed" >&2; exit 77; }
fifo=$(mktemp -u "${TMPDIR:-/tmp}/novaray-startup.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -f "$fifo"' EXIT
display=""
read -r -t 10 display <"$fifo" || true
[ -n "$display" ] || { echo "startup: Xvfb could not start" >&2; exit 77; }
DISPLAY=":$display" "$tool" "$@"
