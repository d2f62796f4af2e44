/*
 * Tests segments and points against triangles and quadrilaterals held in the base search tree.
 * BuildTree hands one box per polygon to the base class; the item methods then look up a polygon
 * by id, gather its corners from the shared node table and do the exact geometry. Quadrilaterals
 * are handled as two triangles that share the diagonal from corner 0 to corner 2. The hit test
 * also records which corner or edge was met, as a position within the polygon.
 */
#include "geometry/SearchTreePoly.h"

#include <cmath>

namespace ZTools {

namespace {

// Where the line a + h·d passes through the triangle (both sides alike); false when it
// misses or lies in the triangle's plane.
bool PolyLineThroughTriangle(const Trivex& a, const Trivex& d, const Trivex& p, const Trivex& q, const Trivex& r,
                             Trivex& crossing)
{
    // Each weight is a signed volume spanned by d and two corners, proportional to the barycentric
    // weight of the third. With p = (0,0,0), q = (1,0,0), r = (0,1,0), a = (0.25,0.25,1) and d =
    // (0,0,-1) they are 0.5, 0.25 and 0.25, so the crossing is (0.25, 0.25, 0).
    const double wP = d.Dot((r - a).Cross(q - a));
    const double wQ = d.Dot((p - a).Cross(r - a));
    const double wR = d.Dot((q - a).Cross(p - a));
    const bool allPositive = wP > 0.0 && wQ > 0.0 && wR > 0.0;
    const bool nonePositive = !(wP > 0.0) && !(wQ > 0.0) && !(wR > 0.0);
    const double sum = wP + wQ + wR;
    // Weights of mixed sign mean the line passes outside. A zero sum means d is parallel to the
    // plane, and rejecting it here keeps the division below defined.
    if (!(allPositive || nonePositive) || sum == 0.0)
        return false;
    crossing = (p * wP + q * wQ + r * wR) / sum;
    return true;
}

} // namespace

// Works on infinite lines: s and t solve the two conditions that the connecting vector is
// perpendicular to d and to e, so either may fall outside 0..1.
void ClosestPointsOfLines(const Trivex& a, const Trivex& d, const Trivex& c, const Trivex& e, double& s, double& t,
                          Trivex& onFirst, Trivex& onSecond)
{
    const Trivex w = a - c;
    const double dd = d.Dot(d), ee = e.Dot(e), ed = e.Dot(d), ew = e.Dot(w), wd = w.Dot(d);
    // Equals the squared length of d × e, so it vanishes for parallel lines and for a direction of
    // zero length.
    const double den = ee * dd - ed * ed;
    if (den != 0.0) {
        s = (ew * ed - wd * ee) / den;
        t = (ew * dd - wd * ed) / den;
    } else {
        s = t = 0.5;
    }
    onFirst = a + d * s;
    onSecond = c + e * t;
}

bool SearchTreePoly::AddPolygon(int id, const List<int>& vertexIds)
{
    const int count = vertexIds.Count();
    if (count < 3 || count > 4)
        return false;
    PolygonRecord record;
    record.count = count;
    for (int i = 0; i < count; ++i)
        record.vertexIds[i] = vertexIds[i];
    record.id = id;
    polygons.Set(id, record);
    return true;
}

void SearchTreePoly::AddTriangle(int id, int a, int b, int c)
{
    AddPolygon(id, List<int>{a, b, c});
}

void SearchTreePoly::BuildTree()
{
    List<Aabb> boxes;
    // Node positions are read here for the boxes and again in each item query, so every vertex id
    // must be in the node table by now, and moving a node calls for a new BuildTree.
    for (const auto entry : polygons) {
        const PolygonRecord& polygon = entry.value;
        Trivex corners[4];
        for (int i = 0; i < polygon.count; ++i)
            corners[i] = nodes.Get(polygon.vertexIds[i]);
        boxes.Append(BoxAround(corners, polygon.count, 0.1, polygon.id));
    }
    BuildFromBoxes(boxes);
}

void SearchTreePoly::Clear()
{
    nodes.Clear();
    polygons.Clear();
    GeoSearchTree::Clear();
}

// The segment has a radius that runs linearly from rA at a to rB at b; with rA = 1 and rB = 3 it
// is 1.5 at h = 0.25. The first kind of feature that hits is returned, so a corner wins even over
// a face met nearer to a. The face test ignores the radii.
GeoSearchTree::IntType SearchTreePoly::SegmentHitsItem(const Trivex& a, const Trivex& b, double rA, double rB, double,
                                                       int itemId, Trivex& hit, int& hitId)
{
    const PolygonRecord& polygon = polygons.Get(itemId);
    Trivex corners[4];
    for (int i = 0; i < polygon.count; ++i)
        corners[i] = nodes.Get(polygon.vertexIds[i]);
    const Trivex d = b - a;
    const double lengthSquared = d.Dot(d);
    auto radius = [rA, rB](double h) { return rA + h * (rB - rA); };

    if (flags & TestVertices) {
        lastVertexIndex = -1;
        double bestH = 0.0;
        Trivex bestPoint;
        for (int k = 0; k < polygon.count; ++k) {
            const double h = (corners[k] - a).Dot(d) / lengthSquared;
            // Written as a negation so that NaN, which a zero-length segment produces, is rejected
            // too.
            if (!(h >= 0.0 && h <= 1.0))
                continue;
            const Trivex x = a + d * h;
            if (!(corners[k].Distance(x) < radius(h)))
                continue;
            if (lastVertexIndex < 0 || h < bestH) {
                lastVertexIndex = k;
                bestH = h;
                bestPoint = x;
            }
        }
        if (lastVertexIndex >= 0) {
            // The hit is the point on the segment nearest to the corner, not the corner itself,
            // while hitId names the node.
            hit = bestPoint;
            hitId = polygon.vertexIds[lastVertexIndex];
            return VertexHit;
        }
    }

    if (flags & TestEdges) {
        lastEdgeIndex = -1;
        double bestS = 0.0;
        for (int k = 0; k < polygon.count; ++k) {
            const Trivex& start = corners[k];
            // The modulo closes the loop: edge 3 of a quadrilateral runs from corner 3 back to
            // corner 0.
            const Trivex edge = corners[(k + 1) % polygon.count] - start;
            double s, t;
            Trivex onSegment, onEdge;
            ClosestPointsOfLines(a, d, start, edge, s, t, onSegment, onEdge);
            if (!(t >= 0.0 && t <= 1.0) || !(onSegment.Distance(onEdge) < radius(s)))
                continue;
            if (lastEdgeIndex < 0 || s < bestS) {
                lastEdgeIndex = k;
                bestS = s;
            }
        }
        if (lastEdgeIndex >= 0) {
            hit = a + d * bestS;
            hitId = polygon.id;
            return EdgeHit;
        }
    }

    if (flags & TestFaces) {
        Trivex crossing;
        bool through = false;
        if (polygon.count == 3 || polygon.count == 4)
            through = PolyLineThroughTriangle(a, d, corners[0], corners[1], corners[2], crossing);
        // The second half is tried only when the line misses the first, so a folded quadrilateral
        // crossed twice reports the crossing in its first half.
        if (!through && polygon.count == 4)
            through = PolyLineThroughTriangle(a, d, corners[0], corners[2], corners[3], crossing);
        if (through) {
            const double fraction = (crossing - a).Dot(d) / lengthSquared;
            if (fraction >= 0.0 && fraction <= 1.0) {
                hit = crossing;
                hitId = polygon.id;
                return FaceHit;
            }
        }
    }
    return NoHit;
}

// Projects p onto the triangle's plane and returns the projection if it lies inside, otherwise the
// best candidate on the edges it lies beyond. The normal is always written, but index only for an
// edge candidate, so it has meaning only when the result is EdgeHit.
GeoSearchTree::IntType SearchTreePoly::ClosestPointOnTriangle(const Trivex& p, const Trivex& v0, const Trivex& v1,
                                                              const Trivex& v2, Trivex& closest, Trivex& normal,
                                                              int& index) const
{
    const Trivex corners[3] = {v0, v1, v2};
    const Trivex cross = (v1 - v0).Cross(v2 - v1);
    const double area = cross.Length();
    const Trivex n = cross.Normalized();
    normal = n;
    const Trivex projected = p - n * (p - v0).Dot(n);

    bool beyond[3];
    bool anyBeyond = false;
    // The cross product along n, divided by area, is the barycentric weight of the corner opposite
    // the edge; it turns negative once the projection is past that edge.
    for (int i = 0; i < 3; ++i) {
        const Trivex& start = corners[i];
        const Trivex& end = corners[(i + 1) % 3];
        // A degenerate triangle has no inside: only its edges count.
        beyond[i] = !(area > 0.0) || ((end - start).Cross(projected - start)).Dot(n) / area < 0.0;
        anyBeyond = anyBeyond || beyond[i];
    }
    if (!anyBeyond) {
        closest = projected;
        return FaceHit;
    }

    // The nearest point over every edge the point lies beyond: with an obtuse corner the
    // first such edge need not hold it.
    IntType bestType = NoHit;
    double bestDistance = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (!beyond[i])
            continue;
        const Trivex& start = corners[i];
        const Trivex& end = corners[(i + 1) % 3];
        const double length = start.Distance(end);
        Trivex candidate = start;
        IntType type = VertexHit;
        if (length > 0.0) {
            const Trivex unit = (end - start) / length;
            const double along = (projected - start).Dot(unit);
            // Position along the edge as a fraction of its length: length 2 and along 3 give 1.5,
            // which selects the end corner unless snapTolerance is at least 0.5.
            const double lambda = along / length;
            if (lambda > 1.0 + snapTolerance) {
                candidate = end;
            } else if (!(lambda < -snapTolerance)) {
                candidate = start + unit * along;
                type = EdgeHit;
            }
        }
        // Measuring from the projection ranks candidates as measuring from p would, since all of
        // them lie in the plane and share the same height.
        const double distance = projected.Distance(candidate);
        if (bestType == NoHit || distance < bestDistance) {
            bestType = type;
            bestDistance = distance;
            closest = candidate;
            if (type == EdgeHit)
                index = i;
        }
    }
    return bestType;
}

