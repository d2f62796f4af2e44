#!/usr/bin/env python3
"""Cracks that cut the surface of a plate, end to end with a real solver: the
zorva3d executable inserts each crack (semi-elliptical surface and corner
cracks, edge and centre cracks through the whole thickness, long surface
cracks) into a plate under tension, meshes it and runs the analysis
(CalculiX behind the test-only ABAQUS stand-in); the stress-intensity
factors are checked against the handbook solutions below, the written decks
by their mesh, and the cracks that cannot be inserted by their refusal.

Usage: surface_crack_e2e.py ZORVA3D_EXECUTABLE [--work DIRECTORY] [--all]
                            [--cases NAME,...] [--group GROUP] [--jobs N] [--list]
       surface_crack_e2e.py --self-check

Without --all or --cases the cases of CHECKED run; --all runs every case of
CASES; --group keeps of those the cases of one of GROUPS. --jobs runs that many cases side by side (ccx on two threads each).
The handbook formulas are checked against hand-worked values, and the deck
checks on small decks with known faults, first, always.
Fails (never skips) when ccx is missing."""
import argparse
import concurrent.futures
import math
import os
import re
import shutil
import sys
import tempfile
import time

from crack_mesh_checks import check_cracked_deck, read_deck
from e2e_common import (TABLE_FLAGS, UNITS, Checks, abaqus_run, axis, brick_deck, elliptic_e, even_axis, finish,
                        prerequisites, read_table, run_batch, solver_env, status_word, top_pull, work_directory)

SIGMA = 100.0          # the pull on the plate's ends, MPa
DEPTH = 2.0            # the crack depth a of every case, mm
PARIS_C, PARIS_N = 3.16e-13, 3.0
GROWTH_STEP = 0.2      # the median step of the growth case, mm
AUTO_STEPS = 5         # the steps of the automatic growth case
# A semicircular surface crack under tension grows toward a/c of about 0.8
# (a/t small); one step of the growth case moves a/c by a few hundredths.
FATIGUE_SHAPE, FATIGUE_SHAPE_STEP = 0.8, 0.05
K_TOLERANCE = 0.05     # K_I against the handbook, at 10 <= phi <= 170 degrees
MIXED_TOLERANCE = 0.03  # |K_II|, |K_III| against K_I
EMBEDDED_TOLERANCE = 0.03  # the embedded ellipse against the closed form
SURFACE_LAYER = 10.0   # degrees next to the surface that are reported, not checked
GROWN_TEMPLATE = "max_aspect_ratio=3, num_circ=6, num_rings=2"
TEMPLATE = "refinement_level=0, " + GROWN_TEMPLATE
GROWTH_MODEL = ("SetGrowthParams(fcg_model_flags=[PARIS], fcg_model_props=[%g, %g, 30, 3000], "
                "fcg_model_units=METRIC, load_model=CONST_GIVEN_R, constant_amp_R=0.1, kink_angle_strategy=MTS)"
                % (PARIS_C, PARIS_N))


# ---------------------------------------------------------------------------
# Handbook solutions. K_I = S sqrt(pi a / Q) F for the surface and corner
# cracks of Newman and Raju, a the depth, c the half-length on the surface
# (the corner crack's length on it), t the thickness, b the half-width of a
# plate with a surface crack, the whole width of one with a corner crack; phi
# the parametric angle of the front point (x = c cos phi, depth a sin phi),
# 0 on the surface. Both for a/c <= 1.

def shape_q(a_c):
    """The shape factor: the square of the ellipse's perimeter integral, fitted."""
    return 1.0 + 1.464 * a_c ** 1.65


def surface_crack_f(a_c, a_t, c_b, phi):
    """The boundary-correction factor F of a semi-elliptical surface crack."""
    m1 = 1.13 - 0.09 * a_c
    m2 = -0.54 + 0.89 / (0.2 + a_c)
    m3 = 0.5 - 1.0 / (0.65 + a_c) + 14.0 * (1.0 - a_c) ** 24
    g = 1.0 + (0.1 + 0.35 * a_t ** 2) * (1.0 - math.sin(phi)) ** 2
    f_phi = (a_c ** 2 * math.cos(phi) ** 2 + math.sin(phi) ** 2) ** 0.25
    f_w = (1.0 / math.cos(0.5 * math.pi * c_b * math.sqrt(a_t))) ** 0.5
    return (m1 + m2 * a_t ** 2 + m3 * a_t ** 4) * g * f_phi * f_w


def corner_crack_f(a_c, a_t, c_b, phi):
    """The boundary-correction factor F of a quarter-elliptical corner crack
    at the edge of a plate of width b."""
    m1 = 1.08 - 0.03 * a_c
    m2 = -0.44 + 1.06 / (0.3 + a_c)
    m3 = -0.5 + 0.25 * a_c + 14.8 * (1.0 - a_c) ** 15
    g1 = 1.0 + (0.08 + 0.4 * a_t ** 2) * (1.0 - math.sin(phi)) ** 3
    g2 = 1.0 + (0.08 + 0.15 * a_t ** 2) * (1.0 - math.cos(phi)) ** 3
    f_phi = (a_c ** 2 * math.cos(phi) ** 2 + math.sin(phi) ** 2) ** 0.25
    lam = c_b * math.sqrt(a_t)
    f_w = 1.0 - 0.2 * lam + 9.4 * lam ** 2 - 19.4 * lam ** 3 + 27.1 * lam ** 4
    return (m1 + m2 * a_t ** 2 + m3 * a_t ** 4) * g1 * g2 * f_phi * f_w


def handbook_k(f, a, a_c):
    return SIGMA * math.sqrt(math.pi * a / shape_q(a_c)) * f


# Cracks through the whole thickness of a plate of width w under tension,
# K_I = S sqrt(pi a) F: an edge crack of length a (Tada's polynomial, within
# 0.5 % for a/w <= 0.6, the plate's ends free to turn) and a centre crack of
# length 2a (Feddersen). The two-dimensional values: in a plate much thinner
# than it is wide the value at mid-thickness lies above them, by up to
# 1/sqrt(1 - nu^2) (5 % at nu = 0.3), so the plates are as thick as wide.

def edge_crack_f(a_w):
    return 1.12 - 0.231 * a_w + 10.55 * a_w ** 2 - 21.72 * a_w ** 3 + 30.39 * a_w ** 4


