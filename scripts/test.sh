#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers on) and
# runs every test. Usage: bash scripts/test.sh [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

build="${ZORVA3D_TEST_BUILD:-$root/build-test}"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Test -DZORVA3D_TESTS=ON
cmake --build "$build" -j "$jobs"
# The fuzzers are built with clang: its front end goes over the same units, so
# a form only g++ takes fails here and not in the next fuzz run.
python3 "$root/scripts/clang-check.py" "$build" "$jobs"
# The shuffled runs of the core and GUI tests are CTest entries
# (cmake/ShuffledRuns.cmake).
cd "$build"
# One job more than there are cores: the window walks (gui_e2e.*) mostly wait
# for the program and would leave their core idle.
ctest --output-on-failure -j "$((jobs + 1))" "$@"
