#!/usr/bin/env bash
# Runs Debian's validators on the installed menu entries and software-centre descriptions.
#   validate.sh TREE ID-PREFIX
set -euo pipefail
tree="$1"
id_prefix="$2"
status=0
for program in lagoon shallows; do
  entry="$tree/share/applications/$id_prefix.$program.desktop"
  metainfo="$tree/share/metainfo/$id_prefix.$program.metainfo.xml"
  echo "desktop-file-validate $entry"
  desktop-file-validate "$entry" || { echo "FAIL: $entry is not a valid menu entry" >&2; status=1; }
  echo "appstreamcli validate --pedantic --no-net $metainfo"
  appstreamcli validate --pedantic --no-net "$metainfo" || { echo "FAIL: $metainfo is not a valid description" >&2; status=1; }
done
exit "$status"
