#!/usr/bin/env bash
# One end-to-end run of a real program binary under the X server that with_xvfb.sh started.
#   e2e.sh SCENARIO PROGRAM SAMPLE ARTEFACT-DIR SCREENSHOT-CHECK SEND-WM-REQUEST
# Scenarios:
#   picture          the window shows the picture and its controls; a pointer drag changes the view, "RESET"
#                    brings the still picture back, "Rain" changes it again
#   one-cpu          the picture scenario's session with the program held to one CPU (taskset), as on a machine
#                    of one: llvmpipe draws with one thread, and the close request ends it with status 0
#   close            the close request ends the program with status 0
#   writes-nothing   a picture chosen with Ctrl+O, then the close: nothing left in the home but ~/.cache
#   missing-picture  without tmp400.bmp: a report naming the file, the folder searched and what is expected,
#                    no window, non-zero status
#   no-opengl        with Qt's X11 OpenGL integration off: the "Error" box, then a non-zero status
#   offscreen-missing-picture, minimal-missing-picture, offscreen-no-opengl, minimal-no-opengl
#                    the same failures on a platform that shows no windows: the report on standard error and
#                    status 1, without a box and without waiting
#   no-window-system no display to open a window on (DISPLAY unset, DISPLAY naming no server, a platform plugin
#                    that cannot be found): one line on standard error with Qt's own reason and what to do, status 1
#   toolkit-fatal    a window system that starts but cannot make a window (linuxfb without a frame buffer): Qt's
#                    fatal message ends the program through a line of ours naming Qt's reason, status 1, no abort
#   bad-scale-factor QT_SCALE_FACTOR of 0, 1e-9, 1e9, nan, inf, -1 or no number: refused before any window, one
#                    line saying what values would do, status 1
#   never-shown      a window manager that never maps the window (withhold_windows, built beside SEND-WM-REQUEST): the
#                    program ends by itself after a few seconds, saying so, status 1
#   destroyed-window another client destroys the window (XDestroyWindow, by xdotool): the program ends, saying so,
#                    status 1
#   deleted-folder   started in a folder deleted before the start: the report says that the folder is gone
#   rasterizer-threads  llvmpipe's thread count follows the CPUs the process may use: two under a two-CPU
#                    affinity, at most six otherwise; a malformed LP_NUM_THREADS is ignored with one warning
#   toolkit-options  the toolkit's own options on the command line (-stylesheet /dev/zero, -platform offscreen,
#                    -display with no server) never reach it: each is refused as an unknown option, status 2,
#                    before any window opens
#   busy-heap        a calm window holds at least 12 MiB less than a busy one: the memory that the first frame, of
#                    every cell, took is given back after a second of calm; then, with "Rain" checked and the pointer
#                    dragged without a pause, the process takes at most 100 page faults a second: the memory of each
#                    frame is kept for the next, not given back to the system and faulted in again (tens of
#                    thousands a second)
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
send_request="$6"
name="$(basename "$program")"
mkdir -p "$artefacts"

source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh"

# Waits until the window captioned Waves shows the picture, then closes it: status 0.
expect_picture_then_clean_close() {
  local id
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves${1:+ with $1}"
  read -r win_x win_y _ _ < <(window_position "$id")
  wait_for_view_check view "$name-$2.png" "$sample" || fail "the view does not show the picture${1:+ with $1}"
  rasterizer_threads >"$work/threads"
  "$send_request" delete "$id"
  wait_for_exit || fail "still running after the close request${1:+ with $1}"
  [ "$status" = 0 ] || fail "exit status $status after closing${1:+ with $1}"
}

# The session of the picture scenario: the picture and its controls, a drag, "RESET", "Rain".
picture_session() {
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
  move_in_view 60 80
  xdotool mousedown 1
  for step in $(seq 0 10); do
    move_in_view $((60 + step * 25)) $((80 + step * 20))
    sleep 0.03
  done
  xdotool mousemove $((win_x + 460)) $((win_y + 300))
  xdotool mouseup 1
  wait_for_view_change "$name-start.png" "$name-drag.png" || fail "the drag did not change the view"
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the drag"

  # "RESET" flattens the water: the view shows the still picture again.
  xdotool mousemove $((win_x + 440)) $((win_y + 504)) click 1
  wait_for_view_check view "$name-reset.png" "$sample" || fail "RESET did not bring back the still picture"

  # "Rain" makes drops fall on the still water.
  xdotool mousemove $((win_x + 200)) $((win_y + 512)) click 1
  wait_for_view_change "$name-reset.png" "$name-rain.png" || fail "no rain fell with Rain checked"
}

case "$scenario" in
picture)
  picture_session
  ;;
