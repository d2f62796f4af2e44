/*
 * Fills the outline of a trimmed face with triangles and derives region meshes and edge curves
 * from them. The triangles are kept in paramTriangles as loop positions, not vertex ids, and
 * RegionMesh translates them into ids. Triangulate works from the stored loop points, while
 * TriangulateCurved first renews the (u, v) points, space edges and side curves from new
 * positions, in that order, and then returns two inner points per triangle edge. Where edge curves
 * cross, points from RepairedThirds take precedence over the ordinary ones.
 */
#include "mesher/solid/TrimmedFace.h"

#include "geometry/PlanarMesh.h"
#include "mesher/solid/BezTriangulator3D.h"
#include "mesher/solid/FixOverlap.h"
#include "mesher/solid/Triangulator2D.h"
#include "mesher/solid/Triangulator3D.h"

#include <algorithm>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;
using ZTools::Vec2D;

// With an inner loop the area between both loops is triangulated in the (u, v) plane; without one
// the loop's patch points are triangulated in space.
void TrimmedFace::Triangulate(bool dump)
{
    const int n = vertexIds.Count();
    const int m = holeVertexIds.Count();
    List<UTriple<int>> triangles;
    if (m > 0) {
        ZTools::PlanarMesh mesh;
        mesh.insertInterior = false;
        for (int j = 0; j < n; ++j)
            mesh.AddVertex(j, paramPoints[j]);
        for (int j = 0; j < n; ++j)
            mesh.AddEdge(j, (j + 1) % n);
        for (int k = 0; k < m; ++k)
            mesh.AddVertex(n + k, holeParamPoints[k]);
        // Inner loop point k has index n + k: with n = 4 and m = 3 these edges are 4-5, 5-6 and
        // 6-4. Resulting triangles can therefore hold indices beyond the end of vertexIds.
        for (int l = 0; l < m; ++l)
            mesh.AddEdge(n + l, n + (l + 1) % m);
        for (const ZTools::PlanarMesh::Triangle& t : mesh.Triangulate())
            triangles.Append(UTriple<int>{t[0], t[1], t[2]});
    } else {
        Triangulator3D space;
        if (dump)
            space.OpenDebugStream("triangulate.svw");
        List<Trivex> points;
        for (const Vec2D& uv : paramPoints)
            points.Append(surface.Evaluate(uv.x, uv.y));
        triangles = space.Triangulate(points);
        // The triangulators report failure by an empty list; the plane of the
        // (u, v) points is the fallback.
        if (triangles.Count() == 0)
            triangles = Triangulator2D().Triangulate(paramPoints);
    }
    // Thrown before the assignment below, so a failure leaves the previous paramTriangles in
    // place, even if the caller has already changed the loop.
    if (triangles.Count() == 0)
        throw WatertightMeshError(*this);
    paramTriangles = std::move(triangles);
}

// Records the face id and the box around its outer loop points on the patch. The first point sets
// both corners, since there is nothing yet to compare it with.
TrimmedFace::WatertightMeshError::WatertightMeshError(const TrimmedFace& where) : WatertightMeshError()
{
    face = where.id;
    for (const Vec2D& uv : where.paramPoints) {
        const Trivex p = where.surface.Evaluate(uv.x, uv.y);
        low = placed ? Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)) : p;
        high = placed ? Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)) : p;
        placed = true;
    }
}

// Triangles keep the loop's turn for region0 and are reversed for every other value of region. A
// vertex the loop visits twice is listed twice in points, under the same id.
TrimmedFace::FaceMesh TrimmedFace::RegionMesh(int region) const
{
    FaceMesh mesh;
    const int n = vertexIds.Count();
    for (int i = 0; i < n; ++i)
        mesh.points.Append({vertexIds[i], surface.Evaluate(paramPoints[i].x, paramPoints[i].y)});
    const bool forward = region == region0;
    const auto add = [&](int a, int b, int c) {
        mesh.triangles.Append(forward ? UTriple<int>{vertexIds[a], vertexIds[b], vertexIds[c]}
                                      : UTriple<int>{vertexIds[c], vertexIds[b], vertexIds[a]});
    };
    // A three-sided loop is its own triangle, whatever paramTriangles holds.
    if (n == 3) {
        add(0, 1, 2);
        return mesh;
    }
    for (const UTriple<int>& t : paramTriangles)
        add(t.first, t.second, t.third);
    return mesh;
}

