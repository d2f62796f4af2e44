#!/usr/bin/env python3
"""The ABAQUS reader and writer over the solver's own example decks.

Every top-level deck of the example suite (calculix-ccx-test) is read and
written back by the round-trip program, each in its own process:

- no deck crashes, hangs or draws a sanitizer report; a deck the reader
  refuses is refused with a message naming the deck's file and a line;
- every name a written deck uses (sets, surfaces, amplitudes, materials,
  orientations, interactions) is defined in that deck;
- every written deck, read again, holds the conditions of the deck read on
  the same nodes, faces and elements with the same values (the round-trip
  program compares them and fails with status 4 when they differ);
- a written deck with contact pairs or ties, read and written again twice,
  gives the same bytes the second time (the first time the surfaces' face
  sets become sets of the deck);
- the decks whose elements are all solids (C3D*) and whose steps are all
  *STATIC are solved by ccx as given and as written: every printed result
  (*NODE PRINT, *EL PRINT) agrees within 1e-6 of its block's largest value.
  Only rows of set members that are no nodes or elements of the written deck
  may be missing (the reader keeps sets to what the mesh has). A deck that
  prints nothing gets the same requests for the displacements of all its
  nodes and the stresses of all its elements in both forms. A deck that ccx
  cannot solve as given (a submodel of another run's results) is left out.

The project's own deck fixtures given on the command line go through the
read, the write and the name check as well.

Fails, never skips, when ccx or the example suite is missing: both are
installed by scripts/install-deps.sh.

usage: example_suite.py <abaqus_round_trip> <examples folder> [fixture.inp ...]
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

READ_TIMEOUT = 300      # seconds for one read and write (sanitizer build, on a busy host)
SOLVE_TIMEOUT = 600     # seconds for one ccx run
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                   "SUMMARY: UndefinedBehaviorSanitizer")


# ---------------------------------------------------------------------------
# Keyword lines

def keyword_lines(text):
    """[(keyword upper-cased, {PARAM: value}, [data lines as field lists])]
    of a deck, comments and blank lines left out; continued keyword lines
    (ending in a comma) joined."""
    blocks = []
    pending = None
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith("**"):
            continue
        if pending is not None:
            pending += line
            if not line.endswith(","):
                blocks.append(parse_keyword(pending))
                pending = None
            continue
        if line.startswith("*"):
            if line.endswith(","):
                pending = line
            else:
                blocks.append(parse_keyword(line))
        elif blocks:
            blocks[-1][2].append([f.strip() for f in line.split(",")])
    if pending is not None:
        blocks.append(parse_keyword(pending))
    return blocks


def parse_keyword(line):
    fields = [f.strip() for f in line.split(",")]
    keyword = re.sub(r"\s+", " ", fields[0].upper())
    params = {}
    for field in fields[1:]:
        if not field:
            continue
        name, _, value = field.partition("=")
        params[re.sub(r"\s+", " ", name.strip().upper())] = value.strip()
    return keyword, params, []


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


# ---------------------------------------------------------------------------
# The name walk: every name a keyword uses must be defined in the deck.

# Parameters that name a thing, per keyword: (keyword, parameter, kind).
PARAMETER_USES = [
    ("*SOLID SECTION", "ELSET", "elset"), ("*SOLID SECTION", "MATERIAL", "material"),
    ("*SOLID SECTION", "ORIENTATION", "orientation"),
    ("*SHELL SECTION", "ELSET", "elset"), ("*SHELL SECTION", "MATERIAL", "material"),
    ("*SHELL SECTION", "ORIENTATION", "orientation"),
    ("*MEMBRANE SECTION", "ELSET", "elset"), ("*MEMBRANE SECTION", "MATERIAL", "material"),
    ("*BEAM SECTION", "ELSET", "elset"), ("*BEAM SECTION", "MATERIAL", "material"),
    ("*BEAM GENERAL SECTION", "ELSET", "elset"),
    ("*CHANGE SOLID SECTION", "ELSET", "elset"), ("*CHANGE SOLID SECTION", "MATERIAL", "material"),
    ("*CHANGE MATERIAL", "NAME", "material"),
    ("*CONTACT PAIR", "INTERACTION", "interaction"),
    ("*CHANGE FRICTION", "INTERACTION", "interaction"),
    ("*CHANGE SURFACE BEHAVIOR", "INTERACTION", "interaction"),
    ("*CHANGE CONTACT", "INTERACTION", "interaction"),
    ("*CONTACT PROPERTY ASSIGNMENT", "INTERACTION", "interaction"),
    ("*BOUNDARY", "AMPLITUDE", "amplitude"), ("*CLOAD", "AMPLITUDE", "amplitude"),
    ("*DLOAD", "AMPLITUDE", "amplitude"), ("*DSLOAD", "AMPLITUDE", "amplitude"),
    ("*TEMPERATURE", "AMPLITUDE", "amplitude"), ("*CFLUX", "AMPLITUDE", "amplitude"),
    ("*DFLUX", "AMPLITUDE", "amplitude"), ("*FILM", "AMPLITUDE", "amplitude"),
    ("*DSECURRENT", "AMPLITUDE", "amplitude"), ("*DECURRENT", "AMPLITUDE", "amplitude"),
    ("*NODE PRINT", "NSET", "nset"), ("*NODE FILE", "NSET", "nset"), ("*NODE OUTPUT", "NSET", "nset"),
    ("*EL PRINT", "ELSET", "elset"), ("*EL FILE", "ELSET", "elset"), ("*ELEMENT OUTPUT", "ELSET", "elset"),
    ("*SECTION PRINT", "SURFACE", "surface"),
    ("*COUPLING", "SURFACE", "surface"), ("*COUPLING", "REF NODE", "node"),
    ("*RIGID BODY", "NSET", "nset"), ("*RIGID BODY", "ELSET", "elset"), ("*RIGID BODY", "REF NODE", "node"),
    ("*RIGID BODY", "ROT NODE", "node"),
    ("*PRE-TENSION SECTION", "SURFACE", "surface"), ("*PRE-TENSION SECTION", "NODE", "node"),
    ("*TRANSFORM", "NSET", "nset"), ("*NSET", "ELSET", "elset"),
    ("*MASS", "ELSET", "elset"), ("*SPRING", "ELSET", "elset"), ("*DASHPOT", "ELSET", "elset"),
    ("*GAP", "ELSET", "elset"),
    ("*CLEARANCE", "MASTER", "surface"), ("*CLEARANCE", "SLAVE", "surface"),
    ("*SUBMODEL", "GLOBAL ELSET", "elset"),
]

# Keywords whose first data field names a node set (or is a node number).
FIRST_FIELD_NSET = {"*BOUNDARY", "*CLOAD", "*TEMPERATURE", "*CFLUX"}
# Keywords whose first data field names an element set (or is an element number).
FIRST_FIELD_ELSET = {"*DLOAD", "*DFLUX", "*FILM", "*RADIATE"}


def definitions(blocks):
    """{kind: set of upper-cased names} the deck defines, and its node and
    element ids."""
    defined = {k: set() for k in ("nset", "elset", "surface", "amplitude", "material", "orientation",
                                  "interaction")}
    nodes = set()
    elements = set()
    for keyword, params, data in blocks:
        if keyword == "*NODE":
            if "NSET" in params:
                defined["nset"].add(params["NSET"].upper())
            nodes.update(int(d[0]) for d in data if d and d[0].isdigit())
        elif keyword == "*ELEMENT":
            if "ELSET" in params:
                defined["elset"].add(params["ELSET"].upper())
            elements.update(int(d[0]) for d in data if d and d[0].isdigit() and len(d) > 1)
        elif keyword == "*NSET" and "NSET" in params:
            defined["nset"].add(params["NSET"].upper())
        elif keyword == "*ELSET" and "ELSET" in params:
            defined["elset"].add(params["ELSET"].upper())
        elif keyword == "*SURFACE" and "NAME" in params:
            defined["surface"].add(params["NAME"].upper())
        elif keyword == "*AMPLITUDE" and "NAME" in params:
            defined["amplitude"].add(params["NAME"].upper())
        elif keyword == "*MATERIAL" and "NAME" in params:
            defined["material"].add(params["NAME"].upper())
        elif keyword == "*ORIENTATION" and "NAME" in params:
            defined["orientation"].add(params["NAME"].upper())
        elif keyword == "*SURFACE INTERACTION" and "NAME" in params:
            defined["interaction"].add(params["NAME"].upper())
    return defined, nodes, elements


def uses(blocks):
    """[(kind, upper-cased name, keyword)] of every name the deck's keywords use."""
    used = []
    for keyword, params, data in blocks:
        for key, param, kind in PARAMETER_USES:
            if keyword == key and params.get(param):
                used.append((kind, params[param].upper(), keyword))
        fields = [d[0] for d in data if d and d[0]]
        if keyword in FIRST_FIELD_NSET:
            used += [("nset", f.upper(), keyword) for f in fields if not is_number(f)]
        elif keyword in FIRST_FIELD_ELSET:
            used += [("elset", f.upper(), keyword) for f in fields if not is_number(f)]
        elif keyword == "*DSLOAD":
            used += [("surface", f.upper(), keyword) for f in fields]
        elif keyword == "*INITIAL CONDITIONS":
            kind = "elset" if params.get("TYPE", "").upper() in ("STRESS", "PLASTIC STRAIN", "SOLUTION") \
                else "nset"
            used += [(kind, f.upper(), keyword) for f in fields if not is_number(f)]
        elif keyword in ("*NSET", "*ELSET") and "GENERATE" not in params:
            kind = keyword[1:].lower()
            for d in data:
                used += [(kind, f.upper(), keyword) for f in d if f and not is_number(f)]
        elif keyword == "*SURFACE":
            kind = "nset" if params.get("TYPE", "ELEMENT").upper() == "NODE" else "elset"
            if params.get("TYPE", "ELEMENT").upper() in ("NODE", "ELEMENT"):
                used += [(kind, f.upper(), keyword) for f in fields if not is_number(f)]
        elif keyword in ("*CONTACT PAIR", "*TIE"):
            for d in data:
                used += [("surface", f.upper(), keyword) for f in d[:2] if f]
        elif keyword == "*EQUATION":
            terms = []
            for d in data:
                terms += [f for f in d if f]
            # Term count, then (node, dof, coefficient) triples.
            at = 0
            while at < len(terms):
                count = int(float(terms[at])) if is_number(terms[at]) else 0
                for n in range(count):
                    node = terms[at + 1 + 3 * n] if at + 1 + 3 * n < len(terms) else ""
                    if node and not is_number(node):
                        used.append(("nset", node.upper(), keyword))
                at += 1 + 3 * max(count, 1)
    return used


