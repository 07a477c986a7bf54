#!/usr/bin/env bash
# Builds the Debian package of a build and unpacks it.
#   make_deb.sh BUILD-DIR OUT-DIR
# Leaves OUT-DIR/waves.deb and its files under OUT-DIR/root.
set -euo pipefail
build="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/cpack"
packages=("$out"/cpack/*.deb)
if [ ${#packages[@]} != 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "make_deb.sh: expected one .deb in $out/cpack, found: ${packages[*]}" >&2
  exit 1
fi
mv "${packages[0]}" "$out/waves.deb"
dpkg-deb -x "$out/waves.deb" "$out/root"
echo "$(basename "${packages[0]}") unpacked into $out/root"
