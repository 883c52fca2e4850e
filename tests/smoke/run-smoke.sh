#!/usr/bin/env bash
# Starts the real game in a real X window (its own Xvfb when there is no DISPLAY), checks that
# the window comes up at its size and shows a picture, then quits with Esc and checks that the
# game ends cleanly and saved its settings.
# Usage: run-smoke.sh <path-to-novaray>. Exit 0 passed, 77 skipped (no X server), else failed.
# With SMOKE_RENDERER set (e.g. opengl) the game is made to draw with that SDL renderer and must
# say that it does; without it, a normal start must print nothing at all.
set -u

game=${1:?usage: run-smoke.sh <path-to-novaray>}
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
shot=${SMOKE_SCREENSHOT:-$(dirname "$game")/smoke-screenshot.png}

fail() { echo "smoke: FAILED: $*" >&2; exit 1; }
for tool in xdotool import convert xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done
[ -x "$game" ] || fail "no game at $game"
[ -d "$(dirname "$game")/d" ] || fail "no d/ folder beside $game"

# Everything this run starts or makes, taken down again however it ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-smoke.XXXXXX")
xvfb_pid="" game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    if ! command -v Xvfb >/dev/null; then
        echo "smoke: SKIPPED: no DISPLAY and Xvfb is not installed"; exit 77
    fi
    # Xvfb picks a free display number itself and writes it to the pipe.
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display=""
    read -r -t 10 display <"$work/displayfd" || true
    if [ -z "$display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "smoke: SKIPPED: Xvfb could not start:"; sed 's/^/    /' "$work/xvfb.log"; exit 77
    fi
    export DISPLAY=":$display"
fi
echo "smoke: using DISPLAY=$DISPLAY"

# A copy of the game and its d/, since quitting writes d/option.dat.
mkdir -p "$work/game"
cp "$game" "$work/game/novaray"
cp -r "$(dirname "$game")/d" "$work/game/d"
rm -f "$work/game/d/option.dat" "$work/game/d/score.dat"

if [ -n "${SMOKE_RENDERER:-}" ]; then
    SDL_RENDER_DRIVER=$SMOKE_RENDERER NOVA_VERBOSE=1 SDL_AUDIODRIVER=dummy "$work/game/novaray" >"$work/game.log" 2>&1 &
else
    SDL_AUDIODRIVER=dummy "$work/game/novaray" >"$work/game.log" 2>&1 &
fi
game_pid=$!

window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$game_pid" --name "NOVA RAY" 2>/dev/null | head -n 1)
[ -n "$window" ] || { cat "$work/game.log"; fail "no window named NOVA RAY within 20 s"; }
geometry=$(xwininfo -id "$window")
width=$(sed -n 's/^ *Width: //p' <<<"$geometry")
height=$(sed -n 's/^ *Height: //p' <<<"$geometry")
echo "smoke: window $window, client area ${width}x${height}"
[ "$width" = 480 ] && [ "$height" = 499 ] || fail "client area is ${width}x${height}, not 480x499"

# The opening draws within its first frames; give it a couple of seconds.
sleep 2.5
kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log"; fail "the game ended by itself"; }
import -window root "$shot" || fail "cannot take a screenshot"
echo "smoke: screenshot at $shot"
brightest=$(convert "$shot" -colorspace gray -format '%[fx:maxima]' info:)
awk -v m="$brightest" 'BEGIN { exit !(m > 0) }' || fail "the screen is all black"
echo "smoke: picture is not all black (brightest $brightest)"

# Esc quits. Held for a moment, as a person would press it.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool keydown Escape; sleep 0.1; xdotool keyup Escape
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end within 5 s of Esc"
fi
wait "$game_pid"; status=$?
game_pid=""
[ "$status" = 0 ] || { cat "$work/game.log"; fail "the game ended with status $status"; }
[ -s "$work/game/d/option.dat" ] || fail "quitting did not write d/option.dat"
echo "smoke: Esc quit the game cleanly (status 0, d/option.dat written)"
if [ -n "${SMOKE_RENDERER:-}" ]; then
    grep -q "renderer $SMOKE_RENDERER\b" "$work/game.log" || { cat "$work/game.log"; fail "the game did not draw with $SMOKE_RENDERER"; }
    echo "smoke: drawn with the $SMOKE_RENDERER renderer"
elif [ -s "$work/game.log" ]; then
    cat "$work/game.log"; fail "a normal start printed the lines above"
fi
echo "smoke: PASSED"
