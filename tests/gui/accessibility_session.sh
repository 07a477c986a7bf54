#!/usr/bin/env bash
# A program under the X server that with_xvfb.sh started, on a D-Bus session bus and an accessibility bus of its
# own, read through AT-SPI by accessibility.py as a screen reader reads it.
#   accessibility_session.sh PROGRAM SAMPLE
set -euo pipefail
program="$1"
sample="$2"
name="$(basename "$program")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

if [ -z "${WAVES_PRIVATE_BUS:-}" ]; then
  exec env WAVES_PRIVATE_BUS=1 timeout 80 dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$sample" "$work/tmp400.bmp"
# The accessibility bus, started on this session bus, and Qt told to serve it whatever the desktop's settings.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
(cd "$work" && exec setpriv --pdeathsig KILL "$program" >"$work/stdout" 2>"$work/stderr") &
pid=$!
source "$here/window_wait.sh"
id="$(window_matching '^Waves$' "$pid")" || { cat "$work/stderr" >&2; echo "FAIL ($name accessibility): no window" >&2; exit 1; }
xdotool windowfocus --sync "$id"
/usr/bin/python3 "$here/accessibility.py" "$name" "$name"
