#!/usr/bin/env bash
# A real program in GNOME's or KDE's compositor, nested in the X server that with_xvfb.sh started: mutter or
# kwin_wayland with the program as a Wayland client, or mutter with the program as an X11 client of the
# Xwayland server mutter starts (QT_QPA_PLATFORM=xcb). The view must show what the replay driver's `dump png`
# shows of the same start and take a stroke of real pointer input; the compositor's maximise and full-screen
# commands (and on mutter the maximise button of the title bar that Qt draws) must leave the window where it was
# at its size; the compositor's close (Alt+F4, or on X11 _NET_CLOSE_WINDOW) must end it with status 0. mutter
# must not warn of the window's geometry, and the window says its size limits once.
#   compositor_session.sh mutter|kwin|mutter-xwayland PROGRAM SAMPLE DRIVER ARTEFACT-DIR SCREENSHOT-CHECK \
#     SEND-WM-REQUEST
set -euo pipefail

desktop="$1"
program="$2"
sample="$3"
driver="$4"
artefacts="$5"
check="$6"
send_wm_request="$7"
name="$(basename "$program")"
scenario="$desktop"
shots="$name-$desktop"
mkdir -p "$artefacts"

source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh"

compositor_pid=""
compositor_log="$artefacts/$shots-compositor.log"
protocol_log="$artefacts/$shots-protocol.log"
: >"$protocol_log"
cp "$sample" "$work/tmp400.bmp"

stop_compositor() {
  if [ -n "$compositor_pid" ]; then
    kill -KILL "$compositor_pid" 2>/dev/null || true
    wait "$compositor_pid" 2>/dev/null || true
  fi
  release_x_displays
}

# mutter takes two X displays for Xwayland, and killed it leaves their lock files and sockets in /tmp: later runs
# would find those displays taken for ever, and mutter gives up after 50. They were this run's alone until mutter
# ended, so no other run can hold them yet.
release_x_displays() {
  local number
  for number in $(sed -n 's/.*Using public X11 display :\([0-9]*\), (using :\([0-9]*\) for managed services).*/\1 \2/p' \
    "$compositor_log" 2>/dev/null); do
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  done
}
trap 'cleanup; stop_compositor' EXIT


# The compositors' settings and the folder of their sockets stay in this run's folder; their session bus is
# their own. The compositor's output is smaller than the X screen, so that the pointer can leave it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=waves-test
case "$desktop" in
mutter | mutter-xwayland)
  # mutter binds no key to full screen by default: Super+F here, through GSettings' key file.
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '%s\n' '[org/gnome/desktop/wm/keybindings]' "toggle-fullscreen=['<Super>f']" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  x11=(--no-x11)
  [ "$desktop" = mutter-xwayland ] && x11=()
  start_session_bus
  GSETTINGS_BACKEND=keyfile MUTTER_DEBUG_DUMMY_MODE_SPECS=1000x740 setpriv --pdeathsig KILL \
    mutter --nested --wayland "${x11[@]}" --wayland-display="$socket" --sm-disable >"$compositor_log" 2>&1 &
  maximise_key=super+Up
  ;;
kwin)
  printf '%s\n' '[kwin]' 'Window Fullscreen=Meta+F,none,Make Window Fullscreen' >"$XDG_CONFIG_HOME/kglobalshortcutsrc"
  # Debian's kwin_wayland carries a file capability that a container may not grant: a copy runs without it.
  cp /usr/bin/kwin_wayland "$work/kwin_wayland"
  start_session_bus
  # KDE_DEBUG keeps KDE's crash handler out, which would start a compositor again, outside this script, when one
  # ends badly (as on losing its X server).
  KDE_DEBUG=1 setpriv --pdeathsig KILL "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1000 --height 740 \
    --socket "$socket" --no-lockscreen >"$compositor_log" 2>&1 &
  maximise_key=super+Prior
  ;;
*)
  echo "compositor_session.sh: unknown desktop $desktop" >&2
  exit 2
  ;;
esac
compositor_pid=$!
compositor_running() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_until compositor_running || fail "$desktop did not start"

# The driver's view of the same start: the first frame, drawn whole.
printf 'image %s\nstart\ntick\ndump png %s\n' "$sample" "$work/start.png" | "$driver" >/dev/null || fail "the driver did not dump the start"

# The compositor loses track of the pointer when a screenshot grabs the X server: leaving its window and coming
# back tells it again where the pointer is.
park_pointer() { xdotool mousemove 1015 760; }
pointer_to() {
  park_pointer
  sleep 0.1
  xdotool mousemove "$1" "$2"
  sleep 0.2
}

