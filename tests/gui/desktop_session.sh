#!/usr/bin/env bash
# One run of a real program binary on a desktop inside the X server that with_xvfb.sh started: under the
# openbox window manager on X11, or in a weston compositor (its X11 back end, software rendering) on Wayland.
#   desktop_session.sh openbox|weston PROGRAM SAMPLE ARTEFACT-DIR SCREENSHOT-CHECK SEND-WM-REQUEST
# The window must show the picture and take a stroke; under openbox the window manager must offer neither
# maximising nor resizing it. Then, with "Rain" checked so that the view is painted on every tick, the
# desktop's own maximise and full-screen requests are sent (openbox: _NET_WM_STATE messages and its title
# bar's maximise button; weston: its Super+Shift+M and Super+Shift+F bindings, the maximise button of the
# title bar that Qt draws, and a drag on the frame's corner), after each of which the program must still run
# at its size and place, and then a burst of maximise requests in a row, after which the same holds. On
# weston no configuration that gives a size may have been acknowledged at a larger one, and a few seconds of
# rain before the requests must commit frames without saying the size limits again. With "Rain" off
# and RESET the view must show the picture again and take a stroke, and the desktop's close (openbox:
# _NET_CLOSE_WINDOW; weston: the title bar's close button) must end the program with status 0. Every wait has
# a deadline.
set -euo pipefail

desktop="$1"
program="$2"
sample="$3"
artefacts="$4"
check="$5"
send_wm_request="$6"
name="$(basename "$program")"
scenario="$desktop"
# The start of the names of this run's screenshots, which share the folder with the other runs'.
shots="$name-$desktop"
mkdir -p "$artefacts"

source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh"

desktop_pid=""
cp "$sample" "$work/tmp400.bmp"

stop_desktop() {
  if [ -n "$desktop_pid" ]; then
    kill "$desktop_pid" 2>/dev/null || true
    wait "$desktop_pid" 2>/dev/null || true
  fi
}

# Stops the program (program_session.sh's cleanup), then the desktop, and keeps the desktop's log.
trap 'cleanup; stop_desktop; cp "$desktop_log" "$artefacts/$shots.log" 2>/dev/null || true' EXIT
desktop_log="$(mktemp)"


# Moves the pointer the desktop's way (pointer_to) to the point that COMMAND prints, "X Y" (view_point, title_button).
#   pointer_to_point COMMAND ARG...
pointer_to_point() {
  local x y
  read -r x y < <("$@")
  pointer_to "$x" "$y"
}

# A drag across the view with real pointer events; the view must change.
stroke() {
  local shot="$1"
  screenshot "$shots-$shot-before.png"
  pointer_to_point view_point 60 80
  xdotool mousedown 1
  for step in $(seq 0 10); do
    move_in_view $((60 + step * 25)) $((80 + step * 20))
    sleep 0.03
  done
  xdotool mouseup 1
  park_pointer
  sleep 0.3
  screenshot "$shots-$shot.png"
  "$check" changed "$artefacts/$shots-$shot-before.png" "$artefacts/$shots-$shot.png" "$win_x" "$win_y" ||
    fail "the stroke ($shot) did not change the view"
}

case "$desktop" in
openbox)
  # Openbox's own settings, so that nothing of this machine's changes the test.
  config="$work/openbox.xml"
  echo '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$config"
  # Each desktop dies with this script, even when a time-out kills the script before its clean-up runs.
  setpriv --pdeathsig KILL openbox --sm-disable --config-file "$config" >"$desktop_log" 2>&1 &
  desktop_pid=$!
  # A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window.
  wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_until wm_running || fail "openbox did not start"

  pointer_to() { xdotool mousemove "$1" "$2"; sleep 0.1; }
  park_pointer() { xdotool mousemove 0 0; }
  # The client area's position on the screen and its size, as the X server has them (xdotool reports a
  # reparented window's position in its frame).
  client_geometry() {
    xwininfo -id "$id" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
      /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
  }
  find_window() {
    id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
    read -r win_x win_y _ _ < <(client_geometry)
  }
  # The client area must keep its size and place, and the window manager must not hold it maximised or full
  # screen.
  expect_unchanged() {
    local geometry state
    geometry="$(client_geometry)"
    [ "$geometry" = "$win_x $win_y $client_width $client_height" ] ||
      fail "after $1 the client area is at and of $geometry, not $win_x $win_y $client_width $client_height"
    state="$(xprop -id "$id" _NET_WM_STATE)"
    [[ "$state" != *MAXIMIZED* && "$state" != *FULLSCREEN* ]] || fail "after $1 the window is still $state"
  }
  large_requests=("maximise request" "full-screen request" "maximise button")
  burst_request="maximise request"
  # The window manager must offer neither maximising nor resizing the window.
  expect_fixed_size_actions() {
    local actions
    actions="$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)"
    [[ "$actions" != *_NET_WM_ACTION_MAXIMIZE* && "$actions" != *_NET_WM_ACTION_RESIZE* ]] ||
      fail "openbox offers to maximise or resize the window: $actions"
  }
  send_large_request() {
    case "$1" in
    "maximise request") "$send_wm_request" maximize "$id" ;;
    "full-screen request") "$send_wm_request" fullscreen "$id" ;;
    # Openbox's own title bar, 20 pixels tall in its default theme, ends in the buttons minimise, maximise and
    # close, 16 pixels apart.
    "maximise button")
      pointer_to $((win_x + client_width - 26)) $((win_y - 10))
      xdotool click 1
      park_pointer
      ;;
    esac
  }
  close_through_desktop() { "$send_wm_request" close "$id"; }
  start_program
  ;;
