"""What the end-to-end batch tests share: ABAQUS decks of brick grids (C3D20R
bricks or C3D10 tetrahedra), batch runs of the zorva3d program with the
test-only ABAQUS stand-in (standin/abaqus, first on PATH) in front of
CalculiX, the program's SIF tables, and the check list they report into."""
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.join(HERE, "standin")
RUN_TIMEOUT = 1800     # seconds a batch run may take
UNITS = "SetUnits(model_length=MM, model_stress=MPA, temperature=C)"
TABLE_FLAGS = "[TAB, KI, KII, KIII, CRD]"

# The eight corners and twelve edge mid-points of a brick on the grid of
# half-element steps, in C3D20R order.
BRICK_CORNERS = [(0, 0, 0), (2, 0, 0), (2, 2, 0), (0, 2, 0), (0, 0, 2), (2, 0, 2), (2, 2, 2), (0, 2, 2)]
BRICK_MIDS = [(1, 0, 0), (2, 1, 0), (1, 2, 0), (0, 1, 0), (1, 0, 2), (2, 1, 2), (1, 2, 2), (0, 1, 2),
              (0, 0, 1), (2, 0, 1), (2, 2, 1), (0, 2, 1)]
# A brick split into six tetrahedra around its diagonal from corner (0,0,0)
# to (2,2,2), one per order of the three axes: every face of the brick is cut
# along the diagonal from its lowest to its highest corner, so neighbouring
# bricks cut their shared face alike.
AXIS_ORDERS = [(0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0)]
# The corner pairs of a C3D10's mid-side nodes 5..10, and the corners of its
# faces 1..4 (the face numbers of a *DLOAD Pn).
TET_EDGES = [(0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)]
TET_FACES = [(0, 1, 2), (0, 3, 1), (1, 3, 2), (2, 3, 0)]


def ids_text(ids):
    """Ids 16 a line, as ABAQUS set blocks take them."""
    return [", ".join(map(str, ids[n:n + 16])) for n in range(0, len(ids), 16)]


def kuhn_tetrahedra():
    """The six tetrahedra of a brick as corner offsets on the half-step grid."""
    tets = []
    for order in AXIS_ORDERS:
        point = [0, 0, 0]
        corners = [tuple(point)]
        for axis in order:
            point[axis] += 2
            corners.append(tuple(point))
        tets.append(corners)
    return tets


def signed_volume(a, b, c, d):
    """Six times the signed volume of the tetrahedron abcd."""
    u = [b[n] - a[n] for n in range(3)]
    v = [c[n] - a[n] for n in range(3)]
    w = [d[n] - a[n] for n in range(3)]
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0])
            + u[2] * (v[0] * w[1] - v[1] * w[0]))


# The corners of a C3D20R's faces 1..6 (the face numbers of a *DLOAD Pn).
BRICK_FACES = [(0, 1, 2, 3), (4, 7, 6, 5), (0, 4, 5, 1), (1, 5, 6, 2), (2, 6, 7, 3), (3, 7, 4, 0)]


