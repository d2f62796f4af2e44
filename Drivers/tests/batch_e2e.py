#!/usr/bin/env python3
"""Batch mode end to end with a real solver: the zorva3d executable runs
three batch scripts on a block with a penny crack, the ABAQUS runs going to
CalculiX through the test-only stand-in (standin/abaqus, first on PATH).

Usage: batch_e2e.py ZORVA3D_EXECUTABLE [WORK_DIRECTORY]
Fails (never skips) when ccx is missing."""
import os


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
