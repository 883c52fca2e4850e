#!/usr/bin/env bash
# The Windows build, tested under Wine (in a Wine prefix of its own inside the build folder),
# after the source entries scripts/windows-deps adds (source-twin-test.sh):
#   1. the cross-built unit tests (novaray_tests.exe);
#   2. novaray.exe --verify of the committed replays: "match", status 0, the Linux build's line;
#   3. random replays made by the Linux build, checked by both builds: the same outcome lines;
#   4. the real window on an Xvfb of its own: the title shows, Esc ends with status 0 and the
#      settings are saved in d/ beside the program;
#   5. the zip: what it holds, that the program in it starts, and that without a d/ beside it
#      the program keeps the player's files in %APPDATA%\novaray.
# Usage: run-windows-tests.sh BUILD_WIN BUILD_LINUX   (RANDOM_REPLAYS=300; SHOTS=FOLDER keeps the
# window's pictures, title and play). Skipped, with the reason, where Wine cannot run.
set -u
[ $# -eq 2 ] || { echo "usage: run-windows-tests.sh BUILD_WIN BUILD_LINUX" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
win=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
games=${RANDOM_REPLAYS:-300}
jobs=${JOBS:-4}

say() { echo "windows-test: $*"; }
fail() { echo "windows-test: FAILED: $*" >&2; exit 1; }
skip() { echo "windows-test: SKIPPED: $*"; exit 0; }

# The source entries the dependency build adds where there are none (no Wine needed).
bash "$root/tests/windows/source-twin-test.sh" || fail "the deb-src twin"

command -v wine >/dev/null || skip "wine is not installed (scripts/install-deps test installs it)"
for f in "$win/novaray.exe" "$win/novaray_tests.exe" "$linux/novaray" "$linux/novaray_tests"; do
    [ -x "$f" ] || [ -f "$f" ] || fail "$f is missing (make windows build)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-windows.XXXXXX")
xvfb_pid="" game_pid=""
export WINEPREFIX="$win/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    wineserver -k 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Wine itself: a prefix made once (some seconds), then a server kept for the whole run.
if ! timeout 180 wine cmd /c exit 0 >"$work/wine.log" 2>&1; then
    sed 's/^/    /' "$work/wine.log" | tail -n 5
    skip "Wine cannot run programs here (see above)"
fi
wineserver -p 2>/dev/null
started=$(date +%s)

# --- 1. the unit tests ---------------------------------------------------------------------------
say "unit tests under Wine"
(cd "$win" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 wine ./novaray_tests.exe --gtest_brief=1) \
    >"$work/unit.log" 2>&1
status=$?
grep -E '^\[  PASSED  \]|^\[==========\]' "$work/unit.log" | tail -n 2
[ "$status" = 0 ] || { grep -A12 "Failure\|FAILED" "$work/unit.log" | head -n 60; fail "unit tests under Wine (status $status)"; }

