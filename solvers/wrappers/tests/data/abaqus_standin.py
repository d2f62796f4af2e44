#!/usr/bin/env python3
"""Stand-in for the ABAQUS launcher in tests (put first on PATH as `abaqus`).

abaqus job=NAME ...        reads NAME.inp (*NODE, *ELEMENT) in the working
                           directory and writes NAME.dat ending "ANALYSIS
                           COMPLETE"; STANDIN_DAT replaces the listing's text
                           ("none": no listing at all).
abaqus python stressDtpFile.py   copies the .odb it names (a .dtp text in
                           tests) to the .dtp it names, in the directory it enters.
abaqus python SCRIPT.py    reads `directory` and `file_name` from the script,
                           reads file_name.inp there and writes file_name.dtp:
                           displacements of a uniform strain (STANDIN_STRAIN
                           "exx,eyy,ezz", default 0.001,0,0), or with
                           STANDIN_KFIELD "K,E,nu,x0,y0" the plane-strain mode I
                           Williams field of a straight front along z through
                           (x0, y0), the crack lying on y = y0 behind x0; or
                           "KI,KII,KIII,E,nu;FRONT" the mixed-mode field in the
                           local frame (e1 ahead, e2 the crack normal, e3 =
                           e1 x e2) of the nearest point of FRONT:
                           "line,px,py,pz,tx,ty,tz,nx,ny,nz" (a point, the
                           tangent t, the normal n; e1 = n x t) or
                           "circle,cx,cy,cz,R,nx,ny,nz" (the crack the disc
                           inside) or "ellipse,cx,cy,cz,a,b" (the crack the
                           ellipse of semi-axes a along x and b along y in the
                           plane z = cz, normal +z). A node on the crack faces takes theta =
                           +-pi by the side of the centroid of an element
                           holding it.
abaqus cae noGUI=SCRIPT.py reads the surface deck and the job name of the
                           volume-meshing script and writes JOB.inp beside the
                           deck: every surface triangle made a tetrahedron with
                           a fourth node inside. STANDIN_VOLUME "fail:N" writes
                           nothing and exits with N; "empty" writes the nodes
                           without elements.
Every call appends its arguments (one Python repr line) to STANDIN_LOG.
"""
import ast
import math
import os
import sys


def log_call():
    path = os.environ.get("STANDIN_LOG")
    if path:
        with open(path, "a") as out:
            out.write(repr(sys.argv[1:]) + "\n")


def read_deck(deck):
    """The nodes (id: [x, y, z]) and the elements (node id lists) of a deck."""
    nodes = {}
    elements = []
    mode = None
    pending = ""
    with open(deck) as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("**"):
                continue
            if line.startswith("*"):
                word = line.split(",")[0].strip().upper()
                mode = "node" if word == "*NODE" else "elem" if word == "*ELEMENT" else None
                continue
            if mode == "node":
                fields = [v for v in line.split(",") if v.strip()]
                nodes[int(fields[0])] = [float(v) for v in fields[1:4]] + [0.0] * (4 - len(fields))
            elif mode == "elem":
                # An element's node list goes on while its line ends with a comma.
                pending += line
                if pending.endswith(","):
                    continue
                fields = [int(v) for v in pending.split(",") if v.strip()]
                elements.append(fields[1:])
                pending = ""
    return nodes, elements


def read_nodes(deck):
    nodes, elements = read_deck(deck)
    return nodes, len(elements)


def sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [v / n for v in a]


def local_frame(front, p):
    """(dx, dy, e1, e2, e3) of a point in the frame of its nearest front point."""
    kind = front[0]
    v = [float(x) for x in front[1:]]
    if kind == "line":
        origin, t, n = v[0:3], unit(v[3:6]), unit(v[6:9])
        e2, e3 = n, t
        e1 = cross(e2, e3)
        q = sub(p, origin)
        return dot(q, e1), dot(q, e2), e1, e2, e3
    if kind == "ellipse":
        return ellipse_frame(v[0:3], v[3], v[4], p)
    centre, radius, n = v[0:3], v[3], unit(v[4:7])
    q = sub(p, centre)
    h = dot(q, n)
    w = [q[i] - h * n[i] for i in range(3)]
    rho = math.sqrt(dot(w, w))
    e1 = [w[i] / rho for i in range(3)] if rho > 0.0 else unit(cross(n, [1.0, 0.0, 0.0]))
    e3 = cross(e1, n)
    return rho - radius, h, e1, n, e3


