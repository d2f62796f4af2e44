#!/usr/bin/env python3
"""Cracks in the meshes a user brings, end to end with a real solver: plates
meshed by Gmsh into quadratic tetrahedra (no element face or node layer
lines up with the crack), and brick plates whose crack plane lies on a layer
of mid-side nodes. The zorva3d executable inserts each crack (edge and
centre cracks through the whole thickness, their sides exactly in the plate's
faces; semi-elliptical surface and quarter-circular corner cracks in meshes
of several element sizes; three automatic growth steps of an edge crack),
meshes and solves it (CalculiX behind the test-only ABAQUS stand-in); the
stress-intensity factors are checked against the handbook solutions of
surface_crack_e2e.py and the written decks by their mesh. A run that fails
must name the stage and the geometric cause of its refusal.

Usage: gmsh_crack_e2e.py ZORVA3D_EXECUTABLE [--work DIRECTORY] [--all] [--cases NAME,...]
                         [--group GROUP] [--jobs N] [--list]

Without --all or --cases the cases of CHECKED run; --all runs every case of
CASES; --group keeps of those the cases of one of GROUPS.
--jobs runs that many cases side by side (ccx on two threads each); with
--jobs 1 each case's CPU seconds (Gmsh, the program and the solver) are
reported. Fails (never skips) when gmsh or ccx is missing."""
import argparse
import concurrent.futures
import math
import os
import re
import resource
import shutil
import sys
import threading
import time

import surface_crack_e2e as cracks
from e2e_common import Checks, brick_deck, finish, prerequisites, read_table, run_batch, solver_env, \
    status_word, top_pull, work_directory
from crack_mesh_checks import CORNERS, FACES, check_cracked_deck, polygon_area, read_deck
from gmsh_decks import deck_lines, gmsh_plate_deck

SIGMA = cracks.SIGMA
THROUGH_STEPS = 3      # the automatic growth steps of the edge crack
# K_I of a through crack at mid-thickness against the 2-D handbook value:
# the middle of a 3-D plate is held nearer plane strain than the 2-D
# solution assumes, which puts K there a few per cent above it (+5.5 % in
# the Gmsh plate two elements thick).
THROUGH_TOLERANCE = 0.06


def deck_heading(case):
    return "%s plate, %s" % ("C3D10 (Gmsh)" if case.gmsh else "C3D20R", case.name)


class GmshThroughCase(cracks.LineFrontCase):
    """An edge ("thru") or centre ("center") crack through the whole
    thickness of a Gmsh plate, its sides exactly in the plate's faces; the
    plate `layers` elements of `size` thick."""
    gmsh = True
    k_tolerance = THROUGH_TOLERANCE

    def __init__(self, name, kind, a, width, layers, size, grow=False):
        super().__init__(name, kind, a, width, layers * size, layers, tets=True, size=size, grow=grow)
        if grow == "auto":
            self.steps = THROUGH_STEPS

    def gmsh_deck(self, folder):
        return gmsh_plate_deck(folder, self.name, self.box(), self.size, None, SIGMA, deck_heading(self))


class LayeredThroughCase(cracks.LineFrontCase):
    """An edge or centre crack through a C3D20R plate of `z_layers` even
    elements along the crack's normal: an odd count puts the crack plane
    (the plate's middle) on a layer of mid-side nodes, an even one on a
    layer of corner nodes."""
    gmsh = False
    k_tolerance = THROUGH_TOLERANCE

    def __init__(self, name, kind, a, width, thickness, layers, z_layers):
        super().__init__(name, kind, a, width, thickness, layers)
        self.z_layers = z_layers

    def deck(self):
        low, high = self.crack_ends()
        fine = self.fine
        xs = cracks.axis(self.width, max(0.0, low - 2 * fine), min(self.width, high + 2 * fine), fine,
                         2.0 * self.size)
        ys = [self.thickness * n / (2 * self.layers) for n in range(2 * self.layers + 1)]
        zs = [self.length * n / (2 * self.z_layers) for n in range(2 * self.z_layers + 1)]
        return brick_deck(xs, ys, zs, top_pull(SIGMA, False), heading=deck_heading(self))


