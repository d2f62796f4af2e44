#!/usr/bin/env bash
# Builds the benchmarks in the optimised configuration, runs them (optionally
# only those matching a regular expression), keeps the JSON beside the build
# and prints our time, the peer's time from the same run and their ratio.
#   bash scripts/bench.sh [filter]
# ZORVA3D_BENCH_BUILD sets the build folder, ZORVA3D_JOBS the build jobs,
# ZORVA3D_BENCH_REPETITIONS the runs of each case (the table keeps the best).
# The runs of all cases are interleaved in a random order, so that ours and
# the peer's meet the same spells of a busy machine instead of one spell each.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" libbenchmark-dev libboost-dev libnanoflann-dev libcgal-dev

build="${ZORVA3D_BENCH_BUILD:-$root/build-bench}"
filter="${1:-.}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVA3D_TESTS=OFF -DZORVA3D_BENCH=ON
cmake --build "$build" --target zorva_bench -j "${ZORVA3D_JOBS:-$(nproc)}"

json="$build/bench-results.json"
"$build/bench/zorva_bench" --benchmark_filter="$filter" --benchmark_out="$json" \
    --benchmark_out_format=json --benchmark_counters_tabular=true \
    --benchmark_repetitions="${ZORVA3D_BENCH_REPETITIONS:-1}" --benchmark_enable_random_interleaving=true
python3 "$root/scripts/bench_table.py" "$json"
