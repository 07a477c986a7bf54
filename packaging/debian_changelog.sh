#!/usr/bin/env bash
# Writes the Debian change log of the package, compressed, from the project's CHANGELOG.md: one entry a version
# heading "## VERSION - YYYY-MM-DD", each paragraph and each "- " item of it one change, signed by the
# maintainer on the version's release date.
#   debian_changelog.sh CHANGELOG.md PACKAGE MAINTAINER OUTPUT.gz
set -euo pipefail
changelog="$1"
package="$2"
maintainer="$3"
output="$4"

# The changes of one version, one a line, each with its wrapped lines joined.
changes_of() {
  awk -v heading="$1" '
    $0 == heading { inside = 1; next }
    inside && /^## / { exit }
    !inside { next }
    /^[[:space:]]*$/ { if (change != "") print change; change = ""; next }
    /^- / { if (change != "") print change; change = substr($0, 3); next }
    { sub(/^[[:space:]]+/, ""); change = (change == "" ? $0 : change " " $0) }
    END { if (change != "") print change }
  ' "$changelog"
}

plain="$(mktemp)"
trap 'rm -f "$plain"' EXIT
grep -E '^## [^ ]+ - [0-9]{4}-[0-9]{2}-[0-9]{2}$' "$changelog" | while read -r _ version _ date; do
  echo "$package ($version) unstable; urgency=medium"
  echo
  changes_of "## $version - $date" | while read -r change; do
    fmt -w 74 <<<"$change" | sed -e '1s/^/  * /' -e '2,$s/^/    /'
  done
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "$date")"
  echo
done >"$plain"
if [ ! -s "$plain" ]; then
  echo "debian_changelog.sh: $changelog has no heading \"## VERSION - YYYY-MM-DD\"" >&2
  exit 1
fi
# -n leaves the name and time out of the header, so that the same log always compresses to the same bytes.
sed '$d' "$plain" | gzip -9 -n >"$output"
