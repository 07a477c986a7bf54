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

# Runs ctest with the given arguments, its output shown as it goes, and records the counts as PHASE's.
#   run_tests PHASE CTEST-ARG...
run_tests() {
  local phase="$1" log counts failed total
  shift
  log="$(mktemp)"
  ctest "$@" 2>&1 | tee "$log" || true
  # ctest closes with "N% tests passed, F tests failed out of T".
  counts="$(sed -n 's/.* \([0-9][0-9]*\) tests\{0,1\} failed out of \([0-9][0-9]*\).*/\1 \2/p' "$log" | tail -n 1)"
  rm -f "$log"
  if [ -z "$counts" ]; then
    phase_broken "$phase" "ctest gave no count of its tests"
    return 0
  fi
  read -r failed total <<<"$counts"
  printf '%s\t%s\t%s\t\n' "$phase" "$((total - failed)) passed, $failed failed" "$failed" >>"$WAVES_TEST_TALLY"
}

# Records a phase that could not run its tests, a build that failed say, as one failure.
#   phase_broken PHASE [REASON]
phase_broken() {
  printf '%s\t%s\t1\t1\n' "$1" "FAILED: ${2:-see the output above}" >>"$WAVES_TEST_TALLY"
}

# In the command that owns the tally: one line per phase, then "N passed, M failed" over all of them as the
# very last line, and the exit status, non-zero when anything failed. Elsewhere: returns to the caller.
finish_tests() {
  if ! $tally_owner; then
    return 0
  fi
  local passed=0 failed=0 phase line phase_failed broken
  heading "Summary"
  while IFS=$'\t' read -r phase line phase_failed broken; do
    echo "$phase: $line"
    failed=$((failed + phase_failed))
    if [ -z "$broken" ]; then
      passed=$((passed + ${line%% passed*}))
    fi
  done <"$WAVES_TEST_TALLY"
  echo "$passed passed, $failed failed"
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
