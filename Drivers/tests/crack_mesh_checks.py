"""Checks of a cracked ABAQUS deck as the program writes it: no inverted
element, no two nodes on one point but the paired nodes of the crack faces,
every open face of the mesh either on the box's surface or on the crack
plane, where each has its partner on the other crack face."""
import math

# Nodes of each element kind, and the kind's corner count.
NODE_COUNTS = {"C3D20": 20, "C3D20R": 20, "C3D15": 15, "C3D13": 13, "C3D10": 10, "C3D10M": 10,
               "C3D8": 8, "C3D8R": 8, "C3D8I": 8, "C3D6": 6, "C3D5": 5, "C3D4": 4}
CORNERS = {20: 8, 15: 6, 13: 5, 10: 4, 8: 8, 6: 6, 5: 5, 4: 4}
# Per corner count: the faces (outward by the right-hand rule), and per
# corner the three corners whose edges form a right-handed frame in a sound
# element (the apex of a pyramid has none: its four edges are not a frame).
FACES = {
    8: [(0, 3, 2, 1), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)],
    6: [(0, 2, 1), (3, 4, 5), (0, 1, 4, 3), (1, 2, 5, 4), (2, 0, 3, 5)],
    5: [(0, 3, 2, 1), (0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4)],
    4: [(0, 2, 1), (0, 1, 3), (1, 2, 3), (2, 0, 3)],
}
# Per node count of a quadratic kind: the corner pairs of its edges, the
# edges' mid-side nodes in order after the corners.
EDGES = {
    20: [(0, 1), (1, 2), (2, 3), (3, 0), (4, 5), (5, 6), (6, 7), (7, 4), (0, 4), (1, 5), (2, 6), (3, 7)],
    15: [(0, 1), (1, 2), (2, 0), (3, 4), (4, 5), (5, 3), (0, 3), (1, 4), (2, 5)],
    13: [(0, 1), (1, 2), (2, 3), (3, 0), (0, 4), (1, 4), (2, 4), (3, 4)],
    10: [(0, 1), (1, 2), (2, 0), (0, 3), (1, 3), (2, 3)],
}
FRAMES = {
    8: [(1, 3, 4), (2, 0, 5), (3, 1, 6), (0, 2, 7), (7, 5, 0), (4, 6, 1), (5, 7, 2), (6, 4, 3)],
    6: [(1, 2, 3), (2, 0, 4), (0, 1, 5), (5, 4, 0), (3, 5, 1), (4, 3, 2)],
    5: [(1, 3, 4), (2, 0, 4), (3, 1, 4), (0, 2, 4)],
    4: [(1, 2, 3), (2, 0, 3), (0, 1, 3), (1, 0, 2)],
}


class DeckError(Exception):
    pass


def read_deck(path):
    """Nodes {id: (x, y, z)} and elements [(id, kind, [node ids])] of an
    ABAQUS deck's *NODE and *ELEMENT blocks."""
    nodes, elements = {}, []
    block, kind, pending = None, None, []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            stripped = line.strip()
            if not stripped or stripped.startswith("**"):
                continue
            if stripped.startswith("*"):
                if pending:
                    raise DeckError("%s line %d: element %s is not complete" % (path, number, pending[0]))
                words = [w.strip().upper() for w in stripped.split(",")]
                block = words[0]
                kind = next((w.split("=", 1)[1].strip() for w in words[1:] if w.startswith("TYPE=")), None)
                if block == "*ELEMENT" and kind not in NODE_COUNTS:
                    raise DeckError("%s line %d: element type %s is not checked here" % (path, number, kind))
                continue
            fields = [w for w in stripped.split(",") if w.strip()]
            try:
                if block == "*NODE":
                    nodes[int(fields[0])] = tuple(float(v) for v in fields[1:4])
                elif block == "*ELEMENT":
                    pending += [int(v) for v in fields]
                    if len(pending) >= NODE_COUNTS[kind] + 1:
                        elements.append((pending[0], kind, pending[1:NODE_COUNTS[kind] + 1]))
                        pending = []
            except (ValueError, IndexError):
                raise DeckError("%s line %d: unreadable %s line" % (path, number, block))
    return nodes, elements


def sub(p, q):
    return (p[0] - q[0], p[1] - q[1], p[2] - q[2])


def cross(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def dot(u, v):
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]


def norm(u):
    return math.sqrt(dot(u, u))


def smallest_frame(points, corners):
    """The smallest corner Jacobian of an element, scaled by its three edge
    lengths (1 for a right-angled corner, negative where inverted); corners
    with a collapsed edge (a degenerated brick) are passed over."""
    smallest = None
    for corner, frame in enumerate(FRAMES[len(corners)]):
        edges = [sub(points[corners[n]], points[corners[corner]]) for n in frame]
        lengths = [norm(e) for e in edges]
        if min(lengths) == 0.0:
            continue
        value = dot(cross(edges[0], edges[1]), edges[2]) / (lengths[0] * lengths[1] * lengths[2])
        smallest = value if smallest is None else min(smallest, value)
    return smallest


