# shellcheck shell=bash
# Sourced by the scripts that start a program and wait for one of its windows: the end-to-end tests and the
# measured runs.

# Prints the id of the first visible window whose name matches PATTERN, waiting up to 30 s: a busy machine may
# take a while to map it. Returns 1 at once when the process PID (if given) has ended without the window, and
# after the 30 s. A loop rather than `timeout 30 xdotool search --sync`, so that a program that ended is seen.
#   id="$(window_matching PATTERN [PID])"
window_matching() {
  local pattern="$1" pid="${2:-}" id
  for _ in $(seq 1 300); do
    id="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      return 1
    fi
    sleep 0.1
  done
  return 1
}
