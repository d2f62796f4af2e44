#!/usr/bin/env python3
"""ABAQUS decks of plates meshed by Gmsh (Debian's `gmsh`), as a user's own
mesher would make them: a box of quadratic tetrahedra (C3D10) whose element
faces and node layers follow nothing but the box, the elements a given size
in a box-shaped region and coarser outside it.

Usage: gmsh_decks.py FOLDER [--cases NAME,...]
    Writes the Gmsh plates of gmsh_crack_e2e.py's cases into FOLDER: for each
    case NAME.geo (the input Gmsh meshed) and NAME.inp (the deck the test
    runs, its pull and supports added)."""
import os
import subprocess
import sys

from e2e_common import TET_EDGES, TET_FACES, ids_text, signed_volume, top_set

GMSH_TIMEOUT = 300     # seconds one mesh may take


def plate_geo(width, thickness, length, size, fine=None, hole=None):
    """Gmsh's input for the box [0, width] x [0, thickness] x [0, length]:
    elements `size` long, or with fine = ((x0, y0, z0), (x1, y1, z1), h)
    h long inside that region, growing to `size` over a band of 2 size
    around it. With hole = ((x, z), r) a hole of radius r through the
    thickness (along y) about (x, z). Quadratic elements with straight sides
    (the mid-side nodes at the middles of the edges), one thread: the same
    mesh on every run."""
    lines = ['SetFactory("OpenCASCADE");',
             "Box(1) = {0, 0, 0, %.12g, %.12g, %.12g};" % (width, thickness, length)]
    if hole:
        (x, z), r = hole
        lines += ["Cylinder(2) = {%.12g, 0, %.12g, 0, %.12g, 0, %.12g};" % (x, z, thickness, r),
                  "plate() = BooleanDifference{ Volume{1}; Delete; }{ Volume{2}; Delete; };",
                  'Physical Volume("PLATE") = {plate()};']
    else:
        lines += ['Physical Volume("PLATE") = {1};']
    lines += ["Mesh.MeshSizeExtendFromBoundary = 0;", "Mesh.MeshSizeFromPoints = 0;",
             "Mesh.MeshSizeFromCurvature = 0;", "Mesh.MeshSizeMax = %.12g;" % size]
    if fine:
        (x0, y0, z0), (x1, y1, z1), h = fine
        lines += ["Field[1] = Box;", "Field[1].VIn = %.12g;" % h, "Field[1].VOut = %.12g;" % size,
                  "Field[1].XMin = %.12g; Field[1].XMax = %.12g;" % (x0, x1),
                  "Field[1].YMin = %.12g; Field[1].YMax = %.12g;" % (y0, y1),
                  "Field[1].ZMin = %.12g; Field[1].ZMax = %.12g;" % (z0, z1),
                  "Field[1].Thickness = %.12g;" % (2.0 * size), "Background Field = 1;"]
    lines += ["Mesh.ElementOrder = 2;", "Mesh.SecondOrderLinear = 1;", "General.NumThreads = 1;",
              "Mesh.RandomSeed = 1;"]
    return "\n".join(lines) + "\n"


def run_gmsh(folder, name, geo):
    """Meshes NAME.geo in the folder (written from geo) into Gmsh's own
    ABAQUS deck NAME_gmsh.inp; returns the nodes {id: (x, y, z)} and the
    C3D10 elements [(id, [ten node ids])] read from it. Gmsh is run with an
    argument vector in the folder, never through a shell."""
    geo_path = os.path.join(folder, name + ".geo")
    with open(geo_path, "w") as out:
        out.write(geo)
    raw = name + "_gmsh.inp"
    result = subprocess.run(["gmsh", "-3", "-nt", "1", "-format", "inp", "-o", raw, name + ".geo"], cwd=folder,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=GMSH_TIMEOUT)
    if result.returncode != 0 or not os.path.exists(os.path.join(folder, raw)):
        raise RuntimeError("gmsh failed on %s:\n%s" % (geo_path, result.stdout[-2000:]))
    return read_gmsh_inp(os.path.join(folder, raw))


def deck_lines(path):
    """The lines of an ABAQUS deck, stripped, without blank and comment lines."""
    with open(path) as f:
        for line in f:
            text = line.strip()
            if text and not text.startswith("**"):
                yield text


def read_gmsh_inp(path):
    nodes, tets = {}, []
    block = None
    for text in deck_lines(path):
        if text.startswith("*"):
            keyword = text.split(",")[0].strip().upper()
            options = text.upper().replace(" ", "")
            block = ("node" if keyword == "*NODE" else
                     "tet" if keyword == "*ELEMENT" and "TYPE=C3D10" in options else None)
            continue
        fields = [v for v in text.split(",") if v.strip()]
        if block == "node":
            nodes[int(fields[0])] = tuple(float(v) for v in fields[1:4])
        elif block == "tet":
            tets.append((int(fields[0]), [int(v) for v in fields[1:11]]))
    if not tets:
        raise RuntimeError("%s: no C3D10 elements" % path)
    return nodes, tets