def centre_crack_f(a_w):
    """a_w: the half-length over the whole width."""
    return math.sqrt(1.0 / math.cos(math.pi * a_w))


def embedded_k(a, c, phi):
    """K_I of an elliptical crack (semi-axes a <= c) in an infinite body under
    remote tension normal to it; phi the parametric angle from the major axis."""
    m = 1.0 - (a / c) ** 2
    return (SIGMA * math.sqrt(math.pi * a) / elliptic_e(m)
            * (math.sin(phi) ** 2 + (a / c) ** 2 * math.cos(phi) ** 2) ** 0.25)


def self_check(checks):
    """The formulas against values worked out by hand and their known limits."""
    deg = math.radians
    cases = [
        ("Q of a semicircle", shape_q(1.0), 2.464, 1e-12),
        ("Q at a/c = 0.5", shape_q(0.5), 1.0 + 1.464 * 0.318640, 1e-5),
        ("F, a/c = 1, a/t -> 0, deepest point", surface_crack_f(1.0, 0.0, 0.0, deg(90)), 1.04, 1e-12),
        ("F, a/c = 1, a/t -> 0, at the surface", surface_crack_f(1.0, 0.0, 0.0, deg(0)), 1.04 * 1.1, 1e-12),
        ("F, a/c = 1, a/t = 0.2, deepest point", surface_crack_f(1.0, 0.2, 0.0, deg(90)), 1.047897, 1e-6),
        ("F symmetric about 90 degrees", surface_crack_f(0.5, 0.5, 0.2, deg(30)),
         surface_crack_f(0.5, 0.5, 0.2, deg(150)), 1e-12),
        ("finite width, c/b = 0.2, a/t = 0.5", surface_crack_f(1.0, 0.5, 0.2, deg(90))
         / surface_crack_f(1.0, 0.5, 0.0, deg(90)), 1.012518, 1e-6),
        ("F, a/c = 0.5, a/t -> 0, deepest point", surface_crack_f(0.5, 0.0, 0.0, deg(90)), 1.085, 1e-12),
        ("corner F, a/c = 1, a/t -> 0, 45 degrees", corner_crack_f(1.0, 0.0, 0.0, deg(45)), 1.054225, 1e-6),
        ("corner f_w, c/b = 0.1, a/t = 0.2", corner_crack_f(1.0, 0.2, 0.1, deg(45))
         / corner_crack_f(1.0, 0.2, 0.0, deg(45)), 1.008229, 1e-6),
        # K of the deepest point of a shallow semicircle: 0.66 S sqrt(pi a).
        ("semicircle K_I / S sqrt(pi a)", handbook_k(surface_crack_f(1.0, 0.0, 0.0, deg(90)), 1.0, 1.0)
         / (SIGMA * math.sqrt(math.pi)), 0.6625, 5e-4),
        ("E(0.75)", elliptic_e(0.75), 1.2110560, 1e-7),
        ("embedded a = c is the penny", embedded_k(1.0, 1.0, 0.3), 2.0 * SIGMA / math.sqrt(math.pi), 1e-9),
        ("embedded a/c = 0.5 at the end of the minor axis", embedded_k(1.0, 2.0, deg(90)),
         SIGMA * math.sqrt(math.pi) / 1.2110560, 1e-5),
        ("edge crack F, a/w -> 0", edge_crack_f(0.0), 1.12, 1e-12),
        ("edge crack F, a/w = 0.1", edge_crack_f(0.1), 1.183719, 1e-6),
        ("edge crack F, a/w = 0.3", edge_crack_f(0.3), 1.659919, 1e-6),
        ("centre crack F, a/w -> 0", centre_crack_f(0.0), 1.0, 1e-12),
        ("centre crack F, 2a/w = 0.2", centre_crack_f(0.1), 1.0254083, 1e-6),
        # A long crack: Q = 1, M1 = 1.13, M2 = 3.91, M3 = 12.96154.
        ("F, a/c -> 0, a/t = 0.1, deepest point", surface_crack_f(0.0, 0.1, 0.0, deg(90)), 1.1703962, 1e-6),
        ("Q of a long crack", shape_q(0.0), 1.0, 1e-12),
    ]
    for text, value, expected, tolerance in cases:
        checks.check(abs(value - expected) <= tolerance, "%s: %.7g (expected %.7g)" % (text, value, expected))
    for name in CHECKED:
        checks.check(name in CASES and group_of(name) is not None,
                     "checked case %s is a case of exactly one CTest group" % name)


def mesh_check_self_test(checks, folder):
    """The deck checks on a wall of two by two bricks split along the plane
    z = 1 (a crack across the whole wall), sound and with one fault each: each
    fault must fail the checks that name it, and only those."""
    half = [0.0, 0.5, 1.0, 1.5, 2.0]
    deck, grid = brick_deck(half, half[:3], half, [], heading="wall")
    nodes, elements = read_deck_text(folder, deck)
    # The upper bricks get their own copies of the nodes on z = 1.
    copies = {}
    for (i, j, k), node in grid.items():
        if k == 2:
            copies[node] = max(nodes) + 1
            nodes[copies[node]] = nodes[node]
    elements = elements[:2] + [(e, kind, [copies.get(n, n) for n in ids]) for e, kind, ids in elements[2:]]
    shared = grid[(2, 0, 0)]   # a node of both lower bricks

    def flipped(els):
        _, kind, ids = els[0]
        return [(els[0][0], kind, ids[4:8] + ids[0:4] + ids[12:16] + ids[8:12] + ids[16:20])] + els[1:]

    def moved(nds):
        nds = dict(nds)
        node = copies[grid[(0, 0, 2)]]
        nds[node] = (nds[node][0], nds[node][1], 1.01)
        return nds

    def doubled(nds, els):
        nds = dict(nds)
        extra = max(nds) + 1
        nds[extra] = nds[shared]
        _, kind, ids = els[1]
        return nds, [els[0], (els[1][0], kind, [extra if n == shared else n for n in ids])] + els[2:]

    variants = [
        ("sound", nodes, elements, []),
        ("inverted", nodes, flipped(elements), ["no inverted element"]),
        ("crack node off the plane", moved(nodes), elements, ["every open face", "each paired"]),
        ("doubled node off the crack", *doubled(nodes, elements), ["no duplicate node", "every open face"]),
    ]
    for name, nds, els, faults in variants:
        path = os.path.join(folder, "wall.inp")
        write_deck(path, nds, els)
        inner = Checks(lambda text: None)
        check_cracked_deck(inner, path, ((0.0, 0.0, 0.0), (2.0, 1.0, 2.0)), 1.0, 2.0, name, open_front=None)
        failed = sorted(f for f in faults if any(f in text for text in inner.failed))
        checks.check(failed == sorted(faults) and len(inner.failed) == len(faults),
                     "deck checks, %s wall: %s" % (name, "; ".join(inner.failed) or "no fault"))


