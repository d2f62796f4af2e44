#!/bin/sh
# Runs a GUI test executable on the test X server: DISPLAY comes from the file
# that the Xvfb fixture wrote. Without that file (test discovery, or a run by
# hand) the environment's own DISPLAY stays.
if [ -n "${ZORVA3D_DISPLAY_FILE:-}" ] && [ -s "$ZORVA3D_DISPLAY_FILE" ]; then
    DISPLAY=":$(cat "$ZORVA3D_DISPLAY_FILE")"
    export DISPLAY
fi
exec "$@"
