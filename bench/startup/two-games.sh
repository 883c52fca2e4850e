#!/usr/bin/env bash
# Two builds of the game side by side on the title, each copy on an Xvfb of its own: processor
# time per wall time of each build's games and of their X servers over the same stretch, after
# the opening, and the games' resident memory at the end of it.
# Usage: two-games.sh <novaray A> <novaray B> [scale] [seconds] [copies]
# Several copies of each build run at once (6 unless told), A and B in turn, and each figure is
# the mean over a build's copies: on a shared virtual machine one copy of a program beside
# another copy of itself differs by up to a third over a stretch, and keeps that difference
# until it is started again; six of each bring two runs of one build to within a few per cent.
# Each game runs from a folder of its own (a copy with the wave files of its build beside it),
# so none touches the data files of a build.
set -u
a=${1:?usage: two-games.sh <novaray A> <novaray B> [scale] [seconds] [copies]}
b=${2:?usage: two-games.sh <novaray A> <novaray B> [scale] [seconds] [copies]}
scale=${3:-1}
seconds=${4:-15}
copies=${5:-6}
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
for ((i = 0; i < 2 * copies; ++i)); do
    bin=$a; [ $((i % 2)) = 1 ] && bin=$b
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
g0=() x0=()
for i in "${!games[@]}"; do g0[$i]=$(cpu "${games[$i]}"); x0[$i]=$(cpu "${servers[$i]}"); done
t0=$(date +%s%N)
sleep "$seconds"
wall=$(($(date +%s%N) - t0))
# per build: game and server nanoseconds, resident kB, summed over its copies
ga=0 gb=0 xa=0 xb=0 ma=0 mb=0
for i in "${!games[@]}"; do
    g=$(($(cpu "${games[$i]}") - g0[i])) x=$(($(cpu "${servers[$i]}") - x0[i]))
    m=$(awk '$1 == "VmRSS:" { print $2 }' /proc/"${games[$i]}"/status)
    if [ $((i % 2)) = 0 ]; then ga=$((ga + g)) xa=$((xa + x)) ma=$((ma + m)); else gb=$((gb + g)) xb=$((xb + x)) mb=$((mb + m)); fi
done
awk -v ga="$ga" -v gb="$gb" -v xa="$xa" -v xb="$xb" -v ma="$ma" -v mb="$mb" -v w="$wall" -v s="$scale" -v n="$copies" 'BEGIN {
    printf "title at %sx, %d copies each, CPU/wall   game  its X server  resident MB\n", s, n
    printf "A                                    %.4f  %.4f        %6.1f\n", ga / w / n, xa / w / n, ma / 1024 / n
    printf "B                                    %.4f  %.4f        %6.1f\n", gb / w / n, xb / w / n, mb / 1024 / n
    printf "B / A                                %6.2f  %6.2f        %6.2f\n", gb / ga, xb / xa, mb / ma
}'
