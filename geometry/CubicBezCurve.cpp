/*
 * Evaluates, splits and reverses a cubic Bezier curve and finds its closest approach to a point or
 * a segment. The searches are Newton iterations on the curve parameter: each pass stores the
 * current iterate in the outputs, computes the step from it, and stops when that step is small
 * enough. ClosestPoint and ClosestToSegment begin in double and hand an unconverged iterate to
 * DDCubicBezCurve, which carries on from there; ProjectPoint stays in double with a looser
 * tolerance.
 */
#include "geometry/CubicBezCurve.h"

#include "geometry/BezierBasis.h"

#include <cmath>
#include <utility>

namespace ZTools {

namespace {

// Largest Newton step that still counts as converged. Doubles just above 1 lie 2^-52 apart, so the
// two double searches accept 16 and 8 such spacings, and the double-double search a single one.
constexpr double kCurveStep = 3.552713678800501e-15;       // 2^-48
constexpr double kSegmentStep = 1.7763568394002505e-15;    // 2^-49
constexpr double kDoubleDoubleStep = 2.220446049250313e-16; // 2^-52

} // namespace

/// The curve in double-double arithmetic; used only for the last refinement
/// of the closest-point searches when the double iteration did not converge.
class DDCubicBezCurve {
public:
    explicit DDCubicBezCurve(const CubicBezCurve& curve)
    {
        for (int k = 0; k < 4; ++k)
            controlPoints[k] = DDTrivex(curve.controlPoints[k]);
    }

    bool ClosestPoint(const DDTrivex& x, DoubleDouble& t, DDTrivex& point) const
    {
        DoubleDouble current = t;
        for (int step = 0; step < 30; ++step) {
            // The outputs are set before the step is tested, so t and point belong together on
            // success and also after the thirtieth failed step.
            t = current;
            point = CurvePoint(controlPoints, current);
            DoubleDouble delta = CurveFootStep(controlPoints, x, current, point);
            if (delta.MagnitudeAtMost(kDoubleDoubleStep))
                return true;
            current += -delta;
        }
        return false;
    }

    bool ClosestToSegment(const DDTrivex& a, const DDTrivex& b, DDTrivex& segmentPoint,
                          DDTrivex& curvePoint, DoubleDouble& s, DoubleDouble& t) const
    {
        DDTrivex direction = b - a;
        for (int step = 0; step < 10; ++step) {
            // Solves for both parameters at once from the caller's s and t, which are updated in
            // place; both steps must be small in the same pass.
            SegmentNewtonStep<DDTrivex, DoubleDouble> newton(controlPoints, a, direction, s, t);
            segmentPoint = newton.segmentPoint;
            curvePoint = newton.curvePoint;
            const DoubleDouble& ds = newton.ds;
            const DoubleDouble& dt = newton.dt;
            if (ds.MagnitudeAtMost(kDoubleDoubleStep) && dt.MagnitudeAtMost(kDoubleDoubleStep))
                return true;
            s += -ds;
            t += -dt;
        }
        return false;
    }