class GmshSurfaceCase(cracks.Case):
    """A semi-elliptical surface crack or a quarter-circular corner crack
    (depth 2) in a Gmsh plate whose elements are `ratio` times the crack's
    smaller radius long around it (within two depths of its outline), twice
    that farther away; the front template `radius` times the depth across."""
    gmsh = True

    def __init__(self, name, kind, a_c, a_t, ratio, radius=0.1):
        super().__init__(name, kind, a_c, a_t, tets=True, radius=radius)
        self.ratio = ratio

    def gmsh_deck(self, folder):
        x0, y0, z0 = self.centre
        a, c, h = self.a, self.c, self.ratio * min(self.a, self.c)
        margin = 2.0 * a
        region = ((max(0.0, x0 - c - margin), max(0.0, y0 - a - margin), z0 - margin),
                  (min(self.width, x0 + c + margin), self.thickness, z0 + margin), h)
        return gmsh_plate_deck(folder, self.name, self.box(), 2.0 * h, region, SIGMA, deck_heading(self))


class GmshRadiusCase(GmshSurfaceCase):
    """A case of the template-radius sweep: a surface or corner crack in a
    coarse Gmsh plate (elements as long as the crack's smaller radius) shared
    by every radius of its a/c, the template `radius` times the depth across.
    It either solves within the handbook's bounds or is refused before the
    solver, naming its stage and place; a radius beyond what the front carries
    (0.75 a^2/c at a surface crack's ends, 0.75 a at a quarter circle) is
    shrunk with a warning, one well within it without."""
    SHRUNK = "the radius is shrunk"

    def __init__(self, kind, a_c, radius):
        super().__init__("gmsh-radius-%s-ac%g-r%g" % (kind, a_c, radius), kind, a_c, 0.2, 1.0, radius=radius)
        self.may_refuse = True
        self.limit = 0.75 * min(a_c, 1.0)

    def gmsh_deck(self, folder):
        return shared_deck((self.kind, self.a_c), lambda: super(GmshRadiusCase, self).gmsh_deck(folder))

    def warning_checks(self, checks, stderr):
        shrunk = self.SHRUNK in stderr
        if self.radius > 1.1 * self.limit:
            checks.check(shrunk, "%s: the radius %g a, beyond the %g a the front carries, is shrunk with a warning"
                         % (self.name, self.radius, self.limit))
        elif self.radius < 0.9 * self.limit:
            checks.check(not shrunk, "%s: the radius %g a, within the %g a the front carries, is kept whole"
                         % (self.name, self.radius, self.limit))