one-cpu)
  # The first CPU of those this test may use: the whole session held to it, as on a machine of one CPU.
  cpu="$(taskset -pc $$ | sed 's/.*: //' | cut -d, -f1 | cut -d- -f1)"
  program_prefix=(taskset -c "$cpu")
  fail_context="(taskset -c $cpu)"
  picture_session
  [ "$(rasterizer_threads)" = 1 ] || fail "llvmpipe runs $(rasterizer_threads) threads on one CPU instead of 1"
  "$send_request" delete "$id"
  wait_for_exit || fail "still running after the close request"
  [ "$status" = 0 ] || fail "exit status $status after closing"
  ;;
busy-heap)
  # AddressSanitizer's allocator keeps memory its own way, which this count does not describe.
  if [ -n "${ASAN_OPTIONS:-}" ]; then
    echo "SKIP ($name busy-heap): AddressSanitizer's allocator, not the C library's"
    exit 77
  fi
  cp "$sample" "$work/tmp400.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  wait_for_view_check view "$name-busy-heap-start.png" "$sample" || fail "the view does not show the picture"
  # The minor page faults of the whole process so far: the fields after the command's name, which may hold spaces.
  minor_faults() { awk '{ sub(/.*\) /, ""); print $8 }' "/proc/$pid/stat"; }
  resident() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
  # The first frame drew every cell; a second of calm frames after it gives its memory back.
  sleep 2
  calm="$(resident)"
  xdotool mousemove $((win_x + 200)) $((win_y + 512)) click 1
  move_in_view 200 200 mousedown 1
  # Round and round the view for 4 s, the first second to let the frames grow busy, then 3 s counted.
  drag_round() {
    for step in $(seq "$1" "$2"); do
      move_in_view $((200 + 150 * (step % 8 < 4 ? 1 : -1))) $((200 + 150 * ((step + 2) % 8 < 4 ? 1 : -1)))
      sleep 0.02
    done
  }
  drag_round 0 24
  before="$(minor_faults)"
  started="$(date +%s%N)"
  drag_round 25 100
  after="$(minor_faults)"
  ended="$(date +%s%N)"
  busy="$(resident)"
  xdotool mouseup 1
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the drag"
  per_second=$(((after - before) * 1000000000 / (ended - started)))
  echo "$((after - before)) page faults in $(((ended - started) / 1000000)) ms of rain and drag: $per_second a second"
  echo "resident: $calm kB calm, $busy kB busy"
  [ "$per_second" -le 100 ] ||
    fail "$per_second page faults a second with rain and a drag: the frames give their memory back and take it again"
  [ $((busy - calm)) -ge $((12 << 10)) ] ||
    fail "resident $calm kB calm against $busy kB busy: the calm window keeps the memory of the frames that drew"
  ;;
close)
  cp "$sample" "$work/tmp400.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  sleep 0.3
  "$send_request" delete "$id"
  wait_for_exit || fail "still running after the close request"
  [ "$status" = 0 ] || fail "exit status $status after closing"
  ;;
writes-nothing)
  # A home of its own, with the desktop's folders where they are by default. A picture chosen with Ctrl+O in the
  # file dialog, then the close: nothing is left in the home but the caches of the graphics and font libraries.
  export HOME="$work/home"
  mkdir -p "$HOME"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME
  cp "$sample" "$work/tmp400.bmp"
  cp "$sample" "$work/chosen.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  xdotool windowfocus --sync "$id" key ctrl+o
  dialog="$(wait_for_window '^Open a picture$')" || fail "Ctrl+O showed no file dialog"
  # The name field has the focus.
  xdotool windowfocus --sync "$dialog" type --delay 20 "$work/chosen.bmp"
  xdotool key Return
  dialog_gone() { ! xdotool search --onlyvisible --name '^Open a picture$' >/dev/null 2>&1; }
  wait_until dialog_gone || fail "the file dialog did not take the picture"
  "$send_request" delete "$id"
  wait_for_exit || fail "still running after the close request"
  [ "$status" = 0 ] || fail "exit status $status after closing"
  left="$(cd "$HOME" && find . -mindepth 1 -not -path './.cache' -not -path './.cache/*' | sort)"
  [ -z "$left" ] || fail "the program left in its home: $left"
  echo "kept in ~/.cache: $(cd "$HOME" && find .cache -mindepth 1 -maxdepth 1 2>/dev/null | tr '\n' ' ')"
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
    "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM|cannot open a window, as Qt says: \"could not connect to display\"; $advice"
    "env -u WAYLAND_DISPLAY DISPLAY=:65530 QT_QPA_PLATFORM=xcb|cannot open a window, as Qt says: \"could not connect to display :65530\"; $advice"
    "env QT_QPA_PLATFORM=no-such-platform|cannot open a window, as Qt says: \"Could not find the Qt platform plugin \\\"no-such-platform\\\" in \\\"\\\"\"; $advice"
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
toolkit-fatal)
  cp "$sample" "$work/tmp400.bmp"
  status=0
  (cd "$work" && exec timeout 30 env -u DISPLAY QT_QPA_PLATFORM=linuxfb QT_QPA_FB_DISABLE_INPUT=1 "$program" \
    >"$work/stdout" 2>"$work/stderr") || status=$?
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  expected="$name: Qt cannot go on, as it says: \"Cannot create window: no screens available\"; the program ends: start it again inside a working desktop session, with the memory it needs"
  [ "$(tail -n 1 "$work/stderr")" = "$expected" ] || fail "the last line of standard error is not \"$expected\""
  ;;
