/*
 * Evaluates a uniform cubic B-spline and its first two derivatives in double-double arithmetic,
 * and uses them to polish the closest approach between a straight segment and the curve. The
 * evaluators turn t into a segment index and an offset through LocateParameter, then blend four
 * consecutive control points. With one segment the curve is instead the straight line through the
 * first two control points, and t is the fraction along it. Otherwise the list must hold
 * segmentCount + 3 points.
 */
#include "geometry/DDBSpline3D.h"

#include <cmath>

namespace ZTools {

namespace {

DDTrivex SplineDDSum(const DDTrivex& a, const DDTrivex& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
DDTrivex SplineDDScaled(const DDTrivex& a, const DoubleDouble& s) { return {a.x * s, a.y * s, a.z * s}; }
DoubleDouble SplineDDDot(const DDTrivex& a, const DDTrivex& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Σ weights[i]·points[first + i] over four control points.
DDTrivex SplineDDCombination(const List<DDTrivex>& points, int first, const DoubleDouble weights[4])
{
    DDTrivex sum;
    for (int i = 0; i < 4; ++i)
        sum = SplineDDSum(sum, SplineDDScaled(points[first + i], weights[i]));
    return sum;
}

} // namespace

DDBSpline3D::DDBSpline3D(const BSpline3D& curve)
    : segmentCount(curve.segmentCount), maxIterations(curve.maxIterations), step(curve.step),
      tolerance(curve.tolerance)
{
    for (const Trivex& p : curve.controlPoints)
        controlPoints.Append(DDTrivex(p));
}

void DDBSpline3D::LocateParameter(const DoubleDouble& t, DoubleDouble& s, int& k) const
{
    // The negated comparisons send a NaN to the last segment, and int() is reached only for values
    // known to fit. With 4 segments of step 0.25, t = 1 gives whole = 4, so k = 3 and s = 0.25:
    // the end of the last segment, not the start of a fifth.
    const double whole = std::trunc((t / step).hi);
    // Kept within the segments: below the first, the first segment's cubic is extrapolated
    // rather than indexing before the control points.
    if (!(whole < segmentCount))
        k = segmentCount - 1;
    else if (!(whole > 0.0))
        k = 0;
    else
        k = int(whole);
    s = t - step * double(k);
}

DDTrivex DDBSpline3D::Evaluate(const DoubleDouble& t) const
{
    if (segmentCount == 1)
        return SplineDDSum(controlPoints[0], SplineDDScaled(controlPoints[1] - controlPoints[0], t));
    DoubleDouble s;
    int k;
    LocateParameter(t, s, k);
    const DoubleDouble& h = step;
    const DoubleDouble h3 = h * h * h;
    const DoubleDouble scale = 6.0 * h3;
    const DoubleDouble r = h - s;
    // The weights sum to 1. At s = 0 they are 1/6, 4/6, 1/6, 0 and at s = h they are 0, 1/6, 4/6,
    // 1/6, which is the next segment's start shifted by one point, so the segments join.
    const DoubleDouble weights[4] = {
        r * r * r / scale,
        (4.0 * h3 - 6.0 * h * s * s + 3.0 * s * s * s) / scale,
        (h3 + 3.0 * h * h * s + 3.0 * h * s * s - 3.0 * s * s * s) / scale,
        s * s * s / scale,
    };
    return SplineDDCombination(controlPoints, k, weights);
}

DDTrivex DDBSpline3D::Tangent(const DoubleDouble& t) const
{
    if (segmentCount == 1)
        return controlPoints[1] - controlPoints[0];
    DoubleDouble s;
    int k;
    LocateParameter(t, s, k);
    const DoubleDouble& h = step;
    const DoubleDouble h3 = h * h * h;
    const DoubleDouble r = h - s;
    // Derivatives of Evaluate's weights with respect to s, so they sum to 0 and must change
    // together with them. At s = 0 the result is (P2 - P0) / (2h), counting points from k.
    const DoubleDouble weights[4] = {
        -(r * r) / (2.0 * h3),
        (9.0 * s * s - 12.0 * h * s) / (6.0 * h3),
        (3.0 * h * h + 6.0 * h * s - 9.0 * s * s) / (6.0 * h3),
        s * s / (2.0 * h3),
    };
    return SplineDDCombination(controlPoints, k, weights);
}

DDTrivex DDBSpline3D::SecondDerivative(const DoubleDouble& t) const
{
    if (segmentCount == 1)
        return DDTrivex();
    DoubleDouble s;
    int k;
    LocateParameter(t, s, k);
    const DoubleDouble& h = step;
    const DoubleDouble h3 = h * h * h;
    // Linear in s; at s = 0 this gives (P0 - 2 P1 + P2) / h², counting points from k.
    const DoubleDouble weights[4] = {
        (h - s) / h3,
        (3.0 * s - 2.0 * h) / h3,
        (h - 3.0 * s) / h3,
        s / h3,
    };
    return SplineDDCombination(controlPoints, k, weights);
}

bool DDBSpline3D::RefineSegmentApproach(const Trivex& a, const Trivex& b, Trivex& onSegment, Trivex& onCurve,
                                        double& h, double& t) const
{
    const double bound = 2.220446049250313e-16; // 2^-52
    const DDTrivex start(a);
    const DDTrivex direction = DDTrivex(b) - start;
    DoubleDouble segmentParameter = h;
    DoubleDouble curveParameter = t;
    // Newton heads for a stationary point of the squared distance, so h and t should already be
    // close to the wanted one. Nothing here clamps them to the segment or the curve.
    for (int iteration = 0; iteration < 10; ++iteration) {
        const DDTrivex s = SplineDDSum(start, SplineDDScaled(direction, segmentParameter));
        const DDTrivex c = Evaluate(curveParameter);
        const DDTrivex c1 = Tangent(curveParameter);
        const DDTrivex c2 = SecondDerivative(curveParameter);
        const DDTrivex d = s - c;
        // gh and gt are the gradient of the squared distance; hhh, hht and htt form its symmetric
        // second-derivative matrix. The two deltas solve that 2×2 system by Cramer's rule.
        const DoubleDouble gh = 2.0 * SplineDDDot(d, direction);
        const DoubleDouble gt = -2.0 * SplineDDDot(d, c1);
        const DoubleDouble hhh = 2.0 * SplineDDDot(direction, direction);
        const DoubleDouble hht = -2.0 * SplineDDDot(direction, c1);
        const DoubleDouble htt = 2.0 * SplineDDDot(c1, c1) - 2.0 * SplineDDDot(d, c2);
        const DoubleDouble det = hhh * htt - hht * hht;
        const DoubleDouble deltaH = (htt * gh - hht * gt) / det;
        const DoubleDouble deltaT = (hhh * gt - hht * gh) / det;

        // Stored before the exits below, so points and parameters belong to the same evaluation,
        // and the caller's start values are overwritten even when the result is false.
        onSegment = s.ToTrivex();
        onCurve = c.ToTrivex();
        h = segmentParameter.ToDouble();
        t = curveParameter.ToDouble();
        // A zero determinant, as for a segment of zero length, shows up here as a non-finite step.
        if (!std::isfinite(deltaH.hi) || !std::isfinite(deltaT.hi))
            return false;
        if (deltaH.MagnitudeAtMost(bound) && deltaT.MagnitudeAtMost(bound))
            return true;
        segmentParameter -= deltaH;
        curveParameter -= deltaT;
    }
    return false;
}

} // namespace ZTools
