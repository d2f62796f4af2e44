#!/usr/bin/env python3
"""Batch mode end to end with a real solver: the zorva3d executable runs
three batch scripts on a block with a penny crack, the ABAQUS runs going to
CalculiX through the test-only stand-in (standin/abaqus, first on PATH).

Usage: batch_e2e.py ZORVA3D_EXECUTABLE [WORK_DIRECTORY]
Fails (never skips) when ccx is missing."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time


def block_deck(size, cells, steps):
    """An ABAQUS deck of a cube of the given edge, cells^3 C3D20R bricks:
    bottom uz = 0, (0,0,0) ux = uy = 0, (size,0,0) uy = 0, one material (E
    200 GPa, nu 0.3 in MPa) and the steps' text, in which TOP is the element
    set of the top layer. Returns the text and {grid index (i,j,k): node id}
    on the grid of half-element steps (a point is a node when at most one of
    its indices is odd)."""
    points = 2 * cells + 1
    grid = {}
    lines = ["*HEADING", "C3D20R block, %d^3 elements" % cells, "*NODE, NSET=ALL"]
    for k in range(points):
        for j in range(points):
            for i in range(points):
                if (i % 2) + (j % 2) + (k % 2) <= 1:
                    node = len(grid) + 1
                    grid[(i, j, k)] = node
                    # At most 20 characters a number: ccx reads no more.
                    lines.append("%d, %.12g, %.12g, %.12g" % (node, size * i / (points - 1),
                                                             size * j / (points - 1), size * k / (points - 1)))
    corners = [(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0), (0, 0, 2), (2, 0, 2), (2, 2, 2), (0, 2, 2)]
    mids = [(1, 0, 0), (2, 1, 0), (1, 2, 0), (0, 1, 0), (1, 0, 2), (2, 1, 2), (1, 2, 2), (0, 1, 2),
            (0, 0, 1), (2, 0, 1), (2, 2, 1), (0, 2, 1)]
    lines.append("*ELEMENT, TYPE=C3D20R, ELSET=BLOCK")
    top = []
    for c in range(cells):
        for b in range(cells):
            for a in range(cells):
                element = a + cells * (b + cells * c) + 1
                ids = [str(grid[(2 * a + di, 2 * b + dj, 2 * c + dk)]) for di, dj, dk in corners + mids]
                lines += ["%d, %s," % (element, ", ".join(ids[:15])), ", ".join(ids[15:])]
                if c == cells - 1:
                    top.append(element)
    lines += ["*ELSET, ELSET=TOP"] + [", ".join(map(str, top[n:n + 16])) for n in range(0, len(top), 16)]
    bottom = [grid[p] for p in sorted(grid) if p[2] == 0]
    lines += ["*NSET, NSET=BOTTOM"] + [", ".join(map(str, bottom[n:n + 16])) for n in range(0, len(bottom), 16)]
    lines += ["*MATERIAL, NAME=STEEL", "*ELASTIC", "200000., 0.3",
              "*SOLID SECTION, ELSET=BLOCK, MATERIAL=STEEL",
              "*BOUNDARY", "BOTTOM, 3, 3", "%d, 1, 2" % grid[(0, 0, 0)], "%d, 2, 2" % grid[(points - 1, 0, 0)]]
    lines += steps
    return "\n".join(lines) + "\n", grid


HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.join(HERE, "standin")

SIGMA = 100.0          # the pull on the top face, MPa
RADIUS = 1.0           # the penny crack's radius, mm
STEP = 0.1             # the median growth step, mm
CENTRE = (5.0, 5.0, 5.0)
MAX_NODES = 20000
RUN_TIMEOUT = 1800     # seconds a batch run may take
TABLE_FLAGS = "[TAB, KI, KII, KIII, CRD]"
# Two rings of six template elements up to 3 times as long as deep give the
# penny front 42 points and keep the cracked blocks below MAX_NODES without
# refining the crack surface; the grown front, 10 % longer, takes elements a
# sixth longer (40 points) to stay as coarse.
COARSE = "refinement_level=0, max_aspect_ratio=3, num_circ=6, num_rings=2"
GROWN_COARSE = "max_aspect_ratio=3.5, num_circ=6, num_rings=2"
UNITS = "SetUnits(model_length=MM, model_stress=MPA, temperature=C)"


def abaqus_run(deck):
    job = deck[:-len(".inp")]
    return ("RunAnalysis(model_type=ABAQUS, file_name='%s', command='\"abaqus\" job=%s -interactive -analysis')"
            % (deck, job))


RUN1 = [
    "SetStatusFile(file_name='run1.status')",
    UNITS,
    "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')",
    "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[1, 1], translation=[5, 5, 5], "
    "local_x_axis=[1, 0, 0], local_y_axis=[0, 1, 0], radius=0.1, %s)" % COARSE,
    abaqus_run("block_crack.inp"),
    "ComputeSif()",
    "WriteSif(file_name='crack_m.sif', flags=%s)" % TABLE_FLAGS,
    "WriteSif(file_name='crack_dc.sif', flags=%s, sif_method=DISP_CORR)" % TABLE_FLAGS,
    "SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[3.16e-13, 3, 30, 3000], fcg_model_units=METRIC, "
    "load_model=CONST_GIVEN_R, constant_amp_R=0.1, kink_angle_strategy=MTS)",
    "CheckGrowthStatus(print=true)",
    "GrowCrack(median_step=%g, radius=0.1, %s)" % (STEP, GROWN_COARSE),
    abaqus_run("block_grown.inp"),
    "ComputeSif()",
    "WriteSif(file_name='grown_m.sif', flags=%s)" % TABLE_FLAGS,
    "SaveZdbModel(file_name='grown.zdb', mesh_file_name='grown_saved.inp', rslt_file_name='block_grown.dtp', "
    "analysis_code=ABAQUS)",
]

RUN2 = [
    "SetStatusFile(file_name='run2.status')",
    UNITS,
    "OpenZdbModel(file_name='grown.zdb', orig_mesh_file='block.inp', mesh_file='grown_saved.inp', "
    "resp_file='block_grown.dtp')",
    "WriteSif(file_name='stored.sif', flags=%s)" % TABLE_FLAGS,
    "ComputeSif()",
    "WriteSif(file_name='recomputed.sif', flags=%s)" % TABLE_FLAGS,
]

# The solver fails (the stand-in is told to): the run must stop with an error.
RUN3 = [
    "SetStatusFile(file_name='run3.status')",
    UNITS,
    "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')",
    abaqus_run("block_fail.inp"),
]


def penny_k(radius):
    """K_I of a penny crack of the radius under the remote tension."""
    return 2.0 * SIGMA * math.sqrt(radius / math.pi)


class Checks:
    """Collects failed checks; every check is printed."""

    def __init__(self):
        self.failed = []

    def check(self, ok, text):
        print("  %s %s" % ("ok  " if ok else "FAIL", text), flush=True)
        if not ok:
            self.failed.append(text)
        return ok


def read_table(path):
    """The rows of a SIF table as dictionaries of its named columns; the unit
    line under the names is skipped."""
    with open(path) as f:
        lines = [line.rstrip("\n") for line in f if line.strip()]
    names = lines[0].split("\t")
    rows = []
    for line in lines[1:]:
        fields = line.split("\t")
        try:
            values = [float(v) for v in fields]
        except ValueError:
            continue
        rows.append(dict(zip(names, values)))
    return rows


def node_count(deck):
    """The number of node lines of an ABAQUS deck (its *NODE blocks)."""
    count = 0
    in_nodes = False
    with open(deck) as f:
        for line in f:
            stripped = line.strip()
            if stripped.startswith("**"):
                continue
            if stripped.startswith("*"):
                in_nodes = stripped.split(",")[0].strip().upper() == "*NODE"
            elif in_nodes and stripped:
                count += 1
    return count


def run_batch(exe, work, name, statements, env):
    """Runs one script; returns (exit code, standard output, standard error)."""
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as out:
        out.write("\n".join(statements) + "\n")
    print("%s: %s -batch %s.txt" % (name, exe, name), flush=True)
    start = time.time()
    with open(os.path.join(work, name + ".out"), "w") as out, open(os.path.join(work, name + ".err"), "w") as err:
        try:
            code = subprocess.call(["nice", exe, "-batch", name + ".txt"], cwd=work, env=env, stdout=out,
                                   stderr=err, timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            code = None
    print("%s: exit %s after %.0f s" % (name, code, time.time() - start), flush=True)
    with open(os.path.join(work, name + ".out")) as f:
        stdout = f.read()
    with open(os.path.join(work, name + ".err")) as f:
        stderr = f.read()
    if code != 0:
        print("--- standard error (end) ---\n" + stderr[-3000:] + "---", flush=True)
    return code, stdout, stderr


def status_word(work, name):
    path = os.path.join(work, name + ".status")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return f.readline().strip()


def front(rows):
    """Radius from the crack's axis and height of every front point."""
    return [(math.hypot(r["X"] - CENTRE[0], r["Y"] - CENTRE[1]), r["Z"]) for r in rows]


