#!/usr/bin/env python3
"""A crack in a region cut out of a larger model, end to end with a real
solver: the zorva3d executable cuts the middle of a block of C3D20R bricks
into a local and a global deck, opens the local deck with the global one,
inserts a penny crack into the local model and analyses the model merged
back together (CalculiX behind the test-only ABAQUS stand-in); then grows
the crack three Paris steps with the merge written at every step. K_I is
checked against the penny crack's closed form, every merged deck by its
mesh: the interface nodes shared by local and global elements, no node
doubled and no gap.

Usage: cut_region_e2e.py ZORVA3D_EXECUTABLE [WORK_DIRECTORY]
Fails (never skips) when ccx is missing."""
import os
import sys

from crack_mesh_checks import check_cracked_deck, read_deck
import e2e_common
from e2e_common import TABLE_FLAGS, UNITS, brick_deck, finish, read_table, run_batch, solver_env, status_word

SIZE = 10.0            # the block's side, mm
CELLS = 12             # bricks along each side
REGION = (2.5, 7.5)    # the local region along every axis: 6^3 bricks
SIGMA = 100.0          # the pull on the top face, MPa
RADIUS = 1.0           # the penny crack's radius, mm
CENTRE = (5.0, 5.0, 5.0)
STEP = 0.1             # the median growth step, mm
GROWTH_STEPS = 3
COARSE = "refinement_level=0, max_aspect_ratio=3, num_circ=6, num_rings=2"
GROWN_COARSE = "max_aspect_ratio=3.5, num_circ=6, num_rings=2"
COMMAND = "command='\"abaqus\" job=%s -interactive -analysis'"

SCRIPT = [
    "SetStatusFile(file_name='run.status')",
    UNITS,
    "Submodeler(model_type=ABAQUS, orig_file_name='block.inp', submodel_file_name='local.inp', "
    "global_file_name='global.inp', x_range=[%g, %g], y_range=[%g, %g], z_range=[%g, %g])" % (REGION * 3),
    "OpenMeshModel(model_type=ABAQUS, file_name='local.inp', global_name='global.inp')",
    "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[%g, %g], translation=[%g, %g, %g], "
    "local_x_axis=[1, 0, 0], local_y_axis=[0, 1, 0], radius=0.1, %s)" % ((RADIUS, RADIUS) + CENTRE + (COARSE,)),
    "RunAnalysis(model_type=ABAQUS, file_name='merged.inp', global_model='global.inp', merge_tol=1e-4, %s)"
    % (COMMAND % "merged_full"),
    "ComputeSif()",
    "WriteSif(file_name='crack.sif', flags=%s)" % TABLE_FLAGS,
    "SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[3.16e-13, 3, 30, 3000], fcg_model_units=METRIC, "
    "load_model=CONST_GIVEN_R, constant_amp_R=0.1, kink_angle_strategy=MTS)",
    "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='auto', num_steps=%d, step_type=SCONST, "
    "const_step_size=%g, radius=0.1, %s, global_model='global.inp', merge_tol=1e-4, %s)"
    % (GROWTH_STEPS, STEP, GROWN_COARSE, COMMAND % "auto_STEP_000_full"),
]


def in_region(point):
    return all(REGION[0] - 1e-9 <= v <= REGION[1] + 1e-9 for v in point)


def interface_checks(checks, path, label):
    """The nodes on the region's faces are each used by an element of the
    local region and by one of the global rest (one mesh, not two meshes
    side by side), and every global brick is still there."""
    try:
        points, elements = read_deck(path)
    except Exception as error:  # the mesh checks report the reason
        checks.check(False, "%s: deck readable (%s)" % (label, error))
        return
    inside, outside = set(), set()
    bricks = 0
    for _, _, ids in elements:
        centre = [sum(points[n][axis] for n in ids) / len(ids) for axis in range(3)]
        if in_region(centre):
            inside.update(ids)
        else:
            outside.update(ids)
            bricks += 1
    on_cut = [n for n, p in points.items() if in_region(p) and
              any(abs(v - bound) <= 1e-6 * SIZE for v in p for bound in REGION)]
    lonely = [n for n in on_cut if not (n in inside and n in outside)]
    checks.check(on_cut and not lonely, "%s: %d interface nodes, each shared by local and global elements%s"
                 % (label, len(on_cut), "" if not lonely else "; not shared: %s" % lonely[:5]))
    local_cells = round((REGION[1] - REGION[0]) * CELLS / SIZE)
    expected = CELLS ** 3 - local_cells ** 3
    checks.check(bricks == expected, "%s: %d global elements, %d expected" % (label, bricks, expected))


def merged_checks(checks, path, label, plane_tolerance):
    if not checks.check(os.path.exists(path), "%s: merged deck written" % label):
        return
    box = ((0.0, 0.0, 0.0), (SIZE, SIZE, SIZE))
    check_cracked_deck(checks, path, box, CENTRE[2], None, label, open_front=False, plane_tolerance=plane_tolerance)
    interface_checks(checks, path, label)


def main(args):
    started, code = e2e_common.start(args, __doc__, "cut_region_e2e_")
    if not started:
        return code
    exe, checks, work = started
    axis = [SIZE * i / (2 * CELLS) for i in range(2 * CELLS + 1)]
    deck, grid = brick_deck(axis, axis, axis, ["*STEP", "*STATIC", "*DLOAD", "TOP, P2, -%g" % SIGMA, "*END STEP"])
    with open(os.path.join(work, "block.inp"), "w") as out:
        out.write(deck)
    print("block.inp: %d nodes" % len(grid), flush=True)

    code, _, _ = run_batch(exe, work, "run", SCRIPT, solver_env())
    checks.check(code == 0, "the run exits 0")
    checks.check(status_word(work, "run") == "SUCCESS", "status SUCCESS")
    for name in ("local.inp", "global.inp"):
        checks.check(os.path.exists(os.path.join(work, name)), "%s written by the cut" % name)

    # With a global model the analysis writes the local deck and beside it the
    # merged one, which the solver gets.
    merged_checks(checks, os.path.join(work, "merged_full.inp"), "merged", None)
    if checks.check(os.path.exists(os.path.join(work, "crack.sif")), "crack.sif written"):
        rows = read_table(os.path.join(work, "crack.sif"))
        kis = [r["KI"] for r in rows]
        expected = e2e_common.penny_k(SIGMA, RADIUS)
        if checks.check(len(rows) > 0, "%d front points" % len(rows)):
            print("  K_I %.2f .. %.2f, expected %.2f" % (min(kis), max(kis), expected))
        checks.check(rows and all(abs(k - expected) <= 0.03 * expected for k in kis),
                     "K_I within 3 %% of 2 sigma sqrt(a / pi) = %.2f at every front point" % expected)
    for step in range(1, GROWTH_STEPS + 1):
        name = "auto_STEP_%03d_full" % step
        label = "growth step %d" % step
        merged_checks(checks, os.path.join(work, name + ".inp"), label, 0.05 * STEP * step)
        checks.check(os.path.exists(os.path.join(work, name + ".dtp")), "%s: solved" % label)
    return finish(checks, work, keep=len(args) == 2)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
