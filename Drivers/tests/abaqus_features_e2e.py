#!/usr/bin/env python3
"""ABAQUS decks of one feature each, end to end with CalculiX: a 12 x 4 x 4
block (C3D20R bricks, or C3D10 tetrahedra) clamped at x = 0, its feature at
the far end x = 12. Each deck is solved as given, as the zorva3d program
writes it back (OpenMeshModel then SaveMeshModel, and RunAnalysis with
FILE_ONLY) and as written with a small penny crack across the middle, 6
away from the feature. Written back, every node's displacements and the
reaction sums (force and moment) of the clamped end, the far end and the
rest agree with the given deck's within 1e-6 of their largest; with the
crack, the reaction sums within 1 % and, within 3 % of the largest, the
displacements of the nodes away from the crack and from the far end against
the given solution at their places. Each step of a deck is compared. One
program run per deck, the runs and the solves side by side.

Usage: abaqus_features_e2e.py ZORVA3D_EXECUTABLE [WORK_DIRECTORY] [--case NAME]... [--all]
--all also checks the cracked decks of the cases that are not checked yet
(CRACK_UNCHECKED). Fails (never skips) when ccx is missing."""
import concurrent.futures
import importlib.machinery
import importlib.util
import math
import os
import subprocess
import sys
import time

import e2e_common
from e2e_common import (BRICK_CORNERS, BRICK_MIDS, TET_EDGES, UNITS, Checks, element_faces, grid_mesh, ids_text,
                        run_batch, solver_env)

LENGTH, SIDE = 12, 4            # the block, one element a unit
CRACK_CENTRE = (6.0, 2.0, 2.0)  # a penny crack across the block's axis
CRACK_RADIUS = 0.5
# Beside a crack the nodes compared are farther from its centre and half
# the block's side or more from the far end, where the features act: near a
# point load or a prescribed jump the displacements are those of the mesh
# there (a new node on a face held at 0.01 beside a corner held at 0.015 is
# held at 0.01, where the given bricks interpolate 0.00875).
AWAY = 2.5
FEATURE_ZONE = 0.5 * SIDE
WRITTEN_TOLERANCE = 1e-6
CRACK_REACTION_TOLERANCE = 0.01
CRACK_DISPLACEMENT_TOLERANCE = 0.03
JOBS = 4
CCX_TIMEOUT = 300

INSERT = ("InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[%g, %g], translation=[%g, %g, %g], "
          "local_x_axis=[0, 1, 0], local_y_axis=[0, 0, 1], radius=%g, refinement_level=0, max_aspect_ratio=4, "
          "num_circ=4, num_rings=1)" % ((CRACK_RADIUS, CRACK_RADIUS) + CRACK_CENTRE + (0.3 * CRACK_RADIUS,)))
SCRIPT = [
    "SetStatusFile(file_name='run.status')",
    UNITS,
    "OpenMeshModel(model_type=ABAQUS, file_name='given.inp')",
    "SaveMeshModel(file_name='saved.inp', model_type=ABAQUS)",
    "RunAnalysis(model_type=ABAQUS, file_name='written.inp', flags=[FILE_ONLY])",
]
CRACK_SCRIPT = [INSERT, "RunAnalysis(model_type=ABAQUS, file_name='cracked.inp', flags=[FILE_ONLY])"]