def read_deck_text(folder, text):
    path = os.path.join(folder, "wall.inp")
    with open(path, "w") as out:
        out.write(text)
    return read_deck(path)


def write_deck(path, nodes, elements):
    lines = ["*NODE"] + ["%d, %.12g, %.12g, %.12g" % ((n,) + nodes[n]) for n in sorted(nodes)]
    for element, kind, ids in elements:
        lines += ["*ELEMENT, TYPE=%s" % kind, "%d, %s" % (element, ", ".join(map(str, ids)))]
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------
# The cases. A plate spans x in [0, width], y in [0, thickness] (the cracked
# surface is y = thickness), z in [0, length] and is pulled along z; the crack
# lies in the plane z = length / 2, on a node plane of the deck ("face") or
# four tenths into a layer of elements ("layer").

class Case:
    def __init__(self, name, kind, a_c=1.0, a_t=0.2, tets=False, plane="face", graded="z", grow=False,
                 radius=0.1):
        self.name, self.kind, self.a_c, self.a_t, self.tets, self.plane = name, kind, a_c, a_t, tets, plane
        self.graded, self.grow = graded, grow
        # The front template's radius over the crack's depth.
        self.radius = radius
        # The embedded crack, half as deep, keeps its plate as small.
        a = 0.5 * DEPTH if kind == "embedded" else DEPTH
        self.a, self.c = a, a / a_c
        self.fine = 0.5 * a
        # The program meshes the whole plate again, so its elements set the
        # cracked deck's size: as long as the crack is deep on the evenly
        # meshed axes, half as long near the crack plane.
        self.size = a
        if kind == "corner":
            self.thickness = a / a_t
            self.width = 10.0 * self.c
            self.centre = (0.0, self.thickness, None)
        elif kind == "embedded":
            self.thickness = a / a_t
            self.width = 8.0 * self.c
            self.centre = (0.5 * self.width, 0.5 * self.thickness, None)
        else:
            self.thickness = a / a_t
            self.width = 10.0 * self.c
            depth = {"tangent": a, "outside": -3.0 * a}.get(kind, 0.0)
            self.centre = (0.5 * self.width, self.thickness - depth, None)
        self.length = self.width
        self.plane_z = 0.5 * self.length
        self.centre = (self.centre[0], self.centre[1], self.plane_z)

    def deck(self):
        # The outline's extremes fall inside elements, not on their faces.
        a, c, fine, margin = self.a, self.c, self.fine, 2.3 * self.fine
        x0, y0, z0 = self.centre
        if self.graded == "xyz":
            xs = axis(self.width, max(0.0, x0 - c - margin), min(self.width, x0 + c + margin), fine, 4.0 * a)
            ys = axis(self.thickness, max(0.0, y0 - a - margin), min(self.thickness, y0 + a + margin), fine,
                      4.0 * a)
        else:
            xs = even_axis(self.width, self.size, [x0 - c, x0 + c])
            ys = even_axis(self.thickness, self.size, [y0 - a, y0 + a])
        shift = 0.0 if self.plane == "face" else 0.4 * fine
        zs = axis(self.length, z0 - shift - 2 * fine, z0 - shift + 2 * fine, fine, 4.0 * a)
        heading = "%s plate, %s" % ("C3D10" if self.tets else "C3D20R", self.name)
        return brick_deck(xs, ys, zs, top_pull(SIGMA, self.tets), tets=self.tets, heading=heading)

    def box(self):
        return (0.0, 0.0, 0.0), (self.width, self.thickness, self.length)

    def phi(self, row):
        """The parametric angle of a front point, degrees."""
        x0, y0, _ = self.centre
        across = (row["Y"] - y0) / self.a if self.kind == "embedded" else (y0 - row["Y"]) / self.a
        return math.degrees(math.atan2(across, (row["X"] - x0) / self.c))

    def expected_k(self, phi):
        a_c, a_t, p = self.a_c, self.a_t, math.radians(phi)
        if self.kind == "embedded":
            return embedded_k(self.a, self.c, p)
        if self.kind == "corner":
            return handbook_k(corner_crack_f(a_c, a_t, self.c / self.width, p), self.a, a_c)
        return handbook_k(surface_crack_f(a_c, a_t, self.c / (0.5 * self.width), p), self.a, a_c)

    def crack_area(self):
        share = {"embedded": 1.0, "corner": 0.25}.get(self.kind, 0.5)
        return share * math.pi * self.a * self.c

    def insert(self):
        x0, y0, z0 = self.centre
        return ("InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[%.12g, %.12g], "
                "translation=[%.12g, %.12g, %.12g], local_x_axis=[1, 0, 0], local_y_axis=[0, 1, 0], "
                "radius=%.12g, %s)" % (self.c, self.a, x0, y0, z0, self.radius * self.a, TEMPLATE))


