# shellcheck shell=bash
# Sourced by the end-to-end scripts and the measured runs of bench/: a scratch folder, the program under test
# started in it, and waits with deadlines. The sourcing script sets `program`, `name` and `scenario` first, and may
# set `fail_context` to add to failure messages, `program_args` to give the program arguments and
# `program_prefix` to run it through a command (prlimit, taskset, perf); for the screenshots it sets `artefacts`
# (their folder) and `check` (the screenshot_check tool). A function `session_cleanup` that it defines runs first
# at exit, to stop what it started besides the program.
# Each wait has a deadline of its own, well inside the test's CTest TIMEOUT, so that a failure says what did
# not happen (no window, no exit) instead of ending in CTest's kill.

: "${program:?}" "${name:?}" "${scenario:?}"
work="$(mktemp -d)"
pid=""
status=""
program_args=()
program_prefix=()

cleanup() {
  if declare -F session_cleanup >/dev/null; then
    session_cleanup || true
  fi
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($name $scenario${fail_context:+ $fail_context}): $*" >&2
  if [ -s "$work/stderr" ]; then
    echo "--- program's standard error:" >&2
    head -c 4000 "$work/stderr" >&2
  fi
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/window_wait.sh"

# The client area of the program under test, in pixels: lagoon's, and shallows' without the "Distortion:" row.
# shellcheck disable=SC2034 # for the sourcing scripts
client_width=485
client_height=549
if [ "${name:-}" = shallows ]; then
  # shellcheck disable=SC2034 # for the sourcing scripts
  client_height=526
fi

# A session bus of this run's own, for a desktop that needs one, in DBUS_SESSION_BUS_ADDRESS: it dies with this
# script, as does whatever is started with setpriv --pdeathsig KILL (dbus-run-session would leave its command
# running, and its bus, when a time-out kills the script).
start_session_bus() {
  mkfifo "$work/bus-address"
  setpriv --pdeathsig KILL dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" >/dev/null 2>&1 &
  read -r -t 20 DBUS_SESSION_BUS_ADDRESS <"$work/bus-address" || fail "no session bus started"
  export DBUS_SESSION_BUS_ADDRESS
}

# Waits up to 20 s for a condition, checked every 0.1 s.
wait_until() {
  for _ in $(seq 1 200); do
    if "$@"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The first visible window of the program under test whose name matches the pattern (see window_matching).
wait_for_window() {
  window_matching "$1" "$pid"
}

# Waits up to 30 s for the program to end and leaves its exit status in $status. The shell's own `wait` has
# no deadline, so timeout bounds a wait on the process first.
wait_for_exit() {
  timeout 30 tail --pid="$pid" --sleep-interval=0.1 -f /dev/null || return 1
  status=0
  wait "$pid" || status=$?
  pid=""
}

# Runs the program in the work folder, as the given user when one is named (a name, or a number that needs
# no account, whose group is the same number).
start_program() {
  local user="${1:-}" group
  if [ -n "$user" ]; then
    group="$(id -gn "$user" 2>/dev/null || echo "$user")"
    # Another user may not enter the build tree (a checkout in a private folder): it runs a copy of the program
    # from the work folder, which it may enter.
    local runnable
    runnable="$work/$(basename "$program")"
    [ -x "$runnable" ] || install -m 755 "$program" "$runnable"
    (cd "$work" && exec setpriv --reuid="$user" --regid="$group" --clear-groups \
      env HOME="$work" "${program_prefix[@]}" "$runnable" "${program_args[@]}" >"$work/stdout" 2>"$work/stderr") &
  else
    # The program dies with this script, even when a time-out kills the script before its clean-up runs.
    (cd "$work" && exec setpriv --pdeathsig KILL "${program_prefix[@]}" "$program" "${program_args[@]}" \
      >"$work/stdout" 2>"$work/stderr") &
  fi
  pid=$!
}

# How many rasterizer threads Mesa's llvmpipe runs in the program under test.
rasterizer_threads() {
  cat /proc/"$pid"/task/*/comm 2>/dev/null | grep -c '^llvmpipe-' || true
}

# Grabs the whole screen into the artefact folder under the given name.
screenshot() {
  import -window root "${artefacts:?}/$1"
}

# Takes screenshots into the artefact folder under the name $1, one every $3 s and up to $2 of them, until the
# screenshot check run with the remaining arguments and the window's place ($win_x, $win_y) passes; the last run
# of the check is shown.
poll_view() {
  local shot="$1" tries="$2" interval="$3"
  shift 3
  for _ in $(seq 1 "$tries"); do
    sleep "$interval"
    screenshot "$shot"
    if "${check:?}" "$@" "${win_x:?}" "${win_y:?}" >/dev/null; then
      "$check" "$@" "$win_x" "$win_y"
      return 0
    fi
  done
  "$check" "$@" "$win_x" "$win_y"
  return 1
}

# Takes screenshots into the artefact folder under the name $2 until the view of the window at ($win_x, $win_y)
# differs from the screenshot $1 of the folder, for up to 10 s: on a busy machine the next ticks may be late.
wait_for_view_change() {
  poll_view "$2" 30 0.3 changed "$artefacts/$1" "$artefacts/$2"
}

# Takes screenshots into the artefact folder under the name $2 until the view of the window at
# ($win_x, $win_y) passes the check $1 against the picture $3, for up to 10 s: a busy machine may take a
# while to reach the next tick.
wait_for_view_check() {
  poll_view "$2" 20 0.5 "$1" "$artefacts/$2" "$3"
}

# Prints the screen position, "X Y", of view pixel (x, y) of the window whose client area is at ($win_x, $win_y).
view_point() {
  echo "$((win_x + 16 + $1)) $((win_y + 16 + $2))"
}

# Moves the pointer to view pixel (x, y), then gives xdotool the further commands, if any, to do there (mousedown 1).
#   move_in_view X Y [XDOTOOL-COMMAND...]
move_in_view() {
  local x y
  read -r x y < <(view_point "$1" "$2")
  shift 2
  xdotool mousemove "$x" "$y" "$@"
}

# Prints the screen position and size of a window: X Y WIDTH HEIGHT.
window_position() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# Fails unless the program's standard error holds the text, as it stands.
expect_on_stderr() {
  grep -qF -- "$1" "$work/stderr" || fail "standard error does not say \"$1\""
}

# Fails unless the report of an unusable picture says where the picture was looked for and what would do.
expect_picture_advice() {
  expect_on_stderr "$name needs a 400 × 400 BMP picture named tmp400.bmp in the folder it is started from, here $(cd "$work" && pwd -P): put one there"
}

# The failed start: the report box, no main window at any stage, a non-zero status once dismissed,
# and the report on standard error naming the file, containing the reason given, the folder searched and
# what is expected. Any further arguments are a command run while the box is up (a screenshot, say).
expect_report() {
  local reason="$1" box
  shift
  box="$(wait_for_window "^$name\$")" || fail "no report box"
  if [ $# -gt 0 ]; then
    "$@"
  fi
  if xdotool search --onlyvisible --name '^(Waves|Loading image\.\.\.|Initialising OpenGL\.\.\.)$' >/dev/null 2>&1; then
    fail "the main window was shown"
  fi
  xdotool windowfocus "$box" key Return
  wait_for_exit || fail "still running after the report was dismissed"
  [ "$status" != 0 ] || fail "exit status 0 after a failed start"
  grep -q 'tmp400\.bmp' "$work/stderr" || fail "the report does not name tmp400.bmp"
  grep -q -- "$reason" "$work/stderr" || fail "the report does not say \"$reason\""
  expect_picture_advice
}

# A failed run on a platform that shows no windows: it ends by itself within the deadline, with status 1 and
# the text given on standard error, never waiting for a box nobody could dismiss.
expect_unseen_report() {
  wait_for_exit || fail "still running after 30 s: it waits for a box that nobody can see"
  [ "$status" = 1 ] || fail "exit status $status instead of 1"
  expect_on_stderr "$1"
}
