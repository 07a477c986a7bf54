#!/usr/bin/env bash
# Builds the benchmarks in the Release tree, build/release, and runs them on one core, five repetitions each; then
# the OpenGL ones inside a private Xvfb with Mesa, the window's worst-case tick beside its budget of 50 ms; then,
# unless WAVES_BENCH_RUNS=0, the measured runs of lagoon and its floors (the calm surface, and as root the busy tick
# and the first frame). Writes every median, its range and the summaries into the results file, bench/results.md
# (WAVES_BENCH_RESULTS names another), keeping its section of tuning constants, which bench/compare.sh runs fill.
# Fails when keeping the heap's top (app/heap_top.h) no longer pays: when a busy tick takes more than a few page
# faults with it, or hardly fewer without it; and, from the measured runs, when the busy tick takes more than 100 page
# faults a second or a calm window does not give the busy frames' memory back. Not part of the tests.
#   scripts/bench.sh [BENCHMARK_FILTER]
# WAVES_BENCH_CPU picks the core (default 2), WAVES_BENCH_GL_CPUS those of the OpenGL runs (default all).
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

scripts/install-deps.sh build test
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" >/dev/null
build_release_targets lagoon first_frame_floor tick_floor >/dev/null
bench_dir=build/release/bench
results_file="${WAVES_BENCH_RESULTS:-bench/results.md}"

cpu="${WAVES_BENCH_CPU:-2}"
gl_cpus="${WAVES_BENCH_GL_CPUS:-0-$(($(nproc) - 1))}"
args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
if [ $# -gt 0 ]; then
  args+=("--benchmark_filter=$1")
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for bench in frame simulation graphs picture replay; do
  taskset -c "$cpu" "$bench_dir/${bench}_bench" "${args[@]}" | tee -a "$work/benchmarks"
done
# OpenGL runs on several cores: Mesa's rasterizer has threads of its own. The heap as the programs keep it, then
# with the C library's own settings, for the check below.
tests/gui/with_xvfb.sh -- taskset -c "$gl_cpus" "$bench_dir/gl_bench" "${args[@]}" | tee -a "$work/benchmarks"
heap_args=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_filter=BM_WorstCaseTickInWindow)
tests/gui/with_xvfb.sh -- taskset -c "$gl_cpus" "$bench_dir/gl_bench" --heap=glibc "${heap_args[@]}" |
  sed -n 's/^BM_WorstCaseTickInWindow/BM_WorstCaseTickInWindow_glibc_heap/p' | tee -a "$work/benchmarks"

{
  # The refraction frame side by side with the rule evaluated literally for every pixel.
  awk '$1 == "BM_StreamedForcedFrameLagoon_median" { fast = $2 }
       $1 == "BM_ForcedFrameLagoonLiteral_median" { literal = $2 }
       $1 == "BM_RecordedForcedFrameLagoon_median" { recorded = $2 }
       END {
         if (fast > 0 && literal > 0) printf "lagoon forced frame: %.1f times faster than the literal rule\n", literal / fast
         if (fast > 0 && recorded > 0) printf "lagoon forced frame recorded as the drivers keep it: %.2f of the streamed one\n", recorded / fast
       }' "$work/benchmarks"
  # The window's timer starts a tick every 50 ms: a tick must fit in that. What of it is the window's own: the tick
  # less the bare submission and read-back of as many points, measured side by side in the same run; the processor
  # time of the window's thread is the steady figure, the wall time beside it moves with the machine's load.
  # The worst tick times itself by hand: Google Benchmark names its aggregates BM_..._tick/manual_time_median.
  awk '{ name = $1; sub("/manual_time", "", name) }
       name == "BM_WorstCaseTickInWindow_median" {
         for (i = 1; i <= NF; ++i) { split($i, kv, "="); value[kv[1]] = kv[2] }
         printf "window tick, worst case: %s ms median, budget 50 ms a tick (%.0f%% of it)\n", $2, 100 * $2 / 50
         printf "window tick, worst case, own work: %s ms of its thread'"'"'s processor time (%s ms of wall time; bare submission and read-back %s ms)\n", value["own_cpu_ms"], value["own_ms"], value["bare_ms"]
       }' "$work/benchmarks"
} | tee "$work/summaries"

