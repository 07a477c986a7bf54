#!/usr/bin/env bash
# Runs lagoon under X with "Rain" checked and the pointer dragged round the view without a pause, and reports
# how many frame cycles ran, how long they took and how much memory the program held. The cycles are counted
# and timed from outside, by uprobes on the window's tick, the frame drawing, its presentation and the
# simulation step, so the program runs unchanged; the frame clock's readings give the values that the "D:" and
# "S:" readouts showed. Needs root (perf probe), xdotool and a display with OpenGL:
#   tests/gui/with_xvfb.sh -- bench/lagoon_tick_run.sh LAGOON PICTURE [SECONDS] [SCREENSHOT]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/program_window.sh"
source "$(dirname "${BASH_SOURCE[0]}")/function_probes.sh"

lagoon="$(realpath "$1")"
picture="$2"
seconds="${3:-10}"
screenshot="${4:-}"

work="$(mktemp -d)"
pid=""
recorder=""
cleanup() {
  [ -n "$recorder" ] && kill -INT "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null || true
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  perf probe -q -d 'probe_lagoon:*' 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

perf probe -q -d 'probe_lagoon:*' 2>/dev/null || true
probe() { probe_function probe_lagoon "$1" "$lagoon" "$2"; }
probe tick 'waves::Form1::tick()'
# The frame's drawing: its pixel logic, and with it the OpenGL calls where each point is submitted as it is computed;
# then the end of the frame: the wait for the drawing and the read-back.
probe draw 'waves::FrameRenderer::drawMesh('
probe gl 'waves::GlPointCanvas::endFrame()'
probe simulate 'waves::WaterModel::simulateMesh()'
probe move 'waves::WaterModel::pointerMove('
# The readings of the frame clock, for the "D:" and "S:" readouts: a tick reads it before and after drawing,
# then before and after the simulation.
clock="$(function_address "$lagoon" 'waves::SteadyClock::milliseconds()')"
# WAVES_PROBES_ONLY_LOOKED_UP set: only find every function, as a test does where no probe may be placed.
if [ -n "${WAVES_PROBES_ONLY_LOOKED_UP:-}" ]; then
  echo "every probed function found in $lagoon"
  exit 0
fi
perf probe -x "$lagoon" -a "probe_lagoon:clock=${clock}%return ms=\$retval:u32" >/dev/null 2>&1 ||
  { echo "cannot probe the frame clock" >&2; exit 1; }

cp "$picture" "$work/tmp400.bmp"
(cd "$work" && exec "$lagoon" >"$work/stdout" 2>"$work/stderr") &
pid=$!
id="$(program_window "$pid" "$work/stderr")"
eval "$(xdotool getwindowgeometry --shell "$id")"
sleep 1

xdotool mousemove $((X + 200)) $((Y + 512)) click 1 # "Rain"
perf record -q -e 'probe_lagoon:*' -p "$pid" -o "$work/perf.data" 2>"$work/perf.log" &
recorder=$!
sleep 0.5
rss_before="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"

# A circle round the view's centre, one move every 5 ms or so, the button held throughout.
xdotool mousemove $((X + 16 + 200)) $((Y + 16 + 80)) mousedown 1
start="$(date +%s.%N)"
step=0
while awk -v s="$start" -v now="$(date +%s.%N)" -v d="$seconds" 'BEGIN { exit !(now - s < d) }'; do
  read -r px py < <(awk -v k="$step" 'BEGIN { a = k * 0.05; printf "%d %d\n", 216 + 150 * cos(a), 216 + 150 * sin(a) }')
  xdotool mousemove $((X + px)) $((Y + py))
  step=$((step + 1))
done
xdotool mouseup 1
rss_after="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"
peak="$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")"
[ -n "$screenshot" ] && import -window root "$screenshot"
kill -INT "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=""

echo "pointer moves: $step in $seconds s"
echo "resident set: ${rss_before} kB when the drag began, ${rss_after} kB at its end, peak ${peak} kB"
perf script -i "$work/perf.data" -F time,event,trace 2>/dev/null | awk -v seconds="$seconds" '
  { sub(":", "", $1); t = $1 * 1000; e = $2; sub("probe_lagoon:", "", e); sub(":", "", e) }
  e == "clock__return" { for (i = 3; i <= NF; ++i) if ($i ~ /^ms=/) { ms = $i; sub("ms=", "", ms) }
                         if (inTick) reading[++readings] = ms + 0; next }
  e == "tick" { inTick = 1; readings = 0 }
  e == "tick__return" && inTick && readings >= 4 { inTick = 0; d = reading[2] - reading[1]; s = reading[4] - reading[3]
                         shownD[d]++; shownS[s]++; if (d > maxD) maxD = d; if (s > maxS) maxS = s }
  e ~ /__return$/ { name = substr(e, 1, length(e) - 8); if (name in open) { d = t - open[name]; delete open[name];
                 n[name]++; sum[name] += d; if (d > max[name]) max[name] = d; all[name, n[name]] = d } ; next }
  { open[e] = t; if (e == "tick") ticks[++tickCount] = t; if (e == "move") { if (firstMove == "") firstMove = t; lastMove = t } }
  END {
    during = 0
    for (i = 1; i <= tickCount; ++i) during += ticks[i] >= firstMove && ticks[i] <= lastMove
    printf "ticks while the pointer was dragged: %d in %.2f s (from its first move to its last)\n", during, (lastMove - firstMove) / 1000
    split("tick draw gl simulate", names, " ")
    for (k = 1; k <= 4; ++k) {
      name = names[k]; count = n[name]
      # median by a plain insertion sort: a few hundred values
      for (i = 1; i <= count; ++i) v[i] = all[name, i]
      for (i = 2; i <= count; ++i) { x = v[i]; j = i - 1; while (j > 0 && v[j] > x) { v[j + 1] = v[j]; --j } v[j + 1] = x }
      if (count > 0) printf "  %-8s median %.3f ms, max %.3f ms, mean %.3f ms (%d calls)\n", name, v[int((count + 1) / 2)], max[name], sum[name] / count, count
    }
    line = ""; for (k = 0; k <= maxD; ++k) if (k in shownD) line = line sprintf(" %d ms x%d", k, shownD[k])
    printf "readout D: seen%s\n", line
    line = ""; for (k = 0; k <= maxS; ++k) if (k in shownS) line = line sprintf(" %d ms x%d", k, shownS[k])
    printf "readout S: seen%s\n", line
  }'
