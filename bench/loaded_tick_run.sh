#!/usr/bin/env bash
# The timed run of lagoon (bench/lagoon_tick_run.sh: "Rain" checked, the pointer dragged without a pause, the
# ticks counted over a fixed window) while stress-ng keeps every core but two busy, to show whether ticks are
# missed when the machine is loaded. A tick every 50 ms makes 200 in 10 s. It states how many cores the load left
# idle and how many the machine really had idle while the run lasted, as other work on a shared machine takes its
# share too. Needs what that run needs, and stress-ng:
#   tests/gui/with_xvfb.sh -- bench/loaded_tick_run.sh LAGOON PICTURE [SECONDS]
set -euo pipefail

lagoon="$1"
picture="$2"
seconds="${3:-10}"

cores="$(nproc)"
left=2
busy=$((cores > left ? cores - left : 1))
stress=""
cleanup() {
  [ -n "$stress" ] && kill "$stress" 2>/dev/null && wait "$stress" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Idle and total time of all processors so far, in clock ticks: "IDLE TOTAL".
machine_ticks() {
  awk '$1 == "cpu" { total = 0; for (i = 2; i <= NF; ++i) total += $i; print $5 + $6, total; exit }' /proc/stat
}

# The load outlasts the run: settling, the drag and the report take a few seconds more than the drag itself.
stress-ng --cpu "$busy" --timeout $((seconds + 30)) --quiet &
stress=$!
sleep 1
echo "load: stress-ng on $busy of $cores cores, leaving $((cores - busy)) idle"
read -r idle_before total_before < <(machine_ticks)
"$(dirname "${BASH_SOURCE[0]}")/lagoon_tick_run.sh" "$lagoon" "$picture" "$seconds"
read -r idle_after total_after < <(machine_ticks)
awk -v i0="$idle_before" -v i1="$idle_after" -v t0="$total_before" -v t1="$total_after" -v cores="$cores" 'BEGIN {
  printf "idle while the run lasted: %.1f of %d cores\n", cores * (i1 - i0) / (t1 - t0), cores }'
