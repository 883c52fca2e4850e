#!/usr/bin/env bash
# Installs the built game into a temporary prefix the way a player would (`cmake --install`),
# checks that every file lands where desktops look for it, validates the desktop entry and the
# AppStream metainfo, checks that the installed game finds its wave files and keeps its own
# files per user, and then plays the installed game's smoke test.
# Usage: run-install-test.sh <build-folder> <app-id>. Exit 0 passed, 77 skipped (no X server for
# the smoke test), else failed.
set -u

build=${1:?usage: run-install-test.sh <build-folder> <app-id>}
id=${2:?usage: run-install-test.sh <build-folder> <app-id>}
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "install: FAILED: $*" >&2; exit 1; }
for tool in cmake appstreamcli desktop-file-validate identify; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps test installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
echo "install: installed into $prefix"

[ -x "$prefix/bin/novaray" ] || fail "no program at bin/novaray"
[ ! -e "$prefix/bin/d" ] || fail "bin/d was installed: the installed game would save beside itself"
for n in 01 02 03 04 05 06 07 08 09 10; do
    [ -s "$prefix/share/novaray/s$n.wav" ] || fail "share/novaray/s$n.wav is missing"
done
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry at share/applications/$id.desktop"
[ -f "$metainfo" ] || fail "no metainfo at share/metainfo/$id.metainfo.xml"

# Every icon has the size its folder says; a desktop needs at least 48x48 and a large one.
icons=0
for icon in "$prefix"/share/icons/hicolor/*/apps/"$id".png; do
    [ -f "$icon" ] || continue
    folder=$(basename "$(dirname "$(dirname "$icon")")")
    size=$(identify -format '%wx%h' "$icon") || fail "$icon is no picture"
    [ "$size" = "$folder" ] || fail "$icon is $size, not $folder"
    icons=$((icons + 1))
done
[ -f "$prefix/share/icons/hicolor/48x48/apps/$id.png" ] || fail "no 48x48 icon"
[ -f "$prefix/share/icons/hicolor/256x256/apps/$id.png" ] || fail "no 256x256 icon"
echo "install: $icons icons of the right sizes"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
grep -qx "Exec=novaray" "$desktop" || fail "the desktop entry does not start novaray"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
echo "install: desktop entry and metainfo validated"

# The installed game reads its waves from the install and keeps its files in the player's folder.
paths=$(XDG_DATA_HOME="$work/xdg" "$prefix/bin/novaray" --paths) || fail "novaray --paths failed"
grep -qxF "data folder  $work/xdg/novaray  (per user)  (made when first needed)" <<<"$paths" ||
    { echo "$paths"; fail "the installed game does not keep its files in \$XDG_DATA_HOME/novaray"; }
grep -qxF "sounds       $prefix/share/novaray  (s01.wav .. s10.wav)" <<<"$paths" ||
    { echo "$paths"; fail "the installed game does not read its waves from share/novaray"; }
paths=$(env -u XDG_DATA_HOME HOME="$work/home" "$prefix/bin/novaray" --paths) || fail "novaray --paths failed"
grep -qF "data folder  $work/home/.local/share/novaray  (per user)" <<<"$paths" ||
    { echo "$paths"; fail "without XDG_DATA_HOME the files are not in ~/.local/share/novaray"; }
echo "install: the installed game finds its waves and keeps its files per user"

bash "$here/../smoke/run-smoke.sh" "$prefix/bin/novaray" --installed
