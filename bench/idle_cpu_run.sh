#!/usr/bin/env bash
# Runs one of the programs on its calm surface, untouched, and reports the processor time that the whole process
# takes, in per cent of one core: for each run the whole process, its main thread and all its other threads
# (Mesa's rasterizer threads among them) and the resident memory at the end, then the medians of the whole
# process and of the resident memory over the runs. Each run starts the
# program afresh, lets it settle for a few seconds, measures over SECONDS and then closes it. Needs a display with
# OpenGL and xdotool:
#   tests/gui/with_xvfb.sh -- bench/idle_cpu_run.sh PROGRAM PICTURE [SECONDS] [RUNS]
# The environment reaches the program unchanged, so LP_NUM_THREADS=N in front of the command measures another
# number of rasterizer threads.
set -euo pipefail

program="$(realpath "$1")"
picture="$2"
seconds="${3:-20}"
runs="${4:-3}"
settle=3
name="$(basename "$program")"
scenario="idle"

# shellcheck source=tests/gui/program_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/gui/program_session.sh"
# shellcheck source=bench/median.sh
source "$(dirname "${BASH_SOURCE[0]}")/median.sh"
cp "$picture" "$work/tmp400.bmp"
ticks_per_second="$(getconf CLK_TCK)"

# User and system time of the process or thread whose stat file is given, in clock ticks. The command name in
# the second field may hold spaces, so the fields are counted from its closing parenthesis.
cpu_ticks() {
  sed 's/^.*) //' "$1" | awk '{ print $12 + $13 }'
}

# The time of the main thread and of all threads together, one line: "MAIN ALL".
process_ticks() {
  local main all=0 task
  main="$(cpu_ticks "/proc/$pid/task/$pid/stat")"
  for task in /proc/"$pid"/task/*/stat; do
    all=$((all + $(cpu_ticks "$task" 2>/dev/null || echo 0)))
  done
  echo "$main $all"
}

results=()
residents=()
for run in $(seq 1 "$runs"); do
  start_program
  wait_for_window '^Waves$' >/dev/null || fail "no window captioned Waves"
  sleep "$settle"
  threads="$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l)"
  read -r main_before all_before < <(process_ticks)
  start="$(date +%s.%N)"
  sleep "$seconds"
  read -r main_after all_after < <(process_ticks)
  end="$(date +%s.%N)"
  resident="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  line="$(awk -v tck="$ticks_per_second" -v s="$start" -v e="$end" -v m0="$main_before" -v m1="$main_after" \
    -v a0="$all_before" -v a1="$all_after" -v threads="$threads" -v run="$run" -v resident="$resident" 'BEGIN {
      span = (e - s) * tck
      printf "%.2f run %d: whole process %.2f %% of one core (main thread %.2f %%, %d other threads %.2f %%), " \
        "resident %d kB", 100 * (a1 - a0) / span, run, 100 * (a1 - a0) / span, 100 * (m1 - m0) / span,
        threads - 1, 100 * ((a1 - a0) - (m1 - m0)) / span, resident }')"
  echo "${line#* }"
  results+=("${line%% *}")
  residents+=("$resident")
done
printf "%s idle, whole process: median %.2f %% of one core, resident %d kB, over %d runs of %d s\n" \
  "$(basename "$program")" "$(printf '%s\n' "${results[@]}" | median)" \
  "$(printf '%s\n' "${residents[@]}" | median)" "${#results[@]}" "$seconds"