# Page faults in a busy tick are memory given back to the system and taken again, frame after frame: a few a tick
# at most with the heap's top kept, and it pays while the C library's own settings take many times as many.
most_faults=25
heap_verdict="$(awk -v most="$most_faults" '
  function faults(line,   i, kv) { for (i = 1; i <= split(line, f, " "); ++i) if (split(f[i], kv, "=") == 2 && kv[1] == "faults") return kv[2] + 0 }
  { name = $1; sub("/manual_time", "", name) }
  name == "BM_WorstCaseTickInWindow_median" { kept = faults($0); seen++ }
  name == "BM_WorstCaseTickInWindow_glibc_heap_median" { own = faults($0); seen++ }
  END {
    if (seen < 2) { print "heap top: not measured (the worst tick filtered out or skipped)"; exit 0 }
    printf "heap top kept: %.1f page faults a busy tick, against %.1f with the C library'"'"'s own settings\n", kept, own
    if (kept > most) { printf "FAIL: more than %d page faults a tick with the heap'"'"'s top kept: see app/heap_top.h\n", most; exit 1 }
    if (own < 10 * (kept + 1)) { printf "FAIL: keeping the heap'"'"'s top no longer pays, the C library alone takes as few page faults: see app/heap_top.h\n"; exit 1 }
  }' "$work/benchmarks")" && heap_ok=1 || heap_ok=0
echo "$heap_verdict" | tee -a "$work/summaries"

# The measured runs of lagoon beside its floors, each inside a private Xvfb.
if [ "${WAVES_BENCH_RUNS:-1}" != 0 ]; then
  picture=build/release/sample/tmp400.bmp
  floor_script="$work/tick_floor_calm"
  printf '#!/bin/sh\nexec %s calm\n' "$(realpath "$bench_dir/tick_floor")" >"$floor_script"
  chmod +x "$floor_script"
  run() { tests/gui/with_xvfb.sh -- taskset -c "$gl_cpus" "$@" 2>&1 | tail -n "${tail_lines:-1}" | tee -a "$work/runs"; }
  run bench/idle_cpu_run.sh build/release/app/lagoon "$picture" 15 3
  run bench/idle_cpu_run.sh "$floor_script" "$picture" 15 3
  if [ "$(id -u)" = 0 ] && command -v perf >/dev/null; then
    tail_lines=3 run bench/first_frame_run.sh build/release/app/lagoon "$bench_dir/first_frame_floor" "$picture" 7
    tail_lines=13 run bench/lagoon_tick_run.sh build/release/app/lagoon "$picture" 10
  fi
fi
# The busy tick's page faults a second, with the heap's top kept while the water moves, and the memory a calm window
# gives back, both from the busy tick's run: the calm window holds less than the busy one by most of a full frame's.
most_per_second=100
least_given_back=$((12 << 10))
: >>"$work/runs"
tick_verdict="$(awk -v most="$most_per_second" -v least="$least_given_back" '
  /^resident set: / { calm = $3; busy = $6; seen++ }
  /page faults a second, / { if (match($0, /[0-9]+ page faults a second/)) { faults = substr($0, RSTART, RLENGTH) + 0; seen++ } }
  END {
    if (seen < 2) { print "busy tick: not measured (needs root and perf)"; exit 0 }
    printf "busy tick: %d page faults a second; resident %d kB calm, %d kB busy\n", faults, calm, busy
    if (faults > most) { printf "FAIL: more than %d page faults a second in the busy tick: see app/heap_top.h\n", most; exit 1 }
    if (busy - calm < least) { printf "FAIL: a calm window holds less than %d kB below a busy one: it keeps the busy frames'"'"' memory, see app/heap_top.h\n", least; exit 1 }
  }' "$work/runs")" && tick_ok=1 || tick_ok=0
echo "$tick_verdict" | tee -a "$work/summaries"
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

# The results file: this run's figures, then the tuning constants' section of the file as it stood.
kept_section="$work/tuning"
if [ -f "$results_file" ]; then
  awk '/^## Tuning constants/ { keep = 1 } keep' "$results_file" >"$kept_section"
fi
{
  echo "# Benchmark results"
  echo
  echo "Written by scripts/bench.sh at commit $(git rev-parse --short=12 HEAD)$(git diff --quiet HEAD || echo ' with changes'), $(date -u +%Y-%m-%d), on $(nproc) cores of"
  echo "$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo); load $load_before at the start, $load_after at the end. The benchmarks"
  echo "of one core ran on core $cpu, the OpenGL ones and the measured runs on cores $gl_cpus. Medians of five repetitions,"
  echo "with their spread (cv) beside them; compare only figures of one sitting."
  echo
  echo "## Benchmarks"
  echo
  echo '```'
  grep -E '_(median|cv) ' "$work/benchmarks" || true
  echo '```'
  echo
  echo "## Summaries"
  echo
  echo '```'
  cat "$work/summaries"
  echo '```'
  if [ -s "$work/runs" ]; then
    echo
    echo "## Measured runs"
    echo
    echo '```'
    cat "$work/runs"
    echo '```'
  fi
  if [ -s "$kept_section" ]; then
    echo
    cat "$kept_section"
  fi
} >"$work/results"
mv "$work/results" "$results_file"
echo "results written to $results_file"
[ "$heap_ok" = 1 ] && [ "$tick_ok" = 1 ]
