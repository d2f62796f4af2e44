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
#
# The sanitizer runtime's own record of dynamic TLS blocks is turned off: it
# takes a block that the heap happens to place 16 bytes into a page for one
# laid out by an old C library and reads a bogus range from the heap's chunk
# header, and the leak check then dies scanning it. Which test meets that
# depends only on the heap's layout, so a run again meets it again. The
# blocks are heap chunks reached from the thread's own TLS, so the leak check
# still scans what they hold.
folder="$1"
shift
ZORVA3D_TEST_HOMES="$folder/test-homes"
ZORVA3D_TEST_OUTPUT="$folder/test-output"
LIBGL_ALWAYS_SOFTWARE=1
LP_NUM_THREADS=0
MESA_SHADER_CACHE_DISABLE=true
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
export ZORVA3D_TEST_HOMES ZORVA3D_TEST_OUTPUT LIBGL_ALWAYS_SOFTWARE LP_NUM_THREADS MESA_SHADER_CACHE_DISABLE ASAN_OPTIONS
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
