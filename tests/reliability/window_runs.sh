#!/usr/bin/env bash
# End-to-end runs of a program binary on bad pictures and one long run, under the X server that
# tests/gui/with_xvfb.sh started.
#   window_runs.sh SCENARIO PROGRAM CORPUS SAMPLE SEND-WM-REQUEST SCREENSHOT-CHECK [CORPUS-FILE [OUTCOME]]
# CORPUS is the folder that a corpus tool (waves-bmp-corpus or waves-opened-corpus FOLDER) wrote once for every
# run; the runs only read it.
# Scenarios:
#   unreadable-picture  tmp400.bmp without read permission (as root: the program runs as nobody)
#   directory-picture   tmp400.bmp is a directory
#   fifo-picture        tmp400.bmp is a named pipe that nothing writes: refused at once, never waited on
#   corpus-picture      tmp400.bmp is CORPUS-FILE of CORPUS, the bitmap corpus: a file that loads opens the window
#                       and closes with status 0; any other gets the report and a non-zero status
#   named-picture       the program is started on CORPUS-FILE of CORPUS, the corpus of the other formats, named on its
#                       command line, which OUTCOME (loads, refused or too-large) says what comes of: the window,
#                       closed with status 0, nothing on standard error; or the report naming the file and how to
#                       name a picture, or for a picture too large how to make a smaller copy, its one line on
#                       standard error, no main window, status 1
#   named-sample        the program is started on a PNG of the sample picture named on its command line, in a
#                       folder without tmp400.bmp: the view shows the sample picture pixel for pixel
#   minute-with-rain    a minute with "Rain" checked and strokes across and out of the view, then a close
#                       request: exit status 0
#   thread-limits       under process limits (prlimit --nproc) of a user of its own: with 1 or 3 threads allowed it
#                       ends at once, saying it cannot start; from 4 up to the threads it is measured to need on
#                       this machine, it says it cannot start or shows the picture; with two more, the window
#                       shows the picture
#   descriptor-limits   with 5 or 20 open files allowed it ends at once, saying so; with a soft limit of 12 that
#                       may be raised, the window shows the picture
#   stack-limits        with a stack of 64 KiB (ulimit -s) it ends at once, saying so; with a soft limit of 64 KiB that
#                       may be raised, the window shows the picture
#   memory-limits       with 150, 250 or 600 MiB of address space it ends at once, saying so; with 1.2 or 2 GiB,
#                       the window shows the picture (not under AddressSanitizer, which needs terabytes)
# A failing start must show the report naming tmp400.bmp and never the main window. Every wait has a deadline.
set -euo pipefail

# The lines on the program's standard error but the toolkit's word on where it keeps its runtime files, which comes
# from the test's environment.
decoder_lines() {
  grep -cv '^QStandardPaths: ' "$work/stderr" || true
}

scenario="$1"
program="$2"
corpus="$3"
sample="$4"
send_request="$5"
check="$6"
corpus_file="${7:-}"
outcome="${8:-}"
name="$(basename "$program")"

fail_context="$corpus_file"
source "$(dirname "${BASH_SOURCE[0]}")/../gui/program_session.sh"

close_and_expect_success() {
  "$send_request" delete "$1"
  wait_for_exit || fail "still running after the close request"
  [ "$status" = 0 ] || fail "exit status $status after closing"
}

artefacts="$work/screenshots"
mkdir -p "$artefacts"

# Starts the program through prlimit with the given limits, as the user given if any, and expects it to end
# within the deadline with status 1 and its last line beginning with what it must say after the program's name.
expect_refused_start() {
  local user="$1" says="$2"
  shift 2
  fail_context="(prlimit $*)"
  program_prefix=(prlimit "$@")
  start_program "$user"
  wait_for_exit || fail "still running after 30 s"
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  tail -n 1 "$work/stderr" | grep -qF "$name: $says" || fail "the last line does not say \"$says\""
}

# The same, expecting the window to show the picture and to close with status 0.
expect_working_start() {
  local user="$1" id
  shift
  fail_context="(prlimit $*)"
  program_prefix=(prlimit "$@")
  start_program "$user"
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  wait_for_view_check view "limited.png" "$sample" || fail "the view does not show the picture"
  rasterizer_threads >"$work/threads"
  close_and_expect_success "$id"
}

# Sets `need` to the most threads the program runs, as the user given, once its view shows the picture: counted five times over
# a second, as the toolkit starts some of its threads only when it has work for them. The rasterizer draws on
# the window's thread (LP_NUM_THREADS=0), so that this is what the toolkit and the driver need on this machine.
threads_needed() {
  local user="$1" id count
  need=0
  fail_context="(measuring the threads needed)"
  program_prefix=(env LP_NUM_THREADS=0 prlimit --nproc=1000)
  start_program "$user"
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  wait_for_view_check view "measuring.png" "$sample" >/dev/null || fail "the view does not show the picture"
  for _ in 1 2 3 4 5; do
    count="$(find "/proc/$pid/task" -mindepth 1 -maxdepth 1 | wc -l)"
    [ "$count" -le "$need" ] || need="$count"
    sleep 0.2
  done
  close_and_expect_success "$id"
}