def undefined_names(text):
    """{(keyword, kind, name)} of the names the deck uses and does not define."""
    blocks = keyword_lines(text)
    defined, nodes, _ = definitions(blocks)
    missing = set()
    for kind, name, keyword in uses(blocks):
        if kind == "node":
            if not (name.isdigit() and int(name) in nodes) and name not in defined["nset"]:
                missing.add((keyword, kind, name))
        elif name not in defined[kind]:
            missing.add((keyword, kind, name))
    return missing


# ---------------------------------------------------------------------------
# Which decks the solver comparison takes

def solver_comparison_rule(text):
    """None when the deck is compared, else why not."""
    blocks = keyword_lines(text)
    types = {params.get("TYPE", "").upper() for keyword, params, _ in blocks if keyword == "*ELEMENT"}
    if not types or not all(t.startswith("C3D") for t in types):
        return "elements other than C3D* solids (%s)" % ", ".join(sorted(t for t in types if not t.startswith("C3D")))
    procedures = set()
    in_step = False
    for keyword, _, _ in blocks:
        if keyword == "*STEP":
            in_step = True
            procedures.add(None)
        elif keyword == "*END STEP":
            in_step = False
        elif in_step and keyword in PROCEDURES:
            procedures.discard(None)
            procedures.add(keyword)
    if procedures != {"*STATIC"}:
        return "steps other than *STATIC (%s)" % ", ".join(sorted(p or "none" for p in procedures))
    return None


