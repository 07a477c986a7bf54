#!/usr/bin/env bash
# Runs lintian on the Debian package and fails on any error or warning, and on the hardening tags it reports
# only as information; then checks that each program was built with Debian's hardening flags.
#   lint_deb.sh DEB UNPACKED-ROOT
set -euo pipefail
deb="$1"
root="$2"
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The informational tags are shown too (--display-info), which the hardening checks need. Read whole before matching,
# so that lintian is never cut off mid-write. Its status is 1 when it found
# errors, which the tags below report, and 2 when it could not check the package.
status=0
report="$(lintian --info --display-info --tag-display-limit 0 "$deb" 2>&1)" || status=$?
[ "$status" -le 1 ] || fail "lintian could not check the package (status $status)"
echo "$report"
refused="$(grep -E '^(E|W): |^I: [^ ]+ hardening-' <<<"$report" || true)"
[ -z "$refused" ] || fail "lintian reports errors, warnings or missing hardening: $refused"

for program in "$root"/usr/bin/*; do
  name="$(basename "$program")"
  dynamic="$(readelf --dynamic "$program")"
  headers="$(readelf --program-headers "$program")"
  symbols="$(readelf --dyn-syms --wide "$program")"
  [[ "$headers" == *GNU_RELRO* ]] || fail "$name: relocations are not read-only after start-up (-z relro)"
  [[ "$dynamic" == *BIND_NOW* ]] || fail "$name: symbols are not bound at start-up (-z now)"
  [[ "$dynamic" == *PIE* ]] || fail "$name: not a position-independent executable"
  [[ "$symbols" == *__stack_chk_fail* ]] || fail "$name: built without a stack protector"
  grep -qE '__[a-z]+_chk' <<<"$symbols" || fail "$name: calls no checked string function (-D_FORTIFY_SOURCE)"
done

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "PASS: lintian accepts $deb, and its programs are hardened"
