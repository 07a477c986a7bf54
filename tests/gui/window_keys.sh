#!/usr/bin/env bash
# The window's keys and options as a user uses them, in a real program binary under the X server that
# with_xvfb.sh started: real keys and clicks through the X server (xdotool), the screen compared pixel for
# pixel with the replay driver's `dump png` of the same session. Paused water keeps every frame the same from
# one tick to the next, so the comparisons wait for no particular tick.
#   window_keys.sh SCENARIO PROGRAM DRIVER SAMPLE ARTEFACT-DIR SCREENSHOT-CHECK
# Scenarios:
#   pause-step   P pauses (caption "Waves (paused)") whichever control has the focus; a press then shows at
#                once and the water stays; "." steps it once at a time; P resumes
#   walls        "Wall Toggle" looks pressed in wall mode; W lays the walls over the view as a light overlay and
#                takes it away again, the view's own pixels unchanged
#   help         F1 opens the list of keys; no key acts while it is open; closed, they do
#   zoom         --zoom 2: the window twice as large, each view pixel a 2 x 2 block, presses where they fall
#   full-screen  F11: the view alone on the screen, scaled by the largest whole factor, centred on black, the
#                pointer mapped to view pixels; Escape goes back to the window
#   fit          --fit whole shows a wide picture whole; F covers the view with it again, and F lays the
#                start-up tmp400.bmp whole
#   focus-marks  Tab moves the focus along the sliders, "Rain" and the buttons, and each shows a mark while it
#                has the focus
set -euo pipefail

scenario="$1"
program="$2"
driver="$3"
sample="$4"
artefacts="$5"
check="$6"
name="$(basename "$program")"
mkdir -p "$artefacts"

source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh"

# Plays the replay script given on standard input in the work folder; its `dump png` files land there.
replay() {
  (cd "$work" && "$driver" >/dev/null) || fail "the driver refused the script"
}

# Waits up to 10 s for the view at screen position ($1, $2), scaled by $3, to show the dump $4 (a file of the
# work folder), taking screenshots under the name $5.
wait_for_dump() {
  for _ in $(seq 1 20); do
    sleep 0.3
    screenshot "$5"
    if "$check" dump "$artefacts/$5" "$work/$4" "$1" "$2" "$3" >/dev/null 2>&1; then
      return 0
    fi
  done
  "$check" dump "$artefacts/$5" "$work/$4" "$1" "$2" "$3"
  return 1
}

# The main window started on tmp400.bmp (the sample picture unless the scenario made another), its client area
# in $win_x, $win_y once it shows the picture.
start_on_sample() {
  [ -f "$work/tmp400.bmp" ] || cp "$sample" "$work/tmp400.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  take_focus
}

# The keyboard's focus to the window, as a window manager gives it to the window a user starts, and the pointer
# at rest over the view's far corner, where it moves nothing.
take_focus() {
  xdotool windowfocus --sync "$id"
  xdotool mousemove "$((win_x + 16 + 390))" "$((win_y + 16 + 390))"
}

# The driver's session of the scenarios that press the paused view once at (200, 150): start-up, a calm tick,
# the pause, the press and the paused tick that shows it, dumped into $1, then any lines given on standard input.
replay_paused_press() {
  {
    printf '%s\n' "image tmp400.bmp" start tick "pause on" "press 200 150" release tick "dump png $1"
    cat
  } | replay
}

press_view_at() {
  xdotool mousemove "$((win_x + 16 + $1))" "$((win_y + 16 + $2))" mousedown 1 mouseup 1
}

expect_title() {
  window_matching "^$1\$" "$pid" >/dev/null || fail "the window is not captioned \"$1\""
}

case "$scenario" in
pause-step)
  start_on_sample
  wait_for_view_check view "$name-keys-start.png" "$sample" || fail "the view does not show the picture"
  # The keys act whichever control has the focus.
  xdotool key Tab Tab p
  expect_title 'Waves \(paused\)'
  press_view_at 200 150
  replay_paused_press paused.png <<EOF