// Expects one position per loop vertex, in loop order. The returned points of an edge run from its
// lower loop position to its higher one.
TrimmedFace::EdgeThirds TrimmedFace::TriangulateCurved(const List<Trivex>& positions, bool careful, bool dump)
{
    const int n = vertexIds.Count();
    paramPoints.Clear();
    for (const Trivex& p : positions)
        paramPoints.Append(ProjectToPatch(p));
    BuildCartEdges(-1.0);
    for (int j = 0; j < n; ++j) {
        const Vec2D first = ProjectToPatch(cartEdges[j].Evaluate(1.0 / 3.0));
        const Vec2D second = ProjectToPatch(cartEdges[j].Evaluate(2.0 / 3.0));
        // Taken from paramPoints rather than projected again, so neighbouring sides share exactly
        // the same joint.
        const Vec2D end = paramPoints[(j + 1) % n];
        paramCurves[j] = BSpline3D(List<Trivex>{Trivex(paramPoints[j].x, paramPoints[j].y, 0.0),
                                                Trivex(first.x, first.y, 0.0), Trivex(second.x, second.y, 0.0),
                                                Trivex(end.x, end.y, 0.0)},
                                   true);
    }

    BezTriangulator3D curved;
    if (dump)
        curved.OpenDebugStream("triangulate.svw");
    List<UTriple<int>> triangles = curved.Triangulate(positions, paramPoints, cartEdges, surface);
    bool checkCrossings = careful;
    if (triangles.Count() == 0) {
        triangles = Triangulator2D().Triangulate(paramPoints);
        // The flat fallback knows nothing of the curved edges, so crossings are checked even when
        // careful is off.
        checkCrossings = true;
    }
    paramTriangles = std::move(triangles);

    EdgeThirds result;
    // Must come before the loop below, which skips edges that already have points; that is how
    // repaired points win, even on the face's own sides.
    if (checkCrossings)
        result = RepairedThirds(positions, curved);

    const auto patchPoint = [&](const Vec2D& uv) { return surface.Evaluate(uv.x, uv.y); };
    const auto footOf = [&](const Trivex& x) {
        Trivex foot;
        ProjectToPatch(x, &foot);
        return foot;
    };
    for (const UTriple<int>& t : paramTriangles) {
        const int corners[3] = {t.first, t.second, t.third};
        for (int j = 0; j < 3; ++j) {
            const Triangulator::EdgeKey key = Triangulator::EdgeKey::Of(corners[j], corners[(j + 1) % 3]);
            // An edge shared by two triangles is computed at its first visit only.
            if (result.Contains(key))
                continue;
            const int low = key.low, high = key.high;
            Pair<Trivex, Trivex> thirds;
            if (high - low == 1) {
                thirds = {cartEdges[low].Evaluate(1.0 / 3.0), cartEdges[low].Evaluate(2.0 / 3.0)};
            } else if (high - low == n - 1) {
                // The closing side runs from position n - 1 to 0, against the key's direction, so
                // its parameters are swapped. With n = 5, key 0-4 needs the point nearer position
                // 0 first, which lies at 2/3 of side 4.
                thirds = {cartEdges[n - 1].Evaluate(2.0 / 3.0), cartEdges[n - 1].Evaluate(1.0 / 3.0)};
            } else if (!careful) {
                // A diagonal follows the straight (u, v) line: from (0, 0) to (0.9, 0.3) the
                // points lie over (0.3, 0.1) and (0.6, 0.2).
                thirds = {patchPoint((2.0 * paramPoints[low] + paramPoints[high]) / 3.0),
                          patchPoint((paramPoints[low] + 2.0 * paramPoints[high]) / 3.0)};
            } else {
                // Here the straight chord in space is divided instead, and its thirds are
                // projected onto the patch.
                thirds = {footOf((2.0 * positions[low] + positions[high]) / 3.0),
                          footOf((positions[low] + 2.0 * positions[high]) / 3.0)};
            }
            result.Set(key, thirds);
        }
    }
    return result;
}

// When edge curves cross or fold, the fold repair's thirds projected onto the patch.
TrimmedFace::EdgeThirds TrimmedFace::RepairedThirds(const List<Trivex>& positions, BezTriangulator3D& triangulator)
{
    EdgeThirds result;
    List<UPair<int>> crossings;
    triangulator.FindCrossingEdges(crossings, positions, paramPoints, cartEdges, paramTriangles,
                                   List<Triangulator::EdgeKey>(), surface);
    // An empty result makes the caller compute the points of every edge itself.
    if (crossings.Count() == 0)
        return result;
    List<CubicBezCurve> loopCurves;
    for (const CartEdge& side : cartEdges) {
        // The repair takes one cubic per side, so a spline side is represented by a cubic built
        // from its points at 0, 1/3, 2/3 and 1.
        loopCurves.Append(side.isBezier ? side.bezier
                                        : CubicBezCurve(side.Evaluate(0.0), side.Evaluate(1.0 / 3.0),
                                                        side.Evaluate(2.0 / 3.0), side.Evaluate(1.0), true));
    }
    FixOverlap fix;
    fix.Init(loopCurves, paramPoints, positions, paramTriangles, surface);
    FixOverlap::ThirdPoints repaired;
    // Folds that remain are left to the caller's own check of the result.
    fix.Repair(paramTriangles, repaired);
    for (auto entry : repaired) {
        Trivex first, second;
        ProjectToPatch(entry.value.first, &first);
        ProjectToPatch(entry.value.second, &second);
        result.Set(Triangulator::EdgeKey{entry.key.low, entry.key.high}, {first, second});
    }
    return result;
}

} // namespace Msh3D
