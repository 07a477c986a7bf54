#!/usr/bin/env bash
# Builds the packaged programs a second time, from the same source in another folder with the same settings, and
# checks that the Debian package has the same bytes as the first build's: nothing of the folder a build is made in
# reaches the package.
#   two_folder_deb.sh SOURCE-DIR FIRST-DEB SCRATCH-DIR JOBS CMAKE-ARGUMENT...
# The CMake arguments are the first build's settings that reach the programs (compiler, flags, build type,
# hardening, maintainer); the second build leaves the tests and benchmarks out, which the package does not hold, and
# builds what it holds: the programs, their drivers and the change log.
set -euo pipefail
source_dir="$1"
first="$2"
scratch="$3"
jobs="$4"
shift 4
rm -rf "$scratch"
# A folder of another name and depth than the first build's.
second="$scratch/another/build-folder"
mkdir -p "$second"
cmake -S "$source_dir" -B "$second" -G Ninja "$@" -DWAVES_BUILD_TESTS=OFF -DWAVES_BUILD_BENCHMARKS=OFF \
  -DWAVES_BUILD_FUZZERS=OFF >"$scratch/configure.log" 2>&1 || {
  cat "$scratch/configure.log" >&2
  exit 1
}
cmake --build "$second" -j "$jobs" --target lagoon shallows lagoon-replay shallows-replay debian_changelog >"$scratch/build.log" 2>&1 || {
  tail -n 40 "$scratch/build.log" >&2
  exit 1
}
"$(dirname "${BASH_SOURCE[0]}")/make_deb.sh" "$second" "$scratch/deb" >/dev/null
if ! cmp -s "$first" "$scratch/deb/waves.deb"; then
  echo "FAIL: the package built in $second differs from $first; the files that differ:" >&2
  dpkg-deb -x "$first" "$scratch/first-root"
  diff -rq "$scratch/first-root" "$scratch/deb/root" >&2 || true
  diff <(dpkg-deb --info "$first") <(dpkg-deb --info "$scratch/deb/waves.deb") >&2 || true
  exit 1
fi
echo "PASS: the package built in a second folder has the same $(stat -c %s "$first") bytes"
rm -rf "$scratch"
