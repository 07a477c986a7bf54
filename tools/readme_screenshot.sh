#!/usr/bin/env bash
# The README's picture, taken under the X server that tests/gui/with_xvfb.sh started (scripts/screenshot.sh
# starts it): lagoon on the sample picture, a stroke across the water, "Rain" checked, the window grabbed a
# moment later and written as a PNG of at most 150 KB, with fewer colours where needed.
#   readme_screenshot.sh LAGOON SAMPLE OUTPUT
set -euo pipefail
program="$(realpath "$1")"
sample="$2"
output="$3"
name="$(basename "$program")"
scenario="screenshot"
max_bytes=$((150 * 1024))
source "$(dirname "${BASH_SOURCE[0]}")/../tests/gui/program_session.sh"

cp "$sample" "$work/tmp400.bmp"
start_program
id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
read -r win_x win_y width height < <(window_position "$id")
sleep 1

# Two presses held a moment, whose rings spread over the picture, a short stroke, and "Rain" for a moment.
for point in "120 130" "270 260"; do
  read -r x y <<<"$point"
  move_in_view "$x" "$y" mousedown 1
  sleep 0.5
  xdotool mouseup 1
  sleep 0.5
done
move_in_view 250 80 mousedown 1
for step in $(seq 0 6); do
  move_in_view $((250 + step * 10)) $((80 + step * 6))
  sleep 0.04
done
xdotool mouseup 1
xdotool mousemove $((win_x + 200)) $((win_y + 512)) click 1 # "Rain"
sleep 0.6
kill -0 "$pid" 2>/dev/null || fail "the program ended during the strokes"

import -window root -crop "${width}x${height}+${win_x}+${win_y}" +repage "$work/window.png"
for colours in 256 128 64 32; do
  convert "$work/window.png" -dither FloydSteinberg -colors "$colours" "PNG8:$work/small.png"
  bytes="$(stat -c %s "$work/small.png")"
  if [ "$bytes" -le "$max_bytes" ]; then
    mkdir -p "$(dirname "$output")"
    cp "$work/small.png" "$output"
    echo "wrote $output: ${width} x ${height} pixels, $colours colours, $bytes bytes"
    exit 0
  fi
done
fail "the window's picture is over 150 KB even with 32 colours"
