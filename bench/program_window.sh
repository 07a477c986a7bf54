# Sourced by the measured runs: waiting for the program's window.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/gui/window_wait.sh"

# Prints the id of the visible window captioned "Waves" once it is there (see window_matching). Fails with the
# reason when the process PID (if given) ends first or the time runs out; ERRORS, a file, is quoted then.
#   id="$(program_window [PID [ERRORS]])"
program_window() {
  local pid="${1:-}" errors="${2:-/dev/null}"
  window_matching '^Waves$' "$pid" && return 0
  if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended: $(cat "$errors")" >&2
  else
    echo "no window captioned Waves within 30 s: $(cat "$errors")" >&2
  fi
  return 1
}