def abaqus_order(nodes, ids):
    """The ten nodes of a tetrahedron in C3D10 order, positive volume: the
    four corners (two swapped when inverted), then for each edge the
    mid-side node nearest its middle, whatever order the mesher wrote them
    in."""
    corners, mids = list(ids[:4]), list(ids[4:])
    at = [nodes[n] for n in corners]
    if signed_volume(*at) < 0:
        corners[1], corners[2] = corners[2], corners[1]
    ordered = []
    for p, q in TET_EDGES:
        middle = [0.5 * (nodes[corners[p]][k] + nodes[corners[q]][k]) for k in range(3)]
        nearest = min(mids, key=lambda m: sum((nodes[m][k] - middle[k]) ** 2 for k in range(3)))
        ordered.append(nearest)
        mids.remove(nearest)
    return corners + ordered


def tet_deck(nodes, tets, box, sigma, heading):
    """The deck of the meshed box: one material (E 200 GPa, nu 0.3 in MPa),
    the bottom (z = 0) held along z, the corner at the origin along x and y,
    the corner (width, 0, 0) along y, and a pull of sigma on the top
    (z = length), the element sets as e2e_common.brick_deck names them."""
    (x0, y0, z0), (x1, y1, z1) = box
    span = max(x1 - x0, y1 - y0, z1 - z0)
    near = lambda value, target: abs(value - target) <= 1e-9 * span
    lines = ["*HEADING", heading, "*NODE, NSET=ALL"]
    renumber = {}
    for node in sorted(nodes):
        renumber[node] = len(renumber) + 1
        lines.append("%d, %.12g, %.12g, %.12g" % ((renumber[node],) + nodes[node]))
    lines.append("*ELEMENT, TYPE=C3D10, ELSET=BLOCK")
    top = {}
    for element, (_, ids) in enumerate(tets, 1):
        ordered = abaqus_order(nodes, ids)
        lines.append("%d, %s" % (element, ", ".join(str(renumber[n]) for n in ordered)))
        for label, face in enumerate(TET_FACES, 1):
            if all(near(nodes[ordered[n]][2], z1) for n in face):
                top.setdefault(label, []).append(element)
    for label in sorted(top):
        lines += ["*ELSET, ELSET=%s" % top_set(label, True)] + ids_text(top[label])

    def corner(x, y, z):
        found = [renumber[n] for n, p in nodes.items() if near(p[0], x) and near(p[1], y) and near(p[2], z)]
        if len(found) != 1:
            raise RuntimeError("no node at the corner (%g, %g, %g)" % (x, y, z))
        return found[0]

    bottom = sorted(renumber[n] for n, p in nodes.items() if near(p[2], z0))
    lines += ["*NSET, NSET=BOTTOM"] + ids_text(bottom)
    lines += ["*MATERIAL, NAME=STEEL", "*ELASTIC", "200000., 0.3",
              "*SOLID SECTION, ELSET=BLOCK, MATERIAL=STEEL",
              "*BOUNDARY", "BOTTOM, 3, 3", "%d, 1, 2" % corner(x0, y0, z0), "%d, 2, 2" % corner(x1, y0, z0),
              "*STEP", "*STATIC", "*DLOAD"]
    lines += ["%s, P%d, -%g" % (top_set(label, True), label, sigma) for label in sorted(top)]
    lines += ["*END STEP"]
    return "\n".join(lines) + "\n", len(nodes)


def gmsh_plate_deck(folder, name, box, size, fine, sigma, heading, hole=None):
    """Meshes the plate (with the hole, as plate_geo takes it) with Gmsh in
    the folder (NAME.geo beside it) and returns the deck's text and its
    number of nodes."""
    (_, _, _), (width, thickness, length) = box
    nodes, tets = run_gmsh(folder, name, plate_geo(width, thickness, length, size, fine, hole))
    return tet_deck(nodes, tets, box, sigma, heading)


def main(args):
    import gmsh_crack_e2e
    if not args or args[0].startswith("-"):
        print(__doc__)
        return 2
    folder = os.path.abspath(args[0])
    names = args[2].split(",") if len(args) > 2 and args[1] == "--cases" else None
    os.makedirs(folder, exist_ok=True)
    for case in gmsh_crack_e2e.CASES.values():
        if getattr(case, "gmsh", None) and (names is None or case.name in names):
            deck, count = case.gmsh_deck(folder)
            with open(os.path.join(folder, case.name + ".inp"), "w") as out:
                out.write(deck)
            os.remove(os.path.join(folder, case.name + "_gmsh.inp"))
            print("%s: %d nodes" % (case.name, count))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