PROCEDURES = {"*STATIC", "*FREQUENCY", "*DYNAMIC", "*HEAT TRANSFER", "*COUPLED TEMPERATURE-DISPLACEMENT",
              "*UNCOUPLED TEMPERATURE-DISPLACEMENT", "*BUCKLE", "*MODAL DYNAMIC", "*STEADY STATE DYNAMICS",
              "*VISCO", "*ELECTROMAGNETICS", "*SENSITIVITY", "*GREEN", "*COMPLEX FREQUENCY", "*CFD",
              "*CRACK PROPAGATION", "*NO ANALYSIS", "*FEASIBLE DIRECTION", "*ROBUST DESIGN"}


# ---------------------------------------------------------------------------
# Printed results

def read_printed(path):
    """{header line: {leading ids: [values]}} of a solver listing."""
    blocks = {}
    header = None
    with open(path, errors="replace") as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if " for set " in line:
                header = " ".join(words)
                blocks.setdefault(header, {})
                continue
            if header is None:
                continue
            key = []
            values = []
            for word in words:
                if word.isdigit() and not values:
                    key.append(word)
                else:
                    try:
                        values.append(float(word))
                    except ValueError:
                        values.append(word)
            blocks[header][" ".join(key)] = values
    return blocks


def with_prints(text, nodes, elements):
    """The deck asking for displacements of all the given nodes and stresses
    of all the given elements at every increment of every step: a deck that
    prints nothing itself is compared on these."""
    def id_lines(ids):
        ids = sorted(ids)
        return "".join(", ".join(str(i) for i in ids[k:k + 16]) + "\n" for k in range(0, len(ids), 16))
    sets = "*NSET, NSET=ZZ_PRINTED_NODES\n" + id_lines(nodes) + "*ELSET, ELSET=ZZ_PRINTED_ELEMENTS\n" + \
        id_lines(elements)
    requests = "*NODE PRINT, NSET=ZZ_PRINTED_NODES\nU\n*EL PRINT, ELSET=ZZ_PRINTED_ELEMENTS\nS\n"
    lines = []
    first_step = True
    for line in text.splitlines(keepends=True):
        keyword = line.strip().upper().replace(" ", "")
        if keyword.startswith("*STEP") and first_step:
            lines.append(sets)
            first_step = False
        if keyword.startswith("*ENDSTEP"):
            lines.append(requests)
        lines.append(line if line.endswith("\n") else line + "\n")
    return "".join(lines)