def coincident_groups(points, ids, tolerance):
    """Groups of two or more of the nodes that lie within tolerance of each other."""
    cells = {}
    for node in ids:
        p = points[node]
        cells.setdefault(tuple(int(math.floor(v / tolerance)) for v in p), []).append(node)
    parent = {}

    def root(n):
        while parent.get(n, n) != n:
            n = parent[n]
        return n
    for cell, members in cells.items():
        near = []
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    near += cells.get((cell[0] + dx, cell[1] + dy, cell[2] + dz), [])
        for a in members:
            for b in near:
                if a < b and norm(sub(points[a], points[b])) <= tolerance:
                    parent[root(b)] = root(a)
    groups = {}
    for node in parent:
        groups.setdefault(root(node), set()).add(node)
    for node, group in groups.items():
        group.add(node)
    return [sorted(g) for g in groups.values()]


def polygon_area(points):
    total = (0.0, 0.0, 0.0)
    for a, b in zip(points, points[1:] + points[:1]):
        c = cross(a, b)
        total = (total[0] + c[0], total[1] + c[1], total[2] + c[2])
    return 0.5 * norm(total)


def curved_area(points, ring, midsides):
    """The area of a flat face whose edges run through their mid-side nodes
    (midsides: the pair of corner ids -> the mid-side id), each edge a
    parabola: the corners' polygon and, for each edge, the segment between
    chord and parabola, two thirds of the chord times the mid-side's offset
    from it (outward adds, inward takes away)."""
    corners = [points[n] for n in ring]
    area = polygon_area(corners)
    total = (0.0, 0.0, 0.0)
    for a, b in zip(corners, corners[1:] + corners[:1]):
        c = cross(a, b)
        total = (total[0] + c[0], total[1] + c[1], total[2] + c[2])
    length = norm(total)
    if length == 0.0:
        return area
    normal = tuple(v / length for v in total)
    for a, b in zip(ring, ring[1:] + ring[:1]):
        middle = midsides.get(frozenset((a, b)))
        if middle is None:
            continue
        pa, pb = points[a], points[b]
        offset = sub(points[middle], tuple(0.5 * (u + v) for u, v in zip(pa, pb)))
        area += 2.0 / 3.0 * dot(offset, cross(sub(pb, pa), normal))
    return area


def front_chains(crack, doubled):
    """The crack fronts as chains of corner nodes: the edges of crack faces
    between nodes that are not doubled (a front node belongs to both crack
    faces). Returns lists of node ids, each from one end to the other (a
    closed front starts and ends at the same node)."""
    edges = set()
    for ring in crack:
        for a, b in zip(ring, ring[1:] + ring[:1]):
            if a not in doubled and b not in doubled:
                edges.add(frozenset((a, b)))
    links = {}
    for edge in edges:
        a, b = tuple(edge)
        links.setdefault(a, []).append(b)
        links.setdefault(b, []).append(a)
    chains, seen = [], set()
    starts = [n for n, near in links.items() if len(near) == 1] + list(links)
    for start in starts:
        if start in seen:
            continue
        chain, node = [start], start
        seen.add(start)
        while True:
            ahead = [n for n in links[node] if n not in seen]
            if not ahead:
                if len(chain) > 2 and start in links[node]:
                    chain.append(start)
                break
            node = ahead[0]
            seen.add(node)
            chain.append(node)
        chains.append(chain)
    return chains


