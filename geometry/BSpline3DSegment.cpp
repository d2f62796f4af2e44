// Closest approach of a B-spline to a straight segment, and trimming at a point.
#include "geometry/BSpline3D.h"
#include "geometry/DDBSpline3D.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

// Finds the closest approach to a segment by iterating on the pair (h, t), and trims the curve by
// projecting a point onto it and refitting. A straight curve is solved in closed form; otherwise
// samples supply the first t, the loop improves both parameters in doubles, and DDBSpline3D
// finishes the search. The double stage clamps neither h nor t to [0, 1]. The trims change the
// curve in place, to a two-point line or through Fit.
bool BSpline3D::ClosestToSegment(const Trivex& a, const Trivex& b, Trivex& onSegment, Trivex& onCurve,
                                 double& h, double& t) const
{
    const Trivex direction = b - a;
    const int n = segmentCount;
    if (n == 1) {
        // Closest points of the two infinite lines; parallel lines meet at their starts.
        const Trivex& start = controlPoints[0];
        const Trivex edge = controlPoints[1] - start;
        const Trivex w = a - start;
        const double dd = direction.Dot(direction), de = direction.Dot(edge), ee = edge.Dot(edge);
        const double dw = direction.Dot(w), ew = edge.Dot(w);
        const double det = dd * ee - de * de;
        // Also zero when either line has no length, so the divisions below never see a zero
        // determinant.
        if (det == 0.0) {
            h = t = 0.0;
        } else {
            h = (de * ew - ee * dw) / det;
            t = (dd * ew - de * dw) / det;
        }
        onSegment = a + direction * h;
        onCurve = start + edge * t;
        return true;
    }

    // Start on the curve sample nearest to the segment's ends.
    const int samples = n > 7 ? n / 2 : 4;
    // The incoming t is replaced by the sampling, while h keeps the caller's start value. n = 20
    // gives 10 intervals, n = 9 gives 4.
    double bestDistance = 0.0;
    for (int i = 0; i <= samples; ++i) {
        const double parameter = double(i) / samples;
        const Trivex p = Evaluate(parameter);
        const double toA = p.Distance(a), toB = p.Distance(b);
        if (i == 0 || bestDistance > toA) {
            t = parameter;
            bestDistance = std::min(toA, toB);
        }
    }

    const double bound = 1.7763568394002505e-15; // 2^-49
    double lastH = h, lastT = t, deltaT = 0.0;
    for (int iteration = 0; iteration < 30; ++iteration) {
        const Trivex s = a + direction * h;
        const Trivex c = EvaluateExtended(t);
        const Trivex c1 = TangentExtended(t);
        const Trivex d = s - c;
        const double gh = 2.0 * d.Dot(direction);
        const double gt = -2.0 * d.Dot(c1);
        const double hhh = 2.0 * direction.Dot(direction);
        const double hht = -2.0 * direction.Dot(c1);
        // Leaves out the second-derivative term that SegmentNewtonStep carries. Where the tangent
        // is parallel to the segment the determinant vanishes and the step is not finite.
        const double htt = 2.0 * c1.Dot(c1);
        const double det = hhh * htt - hht * hht;
        const double deltaH = (htt * gh - hht * gt) / det;
        deltaT = (hhh * gt - hht * gh) / det;
        onSegment = s;
        onCurve = c;
        lastH = h;
        lastT = t;
        if (!std::isfinite(deltaH) || !std::isfinite(deltaT)) {
            h = lastH;
            t = lastT;
            return false;
        }
        // Tested before the step is applied, so h and t still belong to onSegment and onCurve.
        if (std::fabs(deltaH) <= bound && std::fabs(deltaT) <= bound)
            return true;
        h -= deltaH;
        t -= deltaT;
    }
    // After the last iteration, a t step as long as the whole parameter range counts as
    // divergence.
    if (std::fabs(deltaT) >= 1.0) {
        h = lastH;
        t = lastT;
        return false;
    }
    return DDBSpline3D(*this).RefineSegmentApproach(a, b, onSegment, onCurve, h, t);
}

void BSpline3D::TrimStart(const Trivex& x, double allowance)
{
    double a = 0.0;
    ClosestPoint(x, a, true, 1e-7);
    if (a > 1.0) {
        // Copied first, because Clear empties the list it comes from.
        const Trivex start = controlPoints[-2];
        controlPoints.Clear();
        controlPoints.Append(start);
        controlPoints.Append(x);
        // Fit is bypassed here, so count and step must be set to match the two points.
        segmentCount = 1;
        step = 1.0;
        return;
    }
    const double lastChord = controlPoints[-1].Distance(controlPoints[-2]);
    // The allowance is in parameter units: a = -0.05 with allowance 0.1 leaves the curve
    // unchanged.
    if (a >= 1.0 - 1e-7 * lastChord || (a < 0.0 && allowance >= std::fabs(a)))
        return;
    const int n = segmentCount;
    List<Trivex> samples(n + 1);
    // n = 4 and a = 0.2 sample the old curve at 0.2, 0.4, 0.6, 0.8 and 1, keeping the segment
    // count.
    for (int i = 0; i <= n; ++i)
        samples.Append(Evaluate(a + (double(i) / n) * (1.0 - a)));
    Fit(samples);
}

void BSpline3D::TrimEnd(const Trivex& x, double allowance)
{
    double a = 0.0;
    ClosestPoint(x, a, true, 1e-7);
    if (a < 0.0) {
        const Trivex end = controlPoints[1];
        controlPoints.Clear();
        controlPoints.Append(x);
        controlPoints.Append(end);
        segmentCount = 1;
        step = 1.0;
        return;
    }
    const double lastChord = controlPoints[-1].Distance(controlPoints[-2]);
    if (a <= 1e-7 * lastChord || (a > 1.0 && allowance >= a - 1.0))
        return;
    const int n = segmentCount;
    List<Trivex> samples(n + 1);
    // With n = 4 and a = 0.8 the samples lie at 0, 0.2, 0.4, 0.6 and 0.8.
    for (int i = 0; i <= n; ++i)
        samples.Append(Evaluate((double(i) / n) * a));
    Fit(samples);
}

} // namespace ZTools