bad-scale-factor)
  cp "$sample" "$work/tmp400.bmp"
  for factor in 0 1e-9 1e9 nan inf -1 abc; do
    fail_context="(QT_SCALE_FACTOR=$factor)"
    expected="$name: QT_SCALE_FACTOR=\"$factor\" cannot be used: the window would be too small to see or larger than any screen; set it to a number from 0.1 to 16, or unset it"
    status=0
    (cd "$work" && exec timeout 30 env QT_SCALE_FACTOR="$factor" "$program" >"$work/stdout" 2>"$work/stderr") || status=$?
    [ "$status" = 1 ] || fail "exit status $status instead of 1"
    [ "$(cat "$work/stderr")" = "$expected" ] || fail "standard error is not the one line \"$expected\""
  done
  ;;
never-shown)
  cp "$sample" "$work/tmp400.bmp"
  withhold="$(dirname "$send_request")/withhold_windows"
  "$withhold" >"$work/withhold.out" 2>"$work/withhold.err" &
  withholder=$!
  for _ in $(seq 1 100); do
    grep -q ready "$work/withhold.out" 2>/dev/null && break
    kill -0 "$withholder" 2>/dev/null || fail "withhold_windows did not start: $(cat "$work/withhold.err")"
    sleep 0.1
  done
  start_program
  wait_for_exit || fail "still running 30 s after a start whose window never appeared"
  kill "$withholder" 2>/dev/null || true
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  expect_on_stderr "$name: the window has not appeared on screen 8 seconds after it was shown: the window system took it but shows nothing; the program ends: start it again inside a desktop session that shows its windows"
  ;;
destroyed-window)
  cp "$sample" "$work/tmp400.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  sleep 0.5
  xdotool windowclose "$id"
  wait_for_exit || fail "still running after its window was destroyed"
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  expect_on_stderr "$name: its window was destroyed by another program; the program ends"
  ;;
deleted-folder)
  mkdir "$work/gone"
  (cd "$work/gone" && rmdir "$work/gone" && exec "$program" >"$work/stdout" 2>"$work/stderr") &
  pid=$!
  box="$(wait_for_window "^$name\$")" || fail "no report box"
  xdotool windowfocus "$box" key Return
  wait_for_exit || fail "still running after the report was dismissed"
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  expect_on_stderr "$name: cannot load picture \"tmp400.bmp\": no such file; $name needs a 400 × 400 BMP picture named tmp400.bmp in the folder it is started from, which has been deleted: start it again from a folder that holds one"
  ;;
rasterizer-threads)
  cp "$sample" "$work/tmp400.bmp"
  # The first two CPUs of those this test may use.
  mapfile -t allowed < <(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ if (NF == 2) for (c = $1; c <= $2; ++c) print c; else print $1 }' | head -n 2)
  [ "${#allowed[@]}" = 2 ] || { echo "SKIP ($name $scenario): fewer than two CPUs to run on"; exit 0; }
  cpus="$(nproc)"
  all_cpus=$((cpus < 6 ? cpus : 6))
  cases=("taskset -c ${allowed[0]},${allowed[1]}|-|2|" "|-|$all_cpus|" "|abc|$all_cpus|$name: LP_NUM_THREADS=\"abc\" is not a number of threads and is ignored; give a whole number such as 4, or leave it unset")
  for entry in "${cases[@]}"; do
    IFS='|' read -r prefix given expected warning <<<"$entry"
    read -r -a program_prefix <<<"$prefix"
    fail_context="(${prefix:-whole affinity mask}, LP_NUM_THREADS ${given})"
    if [ "$given" = - ]; then unset LP_NUM_THREADS; else export LP_NUM_THREADS="$given"; fi
    start_program
    expect_picture_then_clean_close "$prefix" "threads-$expected"
    unset LP_NUM_THREADS
    [ "$(cat "$work/threads")" = "$expected" ] || fail "llvmpipe ran $(cat "$work/threads") threads instead of $expected"
    [ "$(cat "$work/stderr" | grep -v XDG_RUNTIME_DIR)" = "$warning" ] || fail "standard error is not \"$warning\""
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
    expected="$name: unknown option \"${program_args[0]}\"; the options are --record, --zoom, --fit, --help and --version"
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
