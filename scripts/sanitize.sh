#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer in build/asan and runs it.
# Any sanitizer report fails the run. The window tests run with leak detection off: Mesa's drivers keep
# allocations to the end of the process that are no fault of the program. The packaging tests do not run
# here: they check the installation, not the code.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$root/scripts/test_tally.sh"

heading "Installing what the sanitizer build needs"
scripts/install-deps.sh build test sanitize

# Debug keeps the assertions, among them the grids' index checks.
heading "Sanitizer build (build/asan)"
if cmake --preset asan -DWAVES_WARNINGS_AS_ERRORS="$(warnings_as_errors)" &&
  cmake --build --preset asan -j "$jobs"; then
  heading "Sanitizer tests, leaks reported"
  run_tests "sanitizer tests" --preset asan -j "$jobs"
  heading "Sanitizer window tests, no leak report"
  run_tests "sanitizer window tests" --preset asan-windows -j "$jobs"
else
  phase_broken "sanitizer build"
fi

finish_tests
