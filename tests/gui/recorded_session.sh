#!/usr/bin/env bash
# A session played with real X input (xdotool) and recorded with --record, then played again by the replay driver.
#   recorded_session.sh SCENARIO PROGRAM DRIVER SAMPLE ARTEFACT-DIR SCREENSHOT-CHECK SEND-WM-REQUEST
# Scenarios:
#   replayed  drags, "Rain", "Wall Toggle" and a drag placing walls, the "Viscosity:" slider, a picture opened with
#             Ctrl+O while it runs, "RESET" and more rain, for several seconds; then the water frozen (rain off,
#             viscosity at its right end) and the screen taken; Ctrl+S saves the view into the Pictures folder it
#             makes. The recording, replayed, ends with the view on the screen, and its `dump png` is Ctrl+S's file
#             byte for byte. Ctrl+M makes an MP4 in the Videos folder whose frames are those of the driver's --movie
#             of the recording's ticks as far as it goes.
#   killed    a recording of drags and rain whose program is killed (SIGKILL) ends with a whole tick and replays.
# Screenshots are kept in ARTEFACT-DIR. Every wait has a deadline.
set -euo pipefail

scenario="$1"
program="$2"
driver="$3"
sample="$4"
artefacts="$5"
check="$6"
send_request="$7"
name="$(basename "$program")"
mkdir -p "$artefacts"

source "$(dirname "${BASH_SOURCE[0]}")/program_session.sh"

# The picture opened while the program runs: the sample upside down, so that it shows.
flip_picture() {
  convert "$sample" -flip -type TrueColor "BMP3:$1"
}

# Clicks the window's control whose middle is at (x, y) of the client area.
click_at() {
  xdotool mousemove $((win_x + $1)) $((win_y + $2)) click 1
}

# A stroke through the view from (x, y), eleven moves of (dx, dy) with the button held.
stroke() {
  move_in_view "$1" "$2" mousedown 1
  for step in $(seq 1 11); do
    move_in_view $(($1 + step * $3)) $(($2 + step * $4))
    sleep 0.03
  done
  xdotool mouseup 1
}

