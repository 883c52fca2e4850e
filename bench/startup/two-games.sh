#!/usr/bin/env bash
# Two builds of the game side by side on the title, each on an Xvfb of its own: processor time
# per wall time of each game and of its X server over the same stretch, after the opening, and
# each game's resident memory at the end of it.
# Usage: two-games.sh <novaray A> <novaray B> [scale] [seconds]
# Each game runs from a folder of its own (a copy with the wave files of its build beside it),
# so neither touches the data files of a build.
set -u
a=${1:?usage: two-games.sh <novaray A> <novaray B> [scale] [seconds]}
b=${2:?usage: two-games.sh <novaray A> <novaray B> [scale] [seconds]}
scale=${3:-1}
seconds=${4:-15}
command -v Xvfb >/dev/null || { echo "two-games: Xvfb is not installed" >&2; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/novaray-two-games.XXXXXX")
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done  # a game saves its settings on the way out
    rm -rf "$work"
}
trap cleanup EXIT
# nanoseconds on the processor of every thread of a process so far
cpu() {
    local sum=0 t on rest
    for t in /proc/"$1"/task/*/schedstat; do read -r on rest <"$t" && sum=$((sum + on)); done
    echo "$sum"
}
games=() servers=()
for i in 0 1; do
    bin=$a; [ "$i" = 1 ] && bin=$b
    mkfifo "$work/fifo$i"
    Xvfb -displayfd 3 -screen 0 1600x1600x24 -nolisten tcp 3>"$work/fifo$i" >/dev/null 2>&1 &
    servers[$i]=$!; pids+=($!)
    display=""
    read -r -t 10 display <"$work/fifo$i" || { echo "two-games: Xvfb could not start" >&2; exit 77; }
    mkdir -p "$work/game$i/d"
    cp "$bin" "$work/game$i/novaray"
    ln -s "$(cd "$(dirname "$bin")" && pwd)"/d/*.wav "$work/game$i/d/"
    DISPLAY=":$display" "$work/game$i/novaray" --windowed --scale "$scale" >/dev/null 2>&1 &
    games[$i]=$!; pids+=($!)
done
sleep 8  # the opening, then the title
g0=$(cpu "${games[0]}") g1=$(cpu "${games[1]}") x0=$(cpu "${servers[0]}") x1=$(cpu "${servers[1]}")
t0=$(date +%s%N)
sleep "$seconds"
g0=$(($(cpu "${games[0]}") - g0)) g1=$(($(cpu "${games[1]}") - g1))
x0=$(($(cpu "${servers[0]}") - x0)) x1=$(($(cpu "${servers[1]}") - x1))
wall=$(($(date +%s%N) - t0))
# resident memory in kB
rss() { awk '$1 == "VmRSS:" { print $2 }' /proc/"$1"/status; }
m0=$(rss "${games[0]}") m1=$(rss "${games[1]}")
awk -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" -v w="$wall" -v s="$scale" -v m0="$m0" -v m1="$m1" 'BEGIN {
    printf "title at %sx, CPU/wall   game  its X server  resident MB\n", s
    printf "A                       %.4f  %.4f        %6.1f\n", g0 / w, x0 / w, m0 / 1024
    printf "B                       %.4f  %.4f        %6.1f\n", g1 / w, x1 / w, m1 / 1024
    printf "B / A                   %6.2f  %6.2f        %6.2f\n", g1 / g0, x1 / x0, m1 / m0
}'
