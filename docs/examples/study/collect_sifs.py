#!/usr/bin/env python3
"""Collects the SIF tables of a parameter study into one CSV file: one row per
front point of every case, the case's name and its parameters (case.ini)
first, then the table's columns. A case without crack.sif or whose status
file does not say SUCCESS is listed on standard error and left out; the exit
code is then 1.

Usage: collect_sifs.py OUTPUT.csv CASE_DIRECTORY [CASE_DIRECTORY ...]"""
import csv
import os
import sys


def parameters(case):
    values = {}
    path = os.path.join(case, "case.ini")
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if "=" in line:
                    key, value = line.split("=", 1)
                    values[key.strip()] = value.strip()
    return values


def table(path):
    """The header and the rows of a tab-separated SIF table."""
    with open(path) as f:
        lines = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    return (lines[0], lines[1:]) if lines else ([], [])


def status(case):
    path = os.path.join(case, "case.status")
    if not os.path.exists(path):
        return "no status file"
    with open(path) as f:
        return f.read().strip()


def main(args):
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    output, cases = args[0], sorted(args[1:])
    rows, header, missing = [], None, []
    keys = sorted({key for case in cases for key in parameters(case)})
    for case in cases:
        sif = os.path.join(case, "crack.sif")
        word = status(case)
        if word != "SUCCESS" or not os.path.exists(sif):
            missing.append("%s: %s" % (case, word if word != "SUCCESS" else "no crack.sif"))
            continue
        columns, values = table(sif)
        if header is None:
            header = columns
        elif columns != header:
            missing.append("%s: other columns (%s)" % (case, ", ".join(columns)))
            continue
        given = parameters(case)
        for row in values:
            rows.append([os.path.basename(os.path.normpath(case))] + [given.get(k, "") for k in keys] + row)
    with open(output, "w", newline="") as out:
        writer = csv.writer(out)
        writer.writerow(["case"] + keys + (header or []))
        writer.writerows(rows)
    print("%s: %d rows from %d cases" % (output, len(rows), len(cases) - len(missing)))
    for line in missing:
        sys.stderr.write("left out: %s\n" % line)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
