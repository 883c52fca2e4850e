#!/usr/bin/env bash
# Starts the real game in a real X window on an Xvfb of its own, checks that
# the window comes up at its size and shows a picture, then quits with Esc and checks that the
# game ends cleanly and saved its settings. Only the game's own window is looked at and sent keys:
# other windows on the display are neither photographed nor typed into.
# Usage: run-smoke.sh <path-to-novaray> [--installed]. Exit 0 passed, 77 skipped (no X server),
# else failed. With --installed the game is run where it was installed, with a fresh per-user
# data folder, and must save there.
# With SMOKE_RENDERER set (e.g. opengl) the game is made to draw with that SDL renderer and must
# say that it does; without it, a normal start must print nothing at all.
set -u

# The game's picture area below the menu bar, width x height, and the bar's normal height range:
# the one place to change when the window does.
client_width=480 client_height=499 bar_min=18 bar_max=24

game=${1:?usage: run-smoke.sh <path-to-novaray> [--installed]}
installed=0
[ "${2:-}" = --installed ] && installed=1
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
shot=${SMOKE_SCREENSHOT:-$(dirname "$game")/smoke-screenshot.png}

fail() { echo "smoke: FAILED: $*" >&2; exit 1; }
for tool in xdotool import convert identify xwininfo xprop; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done
[ -x "$game" ] || fail "no game at $game"
[ "$installed" = 1 ] || [ -d "$(dirname "$game")/d" ] || fail "no d/ folder beside $game"

# Everything this run starts or makes, taken down again however it ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-smoke.XXXXXX")
xvfb_pid="" game_pid=""
cleanup() {
    if [ -n "$game_pid" ]; then
        kill "$game_pid" 2>/dev/null
        for _ in $(seq 20); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$game_pid" 2>/dev/null
    fi
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Always an X server of its own, even in a desktop session: the player's display never sees a
# window of the test nor a key sent by it, and tests run side by side never share a screen.
if ! command -v Xvfb >/dev/null; then
    echo "smoke: SKIPPED: Xvfb is not installed"; exit 77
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
# Only X, and only this server: a desktop's Wayland socket or its X cookie file play no part.
unset WAYLAND_DISPLAY XAUTHORITY
export SDL_VIDEODRIVER=x11
echo "smoke: using DISPLAY=$DISPLAY"

if [ "$installed" = 1 ]; then
    # The installed game saves in the player's folder: a fresh one here.
    export XDG_DATA_HOME="$work/xdg"
    run_game=$game
    saves=$XDG_DATA_HOME/novaray
else
    # A copy of the game and its d/, since quitting writes d/option.dat.
    mkdir -p "$work/game"
    cp "$game" "$work/game/novaray"
    cp -r "$(dirname "$game")/d" "$work/game/d"
    rm -f "$work/game/d/option.dat" "$work/game/d/score.dat"
    run_game=$work/game/novaray
    saves=$work/game/d
fi

if [ -n "${SMOKE_RENDERER:-}" ]; then
    SDL_RENDER_DRIVER=$SMOKE_RENDERER NOVA_VERBOSE=1 SDL_AUDIODRIVER=dummy "$run_game" >"$work/game.log" 2>&1 &
else
    SDL_AUDIODRIVER=dummy "$run_game" >"$work/game.log" 2>&1 &
fi
game_pid=$!

# The game's own window: found by the game's process, not by whatever else the display shows.
window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$game_pid" --name "NOVA RAY" 2>/dev/null | head -n 1)
[ -n "$window" ] || { cat "$work/game.log"; fail "no window of the game's process named NOVA RAY within 20 s"; }
geometry=$(xwininfo -id "$window")
width=$(sed -n 's/^ *Width: //p' <<<"$geometry")
height=$(sed -n 's/^ *Height: //p' <<<"$geometry")
echo "smoke: window $window, ${width}x${height}"
# The menu bar sits above the client area.
bar=$((height - client_height))
[ "$width" = "$client_width" ] && [ "$bar" -ge "$bar_min" ] && [ "$bar" -le "$bar_max" ] ||
    fail "window is ${width}x${height}, not ${client_width} wide and ${client_height} plus a menu bar tall"
window_size=${width}x${height}
# The window carries the ship icon (the window manager shows it in the title bar and task list).
xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q "Icon (64 x 64)" || fail "the window has no 64x64 icon"
echo "smoke: the window carries the ship icon"

# The opening draws within its first frames; give it a couple of seconds.
sleep 2.5
kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log"; fail "the game ended by itself"; }
# On top, so no other window covers the part of the screen the window's picture is read from.
xdotool windowraise "$window" 2>/dev/null
sleep 0.3
import -window "$window" "$shot" || fail "cannot take a picture of the game's window"
echo "smoke: picture of the game's window at $shot"
shot_size=$(identify -format '%wx%h' "$shot")
[ "$shot_size" = "$window_size" ] || fail "the picture is $shot_size, not the window's $window_size"
brightest=$(convert "$shot" -colorspace gray -format '%[fx:maxima]' info:)
awk -v m="$brightest" 'BEGIN { exit !(m > 0) }' || fail "the game's window is all black"
echo "smoke: the game's window is not all black (brightest $brightest)"

# Esc quits. Sent to the game's window only, held for a moment as a person would press it.
# xdotool types into a window that has the focus through the X server's test extension (the
# server then holds the key until it is released) and into any other by events addressed to the
# window itself. The game leaves on the press; a press made through the server is released the
# same way once the game is gone, so Esc is not left held for the next window to see.
focused=$(xdotool getwindowfocus 2>/dev/null)
xdotool keydown --window "$window" Escape 2>/dev/null
sleep 0.1
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if [ "$focused" = "$window" ]; then
    xdotool keyup Escape 2>/dev/null
else
    xdotool keyup --window "$window" Escape 2>/dev/null
fi
if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end within 5 s of Esc"
fi
wait "$game_pid"; status=$?
game_pid=""
[ "$status" = 0 ] || { cat "$work/game.log"; fail "the game ended with status $status"; }
[ -s "$saves/option.dat" ] || fail "quitting did not write $saves/option.dat"
echo "smoke: Esc quit the game cleanly (status 0, $saves/option.dat written)"
if [ -n "${SMOKE_RENDERER:-}" ]; then
    grep -q "renderer $SMOKE_RENDERER\b" "$work/game.log" || { cat "$work/game.log"; fail "the game did not draw with $SMOKE_RENDERER"; }
    echo "smoke: drawn with the $SMOKE_RENDERER renderer"
elif [ -s "$work/game.log" ]; then
    cat "$work/game.log"; fail "a normal start printed the lines above"
fi
echo "smoke: PASSED"
