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
awk '$1 == "BM_StreamedForcedFrameLagoon_median" { fast = $2 }
     $1 == "BM_ForcedFrameLagoonLiteral_median" { literal = $2 }
     END { if (fast > 0 && literal > 0) printf "lagoon forced frame: %.1f times faster than the literal rule\n", literal / fast }' "$results"

# OpenGL runs on all cores: Mesa's rasterizer has threads of its own.
tests/gui/with_xvfb.sh -- "$bench_dir/gl_bench" "${args[@]}" | tee -a "$results"
# The window's timer starts a tick every 50 ms: a tick must fit in that.
awk '$1 ~ /^BM_WorstCaseTickInWindow.*_median$/ && $3 == "ms" {
       printf "window tick, worst case: %s ms median, budget 50 ms a tick (%.0f%% of it)\n", $2, 100 * $2 / 50
     }' "$results"
# What of the worst tick is the window's own: the tick less the bare submission and read-back of as many points,
# measured side by side in the same run. The processor time of the window's thread is the steady figure; the wall
# time beside it moves with the machine's load.
awk '$1 ~ /^BM_WorstCaseTickInWindow.*_median$/ {
       for (i = 1; i <= NF; ++i) {
         if ($i ~ /^own_ms=/) own = $i; if ($i ~ /^own_cpu_ms=/) cpu = $i; if ($i ~ /^bare_ms=/) bare = $i
       }
       sub("own_ms=", "", own); sub("own_cpu_ms=", "", cpu); sub("bare_ms=", "", bare)
       printf "window tick, worst case, own work: %s ms of its thread'"'"'s processor time (%s ms of wall time; bare submission and read-back %s ms)\n", cpu, own, bare
     }' "$results"
# Page faults in a busy tick are memory given back to the system and taken again, frame after frame: a few a tick
# at most, against hundreds when the heap's top is given away after every frame (app/heap_top.h).
most_faults=25
awk -v most="$most_faults" '$1 ~ /^BM_WorstCaseTickInWindow.*_median$/ {
       for (i = 1; i <= NF; ++i) if ($i ~ /^faults=/) { faults = $i; sub("faults=", "", faults) }
       printf "window tick, worst case: %s page faults a tick\n", faults
       if (faults + 0 > most) {
         printf "more than %d page faults a tick: the busy tick gives memory back to the system and takes it again; see app/heap_top.h\n", most
         failed = 1
       }
     }
     END { exit failed }' "$results"
