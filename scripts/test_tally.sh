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

# Prints "PASSED FAILED SKIPPED" from a JUnit report of ctest (--output-junit). ctest marks a test "notrun"
# both when the test skipped itself (a GTEST_SKIP, which meets the skip expression gtest_discover_tests gives
# every test, or any SKIP_RETURN_CODE or SKIP_REGULAR_EXPRESSION) and when it could not start at all (no
# executable, a failed fixture); only the first is a skip, the second fails, as ctest's own summary counts
# them. A disabled test counts as skipped.
#   junit_counts REPORT
junit_counts() {
  local report="$1" total passed skipped
  total="$(junit_count "$report" '/testsuite/testcase')" &&
    passed="$(junit_count "$report" '/testsuite/testcase[@status="run"]')" &&
    skipped="$(junit_count "$report" '/testsuite/testcase[@status="notrun"][starts-with(skipped/@message, "SKIP_")] |
                                      /testsuite/testcase[@status="disabled"]')" &&
    echo "$passed $((total - passed - skipped)) $skipped"
}

# The number of elements of a JUnit report that an XPath expression selects.
#   junit_count REPORT XPATH
junit_count() {
  xmllint --xpath "count($2)" "$1"
}

# Runs ctest with the given arguments, its output shown as it goes, and records the counts of its report
# as PHASE's.
#   run_tests PHASE CTEST-ARG...
run_tests() {
  local phase="$1" report counts passed failed skipped
  shift
  report="$(mktemp --suffix=.xml)"
  ctest --output-junit "$report" "$@" || true
  counts="$(junit_counts "$report" 2>/dev/null)" || counts=""
  rm -f "$report"
  if [ -z "$counts" ]; then
    phase_broken "$phase" "ctest wrote no readable report of its tests"
    return 0
  fi
  read -r passed failed skipped <<<"$counts"
  if [ $((passed + failed + skipped)) = 0 ]; then
    phase_broken "$phase" "ctest found no tests"
    return 0
  fi
  printf '%s\t%s\t%s\t%s\t\n' "$phase" "$passed" "$failed" "$skipped" >>"$WAVES_TEST_TALLY"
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
