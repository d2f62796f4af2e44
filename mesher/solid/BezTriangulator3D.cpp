/*
 * Triangulates a patch inside a closed vertex loop, supplying curved-edge geometry to the
 * Triangulator base. Triangulate loads the loop, stores its boundary polylines, derives the
 * reference normal and the slit twins, then hands control to the base. An edge is represented by
 * seven points cached under a key that ignores vertex order: boundary edges are stored up front
 * from their curves, inner edges are built from the patch on first request. The crossing and
 * folding tests work on these polylines and take the reference normal as up.
 */
#include "mesher/solid/BezTriangulator3D.h"

#include "geometry/CubicBezCurve.h"

#include <cstdlib>
#include <ostream>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;
using ZTools::Vec2D;

List<UTriple<int>> BezTriangulator3D::Triangulate(const List<Trivex>& positions, const List<Vec2D>& params,
                                                  const List<CartEdge>& boundary, const ZTools::CubicBezSurf& patch)
{
    // Only the addresses are kept, so params and patch must outlive every later call of EdgeCurve
    // or EdgeNormals.
    paramCoords = &params;
    surface = &patch;
    points.Clear();
    edgeCurves.Clear();
    // Comes before the box, normal and twin search, which read points. Storing the boundary
    // polylines now also keeps EdgeCurve from building those edges from the patch.
    SetBoundaryPolylines(positions, boundary);
    const int n = points.Count();
    if (debugStream) {
        for (int i = 0; i < n; ++i) {
            DumpLine("v", &points[i], 1);
            DumpLine("t", &points[i], 1, i);
            const List<Trivex>& polyline = edgeCurves.Get(EdgeKey::Of(i, (i + 1) % n));
            for (int k = 0; k + 1 < polyline.Count(); ++k) {
                DumpLine("e", &polyline[k], 2);
                DumpLine("v", &polyline[k], 1);
            }
        }
        *debugStream << "f\n" << std::flush;
    }
    const double size = BoxDiagonal(points);
    // Scales with the loop: a box diagonal of 50 gives 5e-11.
    const double tolerance = size * 1e-12;
    normal = LoopNormal(points);
    twinEdges.Clear();
    // Loops of three or four vertices keep an empty twin table, so CrossesFront exempts no slit
    // sides for them.
    if (n > 4)
        FindTwinEdges(tolerance);
    paramMin = 1e-12;
    paramMax = 0.999999999999;
    return Triangulator::Triangulate(n, tolerance, size);
}

// Boundary polyline i runs in loop order from vertex i to i + 1, also the
// closing edge, whose key is (0, n - 1).
void BezTriangulator3D::SetBoundaryPolylines(const List<Trivex>& positions, const List<CartEdge>& boundary)
{
    const int n = positions.Count();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        points.Append(positions[i]);
        List<Trivex> polyline(7);
        polyline.Append(positions[i]);
        // Only the parameters 1/6 to 5/6 come from the curve; the ends are copied from positions,
        // so adjoining polylines share exactly the same point. boundary[i] must run from vertex i
        // to the next, or the samples would double back.
        for (int k = 1; k <= 5; ++k)
            polyline.Append(boundary[i].Evaluate(k / 6.0));
        polyline.Append(positions[j]);
        edgeCurves.Set(EdgeKey::Of(i, j), std::move(polyline));
    }
}

bool BezTriangulator3D::IsBoundarySide(int a, int b) const
{
    // Vertices are numbered round the loop: with 6 points, 5 and 0 differ by 5 and are neighbours
    // too.
    const int difference = std::abs(a - b);
    return difference == 1 || difference == points.Count() - 1;
}

bool BezTriangulator3D::PolylinesCross(const List<Trivex>& inner, const List<Trivex>& outer)
{
    // Index of the last segment, not of the last point: seven points give segments 0 to 5.
    const int outerLast = outer.Count() - 2;
    const int innerLast = inner.Count() - 2;
    for (int j = 0; j <= outerLast; ++j) {
        const bool outerEnd = j == 0 || j == outerLast;
        for (int k = 0; k <= innerLast; ++k) {
            // Set when either segment is the first or last of its polyline, which is where edges
            // sharing a vertex touch.
            const bool ends = outerEnd || k == 0 || k == innerLast;
            if (SegmentsCrossInSpace(inner[k], inner[k + 1], outer[j], outer[j + 1], normal, ends))
                return true;
        }
    }
    return false;
}

