#!/usr/bin/env bash
# Runs lagoon under X with "Rain" checked and the pointer dragged round the view without a pause, and reports
# what the whole process took over a fixed window of SECONDS (processor time, page faults, calls that grow and
# shrink the heap), how many frame cycles ran in that window, how long they took and how much memory the program
# held. The run starts from a calm window, which has given the busy frames' memory back; the page faults of the half
# second from checking "Rain" to the drag's start, in which the window takes that memory again, are reported apart
# from the window's, which are the busy tick's own. The cycles are counted and timed from outside, by uprobes on the window's tick, the frame drawing, its
# presentation and the simulation step, so the program runs unchanged; the frame clock's readings give the values
# that the "D:" and "S:" readouts showed. Needs root (perf probe), xdotool and a display with OpenGL:
#   tests/gui/with_xvfb.sh -- bench/lagoon_tick_run.sh LAGOON PICTURE [SECONDS] [SCREENSHOT]
set -euo pipefail

program="$(realpath "$1")"
lagoon="$program"
picture="$2"
seconds="${3:-10}"
screenshot="${4:-}"
name="$(basename "$program")"
scenario="busy tick"

# shellcheck source=tests/gui/program_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/gui/program_session.sh"
# shellcheck source=bench/function_probes.sh
source "$(dirname "${BASH_SOURCE[0]}")/function_probes.sh"
# shellcheck source=bench/median.sh
source "$(dirname "${BASH_SOURCE[0]}")/median.sh"

recorder=""
counter=""
drag=""
session_cleanup() {
  [ -n "$drag" ] && kill "$drag" 2>/dev/null && wait "$drag" 2>/dev/null || true
  [ -n "$counter" ] && kill -INT "$counter" 2>/dev/null && wait "$counter" 2>/dev/null || true
  [ -n "$recorder" ] && kill -INT "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null || true
  remove_probes
}

probe() { probe_function "$1" "$lagoon" "$2"; }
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
# The pixels each frame drew, which the frame's drawing returns: bench/tick_floor draws as many.
frame="$(function_address "$lagoon" 'waves::FrameRenderer::drawMesh(')"
# WAVES_PROBES_ONLY_LOOKED_UP set: only find every function, as a test does where no probe may be placed.
if [ -n "${WAVES_PROBES_ONLY_LOOKED_UP:-}" ]; then
  echo "every probed function found in $lagoon"
  exit 0
fi
place_probe clock "$lagoon" "${clock}%return" 'ms=$retval:u32'
place_probe pixels "$lagoon" "${frame}%return" 'drawn=$retval:s32'

cp "$picture" "$work/tmp400.bmp"
start_program
id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
eval "$(xdotool getwindowgeometry --shell "$id")"
# The first frame draws every cell; after a second of calm frames the window gives that memory back.
sleep 2

# User and system time in clock ticks and minor page faults of the process or thread whose stat file is given, one
# line. The command name in the second field may hold spaces, so the fields are counted from its closing
# parenthesis.
usage() {
  sed 's/^.*) //' "$1" | awk '{ print $12 + $13, $8 }'
}

rss_calm="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"
read -r _ faults_calm < <(usage "/proc/$pid/stat")
xdotool mousemove $((X + 200)) $((Y + 512)) click 1 # "Rain"
# Every probe fires on the window's thread: only that thread is recorded, and the threads it starts later carry
# no events.
perf record -q --no-inherit -t "$pid" -e "$(probe_event_pattern)" -o "$work/perf.data" 2>"$work/perf.log" &
recorder=$!
sleep 0.5
rss_before="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"

# A circle round the view's centre, one move every 5 ms or so, the button held throughout, for a second longer
# than the window measured, so that the drag covers it on a busy machine too.
xdotool mousemove $((X + 16 + 200)) $((Y + 16 + 80)) mousedown 1
# Whole-process counts: the heap's calls may come from any thread.
perf stat -x, -e syscalls:sys_enter_brk,syscalls:sys_enter_mmap,syscalls:sys_enter_munmap -p "$pid" -o "$work/calls" 2>/dev/null &
counter=$!
read -r process_before faults_before < <(usage "/proc/$pid/stat")
read -r main_before _ < <(usage "/proc/$pid/task/$pid/stat")
start="$(date +%s.%N)"
(
  step=0
  while awk -v s="$start" -v now="$(date +%s.%N)" -v d="$((seconds + 1))" 'BEGIN { exit !(now - s < d) }'; do
    read -r px py < <(awk -v k="$step" 'BEGIN { a = k * 0.05; printf "%d %d\n", 216 + 150 * cos(a), 216 + 150 * sin(a) }')
    xdotool mousemove $((X + px)) $((Y + py))
    step=$((step + 1))
  done
  echo "$step" >"$work/moves"
) &
drag=$!
sleep "$seconds"
read -r process_after faults_after < <(usage "/proc/$pid/stat")
read -r main_after _ < <(usage "/proc/$pid/task/$pid/stat")
end="$(date +%s.%N)"
kill -INT "$counter"
wait "$counter" 2>/dev/null || true
counter=""
wait "$drag"
drag=""
xdotool mouseup 1
rss_after="$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")"
peak="$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")"
[ -n "$screenshot" ] && import -window root "$screenshot"
kill -INT "$recorder"
wait "$recorder" 2>/dev/null || true
recorder=""

