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
# The sanitizer runtime's own record of dynamic TLS blocks is turned off.
# For a block that the C library allocates on the heap it guesses the block's
# extent: a block that starts 16 bytes into a page is taken for one laid out
# by an old C library, and the two words before it (here the heap's chunk
# header) are read as its start and size. The leak check at exit then scans
# that bogus range from its stop-the-world tracer and dies of a segmentation
# fault ("Tracer caught signal 11") before it reports anything. Where the
# GL driver's block lands depends on how many allocations of its size came
# before, which varies with the timing of the test's events, so on a loaded
# machine a test now and then met it. The blocks are heap chunks reached
# from the thread's own TLS, so the leak check still scans what they hold.
# At exit a test has only its main thread: the software renderer draws in
# the calling thread and keeps no shader cache, so no driver thread is caught
# mid-exit either.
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
exec "$@"
