#include "mesher/solid/TrimmedFace.h"

#include "base/Assert.h"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

int TrimmedFace::SideFrom(int a, int b) const
{
    const int n = vertexIds.Count();
    for (int i = 0; i < n; ++i) {
        if (vertexIds[i] == a && vertexIds[(i + 1) % n] == b)
            return i;
    }
    return -1;
}

int TrimmedFace::SideJoining(int a, int b) const
{
    const int n = vertexIds.Count();
    for (int i = 0; i < n; ++i) {
        if (vertexIds[i] != a)
            continue;
        if (vertexIds[(i + 1) % n] == b)
            return i;
        if (vertexIds[(i + n - 1) % n] == b)
            return (i + n - 1) % n;
    }
    return -1;
}

const BSpline3D* TrimmedFace::SideParamCurve(int a, int b) const
{
    const int side = SideFrom(a, b);
    return side < 0 ? nullptr : &paramCurves[side];
}

namespace {

// The side of a loop joining a and b in either direction, or -1.
int LoopSideJoining(const List<int>& loop, int a, int b)
{
    const int n = loop.Count();
    for (int i = 0; i < n; ++i) {
        if ((loop[i] == a && loop[(i + 1) % n] == b) || (loop[i] == b && loop[(i + 1) % n] == a))
            return i;
    }
    return -1;
}

// The cubic through the patch points over the (u, v) side at t = 0, 1/3, 2/3, 1.
ZTools::CubicBezCurve CubicOverSide(const ZTools::CubicBezSurf& surface, const BSpline3D& side)
{
    Trivex points[4];
    for (int k = 0; k < 4; ++k) {
        const Trivex uv = side.Evaluate(k / 3.0);
        points[k] = surface.Evaluate(uv.x, uv.y);
    }
    return ZTools::CubicBezCurve(points[0], points[1], points[2], points[3], true);
}

} // namespace

bool TrimmedFace::IsWholePatchTriangle() const
{
    // Once trimmed (a crack surface cut off at a body face, a body face split
    // where a crack runs out of it) a side is a curve across the patch, which
    // only the (u, v) side follows, even when the piece has three sides.
    return vertexIds.Count() == 3 && paramPoints.Count() == 3 && paramPoints[0] == Vec2D(0.0, 1.0) &&
           paramPoints[1] == Vec2D(0.0, 0.0) && paramPoints[2] == Vec2D(1.0, 0.0);
}

ZTools::CubicBezCurve TrimmedFace::PatchEdgeCurve(int a, int b) const
{
    const int side = SideJoining(a, b);
    if (IsWholePatchTriangle() && side >= 0)
        return surface.EdgeCurve(side);
    if (side >= 0 && side < paramCurves.Count())
        return CubicOverSide(surface, paramCurves[side]);
    const int holeSide = LoopSideJoining(holeVertexIds, a, b);
    ZASSERT(holeSide >= 0 && holeSide < holeParamCurves.Count());
    return CubicOverSide(surface, holeParamCurves[holeSide]);
}

UPair<Trivex> TrimmedFace::SideFrame(int a, int b, double t) const
{
    int side = SideFrom(a, b);
    if (side < 0)
        side = paramCurves.Count() - 1;
    if (side < 0)
        return {};
    return FrameOfSide(side, t);
}

UPair<Trivex> TrimmedFace::FrameOfSide(int side, double t) const
{
    const BSpline3D& curve = paramCurves[side];
    const Trivex uv = curve.Evaluate(t);
    const Trivex duv = curve.Tangent(t);
    Trivex su, sv, sDiagonal;
    surface.Derivatives(uv.x, uv.y, su, sv, sDiagonal);
    // Patches of the curved-triangle construction have their own normal rules.
    const Trivex normal = (surface.flags & 0x40) ? surface.Normal(uv.x, uv.y).Normalized()
                                                 : su.Cross(sv).Normalized();
    const Trivex tangent = (duv.x * su + duv.y * sv).Normalized();
    return {tangent, normal.Cross(tangent).Normalized()};
}

Trivex TrimmedFace::NormalAtVertex(int vertexId) const
{
    if (vertexIds.Count() == 0)
        return {};
    for (int i = 0; i < vertexIds.Count(); ++i) {
        if (vertexIds[i] == vertexId)
            return surface.Normal(paramPoints[i].x, paramPoints[i].y);
    }
    ZASSERT(false && "vertex not on the face's loop");
    return {};
}

Trivex TrimmedFace::CornerPlaneNormal() const
{
    const Trivex& p0 = surface.controlPoints[0];
    return (surface.controlPoints[6] - p0).Cross(surface.controlPoints[9] - p0).Normalized();
}