echo "pointer moves: $(cat "$work/moves") in $((seconds + 1)) s"
echo "resident set: ${rss_calm} kB calm, ${rss_before} kB when the drag began, ${rss_after} kB at its end, peak ${peak} kB"
echo "from the calm window: $((faults_before - faults_calm)) page faults between checking Rain and the drag's start"
awk -F, -v tck="$(getconf CLK_TCK)" -v s="$start" -v e="$end" -v p0="$process_before" -v p1="$process_after" \
  -v m0="$main_before" -v m1="$main_after" -v f0="$faults_before" -v f1="$faults_after" '
  $3 == "syscalls:sys_enter_brk" { brk = $1 } $3 == "syscalls:sys_enter_mmap" { mmap = $1 }
  $3 == "syscalls:sys_enter_munmap" { munmap = $1 }
  END {
    span = e - s
    printf "whole process over %.2f s of the drag: %.3f cores (main thread %.3f), %.0f page faults a second, " \
      "%.1f brk, %.1f mmap and %.1f munmap calls a second\n", span, (p1 - p0) / tck / span,
      (m1 - m0) / tck / span, (f1 - f0) / span, brk / span, mmap / span, munmap / span }' "$work/calls"
probe_events "$work/perf.data" | awk "$median_awk"'
  { t = $1; e = $2 }
  e == "move" && firstMove == "" { firstMove = t }
  e == "move" { lastMove = t }
  { events[++count] = $0 }
  END {
    last = firstMove + '"$seconds"' * 1000
    for (k = 1; k <= count; ++k) {
      fields = split(events[k], f, " "); t = f[1]; e = f[2]
      if (e == "clock__return") { for (i = 3; i <= fields; ++i) if (f[i] ~ /^ms=/) { ms = f[i]; sub("ms=", "", ms) }
        if (inTick) reading[++readings] = ms + 0; continue }
      if (e == "pixels__return") { for (i = 3; i <= fields; ++i) if (f[i] ~ /^drawn=/) { p = f[i]; sub("drawn=", "", p) }
        if (inTick) drawn[++frames] = p + 0; continue }
      if (e == "tick") { inWindow = t >= firstMove && t < last; inTick = inWindow; readings = 0; ticks += inWindow }
      if (e == "tick__return" && inTick && readings >= 4) { inTick = 0; d = reading[2] - reading[1]; s = reading[4] - reading[3]
        shownD[d]++; shownS[s]++; if (d > maxD) maxD = d; if (s > maxS) maxS = s }
      if (e ~ /__return$/) { name = substr(e, 1, length(e) - 8); if (name in open) { d = t - open[name]; delete open[name]
        if (inWindow) { n[name]++; sum[name] += d; if (d > max[name]) max[name] = d; all[name, n[name]] = d } } ; continue }
      open[e] = t
    }
    printf "ticks in the %d s from the first move: %d of %d (one every 50 ms)\n", '"$seconds"', ticks, '"$seconds"' * 20
    if (lastMove < last) printf "  the drag ended %.2f s before the window did: the machine was too busy\n", (last - lastMove) / 1000
    split("tick draw gl simulate", names, " ")
    for (k = 1; k <= 4; ++k) {
      name = names[k]; calls = n[name]
      for (i = 1; i <= calls; ++i) v[i] = all[name, i]
      if (calls > 0) printf "  %-8s median %.3f ms, max %.3f ms, mean %.3f ms (%d calls)\n", name, median(v, calls), max[name], sum[name] / calls, calls
    }
    if (frames > 0) printf "  pixels drawn a frame: median %d (%d frames)\n", median(drawn, frames), frames
    line = ""; for (k = 0; k <= maxD; ++k) if (k in shownD) line = line sprintf(" %d ms x%d", k, shownD[k])
    printf "readout D: seen%s\n", line
    line = ""; for (k = 0; k <= maxS; ++k) if (k in shownS) line = line sprintf(" %d ms x%d", k, shownS[k])
    printf "readout S: seen%s\n", line
  }'
