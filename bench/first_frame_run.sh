#!/usr/bin/env bash
# Starts lagoon RUNS times (default 5) and reports, for each start, how long it took from the program's exec to
# its first frame on screen, and the median over the starts. The times come from outside, by perf: the exec
# itself and uprobes on the view's OpenGL set-up, the first tick, the view's painting and the window's paint-and-flush
# to the X server, so the program runs unchanged. The first frame is on screen when the paint-and-flush in which the
# view is first painted after the first tick returns. Needs root (perf probe) and a display with
# OpenGL:
#   tests/gui/with_xvfb.sh -- bench/first_frame_run.sh LAGOON PICTURE [RUNS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/program_window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/function_probes.sh"
source "$(dirname "${BASH_SOURCE[0]}")/median.sh"

lagoon="$(realpath "$1")"
picture="$2"
runs="${3:-5}"

work="$(mktemp -d)"
cleanup() {
  perf probe -q -d 'probe_first:*' 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

widgets="$(ldd "$lagoon" | awk '$1 ~ /^libQt6Widgets/ { print $3 }')"
perf probe -q -d 'probe_first:*' 2>/dev/null || true
probe_function probe_first initgl "$lagoon" 'waves::Picture1View::initGL()'
probe_function probe_first tick "$lagoon" 'waves::Form1::tick()'
probe_function probe_first paint "$lagoon" 'waves::Picture1View::paintEvent('
probe_function probe_first flush "$widgets" 'QWidgetRepaintManager::paintAndFlush()'
# WAVES_PROBES_ONLY_LOOKED_UP set: only find every function, as a test does where no probe may be placed.
if [ -n "${WAVES_PROBES_ONLY_LOOKED_UP:-}" ]; then
  echo "every probed function found in $lagoon and $widgets"
  exit 0
fi

cp "$picture" "$work/tmp400.bmp"
results=()
for run in $(seq 1 "$runs"); do
  (cd "$work" && exec perf record -q -e 'probe_first:*' -e sched:sched_process_exec -o "$work/perf.data" -- \
    "$lagoon" >"$work/stdout" 2>"$work/stderr") &
  recorder=$!
  program_window "" "$work/stderr" >/dev/null
  sleep 1
  pid="$(pgrep -P "$recorder" -x "$(basename "$lagoon" | cut -c1-15)" || true)"
  [ -n "$pid" ] && kill "$pid"
  wait "$recorder" 2>/dev/null || true
  line="$(perf script -i "$work/perf.data" -F time,event 2>/dev/null | awk -v run="$run" '
    { sub(":", "", $1); t = $1 * 1000; e = $2; sub("probe_first:", "", e); sub("sched:", "", e); sub(":", "", e) }
    e == "sched_process_exec" && exec == "" { exec = t }
    e == "initgl" && glIn == "" { glIn = t }
    e == "initgl__return" && glOut == "" { glOut = t }
    e == "tick" && tick == "" { tick = t }
    e == "tick__return" && tickOut == "" { tickOut = t }
    e == "paint__return" && tickOut != "" && painted == "" { painted = t }
    e == "flush__return" && painted != "" && shown == "" { shown = t }
    END {
      if (exec == "" || shown == "") { print "nan run " run ": no first frame seen"; exit }
      printf "%.1f run %d: first frame on screen %.1f ms after exec (OpenGL set-up %.1f-%.1f, first tick %.1f-%.1f)\n",
        shown - exec, run, shown - exec, glIn - exec, glOut - exec, tick - exec, tickOut - exec }')"
  echo "${line#* }"
  results+=("${line%% *}")
done
printf "first frame on screen: median %.1f ms after exec over %d starts\n" \
  "$(printf '%s\n' "${results[@]}" | median)" "${#results[@]}"