pause off
tick
pause on
pause off
tick
pause on
tick
dump png stepped.png
EOF
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 paused.png "$name-paused.png" || fail "the paused view does not show the press at once"
  sleep 0.5
  screenshot "$name-still-paused.png"
  "$check" dump "$artefacts/$name-still-paused.png" "$work/paused.png" "$((win_x + 16))" "$((win_y + 16))" 1 || fail "paused water moved"
  xdotool key period period
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 stepped.png "$name-stepped.png" || fail "two steps do not show two steps of the water"
  xdotool key p
  expect_title 'Waves'
  ;;
walls)
  start_on_sample
  wait_for_view_check view "$name-walls-start.png" "$sample" || fail "the view does not show the picture"
  button=($((win_x + 328)) $((win_y + 488)) 73 33)
  xdotool mousemove $((win_x + 364)) $((win_y + 504)) click 1
  sleep 0.3
  screenshot "$name-wall-mode.png"
  "$check" rect-changed "$artefacts/$name-walls-start.png" "$artefacts/$name-wall-mode.png" "${button[@]}" ||
    fail "\"Wall Toggle\" looks the same in wall mode"
  xdotool key p
  expect_title 'Waves \(paused\)'
  xdotool mousemove "$((win_x + 16 + 100))" "$((win_y + 16 + 300))" mousedown 1
  for x in 150 200 250 300; do
    xdotool mousemove "$((win_x + 16 + $x))" "$((win_y + 16 + 300))"
    sleep 0.02
  done
  xdotool mouseup 1
  replay <<EOF
image tmp400.bmp
start
tick
wall
pause on
press 100 300
move 300 300
release
tick
dump png walls.png
EOF
  xdotool key w
  sleep 0.5
  screenshot "$name-walls-shown.png"
  "$check" overlaid "$artefacts/$name-walls-shown.png" "$work/walls.png" "$((win_x + 16))" "$((win_y + 16))" ||
    fail "W shows no walls over the view"
  xdotool key w
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 walls.png "$name-walls-hidden.png" || fail "the view is not the driver's with the walls hidden"
  xdotool mousemove $((win_x + 364)) $((win_y + 504)) click 1
  sleep 0.3
  screenshot "$name-push-mode.png"
  "$check" rect-changed "$artefacts/$name-wall-mode.png" "$artefacts/$name-push-mode.png" "${button[@]}" ||
    fail "\"Wall Toggle\" still looks pressed after leaving wall mode"
  ;;
help)
  start_on_sample
  xdotool key F1
  help="$(window_matching '^Waves: keys and pointer$' "$pid")" || fail "F1 opened no help"
  screenshot "$name-help.png"
  xdotool key p
  sleep 0.3
  xdotool search --onlyvisible --name '^Waves \(paused\)$' >/dev/null 2>&1 && fail "P paused the water behind the help"
  xdotool windowfocus "$help" key Escape
  for _ in $(seq 1 50); do
    xdotool search --onlyvisible --name '^Waves: keys and pointer$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  take_focus
  xdotool key p
  expect_title 'Waves \(paused\)'
  ;;
zoom)
  cp "$sample" "$work/tmp400.bmp"
  program_args=(--zoom 2)
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y width height < <(window_position "$id")
  expected_height=1098
  [ "$name" = "shallows" ] && expected_height=1052
  [ "$width" = 970 ] && [ "$height" = "$expected_height" ] || fail "client area ${width}x${height} with --zoom 2"
  view=($((win_x + 32)) $((win_y + 32)))
  xdotool windowfocus --sync "$id"
  xdotool mousemove $((view[0] + 780)) $((view[1] + 780)) key p
  expect_title 'Waves \(paused\)'
  xdotool mousemove $((view[0] + 2 * 200)) $((view[1] + 2 * 150)) mousedown 1 mouseup 1
  replay_paused_press zoomed.png </dev/null
  wait_for_dump "${view[@]}" 2 zoomed.png "$name-zoomed.png" || fail "the zoomed view is not the driver's, doubled"
  ;;
