#!/usr/bin/env bash
# Runs one command inside a private Xvfb server with Mesa's GLX and stops the server afterwards.
#   with_xvfb.sh [--no-glx] [--] COMMAND [ARG...]
# --no-glx starts the server without its GLX extension (Qt then still gets OpenGL through EGL).
# WAVES_XVFB_SCREEN sets the screen size and depth (default 1024x768x24).
# The server picks a free display itself (-displayfd), so parallel tests never collide. Nothing the command
# starts outlives it.
set -euo pipefail

# The whole run in a process namespace of its own where the system allows one: when it ends, everything it
# started ends with it, the daemons that session buses and compositors leave behind among them. Process numbers
# inside repeat from run to run; WAVES_RUN_PID keeps this run's number outside, which no other run has meanwhile.
if [ -z "${WAVES_RUN_PID:-}" ] && unshare --pid --fork --kill-child --mount-proc true 2>/dev/null; then
  exec env WAVES_RUN_PID=$$ unshare --pid --fork --kill-child --mount-proc "$0" "$@"
fi

glx=(+extension GLX)
if [ "${1:-}" = "--no-glx" ]; then
  glx=(-extension GLX)
  shift
fi
if [ "${1:-}" = "--" ]; then
  shift
fi

fifo_dir="$(mktemp -d)"
mkfifo "$fifo_dir/display"
# The server, and the command below, die with this script even when a time-out kills it before its clean-up
# runs; what the command starts dies with the command in turn.
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 "${WAVES_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset "${glx[@]}" \
  3>"$fifo_dir/display" >"$fifo_dir/xvfb.log" 2>&1 &
server=$!

stop_server() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -rf "$fifo_dir"
}
trap stop_server EXIT

# The server writes its display number once it accepts clients.
display=""
if ! read -r -t 20 display <"$fifo_dir/display" || [ -z "$display" ]; then
  echo "with_xvfb.sh: Xvfb did not start" >&2
  cat "$fifo_dir/xvfb.log" >&2 || true
  exit 2
fi

export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb
export LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
set +e
setpriv --pdeathsig KILL "$@"
status=$?
set -e
exit "$status"
