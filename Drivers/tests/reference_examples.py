#!/usr/bin/env python3
"""Runs the example statement of every command of the batch command reference
(docs/commands.md) as printed, so that the reference cannot show a statement
the program refuses or one that writes nothing.

Usage: reference_examples.py ZORVA3D_EXECUTABLE WORK_DIRECTORY [GROUP ...]

WORK_DIRECTORY is where the README's example script has run (docs_blocks.py
calls this after the README's blocks): its analysed and grown penny crack
(grown.zdb, grown.inp, block_grown.dtp, block_crack.zdb) gives the groups that
need results what they need without a solve of their own.

The examples run in groups by what they need, one program run each, in the
order of GROUPS: no model, an open model, a crack, the analysed crack's SIFs,
growth, two surface cracks analysed in the group's own solve that grow into
one, and a contact model for fretting. A group's run is its prelude, then its commands' examples in the
group's order; a command of the page that no group names runs at the end of
the last group. Each run must exit 0, and every file an example names must
exist and not be empty afterwards: the files the examples read are written
by fixtures() before the runs (made from the README run's model database
where they describe its crack), every other one must have been written by
the run. An example that needs what no group has (SKIPPED) is named with its
reason; one that the README plays as printed (JOINED) is checked to stand
there."""
import math
import os
import re
import shutil
import subprocess
import sys

from e2e_common import deck_nodes, solver_env

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
PAGE = os.path.join(ROOT, "docs", "commands.md")
RUN_TIMEOUT = 1200
QUOTED = re.compile(r"'([^']*)'")
COMMAND_LINE = re.compile(r"\bcommand\s*=\s*'[^']*'")
HEADING = re.compile(r"^### (\w+)\s*$")

# Statements run before a group's examples: what the group needs and no
# example of the page gives in that order.
OPEN_GROWN = ("OpenZdbModel(file_name='grown.zdb', orig_mesh_file='block.inp', mesh_file='grown.inp', "
              "resp_file='block_grown.dtp')")
OPEN_ANALYSED = ("OpenZdbModel(file_name='block_crack.zdb', orig_mesh_file='block.inp', mesh_file='block_crack.inp', "
                 "resp_file='block_crack.dtp')")
UNITS = "SetUnits(model_length=MM, model_stress=MPA, temperature=C)"
# Two surface cracks side by side on the block's face y = 0, their near tips
# 0.4 apart, analysed: the model of GrowMergeCrack's example.
TWO_FRONTS = [
    UNITS, "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')",
    "InsertMultParamFlaw(flaw_type=[CRACK, CRACK], crack_type=[ELLIPSE, ELLIPSE], flaw_params=[[1.4, 1.4], "
    "[1.4, 1.4]], translation=[[3.4, 0, 5], [6.6, 0, 5]], radius=0.1, num_circ=6, num_rings=2)",
    "RunAnalysis(model_type=ABAQUS, file_name='two_fronts.inp', "
    "command='\"abaqus\" job=two_fronts -interactive -analysis')",
    "ComputeSif()"]

# The forms the page shows for texts and words: a text in either quote, a
# word that is no bare word in the quotes it is shown in.
QUOTED_FORMS_GROWTH = ("SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[3.16e-13, 3, 30, 3000], "
                       "fcg_model_units=\"psi*sqrt(inch)\", fcg_model_title='Paris, in single quotes', "
                       "fem_units='INCH|PSI|F', growth_model_label=\"a label\")")
QUOTED_FORMS_SIF = ("WriteSif(file_name=\"double_quoted.sif\", fem_units='MM|MPA|C', display_units=\"MM|MPA|C\", "
                    "flags=[TAB, KI])")

