/*
 * Treats a boundary curve and the normals along it as a strip, and tells on which side of the
 * strip a point lies and where another curve crosses it. The constructor prepares a side plane and
 * a cap plane at each end. Both queries try these end planes first and turn to the strip or the
 * curve when nothing is found beyond an end.
 */
#include "mesher/intersect/EdgeFrame.h"

#include <cmath>

namespace Msh3D {

using ZTools::Trivex;

namespace {

constexpr int kFrameIterationLimit = 30;
constexpr int kFrameGrowthCheckFrom = 10;

} // namespace

// The frame keeps the pointer, so the curve must outlive it.
EdgeFrame::EdgeFrame(const BezierCurve* boundary, const Trivex& n0, const Trivex& n1,
                     const Trivex& n2, const Trivex& n3)
    : curve(boundary), normalCurve(n0, n1, n2, n3, true)
{
    const Trivex* a = boundary->powerCoefficients;
    const Trivex startTangent = a[1];
    const Trivex endTangent = a[1] + a[2] * 2.0 + a[3] * 3.0;
    const Trivex& p0 = boundary->controlPoints[0];
    const Trivex& p3 = boundary->controlPoints[3];
    startSide = startTangent.Cross(n0).Normalized();
    endSide = endTangent.Cross(n3).Normalized();
    startSideOffset = -startSide.Dot(p0);
    endSideOffset = -endSide.Dot(p3);
    // The caps point away from the edge, backwards at the start and forwards at the end, so a cap
    // value of 0 or more means beyond that end. Swapping the factors of a cross product would
    // reverse this.
    startCap = startSide.Cross(n0).Normalized();
    endCap = n3.Cross(endSide).Normalized();
    startCapOffset = -startCap.Dot(p0);
    endCapOffset = -endCap.Dot(p3);
}

int EdgeFrame::Classify(const Trivex& p, double tol) const
{
    const double h = tol / 2.0;
    const Trivex* sides[2] = {&startSide, &endSide};
    const double sideOffsets[2] = {startSideOffset, endSideOffset};
    const Trivex* caps[2] = {&startCap, &endCap};
    const double capOffsets[2] = {startCapOffset, endCapOffset};
    for (int i = 0; i < 2; ++i) {
        const double t = sides[i]->Dot(p) + sideOffsets[i];
        const Trivex foot = p - *sides[i] * t;
        // Beyond an end the side plane decides: 2 within tol / 2 of it, else 1 on the side its
        // normal points to and 0 on the other. With tol = 0.02, t = 0.005 gives 2 and t = -0.05
        // gives 0.
        if (caps[i]->Dot(foot) + capOffsets[i] >= 0.0)
            return std::abs(t) <= h ? 2 : (t >= 0.0 ? 1 : 0);
    }

    // Nearest point of the strip S(k, s) = C(k) + s N(k).
    const double kTol = h / curve->Derivative(0.5).Length();
    double k = 0.5;
    double s = 0.0;
    double previous = 0.0;
    for (int iteration = 0; iteration < kFrameIterationLimit; ++iteration) {
        const Trivex n = normalCurve.Evaluate(k);
        const Trivex nk = normalCurve.Derivative(k);
        const Trivex sk = curve->Derivative(k) + nk * s;
        const Trivex skk = curve->SecondDerivative(k) + normalCurve.SecondDerivative(k) * s;
        const Trivex r = curve->Evaluate(k) + n * s - p;
        const double delta = r.LengthSquared();
        if (delta < h * h)
            break;
        const double gk = r.Dot(sk);
        const double gs = r.Dot(n);
        if (std::abs(gk) < h && std::abs(gs) < h)
            break;
        // A Newton step on half the squared distance, with gk and gs as its gradient and these
        // three as its second derivatives. A nearly singular system ends the search at the current
        // k and s.
        const double hkk = sk.LengthSquared() + r.Dot(skk);
        const double hss = n.LengthSquared();
        const double hks = sk.Dot(n) + r.Dot(nk);
        const double det = hkk * hss - hks * hks;
        if (std::abs(det) < h * h)
            break;
        const double dk = (hss * gk - hks * gs) / det;
        const double ds = (hkk * gs - hks * gk) / det;
        k -= dk;
        s -= ds;
        if (std::abs(dk) < kTol && std::abs(ds) < h)
            break;
        // Early steps may overshoot, so a growing distance stops the search from the tenth pass
        // on.
        if (iteration + 1 >= kFrameGrowthCheckFrom && delta > previous)
            break;
        previous = delta;
    }
    const Trivex r = curve->Evaluate(k) + normalCurve.Evaluate(k) * s - p;
    if (r.Length() < h)
        return 2;
    // r points from p to the strip, hence the reversed sign: a point on the side of C' x N gives
    // 1, in line with the end planes.
    return curve->Derivative(k).Cross(normalCurve.Evaluate(k)).Dot(r) <= 0.0 ? 1 : 0;
}

EdgeFrame::Crossing EdgeFrame::CrossCurve(const BezierCurve& other, double tol) const
{
    const double stepTol = tol / curve->Derivative(0.5).Length();
    const Trivex* sides[2] = {&startSide, &endSide};
    const double sideOffsets[2] = {startSideOffset, endSideOffset};
    const Trivex* caps[2] = {&startCap, &endCap};
    const double capOffsets[2] = {startCapOffset, endCapOffset};
    for (int i = 0; i < 2; ++i) {
        const Trivex& normal = *sides[i];
        double f[4];
        for (int k = 0; k < 4; ++k) {
            f[k] = normal.Dot(other.controlPoints[k]) + sideOffsets[i];
            if (std::abs(f[k]) < tol)
                f[k] = 0.0;
        }
        // If the first three values are strictly on the same side as the last, the plane misses
        // the curve, which stays in the hull of its control points.
        if (!(f[0] * f[3] <= 0.0 || f[1] * f[3] <= 0.0 || f[2] * f[3] <= 0.0))
            continue;
        // End distances of 1 and -3 start the search at t = 0.25.
        double t = f[3] * f[0] < 0.0 ? f[0] / (f[0] - f[3]) : 0.5;
        for (int iteration = 0; iteration < kFrameIterationLimit; ++iteration) {
            const double value = normal.Dot(other.Evaluate(t)) + sideOffsets[i];
            if (std::abs(value) < tol)
                break;
            const double slope = normal.Dot(other.Derivative(t));
            if (slope == 0.0)
                break;
            const double step = value / slope;
            t -= step;
            if (std::abs(step) < stepTol)
                break;
        }
        const Trivex x = other.Evaluate(t);
        const double beyond = caps[i]->Dot(x) + capOffsets[i];
        if (beyond < 0.0)
            continue;
        // The edge parameter is continued past the end by the distance: 0.2 gives -0.2 at the
        // start and 1.2 at the end.
        return {true, x, i == 0 ? -beyond : 1.0 + beyond, t};
    }
    const ZTools::List<ZTools::UPair<double>> pairs = curve->IntersectWithCoplanarCurve(
        other, normalCurve.Evaluate(0.5).Normalized(), 0.0, tol, stepTol);
    // Crossing neither the end planes nor the edge itself: no crossing.
    if (pairs.Count() == 0)
        return {};
    return {true, curve->Evaluate(pairs[0].first), pairs[0].first, pairs[0].second};
}

} // namespace Msh3D
