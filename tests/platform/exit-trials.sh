#!/usr/bin/env bash
# Ends the real game in a real X window again and again, each time in one of the ways a player
# or the desktop ends it (Esc, Esc after a storm of keys, SIGTERM, SIGINT, SIGHUP), at a random
# moment, and times how long the process takes to be gone. Every exit must take under a second
# and end with status 0.
# Usage: exit-trials.sh <path-to-novaray> [trials]   (its own Xvfb; SDL's dummy sound unless
# SDL_AUDIODRIVER says otherwise)
set -u
game=${1:?usage: exit-trials.sh <path-to-novaray> [trials]}
trials=${2:-50}
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-exits.XXXXXX")
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 10 display <"$work/displayfd" || { echo "exit-trials: Xvfb could not start"; exit 77; }
export DISPLAY=":$display"
mkdir -p "$work/game"
cp "$game" "$work/game/novaray"
cp -r "$(dirname "$game")/d" "$work/game/d"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

ways=(esc storm TERM INT HUP)
slow=0 failed=0 slowest=0
declare -A count
for i in $(seq "$trials"); do
    way=${ways[$((RANDOM % ${#ways[@]}))]}
    rm -f "$work/game/d/"*.dat
    # A job started with & ignores SIGINT unless told otherwise; a game started from a terminal
    # does not, so the trial starts it with SIGINT at its default.
    env --default-signal=INT "$work/game/novaray" 2>>"$work/game.log" &
    pid=$!
    win=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    sleep "$(awk -v s="$RANDOM" 'BEGIN { print 0.2 + (s % 2500) / 1000 }')"
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win" 2>/dev/null
    if [ "$way" = storm ]; then
        for _ in $(seq 20); do xdotool key --delay 3 z Left Right Up Down F1 2>/dev/null; done
    fi
    start=$(date +%s.%N)
    case $way in
        esc|storm) xdotool keydown Escape; sleep 0.1; xdotool keyup Escape ;;
        *) kill -s "$way" "$pid" ;;
    esac
    for _ in $(seq 500); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid"; fi
    wait "$pid"; status=$?
    count[$way]=$(( ${count[$way]:-0} + 1 ))
    awk -v t="$took" -v m="$slowest" 'BEGIN { exit !(t > m) }' && slowest=$took
    if awk -v t="$took" 'BEGIN { exit !(t >= 1.0) }'; then slow=$((slow + 1)); echo "trial $i ($way): ${took} s"; fi
    if [ "$status" -ne 0 ]; then failed=$((failed + 1)); echo "trial $i ($way): status $status"; fi
done
summary=""
for way in "${ways[@]}"; do summary+=" $way ${count[$way]:-0}"; done
echo "exit-trials: $trials trials ($summary ), slowest ${slowest} s, over a second $slow, not status 0 $failed"
[ "$slow" -eq 0 ] && [ "$failed" -eq 0 ]
