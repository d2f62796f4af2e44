#!/usr/bin/env python3
"""Runs the fenced blocks of the user documents that are marked runnable, as
printed, so that the README and the guide cannot drift from the program.

Usage: docs_blocks.py ZORVA3D_EXECUTABLE DOCUMENT.md [DOCUMENT.md ...]

Each document plays in a fresh working directory holding a copy of the
repository's docs/ folder under docs/ (the example decks and scripts) and a
bin/ folder first on PATH with `zorva3d` (the executable given) and the
test-only `abaqus` stand-in, which solves with CalculiX. Its blocks run in the
order they stand:
- a block whose info string is `LANGUAGE runnable NAME` is written to the file
  NAME in the working directory (a script, a data file); when NAME is a file
  of the repository (docs/examples/...), the block must be that file as it
  ships;
- a block whose info string is `sh runnable` runs with `bash -e`; it must exit 0.
After the blocks of the user's guide, user_models_check.py checks the results
of its Python user models in the same directory; after the README's,
reference_examples.py runs the example of every command of the command
reference (docs/commands.md) there, on the README's analysed crack.
Fails (never skips) when ccx is missing."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import reference_examples
import user_models_check
from e2e_common import STANDIN, solver_env

FENCE = re.compile(r"^```(\S*)[ \t]*(.*)$")
BLOCK_TIMEOUT = 1200
# Checks of a document's results after its blocks, by the document's name.
CHECKS = {"guide.md": user_models_check.check, "README.md": reference_examples.check}


def runnable_blocks(path):
    """(kind, file name or None, text, line) of every runnable block."""
    blocks, inside, lines, start, info = [], False, [], 0, ""
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            match = FENCE.match(line)
            if not inside and match and line.startswith("```") and len(match.group(1)) > 0:
                inside, lines, start, info = True, [], number, match.group(2).split()
                language = match.group(1)
                continue
            if inside and line.strip() == "```":
                inside = False
                if info and info[0] == "runnable":
                    name = info[1] if len(info) > 1 else None
                    if name is None and language not in ("sh", "bash"):
                        raise ValueError("%s:%d: a runnable %s block needs a file name" % (path, start, language))
                    blocks.append((language, name, "\n".join(lines) + "\n", start))
                continue
            if inside:
                lines.append(line)
    if inside:
        raise ValueError("%s:%d: the block is not closed" % (path, start))
    return blocks


def play(exe, root, document):
    """Plays one document's blocks; returns the failures."""
    work = tempfile.mkdtemp(prefix="docs_blocks_")
    shutil.copytree(os.path.join(root, "docs"), os.path.join(work, "docs"))
    bin_dir = os.path.join(work, "bin")
    os.makedirs(bin_dir)
    os.symlink(os.path.abspath(exe), os.path.join(bin_dir, "zorva3d"))
    env = solver_env()
    env["PATH"] = bin_dir + os.pathsep + env["PATH"]
    # The embedded interpreter of the Python user models is never finalised:
    # what it holds at exit is not a leak of the program's own code.
    suppressions = os.path.join(bin_dir, "lsan.supp")
    with open(suppressions, "w") as out:
        out.write("leak:libpython3\n")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
    failures = []
    blocks = runnable_blocks(document)
    if not blocks:
        failures.append("%s: no runnable block" % document)
    for language, name, text, line in blocks:
        where = "%s:%d" % (os.path.relpath(document, root), line)
        if name is not None:
            shipped = os.path.join(root, name)
            if os.path.isfile(shipped):
                with open(shipped) as f:
                    if f.read() != text:
                        failures.append("%s: the block is not %s as it ships" % (where, name))
            target = os.path.join(work, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w") as out:
                out.write(text)
            print("%s: wrote %s" % (where, name), flush=True)
            continue
        print("%s: running\n%s" % (where, text.rstrip()), flush=True)
        try:
            result = subprocess.run(["bash", "-e", "-c", text], cwd=work, env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True, timeout=BLOCK_TIMEOUT)
            code, output = result.returncode, result.stdout
        except subprocess.TimeoutExpired as expired:
            code, output = None, expired.stdout or ""
        if code != 0:
            sys.stdout.write(output[-4000:] if isinstance(output, str) else "")
            failures.append("%s: exit %s" % (where, code))
    check = CHECKS.get(os.path.basename(document))
    if check is not None and not failures:
        print("%s: checking its results" % os.path.relpath(document, root), flush=True)
        failures += check(os.path.join(bin_dir, "zorva3d"), work, env, document)
    if failures:
        print("files kept in %s" % work)
    else:
        shutil.rmtree(work)
    return failures


def main(args):
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    if shutil.which("ccx") is None:
        print("FAILED: ccx is not installed (scripts/install-deps.sh)")
        return 1
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    failures = []
    for document in args[1:]:
        failures += play(args[0], root, os.path.abspath(document))
    for failure in failures:
        print("FAILED: %s" % failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
