#!/usr/bin/env bash
# Packages a build a second time and checks that the Debian package has the same bytes as the first one.
#   reproducible_deb.sh BUILD-DIR FIRST-DEB SCRATCH-DIR
set -euo pipefail
build="$1"
first="$2"
scratch="$3"
rm -rf "$scratch"
mkdir -p "$scratch"
# A second apart at least, so that a time stamp taken from the clock would differ.
sleep 1.1
"$(dirname "${BASH_SOURCE[0]}")/make_deb.sh" "$build" "$scratch" >/dev/null
if ! cmp "$first" "$scratch/waves.deb"; then
  echo "FAIL: two packagings of $build differ:" >&2
  diff <(dpkg-deb --contents "$first") <(dpkg-deb --contents "$scratch/waves.deb") >&2 || true
  exit 1
fi
echo "PASS: two packagings of $build give the same $(stat -c %s "$first") bytes"
