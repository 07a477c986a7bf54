#!/usr/bin/env bash
# A real program under an X11 window manager inside the X server that with_xvfb.sh started: every full-screen and
# maximise request and its undo, in three rounds, leaves the window in its frame at its size and place, in no
# maximised or full-screen state; the manager's close then ends the program with status 0. The window's icon, as
# the manager reads it, is the program's own. Each manager runs with settings of its own, so that nothing of this
# machine's changes the test.
#   framed_session.sh openbox|icewm|xfwm4|fluxbox|metacity PROGRAM SAMPLE SEND-WM-REQUEST ICON-32.PNG
set -euo pipefail

manager="$1"
program="$2"
sample="$3"
send_wm_request="$4"
icon="$5"
name="$(basename "$program")"
scenario="framed under $manager"

source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh"

manager_pid=""
manager_log="$work/manager.log"
trap 'cleanup_manager' EXIT
cleanup_manager() {
  local log=""
  [ -f "$manager_log" ] && log="$(tail -n 20 "$manager_log")"
  cleanup
  if [ -n "$manager_pid" ]; then
    kill "$manager_pid" 2>/dev/null || true
    wait "$manager_pid" 2>/dev/null || true
  fi
  [ -z "${failed:-}" ] || [ -z "$log" ] || printf -- '--- %s said:\n%s\n' "$manager" "$log" >&2
}
cp "$sample" "$work/tmp400.bmp"
# The managers' own settings and any they write stay in this run's folder.
export HOME="$work/home"
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_CONFIG_DIRS

case "$manager" in
openbox)
  echo '<openbox_config xmlns="http://openbox.org/3.4/rc"/>' >"$work/openbox.xml"
  command=(openbox --sm-disable --config-file "$work/openbox.xml")
  ;;
icewm)
  command=(icewm --config=/dev/null --theme=default)
  ;;
xfwm4)
  # Its settings come from xfconf over a session bus.
  start_session_bus
  command=(xfwm4 --compositor=off --sm-client-disable)
  ;;
fluxbox)
  # No wallpaper: the default style's would be set by a helper that leaves a message box up when it cannot.
  echo 'background: none' >"$work/fluxbox-style"
  echo "session.styleOverlay: $work/fluxbox-style" >"$work/fluxbox-init"
  command=(fluxbox -rc "$work/fluxbox-init")
  ;;
metacity)
  export GSETTINGS_BACKEND=memory
  command=(metacity --sm-disable --no-composite)
  ;;
*)
  echo "framed_session.sh: unknown window manager $manager" >&2
  exit 2
  ;;
esac
# The manager dies with this script, even when a time-out kills the script before its clean-up runs.
setpriv --pdeathsig KILL "${command[@]}" >"$manager_log" 2>&1 &
manager_pid=$!

# A window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window.
manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until manager_running || { failed=1; fail "$manager did not start"; }

start_program
id="$(wait_for_window '^Waves$')" || { failed=1; fail "no window captioned Waves"; }


# Where the client area is on the screen and its size, whether a frame holds it (its parent is not the root
# window), the frame's extents the manager announces, and whether it holds the window maximised or full screen.
placement() {
  local tree root parent extents state
  tree="$(xwininfo -tree -id "$id")"
  root="$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
  parent="$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")"
  extents="$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  state="$(xprop -id "$id" _NET_WM_STATE)"
  [[ "$state" == *MAXIMIZED* || "$state" == *FULLSCREEN* ]] && state=large || state=normal
  [ "$parent" != "$root" ] && parent=framed || parent=unframed
  xwininfo -id "$id" | awk -v framing="$parent" -v extents="$extents" -v state="$state" '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { print x "," y " " w "x" h " " framing " extents " extents " " state }'
}

# The placement once it has stayed the same for 0.3 s, within 6 s.
settled_placement() {
  local last="" now same=0
  for _ in $(seq 1 60); do
    now="$(placement)"
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 3 ] && break
    else
      same=0
      last="$now"
    fi
    sleep 0.1
  done
  echo "$now"
}

wait_until bash -c "xwininfo -id $id | grep -q 'Map State: IsViewable'" || fail "the window never showed"
expected="$(settled_placement)"
read -r _ size framing _ <<<"$expected"
[ "$size" = "${client_width}x$client_height" ] || fail "the client area is $size, not ${client_width}x$client_height"
[ "$framing" = framed ] || fail "$manager does not frame the window: $expected"
[[ "$expected" != *" extents 0, 0, 0, 0 "* ]] || fail "$manager announces no frame: $expected"
[[ "$expected" == *" normal" ]] || fail "the window starts maximised or full screen: $expected"

# The 32 x 32 bitmap of the window's icon (_NET_WM_ICON: width, height, then ARGB pixels, for each size) against
# the program's icon of that size: every pixel of some opacity within 2 in each channel.
differing="$(awk '
  NR == FNR { if (match($0, /\([0-9,]+\)/)) png[n++] = substr($0, RSTART + 1, RLENGTH - 2); next }
  {
    sub(/^[^=]*= /, ""); count = split($0, v, /, /)
    for (at = 1; at < count; at += 2 + v[at] * v[at + 1]) {
      if (v[at] != 32 || v[at + 1] != 32) continue
      found = 1
      for (i = 0; i < 1024; i++) {
        p = v[at + 2 + i]; a = int(p / 16777216) % 256; r = int(p / 65536) % 256; g = int(p / 256) % 256; b = p % 256
        split(png[i], c, /,/); pr = c[1]; pg = c[2]; pb = c[3]; pa = (4 in c) ? c[4] : 255
        if ((a - pa) ^ 2 > 4 || (pa >= 128 && ((r - pr) ^ 2 > 4 || (g - pg) ^ 2 > 4 || (b - pb) ^ 2 > 4))) bad++
      }
    }
  }
  END { print found ? bad + 0 : "none" }' <(convert "$icon" -depth 8 txt:- | tail -n +2) \
  <(xprop -id "$id" -notype -f _NET_WM_ICON 32c _NET_WM_ICON))"
[ "$differing" = 0 ] || fail "the window's 32 x 32 icon is not $icon: $differing pixels differ"

for round in 1 2 3; do
  for request in fullscreen unfullscreen maximize unmaximize; do
    "$send_wm_request" "$request" "$id"
    sleep 0.2
    now="$(settled_placement)"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after the $request request of round $round"
    [ "$now" = "$expected" ] ||
      fail "after the $request request of round $round the window is at $now, not at $expected"
  done
done

"$send_wm_request" close "$id"
wait_for_exit || fail "still running after $manager's close"
[ "$status" = 0 ] || fail "exit status $status after $manager's close"
echo "PASS ($name framed under $manager at $expected through 3 rounds of full-screen and maximise requests)"
