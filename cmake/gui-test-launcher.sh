#!/bin/sh
# Runs a GUI test executable on the test X server:
#   gui-test-launcher.sh <test folder> <test command>...
# DISPLAY comes from the file that the Xvfb fixture wrote. Without that file
# (test discovery, or a run by hand) the environment's own DISPLAY stays.
# The tests' profile directories go to <test folder>/test-homes and the
# captures of failed screenshot checks to <test folder>/test-output, so that
# test runs of other builds on the machine never share them; drawing uses the
# software renderer.
folder="$1"
shift
ZORVA3D_TEST_HOMES="$folder/test-homes"
ZORVA3D_TEST_OUTPUT="$folder/test-output"
LIBGL_ALWAYS_SOFTWARE=1
export ZORVA3D_TEST_HOMES ZORVA3D_TEST_OUTPUT LIBGL_ALWAYS_SOFTWARE
if [ -n "${ZORVA3D_DISPLAY_FILE:-}" ] && [ -s "$ZORVA3D_DISPLAY_FILE" ]; then
    DISPLAY=":$(cat "$ZORVA3D_DISPLAY_FILE")"
    export DISPLAY
fi
exec "$@"
