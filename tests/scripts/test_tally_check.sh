#!/usr/bin/env bash
# Runs the test commands' counting (scripts/test_tally.sh) over a project of tests with every outcome and
# checks each phase's line, the last line and the exit status.
#   test_tally_check.sh TEST_TALLY_SH CASES_SOURCE WORK
set -euo pipefail
tally_script="$1" cases="$2" work="$3"

heading() {
  printf '\n==== %s ====\n' "$*"
}

rm -rf "$work"
cmake -S "$cases" -B "$work" >/dev/null

problems=0
# Runs the phases given as "NAME|CTEST-ARGS" in a tally of their own and compares the summary after the heading,
# then the exit status, with what is expected.
#   expect_summary STATUS EXPECTED-LINES PHASE...
expect_summary() {
  local status=0 expected="$2" actual
  local want_status="$1"
  shift 2
  actual="$(
    unset WAVES_TEST_TALLY
    set -f # the patterns of -R stay as they are
    # shellcheck source=../../scripts/test_tally.sh
    source "$tally_script"
    for phase in "$@"; do
      # The arguments of a phase are words without spaces of their own.
      # shellcheck disable=SC2086
      run_tests "${phase%%|*}" --test-dir "$work" ${phase#*|} >/dev/null 2>&1
    done
    finish_tests | sed '1,/==== Summary ====/d'
    exit "${PIPESTATUS[0]}"
  )" || status=$?
  if [ "$actual" != "$expected" ]; then
    printf 'summary:\n%s\ninstead of:\n%s\n\n' "$actual" "$expected"
    problems=$((problems + 1))
  fi
  if [ "$status" != "$want_status" ]; then
    echo "exit status $status instead of $want_status for: $*"
    problems=$((problems + 1))
  fi
}

expect_summary 1 "every outcome: 1 passed, 5 failed, 3 skipped
1 passed, 5 failed, 3 skipped" "every outcome|--output-on-failure"

expect_summary 0 "passed and skipped: 1 passed, 0 failed, 2 skipped
again: 1 passed, 0 failed, 2 skipped
2 passed, 0 failed, 4 skipped" "passed and skipped|-R ^(passes|skipped_by_.*)$" "again|-R ^(passes|skipped_by_.*)$"

expect_summary 1 "none: FAILED: ctest found no tests
no summary: FAILED: ctest gave no summary of its tests (status 1)
0 passed, 2 failed, 0 skipped" "none|-R ^nothing$" "no summary|--preset no-such-preset"

[ "$problems" = 0 ]