bool BezTriangulator3D::CrossesFront(int a, int b, int c)
{
    // For unit normals, 0.7 rejects a candidate tilted more than about 45 degrees from the loop's
    // normal.
    if (CandidateNormal(a, b, c).Dot(normal) < 0.7)
        return true;
    const EdgeKey keyAC = EdgeKey::Of(a, c);
    const EdgeKey keyBC = EdgeKey::Of(b, c);
    const List<Trivex>& lineAC = EdgeCurve(keyAC);
    const List<Trivex>& lineBC = EdgeCurve(keyBC);
    for (auto entry : frontEdges) {
        const Edge& edge = edges[entry.value];
        const int from = vertUses[edge.startUse].vertex;
        const int to = vertUses[edge.endUse].vertex;
        // The edge the candidate is built on; its direction on the front is a to b.
        if (from == a && to == b)
            continue;
        // A front edge that is one of the new edges is not tested against it.
        bool testA = true;
        bool testB = true;
        if (from == c) {
            if (to == a)
                testA = false;
            else if (to == b)
                testB = false;
        } else if (to == c) {
            if (from == a)
                testA = false;
            else if (from == b)
                testB = false;
        }
        // The two sides of a slit lie on each other by construction.
        const EdgeKey frontKey = EdgeKey::Of(from, to);
        if (const EdgeKey* twin = twinEdges.Find(frontKey)) {
            // Just the side lying on its twin is exempt; the other new side is still tested
            // against this front edge.
            if (*twin == keyAC)
                testA = false;
            if (*twin == keyBC)
                testB = false;
        }
        if (!testA && !testB)
            continue;
        const List<Trivex>& front = EdgeCurve(frontKey);
        if (testA && PolylinesCross(lineAC, front))
            return true;
        if (testB && PolylinesCross(lineBC, front))
            return true;
    }
    const int triangle[3] = {a, b, c};
    for (int j = 0; j < 3; ++j) {
        // The middle argument is the corner under test, so the calls take b, c and a in turn.
        if (CornerFolds(triangle[j], triangle[(j + 1) % 3], triangle[(j + 2) % 3]))
            return true;
    }
    return false;
}

// The corner f between the sides (e, f) and (f, d) folds over when the
// polylines leave f turning against the reference normal.
bool BezTriangulator3D::CornerFolds(int e, int f, int d)
{
    // Equal steps in vertex number are passed over, as with the consecutive vertices 3, 4, 5.
    if (std::abs(e - f) == std::abs(f - d))
        return false;
    const List<Trivex>& incoming = EdgeCurve(EdgeKey::Of(e, f));
    const List<Trivex>& outgoing = EdgeCurve(EdgeKey::Of(f, d));
    // Tells which end of the stored polyline is f. Inner edges run from the lower to the higher
    // vertex, but boundary edges run in loop order: with 6 points, the side from 5 to 0 ends at 0.
    // The samples next to f then give the directions at the corner itself, not those of the
    // chords.
    const bool incomingEndsAtF = IsBoundarySide(e, f) || e < f;
    const Trivex before = incomingEndsAtF ? incoming[-2] : incoming[1];
    const Trivex corner = incomingEndsAtF ? incoming[-1] : incoming[0];
    const bool outgoingStartsAtF = IsBoundarySide(f, d) || f < d;
    const Trivex after = outgoingStartsAtF ? outgoing[1] : outgoing[-2];
    // With the normal along +z, corner (0, 0), before (0, 1) and after (1, 0) give +z, an upright
    // corner; swapping the two gives -z, a fold. Normalizing leaves only the direction, and the
    // limit of -0.6 lets a corner lean past upright before it counts as folded.
    const Trivex m = (after - corner).Cross(before - corner).Normalized();
    return m.Dot(normal) < -0.6;
}

bool BezTriangulator3D::ClosingTriangleCrosses(int a, int b, int c)
{
    const List<Trivex>* lines[3] = {&EdgeCurve(EdgeKey::Of(a, b)), &EdgeCurve(EdgeKey::Of(b, c)),
                                    &EdgeCurve(EdgeKey::Of(c, a))};
    for (int d = 0; d < 3; ++d) {
        // Takes each pair of sides once: bc with ab, ca with bc, ab with ca. The front is not
        // consulted.
        if (PolylinesCross(*lines[(d + 1) % 3], *lines[d]))
            return true;
    }
    return false;
}

bool BezTriangulator3D::SwappedTriangleCrosses(int a, int b, int c)
{
    const List<Trivex>& line = EdgeCurve(EdgeKey::Of(b, c));
    const List<Trivex>& second = EdgeCurve(EdgeKey::Of(c, a));
    const List<Trivex>& third = EdgeCurve(EdgeKey::Of(a, b));
    // Only the side bc is tested, against both others; ca and ab are not compared with each other.
    return PolylinesCross(second, line) || PolylinesCross(third, line);
}

