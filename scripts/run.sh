#!/usr/bin/env bash
# Installs what building and running need, builds, and starts one of the two programs in a folder that holds
# the sample picture as tmp400.bmp, showing that or the picture named.
#   scripts/run.sh                         starts lagoon on the sample picture
#   scripts/run.sh shallows                starts shallows
#   scripts/run.sh [lagoon|shallows] PICTURE   shows PICTURE, a file of any format the programs read
# The build is the Release tree, build/release, the one the test command uses.
set -euo pipefail

program=lagoon
case "${1:-}" in
lagoon | shallows)
  program="$1"
  shift
  ;;
esac
picture=()
if [ $# -eq 1 ]; then
  # Named from where the command was given, which the program does not start in.
  picture=("$(realpath -m -- "$1")")
  [ -f "${picture[0]}" ] || {
    echo "scripts/run.sh: no picture file $1" >&2
    exit 2
  }
elif [ $# -gt 1 ]; then
  echo "usage: scripts/run.sh [lagoon|shallows] [PICTURE]" >&2
  exit 2
fi
# From here on the current folder is the repository's.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

scripts/install-deps.sh build
build_release_targets "$program" sample_picture

run_dir="$root/build/run-$program"
mkdir -p "$run_dir"
cp build/release/sample/tmp400.bmp "$run_dir/tmp400.bmp"
cd "$run_dir"
exec "$root/build/release/app/$program" "${picture[@]}"