# --- 2. the committed replays ----------------------------------------------------------------------
for replay in "$root"/tests/replays/*.nrr; do
    name=$(basename "$replay")
    # (Windows ends its printed lines with CR LF: the lines are compared without it.)
    mine=$(cd "$work" && timeout 120 wine "$win/novaray.exe" --verify "$replay" 2>&1); status=$?
    mine=${mine//$'\r'/}
    theirs=$("$linux/novaray" --verify "$replay" 2>&1)
    say "$name: $mine"
    [ "$status" = 0 ] && [[ "$mine" == *": match" ]] || fail "$name does not verify under Wine (status $status)"
    [ "$mine" = "$theirs" ] || fail "$name: Linux says '$theirs'"
done

# --- 3. random replays: made on Linux, checked by both -------------------------------------------
say "making $games random replays with the Linux build"
mkdir -p "$work/random"
share=$(( (games + jobs - 1) / jobs ))
for ((from = 0; from < games; from += share)); do
    n=$(( from + share > games ? games - from : share ))
    NOVA_RANDOM_REPLAYS_OUT="$work/random" NOVA_RANDOM_REPLAYS=$n NOVA_RANDOM_REPLAYS_FROM=$from \
        SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$linux/novaray_tests" --gtest_brief=1 \
        --gtest_filter=RandomReplays.DISABLED_Record --gtest_also_run_disabled_tests >"$work/make-$from.log" 2>&1 &
done
wait
made=$(find "$work/random" -name 'random-*.nrr' | wc -l)
[ "$made" = "$games" ] || { cat "$work"/make-*.log | tail -n 20; fail "$made random replays made, not $games"; }
verify_all() {  # $1: the command that verifies one file; one line per file, in name order
    find "$work/random" -name 'random-*.nrr' | sort | xargs -P "$jobs" -I{} sh -c \
        'printf "%s %s\n" "$(basename "$1")" "$($2 --verify "$1" 2>&1 | tr -d "\r")"' _ {} "$1" | sort
}
verify_all "$linux/novaray" >"$work/linux.txt"
(cd "$work" && verify_all "timeout 120 wine $win/novaray.exe") >"$work/windows.txt"
# A file that got no line at all (Wine did not run the program to its end: seen once in some
# thousands of runs on a loaded machine) is run once more on its own, with Wine's errors shown;
# a line that differs is never run again.
for name in $(awk 'NF == 1 { print $1 }' "$work/windows.txt"); do
    (cd "$work" && WINEDEBUG=err+all timeout 120 wine "$win/novaray.exe" --verify "random/$name" >"$work/again.txt" 2>&1)
    status=$?
    say "$name: no line from Wine; run again, status $status: $(tr -d '\r' <"$work/again.txt" | tr '\n' ' ')"
    line=$(tr -d '\r' <"$work/again.txt" | grep -E ' frames, .*: (match|mismatch)' | tail -n 1)
    [ -n "$line" ] && sed -i "s|^$name *\$|$name $line|" "$work/windows.txt"
done
matched=$(grep -c ': match$' "$work/windows.txt")
past=$(awk '$3 + 0 >= 2' "$work/linux.txt" | wc -l)
say "random replays: $matched of $games match under Wine; $past of them got past the first boss"
if ! diff -u "$work/linux.txt" "$work/windows.txt" >"$work/diff.txt"; then
    head -n 20 "$work/diff.txt"; fail "the Windows build's outcome lines differ from the Linux build's"
fi
[ "$matched" = "$games" ] || fail "only $matched of $games random replays match"
say "the $games outcome lines are byte for byte the Linux build's"

# --- 4. the real window on an Xvfb of its own --------------------------------------------------
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 10 display <"$work/displayfd" || true
[ -n "$display" ] || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$display"
# A portable copy: the program, its d/ and the face beside it.
mkdir -p "$work/game/d"
cp "$win/novaray.exe" "$win/ipagp.ttf" "$work/game/"
cp "$win"/d/s*.wav "$work/game/d/"
(cd "$work/game" && SDL_AUDIODRIVER=dummy exec wine ./novaray.exe >"$work/game.log" 2>&1) &
game_pid=$!
window=$(timeout 60 xdotool search --sync --all --onlyvisible --pid "$game_pid" --name "NOVA RAY" 2>/dev/null | head -n 1)
[ -n "$window" ] || { cat "$work/game.log"; fail "no window of the game's process named NOVA RAY within 60 s"; }
say "window $window: $(xdotool getwindowname "$window")"
hold() {  # a key held for a moment, as a person presses it, sent to the game's window only
    xdotool keydown --window "$window" "$1" 2>/dev/null; sleep 0.15; xdotool keyup --window "$window" "$1" 2>/dev/null
}
sleep 3
xdotool windowactivate --sync "$window" 2>/dev/null; xdotool windowraise "$window" 2>/dev/null
sleep 0.5
import -window "$window" "$work/title.png" || fail "cannot take a picture of the game's window"
brightest=$(convert "$work/title.png" -colorspace gray -format '%[fx:maxima]' info:)
awk -v m="$brightest" 'BEGIN { exit !(m > 0) }' || fail "the game's window is all black"
say "the window shows a picture (brightest $brightest)"
# The menu bar across the top (the window under no window manager is its client area alone).
bar=$(convert "$work/title.png" -crop 1x1+470+5 -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
[ "$bar" = "240,240,240" ] || fail "no menu bar at the top of the window (a pixel of it is $bar)"
say "the menu bar is drawn"
if [ -n "${SHOTS:-}" ]; then
    # On to the title and into play, for the pictures kept.
    for _ in 1 2 3; do hold z; sleep 1.5; done
    import -window "$window" "$work/after-start.png"
    sleep 4
    import -window "$window" "$work/play.png"
    mkdir -p "$SHOTS" && cp "$work/title.png" "$work/after-start.png" "$work/play.png" "$SHOTS/"
fi
hold Escape
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 10 s of Esc"
wait "$game_pid"; status=$?
game_pid=""
[ "$status" = 0 ] || { cat "$work/game.log"; fail "the game ended with status $status"; }
[ -s "$work/game/d/option.dat" ] || fail "quitting did not write d/option.dat beside the program"
say "Esc ended the game with status 0; d/option.dat written beside the program"

# --- 5. the zip ----------------------------------------------------------------------------------
zip=$(ls "$root"/dist/novaray-*-windows-x64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || fail "no dist/novaray-*-windows-x64.zip (make windows makes it)"
python3 - "$zip" "$work/unzipped" "$root" <<'PY' || fail "the zip is not as it should be"
import os, struct, sys, zipfile
zip_path, out, root = sys.argv[1:4]
top = os.path.basename(zip_path)[:-4]
want = {f"{top}/novaray.exe", f"{top}/ipagp.ttf", f"{top}/LICENSE-IPA-Font.txt", f"{top}/README.txt"}
want |= {f"{top}/d/s{i:02d}.wav" for i in range(1, 11)}
if os.path.exists(os.path.join(root, "LICENSE")):
    want.add(f"{top}/LICENSE.txt")
with zipfile.ZipFile(zip_path) as z:
    have = {n for n in z.namelist() if not n.endswith("/")}
    if have != want:
        sys.exit(f"zip: missing {sorted(want - have)}, unexpected {sorted(have - want)}")
    z.extractall(out)
exe = open(os.path.join(out, top, "novaray.exe"), "rb").read()
pe = struct.unpack_from("<I", exe, 0x3C)[0]
assert exe[pe:pe + 4] == b"PE\0\0", "not a PE file"
machine = struct.unpack_from("<H", exe, pe + 4)[0]
subsystem = struct.unpack_from("<H", exe, pe + 24 + 68)[0]
assert machine == 0x8664, f"machine {machine:#x}, not x64"
assert subsystem == 2, f"subsystem {subsystem}, not a GUI program"
for what, needle in (("manifest", b"PerMonitorV2"), ("version", "NOVA RAY".encode("utf-16-le")),
                     ("icon", b"\x89PNG")):
    assert needle in exe, f"no {what} in the program"
print(f"zip: {len(have)} files as expected; x64 GUI program with manifest, version and icon, "
      f"{len(exe) // 1024} KB")
PY
unpacked=$(ls -d "$work"/unzipped/*/ | head -n 1)
version=$(cd "$unpacked" && timeout 60 wine ./novaray.exe --version 2>&1 | tr -d '\r')
[ "$version" = "NOVA RAY $(sed -nE 's/^project\(novaray VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")" ] ||
    fail "the zip's program says '$version' to --version"
say "the zip's program starts: $version"
# Without a d/ beside it to save in, the program keeps the player's files in %APPDATA%\novaray.
mkdir -p "$work/alone" && cp "$unpacked/novaray.exe" "$work/alone/"
paths=$(cd "$work/alone" && timeout 60 wine ./novaray.exe --paths 2>&1 | tr -d '\r')
data=$(sed -n 's/^data folder  //p' <<<"$paths")
[[ "$data" == *'\AppData\Roaming\novaray  (per user)'* ]] || { echo "$paths"; fail "without d/ the data folder is '$data'"; }
say "without d/ beside it: $data"
say "PASSED in $(( $(date +%s) - started )) s (after Wine's start)"