def check_cracked_deck(checks, path, box, plane_z, crack_area, label, open_front=True, plane_tolerance=None,
                       fronts=1, front=None, on_surface=None):
    """The mesh checks of a deck of a box (low, high corners) cracked in the
    plane z = plane_z; crack_area is the area the crack covers inside the
    box (the crack faces of one side, their edges curved through their
    mid-side nodes, must add up to it within 1 %; None: not checked). With open_front the crack must have that many fronts, their
    ends on the box's surface within 1e-6 of the box's size; when false one
    closed front; None: the fronts are not looked for. Crack faces lie
    within plane_tolerance of the plane (by default 1e-6 of the box's size,
    as nodes on one point do). A list given as front receives the positions
    of the first open front's corner nodes, from one end to the other.
    on_surface(point) says whether a point lies on a free surface of the
    body besides the box's faces (the bore of a hole).
    Returns the fronts' end points, two a front (empty when not found)."""
    try:
        points, elements = read_deck(path)
    except (OSError, DeckError) as error:
        checks.check(False, "%s: deck readable (%s)" % (label, error))
        return []
    size = max(h - l for l, h in zip(*box))
    tolerance = 1e-6 * size
    used = set()
    inverted = []
    missing = []
    worst = 1.0
    faces = {}
    midsides = {}
    for element, kind, ids in elements:
        if any(n not in points for n in ids):
            missing.append(element)
            continue
        used.update(ids)
        corners = ids[:CORNERS[NODE_COUNTS[kind]]]
        for k, (p, q) in enumerate(EDGES.get(len(ids), [])):
            if corners[p] != corners[q]:
                midsides[frozenset((corners[p], corners[q]))] = ids[len(corners) + k]
        value = smallest_frame(points, corners)
        if value is None or value <= 0.0:
            inverted.append(element)
        else:
            worst = min(worst, value)
        for face in FACES[len(corners)]:
            ring = []
            for n in face:
                if corners[n] not in ring:
                    ring.append(corners[n])
            if len(ring) >= 3:
                faces.setdefault(frozenset(ring), []).append(ring)
    checks.check(not missing, "%s: %d elements, every node defined%s" % (
        label, len(elements), "" if not missing else " (not in elements %s)" % missing[:5]))
    checks.check(not inverted, "%s: no inverted element (smallest scaled corner Jacobian %.3g)%s" % (
        label, worst, "" if not inverted else "; inverted: %s" % inverted[:10]))

    near = tolerance if plane_tolerance is None else plane_tolerance
    on_plane = lambda n: abs(points[n][2] - plane_z) <= near  # noqa: E731
    groups = coincident_groups(points, used, tolerance)
    stray = [g for g in groups if len(g) != 2 or not all(on_plane(n) for n in g)]
    checks.check(not stray, "%s: no duplicate node but %d crack-face pairs%s" % (
        label, len(groups), "" if not stray else "; off the crack: %s" % [
            (g, points[g[0]]) for g in stray[:3]]))

    shared = [k for k, v in faces.items() if len(v) > 2]
    checks.check(not shared, "%s: no face shared by more than two elements%s" % (
        label, "" if not shared else " (%d)" % len(shared)))
    open_faces = [v[0] for v in faces.values() if len(v) == 1]
    on_box = lambda ring: any(all(abs(points[n][axis] - box[side][axis]) <= tolerance for n in ring)  # noqa: E731
                              for axis in range(3) for side in (0, 1)) or \
        (on_surface is not None and all(on_surface(points[n]) for n in ring))
    inner = [ring for ring in open_faces if not on_box(ring)]
    loose = [ring for ring in inner if not all(on_plane(n) for n in ring)]
    crack = [ring for ring in inner if all(on_plane(n) for n in ring)]
    checks.check(not loose, "%s: every open face on the box or on the crack plane%s" % (
        label, "" if not loose else "; %d others, at %s" % (len(loose), [points[n] for n in loose[0]])))
    places = {}
    for ring in crack:
        key = tuple(sorted(tuple(round(v / tolerance) for v in points[n]) for n in ring))
        places.setdefault(key, []).append(ring)
    unpaired = [v for v in places.values() if len(v) != 2 or set(v[0]) == set(v[1])]
    area = sum(curved_area(points, v[0], midsides) for v in places.values())
    checks.check(len(crack) > 0 and not unpaired, "%s: %d crack faces, each paired with one on the other side%s" % (
        label, len(crack), "" if not unpaired else "; %d unpaired" % len(unpaired)))
    if crack_area is not None:
        checks.check(abs(area - crack_area) <= 0.01 * crack_area, "%s: crack faces cover %.4g, the crack %.4g (1 %%)"
                     % (label, area, crack_area))
    if open_front is None:
        return []
    doubled = set(n for g in groups for n in g)
    chains = front_chains(crack, doubled)
    closed = [c for c in chains if len(c) > 2 and c[0] == c[-1]]
    if not open_front:
        checks.check(len(chains) == 1 and len(closed) == 1, "%s: one closed front (%d fronts, %d closed, %s nodes)"
                     % (label, len(chains), len(closed), [len(c) for c in chains]))
        return []
    if not checks.check(len(chains) == fronts and not closed, "%s: %d open front%s (%d fronts, %d closed, %s nodes)"
                        % (label, fronts, "" if fronts == 1 else "s", len(chains), len(closed),
                           [len(c) for c in chains])):
        return []
    ends = [points[chain[n]] for chain in chains for n in (0, -1)]
    if front is not None:
        front[:] = [points[n] for n in chains[0]]
    for p in ends:
        gap = min(min(abs(p[n] - box[0][n]), abs(p[n] - box[1][n])) for n in range(3))
        if on_surface is not None and on_surface(p):
            gap = 0.0
        checks.check(gap <= tolerance, "%s: front end (%.6g, %.6g, %.6g) on the surface (off by %.2g)"
                     % (label, p[0], p[1], p[2], gap))
    return ends
