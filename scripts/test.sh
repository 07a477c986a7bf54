#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Release suite in build/release, then
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer in build/asan (scripts/sanitize.sh).
# Every phase runs; the last line counts the tests of all of them, "N passed, M failed, K skipped", and the
# status is non-zero when anything failed. WAVES_JOBS caps the parallel jobs; with CI set, any warning fails the build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$root/scripts/test_tally.sh"

heading "Installing what building and testing need"
scripts/install-deps.sh build test sanitize

build_and_test release Release release "Release tests"

scripts/sanitize.sh || phase_broken "sanitizer run"

finish_tests
