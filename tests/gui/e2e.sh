#!/usr/bin/env bash
# One end-to-end run of a real program binary under the X server that with_xvfb.sh started.
#   e2e.sh SCENARIO PROGRAM SAMPLE ARTEFACT-DIR SCREENSHOT-CHECK SEND-CLOSE
# Scenarios:
#   picture          the window shows the picture and its controls; a pointer drag changes the view, "RESET"
#                    brings the still picture back, "Rain" changes it again
#   close            the close request ends the program with status 0
#   missing-picture  without tmp400.bmp: a report naming the file, no window, non-zero status
#   no-opengl        with Qt's X11 OpenGL integration off: the "Error" box, then a non-zero status
# Screenshots are kept in ARTEFACT-DIR. Every wait has a deadline.
set -euo pipefail

scenario="$1"
program="$2"
sample="$3"
artefacts="$4"
check="$5"
send_close="$6"
name="$(basename "$program")"
mkdir -p "$artefacts"

source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh"

# Screen position of view pixel (x, y).
view_point() {
  echo "$((win_x + 16 + $1)) $((win_y + 16 + $2))"
}

case "$scenario" in
picture)
  cp "$sample" "$work/tmp400.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y width height < <(window_position "$id")
  expected_height=549
  [ "$name" = "shallows" ] && expected_height=526
  [ "$width" = 485 ] && [ "$height" = "$expected_height" ] || fail "client area ${width}x${height}"
  # The first tick draws the whole view and writes the readouts.
  wait_for_view_check view "$name-start.png" "$sample" || fail "the view does not show the picture"
  "$check" controls "$artefacts/$name-start.png" "$win_x" "$win_y" "$name" || fail "a control is missing"

  # A stroke across the view with real pointer events, ending outside the view with the button still held.
  xdotool mousemove $(view_point 60 80)
  xdotool mousedown 1
  for step in $(seq 0 10); do
    xdotool mousemove $(view_point $((60 + step * 25)) $((80 + step * 20)))
    sleep 0.03
  done
  xdotool mousemove $((win_x + 460)) $((win_y + 300))
  xdotool mouseup 1
  sleep 0.6
  screenshot "$name-drag.png"
  "$check" changed "$artefacts/$name-start.png" "$artefacts/$name-drag.png" "$win_x" "$win_y" ||
    fail "the drag did not change the view"
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the drag"

  # "RESET" flattens the water: the view shows the still picture again.
  xdotool mousemove $((win_x + 440)) $((win_y + 504)) click 1
  wait_for_view_check view "$name-reset.png" "$sample" || fail "RESET did not bring back the still picture"

  # "Rain" makes drops fall on the still water.
  xdotool mousemove $((win_x + 200)) $((win_y + 512)) click 1
  sleep 0.6
  screenshot "$name-rain.png"
  "$check" changed "$artefacts/$name-reset.png" "$artefacts/$name-rain.png" "$win_x" "$win_y" ||
    fail "no rain fell with Rain checked"
  ;;
close)
  cp "$sample" "$work/tmp400.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  sleep 0.3
  "$send_close" "$id"
  wait_for_exit || fail "still running after the close request"
  [ "$status" = 0 ] || fail "exit status $status after closing"
  ;;
missing-picture)
  start_program
  expect_report "no such file" screenshot "$name-missing-picture.png"
  ;;
no-opengl)
  cp "$sample" "$work/tmp400.bmp"
  export QT_XCB_GL_INTEGRATION=none
  start_program
  box="$(wait_for_window "^$name\$")" || fail "no Error box"
  xdotool search --onlyvisible --name '^Initialising OpenGL\.\.\.$' >/dev/null 2>&1 ||
    fail "the main window is not showing Initialising OpenGL... behind the box"
  screenshot "$name-no-opengl.png"
  xdotool windowfocus "$box" key Return
  wait_for_exit || fail "still running after the box was dismissed"
  [ "$status" != 0 ] || fail "exit status 0 without OpenGL"
  ;;
*)
  echo "e2e.sh: unknown scenario $scenario" >&2
  exit 2
  ;;
esac
echo "PASS ($name $scenario)"