class LineFrontCase:
    """A crack whose front runs straight across the plate: an edge crack
    (kind "thru") of length a from the side x = 0, a centre crack ("center")
    of length 2a about the middle of the width, both through the whole
    thickness in y (from span[0] to span[1] of it); or a long surface crack
    ("long") a deep and 16 a long, its mouth in the face y = thickness or
    `mouth` times a outside it, its deep corners rounded by a / 2.
    The plate's thickness has `layers` elements. Checked: K_I at
    mid-thickness of every front (the long crack's at its deepest point, the
    middle of the deep side) against the handbook, and each front's ends on
    the plate's surface."""
    ROUNDING = 0.5     # the long crack's corner radius over its depth
    LONG_LENGTH = 16.0  # the long crack's length over its depth

    def __init__(self, name, kind, a, width, thickness, layers, tets=False, span=(0.0, 1.0), size=2.0, mouth=0.0,
                 grow=False):
        self.name, self.kind, self.a, self.width, self.thickness = name, kind, a, width, thickness
        self.layers, self.tets, self.span, self.size, self.mouth = layers, tets, span, size, mouth
        self.grow = grow
        self.fronts = 2 if kind == "center" else 1
        self.fine = 0.5 * size
        # Long enough that the ends' support does not reach the crack.
        self.length = width if kind == "long" else 2.0 * width
        self.plane_z = 0.5 * self.length
        self.centre = (0.5 * width, thickness, self.plane_z)

    def crack_ends(self):
        """The crack's extent across the width (x)."""
        if self.kind == "thru":
            return 0.0, self.a
        half = self.a if self.kind == "center" else 0.5 * self.LONG_LENGTH * self.a
        return 0.5 * self.width - half, 0.5 * self.width + half

    def deck(self):
        low, high = self.crack_ends()
        fine = self.fine
        if self.kind == "long":
            # Elements twice as long as the crack is deep along its straight
            # front, a quarter as thick under it.
            coarse = 4.0 * self.size
            xs = axis(self.width, low - 2 * fine, high + 2 * fine, 2.0 * self.size, coarse)
            ys = axis(self.thickness, self.thickness - self.a - 2 * fine, self.thickness, fine, coarse)
        else:
            coarse = 2.0 * self.size
            xs = axis(self.width, max(0.0, low - 2 * fine), min(self.width, high + 2 * fine), fine, coarse)
            ys = [self.thickness * n / (2 * self.layers) for n in range(2 * self.layers + 1)]
        zs = axis(self.length, self.plane_z - 2 * fine, self.plane_z + 2 * fine, fine, coarse)
        heading = "%s plate, %s" % ("C3D10" if self.tets else "C3D20R", self.name)
        return brick_deck(xs, ys, zs, top_pull(SIGMA, self.tets), tets=self.tets, heading=heading)

    def box(self):
        return (0.0, 0.0, 0.0), (self.width, self.thickness, self.length)

    def crack_area(self):
        low, high = self.crack_ends()
        if self.kind == "long":
            r = self.ROUNDING * self.a
            return (high - low) * self.a - (2.0 - 0.5 * math.pi) * r * r
        return (high - low) * self.thickness

    def expected_k(self):
        if self.kind == "thru":
            f = edge_crack_f(self.a / self.width)
        elif self.kind == "center":
            f = centre_crack_f(self.a / self.width)
        else:
            half = 0.5 * self.LONG_LENGTH * self.a
            f = surface_crack_f(0.0, self.a / self.thickness, half / (0.5 * self.width), 0.5 * math.pi)
        return SIGMA * math.sqrt(math.pi * self.a) * f

    def insert(self):
        template = "radius=%.12g, %s" % (0.1 * self.a, TEMPLATE)
        if self.kind == "long":
            # Local x along the width, local y into the plate from the mouth,
            # which the template puts at y = r - depth.
            r = self.ROUNDING * self.a
            return ("InsertParamFlaw(flaw_type=CRACK, crack_type=LONG, flaw_params=[%.12g, %.12g, %.12g], "
                    "translation=[%.12g, %.12g, %.12g], local_x_axis=[1, 0, 0], local_y_axis=[0, -1, 0], %s)"
                    % (self.LONG_LENGTH * self.a, (1.0 + self.mouth) * self.a, r, 0.5 * self.width,
                       self.thickness - self.a + r, self.plane_z, template))
        # Local x across the thickness (from span[0] to span[1] of it), local
        # y along the crack's length.
        d = (self.span[1] - self.span[0]) * self.thickness
        lengths = [self.a] * (6 if self.kind == "center" else 3)
        x0 = 0.5 * self.width if self.kind == "center" else 0.0
        return ("InsertParamFlaw(flaw_type=CRACK, crack_type=%s, flaw_params=[%s], translation=[%.12g, %.12g, %.12g], "
                "local_x_axis=[0, 1, 0], local_y_axis=[1, 0, 0], %s)"
                % ("CENTER" if self.kind == "center" else "THRU", ", ".join("%.12g" % v for v in lengths + [d]),
                   x0, self.span[0] * self.thickness, self.plane_z, template))

    def front_k(self, rows):
        """K_I, K_II, K_III where the check is made, interpolated between the
        two table points around it: mid-thickness, or the long crack's middle."""
        coordinate, at = ("X", 0.5 * self.width) if self.kind == "long" else ("Y", 0.5 * self.thickness)
        if self.kind == "long":
            deep = max(self.thickness - r["Y"] for r in rows)
            rows = [r for r in rows if self.thickness - r["Y"] >= deep - 1e-3 * self.a]
        points = sorted(rows, key=lambda r: r[coordinate])
        for p, q in zip(points, points[1:]):
            if p[coordinate] <= at <= q[coordinate] and q[coordinate] > p[coordinate]:
                w = (at - p[coordinate]) / (q[coordinate] - p[coordinate])
                return {key: (1 - w) * p[key] + w * q[key] for key in ("KI", "KII", "KIII")}
        return None


def line_front_checks(checks, case, tables):
    """K_I of each front where it is checked, against the handbook; the other
    modes small there."""
    expected = case.expected_k()
    where = "the deepest point" if case.kind == "long" else "mid-thickness"
    for label, rows in tables:
        if not checks.check(len(rows) > 1, "%s: %d front points" % (label, len(rows))):
            continue
        checks.say("  %s: x, y, K_I, error against %.3f:\n    %s" % (label, expected, "\n    ".join(
            "%8.3f %8.3f %9.3f %+6.1f%%" % (r["X"], r["Y"], r["KI"], 100 * (r["KI"] / expected - 1)) for r in rows)))
        k = case.front_k(rows)
        if not checks.check(k is not None, "%s: front points on both sides of %s" % (label, where)):
            continue
        error = k["KI"] / expected - 1.0
        mixed = max(abs(k["KII"]), abs(k["KIII"])) / abs(k["KI"])
        tolerance = getattr(case, "k_tolerance", K_TOLERANCE)
        checks.check(abs(error) <= tolerance, "%s: K_I at %s %.3f, handbook %.3f (%+.2f %%, within %g %%)"
                     % (label, where, k["KI"], expected, 100 * error, 100 * tolerance))
        checks.check(mixed <= MIXED_TOLERANCE, "%s: |K_II|, |K_III| at %s below %g %% of K_I (%.2f %%)"
                     % (label, where, 100 * MIXED_TOLERANCE, 100 * mixed))