# Under the given limits, as the user given, the program either ends within the deadline with status 1 and a last
# line saying it cannot start, or shows the picture and closes with status 0.
expect_refused_or_working_start() {
  local user="$1" id
  shift
  fail_context="(prlimit $*)"
  program_prefix=(prlimit "$@")
  start_program "$user"
  # Until it ends or its view shows the picture: a thread may fail after the window has appeared.
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    id="$(xdotool search --onlyvisible --name '^Waves$' 2>/dev/null | head -n 1)" || id=""
    if [ -n "$id" ] && read -r win_x win_y _ _ < <(window_position "$id" 2>/dev/null) && screenshot limited.png &&
      "$check" view "$artefacts/limited.png" "$sample" "$win_x" "$win_y" >/dev/null 2>&1; then
      close_and_expect_success "$id"
      echo "prlimit $*: works"
      return 0
    fi
    sleep 0.1
  done
  wait_for_exit || fail "neither shows the picture nor ends"
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  tail -n 1 "$work/stderr" | grep -qF "$name: cannot start" || fail "the last line does not say \"cannot start\""
  echo "prlimit $*: cannot start"
}

# Sets `user` to a user number of this run's own, with no account and no other process: the process limit
# counts every thread of a user, and another test's threads must not count against this one. Its home and
# runtime folders are in the work folder.
take_own_user() {
  user=$((3000000 + ${WAVES_RUN_PID:-$$}))
  ! pgrep -U "$user" >/dev/null || fail "user $user already runs processes"
  chmod 755 "$work"
  chmod 644 "$work/tmp400.bmp"
  mkdir -m 700 "$work/runtime"
  chown "$user:$user" "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
}

case "$scenario" in
unreadable-picture)
  cp "$sample" "$work/tmp400.bmp"
  chmod 000 "$work/tmp400.bmp"
  user=""
  if [ "$(id -u)" = 0 ]; then
    # Root reads any file: the program runs as nobody, who may enter the folder but not read the picture.
    chmod 755 "$work"
    user=nobody
    setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups true 2>/dev/null ||
      { echo "SKIP ($name $scenario): cannot run as nobody with setpriv"; exit 0; }
  fi
  start_program "$user"
  expect_report "permission denied"
  ;;
directory-picture)
  mkdir "$work/tmp400.bmp"
  start_program
  expect_report "directory"
  ;;
fifo-picture)
  mkfifo "$work/tmp400.bmp"
  start_program
  expect_report "named pipe"
  ;;
corpus-picture)
  cp -R "$corpus/$corpus_file" "$work/tmp400.bmp" || fail "the corpus holds no $corpus_file"
  start_program
  case "$corpus_file" in
  valid-*)
    id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
    sleep 1
    close_and_expect_success "$id"
    ;;
  *)
    expect_report "cannot load picture"
    ;;
  esac
  ;;
named-picture)
  # A copy in the work folder, whose short path the messages give whole.
  cp -R "$corpus/$corpus_file" "$work/" || fail "the corpus holds no $corpus_file"
  picture="$work/$corpus_file"
  program_args=("$picture")
  start_program
  case "$outcome" in
  loads)
    id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
    sleep 1
    close_and_expect_success "$id"
    [ "$(decoder_lines)" = 0 ] || fail "standard error holds more than the toolkit's start: $(head -c 600 "$work/stderr")"
    ;;
  refused | too-large)
    box="$(wait_for_window "^$name\$")" || fail "no report box"
    if xdotool search --onlyvisible --name '^(Waves|Loading image\.\.\.|Initialising OpenGL\.\.\.)$' >/dev/null 2>&1; then
      fail "the main window was shown"
    fi
    xdotool windowfocus "$box" key Return
    wait_for_exit || fail "still running after the report was dismissed"
    [ "$status" = 1 ] || fail "exit status $status instead of 1"
    expect_on_stderr "$name: cannot load picture \"$picture\": "
    if [ "$outcome" = too-large ]; then
      expect_on_stderr "; a smaller copy opens: ImageMagick makes one beside it with convert '$picture' -resize 8192x8192 '${picture%.*}-smaller.${picture##*.}'; name the picture to show"
    fi
    expect_on_stderr "; name the picture to show: $name PICTURE, where PICTURE is a BMP, PNG, JPEG, GIF, WebP or TIFF file"
    [ "$(decoder_lines)" = 1 ] || fail "standard error holds more than the report's line: $(head -c 600 "$work/stderr")"
    ;;
  *)
    fail "no outcome given for $corpus_file"
    ;;
  esac
  ;;