def ellipse_frame(centre, a, b, p):
    """The local frame of the nearest point of an ellipse in a plane z = const."""
    x, y = p[0] - centre[0], p[1] - centre[1]

    def distance2(t):
        return (a * math.cos(t) - x) ** 2 + (b * math.sin(t) - y) ** 2

    samples = 720
    step = 2.0 * math.pi / samples
    best = min(range(samples), key=lambda i: distance2(i * step)) * step
    lo, hi = best - step, best + step
    for _ in range(60):
        m1, m2 = lo + (hi - lo) / 3.0, hi - (hi - lo) / 3.0
        if distance2(m1) < distance2(m2):
            hi = m2
        else:
            lo = m1
    t = 0.5 * (lo + hi)
    q = [a * math.cos(t), b * math.sin(t)]
    e1 = unit([math.cos(t) / a, math.sin(t) / b, 0.0])
    e2 = [0.0, 0.0, 1.0]
    dx = (x - q[0]) * e1[0] + (y - q[1]) * e1[1]
    return dx, p[2] - centre[2], e1, e2, cross(e1, e2)


def williams(ks, e, nu, r, theta):
    """Plane-strain modes I and II and antiplane mode III, local components."""
    k1, k2, k3 = ks
    mu = e / (2.0 * (1.0 + nu))
    kappa = 3.0 - 4.0 * nu
    f = math.sqrt(r / (2.0 * math.pi)) / (2.0 * mu)
    s, c = math.sin(theta / 2.0), math.cos(theta / 2.0)
    u1 = f * (k1 * c * (kappa - 1.0 + 2.0 * s * s) + k2 * s * (kappa + 1.0 + 2.0 * c * c))
    u2 = f * (k1 * s * (kappa + 1.0 - 2.0 * c * c) - k2 * c * (kappa - 1.0 - 2.0 * s * s))
    u3 = 4.0 * f * k3 * s
    return u1, u2, u3


def mixed_field(kfield, nodes, elements):
    """Displacements of every node under the mixed-mode field that the
    STANDIN_KFIELD text "KI,KII,KIII,E,nu;FRONT" describes."""
    values, front = kfield.split(";")
    k1, k2, k3, e, nu = (float(x) for x in values.split(","))
    front = front.split(",")
    # The side of a crack-face node: that of the centroid of an element holding it.
    side = {}
    for element in elements:
        centroid = [sum(nodes[i][a] for i in element) / len(element) for a in range(3)]
        _, dy, _, _, _ = local_frame(front, centroid)
        for i in element:
            side.setdefault(i, 1.0 if dy > 0.0 else -1.0)
    result = {}
    for node, p in nodes.items():
        dx, dy, e1, e2, e3 = local_frame(front, p)
        r = math.hypot(dx, dy)
        if abs(dy) <= 1e-9 * max(1.0, r) and dx < 0.0:
            theta = math.pi * side.get(node, 1.0)
        else:
            theta = math.atan2(dy, dx)
        u1, u2, u3 = williams((k1, k2, k3), e, nu, r, theta)
        result[node] = tuple(u1 * e1[i] + u2 * e2[i] + u3 * e3[i] for i in range(3))
    return result


def tetrahedra(nodes, triangles):
    """One tetrahedron of positive volume on every triangle of a closed
    surface, its fourth node a new one inside; the new nodes are added."""
    outward = sum(dot(nodes[a], cross(nodes[b], nodes[c])) for a, b, c in triangles) > 0
    next_id = max(nodes) + 1
    result = []
    for a, b, c in triangles:
        pa, pb, pc = nodes[a], nodes[b], nodes[c]
        normal = cross(sub(pb, pa), sub(pc, pa))
        length = math.sqrt(dot(normal, normal))
        depth = 0.3 * math.sqrt(length / 2.0) * (-1.0 if outward else 1.0) / length
        apex = [(pa[i] + pb[i] + pc[i]) / 3.0 + depth * normal[i] for i in range(3)]
        nodes[next_id] = apex
        if dot(normal, sub(apex, pa)) < 0:
            b, c = c, b
        result.append([a, b, c, next_id])
        next_id += 1
    return result