class Block:
    """The block's mesh, its elements in the element set given: the elements
    with a face on the far end (x = 12) by that face's number in end_faces,
    those with a face on the top (z = 4) from x = 10 on in top_faces."""

    def __init__(self, tets=False, elset="BLOCK"):
        half = lambda n: [0.5 * i for i in range(2 * n + 1)]  # noqa: E731
        self.xs, self.ys, self.zs = half(LENGTH), half(SIDE), half(SIDE)
        self.tets = tets
        self.mesh, self.grid, self.elements = grid_mesh(self.xs, self.ys, self.zs, tets, elset, None)
        self.end_faces, self.top_faces = {}, {}
        for element, label, face in element_faces(self.elements, tets):
            if all(p[0] == 2 * LENGTH for p in face):
                self.end_faces.setdefault(label, []).append(element)
            if all(p[2] == 2 * SIDE for p in face) and min(p[0] for p in face) >= 20:
                self.top_faces.setdefault(label, []).append(element)
        self.bricks = {}
        for _, corners in self.elements:
            self.bricks.setdefault(tuple(min(p[n] for p in corners) for n in range(3)), []).append(corners)

    def interpolated(self, u, point):
        """The displacement of the given solution u ({node: u}) at a point of
        the block, by the shape functions of the element holding it."""
        cell = [min(max(int(math.floor(v)), 0), n - 1) for v, n in zip(point, (LENGTH, SIDE, SIDE))]
        local = [2.0 * (v - c) - 1.0 for v, c in zip(point, cell)]
        base = tuple(2 * c for c in cell)
        at = lambda offset: u[self.grid[tuple(b + o for b, o in zip(base, offset))]]  # noqa: E731
        weights = []
        if not self.tets:
            for offset in BRICK_CORNERS + BRICK_MIDS:
                node = [o - 1 for o in offset]
                terms = [1.0 + v * n if n else 1.0 - v * v for v, n in zip(local, node)]
                weight = terms[0] * terms[1] * terms[2]
                if 0 in node:
                    weights.append((0.25 * weight, offset))
                else:
                    weights.append((0.125 * weight * (sum(v * n for v, n in zip(local, node)) - 2.0), offset))
        else:
            # The tetrahedron of the brick whose barycentric coordinates are
            # least negative, by its quadratic shape functions.
            best = None
            for corners in self.bricks[base]:
                lam = barycentric([[self.coordinate(p, n) for n in range(3)] for p in corners], point)
                if best is None or min(lam) > min(best[1]):
                    best = (corners, lam)
            corners, lam = best
            for n, p in enumerate(corners):
                weights.append((lam[n] * (2.0 * lam[n] - 1.0), tuple(v - b for v, b in zip(p, base))))
            for a, b in TET_EDGES:
                mid = tuple((corners[a][n] + corners[b][n]) // 2 - base[n] for n in range(3))
                weights.append((4.0 * lam[a] * lam[b], mid))
        return tuple(sum(w * at(offset)[n] for w, offset in weights) for n in range(3))

    def coordinate(self, point, axis):
        return (self.xs, self.ys, self.zs)[axis][point[axis]]

    def node(self, x, y, z):
        return self.grid[(int(round(2 * x)), int(round(2 * y)), int(round(2 * z)))]

    def nodes_where(self, test):
        return [n for p, n in sorted(self.grid.items(), key=lambda item: item[1])
                if test(self.xs[p[0]], self.ys[p[1]], self.zs[p[2]])]

    def nset(self, name, test):
        return ["*NSET, NSET=%s" % name] + ids_text(self.nodes_where(test))

    def elset(self, name, ids):
        return ["*ELSET, ELSET=%s" % name] + ids_text(sorted(ids))

    def face_sets(self, stem, faces):
        """Element sets stem_Pn of the faces by number, and (set, n) pairs."""
        lines, pairs = [], []
        for label in sorted(faces):
            lines += self.elset("%s_P%d" % (stem, label), faces[label])
            pairs.append(("%s_P%d" % (stem, label), label))
        return lines, pairs


def barycentric(corners, point):
    """The barycentric coordinates of a point in the tetrahedron of the corners."""
    volume = e2e_common.signed_volume(*corners)
    lam = []
    for n in range(4):
        moved = list(corners)
        moved[n] = point
        lam.append(e2e_common.signed_volume(*moved) / volume)
    return lam


def model(block, extra_material=(), material="STEEL", section_material=None, elset="BLOCK",
          supports=("FIXED, 1, 3",)):
    """The deck's model data: the mesh, FIXED, ENDF, one steel and its section,
    the supports (FIXED clamped) before the first step."""
    return (["*HEADING", "feature deck"] + block.mesh
            + block.nset("FIXED", lambda x, y, z: x == 0) + block.nset("ENDF", lambda x, y, z: x == LENGTH)
            + ["*MATERIAL, NAME=%s" % material, "*ELASTIC", "200000., 0.3"] + list(extra_material)
            + ["*SOLID SECTION, ELSET=%s, MATERIAL=%s" % (elset, section_material or material),
               "*BOUNDARY"] + list(supports))


def step(*lines):
    return ["*STEP", "*STATIC"] + list(lines) + ["*END STEP"]


# The cases: name -> a function of nothing giving the block and the deck's lines.

def boundary_order():
    """A set line and a node line for one direction: the later line wins,
    in either order (the corner (12, 4, 4) moves 0.015 in x, the corner
    (12, 0, 0) 0.001 in y)."""
    b = Block()
    return b, model(b) + step("*BOUNDARY", "ENDF, 1, 1, 0.01", "%d, 1, 1, 0.015" % b.node(12, 4, 4),
                           "%d, 2, 2, 0.002" % b.node(12, 0, 0), "ENDF, 2, 2, 0.001")


def cload_repeated():
    """A node loaded by a set line, twice by node lines and again in a second
    *CLOAD: the solver adds them."""
    b = Block()
    corner = b.node(12, 4, 4)
    return b, model(b) + step("*CLOAD", "ENDF, 3, -1.", "%d, 3, -2." % corner, "%d, 3, -2." % corner,
                           "*CLOAD", "%d, 3, -5." % corner, "%d, 2, 4." % b.node(12, 0, 0))


def face_pressures():
    """*DLOAD on element faces, unequal on faces that share nodes: the end
    face -20, the top faces from x = 10 on 6, one more top face 7."""
    b = Block()
    lonely = [e for e in b.elements if min(p[0] for p in e[1]) == 16 and max(p[2] for p in e[1]) == 8][0][0]
    return b, (model(b) + b.elset("ENDE", b.end_faces[4]) + b.elset("TOPE", b.top_faces[2])
            + step("*DLOAD", "ENDE, P4, -20.", "TOPE, P2, 6.", "%d, P2, 7." % lonely))


def surface_pressures():
    """*DSLOAD on element-based surfaces of C3D10 tetrahedra (their faces
    numbered as each tetrahedron has them)."""
    b = Block(tets=True)
    end, end_pairs = b.face_sets("ENDE", b.end_faces)
    top, top_pairs = b.face_sets("TOPE", b.top_faces)
    surfaces = (["*SURFACE, NAME=ENDS, TYPE=ELEMENT"] + ["%s, S%d" % pair for pair in end_pairs]
                + ["*SURFACE, NAME=TOPS, TYPE=ELEMENT"] + ["%s, S%d" % pair for pair in top_pairs])
    return b, model(b) + end + top + surfaces + step("*DSLOAD", "ENDS, P, 5.", "TOPS, P, 2.")


def several_steps():
    """Three steps: a load, a new load in its place (OP=NEW), then a
    prescribed displacement added to it."""
    b = Block()
    return b, (model(b) + step("*CLOAD", "ENDF, 3, -0.5") + step("*CLOAD, OP=NEW", "ENDF, 2, 0.5")
            + step("*BOUNDARY", "ENDF, 1, 1, 0.01"))


def equations():
    """Every end node's x motion tied to the corner's, which is pulled."""
    b = Block()
    corner = b.node(12, 0, 0)
    lines = ["*EQUATION"]
    for node in b.nodes_where(lambda x, y, z: x == LENGTH):
        if node != corner:
            lines += ["2", "%d, 1, 1., %d, 1, -1." % (node, corner)]
    return b, model(b) + lines + step("*CLOAD", "%d, 1, 50." % corner)


def body_load_set():
    """An element set that only a body load names (gravity on x >= 9)."""
    b = Block()
    esub = [e for e, corners in b.elements if min(p[0] for p in corners) >= 18]
    return b, (model(b, ["*DENSITY", "7.85e-6"]) + b.elset("ESUB", esub)
            + step("*DLOAD", "ESUB, GRAV, 9810., 0., 0., -1."))


def all_nodes_set():
    """A node set listing all nodes heated by 100, the block held
    in x at both ends and free to grow across (a uniform stress, no clamped
    edge where the mesh would decide the displacements)."""
    b = Block()
    supports = ["FIXED, 1, 1", "%d, 2, 3" % b.node(0, 0, 0), "%d, 3, 3" % b.node(0, SIDE, 0)]
    return b, (model(b, ["*EXPANSION", "1.2e-5"], supports=supports) + b.nset("NALL", lambda x, y, z: True)
            + ["*INITIAL CONDITIONS, TYPE=TEMPERATURE", "NALL, 0."]
            + step("*BOUNDARY", "ENDF, 1, 1", "*TEMPERATURE", "NALL, 100."))


def transform_torque():
    """Tangential forces on the end face's corners under a cylindrical
    transform about the block's axis: a torque."""
    b = Block()
    corners = [b.node(LENGTH, y, z) for y, z in ((0, 0), (SIDE, 0), (SIDE, SIDE), (0, SIDE))]
    return b, (model(b) + ["*NSET, NSET=TRIM"] + ids_text(corners)
            + ["*TRANSFORM, NSET=TRIM, TYPE=C", "0., 2., 2., 12., 2., 2."] + step("*CLOAD", "TRIM, 2, 10."))


def edge_and_face_loads():
    """Forces on the nodes of an edge and of a face, and pressure on one
    element face and on a face set."""
    b = Block()
    corner_faces = [e for e in b.end_faces[4] if e in b.top_faces[2]]
    return b, (model(b) + b.nset("TOPEND", lambda x, y, z: x == LENGTH and z == SIDE)
            + b.elset("ECORNER", corner_faces)
            + step("*CLOAD", "TOPEND, 2, 7.5", "ENDF, 1, 40.",
                   "*DLOAD", "%d, P4, 7." % b.end_faces[4][0], "ECORNER, P4, 5."))


def mixed_case():
    """Names spelt in other cases where they are used: material, element
    set, node set, surface, amplitude (the amplitude is 0.5 at the step's end:
    a load without it doubles)."""
    b = Block(elset="Block")
    return b, (model(b, material="steel", section_material="STEEL", elset="BLOCK")
            + b.nset("EndFace", lambda x, y, z: x == LENGTH) + b.elset("EndE", b.end_faces[4])
            + ["*SURFACE, NAME=EndS, TYPE=ELEMENT", "ende, S4", "*AMPLITUDE, NAME=Half", "0., 0., 1., 0.5"]
            + step("*CLOAD, AMPLITUDE=HALF", "endface, 3, -1.", "*BOUNDARY", "Fixed, 1, 3",
                   "*DSLOAD, AMPLITUDE=half", "ENDS, P, 2."))


CASES = {function.__name__: function for function in (
    boundary_order, cload_repeated, face_pressures, surface_pressures, several_steps, equations, body_load_set,
    all_nodes_set, transform_torque, edge_and_face_loads, mixed_case)}
# Cases whose cracked deck is not checked yet (--all checks them too): what
# the insertion does to their feature is still being mended.
CRACK_UNCHECKED = []
# Cases loaded over a volume, or over faces that reach the far end. At a node
# no support holds, the solver's nodal force is that node's share of the
# load, and the shares are the mesh's: a brick's corners take negative ones
# of a volume load, and a patch's edge nodes on the far end take a share of
# its load that goes with the element size there, so the sums over the far
# end's nodes of the given bricks and of the cracked tetrahedra differ with
# no change of the load. The far end and the rest are compared as one group,
# which sums the load as applied (its total and its moment), beside the
# reactions of the clamped end.
LOADED_UP_TO_THE_FAR_END = ["face_pressures", "surface_pressures", "body_load_set"]


# ---------------------------------------------------------------------------
# Solving and reading the results

def standin():
    """The ABAQUS stand-in's script as a module."""
    loader = importlib.machinery.SourceFileLoader("standin", os.path.join(e2e_common.STANDIN, "abaqus"))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("standin", loader))
    loader.exec_module(module)
    return module