# (group, prelude, entries in the order they run): an entry is a command,
# whose example runs there, or a statement of its own (it has parentheses)
# that the next examples need. A command whose example a later one needs
# stands before it.
GROUPS = [
    ("no model", [], [
        "GetBuildInfo", "Include", "SetUnits", "SetFemUnits", "SetDisplayUnits",
        "SetMeshingParameters", "SetEdgeParameters", "SetUserExtensionsFile", QUOTED_FORMS_GROWTH, "SetGrowthParams",
        "SaveGrowthParams", "ReadGrowthParams", "SetLoadSchedule", "ReadFullGrowthHist", "Submodeler",
        # Last: the run's later files go to the new directory.
        "SetWorkingDirectory"]),
    # An insertion by parameters or by a user's surface adds its flaw to
    # what the model holds; a file flaw starts again from the uncracked deck.
    ("open model", [UNITS], [
        "SetStatusFile", "OpenMeshModel", "TestDumpFemModel", "TestDumpReconGroups", "WriteInternal",
        "InsertUserBdryFlaw", "InsertFileFlaw", "InsertMultFileFlaw", "CloseModel", "OpenMeshModel",
        "InsertUserMeshFlaw", "CloseModel", "OpenMeshModel", "InsertMultParamFlaw"]),
    ("crack", [UNITS, "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')"], [
        "InsertParamFlaw", "CrackTractConst", "CrackTract1DPoly", "CrackTract1DRad", "CrackTract2DRad",
        "CrackTractSurface", "CrackTractExternalDist", "CrackTractDelete", "SaveMeshModel", "WriteStdTempData"]),
    ("SIFs", [UNITS], [
        "OpenZdbModel", "ReadResponse", "ReadCIData", "ComputeSif", "WriteSif", QUOTED_FORMS_SIF,
        "ComputeSif(sif_method=VCCT)",
        "WriteSERR", "ComputeJRings", "WriteEPJ", "ComputeCOD", "WriteCOD", "WriteSifPath", "WriteResolvedSif",
        "WriteResolvedMaxDir", "WriteResolvedSifPath", "WriteResolvedMaxDirPath", "SifHistory", "WriteSifHistory",
        "WriteCrackData", "WriteKDerivData", "ComputeGrowthParams", "WriteGrowthParams",
        "CheckGrowthStatus", "IntegrateStep", "WriteGrowthData", "WriteFatigueData", "WriteGrowthRateFIle",
        "DebugDumpGrowthData", "SaveZdbModel"]),
    # Each growth step needs the analysed crack; a merged flaw, a model
    # saved after its insertion: the grown crack's, then the first
    # analysis's.
    ("growth", [UNITS, OPEN_GROWN], [
        "SetGrowthParams", "GrowCrack", OPEN_GROWN, "GrowCrackFromFile", OPEN_GROWN, "InsertMergedFlaw",
        OPEN_ANALYSED, "InsertMergedFlaw"]),
    # One solve of the two cracks (GROUP_CHECKS checks the merge).
    ("two fronts", TWO_FRONTS, ["SetGrowthParams", "GrowMergeCrack"]),
    # The pad on a base of contact_fixture().
    ("fretting", [UNITS], ["FretModelImport", "FretNucleationDataImport", "FretNucleationCycles"]),
]

# Examples that the joined run plays as printed, by the script that has them.
JOINED = {"RunAnalysis": "crack.txt"}

# Examples not run, each with its reason.
SKIPPED = {
    "AutoGrowth": "runs a solve every step: batch_e2e.py runs it as printed, its run 4",
}


def front_counts(work, name):
    """The NUM_FRONTS values of a written flaw or template file; None when
    the file is not there (its example's check names that)."""
    path = os.path.join(work, name)
    if not os.path.isfile(path):
        return None
    with open(path) as f:
        return [line.split(":")[1].strip() for line in f if line.startswith("NUM_FRONTS:")]


def one_merged_front(work):
    """The two cracks' merge wrote a flaw of one front."""
    counts = front_counts(work, "merged.crk")
    return [] if counts in (None, ["1"]) else ["GrowMergeCrack: merged.crk holds %s fronts, not one" % "/".join(counts)]


def template_with_front(work):
    """WriteStdTempData wrote the inserted crack's front, not only a header."""
    counts = front_counts(work, "template.txt")
    return [] if counts is None or (counts and counts[0] != "0") else ["WriteStdTempData: template.txt holds no front"]