named-sample)
  convert "$sample" "$work/sample.png"
  program_args=("$work/sample.png")
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  wait_for_view_check view "$name-named-sample.png" "$sample" || fail "the view does not show the picture named"
  close_and_expect_success "$id"
  ;;
minute-with-rain)
  cp "$sample" "$work/tmp400.bmp"
  start_program
  id="$(wait_for_window '^Waves$')" || fail "no window captioned Waves"
  read -r win_x win_y _ _ < <(window_position "$id")
  sleep 1
  xdotool mousemove $((win_x + 200)) $((win_y + 512)) click 1 # the "Rain" check box
  RANDOM=20261222
  end=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$end" ]; do
    # A stroke from a point of the view through a few points, some of them outside it, button held.
    xdotool mousemove $((win_x + 16 + RANDOM % 400)) $((win_y + 16 + RANDOM % 400)) mousedown 1
    for _ in 1 2 3 4 5; do
      # Screen positions never go below 0; the window sits at the screen's corner, so the margin beyond
      # the view to the right and below is where the pointer leaves it.
      xdotool mousemove $((win_x + RANDOM % 560)) $((win_y + RANDOM % 560))
      sleep 0.05
    done
    xdotool mouseup 1
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the run"
    sleep 0.2
  done
  # RESET flattens the water; with rain checked the view keeps changing all the same.
  xdotool mousemove $((win_x + 440)) $((win_y + 504)) click 1 # "RESET"
  sleep 0.3
  import -window root "$work/after-reset.png"
  sleep 1
  import -window root "$work/after-rain.png"
  "$check" changed "$work/after-reset.png" "$work/after-rain.png" "$win_x" "$win_y" ||
    fail "the view stood still with rain checked"
  close_and_expect_success "$id"
  ;;
thread-limits)
  cp "$sample" "$work/tmp400.bmp"
  [ "$(id -u)" = 0 ] || { echo "SKIP ($name $scenario): setting a user of its own needs root"; exit 0; }
  take_own_user
  # Below the three threads that any window system needs, whatever the number of CPUs: the start refuses.
  expect_refused_start "$user" "cannot start: this user may start only 0 more threads" --nproc=1
  expect_refused_start "$user" "cannot start: this user may start only 2 more threads" --nproc=3
  # What the program needs here, where the toolkit's threads follow the CPUs: its threads once the picture
  # shows, with the rasterizer drawing on the window's thread.
  threads_needed "$user"
  echo "$name runs $need threads here, with $(nproc) usable CPUs and no rasterizer thread of its own"
  [ "$need" -ge 3 ] || fail "only $need threads counted"
  # From the floor up to that need, a thread that cannot be started ends the program with a line saying so,
  # or the program does without it: never a hang, a crash or a silent end.
  for limit in $(seq 4 "$need"); do
    expect_refused_or_working_start "$user" --nproc="$limit"
  done
  # Room for all of it and a spare: the toolkit starts a pooled thread more at times.
  expect_working_start "$user" --nproc=$((need + 2))
  echo "with $((need + 2)) threads allowed, llvmpipe ran $(cat "$work/threads") threads"
  ;;
descriptor-limits)
  cp "$sample" "$work/tmp400.bmp"
  expect_refused_start "" "cannot start: this process may open only 5 files" --nofile=5
  expect_refused_start "" "cannot start: this process may open only 20 files" --nofile=20
  expect_working_start "" --nofile=12:4096
  ;;
stack-limits)
  cp "$sample" "$work/tmp400.bmp"
  expect_refused_start "" "cannot start: its stack may take only 64 KiB (ulimit -s), and it needs 1024 KiB; raise the limit (ulimit -s 1024)" --stack=65536
  # A soft limit is raised as far as needed; the threads get stacks of their own size whatever it says.
  expect_working_start "" --stack=65536:unlimited
  ;;
memory-limits)
  cp "$sample" "$work/tmp400.bmp"
  [ -z "${ASAN_OPTIONS:-}" ] || { echo "SKIP ($name $scenario): AddressSanitizer cannot run in a limited address space"; exit 0; }
  for mib in 150 250 600; do
    expect_refused_start "" "cannot start: this process may use only $mib MiB of address space" --as=$((mib << 20))
  done
  expect_working_start "" --as=$((1200 << 20))
  expect_working_start "" --as=$((2000 << 20))
  ;;
*)
  echo "window_runs.sh: unknown scenario $scenario" >&2
  exit 2
  ;;
esac
echo "PASS ($name $scenario $corpus_file)"
