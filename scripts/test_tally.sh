# shellcheck shell=bash
# Sourced by the test commands: runs the ctest phases, keeps their counts, and ends with one line over all
# of them. The counts go to the file WAVES_TEST_TALLY names, so a test command started by another adds to
# its caller's line instead of printing its own.

if [ -z "${WAVES_TEST_TALLY:-}" ]; then
  WAVES_TEST_TALLY="$(mktemp)"
  export WAVES_TEST_TALLY
  tally_owner=true
  trap 'rm -f "$WAVES_TEST_TALLY"' EXIT
else
  tally_owner=false
fi

# Prints "PASSED FAILED SKIPPED" from ctest's own summary at the end of its output: its line "P% tests passed, F tests
# failed out of T", where T leaves out the disabled tests and the passed include the skipped ones, and its list of the
# tests that did not run, each "(Skipped)" (a GTEST_SKIP, which meets the skip expression that gtest_discover_tests
# gives every test, a SKIP_RETURN_CODE, a SKIP_REGULAR_EXPRESSION) or "(Disabled)". A test that could not start, for
# want of its program or of a fixture, is among ctest's failures. The last summary counts: a test's own output, shown
# above it when the test fails, may hold another. Prints nothing when there is none.
#   ctest_counts < CTEST-OUTPUT
ctest_counts() {
  awk '
    / tests passed, [0-9]+ tests? failed out of [0-9]+$/ { total = $NF; failed = $4; skipped = 0; disabled = 0; found = 1 }
    /^The following tests did not run:$/ { listing = 1; next }
    listing && /\(Skipped\)$/ { ++skipped; next }
    listing && /\(Disabled\)$/ { ++disabled; next }
    { listing = 0 }
    END { if (found) print total - failed - skipped, failed, skipped + disabled }'
}

# Runs ctest with the given arguments, its output shown as it goes, and records the counts of its summary as PHASE's.
#   run_tests PHASE CTEST-ARG...
run_tests() {
  local phase="$1" output status=0 counts passed failed skipped
  shift
  output="$(mktemp)"
  ctest "$@" 2>&1 | tee "$output" || status=$?
  counts="$(ctest_counts <"$output")"
  if [ -z "$counts" ]; then
    if grep -q '^No tests were found' "$output"; then
      phase_broken "$phase" "ctest found no tests"
    else
      phase_broken "$phase" "ctest gave no summary of its tests (status $status)"
    fi
  else
    read -r passed failed skipped <<<"$counts"
    if [ "$status" != 0 ] && [ "$failed" = 0 ]; then
      phase_broken "$phase" "ctest ended with status $status, though none of its tests failed"
    else
      printf '%s\t%s\t%s\t%s\t\n' "$phase" "$passed" "$failed" "$skipped" >>"$WAVES_TEST_TALLY"
    fi
  fi
  rm -f "$output"
}

# Records a phase that could not run its tests, a build that failed say, as one failure.
#   phase_broken PHASE [REASON]
phase_broken() {
  printf '%s\t0\t1\t0\t%s\n' "$1" "${2:-see the output above}" >>"$WAVES_TEST_TALLY"
}

# In the command that owns the tally: one line per phase, then "N passed, M failed, K skipped" over all of
# them as the very last line, and the exit status, non-zero when anything failed. Elsewhere: returns to the
# caller.
finish_tests() {
  if ! $tally_owner; then
    return 0
  fi
  local passed=0 failed=0 skipped=0 phase phase_passed phase_failed phase_skipped broken
  heading "Summary"
  while IFS=$'\t' read -r phase phase_passed phase_failed phase_skipped broken; do
    if [ -n "$broken" ]; then
      echo "$phase: FAILED: $broken"
    else
      echo "$phase: $phase_passed passed, $phase_failed failed, $phase_skipped skipped"
    fi
    passed=$((passed + phase_passed))
    failed=$((failed + phase_failed))
    skipped=$((skipped + phase_skipped))
  done <"$WAVES_TEST_TALLY"
  echo "$passed passed, $failed failed, $skipped skipped"
  [ "$failed" = 0 ]
}

# Configures and builds the tree of a configure preset, then runs each test preset given as a phase of its
# own; a build that fails is recorded as a broken phase and its tests are not run.
#   build_and_test PRESET TREE-NAME [TEST-PRESET PHASE]...
build_and_test() {
  local preset="$1" tree="$2"
  shift 2
  : "${jobs:?common.sh sets the number of parallel jobs}"
  heading "$tree build (build/$preset)"
  if cmake --preset "$preset" -DWAVES_WARNINGS_AS_ERRORS="$(warnings_as_errors)" &&
    cmake --build --preset "$preset" -j "$jobs"; then
    while [ $# -ge 2 ]; do
      heading "$2"
      run_tests "$2" --preset "$1" -j "$jobs"
      shift 2
    done
  else
    phase_broken "$tree build"
  fi
}
