#pragma once
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/TrivexLanes.h"

#include <array>

namespace ZTools {

/// The inner control points r1 and r2 of the cubic through p0 .. p3 at t = 0,
/// 1/3, 2/3 and 1, coordinate by coordinate: written once for a coordinate and
/// for lanes of them, so that every width rounds as the others do.
template <class Lanes>
[[gnu::always_inline]] inline void InnerPointsThrough(const Lanes& p0, const Lanes& p1, const Lanes& p2,
                                                      const Lanes& p3, Lanes& r1, Lanes& r2)
{
    const Lanes m1 = p1 - (p0 * 8.0 + p3) / 27.0;
    const Lanes m2 = p2 - (p0 + p3 * 8.0) / 27.0;
    r1 = m1 * 3.0 - m2 * 1.5;
    r2 = m2 * 3.0 - m1 * 1.5;
}

/// Cubic Bezier curve of four control points; C(0) = P0, C(1) = P3. A plain
/// value: no cached state, nothing allocated. Every operation accepts and
/// returns parameters outside [0, 1] (the polynomial is continued).
class CubicBezCurve {
public:
    /// All control points at the origin.
    CubicBezCurve() = default;
    /// With `throughPoints` the points are the curve points at t = 0, 1/3,
    /// 2/3 and 1; otherwise they are copied as the control points.
    CubicBezCurve(const Trivex& q0, const Trivex& q1, const Trivex& q2, const Trivex& q3,
                  bool throughPoints);

    /// The curve point C(t).
    Trivex Evaluate(double t) const;
    /// The first derivative C'(t), not normalised.
    Trivex Tangent(double t) const;
    /// The second derivative C''(t).
    Trivex SecondDerivative(double t) const;

    /// Newton search for the foot of x, started at t = 0.5 and finished in
    /// double-double arithmetic. True when converged; t and point always hold
    /// the last iterate.
    bool ClosestPoint(const Trivex& x, double& t, Trivex& point) const;
    /// Cheaper Newton search (tolerance 1e-8 on the step) that also reports
    /// the distance from x to the foot. No clamping to [0, 1].
    bool ProjectPoint(const Trivex& x, Trivex& foot, double& t, double& distance) const;
    /// Closest approach of the segment a + s·(b - a) and the curve, started
    /// from the caller's s and t. True when found; callers check the range of
    /// s and t themselves.
    bool ClosestToSegment(const Trivex& a, const Trivex& b, Trivex& segmentPoint,
                          Trivex& curvePoint, double& s, double& t) const;

    /// Runs the same curve backwards (in place).
    void Reverse();
    /// The halves t in [0, 0.5] and [0.5, 1], each with its own parameter 0..1.
    UPair<CubicBezCurve> Split() const;

    Trivex controlPoints[4];

private:
    CubicBezCurve(const Trivex& q0, const std::array<Trivex, 2>& inner, const Trivex& q3);
    /// The inner control points of the cubic through q0 .. q3 at t = 0, 1/3, 2/3, 1.
    static std::array<Trivex, 2> InnerThroughPoints(const Trivex& q0, const Trivex& q1, const Trivex& q2,
                                                    const Trivex& q3);
};

// Defined here so that a caller making many curves (a front segment makes
// two per patch edge) builds them in place, without a call per curve. The
// control points go in as they are made, never over default zeros.
inline CubicBezCurve::CubicBezCurve(const Trivex& q0, const Trivex& q1, const Trivex& q2, const Trivex& q3,
                                    bool throughPoints)
    : CubicBezCurve(q0, throughPoints ? InnerThroughPoints(q0, q1, q2, q3) : std::array<Trivex, 2>{q1, q2}, q3)
{
}

inline CubicBezCurve::CubicBezCurve(const Trivex& q0, const std::array<Trivex, 2>& inner, const Trivex& q3)
    : controlPoints{q0, inner[0], inner[1], q3}
{
}

inline std::array<Trivex, 2> CubicBezCurve::InnerThroughPoints(const Trivex& q0, const Trivex& q1, const Trivex& q2,
                                                              const Trivex& q3)
{
    // The same formula on each coordinate, x and y side by side in paired
    // lanes: left to the compiler, the pairs it formed took more moves than
    // the arithmetic.
    DoubleLanes xy1, xy2;
    InnerPointsThrough(DoubleLanes(q0.x, q0.y), DoubleLanes(q1.x, q1.y), DoubleLanes(q2.x, q2.y),
                       DoubleLanes(q3.x, q3.y), xy1, xy2);
    double z1, z2;
    InnerPointsThrough(q0.z, q1.z, q2.z, q3.z, z1, z2);
    return {Trivex(xy1.First(), xy1.Second(), z1), Trivex(xy2.First(), xy2.Second(), z2)};
}

} // namespace ZTools