keyword_of = standin().keyword_of  # the stand-in's reading of keyword lines
# Output requests of a deck, replaced by the one the comparison reads.
OUTPUT_KEYWORDS = ("*OUTPUT", "*NODE OUTPUT", "*ELEMENT OUTPUT", "*NODE FILE", "*EL FILE", "*NODE PRINT",
                   "*EL PRINT", "*CONTACT FILE", "*CONTACT PRINT", "*ENERGY PRINT")


def solver_copy(text):
    """The deck with its output requests replaced by U and RF to the .frd at
    the end of every step."""
    lines, skipping = [], False
    for line in text.splitlines():
        keyword = keyword_of(line)
        if keyword is not None:
            skipping = keyword in OUTPUT_KEYWORDS
            if keyword == "*END STEP":
                lines += ["*NODE FILE", "U, RF"]
        if not skipping:
            lines.append(line)
    return "\n".join(lines) + "\n"


def solve(folder, name):
    """Runs ccx on a copy of folder/name.inp; its results, or an error text."""
    path = os.path.join(folder, name + ".inp")
    if not os.path.exists(path):
        return "%s.inp not written" % name
    with open(path) as f:
        text = f.read()
    job = name + "_ccx"
    with open(os.path.join(folder, job + ".inp"), "w") as out:
        out.write(solver_copy(text))
    env = dict(os.environ, OMP_NUM_THREADS="1", CCX_NPROC_EQUATION_SOLVER="1")
    with open(os.path.join(folder, job + ".log"), "w") as log:
        code = subprocess.call(["ccx", "-i", job], cwd=folder, env=env, stdout=log, stderr=subprocess.STDOUT,
                               timeout=CCX_TIMEOUT)
    with open(os.path.join(folder, job + ".log")) as f:
        output = f.read()
    errors = [line for line in output.splitlines() if "*ERROR" in line]
    if code != 0 or errors or "Job finished" not in output:
        return "ccx on %s.inp: exit %d%s" % (name, code, ("; " + errors[0].strip()) if errors else "")
    return read_frd(os.path.join(folder, job + ".frd"))