def run_cae(script):
    values = {}
    with open(script) as f:
        for line in f:
            for start in ("os.chdir(", "mdb.ModelFromInputFile(", "mdb.Job("):
                if line.startswith(start):
                    values[start] = ast.parse(line.strip()).body[0].value
    keyword = lambda call, name: ast.literal_eval([k.value for k in call.keywords if k.arg == name][0])
    os.chdir(ast.literal_eval(values["os.chdir("].args[0]))
    deck = keyword(values["mdb.ModelFromInputFile("], "inputFileName")
    job = keyword(values["mdb.Job("], "name")
    setting = os.environ.get("STANDIN_VOLUME", "")
    if setting.startswith("fail:"):
        return int(setting[5:])
    nodes, elements = read_deck(deck)
    solids = [] if setting == "empty" else tetrahedra(nodes, [e for e in elements if len(e) == 3])
    with open(job + ".inp", "w") as out:
        out.write("*Heading\nvolume mesh\n*Node\n")
        for node in sorted(nodes):
            out.write("%d, %.17g, %.17g, %.17g\n" % tuple([node] + nodes[node][:3]))
        if solids:
            out.write("*Element, type=C3D4\n")
            for number, solid in enumerate(solids, 1):
                out.write("%d, %d, %d, %d, %d\n" % tuple([number] + solid))
    return 0


def displacement(p):
    kfield = os.environ.get("STANDIN_KFIELD")
    if kfield:
        k, e, nu, x0, y0 = (float(v) for v in kfield.split(","))
        g = e / (2.0 * (1.0 + nu))
        kappa = 3.0 - 4.0 * nu
        dx, dy = p[0] - x0, p[1] - y0
        r = math.hypot(dx, dy)
        theta = math.atan2(dy, dx)
        f = k / (2.0 * g) * math.sqrt(r / (2.0 * math.pi))
        s, c = math.sin(theta / 2.0), math.cos(theta / 2.0)
        return (f * c * (kappa - 1.0 + 2.0 * s * s), f * s * (kappa + 1.0 - 2.0 * c * c), 0.0)
    strain = [float(v) for v in os.environ.get("STANDIN_STRAIN", "0.001,0,0").split(",")]
    return tuple(strain[i] * p[i] for i in range(3))


def run_job(job):
    nodes, elements = read_nodes(job + ".inp")
    text = os.environ.get("STANDIN_DAT")
    if text == "none":
        return 0
    if text is None:
        text = "  %d NODES, %d ELEMENTS\n\n THE ANALYSIS HAS BEEN COMPLETED\n\n ANALYSIS COMPLETE\n" % (
            len(nodes), elements)
    with open(job + ".dat", "w") as out:
        out.write(text)
    return 0


def first_call_literal(line):
    for node in ast.walk(ast.parse(line.strip())):
        if isinstance(node, ast.Call):
            return ast.literal_eval(node.args[0])
    return None


def run_conversion(script):
    """stressDtpFile.py: the .odb of the stand-in is the text of a .dtp."""
    with open(script) as f:
        ast.parse(f.read())  # a script of Python 3 syntax must parse whole
    names = {}
    with open(script) as f:
        for line in f:
            for key, start in (("dir", "os.chdir("), ("odb", "odb = openOdb("), ("dtp", "fw = open(")):
                if line.startswith(start):
                    names[key] = first_call_literal(line)
    os.chdir(names["dir"])
    with open(names["odb"]) as source, open(names["dtp"], "w") as out:
        out.write(source.read())
    return 0


def run_script(script):
    with open(script) as f:
        if "directory = " not in f.read():
            return run_conversion(script)
    values = {}
    with open(script) as f:
        for line in f:
            for name in ("directory", "file_name"):
                if line.startswith(name + " = "):
                    values[name] = ast.literal_eval(line[len(name) + 3:].strip())
    os.chdir(values["directory"])
    base = values["file_name"]
    nodes, elements = read_deck(base + ".inp")
    kfield = os.environ.get("STANDIN_KFIELD", "")
    mixed = mixed_field(kfield, nodes, elements) if ";" in kfield else None
    with open(base + ".dtp", "w") as out:
        out.write("NUM STEP 1\nLOADSTEP 1\nTIME 1.0\nDISPLACEMENT\n")
        for node in sorted(nodes):
            u = mixed[node] if mixed else displacement(nodes[node])
            out.write("%d %.17g %.17g %.17g\n" % (node, u[0], u[1], u[2]))
    return 0


def main(args):
    log_call()
    if len(args) >= 2 and args[0] == "python":
        return run_script(args[1])
    if len(args) >= 2 and args[0] == "cae" and args[1].startswith("noGUI="):
        return run_cae(args[1][6:])
    for arg in args:
        if arg.startswith("job="):
            return run_job(arg[4:])
    sys.stderr.write("abaqus stand-in: no job\n")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
