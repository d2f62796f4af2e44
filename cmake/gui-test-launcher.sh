#!/bin/sh
# Runs a GUI test executable on the test X server:
#   gui-test-launcher.sh <test folder> <test command>...
# DISPLAY comes from the file that the Xvfb fixture wrote. Without that file
# (test discovery, or a run by hand) the environment's own DISPLAY stays.
# The tests' profile directories go to <test folder>/test-homes and the
# captures of failed screenshot checks to <test folder>/test-output, so that
# test runs of other builds on the machine never share them; drawing uses the
# software renderer, in the drawing thread itself and without a shader cache:
# the driver's worker threads were once caught mid-exit by the leak check's
# stop-the-world tracer, which crashed the process.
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
exec "$@"
