/*
 * Holds a cubic both as control points and as power coefficients, and refines rough intersection
 * guesses on it by Newton iteration. The constructors set the control points first and then derive
 * the coefficients, which evaluation and derivatives read, while the plane root and chord overlap
 * work from the control points. The searches leave the parameter unclamped, so a caller has to
 * check that a result lies in [0, 1]. For a patch edge running along a segment, a straight edge
 * becomes such a curve and is overlapped by its chord, while any other edge contributes its
 * corners.
 */
#include "mesher/intersect/BezierCurve.h"

#include "base/Assert.h"
#include "geometry/CubicBezCurve.h"
#include "geometry/CubicBezSurf.h"

#include <algorithm>
#include <cmath>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

constexpr int kCurveIterationLimit = 30;
// Early Newton steps may overshoot and recover, so a growing distance ends a search only from the
// tenth iteration on.
constexpr int kCurveGrowthCheckFrom = 10;
constexpr double kCurveStepFloor = 2.22044604925e-14;

// Parameter of the projection of p on the line a + s (b - a); 0 for a = b.
double LineParameter(const Trivex& p, const Trivex& a, const Trivex& b)
{
    const Trivex d = b - a;
    const double length2 = d.LengthSquared();
    if (length2 == 0.0)
        return 0.0;
    // The result is not clamped: values below 0 or above 1 tell the callers that p projects beyond
    // a or b.
    return (p - a).Dot(d) / length2;
}

} // namespace

BezierCurve::BezierCurve(const Trivex (&points)[4], bool interpolate)
    : BezierCurve(points[0], points[1], points[2], points[3], interpolate)
{
}

BezierCurve::BezierCurve(const Trivex& q0, const Trivex& q1, const Trivex& q2, const Trivex& q3,
                         bool interpolate)
{
    controlPoints[0] = q0;
    controlPoints[3] = q3;
    if (interpolate) {
        // The cubic at 1/3 is (8 q0 + 12 p1 + 6 p2 + q3) / 27, with the weights mirrored at 2/3.
        // Without the end terms, r = (4 p1 + 2 p2) / 9 and f = (2 p1 + 4 p2) / 9, so 3 r - 1.5 f
        // gives p1 and 3 f - 1.5 r gives p2.
        const Trivex r = q1 - (q0 * 8.0 + q3) / 27.0;
        const Trivex f = q2 - (q0 + q3 * 8.0) / 27.0;
        controlPoints[1] = r * 3.0 - f * 1.5;
        controlPoints[2] = f * 3.0 - r * 1.5;
    } else {
        controlPoints[1] = q1;
        controlPoints[2] = q2;
    }
    SetPowerCoefficients();
}

// Evaluate and the derivatives read only these coefficients, so any change to controlPoints needs
// this call again, or the two forms describe different curves.
void BezierCurve::SetPowerCoefficients()
{
    const Trivex* p = controlPoints;
    powerCoefficients[0] = p[0];
    powerCoefficients[1] = (p[1] - p[0]) * 3.0;
    powerCoefficients[2] = (p[0] - p[1] * 2.0 + p[2]) * 3.0;
    powerCoefficients[3] = p[1] * 3.0 - p[0] - p[2] * 3.0 + p[3];
}

Trivex BezierCurve::SecondDerivative(double t) const
{
    const Trivex* a = powerCoefficients;
    return a[3] * (6.0 * t) + a[2] * 2.0;
}

BezierCurve::Projection BezierCurve::ProjectPoint(const Trivex& p, double t, double distTol,
                                                  double stepTol) const
{
    double previous = 0.0;
    for (int iteration = 0; iteration < kCurveIterationLimit; ++iteration) {
        const Trivex d = Evaluate(t) - p;
        const double delta = d.LengthSquared();
        if (delta < distTol * distTol)
            break;
        const Trivex d1 = Derivative(t);
        const double g = d.Dot(d1);
        if (std::abs(g) < distTol)
            break;
        // g and curvature are half the first and second derivatives of the squared distance to p,
        // so their quotient is the Newton step towards a stationary distance.
        const double curvature = d.Dot(SecondDerivative(t)) + d1.LengthSquared();
        if (curvature == 0.0) // a flat minimum gives no step: stay where we are
            break;
        const double step = g / curvature;
        t -= step;
        if (std::abs(step) <= stepTol)
            break;
        // The step has already been taken here, so the search ends with the newer t.
        if (iteration + 1 >= kCurveGrowthCheckFrom && delta > previous)
            break;
        previous = delta;
    }
    return {Evaluate(t), t};
}

