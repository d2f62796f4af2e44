#!/bin/sh
# Runs a GoogleTest executable for a CTest entry that holds several tests:
#   gtest-skip-status.sh <test command>...
# and exits 77, which the entry's SKIP_RETURN_CODE shows as skipped, when
# the run passed and GoogleTest skipped a test (GTEST_SKIP). A skipped test
# thus shows in CTest's summary instead of passing unseen inside its suite.
# Only a run that exited 0 counts as skipped: a failure, a crash or a
# sanitizer report keeps its own status, and a 77 of the executable itself
# becomes 1. CTest's SKIP_REGULAR_EXPRESSION could not do this: a match
# marks the entry skipped whatever its exit status, so a suite with one
# skipped and one failed test would hide the failure.
# The output goes through as it comes.
log=$(mktemp) || exit 1
status_file=$(mktemp) || { rm -f "$log"; exit 1; }
trap 'rm -f "$log" "$status_file"' EXIT
{
    "$@" 2>&1
    echo $? >"$status_file"
} | tee "$log"
status=$(cat "$status_file")
[ -n "$status" ] || status=1
if [ "$status" -eq 0 ]; then
    # GoogleTest's summary line; printed only when a test was skipped.
    if grep -q '\[  SKIPPED \] [0-9][0-9]* tests*, listed below:' "$log"; then
        exit 77
    fi
    exit 0
fi
[ "$status" -eq 77 ] && exit 1
exit "$status"
