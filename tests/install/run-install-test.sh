#!/usr/bin/env bash
# Installs the game as a player would (`cmake --install --prefix`) and as a distribution would
# (Debian's games layout, a stripped Release build staged with DESTDIR), and for each: checks
# that every file lands where desktops look for it, validates the desktop entry, the AppStream
# metainfo and the man page, checks that the installed game finds its sound files and keeps its
# own files per user, plays the installed game's smoke test, and uninstalls it again, leaving
# the prefix as it was.
# Usage: run-install-test.sh <build-folder> <app-id>. Exit 0 passed, 77 skipped (no X server for
# the smoke test), else failed.
# The games layout is built in <build-folder>/install-test-games (kept, so that later runs build
# only what changed); NOVA_INSTALL_TEST_JOBS sets its parallel jobs (default 4).
set -u

build=${1:?usage: run-install-test.sh <build-folder> <app-id>}
id=${2:?usage: run-install-test.sh <build-folder> <app-id>}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

fail() { echo "install: FAILED: $*" >&2; exit 1; }
for tool in cmake appstreamcli desktop-file-validate identify man readelf; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs the smoke test on an installed game, its picture kept in the build folder (not beside the
# installed program); a skip (no Xvfb) is remembered, not a failure.
skipped=0
smoke_installed() {
    SMOKE_SCREENSHOT=$build/smoke-screenshot-installed-$2.png bash "$here/../smoke/run-smoke.sh" "$1" --installed
    case $? in
        0) ;;
        77) skipped=1 ;;
        *) fail "the installed game at $1 failed its smoke test" ;;
    esac
}

# Checks one install. $1: the prefix as the files lie on disk (DESTDIR included), $2: the
# program's folder and $3: the sound files' folder, both relative to it.
check_install() {
    local root=$1 bindir=$2 datadir=$3
    local game=$root/$bindir/novaray
    [ -x "$game" ] || fail "no program at $bindir/novaray"
    [ ! -e "$root/$bindir/d" ] || fail "$bindir/d was installed: the installed game would save beside itself"
    for n in 01 02 03 04 05 06 07 08 09 10; do
        [ -s "$root/$datadir/s$n.wav" ] || fail "$datadir/s$n.wav is missing"
    done
    local desktop=$root/share/applications/$id.desktop
    local metainfo=$root/share/metainfo/$id.metainfo.xml
    local manpage=$root/share/man/man6/novaray.6
    [ -f "$desktop" ] || fail "no desktop entry at share/applications/$id.desktop"
    [ -f "$metainfo" ] || fail "no metainfo at share/metainfo/$id.metainfo.xml"
    [ -f "$manpage" ] || fail "no man page at share/man/man6/novaray.6"

    # Every icon has the size its folder says; a desktop needs at least 48x48 and a large one.
    local icons=0 icon folder size
    for icon in "$root"/share/icons/hicolor/*/apps/"$id".png; do
        [ -f "$icon" ] || continue
        folder=$(basename "$(dirname "$(dirname "$icon")")")
        size=$(identify -format '%wx%h' "$icon") || fail "$icon is no picture"
        [ "$size" = "$folder" ] || fail "$icon is $size, not $folder"
        icons=$((icons + 1))
    done
    [ -f "$root/share/icons/hicolor/48x48/apps/$id.png" ] || fail "no 48x48 icon"
    [ -f "$root/share/icons/hicolor/256x256/apps/$id.png" ] || fail "no 256x256 icon"
    echo "install: $icons icons of the right sizes"

    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
    grep -qx "Exec=novaray" "$desktop" || fail "the desktop entry does not start novaray"
    grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "the metainfo does not name the licence"
    # groff's warnings (an unknown macro, a bad escape, a line too long to break) go to stderr.
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manpage" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$warnings"; fail "man --warnings complains about the man page"; }
    echo "install: desktop entry, metainfo and man page validated"

    # The installed game reads its sounds from the install and keeps its files in the player's folder.
    local paths
    paths=$(XDG_DATA_HOME="$work/xdg" "$game" --paths) || fail "novaray --paths failed"
    grep -qxF "data folder  $work/xdg/novaray  (per user)  (made when first needed)" <<<"$paths" ||
        { echo "$paths"; fail "the installed game does not keep its files in \$XDG_DATA_HOME/novaray"; }
    grep -qxF "sounds       $root/$datadir  (s01.wav .. s10.wav)" <<<"$paths" ||
        { echo "$paths"; fail "the installed game does not read its sound files from $datadir"; }
    paths=$(env -u XDG_DATA_HOME HOME="$work/home" "$game" --paths) || fail "novaray --paths failed"
    grep -qF "data folder  $work/home/.local/share/novaray  (per user)" <<<"$paths" ||
        { echo "$paths"; fail "without XDG_DATA_HOME the files are not in ~/.local/share/novaray"; }
    echo "install: the installed game finds its sound files and keeps its files per user"
    smoke_installed "$game" "$(basename "$bindir")"
}

# Uninstalls what the last install from build folder $1 put down (DESTDIR as installed), and
# checks that the folder tree $2 is as listed in $3 again.
uninstall_and_compare() {
    cmake -DNOVA_BUILD="$1" -P "$source_dir/cmake/Uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
        { cat "$work/uninstall.log"; fail "uninstalling failed"; }
    (cd "$2" && find . | sort) >"$work/after.txt"
    diff "$3" "$work/after.txt" || fail "uninstalling left $2 otherwise than it was (above: < before, > after)"
    echo "install: uninstalled, $2 as it was"
}

# --- a player's install: the plain layout, into a fresh prefix --------------------------------
prefix=$work/prefix
mkdir -p "$prefix"
(cd "$prefix" && find . | sort) >"$work/before.txt"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
echo "install: installed into $prefix"
check_install "$prefix" bin share/novaray
uninstall_and_compare "$build" "$prefix" "$work/before.txt"

# --- a distribution's install: Debian's games layout, Release, stripped, staged ---------------
games=$build/install-test-games
if [ ! -f "$games/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$games" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DCMAKE_INSTALL_BINDIR=games -DNOVA_INSTALL_DATADIR=share/games/novaray \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; rm -rf "$games"; fail "configuring the games layout failed"; }
fi
cmake --build "$games" --target novaray -j "${NOVA_INSTALL_TEST_JOBS:-4}" >"$work/build.log" 2>&1 ||
    { tail -n 40 "$work/build.log"; fail "building the games layout failed"; }
stage=$work/stage
# What was there before the install stays: another game's entry, and the games folder itself.
mkdir -p "$stage/usr/games" "$stage/usr/share/applications"
echo "[Desktop Entry]" >"$stage/usr/share/applications/other.desktop"
(cd "$stage" && find . | sort) >"$work/before.txt"
DESTDIR=$stage cmake --install "$games" --strip >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install --strip with DESTDIR failed"; }
echo "install: games layout staged in $stage"
[ ! -e "$stage/usr/bin" ] || fail "the games layout put something in usr/bin"
[ -d "$stage/usr/share/games/novaray" ] || fail "no usr/share/games/novaray"
! readelf -S "$stage/usr/games/novaray" | grep -q '\.symtab' || fail "usr/games/novaray was not stripped"
check_install "$stage/usr" games share/games/novaray
DESTDIR=$stage uninstall_and_compare "$games" "$stage" "$work/before.txt"

[ "$skipped" = 0 ] || { echo "install: the installed games' smoke tests were skipped (no Xvfb)"; exit 77; }
echo "install: PASSED"
