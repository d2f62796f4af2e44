#!/usr/bin/env python3
"""Pairs the benchmarks named <case>/ours/<size> and <case>/peer/<size> of a
Google Benchmark JSON file and prints one table: our time, the peer's time and
their ratio, with the counters of both (hits, triangles, smallest angle).
Times are the process CPU time per iteration, which a busy machine disturbs
less than the wall clock, except for benchmarks that time themselves
(UseManualTime, for a stage inside a larger run): their own wall-clock time is
taken. Of repeated runs the best is taken. For every case measured at three sizes or more it
then prints the growth exponent of each side: the least-squares slope of
log(time) over log(size), 1 for linear growth, 2 for quadratic."""
import json
import math
import sys

UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
SKIP = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
        "real_time", "cpu_time", "time_unit", "family_index", "per_family_instance_index",
        "bytes_per_second", "items_per_second", "aggregate_name", "error_occurred", "error_message"}


def main(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    # Runs interleaved in a random order are listed in the order they ran:
    # the table keeps the order of the cases in the source.
    runs.sort(key=lambda run: (run.get("family_index", 0), run.get("per_family_instance_index", 0)))
    rows = {}
    order = []
    for run in runs:
        if run.get("run_type") == "aggregate":
            continue
        parts = run["name"].split("/")
        # A benchmark that times itself carries "/manual_time" in its name;
        # its own time is the real time. A fixed iteration count
        # ("/iterations:N") is no part of the case's size.
        manual = parts[-1] == "manual_time"
        parts = [part for part in parts if part != "manual_time" and not part.startswith("iterations:")]
        if len(parts) < 2 or parts[1] not in ("ours", "peer"):
            continue
        key = "/".join([parts[0]] + parts[2:])
        if key not in rows:
            rows[key] = {}
            order.append(key)
        if run.get("error_occurred"):
            rows[key][parts[1]] = ("error: " + run.get("error_message", ""), {})
            continue
        ms = run["real_time" if manual else "cpu_time"] * UNITS[run["time_unit"]]
        counters = {k: v for k, v in run.items() if k not in SKIP and isinstance(v, (int, float))}
        # Repetitions (--benchmark_repetitions): the best one, which a busy
        # machine disturbed least.
        earlier = rows[key].get(parts[1])
        if earlier is None or isinstance(earlier[0], str) or ms < earlier[0]:
            rows[key][parts[1]] = (ms, counters)

    def text(entry):
        if entry is None:
            return "-"
        return entry[0] if isinstance(entry[0], str) else "%.3f" % entry[0]

    def notes(entry):
        if entry is None or not entry[1]:
            return ""
        return " ".join("%s=%.4g" % (k, v) for k, v in sorted(entry[1].items()))

    table = [("benchmark", "ours cpu ms", "peer cpu ms", "ours/peer", "ours: counters", "peer: counters")]
    for key in order:
        ours, peer = rows[key].get("ours"), rows[key].get("peer")
        ratio = "-"
        if ours and peer and not isinstance(ours[0], str) and not isinstance(peer[0], str) and peer[0] > 0:
            ratio = "%.2f" % (ours[0] / peer[0])
        table.append((key, text(ours), text(peer), ratio, notes(ours), notes(peer)))
    print_table(table, (0, 4, 5))
    exponents = growth_exponents(rows, order)
    if exponents:
        print()
        print_table([("case", "sizes", "ours: exponent", "peer: exponent")] + exponents, (0, 1))


def print_table(table, left_columns):
    widths = [max(len(row[i]) for row in table) for i in range(len(table[0]))]
    for n, row in enumerate(table):
        print("  ".join(cell.ljust(w) if i in left_columns else cell.rjust(w)
                        for i, (cell, w) in enumerate(zip(row, widths))).rstrip())
        if n == 0:
            print("  ".join("-" * w for w in widths))


def slope(points):
    """Least-squares slope of log(time) over log(size); None below two points."""
    if len(points) < 2:
        return None
    xs = [math.log(size) for size, _ in points]
    ys = [math.log(ms) for _, ms in points]
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    if sxx == 0:
        return None
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx


def growth_exponents(rows, order):
    """One row per case with at least three numeric sizes: the sizes and the
    growth exponent of our side and of the peer's."""
    cases = {}
    for key in order:
        case, _, size = key.partition("/")
        # A size of 0 (a case run at zero items) has no logarithm.
        if not size.isdigit() or int(size) == 0:
            continue
        cases.setdefault(case, []).append((int(size), rows[key]))
    result = []
    for case, entries in cases.items():
        if len(entries) < 3:
            continue
        cells = []
        for side in ("ours", "peer"):
            points = [(size, entry[side][0]) for size, entry in entries
                      if side in entry and not isinstance(entry[side][0], str) and entry[side][0] > 0]
            value = slope(points)
            cells.append("-" if value is None else "%.2f" % value)
        sizes = ",".join("%g" % size for size, _ in entries)
        result.append((case, sizes, cells[0], cells[1]))
    return result


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: bench_table.py <benchmark results .json>")
    main(sys.argv[1])