# The id of the program's window of that exact name, once it is up.
wait_for_dialog() {
  local id
  for _ in $(seq 1 100); do
    id="$(xdotool search --all --pid "$pid" --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Gives the window the keyboard, and checks that it has it: a loaded machine may take a while.
focus_window() {
  for _ in $(seq 1 20); do
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}

# Takes screenshots until two in a row show the same view, the last one kept under the name given.
wait_for_still_view() {
  local previous="" current
  for _ in $(seq 1 30); do
    sleep 0.5
    screenshot "$1"
    current="$(convert "$artefacts/$1" -crop "400x400+$((win_x + 16))+$((win_y + 16))" +repage rgb:- | md5sum)"
    [ "$current" = "$previous" ] && return 0
    previous="$current"
  done
  return 1
}

# Presses Return until the dialog is gone: the first may only take a completion the dialog offers.
answer_dialog() {
  for _ in 1 2 3; do
    xdotool key Return
    for _ in $(seq 1 25); do
      sleep 0.2
      xdotool search --all --pid "$pid" --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    done
  done
  return 1
}

# Presses the key of a save, takes the name its dialog proposes and prints the file saved, matching the pattern,
# once it is there and the window of that title (the dialog, the progress of a movie) has gone.
save_with_key() {
  local file
  focus_window "$id" || return 1
  xdotool key "$1"
  wait_for_dialog "$2" >/dev/null || return 1
  answer_dialog "$2" || return 1
  for _ in $(seq 1 300); do
    # shellcheck disable=SC2206 # the pattern is meant to be expanded
    file=($3)
    if [ -f "${file[0]}" ] && ! xdotool search --all --pid "$pid" --onlyvisible --name "^$2\$" >/dev/null 2>&1; then
      echo "${file[0]}"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Starts the program on the sample with its recording going to session.txt and its home in the work folder.
start_recorded() {
  mkdir -p "$work/home"
  cp "$sample" "$work/first.bmp"
  program_prefix=(env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config")
  program_args=(--record "$work/session.txt" "$work/first.bmp")
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  wait_for_view_check view "$name-recorded-start.png" "$sample" || fail "the view does not show the picture"
}

replayed() {
  flip_picture "$work/second.bmp"
  start_recorded
  stroke 60 80 25 20
  click_at 200 512 # Rain
  sleep 1
  click_at 364 504 # Wall Toggle
  stroke 300 40 -5 25
  click_at 364 504
  click_at 150 504 # the "Viscosity:" track, right of the thumb: one step up
  stroke 350 300 -20 -10
  focus_window "$id" || fail "the window does not take the keyboard"
  xdotool key ctrl+o
  dialog="$(wait_for_dialog 'Open a picture')" || fail "Ctrl+O showed no file dialog"
  # Typed once the dialog has the keyboard and has settled: keys sent before go elsewhere. It opens on the folder
  # the program started in, so the name alone does.
  focus_window "$dialog" || fail "the file dialog does not take the keyboard"
  sleep 1
  xdotool type --delay 40 second.bmp
  answer_dialog 'Open a picture' || { screenshot "$name-open-dialog.png"; fail "the file dialog did not take the picture"; }
  stroke 100 300 20 -15
  sleep 1
  click_at 440 504 # RESET
  stroke 200 200 10 10
  sleep 1
  # Frozen: no rain, and at the right end of "Viscosity:" no wave moves; the marks left count down.
  click_at 200 512
  click_at 100 504
  xdotool key End
  wait_for_still_view "$name-recorded-end.png" || fail "the frozen water does not keep still"
  kill -0 "$pid" 2>/dev/null || fail "the program ended during the session"

  saved="$(save_with_key ctrl+s 'Save the view' "$work/home/Pictures/$name-????-??-??-??????.png")" ||
    fail "Ctrl+S saved no $name-YYYY-MM-DD-HHMMSS.png in the Pictures folder"
  movie="$(save_with_key ctrl+m 'Save movie' "$work/home/Videos/$name-????-??-??-??????.mp4")" ||
    fail "Ctrl+M made no $name-YYYY-MM-DD-HHMMSS.mp4 in the Videos folder"
  "$send_request" delete "$id"
  wait_for_exit || fail "still running after the close request"
  [ "$status" = 0 ] || fail "exit status $status after closing"

  grep -q '^open '"$work/second.bmp"'$' "$work/session.txt" || fail "the recording does not open the second picture"
  for event in press move release wall reset 'rain on' 'rain off' 'viscosity 2' 'viscosity 100' random tick; do
    grep -q "^$event" "$work/session.txt" || fail "the recording holds no \"$event\""
  done
  { cat "$work/session.txt"; echo "dump png $work/replayed.png"; } >"$work/replay.txt"
  "$driver" "$work/replay.txt" >"$work/dumps" 2>"$work/driver.err" || fail "the driver refused the recording: $(cat "$work/driver.err")"
  cp "$work/replayed.png" "$artefacts/$name-recorded-replayed.png"
  "$check" view "$artefacts/$name-recorded-end.png" "$work/replayed.png" "$win_x" "$win_y" ||
    fail "the replayed recording does not end with the view on the screen"
  cp "$saved" "$artefacts/$name-recorded-saved.png"
  cp "$work/session.txt" "$artefacts/$name-recorded-session.txt"
  cmp -s "$saved" "$work/replayed.png" || fail "Ctrl+S's file is not the replayed view's dump png"

  # The movie's frames are the driver's of the recording cut after as many ticks.
  frames="$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$movie")"
  [ "$frames" -gt 20 ] || fail "the movie has $frames frames"
  awk -v ticks="$frames" '{ print } /^tick$/ && ++seen == ticks { exit }' "$work/session.txt" >"$work/cut.txt"
  "$driver" --movie "$work/driven.mp4" "$work/cut.txt" || fail "the driver could not make the movie of the recording"
  ffmpeg -v error -i "$movie" -f framemd5 "$work/window.md5"
  ffmpeg -v error -i "$work/driven.mp4" -f framemd5 "$work/driven.md5"
  cmp -s <(grep -v '^#' "$work/window.md5") <(grep -v '^#' "$work/driven.md5") ||
    fail "the movie's frames are not those of the driver's movie of the recording"
}

killed() {
  start_recorded
  click_at 200 512
  stroke 60 80 25 20
  sleep 1
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  [ "$(tail -n 1 "$work/session.txt")" = tick ] || fail "the killed recording does not end with a whole tick"
  ticks="$(grep -c '^tick$' "$work/session.txt")"
  [ "$ticks" -gt 10 ] || fail "the killed recording holds $ticks ticks"
  "$driver" "$work/session.txt" >"$work/dumps" 2>"$work/driver.err" || fail "the driver refused the killed recording: $(cat "$work/driver.err")"
}

case "$scenario" in
replayed) replayed ;;
killed) killed ;;
*) fail "unknown scenario" ;;
esac
echo "PASS ($name $scenario)"