full-screen)
  start_on_sample
  wait_for_view_check view "$name-full-start.png" "$sample" || fail "the view does not show the picture"
  xdotool key p
  expect_title 'Waves \(paused\)'
  xdotool key F11
  read -r screen_width screen_height < <(xdotool getdisplaygeometry)
  scale=$(((screen_width < screen_height ? screen_width : screen_height) / 400))
  origin=($(((screen_width - 400 * scale) / 2)) $(((screen_height - 400 * scale) / 2)))
  [ "$scale" -ge 2 ] || fail "the screen ${screen_width}x${screen_height} is too small for this test"
  xdotool mousemove $((origin[0] + scale * 200)) $((origin[1] + scale * 150)) mousedown 1 mouseup 1
  replay_paused_press full.png </dev/null
  wait_for_dump "${origin[@]}" "$scale" full.png "$name-full-screen.png" ||
    fail "the full-screen view is not the driver's, scaled by $scale"
  xdotool key Escape
  for _ in $(seq 1 50); do
    [ "$(xdotool search --onlyvisible --name '^Waves' 2>/dev/null | wc -l)" -le 1 ] && break
    sleep 0.1
  done
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 full.png "$name-full-closed.png" || fail "the window does not show the view after Escape"
  ;;
fit)
  convert "$sample" -resize '800x400!' "$work/wide.png"
  cp "$sample" "$work/tmp400.bmp"
  program_args=(--fit whole "$work/wide.png")
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  take_focus
  replay <<EOF
fit whole
open wide.png
start
tick
dump png whole.png
fit cover
open wide.png
tick
dump png cover.png
EOF
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 whole.png "$name-fit-whole.png" || fail "--fit whole does not show the whole picture"
  xdotool key f
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 cover.png "$name-fit-cover.png" || fail "F does not cover the view with the picture"
  kill "$pid"
  wait_for_exit || fail "still running after it was told to end"

  # The start-up picture is opened again too, in any format, and shown whole.
  convert "$sample" -resize '600x400!' -type TrueColor "BMP3:$work/tmp400.bmp"
  program_args=()
  start_on_sample
  replay <<EOF
image tmp400.bmp
start
tick
dump png startup.png
fit whole
open tmp400.bmp
tick
dump png startup-whole.png
EOF
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 startup.png "$name-fit-startup.png" || fail "tmp400.bmp is not shown as start-up shows it"
  xdotool key f
  wait_for_dump "$((win_x + 16))" "$((win_y + 16))" 1 startup-whole.png "$name-fit-startup-whole.png" || fail "F does not lay tmp400.bmp whole"
  ;;
focus-marks)
  start_on_sample
  wait_for_view_check view "$name-focus-start.png" "$sample" || fail "the view does not show the picture"
  # The focus starts on the first slider, unmarked until a key moves it; one round of Tab from there.
  controls=("16 528 169 17" "192 504 121 17" "328 488 73 33" "408 488 65 33" "16 496 169 17")
  [ "$name" = "shallows" ] && controls=("${controls[@]:1}")
  for k in "${!controls[@]}"; do
    xdotool key Tab
    sleep 0.3
    screenshot "$name-focus-$k.png"
    read -r x y w h <<<"${controls[$k]}"
    "$check" rect-changed "$artefacts/$name-focus-start.png" "$artefacts/$name-focus-$k.png" \
      "$((win_x + x))" "$((win_y + y))" "$w" "$h" || fail "the control at $x, $y shows no mark with the focus"
  done
  ;;
*)
  fail "no such scenario"
  ;;
esac
echo "PASS ($name $scenario)"