class GmshBoreCase:
    """A semicircular surface crack (depth 2) on the bore of a hole of twice
    its depth in radius through a Gmsh plate pulled across the hole, in the
    plane through the hole's axis normal to the pull, where the bore is most
    stressed: the crack's mouth runs along the bore, its front ends on the
    bore's curve. No handbook value: checked are the deck (its open faces on
    the box or the bore), the other modes at the deepest point, K_I's
    symmetry about it and, with radius 0.75, the shrunk radius's warning: its
    end sections would lie across more of the bore's bend than they leave
    room for, so the radius is held to what the bend allows there, and the
    crack is inserted and solved."""
    gmsh = True
    kind = "bore"
    grow = False
    WIDTH, THICKNESS = 40.0, 10.0

    def __init__(self, name, radius, may_refuse=False):
        self.name, self.radius, self.may_refuse = name, radius, may_refuse
        self.a = self.c = cracks.DEPTH
        self.hole = 2.0 * self.a
        self.width = self.length = self.WIDTH
        self.thickness = self.THICKNESS
        self.plane_z = 0.5 * self.length
        self.axis = (0.5 * self.width, self.plane_z)
        self.centre = (self.axis[0] + self.hole, 0.5 * self.thickness, self.plane_z)

    def box(self):
        return (0.0, 0.0, 0.0), (self.width, self.thickness, self.length)

    def on_bore(self, p):
        # The program's nodes on the bore lie on the facets of the user's
        # mesh of it (chords of 29 degrees of the circle at most).
        return abs(math.hypot(p[0] - self.axis[0], p[2] - self.axis[1]) - self.hole) <= 0.05 * self.hole

    def gmsh_deck(self, folder):
        return shared_deck((self.kind,), lambda: self.mesh(folder))

    def mesh(self, folder):
        x0, y0, z0 = self.centre
        a, h, margin = self.a, self.a, 2.0 * self.a
        # The fine elements take in the whole hole, so that its facets follow the bore.
        xh, zh = self.axis
        region = ((xh - self.hole - margin, y0 - a - margin, zh - self.hole - margin),
                  (x0 + a + margin, y0 + a + margin, zh + self.hole + margin), h)
        return gmsh_plate_deck(folder, self.name, self.box(), 2.0 * h, region, SIGMA, deck_heading(self),
                               hole=(self.axis, self.hole))

    def insert(self):
        x0, y0, z0 = self.centre
        return ("InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[%.12g, %.12g], "
                "translation=[%.12g, %.12g, %.12g], local_x_axis=[0, 1, 0], local_y_axis=[1, 0, 0], "
                "radius=%.12g, %s)" % (self.c, self.a, x0, y0, z0, self.radius * self.a, cracks.TEMPLATE))

    def own_checks(self, checks, work, code, stderr):
        checks.check(code == 0, "%s: exit 0" % self.name)
        checks.check(status_word(work, "run") == "SUCCESS", "%s: status SUCCESS" % self.name)
        if self.radius >= 0.75:
            checks.check(GmshRadiusCase.SHRUNK in stderr, "%s: the radius %g a, beyond the room at the bore, is "
                         "shrunk with a warning" % (self.name, self.radius))
        deck = os.path.join(work, "plate_crack.inp")
        if checks.check(os.path.exists(deck), "%s: cracked deck written" % self.name):
            # The crack's mouth lies on the facets of the bore, not on its
            # circle, so the crack's area is not checked.
            check_cracked_deck(checks, deck, self.box(), self.plane_z, None, self.name, on_surface=self.on_bore)
        table = os.path.join(work, "crack.sif")
        if not checks.check(os.path.exists(table), "%s: SIF table written" % self.name):
            return
        rows = sorted(read_table(table), key=lambda r: r["Y"])
        if not checks.check(len(rows) >= 3, "%s: %d front points" % (self.name, len(rows))):
            return
        checks.say("  %s: y, depth into the plate, K_I, K_II, K_III:\n    %s" % (self.name, "\n    ".join(
            "%7.3f %7.3f %9.3f %8.3f %8.3f" % (r["Y"], r["X"] - self.centre[0], r["KI"], r["KII"], r["KIII"])
            for r in rows)))
        deep = max(rows, key=lambda r: r["X"])
        mixed = max(abs(deep["KII"]), abs(deep["KIII"])) / abs(deep["KI"])
        checks.check(deep["KI"] > 0 and mixed <= cracks.MIXED_TOLERANCE,
                     "%s: K_I %.3f at the deepest point, |K_II|, |K_III| below %g %% of it (%.2f %%)"
                     % (self.name, deep["KI"], 100 * cracks.MIXED_TOLERANCE, 100 * mixed))
        # The plate and the pull are symmetric about the crack's middle y.
        asym = max(abs(p["KI"] - q["KI"]) / deep["KI"] for p, q in zip(rows, reversed(rows)))
        checks.check(asym <= cracks.MIXED_TOLERANCE, "%s: K_I symmetric about the deepest point within %g %% (%.2f %%)"
                     % (self.name, 100 * cracks.MIXED_TOLERANCE, 100 * asym))


# The plates the sweep's radii share, one meshed per kind and a/c.
_SHARED_DECKS = {}
_SHARED_LOCK = threading.Lock()


def shared_deck(key, make):
    """The deck and node count of the plate of the key, made by the first
    case that asks for it (in its folder) while the others wait."""
    with _SHARED_LOCK:
        entry = _SHARED_DECKS.setdefault(key, [threading.Lock(), None])
    with entry[0]:
        if entry[1] is None:
            entry[1] = make()
        return entry[1]