def table_checks(checks, rows, k_expected, label):
    checks.check(len(rows) > 0, "%s: %d front points" % (label, len(rows)))
    if not rows:
        return
    kis = [r["KI"] for r in rows]
    print("  %s: K_I %.2f .. %.2f, expected %.2f" % (label, min(kis), max(kis), k_expected))
    checks.check(all(abs(k - k_expected) <= 0.03 * k_expected for k in kis),
                 "%s: K_I within 3 %% of %.2f at every point" % (label, k_expected))
    checks.check(all(abs(r["KII"]) < 0.02 * k_expected and abs(r["KIII"]) < 0.02 * k_expected for r in rows),
                 "%s: |K_II| and |K_III| below 2 %% of it" % label)


def same_sifs(checks, rows, reference, tolerance, label):
    ok = len(rows) == len(reference) and len(rows) > 0
    scale = max(abs(r["KI"]) for r in reference) if reference else 1.0
    worst = 0.0
    if ok:
        for a, b in zip(rows, reference):
            for key in ("KI", "KII", "KIII"):
                worst = max(worst, abs(a[key] - b[key]) / scale)
    checks.check(ok and worst <= tolerance, "%s: %d points, largest difference %.2g of K_I (at most %g)"
                 % (label, len(rows), worst, tolerance))


