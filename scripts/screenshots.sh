#!/usr/bin/env bash
# Takes the user's guide's pictures from the real window under an X server of
# its own and writes them into docs/images/.
# Usage: bash scripts/screenshots.sh [zorva3d program]   (default: build/Drivers/zorva3d,
# made by scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
program="${1:-$root/build/Drivers/zorva3d}"
[ -x "$program" ] || { echo "no program at $program: run bash scripts/build.sh first" >&2; exit 1; }
display=:$(( 90 + RANDOM % 9 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
DISPLAY=$display python3 -B "$root/scripts/screenshots.py" "$program" "$root/docs/images"
