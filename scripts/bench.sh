#!/usr/bin/env bash
# Builds the Release benchmarks and runs them on one core, five repetitions each, printing the medians;
# then the OpenGL ones inside a private Xvfb with Mesa. Not part of the tests.
#   scripts/bench.sh [BENCHMARK_FILTER]
# WAVES_BENCH_CPU picks the core (default 2), WAVES_BENCH_BUILD the build folder (default build/bench).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

build="${WAVES_BENCH_BUILD:-build/bench}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWAVES_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(( $(nproc) < 6 ? $(nproc) : 6 ))" >/dev/null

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
  "${pin[@]}" "$build/bench/${bench}_bench" "${args[@]}" | tee -a "$results"
done
# The refraction frame side by side with the rule evaluated literally for every pixel.
awk '$1 == "BM_ForcedFrameLagoon_median" { fast = $2 }
     $1 == "BM_ForcedFrameLagoonLiteral_median" { literal = $2 }
     END { if (fast > 0 && literal > 0) printf "lagoon forced frame: %.1f times faster than the literal rule\n", literal / fast }' "$results"

# OpenGL runs on all cores: Mesa's rasterizer has threads of its own.
if [ -x "$build/bench/gl_bench" ]; then
  tests/gui/with_xvfb.sh -- "$build/bench/gl_bench" "${args[@]}"
fi