def surface_cases():
    cases = []
    for a_c in (1.0, 0.5):
        for a_t in (0.2, 0.5):
            for tets in (False, True):
                for plane in ("face", "layer"):
                    name = "surface-ac%g-at%g-%s-%s" % (a_c, a_t, "tet10" if tets else "hex20", plane)
                    cases.append(Case(name, "surface", a_c, a_t, tets, plane))
    return cases


CASES = {case.name: case for case in (
    [Case("embedded-ac0.5-hex20-layer", "embedded", 0.5, 0.125, False, "layer"),
     Case("embedded-ac0.5-hex20-layer-graded", "embedded", 0.5, 0.125, False, "layer", "xyz")]
    + surface_cases()
    + [Case("corner-ac1-at0.2-hex20-face", "corner", 1.0, 0.2, False, "face"),
       Case("corner-ac1-at0.2-tet10-layer", "corner", 1.0, 0.2, True, "layer"),
       Case("grow-surface-ac1-at0.2-hex20-face", "surface", 1.0, 0.2, False, "face", grow=True),
       Case("grow-embedded-ac0.5-hex20-layer", "embedded", 0.5, 0.125, False, "layer", grow=True),
       Case("autogrow-surface-ac1-at0.2-hex20-face", "surface", 1.0, 0.2, False, "face", grow="auto"),
       Case("refuse-tangent-hex20", "tangent", 1.0, 0.2, False, "face"),
       Case("refuse-outside-hex20", "outside", 1.0, 0.2, False, "face")]
    + [LineFrontCase("thru-aw0.1-hex20-5layers", "thru", 2.0, 20.0, 10.0, 5),
       LineFrontCase("thru-aw0.1-hex20-2layers", "thru", 2.0, 20.0, 10.0, 2),
       LineFrontCase("autogrow-thru-aw0.1-hex20-5layers", "thru", 2.0, 20.0, 10.0, 5, grow="auto"),
       LineFrontCase("thru-aw0.3-hex20-10layers", "thru", 6.0, 20.0, 20.0, 10),
       LineFrontCase("thru-aw0.3-tet10-5layers", "thru", 6.0, 20.0, 20.0, 5, tets=True),
       LineFrontCase("thru-overhang-hex20-5layers", "thru", 2.0, 20.0, 10.0, 5, span=(0.05, 1.05)),
       LineFrontCase("center-aw0.2-hex20-5layers", "center", 2.0, 20.0, 10.0, 5),
       LineFrontCase("long-at0.1-hex20", "long", 1.0, 32.0, 10.0, 0, size=1.0),
       LineFrontCase("long-at0.1-hex20-mouth-out", "long", 1.0, 32.0, 10.0, 0, size=1.0, mouth=0.2)])}

# What runs in CTest: each of a/c 1 and 0.5 and a/t 0.2 and 0.5 meets both
# element kinds and both crack-plane positions in four surface cases, the
# deep semicircle in a hex20 plate on both plane positions (its plate's
# lopsided surface quadrilaterals are split, which leaves their neighbours a
# vertex on a side), a corner crack in each element kind, the embedded
# ellipse in a plate graded along two axes, the one-step growth of a surface
# crack and of an embedded ellipse, and the refusals of a crack outside the
# plate and of one whose outline touches the surface from inside. The other
# embedded ellipses (the same checks on a crack inside the plate) and the
# other surface cases run with --all.
# Of the cracks with straight fronts, edge cracks a/w = 0.1 and 0.3 in hex20
# and tet10 plates (one of them only two element layers thick, where the
# crack's mouth vertices fall on nodes of the plate's side), a centre crack
# and long cracks with the mouth exactly in the plate's face (the program
# moves it past the face, as it does a through crack's side) and outside it
# run; the edge crack that starts inside the plate and overhangs its far face
# is refused (its side inside the plate is not a front).
# The automatic growth (five Paris steps) of the edge crack and of the
# semicircular surface crack run in CTest; the surface crack's a/c falls step
# by step toward the fatigue shape (0.997, 0.964, 0.934, 0.913, 0.897, 0.884).
CHECKED = ["surface-ac1-at0.2-hex20-face", "surface-ac1-at0.5-tet10-layer",
           "surface-ac0.5-at0.2-tet10-face", "surface-ac0.5-at0.5-hex20-layer",
           "surface-ac1-at0.5-hex20-face", "surface-ac1-at0.5-hex20-layer",
           "corner-ac1-at0.2-hex20-face", "corner-ac1-at0.2-tet10-layer",
           "embedded-ac0.5-hex20-layer-graded", "grow-surface-ac1-at0.2-hex20-face",
           "grow-embedded-ac0.5-hex20-layer", "refuse-tangent-hex20", "refuse-outside-hex20",
           "thru-aw0.1-hex20-5layers", "thru-aw0.1-hex20-2layers", "thru-aw0.3-hex20-10layers",
           "thru-aw0.3-tet10-5layers", "center-aw0.2-hex20-5layers", "long-at0.1-hex20",
           "long-at0.1-hex20-mouth-out", "autogrow-thru-aw0.1-hex20-5layers",
           "autogrow-surface-ac1-at0.2-hex20-face"]

# CTest runs CHECKED in these groups, each a test of its own, so that each
# has its own time limit and a failure names its group; every checked case
# belongs to exactly one (the self-check makes sure).
GROUPS = {"surface": ("surface-", "embedded-", "corner-", "refuse-"),
          "through": ("thru-", "center-", "long-"),
          "growth": ("grow-", "autogrow-")}


def group_of(name):
    groups = [group for group, prefixes in GROUPS.items() if name.startswith(prefixes)]
    return groups[0] if len(groups) == 1 else None


# The cause a refusal must name.
REFUSAL_CAUSE = {"tangent": r"touches the body.s surface .* without crossing it",
                 "outside": r"not appear to be inside or intersect"}


# ---------------------------------------------------------------------------
# Running and checking one case.

