#!/usr/bin/env bash
# The real game on the ways out that a player rarely takes, each on an X server of this script's
# own (never the desktop's): a hang-up while a menu is pulled down and while a dialog is open
# (settings saved, status 0, within a second), the X server going away (settings saved, one
# line, status 1), and a huge pad mapping file (skipped with one line; the window still comes
# up at once).
# Usage: side-paths.sh <path-to-novaray>. Exit 0 passed, 77 skipped (no Xvfb), else failed.
set -u
game=${1:?usage: side-paths.sh <path-to-novaray>}
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
fail() { echo "side-paths: FAILED: $*" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "side-paths: SKIPPED: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null || fail "xdotool is not installed (scripts/install-deps installs it)"

work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-side-paths.XXXXXX")
xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb() {
    rm -f "$work/displayfd"
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    read -r -t 10 number <"$work/displayfd" || { echo "side-paths: SKIPPED: Xvfb could not start"; exit 77; }
    export DISPLAY=":$number"
}

mkdir -p "$work/game"
cp "$game" "$work/game/novaray"
cp -r "$(dirname "$game")/d" "$work/game/d"
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config"

# Starts the game; sets game_pid and win (its viewable window).
start_game() {
    rm -f "$work/game/d/"*.dat "$work/err.log"
    "$work/game/novaray" 2>"$work/err.log" &
    game_pid=$!
    win=$(timeout 10 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1)
    [ -n "$win" ] || fail "$1: no window"
    sleep 0.5
}

# Waits for the game to end; prints its status, or fails when it takes longer than $2 seconds.
end_of_game() {
    local way=$1 limit=$2 start status
    start=$(date +%s%N)
    for _ in $(seq $((limit * 100))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.01; done
    kill -0 "$game_pid" 2>/dev/null && fail "$way: the game still runs after $limit s"
    wait "$game_pid"
    status=$?
    game_pid=""
    echo "side-paths: $way: status $status after $(( ($(date +%s%N) - start) / 1000000 )) ms"
    return "$status"
}

start_xvfb
# The bar's captions at 1x: 難易度 (a drop-down) near x 30, ウェイト (a dialog) near x 190.
for case in "menu 30" "dialog 190"; do
    set -- $case
    start_game "hang-up in a $1"
    xdotool mousemove --window "$win" "$2" 10 click 1
    sleep 0.5
    kill -HUP "$game_pid"
    end_of_game "hang-up in a $1" 1; status=$?
    [ "$status" -eq 0 ] || fail "hang-up in a $1: status $status"
    [ -f "$work/game/d/option.dat" ] || fail "hang-up in a $1: the settings were not saved"
done

# A pad database far larger than any real one.
mkdir -p "$work/config/novaray"
awk 'BEGIN { for (i = 0; i < 240000; i++) printf "03%030x,Pad %d,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n", i, i }' \
    >"$work/config/novaray/gamecontrollerdb.txt"
began=$(date +%s%N)
start_game "huge pad database"
took=$(( ($(date +%s%N) - began) / 1000000 ))
[ "$took" -lt 5000 ] || fail "huge pad database: the window took $took ms"
grep -q "gamecontrollerdb.txt is larger than" "$work/err.log" || fail "huge pad database: nothing said ($(cat "$work/err.log"))"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
end_of_game "huge pad database" 2 || fail "huge pad database: not status 0"
rm -f "$work/config/novaray/gamecontrollerdb.txt"

# The X server goes away under the game.
start_game "display lost"
kill "$xvfb_pid"
xvfb_pid=""
end_of_game "display lost" 2; status=$?
[ "$status" -eq 1 ] || fail "display lost: status $status, not 1"
[ -f "$work/game/d/option.dat" ] || fail "display lost: the settings were not saved"
[ "$(wc -l <"$work/err.log")" -eq 1 ] || fail "display lost: not one line: $(cat "$work/err.log")"
grep -q "display was lost" "$work/err.log" || fail "display lost: $(cat "$work/err.log")"
echo "side-paths: passed"
