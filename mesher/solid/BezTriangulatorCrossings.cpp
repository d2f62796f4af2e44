/*
 * Searches a finished triangulation on a curved patch for edges whose curves cross, and looks for
 * folded corners when no crossing turns up. FindCrossingEdges rebuilds points, polylines and
 * normals, then hands the interior edges one by one to FirstCrossing. Both searches read the
 * shared edgeCurves, so the polylines must be in place before either runs. The answer is a flat
 * list in which two consecutive pairs belong together.
 */
#include "mesher/solid/BezTriangulator3D.h"

#include <cstdlib>
#include <ostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;
using ZTools::Vec2D;

List<UPair<int>>& BezTriangulator3D::FindCrossingEdges(List<UPair<int>>& result, const List<Trivex>& positions,
                                                       const List<Vec2D>& uv, const List<CartEdge>& boundary,
                                                       const List<UTriple<int>>& triangulation,
                                                       const List<EdgeKey>& extraEdges,
                                                       const ZTools::CubicBezSurf& patch)
{
    // The object keeps pointers to the caller's patch and (u, v) list, so both must stay alive for
    // as long as these members are used afterwards.
    surface = &patch;
    paramCoords = &uv;
    points.Clear();
    edgeCurves.Clear();
    SetBoundaryPolylines(positions, boundary);
    const int n = points.Count();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const Trivex normalI = UnitPatchNormal(uv[i]);
        const Trivex normalJ = UnitPatchNormal(uv[j]);
        List<Trivex> normals(7);
        normals.Append(normalI);
        // Normals inside a boundary side are blended from its two end normals: k = 2 takes two
        // thirds of normalI and one third of normalJ, scaled back to unit length. They run in loop
        // order, like the side's polyline.
        for (int k = 1; k <= 5; ++k)
            normals.Append((normalI + (k / 6.0) * (normalJ - normalI)).Normalized());
        normals.Append(normalJ);
        edgeNormals.Set(EdgeKey::Of(i, j), std::move(normals));
    }
    const double diagonal = BoxDiagonal(points);

    // Polylines and normals are completed before the search, because FirstCrossing fetches both
    // with Get and holds references into them while it walks edgeCurves.
    for (const EdgeKey& key : extraEdges) {
        EdgeCurve(key);
        EdgeNormals(key);
    }
    for (const UTriple<int>& triangle : triangulation) {
        for (int s = 0; s < 3; ++s) {
            const int p = TriangleCorner(triangle, s);
            const int q = TriangleCorner(triangle, s + 1);
            if (p < q && !edgeCurves.Contains(EdgeKey::Of(p, q))) {
                EdgeCurve(EdgeKey::Of(p, q));
                EdgeNormals(EdgeKey::Of(p, q));
            }
        }
    }

    if (debugStream) {
        for (int k = 0; k < n; ++k) {
            DumpLine("v", &points[k], 1);
            DumpLine("t", &points[k], 1, k);
        }
        for (auto entry : edgeCurves) {
            for (int k = 0; k + 1 < entry.value.Count(); ++k)
                DumpLine("e", &entry.value[k], 2);
        }
    }

    twinEdges.Clear();
    // The tolerance scales with the model: a box diagonal of 100 gives 1e-10.
    if (n > 4)
        FindTwinEdges(diagonal * 1e-12);

    result.Clear();
    for (const UTriple<int>& triangle : triangulation) {
        for (int s = 0; s < 3; ++s) {
            const int c = TriangleCorner(triangle, s);
            const int d = TriangleCorner(triangle, s + 1);
            // An interior edge is tested from the triangle that runs it from low to high. Boundary
            // sides start no test, but they stay in edgeCurves and are still met as the other
            // edge.
            if (d < c || IsBoundarySide(c, d))
                continue;
            FirstCrossing(c, d, result);
        }
    }
    if (result.Count() == 0)
        FoldedCorners(triangulation, result);
    return result;
}

// The interior edge c-d against every other polyline; on the first crossing
// the pair (c, d), (other edge) is appended.
bool BezTriangulator3D::FirstCrossing(int c, int d, List<UPair<int>>& result)
{
    const EdgeKey key = EdgeKey::Of(c, d);
    const List<Trivex>& line = edgeCurves.Get(key);
    const List<Trivex>& normals = edgeNormals.Get(key);
    const EdgeKey* twin = twinEdges.Find(key);
    // Index of the last segment, not of the last point: 7 points make 6 segments, so this is 5.
    const int lineLast = line.Count() - 2;
    for (auto entry : edgeCurves) {
        // Neighbouring segments of one polyline share a point; an edge is not
        // compared with itself.
        if (entry.key == key || (twin && entry.key == *twin))
            continue;
        const List<Trivex>& other = entry.value;
        const List<Trivex>& otherNormals = edgeNormals.Get(entry.key);
        const int otherLast = other.Count() - 2;
        for (int g = 0; g <= lineLast; ++g) {
            for (int l = 0; l <= otherLast; ++l) {
                // The two segments are judged along one common direction, the mean of the normals
                // at their four end points.
                const Trivex view =
                    ((normals[g] + normals[g + 1] + otherNormals[l] + otherNormals[l + 1]) * 0.25).Normalized();
                const bool ends = g == 0 || g == lineLast || l == 0 || l == otherLast;
                if (SegmentsCrossInSpace(other[l], other[l + 1], line[g], line[g + 1], view, ends)) {
                    // Stopping here gives at most one crossing per tested edge. Two interior edges
                    // that cross can still appear twice, as (2, 7), (4, 9) and later as (4, 9),
                    // (2, 7).
                    result.Append(UPair<int>{c, d});
                    result.Append(UPair<int>{entry.key.low, entry.key.high});
                    return true;
                }
            }
        }
    }
    return false;
}

Trivex BezTriangulator3D::PolylineTangent(int vertex, int other)
{
    const List<Trivex>& line = edgeCurves.Get(EdgeKey::Of(vertex, other));
    const int n = points.Count();
    // Boundary polylines run in loop order, the others from the smaller index. With n = 5, side
    // 4-0 starts at vertex 4, so the tangent at 0 is taken from the polyline's end.
    const bool startsAtVertex = IsBoundarySide(vertex, other) ? other == (vertex + 1) % n : vertex < other;
    return startsAtVertex ? (line[1] - line[0]).Normalized() : (line[-2] - line[-1]).Normalized();
}

void BezTriangulator3D::FoldedCorners(const List<UTriple<int>>& triangulation, List<UPair<int>>& result)
{
    for (const UTriple<int>& triangle : triangulation) {
        Trivex cornerNormals[3];
        for (int c = 0; c < 3; ++c) {
            const int vertex = TriangleCorner(triangle, c);
            const Trivex towardNext = PolylineTangent(vertex, TriangleCorner(triangle, c + 1));
            const Trivex towardPrevious = PolylineTangent(vertex, TriangleCorner(triangle, c + 2));
            cornerNormals[c] = towardNext.Cross(towardPrevious);
        }
        const int corner = FoldedCorner(cornerNormals);
        if (corner < 0)
            continue;
        // For triangle (4, 9, 6) folded at corner 1 this appends (4, 9) and (9, 6), the sides into
        // and out of vertex 9.
        const int vertex = TriangleCorner(triangle, corner);
        result.Append(UPair<int>{TriangleCorner(triangle, corner + 2), vertex});
        result.Append(UPair<int>{vertex, TriangleCorner(triangle, corner + 1)});
    }
}

} // namespace Msh3D