def script(case):
    lines = ["SetStatusFile(file_name='run.status')", UNITS,
             "OpenMeshModel(model_type=ABAQUS, file_name='plate.inp')", case.insert()]
    if case.kind in REFUSAL_CAUSE:
        # Reached only when the insertion is wrongly accepted.
        return lines + ["SaveMeshModel(file_name='plate_saved.inp')"]
    lines += [abaqus_run("plate_crack.inp"), "ComputeSif()"]
    lines += ["WriteSif(file_name='%s', front_id=%d, flags=%s)" % (sif_table(front), front, TABLE_FLAGS)
              for front in range(getattr(case, "fronts", 1))]
    if case.grow == "auto":
        lines += [GROWTH_MODEL,
                  "AutoGrowth(model_type=ABAQUS, cur_step=0, file_name='auto', num_steps=%d, step_type=SCONST, "
                  "const_step_size=%g, radius=%g, %s, command='\"abaqus\" job=auto_STEP_000 -interactive -analysis')"
                  % (getattr(case, "steps", AUTO_STEPS), GROWTH_STEP, 0.1 * case.a, GROWN_TEMPLATE)]
    elif case.grow:
        lines += [GROWTH_MODEL, "GrowCrack(median_step=%g, radius=%g, %s)" % (GROWTH_STEP, 0.1 * case.a, GROWN_TEMPLATE),
                  abaqus_run("plate_grown.inp"), "ComputeSif()",
                  "WriteSif(file_name='grown.sif', flags=%s)" % TABLE_FLAGS,
                  # The extensions of the first front's points (the table
                  # needs the last step's SIFs).
                  "WriteGrowthParams(file_name='growth.txt', step=0, flags=[TAB, EXT, CRD])"]
    return lines


def sif_table(front):
    return "crack.sif" if front == 0 else "crack%d.sif" % front


def run_case(exe, root, case):
    """Runs one case in its own folder; returns its report lines and failures."""
    lines = []
    checks = Checks(lines.append)
    work = os.path.join(root, case.name)
    os.makedirs(work)
    deck, grid = case.deck()
    with open(os.path.join(work, "plate.inp"), "w") as out:
        out.write(deck)
    start = time.time()
    code, stdout, stderr = run_batch(exe, work, "run", script(case), solver_env(), quiet=True)
    lines.append("%s: %d nodes, exit %s after %.0f s" % (case.name, len(grid), code, time.time() - start))
    if case.kind in REFUSAL_CAUSE:
        refusal_checks(checks, work, case, code, stderr)
    else:
        if code != 0:
            lines.append("  --- standard error (end) ---\n" + stderr[-2000:] + "  ---")
        crack_checks(checks, work, case, code)
    return lines, checks.failed


def framed_errors(stderr):
    """The texts of the framed errors of a run: the lines between an
    "Error:" line and the rule of equals signs that closes the frame."""
    texts, text = [], None
    for line in stderr.splitlines():
        if line.startswith("Error:"):
            text = [line[len("Error:"):].strip()]
        elif text is not None and line.startswith("====="):
            texts.append(" ".join(t for t in text if t))
            text = None
        elif text is not None:
            text.append(line.strip())
    return texts


def refusal_checks(checks, work, case, code, stderr):
    checks.check(code == 5, "%s: exit 5 (got %s)" % (case.name, code))
    checks.check(status_word(work, "run") == "ERROR_STATUS", "%s: status ERROR_STATUS" % case.name)
    errors = framed_errors(stderr)
    cause = REFUSAL_CAUSE[case.kind]
    checks.check(any(re.search(cause, text, re.IGNORECASE) for text in errors),
                 "%s: the error names the cause (/%s/): %s" % (case.name, cause, " | ".join(errors) or "no error"))
    left = sorted(set(os.listdir(work)) - {"plate.inp", "run.txt", "run.out", "run.err", "run.status",
                                            "playback.log", "debug.tst"})
    checks.check(not left, "%s: nothing else written (%s)" % (case.name, ", ".join(left) or "none"))


def front_checks(checks, case, rows, label):
    """The table's front points (at the middles of the front's element
    layers, so neither end is on the surface) with their phi."""
    if not checks.check(len(rows) > 1, "%s: %d front points" % (label, len(rows))):
        return []
    return [(case.phi(r), r) for r in rows]


def sif_checks(checks, case, rows, label):
    """K_I against the handbook at every front point away from the surface
    (a corner crack's at 45 degrees, between its neighbours), the other modes
    small; every point is reported."""
    points = front_checks(checks, case, rows, label)
    if not points:
        return
    worst, worst_mixed, checked = 0.0, 0.0, 0
    report = []
    for phi, row in points:
        expected = case.expected_k(phi)
        error = row["KI"] / expected - 1.0
        mixed = max(abs(row["KII"]), abs(row["KIII"])) / abs(row["KI"]) if row["KI"] else float("inf")
        inside = case.kind == "embedded" or SURFACE_LAYER <= phi <= 180.0 - SURFACE_LAYER
        report.append("%6.1f%s %9.3f %9.3f %+6.1f%% %5.1f%%" % (phi, " " if inside and case.kind != "corner" else "*",
                                                              row["KI"], expected, 100 * error, 100 * mixed))
        if inside:
            checked += 1
            worst = max(worst, abs(error))
            worst_mixed = max(worst_mixed, mixed)
    checks.say("  %s: phi, K_I, handbook, error, max(|K_II|,|K_III|)/K_I (* not checked):\n    %s"
               % (label, "\n    ".join(report)))
    if case.kind == "corner":
        pairs = [(p, q) for p, q in zip(points, points[1:]) if min(p[0], q[0]) <= 45.0 <= max(p[0], q[0])]
        if not checks.check(len(pairs) == 1 and pairs[0][0][0] != pairs[0][1][0],
                            "%s: one pair of front points around 45 degrees" % label):
            return
        (phi0, row0), (phi1, row1) = pairs[0]
        w = (45.0 - phi0) / (phi1 - phi0)
        k = {key: (1 - w) * row0[key] + w * row1[key] for key in ("KI", "KII", "KIII")}
        expected = case.expected_k(45.0)
        worst = abs(k["KI"] / expected - 1.0)
        worst_mixed = max(abs(k["KII"]), abs(k["KIII"])) / abs(k["KI"])
        checks.say("  %s: at 45 degrees K_I %.3f, handbook %.3f" % (label, k["KI"], expected))
        checked = 1
    tolerance = EMBEDDED_TOLERANCE if case.kind == "embedded" else K_TOLERANCE
    checks.check(checked > 0 and worst <= tolerance, "%s: K_I within %g %% of the handbook at %d points (worst %.2f %%)"
                 % (label, 100 * tolerance, checked, 100 * worst))
    checks.check(checked > 0 and worst_mixed <= MIXED_TOLERANCE,
                 "%s: |K_II|, |K_III| below %g %% of K_I (worst %.2f %%)" % (label, 100 * MIXED_TOLERANCE,
                                                                           100 * worst_mixed))


