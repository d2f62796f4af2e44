#!/usr/bin/env bash
# Meshes closed boundaries (cube, sphere, cube with an embedded slit) with our
# volume mesher, with `tetgen -pYq` and with `gmsh -3`, rates every output by
# the same measures and prints a table. The outside meshers run as programs on
# files the driver writes; nothing links them.
#   bash scripts/bench-volume.sh            # about 10^4 and 10^5 tetrahedra
#   bash scripts/bench-volume.sh --large    # also about 10^6 (long for our mesher)
# ZORVA3D_BENCH_BUILD sets the build folder, ZORVA3D_JOBS the build jobs,
# ZORVA3D_VOLUME_TIMEOUT the seconds one meshing run may take (default 300).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" libbenchmark-dev libboost-dev libnanoflann-dev libcgal-dev tetgen gmsh

# Boundary edges along a cube side for about 10^4, 10^5 and 10^6 of our tetrahedra.
sizes=(20 44)  # --large adds 112: minutes for our mesher
if [ "${1:-}" = "--large" ]; then
    sizes+=(112)
elif [ -n "${1:-}" ]; then
    echo "usage: bash scripts/bench-volume.sh [--large]" >&2
    exit 2
fi

build="${ZORVA3D_BENCH_BUILD:-$root/build-bench}"
limit="${ZORVA3D_VOLUME_TIMEOUT:-300}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVA3D_TESTS=OFF -DZORVA3D_BENCH=ON
cmake --build "$build" --target zorva_volume_driver -j "${ZORVA3D_JOBS:-$(nproc)}"
driver="$build/bench/zorva_volume_driver"
work="$build/bench/volume"
mkdir -p "$work"

now() { date +%s.%N; }
# Prints one table row from a driver result line, the mesher and the seconds.
row() {
    local shape=$1 n=$2 mesher=$3 seconds=$4 result=$5
    awk -v shape="$shape" -v n="$n" -v mesher="$mesher" -v seconds="$seconds" -v result="$result" 'BEGIN {
        split(result, fields, " ");
        for (i in fields) { split(fields[i], kv, "="); v[kv[1]] = kv[2]; }
        rate = seconds > 0 ? v["tets"] / seconds : 0;
        printf "%-7s %4d  %-7s %9d %9.2f %10.0f %7.3f %7.3f %9.5f %8.2f\n",
            shape, n, mesher, v["tets"], seconds, rate, v["qmin"], v["qmean"], v["below01"], v["dihedral"];
    }'
}
failed() { printf "%-7s %4d  %-7s %s\n" "$1" "$2" "$3" "$4"; }
# Why a peer's run ended without a mesh: timeout's status 124 means the limit, not the peer.
why() { if [ "$1" -eq 124 ]; then echo "no mesh within $limit s (ZORVA3D_VOLUME_TIMEOUT)"; else echo "failed (status $1), see $2"; fi; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-7s %4s  %-7s %9s %9s %10s %7s %7s %9s %8s\n" shape n mesher tets seconds "tets/s" qmin qmean "q<0.1" "min dih"
for n in "${sizes[@]}"; do
    for shape in cube sphere slit; do
        stem="$work/$shape$n"
        "$driver" boundary "$shape" "$n" "$stem"

        if result=$(timeout "$limit" "$driver" mesh "$shape" "$n" 2>"$stem.ours.err"); then
            seconds=$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$result")
            row "$shape" "$n" ours "$seconds" "$result"
        else
            failed "$shape" "$n" ours "failed: $(tail -c 300 "$stem.ours.err" | tr '\n' ' ')$( [ -s "$stem.ours.err" ] || echo "no result within $limit s")"
        fi

        start=$(now)
        status=0
        timeout "$limit" tetgen -pYqQ "$stem.poly" >"$stem.tetgen.log" 2>&1 || status=$?
        if [ "$status" -eq 0 ]; then
            end=$(now)
            row "$shape" "$n" tetgen "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$("$driver" rate "$stem.1.ele")"
        else
            failed "$shape" "$n" tetgen "$(why "$status" "$stem.tetgen.log")"
        fi

        start=$(now)
        status=0
        timeout "$limit" gmsh -3 "$stem.geo" -o "$stem.msh" -format msh2 -v 1 >"$stem.gmsh.log" 2>&1 || status=$?
        if [ "$status" -eq 0 ]; then
            end=$(now)
            row "$shape" "$n" gmsh "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$("$driver" rate "$stem.msh")"
        else
            failed "$shape" "$n" gmsh "$(why "$status" "$stem.gmsh.log")"
        fi
    done
done