def run1_checks(checks, work, code, stdout):
    checks.check(code == 0, "run 1 exits 0")
    checks.check(status_word(work, "run1") == "SUCCESS", "run 1 status SUCCESS")
    log = os.path.join(work, "playback.log")
    with open(log) if os.path.exists(log) else open(os.devnull) as f:
        checks.check("Meshing Volume Region: " in f.read(), "run 1 playback.log reports the volume meshing")
    for deck in ("block_crack.inp", "block_grown.inp"):
        path = os.path.join(work, deck)
        if checks.check(os.path.exists(path), "%s written" % deck):
            nodes = node_count(path)
            checks.check(nodes <= MAX_NODES, "%s: %d nodes (at most %d)" % (deck, nodes, MAX_NODES))
    checks.check("Growth Status: NORMAL" in stdout, "run 1 prints Growth Status: NORMAL")

    if not checks.check(os.path.exists(os.path.join(work, "crack_m.sif")), "crack_m.sif written"):
        return
    rows = read_table(os.path.join(work, "crack_m.sif"))
    table_checks(checks, rows, penny_k(RADIUS), "penny crack")
    points = front(rows)
    checks.check(all(abs(r - RADIUS) <= 0.01 and abs(z - CENTRE[2]) <= 1e-6 for r, z in points),
                 "penny crack: front points at r = 1 +- 0.01, z = 5 +- 1e-6")
    if checks.check(os.path.exists(os.path.join(work, "crack_dc.sif")), "crack_dc.sif written"):
        corr = read_table(os.path.join(work, "crack_dc.sif"))
        checks.check(len(corr) == len(rows) and all(abs(c["KI"] - m["KI"]) <= 0.05 * abs(m["KI"])
                                                     for c, m in zip(corr, rows)),
                     "displacement correlation K_I within 5 % of the M-integral at every point")

    if not checks.check(os.path.exists(os.path.join(work, "grown_m.sif")), "grown_m.sif written"):
        return
    grown = read_table(os.path.join(work, "grown_m.sif"))
    points = front(grown)
    if not points:
        checks.check(False, "grown front has points")
        return
    mean = sum(r for r, _ in points) / len(points)
    print("  grown front: mean radius %.4f, radius %.4f .. %.4f" % (mean, min(r for r, _ in points),
                                                                   max(r for r, _ in points)))
    checks.check(abs(mean - (RADIUS + STEP)) <= 0.01, "grown front: mean radius 1.1 +- 0.01")
    checks.check(all(abs(r - mean) <= 0.02 and abs(z - CENTRE[2]) < 0.01 for r, z in points),
                 "grown front: every point within 0.02 of the mean radius, |z - 5| < 0.01")
    table_checks(checks, grown, penny_k(mean), "grown crack")