def compare_printed(expected, actual, ids):
    """The differences, one text each; rows whose first id is no node or
    element of the written deck may be missing."""
    faults = []
    if not expected:
        faults.append("the original run printed no result block")
    for header, rows in expected.items():
        if header not in actual:
            faults.append("block missing: " + header)
            continue
        numbers = [abs(v) for values in rows.values() for v in values if isinstance(v, float)]
        largest = max(numbers, default=0.0)
        other = actual[header]
        for key, values in rows.items():
            if key not in other:
                first = key.split()[0] if key else ""
                if not (first.isdigit() and int(first) not in ids):
                    faults.append("%s: row %s missing" % (header, key))
                continue
            mine = other[key]
            if len(mine) != len(values):
                faults.append("%s: row %s has %d values, not %d" % (header, key, len(mine), len(values)))
                continue
            for a, b in zip(mine, values):
                if isinstance(a, float) and isinstance(b, float):
                    if abs(a - b) > 1e-6 * largest:
                        faults.append("%s: row %s: %g, not %g" % (header, key, a, b))
                        break
                elif a != b:
                    faults.append("%s: row %s: %s, not %s" % (header, key, a, b))
                    break
    return faults


def solve(folder, job, text):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, job + ".inp"), "w") as f:
        f.write(text)
    environment = dict(os.environ, OMP_NUM_THREADS="1", CCX_NPROC_EQUATION_SOLVER="1",
                       CCX_NPROC_RESULTS="1", CCX_NPROC_STIFFNESS="1")
    try:
        run = subprocess.run(["ccx", "-i", job], cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=SOLVE_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "ccx did not finish in %d s" % SOLVE_TIMEOUT
    listing = os.path.join(folder, job + ".dat")
    output = run.stdout.decode(errors="replace")
    if run.returncode != 0 or "*ERROR" in output or not os.path.exists(listing):
        tail = "\n".join(line for line in output.splitlines() if "ERROR" in line)[:2000]
        return None, "ccx failed (%d): %s" % (run.returncode, tail)
    return read_printed(listing), None


# ---------------------------------------------------------------------------
# One deck

def round_trip(program, deck, written):
    """(exit status, standard error) of one read and write."""
    try:
        run = subprocess.run([program, deck, written], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=READ_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "no end in %d s: the reader hangs" % READ_TIMEOUT
    return run.returncode, run.stdout.decode(errors="replace") + run.stderr.decode(errors="replace")


def check_deck(program, deck, work, compare):
    """{"faults": [...], "refused": bool, "compared": bool, "excluded": why or None}."""
    name = os.path.splitext(os.path.basename(deck))[0]
    folder = os.path.join(work, name)
    os.makedirs(folder, exist_ok=True)
    result = {"name": name, "faults": [], "refused": False, "compared": False, "excluded": None}
    written = os.path.join(folder, "written.inp")
    status, messages = round_trip(program, deck, written)
    if status is None or any(mark in messages for mark in SANITIZER_MARKS) or status not in (0, 2):
        result["faults"].append("read and write: status %s\n%s" % (status, messages[-3000:]))
        return result
    if status == 2:
        result["refused"] = True
        # A refusal says where: the deck's file and a line number.
        base = os.path.basename(deck)
        if not re.search(re.escape(base) + r".*\b[Ll]ine\b\s*\d+|\b[Ll]ine\b\s*\d+.*" + re.escape(base), messages):
            result["faults"].append("refused without naming file and line:\n" + messages[-2000:])
        result["message"] = messages.strip().splitlines()[-1] if messages.strip() else ""
        return result
    with open(written, errors="replace") as f:
        text = f.read()
    with open(deck, errors="replace") as f:
        original = f.read()
    # A name the deck read leaves undefined itself (a restart's amplitude) is
    # not the writer's; the reader writes dots, quotes and blanks of names as "_".
    given = {(keyword, kind, re.sub(r'[." ]', "_", name)) for keyword, kind, name in undefined_names(original)}
    for keyword, kind, name in sorted(undefined_names(text) - given):
        result["faults"].append("written deck: %s names %s %s, which it does not define" % (keyword, kind, name))
    blocks = keyword_lines(original)
    if any(keyword in ("*CONTACT PAIR", "*TIE") for keyword, _, _ in blocks):
        # Read and written again, twice: the second time gives the same bytes
        # (the first may still move the surfaces' face sets among the sets).
        second = os.path.join(folder, "second.inp")
        third = os.path.join(folder, "third.inp")
        for source, target in ((written, second), (second, third)):
            status, messages = round_trip(program, source, target)
            if status != 0:
                result["faults"].append("%s read again: status %s\n%s" % (source, status, messages[-2000:]))
                break
        else:
            with open(second, "rb") as f, open(third, "rb") as g:
                if f.read() != g.read():
                    result["faults"].append("written again, the deck differs (%s, %s)" % (second, third))
    if not compare:
        return result
    why = solver_comparison_rule(original)
    if why:
        result["excluded"] = why
        return result
    _, nodes, elements = definitions(blocks)
    if not any(keyword in ("*NODE PRINT", "*EL PRINT") for keyword, _, _ in blocks):
        original = with_prints(original, nodes, elements)
        text = with_prints(text, nodes, elements)
    expected, failure = solve(os.path.join(folder, "given"), name, original)
    if failure:
        result["excluded"] = "the original fails in ccx: " + failure
        return result
    _, nodes, elements = definitions(keyword_lines(text))
    actual, failure = solve(os.path.join(folder, "ours"), name, text)
    if failure:
        result["faults"].append("the written deck fails in ccx: " + failure)
        return result
    result["compared"] = True
    faults = compare_printed(expected, actual, nodes | elements)
    result["faults"] += faults[:10]
    return result


def top_level_decks(folder):
    """The plain decks of the folder that no other deck includes."""
    decks = sorted(f for f in os.listdir(folder) if f.endswith(".inp"))
    included = set()
    for deck in decks:
        with open(os.path.join(folder, deck), errors="replace") as f:
            for line in f:
                m = re.match(r"\s*\*INCLUDE\s*,.*INPUT\s*=\s*([^,\s]+)", line, re.IGNORECASE)
                if m:
                    included.add(os.path.basename(m.group(1).strip('"')))
    return [os.path.join(folder, d) for d in decks if d not in included]


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 1
    program, examples, fixtures = argv[1], argv[2], argv[3:]
    problems = []
    if shutil.which("ccx") is None:
        problems.append("ccx is not installed (scripts/install-deps.sh)")
    if not os.path.isdir(examples):
        problems.append("the example suite %s is not installed (scripts/install-deps.sh)" % examples)
    if problems:
        print("\n".join(problems))
        return 1
    decks = top_level_decks(examples)
    workers = max(1, min(6, (os.cpu_count() or 2) - 1))
    work = tempfile.mkdtemp(prefix="abaqus_suite_")
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        jobs = [pool.submit(check_deck, program, d, work, True) for d in decks]
        jobs += [pool.submit(check_deck, program, d, work + "/fixtures", False) for d in fixtures]
        for job in jobs:
            results.append(job.result())
    failed = [r for r in results if r["faults"]]
    compared = [r for r in results if r["compared"]]
    alike = [r for r in compared if not r["faults"]]
    refused = [r for r in results if r["refused"]]
    excluded = [r for r in results if r["excluded"]]
    print("%d decks read (%d of the suite, %d fixtures), %d refused" %
          (len(results), len(decks), len(fixtures), len(refused)))
    for r in refused:
        print("  refused: %s: %s" % (r["name"], r.get("message", "")))
    print("%d compared with ccx, %d alike; %d excluded from the comparison" %
          (len(compared), len(alike), len(excluded)))
    for r in excluded:
        print("  excluded: %s: %s" % (r["name"], r["excluded"]))
    for r in compared:
        print("  compared: %s: %s" % (r["name"], "alike" if not r["faults"] else "DIFFERS"))
    for r in failed:
        print("FAILED %s:" % r["name"])
        for fault in r["faults"]:
            print("  " + fault.replace("\n", "\n    "))
    if not failed:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print("work files kept in " + work)
    print("%d decks passed the checks, %d did not" % (len(results) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
