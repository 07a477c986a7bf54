#!/usr/bin/env bash
# Builds the benchmarks of two commits and runs them in turn, ROUNDS times (default 5): A then B, then B then A,
# and so on, each benchmark program of A right beside the same program of B, pinned to the same cores, so that
# the machine's drift and its other work fall on both alike. Then prints, for every benchmark that both commits
# have, its median at A and at B with the range over the rounds, and the ratio of the medians, A / B: below 1, A
# takes less. The counters that a benchmark reports beside its time (gl_bench's own_cpu_ms, faults, ...) get a line
# each. A benchmark that a commit knew by a former name (bench/former_names.txt) is compared under today's.
#   bench/compare.sh A B [ROUNDS] [FILTER]
# A and B are anything git names a commit by; FILTER is a Google Benchmark regular expression. Each commit is built
# from a clean copy of its tree in build/compare/COMMIT, kept for the next comparison. WAVES_BENCH_CPU (default 2)
# is the core of the benchmarks that run on one; WAVES_BENCH_GL_CPUS (default 2-5) the cores of the OpenGL ones,
# which run inside a private Xvfb with Mesa.
set -euo pipefail
# shellcheck source=scripts/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
  echo "usage: bench/compare.sh A B [ROUNDS] [FILTER]" >&2
  exit 2
fi
rounds="${3:-5}"
filter="${4:-}"
cpu="${WAVES_BENCH_CPU:-2}"
gl_cpus="${WAVES_BENCH_GL_CPUS:-2-5}"
programs=(frame_bench simulation_bench graphs_bench picture_bench replay_bench gl_bench)

commit_of() {
  git rev-parse --short=12 --verify "$1^{commit}" 2>/dev/null || { echo "bench/compare.sh: no commit $1" >&2; exit 2; }
}
a="$(commit_of "$1")"
b="$(commit_of "$2")"

# Builds the benchmarks of COMMIT once, in build/compare/COMMIT, and prints the folder of its programs.
built_benchmarks() {
  local tree="$root/build/compare/$1"
  if [ ! -f "$tree/.built" ]; then
    rm -rf "$tree"
    mkdir -p "$tree"
    git archive "$1" | tar -x -C "$tree"
    echo "building $1 in $tree" >&2
    (cd "$tree" && cmake --preset bench >/dev/null && cmake --build --preset bench -j "$jobs" >/dev/null) ||
      { echo "bench/compare.sh: $1 does not build" >&2; exit 1; }
    touch "$tree/.built"
  fi
  echo "$tree/build/release/bench"
}

if [ -z "${WAVES_COMPARE_BUILT:-}" ]; then
  scripts/install-deps.sh build test
  built_benchmarks "$a" >/dev/null
  built_benchmarks "$b" >/dev/null
  # The OpenGL benchmarks need a display: the runs go on inside a private one.
  WAVES_COMPARE_BUILT=1 exec tests/gui/with_xvfb.sh -- "$0" "$@"
fi

dir_a="$(built_benchmarks "$a")"
dir_b="$(built_benchmarks "$b")"
results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
args=(--benchmark_repetitions=1)
[ -n "$filter" ] && args+=("--benchmark_filter=$filter")

# Runs PROGRAM of one side once, pinned, its result lines appended to that side's file.
run_side() {
  local side="$1" dir="$2" program="$3" pin="$cpu"
  [ -x "$dir/$program" ] || return 0
  [ "$program" = gl_bench ] && pin="$gl_cpus"
  taskset -c "$pin" "$dir/$program" "${args[@]}" 2>/dev/null | grep '^BM_' >>"$results/$side" || true
}

echo "A $a, B $b: $rounds rounds, load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
for round in $(seq 1 "$rounds"); do
  for program in "${programs[@]}"; do
    # Neither side always goes first.
    if [ $((round % 2)) -eq 1 ]; then
      run_side A "$dir_a" "$program"
      run_side B "$dir_b" "$program"
    else
      run_side B "$dir_b" "$program"
      run_side A "$dir_a" "$program"
    fi
  done
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at the end"

# shellcheck source=bench/median.sh
source "$root/bench/median.sh"
# Each result line as "SIDE NAME VALUE UNIT": the real time in nanoseconds, and each counter but the rates.
to_values() {
  awk -v side="$1" '
    BEGIN { scale["ns"] = 1; scale["us"] = 1e3; scale["ms"] = 1e6; scale["s"] = 1e9 }
    {
      print side, $1, $2 * scale[$3], "ns"
      for (i = 7; i <= NF; ++i)
        if (split($i, kv, "=") == 2 && kv[1] !~ /_per_second$/) {
          value = kv[2]; factor = 1
          if (value ~ /k$/) factor = 1e3; else if (value ~ /M$/) factor = 1e6; else if (value ~ /G$/) factor = 1e9
          sub(/[kMG]$/, "", value)
          print side, $1 ":" kv[1], value * factor, "-"
        }
    }' "$results/$1"
}
# Former names read as today's, for each side's results on their own.
renamed() {
  awk 'NR == FNR { if ($1 !~ /^#/ && NF >= 2) { former[++rows] = $1; present[rows] = $2; with[rows] = $3 }; next }
       { line[++count] = $0; split($2, n, ":"); seen[n[1]] = 1 }
       END {
         for (r = 1; r <= rows; ++r)
           if (seen[former[r]] && !seen[present[r]] && (with[r] == "" || seen[with[r]]) && !(former[r] in done)) {
             to[former[r]] = present[r]; done[former[r]] = 1
           }
         for (k = 1; k <= count; ++k) {
           split(line[k], f, " "); split(f[2], n, ":")
           if (n[1] in to) sub("^" n[1], to[n[1]], f[2])
           print f[1], f[2], f[3], f[4]
         }
       }' "$root/bench/former_names.txt" -
}
{ to_values A | renamed; to_values B | renamed; } | awk "$median_awk"'
  { key = $2; unit[key] = $4; n = ++count[$1, key]; v[$1, key, n] = $3; names[key] = 1 }
  function show(x, u) { if (u == "ns") return x >= 1e6 ? sprintf("%.3f ms", x / 1e6) : sprintf("%.1f us", x / 1e3); return sprintf("%.3f", x) }
  function summary(side, key,   i, n, lo, hi, vals) {
    n = count[side, key]; lo = hi = v[side, key, 1]
    for (i = 1; i <= n; ++i) { vals[i] = v[side, key, i]; if (vals[i] < lo) lo = vals[i]; if (vals[i] > hi) hi = vals[i] }
    mid[side] = median(vals, n)
    return sprintf("%s (%s-%s)", show(mid[side], unit[key]), show(lo, unit[key]), show(hi, unit[key]))
  }
  END {
    printf "%-52s %-34s %-34s %s\n", "benchmark", "A median (range)", "B median (range)", "A/B"
    for (key in names) {
      if (count["A", key] && count["B", key]) {
        sa = summary("A", key); sb = summary("B", key)
        ratio = mid["B"] != 0 ? sprintf("%.3f", mid["A"] / mid["B"]) : "-"
        printf "%-52s %-34s %-34s %s\n", key, sa, sb, ratio
      } else {
        printf "%-52s only at %s\n", key, count["A", key] ? "A" : "B"
      }
    }
  }' | { read -r heading; echo "$heading"; sort; }