def crack_checks(checks, work, case, code):
    checks.check(code == 0, "%s: exit 0" % case.name)
    checks.check(status_word(work, "run") == "SUCCESS", "%s: status SUCCESS" % case.name)
    deck = os.path.join(work, "plate_crack.inp")
    fronts = getattr(case, "fronts", 1)
    if checks.check(os.path.exists(deck), "%s: cracked deck written" % case.name):
        ends = check_cracked_deck(checks, deck, case.box(), case.plane_z, case.crack_area(), case.name,
                                  open_front=case.kind != "embedded", fronts=fronts)
        if isinstance(case, LineFrontCase) and case.kind != "long":
            # A through front runs from one face of the plate to the other.
            for first, last in zip(ends[0::2], ends[1::2]):
                low, high = sorted((first[1], last[1]))
                checks.check(abs(low) <= 1e-6 * case.length and abs(high - case.thickness) <= 1e-6 * case.length,
                             "%s: a front from the face y = 0 (%.3g) to the face y = %g (%.6g)"
                             % (case.name, low, case.thickness, high))
    if isinstance(case, LineFrontCase):
        tables = []
        for front in range(fronts):
            table = os.path.join(work, sif_table(front))
            if checks.check(os.path.exists(table), "%s: SIF table of front %d written" % (case.name, front)):
                tables.append(("%s front %d" % (case.name, front), read_table(table)))
        line_front_checks(checks, case, tables)
        if case.grow == "auto":
            auto_through_growth_checks(checks, work, case)
        return
    table = os.path.join(work, "crack.sif")
    if not checks.check(os.path.exists(table), "%s: SIF table written" % case.name):
        return
    rows = read_table(table)
    sif_checks(checks, case, rows, case.name)
    if case.grow == "auto":
        auto_growth_checks(checks, work, case)
    elif case.grow:
        growth_checks(checks, work, case, rows)


def deepest(rows, case):
    """The front point farthest below the cracked surface."""
    return max(rows, key=lambda r: case.centre[1] - r["Y"])


def deepest_depth(rows, case):
    """The depth of the front below the cracked surface at its deepest, from
    the parabola through the deepest front point and its two neighbours
    (the points need not meet the deepest place exactly)."""
    depths = [case.centre[1] - r["Y"] for r in rows]
    n = depths.index(max(depths))
    if n == 0 or n == len(rows) - 1:
        return depths[n]
    (x0, x1, x2), (d0, d1, d2) = [rows[m]["X"] for m in (n - 1, n, n + 1)], depths[n - 1:n + 2]
    # d = d1 + b (x - x1) + c (x - x1)^2 through the three points.
    u, v = x0 - x1, x2 - x1
    c = ((d0 - d1) / u - (d2 - d1) / v) / (u - v)
    b = (d0 - d1) / u - c * u
    return d1 - b * b / (4.0 * c) if c < 0 else d1


