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

# The asan preset builds for Debug, which keeps the assertions, among them the grids' index checks.
build_and_test asan Sanitizer asan "Sanitizer tests, leaks reported" \
  asan-windows "Sanitizer window tests, no leak report"

finish_tests