BezierCurve::ParameterPair BezierCurve::ClosestParameters(const BezierCurve& other, double t,
                                                          double s, double tol) const
{
    const double tol2 = tol * tol;
    double previous = 0.0;
    for (int iteration = 0; iteration < kCurveIterationLimit; ++iteration) {
        const Trivex e = Evaluate(t) - other.Evaluate(s);
        const double delta = e.LengthSquared();
        // Only this test reports convergence. The other exits return false even at a true closest
        // pair, because the curves are then still at least tol apart.
        if (delta < tol2)
            return {t, s, true};
        const Trivex c1 = Derivative(t);
        const Trivex d1 = other.Derivative(s);
        const double gt = e.Dot(c1);
        const double gs = -e.Dot(d1);
        if (std::abs(gt) < tol2 && std::abs(gs) < tol2)
            break;
        // Second derivatives of half the squared distance. The difference e moves with C'(t) but
        // against the other curve's derivative, hence the minus signs in gs, hss and hts. The
        // steps below solve the symmetric 2 by 2 system by Cramer's rule.
        const double htt = c1.LengthSquared() + e.Dot(SecondDerivative(t));
        const double hss = d1.LengthSquared() - e.Dot(other.SecondDerivative(s));
        const double hts = -c1.Dot(d1);
        const double det = htt * hss - hts * hts;
        // Where curves touch with parallel tangents, e and the determinant both go to zero, and
        // dividing would throw the parameters far away.
        if (std::abs(det) < tol2)
            break;
        const double dt = (hss * gt - hts * gs) / det;
        const double ds = (htt * gs - hts * gt) / det;
        if (std::abs(dt) <= kCurveStepFloor && std::abs(ds) <= kCurveStepFloor)
            break;
        t -= dt;
        s -= ds;
        if (iteration + 1 >= kCurveGrowthCheckFrom && delta > previous)
            break;
        previous = delta;
    }
    return {t, s, false};
}

double BezierCurve::PlaneRoot(const Trivex& normal, double offset, double t, double tol) const
{
    const Trivex* p = controlPoints;
    const double g = normal.Dot(p[0]);
    const double h = normal.Dot(p[1]);
    const double l = normal.Dot(p[2]);
    const double k = normal.Dot(p[3]);
    // Dotted with the normal, the curve becomes a scalar cubic, and c0 to c3 are its power form.
    // The offset shifts every value alike, so it enters c0 alone.
    const double c0 = g + offset;
    const double c1 = 3.0 * (h - g);
    const double c2 = 3.0 * (g - 2.0 * h + l);
    const double c3 = k + 3.0 * h - g - 3.0 * l;
    for (int evaluation = 0; evaluation < kCurveIterationLimit; ++evaluation) {
        const double value = ((c3 * t + c2) * t + c1) * t + c0;
        const double slope = (3.0 * c3 * t + 2.0 * c2) * t + c1;
        // A vanishing slope would throw t to infinity; the current t is the
        // best estimate there is.
        if (slope == 0.0)
            return t;
        const double step = value / slope;
        // A tiny slope that is not zero can still overflow the quotient, and t must stay finite.
        if (!std::isfinite(step))
            return t;
        t -= step;
        if (std::abs(value) < tol)
            break;
    }
    return t;
}

List<UPair<double>> BezierCurve::ChordOverlap(const Trivex& a, const Trivex& b, double tol) const
{
    const Trivex& p0 = controlPoints[0];
    const Trivex& p3 = controlPoints[3];
    const double ta = LineParameter(a, p0, p3);
    const double tb = LineParameter(b, p0, p3);
    const double lo = std::min(ta, tb);
    const double hi = std::max(ta, tb);
    // loEnd is the segment parameter of whichever end comes first along the chord. With the chord
    // from 0 to 1 on a line, a = 1.5 and b = 0.5, lo is 0.5 with loEnd 1, and P3 lies at 0.5 on
    // the segment, so the pairs are (0.5, 1) and (1, 0.5).
    const double loEnd = ta > tb ? 1.0 : 0.0;
    const double hiEnd = 1.0 - loEnd;
    const double onSegmentP3 = LineParameter(p3, a, b);
    const double onSegmentP0 = LineParameter(p0, a, b);

    List<UPair<double>> pairs;
    if (hi < 0.0 || lo > 1.0)
        return pairs;
    // A touch at one end is settled before the general case, which would give two nearly equal
    // pairs for it.
    if (std::abs(1.0 - lo) < tol) {
        pairs.Append({1.0, loEnd});
        return pairs;
    }
    if (std::abs(hi) < tol) {
        pairs.Append({0.0, hiEnd});
        return pairs;
    }
    if (lo > tol)
        pairs.Append({lo, loEnd});
    else if (lo < -tol)
        pairs.Append({0.0, onSegmentP0});
    else
        pairs.Append({0.0, loEnd});
    if (hi > 1.0 + tol)
        pairs.Append({1.0, onSegmentP3});
    else if (hi >= 1.0 - tol)
        pairs.Append({1.0, hiEnd});
    else
        pairs.Append({hi, hiEnd});
    return pairs;
}

