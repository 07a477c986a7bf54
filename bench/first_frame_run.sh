#!/usr/bin/env bash
# Starts lagoon and the toolkit's floor (bench/first_frame_floor: a window, an OpenGL context of the view's
# format, one point on its first 50 ms tick) RUNS times each (default 5), in turn, and reports for each start how
# long it took from the program's exec to its first frame on screen, then each program's median and how far
# lagoon's lies above the floor's. The times come from outside, by perf: the exec itself and uprobes on the view's
# OpenGL set-up, the first tick, the view's painting and the window's paint-and-flush to the X server, so the
# programs run unchanged. The first frame is on screen when the paint-and-flush in which the view is first
# painted after the first tick returns. Each start's line also splits that time of the main thread into the time it
# ran, the time it waited for a processor with work to do and the time it slept (waiting for the X server, a file,
# another thread), from perf's context-switch records, and gives the time it spent moving itself from processor to
# processor: Mesa's probe of the processors' caches on AMD's processors pins the thread to every processor of the
# machine in turn, whatever the process may use, and on a processor busy with other work it waits for its turn there,
# asleep. Waiting and moving are the machine's share of a slow start. Needs root (perf probe) and a display with
# OpenGL:
#   tests/gui/with_xvfb.sh -- bench/first_frame_run.sh LAGOON FLOOR PICTURE [RUNS]
set -euo pipefail

lagoon="$(realpath "$1")"
floor="$(realpath "$2")"
picture="$3"
runs="${4:-5}"
program="$lagoon"
name="lagoon"
scenario="first frame"

# shellcheck source=tests/gui/program_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/gui/program_session.sh"
# shellcheck source=bench/function_probes.sh
source "$(dirname "${BASH_SOURCE[0]}")/function_probes.sh"
# shellcheck source=bench/median.sh
source "$(dirname "${BASH_SOURCE[0]}")/median.sh"
session_cleanup() {
  remove_probes
}

widgets="$(ldd "$lagoon" | awk '$1 ~ /^libQt6Widgets/ { print $3 }')"
probe_function lagoon_initgl "$lagoon" 'waves::Picture1View::initGL()'
probe_function lagoon_tick "$lagoon" 'waves::Form1::tick()'
probe_function lagoon_paint "$lagoon" 'waves::Picture1View::paintEvent('
probe_function floor_initgl "$floor" 'waves::FirstFrameFloor::initGL()'
probe_function floor_tick "$floor" 'waves::FirstFrameFloor::tick()'
probe_function floor_paint "$floor" 'waves::FirstFrameFloor::paintEvent('
probe_function flush "$widgets" 'QWidgetRepaintManager::paintAndFlush()'
# WAVES_PROBES_ONLY_LOOKED_UP set: only find every function, as a test does where no probe may be placed.
if [ -n "${WAVES_PROBES_ONLY_LOOKED_UP:-}" ]; then
  echo "every probed function found in $lagoon, $floor and $widgets"
  exit 0
fi

cp "$picture" "$work/tmp400.bmp"

# Starts PROGRAM (lagoon or floor, whose probes are named after it) once and prints its time to the first frame in
# milliseconds, then the rest of the report's line; "nan" and the reason when no first frame was seen.
first_frame() {
  local name="$1" binary="$2" started
  # Every probe fires on the main thread, and so does the exec: the threads it starts carry no events, which
  # would cost each of them time at its start. The session's process is the recorder; the program is its child.
  program="$binary"
  program_prefix=(perf record -q --no-inherit --switch-events -e "$(probe_event_pattern)" -e sched:sched_process_exec
    -e syscalls:sys_enter_sched_setaffinity -e syscalls:sys_exit_sched_setaffinity -o "$work/perf.data" --)
  start_program
  wait_for_window '^Waves$' >/dev/null || true
  sleep 1
  started="$(pgrep -P "$pid" -x "$(basename "$binary" | cut -c1-15)" || true)"
  [ -n "$started" ] && kill "$started"
  wait "$pid" 2>/dev/null || true
  pid=""
  probe_events "$work/perf.data" --show-switch-events | awk -v name="$name" '
    { t = $1; e = $2; if (index(e, name "_") == 1) e = substr(e, length(name) + 2) }
    e == "sched_process_exec" && exec == "" { exec = t; since = t; state = "ran" }
    # From the exec to the first frame, each stretch of the main thread counts as run, waited (switched out while it
    # could run on) or slept.
    e == "PERF_RECORD_SWITCH" && exec != "" && shown == "" {
      spent[state] += t - since; since = t
      state = $3 == "IN" ? "ran" : $4 == "preempt" ? "waited" : "slept"
    }
    e == "sys_enter_sched_setaffinity" && exec != "" && shown == "" { pinned = t }
    e == "sys_exit_sched_setaffinity" && pinned != "" { moving += t - pinned; pinned = "" }
    e == "initgl" && glIn == "" { glIn = t }
    e == "initgl__return" && glOut == "" { glOut = t }
    e == "tick" && tick == "" { tick = t }
    e == "tick__return" && tickOut == "" { tickOut = t }
    e == "paint__return" && tickOut != "" && painted == "" { painted = t }
    e == "flush__return" && painted != "" && shown == "" { shown = t }
    END {
      if (exec == "" || shown == "") { printf "nan %s: no first frame seen\n", name; exit }
      spent[state] += shown - since
      printf "%.1f %-6s first frame on screen %.1f ms after exec (OpenGL set-up %.1f-%.1f, first tick %.1f-%.1f; " \
        "ran %.1f, waited for a CPU %.1f, slept %.1f, moving between CPUs %.1f)\n", shown - exec, name, shown - exec,
        glIn - exec, glOut - exec, tick - exec, tickOut - exec, spent["ran"], spent["waited"], spent["slept"], moving }'
}

lagoon_times=()
floor_times=()
for run in $(seq 1 "$runs"); do
  # In turn, each first every other run, so that neither always follows the other.
  order=(lagoon floor)
  [ $((run % 2)) -eq 0 ] && order=(floor lagoon)
  for name in "${order[@]}"; do
    if [ "$name" = lagoon ]; then line="$(first_frame lagoon "$lagoon")"; else line="$(first_frame floor "$floor")"; fi
    echo "run $run: ${line#* }"
    if [ "$name" = lagoon ]; then lagoon_times+=("${line%% *}"); else floor_times+=("${line%% *}"); fi
  done
done
lagoon_median="$(printf '%s\n' "${lagoon_times[@]}" | median)"
floor_median="$(printf '%s\n' "${floor_times[@]}" | median)"
printf "first frame on screen: lagoon median %.1f ms after exec, the floor %.1f ms, over %d starts each\n" \
  "$lagoon_median" "$floor_median" "$runs"
# The slowest start of each: a start a user waits for longest, beside the floor's middle one.
slowest() { awk '$1 ~ /^[0-9.]+$/ { v = $1 + 0; if (!n++ || v > max) max = v } END { print n ? max : "nan" }'; }
lagoon_slowest="$(printf '%s\n' "${lagoon_times[@]}" | slowest)"
floor_slowest="$(printf '%s\n' "${floor_times[@]}" | slowest)"
printf "slowest start: lagoon %.1f ms, the floor %.1f ms\n" "$lagoon_slowest" "$floor_slowest"
awk -v l="$lagoon_median" -v f="$floor_median" -v s="$lagoon_slowest" 'BEGIN {
  printf "lagoon above the floor: %.1f ms by median, its slowest start %.1f ms above the floor'"'"'s median\n", l - f, s - f }'