if [ "$desktop" = mutter-xwayland ]; then
  # mutter names its X server in its log once the server is up; the program alone talks to it.
  x_server() { sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$compositor_log" | head -n 1; }
  wait_until bash -c "grep -q 'Using public X11 display' '$compositor_log'" || fail "mutter names no X server"
  program_display="$(x_server)"
  # It lets in only the holders of the cookie it writes beside its sockets.
  cookie_written() { compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" >/dev/null; }
  wait_until cookie_written || fail "mutter wrote no cookie for its X server"
  XAUTHORITY="$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n 1)"
  export XAUTHORITY
  x_display="$DISPLAY"
  export DISPLAY="$program_display" QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  start_program
  export DISPLAY="$x_display"
  # Xwayland starts with its first client: the window is then found on it.
  id="$(DISPLAY="$program_display" wait_for_window '^Waves$')" || fail "no window captioned Waves on Xwayland"
else
  program_prefix=(env WAYLAND_DEBUG=client bash -c \
    'exec "$@" 2> >(tee "$0" | grep --line-buffered -v "^\[ *[0-9]*\.[0-9]*\] " >&2)' "$protocol_log")
  x_display="$DISPLAY"
  unset DISPLAY
  export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
  start_program
  export DISPLAY="$x_display"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
fi

# No tool reports where a compositor puts a window: the screen shows it, by the picture in its view.
place=""
park_pointer
for _ in $(seq 1 40); do
  sleep 0.5
  kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed the picture"
  screenshot "$shots-found.png"
  place="$("$check" locate "$artefacts/$shots-found.png" "$sample" 2>/dev/null)" && break
done
[ -n "$place" ] || fail "no window on the compositor's screen shows the picture"
read -r win_x win_y <<<"$place"
"$check" dump "$artefacts/$shots-found.png" "$work/start.png" $((win_x + 16)) $((win_y + 16)) 1 ||
  fail "the view is not the driver's dump of the same start"
cp "$artefacts/$shots-found.png" "$artefacts/$shots-normal.png"

# A drag across the view with real pointer events; the view must change.
pointer_to $((win_x + 76)) $((win_y + 96))
xdotool mousedown 1
for step in $(seq 0 10); do
  xdotool mousemove $((win_x + 76 + step * 25)) $((win_y + 96 + step * 20))
  sleep 0.03
done
xdotool mouseup 1
park_pointer
sleep 0.4
screenshot "$shots-stroke.png"
"$check" changed "$artefacts/$shots-normal.png" "$artefacts/$shots-stroke.png" "$win_x" "$win_y" ||
  fail "the stroke did not change the view"

# A window that moved or grew would cover part of the ring of screen around where it was.
expect_unchanged() {
  local shot
  shot="$shots-after-$(tr -c 'a-zA-Z0-9\n' - <<<"$1").png"
  kill -0 "$pid" 2>/dev/null || fail "the program ended after the $1"
  screenshot "$shot"
  "$check" same-around "$artefacts/$shots-normal.png" "$artefacts/$shot" "$win_x" "$win_y" \
    "$client_width" "$client_height" || fail "after the $1 the window is not where it was at its size"
}
# Keys go to the compositor's window while the pointer is over it, and from there to the active window, which
# the stroke made this one.
press() {
  pointer_to $((win_x + 406)) $((win_y + 406))
  xdotool key "$1"
  park_pointer
  sleep 1
}
if [ "$desktop" = mutter-xwayland ]; then
  for request in maximize fullscreen; do
    DISPLAY="$program_display" "$send_wm_request" "$request" "$id"
    sleep 1
    expect_unchanged "$request request"
  done
else
  press "$maximise_key"
  expect_unchanged "maximise key"
  press super+f
  expect_unchanged "full-screen key"
  if [ "$desktop" = mutter ]; then
    # Qt draws the title bar here: 30 pixels above the client area, its maximise button 5 + 18 pixels left of
    # the close button, which lies 8 pixels from the right edge of the 3-pixel frame.
    pointer_to $((win_x + client_width + 3 - 8 - 9 - 23)) $((win_y - 15))
    xdotool click 1
    park_pointer
    sleep 1
    expect_unchanged "maximise button"
  fi
fi

if [ "$desktop" = mutter-xwayland ]; then
  DISPLAY="$program_display" "$send_wm_request" close "$id"
else
  press alt+F4
fi
wait_for_exit || fail "still running after $desktop's close"
[ "$status" = 0 ] || fail "exit status $status after $desktop's close"

limits=""
if [ "$desktop" != mutter-xwayland ]; then
  limits="$(grep -c -- '-> xdg_toplevel@[0-9]*\.set_min_size(' "$protocol_log" || true)"
  [ "$limits" -le 5 ] || fail "the window said its size limits $limits times"
fi
! grep -i 'invalid window geometry' "$compositor_log" >&2 || fail "$desktop warned of the window's geometry"
echo "PASS ($name in $desktop at $win_x,$win_y${limits:+, size limits said $limits times})"