    DDTrivex controlPoints[4];
};

Trivex CubicBezCurve::Evaluate(double t) const
{
    return CurvePoint(controlPoints, t);
}

Trivex CubicBezCurve::Tangent(double t) const
{
    return CurveTangent(controlPoints, t);
}

Trivex CubicBezCurve::SecondDerivative(double t) const
{
    return CurveSecondDerivative(controlPoints, t);
}

bool CubicBezCurve::ClosestPoint(const Trivex& x, double& t, Trivex& point) const
{
    double current = 0.5;
    for (int step = 0; step <= 10; ++step) {
        t = current;
        point = Evaluate(current);
        double delta = CurveFootStep(controlPoints, x, current, point);
        if (std::fabs(delta) <= kCurveStep)
            return true;
        current -= delta;
    }
    // Only an iterate within a quarter of [0, 1] goes on to double-double arithmetic: 1.2 is
    // refined, 1.3 gives up here.
    if (current < -0.25 || current > 1.25) {
        t = current;
        return false;
    }
    DoubleDouble ddT(current);
    DDTrivex ddPoint;
    bool converged = DDCubicBezCurve(*this).ClosestPoint(DDTrivex(x), ddT, ddPoint);
    t = ddT.ToDouble();
    point = ddPoint.ToTrivex();
    return converged;
}

bool CubicBezCurve::ProjectPoint(const Trivex& x, Trivex& foot, double& t,
                                 double& distance) const
{
    double current = 0.5;
    for (int step = 0; step < 30; ++step) {
        t = current;
        foot = Evaluate(current);
        double delta = CurveFootStep(controlPoints, x, current, foot);
        // Measured at the foot just evaluated, before the step is applied, so foot, t and distance
        // describe the same iterate. t may lie outside [0, 1]; ShapeRatio handles that itself.
        distance = (foot - x).Length();
        if (std::fabs(delta) < 1e-8)
            return true;
        current -= delta;
    }
    return false;
}

bool CubicBezCurve::ClosestToSegment(const Trivex& a, const Trivex& b, Trivex& segmentPoint,
                                     Trivex& curvePoint, double& s, double& t) const
{
    Trivex direction = b - a;
    for (int step = 0;; ++step) {
        SegmentNewtonStep<Trivex, double> newton(controlPoints, a, direction, s, t);
        segmentPoint = newton.segmentPoint;
        curvePoint = newton.curvePoint;
        // A singular system has no step to take; s and t stay at the values the returned points
        // were computed from.
        if (newton.det == 0.0)
            return false;
        double ds = newton.ds;
        double dt = newton.dt;
        if (std::fabs(ds) <= kSegmentStep && std::fabs(dt) <= kSegmentStep)
            return true;
        if (step == 10) {
            // A curve parameter still moving far and already out of range
            // is handed back as it is; the caller rejects it.
            if (std::fabs(dt) >= 1.0 && (t < -0.25 || t > 1.25))
                return true;
            break;
        }
        // Limits the curve parameter to a quarter of its range per step, against overshooting.
        // Both steps shrink by the same factor, which keeps the Newton direction: ds = 0.4, dt = 1
        // becomes ds = 0.1, dt = 0.25.
        if (std::fabs(dt) > 0.25) {
            double scale = 0.25 / std::fabs(dt);
            ds *= scale;
            dt *= scale;
        }
        s -= ds;
        t -= dt;
    }
    DDTrivex ddSegmentPoint;
    DDTrivex ddCurvePoint;
    DoubleDouble ddS(s);
    DoubleDouble ddT(t);
    bool found = DDCubicBezCurve(*this).ClosestToSegment(
        DDTrivex(a), DDTrivex(b), ddSegmentPoint, ddCurvePoint, ddS, ddT);
    segmentPoint = ddSegmentPoint.ToTrivex();
    curvePoint = ddCurvePoint.ToTrivex();
    s = ddS.ToDouble();
    t = ddT.ToDouble();
    return found;
}

void CubicBezCurve::Reverse()
{
    std::swap(controlPoints[0], controlPoints[3]);
    std::swap(controlPoints[1], controlPoints[2]);
}

UPair<CubicBezCurve> CubicBezCurve::Split() const
{
    // De Casteljau's construction at t = 0.5. For one coordinate 0, 0, 0, 8 it gives m23 = 4, m123
    // = 2, m = 1, which is 8 · 0.5^3. Both halves receive the same m, so they join without a gap.
    const Trivex* p = controlPoints;
    Trivex m01 = (p[0] + p[1]) / 2.0;
    Trivex m12 = (p[1] + p[2]) / 2.0;
    Trivex m23 = (p[2] + p[3]) / 2.0;
    Trivex m012 = (m01 + m12) / 2.0;
    Trivex m123 = (m12 + m23) / 2.0;
    Trivex m = (m012 + m123) / 2.0;
    return {CubicBezCurve(p[0], m01, m012, m, false), CubicBezCurve(m, m123, m23, p[3], false)};
}

} // namespace ZTools
