#!/usr/bin/env bash
# A ranking server on a loopback port of its own with a fresh SQLite file (or the PostgreSQL
# address in RANKING_DATABASE), loaded by ranking_load for a bounded count and time.
# Usage: run-load.sh BUILD_DIR [ranking_load options...]
set -euo pipefail
build=$1
shift
here=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d /tmp/novaray-load.XXXXXX)
workers=${RANKING_WORKERS:-2}
"$build/novaray-ranking" serve --listen 127.0.0.1:0 --database "${RANKING_DATABASE:-$dir/ranking.sqlite}" \
  --workers "$workers" --waiting 16 --submits-per-minute 1000000 --submit-burst 1000000 \
  --reads-per-minute 100000000 --read-burst 1000000 >"$dir/out" 2>"$dir/err" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 50); do grep -q listening "$dir/out" 2>/dev/null && break; sleep 0.1; done
port=$(grep -o '127.0.0.1:[0-9]*' "$dir/out" | cut -d: -f2)
replay=$here/tests/replays/autopilot-window.nrr
# The reference of the same run: the same game checked once by the game itself, alone.
if [ -x "$build/novaray" ]; then
  start=$(date +%s%N)
  "$build/novaray" --verify "$replay" >/dev/null
  took=$(( $(date +%s%N) - start ))
  frames=$("$build/novaray" --verify "$replay" | sed -n 's/.*, \([0-9]*\) frames.*/\1/p')
  echo "reference: novaray --verify alone, $((frames * 1000000000 / took)) frames/s ($((took / 1000000)) ms, start-up included)"
fi
"$build/ranking_load" "$port" "$replay" --workers "$workers" "$@"