def run2_checks(checks, work, code):
    checks.check(code == 0, "run 2 exits 0")
    checks.check(status_word(work, "run2") == "SUCCESS", "run 2 status SUCCESS")
    paths = [os.path.join(work, name) for name in ("grown_m.sif", "stored.sif", "recomputed.sif")]
    if not all(checks.check(os.path.exists(p), "%s written" % os.path.basename(p)) for p in paths):
        return
    reference, stored, recomputed = (read_table(p) for p in paths)
    same_sifs(checks, stored, reference, 1e-5, "stored SIFs equal run 1's grown ones")
    same_sifs(checks, recomputed, reference, 1e-4, "recomputed SIFs equal run 1's grown ones")


def run3_checks(checks, work, code, stderr):
    checks.check(code == 5, "run 3 exits 5")
    checks.check(status_word(work, "run3") == "ERROR_STATUS", "run 3 status ERROR_STATUS")
    checks.check("Error running ABAQUS" in stderr, "run 3 reports Error running ABAQUS on standard error")


def main(args):
    if len(args) not in (1, 2):
        sys.stderr.write(__doc__)
        return 2
    exe = os.path.abspath(args[0])
    checks = Checks()
    if not checks.check(shutil.which("ccx") is not None, "ccx installed (scripts/install-deps.sh)"):
        return 1
    if not checks.check(os.access(exe, os.X_OK), "%s is an executable" % exe):
        return 1
    if len(args) == 2:
        work = os.path.abspath(args[1])
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    else:
        work = tempfile.mkdtemp(prefix="batch_e2e_")
    print("working in %s" % work, flush=True)
    deck, grid = block_deck(10.0, 7, ["*STEP", "*STATIC", "*DLOAD", "TOP, P2, -%g" % SIGMA, "*END STEP"])
    with open(os.path.join(work, "block.inp"), "w") as out:
        out.write(deck)
    print("block.inp: %d nodes" % len(grid), flush=True)

    env = dict(os.environ, PATH=STANDIN + os.pathsep + os.environ.get("PATH", ""),
               OMP_NUM_THREADS="2", CCX_NPROC_EQUATION_SOLVER="2")
    env.pop("ZSTANDIN_FAIL", None)

    code, stdout, _ = run_batch(exe, work, "run1", RUN1, env)
    run1_checks(checks, work, code, stdout)
    code, _, _ = run_batch(exe, work, "run2", RUN2, env)
    run2_checks(checks, work, code)
    code, _, stderr = run_batch(exe, work, "run3", RUN3, dict(env, ZSTANDIN_FAIL="1"))
    run3_checks(checks, work, code, stderr)

    if checks.failed:
        print("%d checks failed (files in %s)" % (len(checks.failed), work))
        return 1
    if len(args) == 1:
        shutil.rmtree(work)
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
