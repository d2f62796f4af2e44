#include "mesher/solid/TrimmedFace.h"

#include <cmath>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

TrimmedFace::TrimmedFace(int faceId, int /*id2*/, const ZTools::CubicBezSurf& patch, const List<int>& corners,
                         const List<int>& loop, const List<BSpline3D>& curves, int regionA, int regionB)
    : id(faceId), surface(patch), vertexIds(loop), paramCurves(curves), region0(regionA), region1(regionB)
{
    PlaceWholeTriangle(corners);
}

void TrimmedFace::MakeWholeTriangle(int faceId, const List<int>& corners, const List<int>& loop,
                                    const List<BSpline3D>& curves, int regionA, int regionB)
{
    // What the constructor's members start as, then its own steps.
    id = faceId;
    vertexIds = loop;
    // Curve by curve, so that a record's curves keep their points' storage.
    if (paramCurves.Count() == curves.Count()) {
        for (int k = 0; k < curves.Count(); ++k)
            paramCurves[k] = curves[k];
    } else {
        paramCurves = curves;
    }
    cartEdges.Clear();
    paramPoints.Clear();
    paramTriangles.Clear();
    edgeTags.Clear();
    region0 = regionA;
    region1 = regionB;
    kind = 0;
    trimmed = false;
    holeVertexIds.Clear();
    holeParamPoints.Clear();
    holeParamCurves.Clear();
    holeBridged = false;
    PlaceWholeTriangle(corners);
}

void TrimmedFace::PlaceWholeTriangle(const List<int>& corners)
{
    paramPoints.Append(Vec2D(0.0, 1.0));
    paramPoints.Append(Vec2D(0.0, 0.0));
    paramPoints.Append(Vec2D(1.0, 0.0));
    paramTriangles.Append({0, 1, 2});
    for (int k = 0; k < 3; ++k) {
        cornerVertices[k] = corners[k];
        edgeTags.Append(-1);
    }
}

const List<BSpline3D>& TrimmedFace::WholeTriangleSides()
{
    // Every facet of a region surface takes these three curves: fitting and
    // refining them once saves a good part of what entering a facet costs.
    static const List<BSpline3D> sides = [] {
        const Trivex c0(0.0, 1.0, 0.0), c1(0.0, 0.0, 0.0), c2(1.0, 0.0, 0.0);
        List<BSpline3D> curves;
        curves.Append(BSpline3D({c0, c1}, true));
        curves.Append(BSpline3D({c1, c2}, true));
        curves.Append(BSpline3D({c2, c0}, true));
        return curves;
    }();
    return sides;
}

namespace {

// The patch point over the (u, v) curve of a side at t.
Trivex PatchPointOnSide(const ZTools::CubicBezSurf& surface, const BSpline3D& side, double t)
{
    const Trivex uv = side.Evaluate(t);
    return surface.Evaluate(uv.x, uv.y);
}

List<Trivex> SamplesOnPatch(const ZTools::CubicBezSurf& surface, const BSpline3D& side, int intervals)
{
    List<Trivex> points(intervals + 1);
    for (int k = 0; k <= intervals; ++k)
        points.Append(PatchPointOnSide(surface, side, double(k) / intervals));
    return points;
}

double DistanceFromPatch(const ZTools::CubicBezSurf& surface, const Trivex& point)
{
    Trivex foot;
    double u = 0.0, v = 0.0, distance = 0.0;
    surface.ProjectPoint(point, foot, u, v, distance, false, 1e-10, -1.0);
    return foot.Distance(point);
}

// Whether every curve point half-way between the samples of the previous
// density (m / 2 intervals) lies within the limit of the patch.
bool StaysNearPatch(const ZTools::CubicBezSurf& surface, const BSpline3D& curve, int m, double limit)
{
    for (int j = 1; j < m; j += 2) {
        if (DistanceFromPatch(surface, curve.Evaluate(double(j) / m)) > limit)
            return false;
    }
    return true;
}

} // namespace

void TrimmedFace::BuildCartEdges(double tol)
{
    if (cartEdges.Count() > 0)
        return;
    for (const BSpline3D& side : paramCurves) {
        const int spans = side.segmentCount;
        if (spans >= 3) {
            cartEdges.Append(CartEdge(BSpline3D(SamplesOnPatch(surface, side, spans), false)));
            continue;
        }
        BSpline3D curve(SamplesOnPatch(surface, side, 10), false);
        if (tol > 0.0) {
            // Doubling the sampling from 20 to 10240 intervals; each level checks
            // the fit only between the samples of the level before.
            for (int level = 1; level <= 10; ++level) {
                const int m = 10 << level;
                if (StaysNearPatch(surface, curve, m, tol / 2.0))
                    break;
                curve = BSpline3D(SamplesOnPatch(surface, side, m), false);
            }
        }
        cartEdges.Append(CartEdge(curve));
    }
}

TrimmedFace::SideDirection TrimmedFace::SideTangent(int a, int b, const Trivex& p1, const Trivex& p2,
                                                     bool atStart) const
{
    const int side = SideFrom(a, b);
    if (side < 0)
        return {};
    const BSpline3D& curve = paramCurves[side];
    const int spans = curve.segmentCount;
    if (spans == 1)
        return {(atStart ? p2 - p1 : p1 - p2).Normalized(), 1};
    const double t = atStart ? 0.0 : 1.0;
    const Trivex uv = curve.Evaluate(t);
    const Trivex duv = atStart ? curve.Tangent(t) : -curve.Tangent(t);
    Trivex su, sv, sDiagonal;
    surface.Derivatives(uv.x, uv.y, su, sv, sDiagonal);
    return {(duv.x * su + duv.y * sv).Normalized(), spans};
}

} // namespace Msh3D
