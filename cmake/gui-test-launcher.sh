#!/bin/sh
# Runs a GUI test executable on the test X server:
#   gui-test-launcher.sh <test folder> <test command>...
# DISPLAY comes from the file that the Xvfb fixture wrote. Without that file
# (test discovery, or a run by hand) the environment's own DISPLAY stays.
# The tests' profile directories go to <test folder>/test-homes and the
# captures of failed screenshot checks to <test folder>/test-output, so that
# test runs of other builds on the machine never share them; drawing uses the
# software renderer, in the drawing thread itself and without a shader cache.
#
# The leak check at exit stops the process with a tracer of its own; now and
# then, on a loaded machine, that tracer dies of a segmentation fault before
# it checks anything ("Tracer caught signal 11"). That is the sanitizer
# runtime failing, not a finding: a run that shows it and no sanitizer report
# runs again, up to three runs in all, and the last run's result stands. A
# real report (leak, memory error, undefined behaviour) always fails at once.
folder="$1"
shift
ZORVA3D_TEST_HOMES="$folder/test-homes"
ZORVA3D_TEST_OUTPUT="$folder/test-output"
LIBGL_ALWAYS_SOFTWARE=1
LP_NUM_THREADS=0
MESA_SHADER_CACHE_DISABLE=true
export ZORVA3D_TEST_HOMES ZORVA3D_TEST_OUTPUT LIBGL_ALWAYS_SOFTWARE LP_NUM_THREADS MESA_SHADER_CACHE_DISABLE
if [ -n "${ZORVA3D_DISPLAY_FILE:-}" ] && [ -s "$ZORVA3D_DISPLAY_FILE" ]; then
    DISPLAY=":$(cat "$ZORVA3D_DISPLAY_FILE")"
    export DISPLAY
fi
case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;
esac
run=1
while :; do
    out=$(mktemp "${TMPDIR:-/tmp}/zorva3d-gui-test.XXXXXX")
    err=$(mktemp "${TMPDIR:-/tmp}/zorva3d-gui-test.XXXXXX")
    "$@" >"$out" 2>"$err"
    status=$?
    cat "$out"
    cat "$err" >&2
    if [ "$run" -lt 3 ] && [ "$status" -ne 0 ] && grep -q "Tracer caught signal" "$out" "$err" &&
        ! grep -qE "ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:" "$out" "$err"; then
        rm -f "$out" "$err"
        run=$((run + 1))
        echo "gui-test-launcher: the leak check's tracer crashed without a report; running the test again (run $run of 3)" >&2
        continue
    fi
    rm -f "$out" "$err"
    exit "$status"
done