# The template radius swept over 0.05 a to 1.0 a for each a/c; a quarter
# circular corner crack at the radius its front carries (0.75 a) and past it.
RADIUS_SWEEP = [GmshRadiusCase("surface", a_c, r) for a_c in (0.25, 0.5, 1.0)
                for r in (0.05, 0.1, 0.25, 0.5, 0.75, 1.0)] + \
               [GmshRadiusCase("corner", 1.0, r) for r in (0.75, 1.0)] + \
               [GmshBoreCase("gmsh-radius-bore-r0.1", 0.1), GmshBoreCase("gmsh-radius-bore-r0.5", 0.5),
                GmshBoreCase("gmsh-radius-bore-r0.625", 0.625), GmshBoreCase("gmsh-radius-bore-r0.65", 0.65),
                GmshBoreCase("gmsh-radius-bore-r0.75", 0.75)]

CASES = {case.name: case for case in RADIUS_SWEEP + [
    # Edge cracks a/w = 0.1 and 0.3, a centre crack 2a/w = 0.2, through Gmsh
    # plates 2 to 8 elements thick.
    GmshThroughCase("gmsh-thru-aw0.1-2thick", "thru", 2.0, 20.0, 2, 2.0),
    GmshThroughCase("gmsh-thru-aw0.1-8thick", "thru", 2.0, 20.0, 8, 2.0),
    GmshThroughCase("gmsh-thru-aw0.3-4thick", "thru", 6.0, 20.0, 4, 2.5),
    GmshThroughCase("gmsh-center-aw0.2-3thick", "center", 2.0, 20.0, 3, 2.0),
    GmshThroughCase("gmsh-center-aw0.2-6thick", "center", 2.0, 20.0, 6, 2.0),
    # The same cracks in brick plates, the crack plane on a mid-side node
    # layer (odd element counts along the normal) or a corner-node layer.
    LayeredThroughCase("hex20-thru-aw0.1-9normal", "thru", 2.0, 20.0, 10.0, 5, 9),
    LayeredThroughCase("hex20-thru-aw0.1-8normal", "thru", 2.0, 20.0, 10.0, 5, 8),
    LayeredThroughCase("hex20-thru-aw0.3-7normal", "thru", 6.0, 20.0, 20.0, 5, 7),
    LayeredThroughCase("hex20-center-aw0.2-9normal", "center", 2.0, 20.0, 10.0, 5, 9),
    # Surface (a/c = 0.5) and corner (a/c = 1) cracks, a/t = 0.2, in Gmsh
    # plates of elements 0.5, 0.8 and 1 times the crack's smaller radius.
    GmshSurfaceCase("gmsh-surface-ac0.5-size0.5", "surface", 0.5, 0.2, 0.5),
    GmshSurfaceCase("gmsh-surface-ac0.5-size0.8", "surface", 0.5, 0.2, 0.8),
    GmshSurfaceCase("gmsh-surface-ac0.5-size1", "surface", 0.5, 0.2, 1.0),
    GmshSurfaceCase("gmsh-corner-ac1-size0.5", "corner", 1.0, 0.2, 0.5),
    GmshSurfaceCase("gmsh-corner-ac1-size0.8", "corner", 1.0, 0.2, 0.8),
    GmshSurfaceCase("gmsh-corner-ac1-size1", "corner", 1.0, 0.2, 1.0),
    # A quarter-elliptical corner crack (a/c = 0.5): its front turns sharply
    # where it meets the face y = t, so the arcs of the template's outer
    # ring bow out past thin elements of the user's mesh beside it.
    GmshSurfaceCase("gmsh-corner-ac0.5-size0.8", "corner", 0.5, 0.2, 0.8),
    # A front template wider than the user's elements: its radius 1.2 (0.6
    # of the depth) in elements 1 long, more than the front's radius of
    # curvature where it meets the surface (a^2 / c = 1).
    GmshSurfaceCase("gmsh-surface-ac0.5-size0.5-radius0.6", "surface", 0.5, 0.2, 0.5, radius=0.6),
    # Three Paris steps of the edge crack through a Gmsh plate.
    GmshThroughCase("gmsh-autogrow-thru-aw0.1-4thick", "thru", 2.0, 20.0, 4, 2.0, grow="auto"),
]}

