#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and runs its main job
# on a demonstration part: a penny crack in a loaded block is inserted, the
# block is analysed (CalculiX standing in for ABAQUS), stress-intensity factors
# are computed along the front, the crack grows one fatigue step, the grown
# model is analysed again, saved and reopened. The script checks the results
# against the analytic solution and leaves its files in $build/penny-crack.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="${ZORVA3D_BUILD:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVA3D_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
python3 "$root/Drivers/tests/batch_e2e.py" "$build/Drivers/zorva3d" "$build/penny-crack"
