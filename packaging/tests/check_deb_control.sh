#!/usr/bin/env bash
# Checks the Debian package's control fields: its name, version and maintainer, dependencies that are run-time
# packages only, every one of them a real package, among them the given ones, and Qt's Wayland platform
# recommended.
#   check_deb_control.sh DEB VERSION MAINTAINER REQUIRED-PACKAGE...
set -euo pipefail
deb="$1"
version="$2"
maintainer="$3"
shift 3
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

field() {
  dpkg-deb --field "$deb" "$1"
}

[ "$(field Package)" = waves ] || fail "Package: $(field Package), expected waves"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture: $(field Architecture), expected $(dpkg --print-architecture)"

[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer), expected $maintainer"
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends: $(field Recommends), expected qt6-wayland"

depends="$(field Depends)"
echo "Depends: $depends"
[ -n "$depends" ] || fail "no Depends field"
# One package name a line: alternatives and version bounds dropped.
names="$(echo "$depends" | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/:.*//' -e 's/ //g' | sed '/^$/d' | sort -u)"
for name in $names; do
  case "$name" in
  *-dev | *-dev-*) fail "depends on the development package $name" ;;
  esac
  # Every name is a package of this Debian release: the one the package was built against is here.
  dpkg-query -W "$name" >/dev/null 2>&1 || fail "depends on $name, which is no package installed here"
done
for required in "$@"; do
  grep -qx "$required" <<<"$names" || fail "does not depend on $required"
done

if [ "$failures" != 0 ]; then
  exit 1
fi
echo "PASS: control fields of $deb"
