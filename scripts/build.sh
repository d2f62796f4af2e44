#!/usr/bin/env bash
# Installs what is missing and builds the optimised program configuration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="${ZORVA3D_BUILD:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVA3D_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