# What runs in CTest (--all runs every case), chosen for a small cost: the
# brick plates whose crack plane lies on a layer of mid-side nodes or, with
# eight uniform layers along the normal, on a layer of corner nodes; the Gmsh
# through cracks; the coarsest Gmsh surface and corner meshes (element
# sizes 1 and 0.8 of the radius, where the front's remeshing reaches farthest
# into the user's elements), the quarter-elliptical corner crack and the
# template wider than the elements; the growth. The finer surface meshes give the same K within 0.2 % and run by
# hand.
# Of the radius sweep CTest runs 0.05, 0.5 and 1.0 of the depth for each
# a/c, the corner crack past its limit and the crack on the bore with a
# template within and one beyond the room the bore's bend leaves (shrunk); --all runs the whole sweep (by
# hand: every case within 5 %, a/c 0.25 at -4.5 to -4.9 % whatever the
# radius; on the bore K_I at the deepest point 300.1 and 301.8 with radii
# 0.1 and 0.5 of the depth).
CHECKED_RADII = ["gmsh-radius-surface-ac%g-r%g" % (a_c, r) for a_c in (0.25, 0.5, 1.0) for r in (0.05, 0.5, 1.0)] + \
                ["gmsh-radius-corner-ac1-r1", "gmsh-radius-bore-r0.5", "gmsh-radius-bore-r0.625", "gmsh-radius-bore-r0.65",
                 "gmsh-radius-bore-r0.75"]

CHECKED = CHECKED_RADII + ["hex20-thru-aw0.1-9normal", "hex20-thru-aw0.1-8normal", "hex20-thru-aw0.3-7normal",
           "hex20-center-aw0.2-9normal",
           "gmsh-thru-aw0.1-2thick", "gmsh-thru-aw0.1-8thick", "gmsh-thru-aw0.3-4thick",
           "gmsh-center-aw0.2-3thick", "gmsh-center-aw0.2-6thick",
           "gmsh-surface-ac0.5-size1", "gmsh-corner-ac1-size1", "gmsh-corner-ac1-size0.8",
           "gmsh-corner-ac0.5-size0.8", "gmsh-surface-ac0.5-size0.5-radius0.6", "gmsh-autogrow-thru-aw0.1-4thick"]

PULL_TOLERANCE = 1e-3  # the cracked deck's pull against the plate's


def deck_pressures(path):
    """The pressures of an ABAQUS deck's *DLOAD blocks (on elements or
    element sets): [(element, face number, value)]."""
    sets, loads = {}, []
    block, name, generate = None, None, False
    for text in deck_lines(path):
        if text.startswith("*"):
            upper = text.upper().replace(" ", "")
            block = "set" if upper.startswith("*ELSET") else "load" if upper.startswith("*DLOAD") else None
            if block == "set":
                name = [v.split("=", 1)[1] for v in upper.split(",") if v.startswith("ELSET=")][0]
                generate = ",GENERATE" in upper
                sets.setdefault(name, [])
            continue
        fields = [v.strip() for v in text.split(",") if v.strip()]
        if block == "set" and generate:
            first, last, step = (list(map(int, fields)) + [1])[:3]
            sets[name].extend(range(first, last + 1, step))
        elif block == "set":
            for field in fields:
                sets[name].extend([int(field)] if field.isdigit() else sets.get(field.upper(), []))
        elif block == "load" and fields[1].upper().startswith("P"):
            face, value = int(fields[1][1:]), float(fields[2])
            target = fields[0].upper()
            for element in sets.get(target, [int(target)] if target.isdigit() else []):
                loads.append((element, face, value))
    return loads