void BezTriangulator3D::SetTwins(const EdgeKey& first, const EdgeKey& second)
{
    // Stored both ways, so a lookup from either side of the slit finds the other.
    twinEdges.Set(first, second);
    twinEdges.Set(second, first);
}

void BezTriangulator3D::FindTwinEdges(double tolerance)
{
    const int n = points.Count();
    for (int d = 0; d < n; ++d) {
        int c = (d - 1 + n) % n;
        int b = (d + 1) % n;
        if (points[b].Distance(points[c]) > tolerance)
            continue;
        // Vertex d is the tip of a slit when its two neighbours coincide. In a loop of 8 with
        // points 1 and 3 together, d = 2 pairs edge (1, 2) with (2, 3); if 0 and 4 also coincide,
        // the walk below adds (0, 1) with (3, 4).
        SetTwins(EdgeKey::Of(c, d), EdgeKey::Of(d, b));
        // Outwards along the slit; a loop that folds back on itself entirely
        // is walked once round.
        for (int step = 0; step < n / 2; ++step) {
            const int nextB = (b + 1) % n;
            const int nextC = (c - 1 + n) % n;
            if (!(points[nextB].Distance(points[nextC]) < tolerance))
                break;
            SetTwins(EdgeKey::Of(nextC, c), EdgeKey::Of(b, nextB));
            b = nextB;
            c = nextC;
        }
    }
}

const List<Trivex>& BezTriangulator3D::EdgeCurve(const EdgeKey& key)
{
    if (const List<Trivex>* polyline = edgeCurves.Find(key))
        return *polyline;
    const Vec2D uvA = (*paramCoords)[key.low];
    const Vec2D uvB = (*paramCoords)[key.high];
    // Points at one and two thirds of the straight parameter line: from (0, 0) to (0.9, 0) they
    // are (0.3, 0) and (0.6, 0). The curve's ends come from points instead, so inner edges meet
    // the loop's vertices exactly.
    const Vec2D first = (2.0 * uvA + uvB) / 3.0;
    const Vec2D second = (uvA + 2.0 * uvB) / 3.0;
    const CubicBezCurve curve(points[key.low], surface->Evaluate(first.x, first.y),
                              surface->Evaluate(second.x, second.y), points[key.high], true);
    List<Trivex> polyline(7);
    // Stored from low to high vertex, the direction CornerFolds assumes for inner edges.
    polyline.Append(points[key.low]);
    for (int i = 1; i <= 5; ++i)
        polyline.Append(curve.Evaluate(i / 6.0));
    polyline.Append(points[key.high]);
    edgeCurves.Set(key, std::move(polyline));
    return edgeCurves.Get(key);
}

Trivex BezTriangulator3D::UnitPatchNormal(const Vec2D& uv) const
{
    return surface->Normal(uv.x, uv.y).Normalized();
}

const List<Trivex>& BezTriangulator3D::EdgeNormals(const EdgeKey& key)
{
    if (const List<Trivex>* normals = edgeNormals.Find(key))
        return *normals;
    const Vec2D uvA = (*paramCoords)[key.low];
    const Vec2D uvB = (*paramCoords)[key.high];
    List<Trivex> normals(7);
    normals.Append(UnitPatchNormal(uvA));
    // Sampled at the same sixths as the polylines, but along the straight parameter line and from
    // low to high vertex, for boundary edges too.
    for (int i = 1; i <= 5; ++i)
        normals.Append(UnitPatchNormal(uvA + (uvB - uvA) * (i / 6.0)));
    normals.Append(UnitPatchNormal(uvB));
    edgeNormals.Set(key, std::move(normals));
    return edgeNormals.Get(key);
}

void BezTriangulator3D::DumpStep(const ZTools::String& note)
{
    for (const Edge& edge : edges) {
        const EdgeKey key = EdgeKey::Of(vertUses[edge.startUse].vertex, vertUses[edge.endUse].vertex);
        // Asking for the polyline builds and caches it if no test has needed it yet.
        const List<Trivex>& polyline = EdgeCurve(key);
        for (int k = 0; k + 1 < polyline.Count(); ++k) {
            DumpLine("e", &polyline[k], 2);
            DumpLine("v", &polyline[k], 1);
        }
    }
    for (int i = 0; i < points.Count(); ++i)
        DumpLine("t", &points[i], 1, i);
    for (int i = 0; i < triangles.Count(); ++i) {
        const UTriple<int>& t = triangles[i];
        const Trivex corners[3] = {points[t.first], points[t.second], points[t.third]};
        DumpLine("p 3", corners, 3);
        const Trivex centroid = (corners[0] + corners[1] + corners[2]) / 3.0;
        DumpLine("t", &centroid, 1, i);
    }
    DumpNoteAndEnd(note);
}

} // namespace Msh3D
