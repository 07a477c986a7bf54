#!/usr/bin/env bash
# Installs what building and running need, builds, and starts one of the two programs in a folder that holds
# the sample picture as tmp400.bmp.
#   scripts/run.sh            starts lagoon
#   scripts/run.sh shallows   starts shallows
# The build is the Release tree, build/release, the one the test command uses.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

program="${1:-lagoon}"
case "$program" in
lagoon | shallows) ;;
*)
  echo "usage: scripts/run.sh [lagoon|shallows]" >&2
  exit 2
  ;;
esac

scripts/install-deps.sh build
build_release_targets "$program" sample_picture

run_dir="$root/build/run-$program"
mkdir -p "$run_dir"
cp build/release/sample/tmp400.bmp "$run_dir/tmp400.bmp"
cd "$run_dir"
exec "$root/build/release/app/$program"