def read_frd(path):
    """{"nodes": {id: (x, y, z)}, "steps": [({id: u}, {id: rf})]} of an
    ASCII result file of one increment a step."""
    nodes, blocks = {}, {"U": [], "RF": []}
    block = None
    with open(path) as f:
        for line in f:
            if line.startswith("    2C"):
                block = nodes
            elif line.startswith(" -4  DISP"):
                block = {}
                blocks["U"].append(block)
            elif line.startswith(" -4  FORC"):
                block = {}
                blocks["RF"].append(block)
            elif line.startswith(" -4") or line.startswith(" -3"):
                block = None
            elif line.startswith(" -1") and block is not None:
                block[int(line[3:13])] = tuple(float(line[13 + 12 * n:25 + 12 * n]) for n in range(3))
    return {"nodes": nodes, "steps": list(zip(blocks["U"], blocks["RF"]))}


def where(point):
    return tuple(int(round(v * 1e5)) for v in point)


GROUPS = ("clamped end", "far end", "rest")


def reaction_sums(result, rf, far_end_apart=True):
    """Force and moment (about the clamped end's centre) of the nodal
    reactions of the clamped end, the far end and the rest: {group: [6]};
    the far end's in the rest's unless far_end_apart (its own sums 0)."""
    sums = {group: [0.0] * 6 for group in GROUPS}
    for node, force in rf.items():
        x, y, z = result["nodes"][node]
        far = far_end_apart and abs(x - LENGTH) < 1e-6
        group = GROUPS[0] if abs(x) < 1e-6 else GROUPS[1] if far else GROUPS[2]
        arm = (x, y - 0.5 * SIDE, z - 0.5 * SIDE)
        moment = (arm[1] * force[2] - arm[2] * force[1], arm[2] * force[0] - arm[0] * force[2],
                  arm[0] * force[1] - arm[1] * force[0])
        total = sums[group]
        for n in range(3):
            total[n] += force[n]
            total[3 + n] += moment[n]
    return sums


