#!/bin/sh
# Starts or stops the one X server that the GUI tests of a build share.
#   xvfb-fixture.sh start <state directory>
#   xvfb-fixture.sh stop <state directory>
# Start lets Xvfb pick a free display number (other builds on the machine may
# run their own) and writes it to <state directory>/display, where the test
# launcher reads it; stop ends only the server this build started.
set -eu
command="$1"
state="$2"
mkdir -p "$state"

stop_server() {
    if [ -s "$state/xvfb.pid" ]; then
        pid=$(cat "$state/xvfb.pid")
        kill "$pid" 2>/dev/null || true
    fi
    rm -f "$state/xvfb.pid" "$state/display"
}

case "$command" in
start)
    stop_server
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb is not installed (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
    rm -f "$state/display.new"
    # Xvfb writes the display number to descriptor 3 once it accepts clients.
    # Its own output goes to a file, so that ctest does not wait for it.
    # -noreset: by default the server resets when its last client leaves and
    # refuses connections meanwhile, so the next test process (or FOX right
    # after a probe connection closed) could not open the display.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        </dev/null >"$state/xvfb.log" 2>&1 3>"$state/display.new" &
    echo $! >"$state/xvfb.pid"
    tries=0
    while [ ! -s "$state/display.new" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null; then
            echo "Xvfb did not start; its log:" >&2
            cat "$state/xvfb.log" >&2
            stop_server
            exit 1
        fi
        sleep 0.05
    done
    tr -d '\n ' <"$state/display.new" >"$state/display"
    rm -f "$state/display.new"
    echo "Xvfb on display :$(cat "$state/display")"
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop <state directory>" >&2
    exit 2
    ;;
esac