def pull_checks(checks, case, path):
    """The cracked deck pulls the plate's top as the user's deck did: every
    pressure on a face of the top (z = length), their sum the pull times the
    top's area, their resultant at the top's middle. A face the remeshing
    made without its load would bend the plate and shift every K."""
    points, elements = read_deck(path)
    by_id = {e: ids for e, _, ids in elements}
    (x0, y0, _), (x1, y1, z1) = case.box()
    size = max(x1 - x0, y1 - y0, z1)
    force, moment_x, moment_y, off_top = 0.0, 0.0, 0.0, []
    for element, face, value in deck_pressures(path):
        ids = by_id.get(element)
        if ids is None:
            off_top.append(element)
            continue
        corners = CORNERS[len(ids)]
        polygon = [points[ids[n]] for n in FACES[corners][face - 1]]
        if any(abs(p[2] - z1) > 1e-6 * size for p in polygon):
            off_top.append(element)
            continue
        area = polygon_area(polygon)
        middle = [sum(p[k] for p in polygon) / len(polygon) for k in range(2)]
        force -= value * area
        moment_x -= value * area * middle[0]
        moment_y -= value * area * middle[1]
    expected = SIGMA * (x1 - x0) * (y1 - y0)
    checks.check(not off_top, "%s: every pressure on a face of the top (%s)"
                 % (case.name, ", ".join(map(str, off_top[:5])) or "all"))
    checks.check(abs(force - expected) <= PULL_TOLERANCE * expected,
                 "%s: the pull on the top %.1f, the plate's %.1f (%+.2f %%)"
                 % (case.name, force, expected, 100 * (force / expected - 1)))
    if force > 0:
        centre = (moment_x / force, moment_y / force)
        checks.check(abs(centre[0] - 0.5 * (x0 + x1)) <= PULL_TOLERANCE * size
                     and abs(centre[1] - 0.5 * (y0 + y1)) <= PULL_TOLERANCE * size,
                     "%s: the pull's resultant at (%.3f, %.3f), the top's middle (%g, %g)"
                     % (case.name, centre[0], centre[1], 0.5 * (x0 + x1), 0.5 * (y0 + y1)))

# CTest runs CHECKED in these groups, a test each, so that each has its own
# time limit and a failure names its group.
GROUPS = {"radius": ("gmsh-radius-",),
          "through": ("gmsh-thru-", "gmsh-center-"),
          "layers": ("hex20-",),
          "surface": ("gmsh-surface-", "gmsh-corner-"),
          "growth": ("gmsh-autogrow-",)}


def group_of(name):
    groups = [group for group, prefixes in GROUPS.items() if name.startswith(prefixes)]
    return groups[0] if len(groups) == 1 else None


# A refusal names the stage that refused and where in the geometry the
# cause lies: a place or an extent, as coordinates.
STAGE_WORDS = ("insertion", "intersection", "mesh", "front", "template", "trim", "surface", "volume")
PLACE = re.compile(r"\(\s*-?[\d.]+(e[-+]?\d+)?\s*,\s*-?[\d.]+(e[-+]?\d+)?\s*,\s*-?[\d.]+(e[-+]?\d+)?\s*\)", re.I)


def refusal_named(errors):
    return any(any(word in text.lower() for word in STAGE_WORDS) and PLACE.search(text) for text in errors)


def k_errors(case, work):
    """The K_I errors the case is judged by, for the summary: each front's
    error at mid-thickness, or the worst over 10..170 degrees (at 45 for
    the corner crack)."""
    if isinstance(case, cracks.LineFrontCase):
        out = []
        for front in range(case.fronts):
            table = os.path.join(work, cracks.sif_table(front))
            if os.path.exists(table):
                k = case.front_k(read_table(table))
                if k:
                    out.append(k["KI"] / case.expected_k() - 1.0)
        return out
    table = os.path.join(work, "crack.sif")
    if not os.path.exists(table):
        return []
    points = [(case.phi(r), r["KI"]) for r in read_table(table)]
    if case.kind == "corner":
        for (p0, k0), (p1, k1) in zip(points, points[1:]):
            if min(p0, p1) <= 45.0 <= max(p0, p1) and p0 != p1:
                w = (45.0 - p0) / (p1 - p0)
                return [((1 - w) * k0 + w * k1) / case.expected_k(45.0) - 1.0]
        return []
    errors = [k / case.expected_k(phi) - 1.0 for phi, k in points if 10.0 <= phi <= 170.0]
    return [max(errors, key=abs)] if errors else []