SurfParCrd ToBaseParameters(const SurfParCrd (&k)[3], const SurfParCrd& local)
{
    const double u = local.v * k[0].u + local.w * k[1].u + local.u * k[2].u;
    const double v = local.v * k[0].v + local.w * k[1].v + local.u * k[2].v;
    return {u, v, 1.0 - u - v};
}

namespace {

// Corners (first, last) and inner control points of the edges 0 to 6, 6 to 9
// and 9 to 0 of a patch net.
constexpr int kEdgeCorners[3][2] = {{0, 6}, {6, 9}, {9, 0}};
// The inner point nearer the edge's first corner comes first, matching the direction of
// kEdgeCorners.
constexpr int kEdgeInner[3][2] = {{1, 3}, {7, 8}, {5, 2}};

// t runs from the edge's first corner to its last: on edge 0, t = 0 gives (0, 1, 0), which is P0,
// and t = 1 gives (0, 0, 1), which is P6.
SurfParCrd EdgeCoordinates(int edge, double t)
{
    switch (edge) {
    case 0: return {0.0, 1.0 - t, t};
    case 1: return {t, 0.0, 1.0 - t};
    default: return {1.0 - t, t, 0.0};
    }
}

} // namespace

void EdgeSegmentIntersections(const ZTools::CubicBezSurf& patch, int edge,
                              const ZTools::Vec2D (&projected)[10], const Trivex (&points)[10],
                              const Trivex (&segment)[2], const ZTools::CubicBezSurf& base,
                              double tol, double stepTol, List<PatchHit>& result,
                              const SurfParCrd (*corners)[3])
{
    ZASSERT(edge >= 0 && edge < 3);
    const int first = kEdgeCorners[edge][0];
    const int last = kEdgeCorners[edge][1];
    // The segment's line projects to the origin, so an edge with either corner farther than tol
    // from it in x or y does not run along the line and adds nothing.
    for (int corner : {first, last}) {
        if (std::abs(projected[corner].x) > tol || std::abs(projected[corner].y) > tol)
            return;
    }

    Trivex su, sv, diagonal;
    if (edge == 0)
        patch.Derivatives(0.0, 0.5, su, sv, diagonal);
    else if (edge == 1)
        patch.Derivatives(0.5, 0.0, su, sv, diagonal);
    else
        patch.Derivatives(0.5, 0.5, su, sv, diagonal);
    const Trivex along = edge == 0 ? su : (edge == 1 ? sv : diagonal);
    // The derivative at the edge's midpoint gives the straightness limit a scale, so it grows with
    // the patch.
    const double limit = 1e-7 * along.Length();
    const ZTools::Vec2D& start = projected[first];
    const ZTools::Vec2D& inner1 = projected[kEdgeInner[edge][0]];
    const ZTools::Vec2D& inner2 = projected[kEdgeInner[edge][1]];
    const double d1 = std::hypot(inner1.x - start.x, inner1.y - start.y);
    const double d2 = std::hypot(inner2.x - start.x, inner2.y - start.y);

    // Both inner points project onto the first corner, so the whole edge is parallel to the
    // segment and its chord can stand for it.
    if (limit > d1 && limit > d2) {
        const ZTools::CubicBezCurve edgeCurve = patch.EdgeCurve(edge);
        const BezierCurve curve(edgeCurve.controlPoints, false);
        for (const UPair<double>& pair : curve.ChordOverlap(segment[0], segment[1], stepTol)) {
            // The edge parameter is the piece's own: give it in the base's parameters.
            SurfParCrd at = EdgeCoordinates(edge, pair.first);
            if (corners != nullptr)
                at = ToBaseParameters(*corners, at);
            result.Append({curve.Evaluate(pair.first), at, pair.second});
        }
        return;
    }
    for (int corner : {first, last}) {
        // A bent edge leaves the line between its corners, so only the corners can count. Their
        // parameters come from a closest-point search on the base, which needs no mapping through
        // the piece's corners.
        const double s = LineParameter(points[corner], segment[0], segment[1]);
        if (s < 0.0 || s > 1.0)
            continue;
        double u = 0.0, v = 0.0;
        Trivex foot;
        base.ClosestPoint(points[corner], u, v, foot, true);
        result.Append({points[corner], SurfParCrd{u, v, 1.0 - u - v}, s});
    }
}

} // namespace Msh3D
