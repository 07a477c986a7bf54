#!/usr/bin/env bash
# Installs what is missing, builds, and starts one of the two programs in a folder that holds the sample
# picture as tmp400.bmp.
#   scripts/run.sh            starts lagoon
#   scripts/run.sh shallows   starts shallows
# WAVES_BUILD_DIR chooses the build folder (default build/release, the one the test command uses).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

program="${1:-lagoon}"
case "$program" in
lagoon | shallows) ;;
*)
  echo "usage: scripts/run.sh [lagoon|shallows]" >&2
  exit 2
  ;;
esac

scripts/install-deps.sh

build="${WAVES_BUILD_DIR:-build/release}"
jobs="${WAVES_JOBS:-$(nproc)}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$jobs" --target "$program" sample_picture
build="$(cd "$build" && pwd)"

run_dir="$root/build/run-$program"
mkdir -p "$run_dir"
cp "$build/sample/tmp400.bmp" "$run_dir/tmp400.bmp"
cd "$run_dir"
exec "$build/app/$program"
