#!/usr/bin/env python3
"""Batch mode end to end with a real solver: the zorva3d executable runs
seven batch scripts on a block with a penny crack, the ABAQUS runs going to
CalculiX through the test-only stand-in (standin/abaqus, first on PATH).

Usage: batch_e2e.py ZORVA3D_EXECUTABLE [WORK_DIRECTORY]
Fails (never skips) when ccx is missing."""
import math
import os
import re
import signal
import subprocess
import sys
import time

import e2e_common
from e2e_common import (TABLE_FLAGS, UNITS, abaqus_run, brick_deck, finish, node_count, read_table, run_batch,
                        solver_env, status_word)


def block_deck(size, cells, steps):
    """An ABAQUS deck of a cube of the given edge, cells^3 C3D20R bricks
    (brick_deck's supports, material and TOP set) and the steps' text.
    Returns the text and {grid index (i,j,k): node id} on the grid of
    half-element steps (a point is a node when at most one of its indices is
    odd)."""
    points = 2 * cells + 1
    axis = [size * i / (points - 1) for i in range(points)]
    return brick_deck(axis, axis, axis, steps, heading="C3D20R block, %d^3 elements" % cells)


SIGMA = 100.0          # the pull on the top face, MPa
RADIUS = 1.0           # the penny crack's radius, mm
STEP = 0.1             # the median growth step, mm
CENTRE = (5.0, 5.0, 5.0)
MAX_NODES = 20000
# Two rings of six template elements up to 3 times as long as deep give the
# penny front 42 points and keep the cracked blocks below MAX_NODES without
# refining the crack surface; the grown front, 10 % longer, takes elements a
# sixth longer (40 points) to stay as coarse.
COARSE = "refinement_level=0, max_aspect_ratio=3, num_circ=6, num_rings=2"
GROWN_COARSE = "max_aspect_ratio=3.5, num_circ=6, num_rings=2"

GROWTH_PARAMS = ("SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[3.16e-13, 3, 30, 3000], "
                 "fcg_model_units=METRIC, load_model=CONST_GIVEN_R, constant_amp_R=0.1, kink_angle_strategy=MTS)")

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
    # The cracked block with its results, for the automatic growth of run 4.
    "SaveZdbModel(file_name='crack.zdb', mesh_file_name='crack_saved.inp', rslt_file_name='block_crack.dtp', "
    "analysis_code=ABAQUS)",
    GROWTH_PARAMS,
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
    # A save under new names, as the window's Save As logs it: the results go
    # with the database that names them, and it opens again to the same SIFs.
    "SaveZdbModel(file_name='bsaved.zdb', mesh_file_name='bsaved.inp', rslt_file_name='bsaved.dtp', "
    "analysis_code=ABAQUS)",
    "CloseModel()",
    "OpenZdbModel(file_name='bsaved.zdb', orig_mesh_file='block.inp', mesh_file='bsaved.inp', "
    "resp_file='bsaved.dtp')",
    "ComputeSif()",
    "WriteSif(file_name='bsaved.sif', flags=%s)" % TABLE_FLAGS,
]

# The solver fails (the stand-in is told to): the run must stop with an error.
RUN3 = [
    "SetStatusFile(file_name='run3.status')",
    UNITS,
    "OpenMeshModel(model_type=ABAQUS, file_name='block.inp')",
    abaqus_run("block_fail.inp"),
]




def reference_example(command):
    """The example statement of a command in the command reference."""
    with open(os.path.join(e2e_common.HERE, "..", "..", "docs", "commands.md")) as f:
        page = f.read()
    section = page.split("\n### %s\n" % command, 1)[1].split("\n### ", 1)[0]
    return re.search(r"\n```\n(.*?)\n```", section, re.S).group(1).strip()


OPEN_CRACK = ("OpenZdbModel(file_name='crack.zdb', orig_mesh_file='block.inp', mesh_file='crack_saved.inp', "
              "resp_file='block_crack.dtp')")
# The reference's AutoGrowth example grows two steps from the cracked block of
# run 1 (its step files named after block_crack); before it, GrowCrack with the
# example's step and template on the same model gives the mesh the first
# automatic step must match: without a template radius both take three
# quarters of the step's extension.
AUTO_GROWTH = reference_example("AutoGrowth")
AUTO_BASE = "block_crack"
AUTO_STEPS = 2
RUN4 = [
    "SetStatusFile(file_name='run4.status')",
    UNITS,
    OPEN_CRACK,
    GROWTH_PARAMS,
    "GrowCrack(median_step=%g, num_circ=6, num_rings=2)" % STEP,
    "SaveMeshModel(file_name='grown_once.inp', model_type=ABAQUS)",
    OPEN_CRACK,
    GROWTH_PARAMS,
    AUTO_GROWTH,
    "WriteSif(file_name='auto_m.sif', flags=%s)" % TABLE_FLAGS,
]