bool SearchTreePoly::ClosestFeatureOnItem(const Trivex& p, int itemId, Trivex& closest, Trivex& normal, int& type,
                                          int& index)
{
    const PolygonRecord& polygon = polygons.Get(itemId);
    Trivex q[4];
    for (int i = 0; i < polygon.count; ++i)
        q[i] = nodes.Get(polygon.vertexIds[i]);
    int edge = -1;
    type = ClosestPointOnTriangle(p, q[0], q[1], q[2], closest, normal, edge);
    if (polygon.count == 4 && type != FaceHit) {
        // Outside the first half: the second half (q3, q4, q1) may hold a nearer point; on
        // the diagonal it always does.
        Trivex otherClosest, otherNormal;
        int otherEdge = -1;
        const IntType otherType = ClosestPointOnTriangle(p, q[2], q[3], q[0], otherClosest, otherNormal, otherEdge);
        const bool second = p.Distance(otherClosest) <= p.Distance(closest);
        // The normal and edge must come from the same half as the point. Edge 1 of the second
        // half, from q[3] to q[0], becomes polygon edge 3 below.
        if (second) {
            closest = otherClosest;
            normal = otherNormal;
            type = otherType;
            edge = otherEdge;
        }
        // Edges 0 and 1 of the second half are the polygon's edges 2 and 3; the diagonal
        // (edge 2 of either half) lies inside the quadrilateral.
        if (type == EdgeHit && edge == 2)
            type = FaceHit;
        else if (type == EdgeHit && second)
            edge += 2;
    }
    if (type == EdgeHit)
        index = edge;
    return true;
}

bool SearchTreePoly::ClosestPointOnItem(const Trivex&, int, Trivex&)
{
    return false;
}

} // namespace ZTools
