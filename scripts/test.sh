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
# The core tests once more in one process, shuffled and twice, so that a test
# that leans on what another left in a static fails here. The suites of whole
# insertions and growth runs (over 2 s a test) are left out: with them the run
# would cost ten times as much.
"$build/core/core_tests" --gtest_shuffle --gtest_repeat=2 --gtest_brief=1 \
    --gtest_filter='-JitterDraws/*:AutoGrowth.*:InsertParamFlaw.*:ComputeJRings.*:OutsideMeshing.*:ComputeSif.*:Remesh.*:InsertFileFlaw.*:CheckFit.*:GrowCrackFromFile.*:GrowCrack.*'
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