def compare(checks, label, given, other, reaction_tolerance, displacement_tolerance, block=None,
            far_end_apart=True):
    """The reaction sums and displacements of other against given, step by
    step: node by node, or with the given deck's block at the nodes of other
    away from the crack (the far end's sums apart or in the rest's)."""
    if isinstance(other, str):
        checks.check(False, "%s: %s" % (label, other))
        return
    if not checks.check(len(other["steps"]) == len(given["steps"]),
                        "%s: %d steps solved (%d given)" % (label, len(other["steps"]), len(given["steps"]))):
        return
    for number, ((u0, rf0), (u1, rf1)) in enumerate(zip(given["steps"], other["steps"]), 1):
        sums0, sums1 = reaction_sums(given, rf0, far_end_apart), reaction_sums(other, rf1, far_end_apart)
        scale = max(max(abs(v) for v in s[:3] + [m / SIDE for m in s[3:]]) for s in sums0.values())
        worst = max(abs(a - b) for g in GROUPS for a, b in zip(sums0[g], sums1[g]))
        worst_group = max(GROUPS, key=lambda g: max(abs(a - b) for a, b in zip(sums0[g], sums1[g])))
        shown = lambda s: "(%s)" % ", ".join("%.6g" % v for v in s)  # noqa: E731
        checks.check(worst <= reaction_tolerance * max(scale, 1e-30),
                     "%s, step %d: reaction sums differ by %.3g of their largest %.4g (at most %g); %s %s, given %s"
                     % (label, number, worst / max(scale, 1e-30), scale, reaction_tolerance, worst_group,
                        shown(sums1[worst_group]), shown(sums0[worst_group])))
        largest = max(math.sqrt(sum(v * v for v in u)) for u in u0.values())
        if block is None:
            compared, missing, worst, worst_node = same_node_displacements(given, other, u0, u1)
            checks.check(missing == 0, "%s, step %d: %d nodes compared, %d not found"
                         % (label, number, compared, missing))
        else:
            compared, worst, worst_node = interpolated_displacements(block, other, u0, u1)
            checks.check(compared > 0, "%s, step %d: %d nodes compared, %g or more from the crack's centre, "
                         "%g or more from the far end" % (label, number, compared, AWAY, FEATURE_ZONE))
        checks.check(compared > 0 and worst <= displacement_tolerance * largest,
                     "%s, step %d: displacements differ by %.3g of the largest %.4g (at most %g; node %s at %s)"
                     % (label, number, worst / max(largest, 1e-30), largest, displacement_tolerance, worst_node,
                        other["nodes"].get(worst_node)))


