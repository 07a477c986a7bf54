#!/usr/bin/env bash
# Starts a program the way a menu starts it from its entry, under the X server that with_xvfb.sh started,
# and checks that it shows the sample picture with its own window icon and the entry's window class, and
# closes cleanly; then the way a file manager's "Open with" starts it on a file, the entry's %f replaced by the
# file's path, and checks that it shows that file: a PNG of the sample picture turned left to right.
#   launch_from_menu_entry.sh ENTRY ROOT SAMPLE SCREENSHOT-CHECK SEND-WM-REQUEST ARTEFACT-DIR
# ROOT is put before the entry's Exec and Path: the folder a package was unpacked into, or "" for an
# installation in place.
set -euo pipefail
entry="$1"
root="$2"
sample="$3"
check="$4"
send_request="$5"
artefacts="$6"
mkdir -p "$artefacts"

exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[[ "$exec_line" == *" %f" ]] || fail "the entry's Exec does not take a file (%f): $exec_line"
program="$root${exec_line% %f}"
folder="$root$(sed -n 's/^Path=//p' "$entry")"
name="$(basename "$program")"
scenario="menu-entry"
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/gui/program_session.sh"

[ -x "$program" ] || fail "the entry's Exec does not name a program: $program"
[ -f "$folder/tmp400.bmp" ] || fail "the entry's Path holds no tmp400.bmp: $folder"
# Starts the program as the entry says, with the arguments given, and checks what it shows against the picture.
launch_and_check() {
  local shows="$1" shot="$2"
  shift 2
  (cd "$folder" && exec "$program" "$@" >"$work/stdout" 2>"$work/stderr") &
  pid=$!
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  wait_for_view_check view "$shot" "$shows" || fail "the view does not show $shows"
  # Read whole before matching: a reader that stops at the first match would cut xprop off mid-write.
  icon="$(xprop -id "$id" _NET_WM_ICON)"
  [[ "$icon" == *"Icon ("* ]] || fail "the window has no icon"
  # A menu ties the window to its entry by the window's class.
  window_class="$(xprop -id "$id" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')"
  [ "$window_class" = "$(sed -n 's/^StartupWMClass=//p' "$entry")" ] ||
    fail "window class \"$window_class\" is not the entry's StartupWMClass"
  "$send_request" delete "$id"
  wait_for_exit || fail "still running after the close request"
  [ "$status" = 0 ] || fail "exit status $status after closing"
}

# From the menu, no file: the sample picture beside the entry's Path.
launch_and_check "$sample" "$name-from-menu.png"

# "Open with": a picture the entry says it takes, in a folder of its own; a launcher puts its path for %f.
grep -q '^MimeType=.*image/png;' "$entry" || fail "the entry does not list image/png"
convert "$sample" -flop "$work/turned.png"
convert "$sample" -flop -type TrueColor "BMP3:$work/turned.bmp"
launch_and_check "$work/turned.bmp" "$name-open-with.png" "$work/turned.png"
echo "PASS ($name started from $(basename "$entry"), with and without a file)"
