#!/usr/bin/env bash
# The timed run of lagoon (bench/lagoon_tick_run.sh: "Rain" checked, the pointer dragged without a pause, the
# ticks counted from outside) while stress-ng keeps every core but two busy, to show whether ticks are missed
# when the machine is loaded. A tick every 50 ms makes 200 in 10 s. Needs what that run needs, and stress-ng:
#   tests/gui/with_xvfb.sh -- bench/loaded_tick_run.sh LAGOON PICTURE [SECONDS]
set -euo pipefail

lagoon="$1"
picture="$2"
seconds="${3:-10}"

cores="$(nproc)"
busy=$((cores > 2 ? cores - 2 : 1))
stress=""
cleanup() {
  [ -n "$stress" ] && kill "$stress" 2>/dev/null && wait "$stress" 2>/dev/null || true
}
trap cleanup EXIT

# The load outlasts the run: settling, the drag and the report take a few seconds more than the drag itself.
stress-ng --cpu "$busy" --timeout $((seconds + 30)) --quiet &
stress=$!
sleep 1
echo "load: stress-ng on $busy of $cores cores"
"$(dirname "${BASH_SOURCE[0]}")/lagoon_tick_run.sh" "$lagoon" "$picture" "$seconds"
