# Sourced by the measured runs: waiting for the program's window.

# Prints the id of the visible window captioned "Waves" once it is there, within 20 seconds. Fails with the
# reason when the process PID (if given) ends first or the time runs out; ERRORS, a file, is quoted then.
#   id="$(program_window [PID [ERRORS]])"
program_window() {
  local pid="${1:-}" errors="${2:-/dev/null}" id
  for _ in $(seq 1 200); do
    id="$(xdotool search --onlyvisible --name '^Waves$' 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended: $(cat "$errors")" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "no window captioned Waves within 20 s: $(cat "$errors")" >&2
  return 1
}