def double_quoted_table(work):
    """The table named in double quotes was written."""
    path = os.path.join(work, "double_quoted.sif")
    return [] if os.path.isfile(path) and os.path.getsize(path) > 0 else ["WriteSif: double_quoted.sif not written"]


# What a group's run must have made beyond its examples' files, by group.
GROUP_CHECKS = {"crack": template_with_front, "two fronts": one_merged_front, "SIFs": double_quoted_table}


def examples(path=PAGE):
    """{command: [statement, ...]} of the page, from the first fenced block
    under each command's heading."""
    found, command, inside, lines = {}, None, False, []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            heading = HEADING.match(line)
            if heading and not inside:
                command = heading.group(1)
                continue
            if line.startswith("```"):
                if inside:
                    inside = False
                    if command is not None and command not in found:
                        found[command] = [text for text in lines if text.strip()]
                elif command is not None and command not in found:
                    inside, lines = True, []
                continue
            if inside:
                lines.append(line)
    return found


def named_files(statement):
    """The files and directories a statement names: its single-quoted values
    but the solver's command line."""
    return QUOTED.findall(COMMAND_LINE.sub("", statement))


def section(text, name):
    """The lines of the first section NAME ( ... ) of a model database."""
    lines = text.splitlines()
    start = lines.index(name)
    depth = 0
    for end in range(start + 1, len(lines)):
        depth += lines[end].count("(") - lines[end].count(")")
        if depth == 0:
            return lines[start:end + 1]
    raise ValueError("section %s is not closed" % name)


def moved_flaw(flaw_lines, offset, scale=1.0, centre=(5.0, 5.0, 5.0)):
    """A flaw file of the flaw section's crack scaled about centre and moved
    by offset. The front curves are left out: the reader rebuilds them from
    the surface patches."""
    out, skip, state = [], 0, None
    for line in flaw_lines:
        if skip:
            skip -= 1
            continue
        word = line.split(":")[0].strip()
        if word in ("FRONT_GEOM", "FRONT_LOCX", "FRONT_DRAFT_ANGLE"):
            skip = int(line.split(":")[1]) * (1 if word == "FRONT_DRAFT_ANGLE" else 4)
            continue
        if word == "SURF":
            state = "ids"
        elif state == "ids":
            state = "points"
        elif state == "points":
            try:
                point = [float(v) for v in line.split()]
            except ValueError:
                point = []
            if len(point) == 3:
                line = "    %.15g %.15g %.15g" % tuple(centre[n] + scale * (point[n] - centre[n]) + offset[n]
                                                     for n in range(3))
            else:
                state = None
        out.append(line)
    return "\n".join(out) + "\n"