def growth_checks(checks, work, case, rows):
    """One growth step: the median extension is the step, the deepest point
    grows by the step times its growth rate over the median point's, and the
    grown front ends on the surface."""
    label = case.name + " grown"
    table = os.path.join(work, "growth.txt")
    if not checks.check(os.path.exists(table), "%s: growth table written" % label):
        return
    with open(table) as f:
        lines = [line.split("\t") for line in f.read().splitlines() if line.strip()]
    names = lines[0]
    steps = [dict(zip(names, map(float, line))) for line in lines[1:]]
    extensions = sorted(s["Extension"] for s in steps)
    if not checks.check(len(steps) == len(rows), "%s: an extension at each of the %d front points" % (label, len(rows))):
        return
    median = extensions[len(extensions) // 2]
    checks.check(abs(median - GROWTH_STEP) <= 0.02 * GROWTH_STEP, "%s: median extension %.4f, the step %g (2 %%)"
                 % (label, median, GROWTH_STEP))
    kis = sorted(r["KI"] for r in rows)
    k_median = kis[len(kis) // 2]
    deep = deepest(rows, case)
    deep_ext = steps[rows.index(deep)]["Extension"]
    expected = GROWTH_STEP * (deep["KI"] / k_median) ** PARIS_N
    checks.check(abs(deep_ext - expected) <= 0.02 * GROWTH_STEP,
                 "%s: deepest point extended %.4f, the step times its rate over the median rate %.4f (2 %%)"
                 % (label, deep_ext, expected))
    grown_table = os.path.join(work, "grown.sif")
    if not checks.check(os.path.exists(grown_table), "%s: SIF table of the grown crack written" % label):
        return
    grown = read_table(grown_table)
    if not front_checks(checks, case, grown, label):
        return
    deck = os.path.join(work, "plate_grown.inp")
    if checks.check(os.path.exists(deck), "%s: grown deck written" % label):
        # The grown part may kink off the plane by the small K_II of the mesh.
        check_cracked_deck(checks, deck, case.box(), case.plane_z, None, label, open_front=case.kind != "embedded",
                           plane_tolerance=0.05 * GROWTH_STEP)
    depth = deepest_depth(grown, case)
    checks.check(abs(depth - (case.a + expected)) <= 0.02 * GROWTH_STEP,
                 "%s: grown depth %.4f, expected %.4f (2 %% of the step)" % (label, depth, case.a + expected))


def auto_growth_steps(checks, work, case):
    """The steps of an automatic growth run, the first deck included: yields
    each step's label, the plate's size, the front's nodes in order and its
    two ends, after the deck's mesh checks; stops at the first step that was
    not written and solved or whose front does not end twice."""
    checks.check(status_lines(work, "run") == ["SUCCESS", "MAX_STEPS"], "%s: status SUCCESS, MAX_STEPS (%s)"
                 % (case.name, ", ".join(status_lines(work, "run")) or "none"))
    size = max(h - l for l, h in zip(*case.box()))
    for step in range(getattr(case, "steps", AUTO_STEPS) + 1):
        label = "%s step %d" % (case.name, step)
        name = "plate_crack" if step == 0 else "auto_STEP_%03d" % step
        deck = os.path.join(work, name + ".inp")
        if not checks.check(os.path.exists(deck) and os.path.exists(os.path.join(work, name + ".dtp")),
                            "%s: deck written and solved" % label):
            return
        front = []
        # The grown part may kink off the plane by the small K_II of the mesh.
        ends = check_cracked_deck(checks, deck, case.box(), case.plane_z, None, label, open_front=True,
                                  plane_tolerance=0.05 * GROWTH_STEP * max(1, step), front=front)
        if len(ends) != 2:
            return
        yield label, size, front, ends


def auto_growth_checks(checks, work, case):
    """Automatic growth of a surface crack: every step's deck is meshed and
    solved, its front ends on the cracked surface, runs from one end to the
    other without turning back (no fold) and deepens; a/c moves step by step
    from the semicircle toward the fatigue shape under tension (about 0.8 at
    small a/t), never past it and without a jump."""
    shapes = []
    for label, size, front, ends in auto_growth_steps(checks, work, case):
        checks.check(all(abs(p[1] - case.thickness) <= 1e-6 * size for p in ends),
                     "%s: both front ends on the cracked surface y = %g (%s)"
                     % (label, case.thickness, ", ".join("%.9g" % p[1] for p in ends)))
        xs = [p[0] for p in front]
        steps = [b - a for a, b in zip(xs, xs[1:])]
        checks.check(all(d > 0 for d in steps) or all(d < 0 for d in steps),
                     "%s: the front runs across without turning back (%d nodes)" % (label, len(front)))
        a = max(case.thickness - p[1] for p in front)
        c = 0.5 * abs(ends[1][0] - ends[0][0])
        shapes.append((a, c))
        checks.say("  %s: a %.4f, c %.4f, a/c %.4f" % (label, a, c, a / c))
    ratios = [a / c for a, c in shapes]
    for step in range(1, len(shapes)):
        label = "%s step %d" % (case.name, step)
        (a0, c0), (a1, c1) = shapes[step - 1], shapes[step]
        checks.check(a1 > a0 and c1 > c0, "%s: the crack deepens (%.4f to %.4f) and lengthens (%.4f to %.4f)"
                     % (label, a0, a1, c0, c1))
        change = ratios[step] - ratios[step - 1]
        checks.check(-FATIGUE_SHAPE_STEP <= change < 0.0 and ratios[step] > FATIGUE_SHAPE,
                     "%s: a/c %.4f to %.4f, toward %g by at most %g" % (label, ratios[step - 1], ratios[step],
                                                                     FATIGUE_SHAPE, FATIGUE_SHAPE_STEP))


def auto_through_growth_checks(checks, work, case):
    """Automatic growth of an edge crack through the plate: every step's deck
    is meshed and solved, its front runs from the face y = 0 to the face y =
    thickness (within 1e-6 of the plate's size) without turning back, and
    its middle advances by the step (10 %) under the nearly even K."""
    middles = []
    for label, size, front, ends in auto_growth_steps(checks, work, case):
        low, high = sorted(p[1] for p in ends)
        checks.check(abs(low) <= 1e-6 * size and abs(high - case.thickness) <= 1e-6 * size,
                     "%s: the front from the face y = 0 (%.3g) to the face y = %g (%.9g)"
                     % (label, low, case.thickness, high))
        ys = [p[1] for p in front]
        turns = [b - a for a, b in zip(ys, ys[1:])]
        checks.check(all(d > 0 for d in turns) or all(d < 0 for d in turns),
                     "%s: the front runs across without turning back (%d nodes)" % (label, len(front)))
        middle = min(front, key=lambda p: abs(p[1] - 0.5 * case.thickness))[0]
        middles.append(middle)
        checks.say("  %s: front at mid-thickness x = %.4f, ends x = %.4f, %.4f" % (label, middle, ends[0][0],
                                                                               ends[1][0]))
    for step in range(1, len(middles)):
        advance = middles[step] - middles[step - 1]
        checks.check(abs(advance - GROWTH_STEP) <= 0.1 * GROWTH_STEP, "%s step %d: mid-thickness advance %.4f, the "
                     "step %g (10 %%)" % (case.name, step, advance, GROWTH_STEP))


def status_lines(work, base):
    path = os.path.join(work, base + ".status")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.strip() for line in f if line.strip()]


def main(args):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("exe", nargs="?")
    parser.add_argument("--work")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--cases")
    parser.add_argument("--group", choices=sorted(GROUPS))
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--self-check", action="store_true")
    options = parser.parse_args(args)
    if options.list:
        for name in CASES:
            print("%s%s" % (name, " (checked)" if name in CHECKED else ""))
        return 0
    checks = Checks()
    print("handbook formulas:")
    self_check(checks)
    print("deck checks:")
    folder = tempfile.mkdtemp(prefix="surface_crack_deck_checks_")
    mesh_check_self_test(checks, folder)
    shutil.rmtree(folder)
    if options.self_check or checks.failed:
        return 1 if checks.failed else 0
    if not options.exe:
        parser.error("the zorva3d executable is missing")
    names = list(CASES) if options.all else options.cases.split(",") if options.cases else CHECKED
    if options.group:
        names = [n for n in names if group_of(n) == options.group]
    unknown = [n for n in names if n not in CASES]
    if unknown:
        parser.error("unknown cases: %s (see --list)" % ", ".join(unknown))
    exe = os.path.abspath(options.exe)
    if not prerequisites(checks, exe):
        return 1
    work = work_directory(options.work, "surface_crack_e2e_")
    start = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        results = [pool.submit(run_case, exe, work, CASES[name]) for name in names]
        for name, result in zip(names, results):
            lines, failed = result.result()
            print("\n".join(lines), flush=True)
            checks.failed += failed
    print("%d cases in %.0f s" % (len(names), time.time() - start))
    return finish(checks, work, keep=bool(options.work))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
