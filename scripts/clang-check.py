#!/usr/bin/env python3
"""Checks that clang accepts the sources that the fuzz build compiles with it.

The program is built with g++; the fuzzers are built with clang, which rejects
some forms that g++ takes (a target pragma it ignores, say). This runs clang
over every library and fuzz-target unit of a configured build's compile
database, front end only (-fsyntax-only: no code, a few CPU minutes), so such
a form fails the tests instead of the next fuzz run. The test executables and
the GUI libraries that link the toolkit (listed by fuzz/CMakeLists.txt in
clang-check-skip.txt) are left out: the fuzz build compiles none of them.

Usage: clang-check.py BUILD_DIR [JOBS]
"""
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# g++ options that clang lacks, and options that only matter for code.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT"}
DROPPED = {"-c", "-MD", "-Wno-subobject-linkage"}
DROPPED_PREFIXES = ("-g", "-O", "-fsanitize", "-mmemset-strategy", "-mmemcpy-strategy")


def clang_command(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = ["clang++"]
    skip = False
    for arg in args[1:]:
        if arg == "/usr/bin/c++" or arg.endswith("/c++") or arg.endswith("g++"):
            # The compiler behind a launcher (ccache).
            out = ["clang++"]
            continue
        if skip:
            skip = False
            continue
        if arg in DROPPED_WITH_VALUE:
            skip = True
            continue
        if arg in DROPPED or arg.startswith(DROPPED_PREFIXES):
            continue
        out.append(arg)
    return out + ["-fsyntax-only", "-Wno-unknown-warning-option"]


def is_checked(entry, skipped=frozenset()):
    output = entry.get("output", "")
    if not output:
        command = entry.get("command", "")
        parts = shlex.split(command)
        output = parts[parts.index("-o") + 1] if "-o" in parts else ""
    target = output.split("/CMakeFiles/")[-1].split(".dir/")[0] if "/CMakeFiles/" in "/" + output else ""
    return (entry["file"].endswith((".cpp", ".cxx", ".cc")) and not target.endswith("_tests")
            and target not in skipped)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 2
    skipped = set()
    skip_list = os.path.join(build, "clang-check-skip.txt")
    if os.path.exists(skip_list):
        with open(skip_list, encoding="utf-8") as names:
            skipped = {name.strip() for name in names if name.strip()}
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as database:
        entries = [entry for entry in json.load(database) if is_checked(entry, skipped)]

    def check(entry):
        result = subprocess.run(clang_command(entry), cwd=entry["directory"], capture_output=True, text=True)
        return entry["file"], result.returncode, result.stderr

    failed = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, code, messages in pool.map(check, entries):
            if code != 0:
                failed.append(name)
                sys.stderr.write(messages)
    if failed:
        print("clang rejects %d of %d units: %s" % (len(failed), len(entries), " ".join(failed)))
        sys.exit(1)
    print("clang accepts all %d units" % len(entries))


if __name__ == "__main__":
    main()
