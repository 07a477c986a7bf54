#!/usr/bin/env bash
# Builds the benchmarks in the Release tree, build/release, and runs them on one core, five repetitions each,
# printing the medians; then the OpenGL ones inside a private Xvfb with Mesa, the window's worst-case tick
# beside its budget of 50 ms. Not part of the tests.
#   scripts/bench.sh [BENCHMARK_FILTER]
# WAVES_BENCH_CPU picks the core (default 2).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

scripts/install-deps.sh build test
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" >/dev/null
bench_dir=build/release/bench

cpu="${WAVES_BENCH_CPU:-2}"
pin=()
if command -v taskset >/dev/null; then
  pin=(taskset -c "$cpu")
fi
args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
if [ $# -gt 0 ]; then
  args+=("--benchmark_filter=$1")
fi

results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for bench in frame simulation graphs picture; do
  "${pin[@]}" "$bench_dir/${bench}_bench" "${args[@]}" | tee -a "$results"
done
# The refraction frame side by side with the rule evaluated literally for every pixel.
awk '$1 == "BM_ForcedFrameLagoon_median" { fast = $2 }
     $1 == "BM_ForcedFrameLagoonLiteral_median" { literal = $2 }
     END { if (fast > 0 && literal > 0) printf "lagoon forced frame: %.1f times faster than the literal rule\n", literal / fast }' "$results"

# OpenGL runs on all cores: Mesa's rasterizer has threads of its own.
tests/gui/with_xvfb.sh -- "$bench_dir/gl_bench" "${args[@]}" | tee -a "$results"
# The window's timer starts a tick every 50 ms: a tick must fit in that.
awk '$1 ~ /^BM_WorstCaseTickInWindow.*_median$/ && $3 == "ms" {
       printf "window tick, worst case: %s ms median, budget 50 ms a tick (%.0f%% of it)\n", $2, 100 * $2 / 50
     }' "$results"
# What of the worst tick is the window's own: the tick less the bare submission and read-back of as many points,
# measured side by side in the same run.
awk '$1 ~ /^BM_WorstCaseTickInWindow.*_median$/ {
       for (i = 1; i <= NF; ++i) {
         if ($i ~ /^own_ms=/) own = $i; if ($i ~ /^own_cpu_ms=/) cpu = $i; if ($i ~ /^bare_ms=/) bare = $i
       }
       sub("own_ms=", "", own); sub("own_cpu_ms=", "", cpu); sub("bare_ms=", "", bare)
       printf "window tick, worst case, own work: %s ms median, %s ms of its thread'"'"'s processor time (bare submission and read-back %s ms)\n", own, cpu, bare
     }' "$results"