bool TrimmedFace::CurveCrosses(double u, double v, const BSpline3D& curve)
{
    const int spans = curve.segmentCount;
    if (spans == 1) {
        const Trivex a = curve.Evaluate(0.0);
        const Trivex b = curve.Evaluate(1.0);
        if (u < a.x && u < b.x)
            return false;
        if (a.y == b.y)
            return false;
        const double lo = std::min(a.y, b.y);
        const double hi = std::max(a.y, b.y);
        const double uLo = a.y < b.y ? a.x : b.x;
        if (a.x == b.x)
            return lo <= v && v < hi;
        if (v == lo && u > uLo)
            return true;
        if (v > hi || v < lo)
            return false;
        const double lineU = a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y);
        return u > lineU;
    }
    int count = 0;
    for (int j = 1; j <= spans; ++j) {
        const double t0 = double(j - 1) / spans;
        const double t1 = double(j) / spans;
        // A span owns its lower end and not its upper one, so that a ray
        // through the joint of two spans counts once where the curve passes
        // and not at all (or twice) where it only touches.
        const double below0 = curve.Evaluate(t0).y - v;
        const double below1 = curve.Evaluate(t1).y - v;
        if (!((below0 <= 0.0 && below1 > 0.0) || (below1 <= 0.0 && below0 > 0.0)))
            continue;
        // Newton steps on v(t) = v use dv/dt (a unit tangent would step by a
        // length, not by a parameter, and overshoot on long spans); they stay
        // inside the bracket around the crossing, else the bracket is halved.
        const bool rising = below0 <= 0.0;
        double lo = t0;
        double hi = t1;
        double t = (t0 + t1) / 2.0;
        Trivex point = curve.Evaluate(t);
        for (int step = 0; step < 30 && std::fabs(point.y - v) >= 1e-8; ++step) {
            const double offset = point.y - v;
            if ((offset > 0.0) == rising)
                hi = t;
            else
                lo = t;
            const double slope = curve.Tangent(t).y;
            const double next = slope != 0.0 ? t - offset / slope : lo;
            t = next > lo && next < hi ? next : (lo + hi) / 2.0;
            point = curve.Evaluate(t);
        }
        if (u >= point.x)
            ++count;
    }
    return count % 2 == 1;
}

int TrimmedFace::CountLoopCrossings(double u, double v, const List<Vec2D>& points,
                                    const List<BSpline3D>& curves) const
{
    constexpr double eps = 1e-10;
    const int n = points.Count();
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2D& pi = points[i];
        const Vec2D& pj = points[(i + 1) % n];
        if (std::fabs(v - pi.y) < eps) {
            // The loop touches the ray's line at vertex i: it crosses when the
            // neighbours on both sides of the run of vertices on the line lie
            // on opposite sides.
            if (u < pi.x || std::fabs(v - pj.y) <= eps)
                continue;
            int d = (i + n - 1) % n;
            for (int walked = 0; walked < n && std::fabs(v - points[d].y) < eps; ++walked)
                d = (d + n - 1) % n;
            if ((pj.y - v) * (points[d].y - v) < 0.0)
                ++count;
            continue;
        }
        if (std::fabs(v - pj.y) < eps)
            continue;
        if (i < curves.Count() && CurveCrosses(u, v, curves[i]))
            ++count;
    }
    return count;
}

bool TrimmedFace::ContainsParam(double u, double v) const
{
    int count = CountLoopCrossings(u, v, paramPoints, paramCurves);
    if (holeParamPoints.Count() > 0)
        count += CountLoopCrossings(u, v, holeParamPoints, holeParamCurves);
    return count % 2 == 1;
}

TrimmedFace::SideNearest TrimmedFace::NearestSidePoint(const Trivex& point, double tolerance)
{
    if (cartEdges.Count() == 0)
        BuildCartEdges(tolerance);
    SideNearest best;
    double bestDistance = 0.0;
    for (int i = 0; i < cartEdges.Count(); ++i) {
        const double t = cartEdges[i].NearestParameter(point, true);
        if (!(t >= 0.0 && t <= 1.0))
            continue;
        const Trivex x = cartEdges[i].Evaluate(t);
        const double d = x.Distance(point);
        if (d > tolerance || (best.side >= 0 && d >= bestDistance))
            continue;
        const Trivex uv = paramCurves[i].Evaluate(t);
        best = {i, x, uv.x, uv.y};
        bestDistance = d;
    }
    return best;
}

bool TrimmedFace::IntersectSide(int side, const Trivex& p, const Trivex& q, Trivex& point, Vec2D& uv,
                                double& distance)
{
    distance = -1.0;
    const bool triangle = IsWholePatchTriangle();
    if (!triangle && cartEdges.Count() == 0)
        BuildCartEdges(-1.0);
    const Trivex middle = (p + q) / 2.0;
    ZTools::CubicBezCurve bezier;
    const CartEdge* edge = nullptr;
    double f = 0.0;
    Trivex x;
    if (triangle) {
        bezier = surface.EdgeCurve(side);
        double d = 0.0;
        bezier.ProjectPoint(middle, x, f, d);
        f = std::clamp(f, 0.0, 1.0);
        x = bezier.Evaluate(f);
    } else {
        edge = &cartEdges[side];
        if (edge->isBezier) {
            bezier = edge->bezier;
            double d = 0.0;
            bezier.ProjectPoint(middle, x, f, d);
        } else {
            edge->spline.ClosestPoint(middle, f, false, 1e-7);
        }
        x = edge->Evaluate(f);
    }
    if ((p - x).Dot(q - x) > 0.0)
        return false;
    double s = 0.5;
    double w = f;
    Trivex onSegment, onCurve;
    const bool found = (edge && !edge->isBezier)
                           ? edge->spline.ClosestToSegment(p, q, onSegment, onCurve, s, w)
                           : bezier.ClosestToSegment(p, q, onSegment, onCurve, s, w);
    if (!(s >= 0.0 && s <= 1.0 && w >= 0.0 && w <= 1.0))
        return false;
    point = onCurve;
    const Trivex param = paramCurves[side].Evaluate(w);
    uv = Vec2D(param.x, param.y);
    distance = onSegment.Distance(onCurve);
    if (std::isnan(distance))
        distance = -1.0;
    return found;
}

} // namespace Msh3D