def contact_fixture(work):
    """A pad pressed on a base and pushed sideways, as an ABAQUS deck with a
    contact pair (contact.inp) and the results a solve of its two steps
    gives at the contact (contact.dtp): step 1 the normal pressure P alone,
    step 2 with the shear Q, the base's surface stress S along the push and
    the pad slipping by SLIP. Both bodies are blocks of eight-node bricks,
    the base 4 x 4 x 2 under the pad's 2 x 2 x 1; their nodes do not touch
    each other's ids."""
    P, Q, S, SLIP = 100.0, 30.0, 50.0, 0.002
    nodes, elements, base_top, pad_bottom = {}, [], [], []

    def brick(first_node, first_element, origin, counts, bottom, top):
        nx, ny, nz = counts
        def node(i, j, k):
            return first_node + i + (nx + 1) * (j + (ny + 1) * k)
        for k in range(nz + 1):
            for j in range(ny + 1):
                for i in range(nx + 1):
                    nodes[node(i, j, k)] = (origin[0] + i, origin[1] + j, origin[2] + k)
        number = first_element
        for k in range(nz):
            for j in range(ny):
                for i in range(nx):
                    corners = [node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k)]
                    corners += [node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                                node(i, j + 1, k + 1)]
                    elements.append((number, corners))
                    if k == 0 and bottom is not None:
                        bottom.append(number)
                    if k == nz - 1 and top is not None:
                        top.append(number)
                    number += 1

    brick(1, 1, (0.0, 0.0, 0.0), (4, 4, 2), None, base_top)
    brick(1001, 1001, (1.0, 1.0, 2.0), (2, 2, 1), pad_bottom, None)

    def id_lines(ids):
        return "\n".join(", ".join(str(n) for n in ids[at:at + 8]) for at in range(0, len(ids), 8))

    base_bottom = [n for n in sorted(nodes) if n < 1000 and nodes[n][2] == 0.0]
    pad_top = [n for n in sorted(nodes) if n > 1000 and nodes[n][2] == 3.0]

    deck = ["*HEADING", "Pad on a base, pressed and pushed", "*NODE, NSET=ALL"]
    deck += ["%d, %g, %g, %g" % ((n,) + nodes[n]) for n in sorted(nodes)]
    deck += ["*ELEMENT, TYPE=C3D8, ELSET=BASE"] + ["%d, %s" % (n, ", ".join(map(str, c)))
                                                   for n, c in elements if n < 1000]
    deck += ["*ELEMENT, TYPE=C3D8, ELSET=PAD"] + ["%d, %s" % (n, ", ".join(map(str, c)))
                                                  for n, c in elements if n > 1000]
    deck += ["*ELSET, ELSET=BASE_TOP_ELEMS", id_lines(base_top), "*ELSET, ELSET=PAD_BOTTOM_ELEMS", id_lines(pad_bottom),
             "*NSET, NSET=BASE_BOTTOM", id_lines(base_bottom), "*NSET, NSET=PAD_TOP", id_lines(pad_top),
             "*SURFACE, NAME=BASE_TOP, TYPE=ELEMENT", "BASE_TOP_ELEMS, S2",
             "*SURFACE, NAME=PAD_BOTTOM, TYPE=ELEMENT", "PAD_BOTTOM_ELEMS, S1",
             "*MATERIAL, NAME=STEEL", "*ELASTIC", "200000, 0.3",
             "*SOLID SECTION, ELSET=BASE, MATERIAL=STEEL", "*SOLID SECTION, ELSET=PAD, MATERIAL=STEEL",
             "*SURFACE INTERACTION, NAME=ROUGH", "*FRICTION", "0.3",
             "*CONTACT PAIR, INTERACTION=ROUGH", "PAD_BOTTOM, BASE_TOP",
             "*STEP", "*STATIC", "*BOUNDARY", "BASE_BOTTOM, 1, 3", "*CLOAD", "PAD_TOP, 3, %g" % (-P), "*END STEP",
             "*STEP", "*STATIC", "*CLOAD", "PAD_TOP, 1, %g" % Q, "*END STEP"]
    with open(os.path.join(work, "contact.inp"), "w") as out:
        out.write("\n".join(deck) + "\n")

    def footprint(n):
        x, y, z = nodes[n]
        return z == 2.0 and 1.0 <= x <= 3.0 and 1.0 <= y <= 3.0
    touching = [n for n in sorted(nodes) if footprint(n)]
    text = ["NUM STEP 2"]
    for step, (shear, sliding) in enumerate([(0.0, 0.0), (Q, SLIP)], 1):
        text += ["LOADSTEP %d" % step, "TIME %d" % step, "DISPLACEMENT"]
        text += ["%d %.12g 0 %.12g" % (n, sliding if n > 1000 else 0.0, -1e-4 * nodes[n][2]) for n in sorted(nodes)]
        text += ["STRESS"]
        text += ["%d %.12g 0 %.12g 0 0 %.12g" % (n, S * step / 2.0, -P, shear) if footprint(n) or n > 1000
                 else "%d 0 0 0 0 0 0" % n for n in sorted(nodes)]
        text += ["STATUS"] + ["%d 2" % n for n in touching]
        text += ["PRESSURE"] + ["%d %.12g" % (n, P) for n in touching]
        text += ["SHEAR STRESS 1"] + ["%d %.12g" % (n, shear) for n in touching]
        text += ["SLIP"] + ["%d %.12g" % (n, sliding) for n in touching]
    with open(os.path.join(work, "contact.dtp"), "w") as out:
        out.write("\n".join(text) + "\n")