def same_node_displacements(given, other, u0, u1):
    """Each given node's displacement against that of the node at its place:
    (compared, not found, the largest difference, its node in other)."""
    placed = {where(p): n for n, p in other["nodes"].items()}
    compared, missing, worst, worst_node = 0, 0, 0.0, None
    for node, u in u0.items():
        twin = placed.get(where(given["nodes"][node]))
        if twin is None or twin not in u1:
            missing += 1
            continue
        compared += 1
        difference = max(abs(a - b) for a, b in zip(u, u1[twin]))
        if difference > worst:
            worst, worst_node = difference, twin
    return compared, missing, worst, worst_node


def interpolated_displacements(block, other, u0, u1):
    """The displacement of every node of other away from the crack against
    the given solution there: (compared, the largest difference, its node)."""
    compared, worst, worst_node = 0, 0.0, None
    for node, u in u1.items():
        point = other["nodes"][node]
        if math.dist(point, CRACK_CENTRE) < AWAY or point[0] > LENGTH - FEATURE_ZONE + 1e-9:
            continue
        compared += 1
        difference = max(abs(a - b) for a, b in zip(u, block.interpolated(u0, point)))
        if difference > worst:
            worst, worst_node = difference, node
    return compared, worst, worst_node


def run_case(exe, root, name, cracked):
    """Writes, runs and solves one case; its report lines and failures."""
    lines = []
    checks = Checks(lines.append)
    work = os.path.join(root, name)
    os.makedirs(work)
    with open(os.path.join(work, "given.inp"), "w") as out:
        block, deck = CASES[name]()
        out.write("\n".join(deck) + "\n")
    start = time.time()
    code, _, stderr = run_batch(exe, work, "run", SCRIPT + (CRACK_SCRIPT if cracked else []), solver_env(1),
                                quiet=True)
    lines.append("%s: exit %s after %.1f s" % (name, code, time.time() - start))
    if not checks.check(code == 0, "%s: the run exits 0" % name):
        lines.append("  --- standard error (end) ---\n" + stderr[-2000:] + "  ---")
    decks = ["given", "saved", "written"] + (["cracked"] if cracked else [])
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(decks)) as pool:
        results = dict(zip(decks, pool.map(lambda deck: solve(work, deck), decks)))
    given = results["given"]
    if not checks.check(not isinstance(given, str), "%s: given deck solved%s"
                        % (name, "" if not isinstance(given, str) else " (%s)" % given)):
        return lines, checks.failed
    apart = name not in LOADED_UP_TO_THE_FAR_END
    for deck in ("saved", "written"):
        compare(checks, "%s %s" % (name, deck), given, results[deck], WRITTEN_TOLERANCE, WRITTEN_TOLERANCE,
                far_end_apart=apart)
    if cracked:
        compare(checks, "%s cracked" % name, given, results["cracked"], CRACK_REACTION_TOLERANCE,
                CRACK_DISPLACEMENT_TOLERANCE, block, far_end_apart=apart)
    lines.append("%s: %.1f s in all" % (name, time.time() - start))
    return lines, checks.failed


def main(args):
    every = "--all" in args
    chosen = [args[n + 1] for n, a in enumerate(args[:-1]) if a == "--case"]
    rest = [a for n, a in enumerate(args) if a != "--all" and a != "--case" and (n == 0 or args[n - 1] != "--case")]
    unknown = [c for c in chosen if c not in CASES]
    if unknown:
        sys.stderr.write("unknown case %s; the cases: %s\n" % (unknown[0], ", ".join(CASES)))
        return 2
    started, code = e2e_common.start(rest, __doc__, "abaqus_features_e2e_")
    if not started:
        return code
    exe, checks, work = started
    names = chosen or list(CASES)
    start = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        runs = [pool.submit(run_case, exe, work, name, every or name not in CRACK_UNCHECKED) for name in names]
        for run in runs:
            lines, failed = run.result()
            print("\n".join(lines), flush=True)
            checks.failed += failed
    print("%d cases in %.1f s" % (len(names), time.time() - start))
    return e2e_common.finish(checks, work, keep=len(rest) == 2)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
