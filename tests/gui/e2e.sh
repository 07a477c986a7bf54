#!/usr/bin/env bash
# One end-to-end run of a real program binary under the X server that with_xvfb.sh started.
#   e2e.sh SCENARIO PROGRAM SAMPLE ARTEFACT-DIR SCREENSHOT-CHECK SEND-CLOSE
# Scenarios:
#   picture          the window shows the picture and its controls; a pointer drag changes the view, "RESET"
#                    brings the still picture back, "Rain" changes it again
#   close            the close request ends the program with status 0
#   missing-picture  without tmp400.bmp: a report naming the file, the folder searched and what is expected,
#                    no window, non-zero status
#   no-opengl        with Qt's X11 OpenGL integration off: the "Error" box, then a non-zero status
#   offscreen-missing-picture, minimal-missing-picture, offscreen-no-opengl, minimal-no-opengl
#                    the same failures on a platform that shows no windows: the report on standard error and
#                    status 1, without a box and without waiting
#   no-window-system no display to open a window on (DISPLAY unset, DISPLAY naming no server, an unknown
#                    QT_QPA_PLATFORM): one line on standard error saying what is missing and what to do, status 1
#   toolkit-options  the toolkit's own options on the command line (-stylesheet /dev/zero, -platform offscreen,
#                    -display with no server) never reach it: each is refused as an unknown option, status 2,
#                    before any window opens
#   tiny-scale-drag  on a screen scaled by 0.1, a drag from the view to the far corner of a 4000 x 4000 screen
#                    leaves the 16-bit pointer range: the run-time error box, then status 1, and nothing of the
#                    error reaches the toolkit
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
  expect_on_stderr "$name: cannot draw the water: no OpenGL context"
  ;;
offscreen-missing-picture | minimal-missing-picture)
  export QT_QPA_PLATFORM="${scenario%%-*}"
  start_program
  expect_unseen_report "$name: cannot load picture \"tmp400.bmp\": no such file; "
  expect_picture_advice
  ;;
offscreen-no-opengl | minimal-no-opengl)
  cp "$sample" "$work/tmp400.bmp"
  export QT_QPA_PLATFORM="${scenario%%-*}"
  # The offscreen platform would draw through the X server's GLX; without it, it has no OpenGL at all.
  export QT_QPA_OFFSCREEN_NO_GLX=1
  start_program
  expect_unseen_report "$name: cannot draw the water: no OpenGL context"
  ;;
no-window-system)
  advice="run it inside a desktop session"
  cases=(
    "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|cannot open a window: no display (DISPLAY is not set); $advice"
    "env -u WAYLAND_DISPLAY DISPLAY=:65530 QT_QPA_PLATFORM=xcb|cannot open a window: the display \":65530\" named by DISPLAY cannot be reached; $advice, or set DISPLAY to a display that is running"
    "env QT_QPA_PLATFORM=no-such-platform|cannot open a window: the window system \"no-such-platform\" named by QT_QPA_PLATFORM cannot be started; $advice, or unset QT_QPA_PLATFORM"
  )
  for entry in "${cases[@]}"; do
    environment="${entry%%|*}"
    expected="$name: ${entry#*|}"
    fail_context="($environment)"
    status=0
    (cd "$work" && exec timeout 30 $environment "$program" >"$work/stdout" 2>"$work/stderr") || status=$?
    [ "$status" = 1 ] || fail "exit status $status instead of 1"
    [ "$(cat "$work/stderr")" = "$expected" ] || fail "standard error is not the one line \"$expected\""
  done
  ;;
toolkit-options)
  cp "$sample" "$work/tmp400.bmp"
  for options in "-stylesheet /dev/zero" "-platform offscreen" "-display :65530" "-platform no-such-platform"; do
    read -r -a program_args <<<"$options"
    fail_context="($options)"
    start_program
    wait_for_exit || fail "still running"
    [ "$status" = 2 ] || fail "exit status $status instead of 2"
    expected="$name: unknown option \"${program_args[0]}\"; the options are --help and --version"
    [ "$(head -n 1 "$work/stderr")" = "$expected" ] || fail "standard error does not start with \"$expected\""
    if xdotool search --name '^(Waves|Loading image\.\.\.|Initialising OpenGL\.\.\.)$' >/dev/null 2>&1; then
      fail "a window was made"
    fi
  done
  ;;
tiny-scale-drag)
  cp "$sample" "$work/tmp400.bmp"
  export QT_SCALE_FACTOR=0.1
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  # View pixel 184 lies 20 screen pixels into the window; the far corner is some 39000 view pixels away.
  xdotool mousemove $((win_x + 20)) $((win_y + 20)) mousedown 1
  sleep 0.2
  xdotool mousemove 3999 3999
  box="$(wait_for_window "^$name\$")" || fail "no report box"
  xdotool mouseup 1
  xdotool windowfocus "$box" key Return
  wait_for_exit || fail "still running after the report was dismissed"
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  expect_on_stderr "$name: run-time error in a pointer move: overflow: "
  expect_on_stderr "does not fit a 16-bit integer; the program cannot go on and ends, start it again"
  if grep -q -i exception "$work/stderr"; then
    fail "the error reached the toolkit's event dispatch"
  fi
  ;;
*)
  echo "e2e.sh: unknown scenario $scenario" >&2
  exit 2
  ;;
esac
echo "PASS ($name $scenario)"