def fixtures(work):
    """Writes the files the examples read."""
    def write(name, text):
        with open(os.path.join(work, name), "w") as out:
            out.write(text)

    shutil.copy(os.path.join(ROOT, "docs", "examples", "block.inp"), os.path.join(work, "part.inp"))
    shutil.copy(os.path.join(ROOT, "docs", "examples", "block.inp"), os.path.join(work, "uncracked.inp"))
    shutil.copy(os.path.join(ROOT, "docs", "examples", "user_models", "paris_rate.py"),
                os.path.join(work, "my_models.py"))
    os.makedirs(os.path.join(work, "case_01"), exist_ok=True)
    write("common.txt", "SetUnits(model_length=MM, model_stress=MPA, temperature=C)\n")
    # The uncracked block's exact solution under the 100 MPa pull (E 200 GPa,
    # nu 0.3): the stresses an outside analysis of the uncracked part gives.
    strain = 100.0 / 200000.0
    rows = ["%d %.12g %.12g %.12g" % (node, -0.3 * strain * x, -0.3 * strain * y, strain * z)
            for node, (x, y, z) in sorted(deck_nodes(os.path.join(work, "uncracked.inp")).items())]
    write("uncracked.dtp", "NUM STEP 1\nLOADSTEP 1\nTIME 1\nDISPLACEMENT\n" + "\n".join(rows) + "\n")
    # A mission of one cycle of the block's load step, R = 0.1.
    write("schedule.txt", "*MISSION\n*LOADSTEPS\nMAX 1.0 1.0 1\nMIN 0.1 1.0 1\n*END LOADSTEPS\n*END MISSION\n")
    # A penny crack of radius 1 at the block's centre as the 24 corners of
    # its boundary, every one on the front, and as a fan of triangles in an
    # ASCII STL surface.
    corners = ["%.9g %.9g 5" % (5 + math.cos(2 * math.pi * n / 24), 5 + math.sin(2 * math.pi * n / 24))
               for n in range(24)]
    write("boundary.txt", "".join(corner + " 1\n" for corner in corners))
    facets = [("5 5 5", corners[n], corners[(n + 1) % 24]) for n in range(24)]
    write("crack_surface.stl", "solid crack\n" + "".join(
        "facet normal 0 0 1\nouter loop\n" + "".join("vertex %s\n" % v for v in f) + "endloop\nendfacet\n"
        for f in facets) + "endsolid crack\n")
    # The crack-face elements' faces of the treated surface: none chosen
    # means the whole crack face.
    write("surfaces.txt", "1\n")
    # Fretting life data: stress amplitude against cycles.
    write("life.txt", "Cycles\tStress\n1000 250\n10000 200\n100000 160\n1e6 130\n")
    contact_fixture(work)
    with open(os.path.join(work, "block_crack.zdb")) as f:
        analysed = f.read()
    with open(os.path.join(work, "grown.zdb")) as f:
        grown = f.read()
    flaw = section(analysed, "FLAWSURF")
    write("crack.crk", moved_flaw(flaw, (0.0, 0.0, 0.0)))
    write("a.crk", moved_flaw(flaw, (-2.0, 0.0, 0.0), 0.5))
    write("b.crk", moved_flaw(flaw, (2.0, 0.0, 0.0), 0.5))
    write("second.crk", moved_flaw(flaw, (0.0, 0.0, 2.5), 0.5))
    write("history.txt", "\n".join(section(grown, "CRACK_GROWTH_DATA")) + "\n")
    # The J-integral table of an ABAQUS listing over three contours, one row
    # per node of the grown crack's template (the SIFs group opens the grown
    # model): its first nodes as the database lists them.
    lines = grown.splitlines()
    start = next(n for n in range(lines.index("TEMPLATENODES"), len(lines)) if lines[n].startswith("NODES:")) + 1
    nodes = [int(v) for v in " ".join(lines[start:start + 2]).split()]
    write("block_crack.dat", " J\n CRACK CRACKFRONT CONTOURS\n NUMBER NODE SET\n 1 2 3\n"
          + "".join(" 1 CT_1_%d 1.20E-02 1.21E-02 1.21E-02\n" % node for node in nodes))
    # The grown front pushed out by another 0.1 in the crack plane.
    angles = [2 * math.pi * n / 64 for n in range(65)]
    write("front.txt", "".join("%.12g %.12g 5\n" % (5 + 1.2 * math.cos(a), 5 + 1.2 * math.sin(a)) for a in angles))