def run_case(exe, root, case):
    lines = []
    checks = Checks(lines.append)
    work = os.path.join(root, case.name)
    os.makedirs(work)
    start = time.time()
    try:
        if case.gmsh:
            deck, count = case.gmsh_deck(work)
        else:
            deck, grid = case.deck()
            count = len(grid)
    except (RuntimeError, OSError, ValueError) as error:
        checks.check(False, "%s: plate meshed (%s)" % (case.name, error))
        return lines, checks.failed, None
    with open(os.path.join(work, "plate.inp"), "w") as out:
        out.write(deck)
    code, _, stderr = run_batch(exe, work, "run", cracks.script(case), solver_env(), quiet=True)
    lines.append("%s: %d nodes, exit %s after %.0f s" % (case.name, count, code, time.time() - start))
    if hasattr(case, "warning_checks"):
        case.warning_checks(checks, stderr)
    if code != 0:
        errors = cracks.framed_errors(stderr)
        checks.check(refusal_named(errors), "%s: the refusal names its stage and cause: %s"
                     % (case.name, " | ".join(errors) or "no error"))
        lines.append("  --- standard error (end) ---\n" + stderr[-2000:] + "  ---")
        if getattr(case, "may_refuse", False):
            # Refused before the solver, never by it.
            checks.check(not any("ABAQUS" in text for text in errors) and
                         not os.path.exists(os.path.join(work, "plate_crack.dat")),
                         "%s: refused before the solver" % case.name)
            return lines, checks.failed, "%s: refused" % case.name
    if hasattr(case, "own_checks"):
        case.own_checks(checks, work, code, stderr)
        return lines, checks.failed, None
    cracks.crack_checks(checks, work, case, code)
    deck = os.path.join(work, "plate_crack.inp")
    if os.path.exists(deck):
        pull_checks(checks, case, deck)
    errors = k_errors(case, work)
    summary = "%s: K_I error %s" % (case.name, ", ".join("%+.2f %%" % (100 * e) for e in errors) or "none")
    return lines, checks.failed, summary


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def main(args):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("exe", nargs="?")
    parser.add_argument("--work")
    parser.add_argument("--all", action="store_true")
    parser.add_argument("--cases")
    parser.add_argument("--group", choices=sorted(GROUPS))
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--list", action="store_true")
    options = parser.parse_args(args)
    if options.list:
        for name in CASES:
            print("%s%s" % (name, " (checked)" if name in CHECKED else ""))
        return 0
    if not options.exe:
        parser.error("the zorva3d executable is missing")
    names = list(CASES) if options.all else options.cases.split(",") if options.cases else CHECKED
    if options.group:
        names = [n for n in names if group_of(n) == options.group]
    unknown = [n for n in names if n not in CASES]
    if unknown:
        parser.error("unknown cases: %s (see --list)" % ", ".join(unknown))
    checks = Checks()
    exe = os.path.abspath(options.exe)
    if not prerequisites(checks, exe) or not checks.check(shutil.which("gmsh") is not None,
                                                          "gmsh installed (scripts/install-deps.sh)"):
        return 1
    work = work_directory(options.work, "gmsh_crack_e2e_")
    start, cpu = time.time(), children_cpu()
    summaries = []

    def report(name, result):
        lines, failed, summary = result
        print("\n".join(lines), flush=True)
        checks.failed.extend(failed)
        if summary:
            summaries.append(summary)

    if options.jobs <= 1:
        for name in names:
            before, done = children_cpu(), len(summaries)
            report(name, run_case(exe, work, CASES[name]))
            summaries[done:] = [s + ", %.0f CPU s" % (children_cpu() - before) for s in summaries[done:]]
    else:
        with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
            results = [pool.submit(run_case, exe, work, CASES[name]) for name in names]
            for name, result in zip(names, results):
                report(name, result.result())
    print("\n".join(summaries))
    print("%d cases in %.0f s, %.0f CPU s" % (len(names), time.time() - start, children_cpu() - cpu))
    return finish(checks, work, keep=bool(options.work))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