def grid_mesh(xs, ys, zs, tets=False, elset="BLOCK", node_set="ALL"):
    """The *NODE and *ELEMENT lines of the box meshed on the grid of
    half-element steps xs, ys, zs (node coordinates along each axis, corners
    at even indices, mid-side nodes at odd ones): C3D20R bricks, or with tets
    six C3D10 tetrahedra a brick, all in the element set given; the nodes in
    node_set unless it is None. Returns the lines, {grid index (i,j,k): node
    id} and [(element id, its corners' grid indices)]; a brick mesh's nodes
    are the grid points of which at most one index is odd."""
    grid = {}
    lines = ["*NODE" + (", NSET=%s" % node_set if node_set else "")]
    for k in range(len(zs)):
        for j in range(len(ys)):
            for i in range(len(xs)):
                if tets or (i % 2) + (j % 2) + (k % 2) <= 1:
                    node = len(grid) + 1
                    grid[(i, j, k)] = node
                    # At most 20 characters a number: ccx reads no more.
                    lines.append("%d, %.12g, %.12g, %.12g" % (node, xs[i], ys[j], zs[k]))
    lines.append("*ELEMENT, TYPE=%s, ELSET=%s" % ("C3D10" if tets else "C3D20R", elset))
    pieces = kuhn_tetrahedra()
    elements = []
    for c in range((len(zs) - 1) // 2):
        for b in range((len(ys) - 1) // 2):
            for a in range((len(xs) - 1) // 2):
                base = (2 * a, 2 * b, 2 * c)
                if not tets:
                    ids = [str(grid[(base[0] + di, base[1] + dj, base[2] + dk)]) for di, dj, dk in
                           BRICK_CORNERS + BRICK_MIDS]
                    elements.append((len(elements) + 1, [tuple(base[n] + p[n] for n in range(3))
                                                         for p in BRICK_CORNERS]))
                    lines += ["%d, %s," % (len(elements), ", ".join(ids[:15])), ", ".join(ids[15:])]
                    continue
                for piece in pieces:
                    corners = [tuple(base[n] + offset[n] for n in range(3)) for offset in piece]
                    at = [(xs[p[0]], ys[p[1]], zs[p[2]]) for p in corners]
                    if signed_volume(*at) < 0:
                        corners[1], corners[2] = corners[2], corners[1]
                    mids = [tuple((corners[p][n] + corners[q][n]) // 2 for n in range(3)) for p, q in TET_EDGES]
                    elements.append((len(elements) + 1, corners))
                    lines.append("%d, %s" % (len(elements), ", ".join(str(grid[p]) for p in corners + mids)))
    return lines, grid, elements


def element_faces(elements, tets=False):
    """(element id, face number, the face's corner grid indices) of every
    face of the elements of grid_mesh."""
    for element, corners in elements:
        for label, face in enumerate(TET_FACES if tets else BRICK_FACES, 1):
            yield element, label, [corners[n] for n in face]


def brick_deck(xs, ys, zs, steps, tets=False, heading="C3D20R block"):
    """An ABAQUS deck of the box of grid_mesh, its nodes in the set ALL, its
    elements in BLOCK. Bottom (z = zs[0]) uz = 0, the lowest corner ux = uy
    = 0, the corner (xs[-1], ys[0], zs[0]) uy = 0, one material (E 200 GPa,
    nu 0.3 in MPa), then the steps' text. The elements with a face on the top
    (z = zs[-1]) are in the element set TOP (bricks, face 2) or TOP_P1 ..
    TOP_P4 by that face's number (tetrahedra); top_pull gives the *DLOAD lines.
    Returns the text and {grid index (i,j,k): node id}."""
    mesh, grid, elements = grid_mesh(xs, ys, zs, tets)
    lines = ["*HEADING", heading] + mesh
    top = {}
    for element, label, face in element_faces(elements, tets):
        if all(p[2] == len(zs) - 1 for p in face):
            top.setdefault(label, []).append(element)
    for label in sorted(top):
        lines += ["*ELSET, ELSET=%s" % top_set(label, tets)] + ids_text(top[label])
    bottom = [grid[p] for p in sorted(grid) if p[2] == 0]
    lines += ["*NSET, NSET=BOTTOM"] + ids_text(bottom)
    lines += ["*MATERIAL, NAME=STEEL", "*ELASTIC", "200000., 0.3",
              "*SOLID SECTION, ELSET=BLOCK, MATERIAL=STEEL",
              "*BOUNDARY", "BOTTOM, 3, 3", "%d, 1, 2" % grid[(0, 0, 0)], "%d, 2, 2" % grid[(len(xs) - 1, 0, 0)]]
    lines += steps(sorted(top)) if callable(steps) else steps
    return "\n".join(lines) + "\n", grid


def top_set(label, tets):
    return "TOP_P%d" % label if tets else "TOP"


def top_pull(sigma, tets):
    """The steps of brick_deck for a pull of sigma on the top face: a function
    of the top face numbers."""
    return lambda labels: (["*STEP", "*STATIC", "*DLOAD"]
                           + ["%s, P%d, -%g" % (top_set(label, tets), label, sigma) for label in labels]
                           + ["*END STEP"])


def axis(length, low, high, fine, coarse, growth=1.4):
    """Node coordinates (corners and mid-points) along an axis from 0 to
    length: elements fine long from low to high (the span a whole number of
    them), growing by the factor up to coarse long on either side."""
    count = max(1, int(round((high - low) / fine)))
    edges = [low + (high - low) * n / count for n in range(count + 1)]
    below = [low - x for x in outward(low, fine, coarse, growth)]
    above = [high + x for x in outward(length - high, fine, coarse, growth)]
    edges = below[::-1] + edges + above
    half = []
    for a, b in zip(edges, edges[1:]):
        half += [a, 0.5 * (a + b)]
    return half + [edges[-1]]


def even_axis(length, size, marks):
    """Node coordinates of equal elements at most about size long along an
    axis from 0 to length, their number chosen so that every mark lies at
    least a fifth of an element away from an element's end."""
    count = max(1, int(math.ceil(length / size - 1e-9)))
    while any(abs(m * count / length - round(m * count / length)) < 0.2 for m in marks if 0 < m < length):
        count += 1
    return [length * n / (2 * count) for n in range(2 * count + 1)]


def outward(span, fine, coarse, growth):
    """Distances of element edges from a fine region's end across span (the
    last at span), sizes growing from fine * growth to coarse; a short rest
    widens the last element."""
    edges = []
    size = fine
    reached = 0.0
    while True:
        size = min(size * growth, coarse)
        if reached + size >= span - 1e-9:
            break
        reached += size
        edges.append(reached)
    if edges and span - reached < 0.5 * size:
        edges.pop()
    return edges + [span] if span > 1e-9 else []


def penny_k(sigma, radius):
    """K_I of a penny crack of the radius in a body under the remote tension sigma."""
    return 2.0 * sigma * math.sqrt(radius / math.pi)


def abaqus_run(deck):
    job = deck[:-len(".inp")]
    return ("RunAnalysis(model_type=ABAQUS, file_name='%s', command='\"abaqus\" job=%s -interactive -analysis')"
            % (deck, job))


class Checks:
    """Collects failed checks; every check is printed."""

    def __init__(self, say=None):
        self.failed = []
        self.say = say or (lambda text: print(text, flush=True))

    def check(self, ok, text):
        self.say("  %s %s" % ("ok  " if ok else "FAIL", text))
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


def node_lines(deck):
    """The node lines of an ABAQUS deck (its *NODE blocks), stripped."""
    in_nodes = False
    with open(deck) as f:
        for line in f:
            stripped = line.strip()
            if stripped.startswith("**"):
                continue
            if stripped.startswith("*"):
                in_nodes = stripped.split(",")[0].strip().upper() == "*NODE"
            elif in_nodes and stripped:
                yield stripped


def node_count(deck):
    """The number of node lines of an ABAQUS deck (its *NODE blocks)."""
    return sum(1 for _ in node_lines(deck))


def deck_nodes(deck):
    """{node id: (x, y, z)} of an ABAQUS deck's *NODE blocks."""
    nodes = {}
    for line in node_lines(deck):
        fields = [v.strip() for v in line.split(",")]
        nodes[int(fields[0])] = tuple(float(v) for v in fields[1:4])
    return nodes


def run_batch(exe, work, name, statements, env, quiet=False):
    """Runs one script; returns (exit code, standard output, standard error).
    Quiet runs print nothing (for runs side by side; the caller reports)."""
    say = (lambda text: None) if quiet else (lambda text: print(text, flush=True))
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as out:
        out.write("\n".join(statements) + "\n")
    say("%s: %s -batch %s.txt" % (name, exe, name))
    start = time.time()
    with open(os.path.join(work, name + ".out"), "w") as out, open(os.path.join(work, name + ".err"), "w") as err:
        try:
            code = subprocess.call(["nice", exe, "-batch", name + ".txt"], cwd=work, env=env, stdout=out,
                                   stderr=err, timeout=RUN_TIMEOUT)
        except subprocess.TimeoutExpired:
            code = None
    say("%s: exit %s after %.0f s" % (name, code, time.time() - start))
    with open(os.path.join(work, name + ".out")) as f:
        stdout = f.read()
    with open(os.path.join(work, name + ".err")) as f:
        stderr = f.read()
    if code != 0:
        say("--- standard error (end) ---\n" + stderr[-3000:] + "---")
    return code, stdout, stderr


def status_word(work, name):
    path = os.path.join(work, name + ".status")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return f.readline().strip()


def solver_env(threads=2):
    """The environment of a batch run: the stand-in first on PATH, ccx on the
    threads given, no forced failure."""
    env = dict(os.environ, PATH=STANDIN + os.pathsep + os.environ.get("PATH", ""),
               OMP_NUM_THREADS=str(threads), CCX_NPROC_EQUATION_SOLVER=str(threads))
    env.pop("ZSTANDIN_FAIL", None)
    env.pop("ZSTANDIN_SLEEP", None)
    return env


def prerequisites(checks, exe):
    """ccx on PATH and the program executable; False (checks failed) if not."""
    if not checks.check(shutil.which("ccx") is not None, "ccx installed (scripts/install-deps.sh)"):
        return False
    return checks.check(os.access(exe, os.X_OK), "%s is an executable" % exe)


def start(args, usage, prefix, solver=True):
    """The command line of an end-to-end script (the executable, optionally
    a working directory): (executable, checks, working directory), or None
    after the usage or a missing prerequisite was reported (exit 2 or 1:
    the second of the returned pair)."""
    if len(args) not in (1, 2):
        sys.stderr.write(usage)
        return None, 2
    exe = os.path.abspath(args[0])
    checks = Checks()
    ready = prerequisites(checks, exe) if solver else checks.check(os.access(exe, os.X_OK),
                                                                    "%s is an executable" % exe)
    if not ready:
        return None, 1
    return (exe, checks, work_directory(args[1] if len(args) == 2 else None, prefix)), 0


def work_directory(given, prefix):
    """The given directory emptied, or a new temporary one."""
    if given:
        work = os.path.abspath(given)
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    else:
        work = tempfile.mkdtemp(prefix=prefix)
    print("working in %s" % work, flush=True)
    return work


def finish(checks, work, keep):
    """The exit code of the test: 1 with failed checks (the files stay),
    else 0, the files removed unless kept."""
    if checks.failed:
        print("%d checks failed (files in %s)" % (len(checks.failed), work))
        return 1
    if not keep:
        shutil.rmtree(work)
    print("all checks passed")
    return 0


def elliptic_e(m):
    """The complete elliptic integral of the second kind E(m), m = k^2 < 1, by
    the arithmetic-geometric mean."""
    a, b = 1.0, math.sqrt(1.0 - m)
    total = 1.0 - 0.5 * m
    power = 0.5
    c = 0.5 * math.sqrt(m) if m > 0 else 0.0
    while abs(c) > 1e-16:
        a, b, c = 0.5 * (a + b), math.sqrt(a * b), 0.5 * (a - b)
        power *= 2.0
        total -= power * c * c
    return 0.5 * math.pi * total / a
