#!/usr/bin/env bash
# Builds the two libFuzzer targets in build/fuzz and runs each for SECONDS (default 600), seeded with the
# bitmap corpus, the golden replay scripts and the number spellings of fuzz/script_seeds; the inputs found
# are kept in build/fuzz/fuzz/work. A crash leaves its input as crash-* in build/fuzz/fuzz.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-600}"
scripts/install-deps.sh build test fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

cd build/fuzz/fuzz
mkdir -p work/picture work/script
./picture_fuzzer -max_total_time="$seconds" -max_len=100000 work/picture seeds/picture
./replay_script_fuzzer -max_total_time="$seconds" -max_len=1024 work/script seeds/script