# Runs 5 and 6 stop a rerun of run 1's analysis while the solver waits, by
# SIGINT and by SIGTERM: the solver ends with the run, the run says why, and
# the earlier analysis's files are as they were. Run 7 opens that analysis
# again, computes its SIFs and reruns it.
SOLVER_WAIT = 120      # the stand-in's wait, s: far longer than a stop takes
EARLIER_FILES = ("block_crack.inp", "block_crack.zdb", "block_crack.dtp", "crack.zdb", "crack_saved.inp")
INTERRUPTED = [UNITS, OPEN_CRACK, abaqus_run("block_crack.inp"), "WriteSif(file_name='never.sif')"]
RUN7 = [
    "SetStatusFile(file_name='run7.status')",
    UNITS,
    OPEN_CRACK,
    "ComputeSif()",
    "WriteSif(file_name='reopened_m.sif', flags=%s)" % TABLE_FLAGS,
    abaqus_run("block_crack.inp"),
    "ComputeSif()",
    "WriteSif(file_name='rerun_m.sif', flags=%s)" % TABLE_FLAGS,
]


def process_gone(pid):
    """Whether the process has ended (a zombie has)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def poll_until(condition, seconds):
    """Polls the condition every tenth of a second for at most the seconds."""
    deadline = time.time() + seconds
    while not condition():
        if time.time() >= deadline:
            return False
        time.sleep(0.1)
    return True


def interrupted_run(checks, exe, work, name, env, signal_number, earlier):
    """Runs the script INTERRUPTED, stops it by the signal once the solver
    says it waits, and checks how the run ended and what it left."""
    label = "%s (%s)" % (name, signal.Signals(signal_number).name)
    with open(os.path.join(work, name + ".txt"), "w") as out:
        out.write("\n".join(["SetStatusFile(file_name='%s.status')" % name] + INTERRUPTED) + "\n")
    out_path = os.path.join(work, name + ".out")
    with open(out_path, "w") as out, open(os.path.join(work, name + ".err"), "w") as err:
        process = subprocess.Popen([exe, "-batch", name + ".txt"], cwd=work, stdout=out, stderr=err,
                                   env=dict(env, ZSTANDIN_SLEEP=str(SOLVER_WAIT)))
        solver = []

        def solver_waits():
            with open(out_path) as f:
                found = re.search(r"job block_crack waits \S+ s \(process (\d+)\)", f.read())
            if found:
                solver.append(int(found.group(1)))
            return bool(found) or process.poll() is not None

        poll_until(solver_waits, e2e_common.RUN_TIMEOUT)
        if not checks.check(bool(solver), "%s: the solver started and waits" % label):
            process.kill()
            process.wait()
            return
        process.send_signal(signal_number)
        try:
            code = process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            code = process.wait()
    checks.check(code == 5, "%s exits 5 (got %s)" % (label, code))
    checks.check(poll_until(lambda: process_gone(solver[0]), 5), "%s: the solver process is gone" % label)
    with open(os.path.join(work, name + ".status")) as f:
        status = f.read()
    checks.check(status.startswith("ERROR_STATUS\n") and "interrupted by %s" % signal.Signals(signal_number).name
                 in status and "line 4: RunAnalysis(" in status,
                 "%s: the status file says ERROR_STATUS, interrupted and the statement" % label)
    checks.check(not os.path.exists(os.path.join(work, "zorva3d.lock")), "%s: the lock is gone" % label)
    checks.check(not os.path.exists(os.path.join(work, "never.sif")), "%s: no statement after the stop ran" % label)
    for file_name in EARLIER_FILES:
        with open(os.path.join(work, file_name), "rb") as f:
            checks.check(f.read() == earlier[file_name], "%s: %s as the earlier analysis left it" % (label, file_name))
    checks.check(not os.path.exists(os.path.join(work, "block_crack.dtp.old")), "%s: no results moved aside" % label)


def run7_checks(checks, work, code):
    checks.check(code == 0, "run 7 (the earlier analysis reopened and rerun) exits 0")
    reference = read_table(os.path.join(work, "crack_m.sif"))
    for table, text in (("reopened_m.sif", "SIFs of the reopened earlier analysis"), ("rerun_m.sif", "SIFs of the rerun")):
        path = os.path.join(work, table)
        if checks.check(os.path.exists(path), "%s written" % table):
            same_sifs(checks, read_table(path), reference, 1e-4, "%s equal run 1's" % text)


def penny_k(radius):
    """K_I of a penny crack of the radius under the remote tension."""
    return e2e_common.penny_k(SIGMA, radius)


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
    copy = os.path.join(work, "bsaved.dtp")
    if checks.check(os.path.exists(copy), "bsaved.dtp written by the save that names it"):
        with open(copy, "rb") as a, open(os.path.join(work, "block_grown.dtp"), "rb") as b:
            checks.check(a.read() == b.read(), "bsaved.dtp holds the results the model was read with")
    resaved = os.path.join(work, "bsaved.sif")
    if checks.check(os.path.exists(resaved), "bsaved.sif written after the reopen"):
        same_sifs(checks, read_table(resaved), reference, 1e-4, "SIFs of the reopened save equal run 1's grown ones")


def run3_checks(checks, work, code, stderr):
    checks.check(code == 5, "run 3 exits 5")
    checks.check(status_word(work, "run3") == "ERROR_STATUS", "run 3 status ERROR_STATUS")
    checks.check("Error running ABAQUS" in stderr, "run 3 reports Error running ABAQUS on standard error")


def run4_checks(checks, work, code, output):
    checks.check(code == 0, "run 4 (the reference's AutoGrowth example) exits 0")
    checks.check(status_word(work, "run4") == "SUCCESS", "run 4 status SUCCESS")
    for step in range(2, AUTO_STEPS + 2):
        for extension in (".inp", ".dtp", ".zdb"):
            name = "%s_STEP_%03d%s" % (AUTO_BASE, step, extension)
            path = os.path.join(work, name)
            checks.check(os.path.exists(path) and os.path.getsize(path) > 0, "%s written" % name)
    checks.check(re.search(r"Template radius of front 1 shrinks from 0\.1 to 0\.07[0-9]* \(75 % of the mean "
                           r"extension 0\.0999?[0-9]*\)", output) is not None,
                 "run 4 warns that the template radius shrinks from 0.1 to three quarters of the step")
    once, auto = (os.path.join(work, name) for name in ("grown_once.inp", "%s_STEP_002.inp" % AUTO_BASE))
    if checks.check(os.path.exists(once) and os.path.exists(auto), "grown_once.inp and the first step's deck"):
        grown, stepped = node_count(once), node_count(auto)
        checks.check(stepped <= 1.25 * grown and grown <= 1.25 * stepped,
                     "first automatic step: %d nodes, GrowCrack's with the same step and template %d (within 1.25 times)"
                     % (stepped, grown))
    path = os.path.join(work, "auto_m.sif")
    if not checks.check(os.path.exists(path), "auto_m.sif written"):
        return
    points = front(read_table(path))
    if checks.check(len(points) > 0, "auto_m.sif has front points"):
        mean = sum(r for r, _ in points) / len(points)
        expected = RADIUS + AUTO_STEPS * STEP
        checks.check(abs(mean - expected) <= 0.02, "after %d automatic steps: mean front radius %.4f, %g +- 0.02"
                     % (AUTO_STEPS, mean, expected))


def main(args):
    started, code = e2e_common.start(args, __doc__, "batch_e2e_")
    if not started:
        return code
    exe, checks, work = started
    deck, grid = block_deck(10.0, 7, ["*STEP", "*STATIC", "*DLOAD", "TOP, P2, -%g" % SIGMA, "*END STEP"])
    with open(os.path.join(work, "block.inp"), "w") as out:
        out.write(deck)
    print("block.inp: %d nodes" % len(grid), flush=True)

    env = solver_env()
    code, stdout, _ = run_batch(exe, work, "run1", RUN1, env)
    run1_checks(checks, work, code, stdout)
    code, _, _ = run_batch(exe, work, "run2", RUN2, env)
    run2_checks(checks, work, code)
    code, _, stderr = run_batch(exe, work, "run3", RUN3, dict(env, ZSTANDIN_FAIL="1"))
    run3_checks(checks, work, code, stderr)
    code, stdout, stderr = run_batch(exe, work, "run4", RUN4, env)
    run4_checks(checks, work, code, stdout + stderr)
    earlier = {}
    for file_name in EARLIER_FILES:
        with open(os.path.join(work, file_name), "rb") as f:
            earlier[file_name] = f.read()
    interrupted_run(checks, exe, work, "run5", env, signal.SIGINT, earlier)
    interrupted_run(checks, exe, work, "run6", env, signal.SIGTERM, earlier)
    code, _, _ = run_batch(exe, work, "run7", RUN7, env)
    run7_checks(checks, work, code)
    return finish(checks, work, keep=len(args) == 2)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
