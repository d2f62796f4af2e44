#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer) in a build directory of its own.
# Usage: bash scripts/fuzz.sh [seconds per target] [target ...]
# New interesting inputs and failures go to <build>/work/<target>/; copy an
# input that once failed into fuzz/corpus/<target>/ so the tests replay it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends clang libclang-rt-14-dev
fi

seconds="${1:-60}"
shift || true
build="${ZORVA3D_FUZZ_BUILD:-$root/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
    -DZORVA3D_TESTS=OFF -DZORVA3D_LIBFUZZER=ON
# Only the fuzzers and what they link: the window libraries are not needed.
cmake --build "$build" --target fuzz_all -j "${ZORVA3D_FUZZ_JOBS:-$(nproc)}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/fuzz/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

failed=()
for target in "${targets[@]}"; do
    work="$build/work/$target"
    mkdir -p "$work/corpus"
    echo "== $target: $seconds s"
    if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$root/fuzz/corpus/$target" \
        > "$work/log.txt" 2>&1; then
        failed+=("$target")
        tail -n 40 "$work/log.txt"
    elif grep -qE "runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer" "$work/log.txt"; then
        # A report that did not end the run still fails it.
        failed+=("$target")
        grep -m 5 -A 10 -E "runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer" "$work/log.txt"
    fi
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/log.txt" || true
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
echo "all ${#targets[@]} targets ran $seconds s without a fault"
