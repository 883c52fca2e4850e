#!/usr/bin/env bash
# The drawing benchmarks as the README quotes them: RUNS runs (default 3) of five repetitions
# each, the benchmarks in random order within a run so that the machine's drift touches all of
# them alike; per run each benchmark's median time and its ratio to one full-surface copy
# measured in the same run, then the median ratio of the runs.
# Usage: run-bench.sh <path-to-novaray_bench> [extra benchmark options]
set -u
bench=${1:?usage: run-bench.sh <path-to-novaray_bench> [options]}
shift
runs=${RUNS:-3}
out=$(mktemp "${TMPDIR:-/tmp}/novaray-bench.XXXXXX")
trap 'rm -f "$out"' EXIT
for run in $(seq "$runs"); do
    "$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true --benchmark_format=csv "$@" 2>/dev/null |
        awk -F, -v run="$run" '$1 ~ /_median"$/ { name = $1; gsub(/"|_median/, "", name); print run, name, $3, $5 }' >>"$out" ||
        { echo "bench: $bench failed" >&2; exit 1; }
done
awk -v runs="$runs" '
    { time[$1, $2] = $3; unit = $4; if (!($2 in seen)) { seen[$2] = 1; names[++n] = $2 } }
    function median(a, k,   i, j, t) {
        for (i = 1; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        floor = "BM_FullSurfaceCopy"
        # the floor first, the others by name
        order[1] = floor; k = 1
        for (i = 1; i <= n; ++i) if (names[i] != floor) order[++k] = names[i]
        for (i = 2; i <= k; ++i) for (j = i + 1; j <= k; ++j) if (order[j] < order[i]) { t = order[i]; order[i] = order[j]; order[j] = t }
        printf "%-26s", "benchmark"
        for (r = 1; r <= runs; ++r) printf " %11s %6s", "run " r " (" unit ")", "ratio"
        printf " %12s\n", "median ratio"
        for (i = 1; i <= n; ++i) {
            b = order[i]; printf "%-26s", b
            for (r = 1; r <= runs; ++r) { ratio[r] = time[r, b] / time[r, floor]; printf " %11.0f %6.2f", time[r, b], ratio[r] }
            m = median(ratio, runs); printf " %12.2f\n", m
            if (b == "BM_DrawFrameBusy") busy = m
        }
        if (busy != "") printf "busy frame: %.2f x one full-surface copy (target at most 2.5)\n", busy
    }' "$out"