weston)
  # The compositor's own folder for its socket, private to this run.
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # Its output is smaller than the X screen, so that the pointer can leave it (see pointer_to); no idle time
  # out, which would lock the screen.
  setpriv --pdeathsig KILL weston --backend=x11-backend.so --use-pixman --width=1000 --height=740 --socket=waves-test --idle-time=0 \
    --no-config --log="$desktop_log" >/dev/null 2>&1 &
  desktop_pid=$!
  compositor_running() { [ -S "$XDG_RUNTIME_DIR/waves-test" ]; }
  wait_until compositor_running || fail "weston did not start"

  # The compositor loses track of the pointer when a screenshot grabs the X server: leaving its window and
  # coming back tells it again where the pointer is.
  pointer_to() {
    park_pointer
    sleep 0.1
    xdotool mousemove "$1" "$2"
    sleep 0.2
  }
  # The compositor goes on drawing its pointer where it last saw it: in its bottom left corner, away from any
  # window, before the pointer leaves.
  park_pointer() {
    xdotool mousemove 3 737
    sleep 0.1
    xdotool mousemove 1015 760
  }
  # No tool reports where a compositor puts a window: the screen shows it, by the picture in its view.
  find_window() {
    local place=""
    park_pointer
    for _ in $(seq 1 40); do
      sleep 0.5
      kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed the picture"
      screenshot "$shots-found.png"
      place="$("$check" locate "$artefacts/$shots-found.png" "$sample" 2>/dev/null)" && break
    done
    [ -n "$place" ] || fail "no window on the compositor's screen shows the picture"
    park_pointer
    read -r win_x win_y <<<"$place"
    cp "$artefacts/$shots-found.png" "$artefacts/$shots-normal.png"
  }
  # A window that moved or grew would cover part of the ring of screen around where it was.
  expect_unchanged() {
    local shot
    shot="$shots-after-$(tr -c 'a-zA-Z0-9\n' - <<<"$1").png"
    screenshot "$shot"
    "$check" same-around "$artefacts/$shots-normal.png" "$artefacts/$shot" "$win_x" "$win_y" \
      "$client_width" "$client_height" || fail "after $1 the window is not where it was at its size"
  }
  # Qt draws the title bar on Wayland: 30 pixels above the client area, its buttons 18 pixels wide, the
  # close button 8 pixels from the right edge of the 3-pixel frame, the maximise button 5 pixels left of it.
  title_button() {
    local from_right="$1"
    echo "$((win_x + client_width + 3 - 8 - 9 - from_right * 23)) $((win_y - 15))"
  }
  large_requests=("Super+Shift+M" "Super+Shift+F" "maximise button" "frame corner drag")
  # The request that the program itself sends from inside its own event handling, so that the compositor's
  # answer comes while the program is busiest: the likeliest to meet a paint.
  burst_request="maximise button"
  send_large_request() {
    case "$1" in
    "maximise button") pointer_to_point title_button 1 && xdotool click 1 ;;
    # The frame's bottom right corner, which Qt's title bar hands to the compositor to resize from.
    "frame corner drag")
      pointer_to $((win_x + client_width + 1)) $((win_y + client_height + 1))
      xdotool mousedown 1
      for step in $(seq 1 10); do
        xdotool mousemove $((win_x + client_width + 1 + step * 15)) $((win_y + client_height + 1 + step * 12))
        sleep 0.03
      done
      xdotool mouseup 1
      ;;
    # Keys go to the compositor's window while the pointer is over it, and from there to the active window.
    *) pointer_to_point view_point 390 390 && xdotool key "$(tr 'A-Z' 'a-z' <<<"$1")" ;;
    esac
    park_pointer
  }
  # A button of Qt's title bar acts on a press and a release both over it. A click the compositor passes on
  # before Qt has seen the pointer come over the button is lost, so it is given up to three times.
  close_through_desktop() {
    for _ in 1 2 3; do
      pointer_to_point title_button 0
      sleep 0.3
      xdotool mousedown 1
      sleep 0.1
      xdotool mouseup 1
      timeout 5 tail --pid="$pid" --sleep-interval=0.1 -f /dev/null && return 0
    done
  }
  # The program's side of the protocol, as libwayland logs it, goes to its own file; the rest of its standard
  # error stays where the failure messages show it. Logging every message also slows the program's handling
  # of each one, which widens the gaps in which a configuration can come while the window is painting.
  protocol_log="$artefacts/$shots-protocol.log"
  program_prefix=(env WAYLAND_DEBUG=client bash -c \
    'exec "$@" 2> >(tee "$0" | grep --line-buffered -v "^\[ *[0-9]*\.[0-9]*\] " >&2)' "$protocol_log")
  # Qt bounds the size a configuration gives by the window's size limits. The protocol wants a maximised
  # window at the size it is given (weston ends the connection otherwise) and a full-screen or resizing one at
  # most that size: no configuration may be acknowledged at a larger size than it gives. Leaves in
  # $configurations how many configurations gave a size.
  expect_configurations_applied() {
    local result wrong
    result="$(awk '
      / -> / && /xdg_surface@[0-9]+\.set_window_geometry\(/ {
        s = $0; sub(/.*set_window_geometry\(/, "", s); sub(/\).*/, "", s); split(s, a, /, /)
        width = a[3]; height = a[4]
      }
      !/ -> / && /xdg_toplevel@[0-9]+\.configure\(/ {
        s = $0; sub(/.*\.configure\(/, "", s); split(s, a, /, /)
        given_width = a[1] + 0; given_height = a[2] + 0
      }
      / -> / && /xdg_surface@[0-9]+\.ack_configure\(/ && given_width > 0 && given_height > 0 {
        count++
        if ((width > given_width || height > given_height) && wrong == "")
          wrong = given_width " x " given_height " acknowledged at " width " x " height
        given_width = 0
      }
      END { print count + 0 "|" wrong }' "$protocol_log")"
    configurations="${result%%|*}"
    wrong="${result#*|}"
    [ -z "$wrong" ] || fail "a configuration of $wrong (see $protocol_log)"
    [ "$configurations" -gt 0 ] || fail "the compositor sent no configuration with a size: no request reached it"
  }
  # The window says its size limits when it starts and around each maximised state, never with its frames: in a
  # few seconds of rain with no request, many frames and no limits.
  quiet_rain_seconds=3
  expect_limits_said_once() {
    local from="$1" commits limits
    commits="$(tail -n +"$from" "$protocol_log" | grep -c -- '-> wl_surface@[0-9]*\.commit()' || true)"
    limits="$(tail -n +"$from" "$protocol_log" | grep -c -- '-> xdg_toplevel@[0-9]*\.set_m\(in\|ax\)_size(' || true)"
    # Twenty frames a second, or on a busy machine at least a few.
    [ "$commits" -ge 3 ] || fail "only $commits frames committed in $quiet_rain_seconds s of rain"
    [ "$limits" = 0 ] || fail "$limits size-limit requests with $commits frames in $quiet_rain_seconds s of rain"
  }
  # The program alone talks to the compositor, and cannot fall back to the X server.
  x_display="$DISPLAY"
  unset DISPLAY
  export WAYLAND_DISPLAY=waves-test QT_QPA_PLATFORM=wayland
  start_program
  export DISPLAY="$x_display"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  ;;
*)
  echo "desktop_session.sh: unknown desktop $desktop" >&2
  exit 2
  ;;
esac

find_window
if [ "$desktop" = openbox ]; then
  expect_fixed_size_actions
fi
wait_for_view_check view "$shots-start.png" "$sample" || fail "the view does not show the picture"
stroke stroke
# A control of the form, clicked at client point (x, y).
click_control() {
  pointer_to $((win_x + $1)) $((win_y + $2))
  xdotool click 1
  park_pointer
}
rain_box=(200 512)
reset_button=(440 504)
# A configuration that comes while the window is painting is applied by the end of that paint.
click_control "${rain_box[@]}"
limit_requests=""
if [ "$desktop" = weston ]; then
  quiet_from="$(($(wc -l <"$protocol_log") + 1))"
  sleep "$quiet_rain_seconds"
  expect_limits_said_once "$quiet_from"
fi
for request in "${large_requests[@]}"; do
  send_large_request "$request"
  sleep 1.5
  kill -0 "$pid" 2>/dev/null || fail "the program ended after the $request"
  expect_unchanged "the $request"
done
for _ in $(seq 1 20); do
  send_large_request "$burst_request"
  sleep 0.3
done
sleep 1.5
kill -0 "$pid" 2>/dev/null || fail "the program ended in a burst of the $burst_request"
expect_unchanged "a burst of the $burst_request"
configurations=""
if [ "$desktop" = weston ]; then
  expect_configurations_applied
  limit_requests="$(grep -c -- '-> xdg_toplevel@[0-9]*\.set_min_size(' "$protocol_log" || true)"
fi
click_control "${rain_box[@]}"
sleep 0.5
click_control "${reset_button[@]}"
wait_for_view_check view "$shots-reset.png" "$sample" || fail "after RESET with Rain off the view does not show the picture"
stroke stroke-after-requests
close_through_desktop
if ! wait_for_exit; then
  screenshot "$shots-not-closed.png"
  fail "still running after the desktop's close"
fi
[ "$status" = 0 ] || fail "exit status $status after the desktop's close"
echo "PASS ($name on $desktop${configurations:+, $configurations configurations with a size applied within it}${limit_requests:+, $limit_requests minimum sizes said})"