def run_group(exe, work, env, number, name, statements):
    """Runs one group's script; returns (exit code, output)."""
    script = "examples_%d.txt" % number
    with open(os.path.join(work, script), "w") as out:
        out.write("\n".join(statements) + "\n")
    print("group %s: %d statements (%s)" % (name, len(statements), script), flush=True)
    try:
        result = subprocess.run([exe, "-batch", script], cwd=work, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, timeout=RUN_TIMEOUT)
        code, output = result.returncode, result.stdout
    except subprocess.TimeoutExpired as expired:
        code, output = None, expired.stdout or ""
    with open(os.path.join(work, script[:-len(".txt")] + ".out"), "w") as out:
        out.write(output if isinstance(output, str) else "")
    return code, output


def play(exe, work, env, only=None):
    """Runs every example in its group in work (only the groups named in
    only, when given); returns the failures."""
    found = examples()
    failures = []
    placed = [entry for _, _, entries in GROUPS for entry in entries if "(" not in entry]
    for command in found:
        if command not in placed and command not in SKIPPED and command not in JOINED:
            print("%s: in no group, runs at the end of the last" % command)
            GROUPS[-1][2].append(command)
    for command in placed:
        if command not in found:
            failures.append("%s: no example on the page" % command)
    for command, script in JOINED.items():
        with open(os.path.join(work, script)) as f:
            played = [line.strip() for line in f]
        for statement in found.get(command, []):
            if statement.strip() not in played:
                failures.append("%s: its example is not a statement of %s" % (command, script))
            else:
                print("%s: played as printed by %s" % (command, script))
    fixtures(work)
    for command, reason in SKIPPED.items():
        print("%s: not run here: %s" % (command, reason))
    for number, (name, prelude, commands) in enumerate(GROUPS, 1):
        if only and name not in only:
            continue
        statements = list(prelude)
        for entry in commands:
            statements += [entry] if "(" in entry else found.get(entry, [])
        before = set(os.listdir(work))
        code, output = run_group(exe, work, env, number, name, statements)
        if code != 0:
            sys.stdout.write(output[-4000:])
            failures.append("group %s: exit %s" % (name, code))
        # A name that was there before the run is what the example reads;
        # any other the run must have written, and not empty.
        for command in commands:
            for statement in found.get(command, []) if "(" not in command else []:
                for file_name in named_files(statement):
                    path = os.path.join(work, file_name)
                    if os.path.isdir(path):
                        continue
                    if not os.path.isfile(path):
                        failures.append("%s: %s is not written" % (command, file_name))
                    elif os.path.getsize(path) == 0:
                        failures.append("%s: %s is %s" % (command, file_name,
                                                          "empty" if file_name not in before else "an empty input"))
        failures += GROUP_CHECKS.get(name, lambda work: [])(work)
    return failures


def check(exe, work, env, readme):
    """The failures of the reference's examples, run in the directory where
    the README's blocks have run (docs_blocks.py's check of the README)."""
    return play(exe, work, env)


def main(args):
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    env = solver_env()
    # The embedded interpreter of the user models is never finalised.
    suppressions = os.path.join(os.path.abspath(args[1]), "lsan.supp")
    with open(suppressions, "w") as out:
        out.write("leak:libpython3\n")
    env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
    failures = play(os.path.abspath(args[0]), os.path.abspath(args[1]), env, args[2:])
    for failure in failures:
        print("FAILED: %s" % failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
