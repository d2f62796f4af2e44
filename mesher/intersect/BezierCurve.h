#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "mesher/intersect/SurfParCrd.h"

namespace ZTools {
class CubicBezSurf;
}

namespace Msh3D {

/// Cubic curve of the intersection code: control points and the same cubic in
/// power form, C(t) = ((A3 t + A2) t + A1) t + A0, so that points and
/// derivatives cost a few multiply-adds. A default curve is all zeros.
class BezierCurve {
public:
    /// Result of a point projection: the curve point and its parameter.
    struct Projection {
        ZTools::Trivex point;
        double t = 0.0;
    };
    /// Result of the closest-parameter search of two curves.
    struct ParameterPair {
        double t = 0.0;
        double s = 0.0;
        bool converged = false;
    };

    BezierCurve() = default;
    /// With `interpolate` false the points are the control points; with true
    /// they are the curve points at t = 0, 1/3, 2/3 and 1.
    BezierCurve(const ZTools::Trivex (&points)[4], bool interpolate);
    BezierCurve(const ZTools::Trivex& q0, const ZTools::Trivex& q1, const ZTools::Trivex& q2,
                const ZTools::Trivex& q3, bool interpolate);

    /// C(t); the polynomial is continued outside [0, 1].
    ZTools::Trivex Evaluate(double t) const
    {
        const ZTools::Trivex* a = powerCoefficients;
        return ((a[3] * t + a[2]) * t + a[1]) * t + a[0];
    }
    /// C'(t).
    ZTools::Trivex Derivative(double t) const
    {
        const ZTools::Trivex* a = powerCoefficients;
        return (a[3] * (3.0 * t) + a[2] * 2.0) * t + a[1];
    }
    /// C''(t).
    ZTools::Trivex SecondDerivative(double t) const;

    /// Newton projection of p from t (at most 30 steps, no clamping); the
    /// point returned is the curve point at the parameter returned.
    Projection ProjectPoint(const ZTools::Trivex& p, double t, double distTol,
                            double stepTol) const;
    /// Newton search of the closest parameters of this curve (t) and `other`
    /// (s); converged when the points came within tol of each other.
    ParameterPair ClosestParameters(const BezierCurve& other, double t, double s,
                                    double tol) const;
    /// Newton root of normal·C(t) + offset from t; stops once |h| < tol (the
    /// last step included), after 30 evaluations, or where h' vanishes.
    double PlaneRoot(const ZTools::Trivex& normal, double offset, double t, double tol) const;
    /// Overlap of the chord P0P3 with the collinear segment AB as pairs
    /// (t on the chord, s on the segment): none, one touching pair or two.
    ZTools::List<ZTools::UPair<double>> ChordOverlap(const ZTools::Trivex& a,
                                                     const ZTools::Trivex& b, double tol) const;

    /// The pieces over [0, t] and [t, 1], each with its own parameter 0..1.
    ZTools::UPair<BezierCurve> Split(double t) const;
    /// The piece over [lo, hi] (lo <= hi), cut with as few splits as possible.
    BezierCurve Piece(double lo, double hi) const;
    /// Every t in [0, 1] with normal·C(t) + offset = 0, refined to within tol,
    /// in the order found (roots at a split point may appear twice).
    ZTools::List<ZTools::Pair<ZTools::Trivex, double>>
    IntersectWithPlane(const ZTools::Trivex& normal, double offset, double tol, double eps) const;
    /// Crossings of this curve (the receiver) with `other`, both lying in the
    /// plane with unit normal `normal`: pairs (t on this, t on other).
    /// Overlapping stretches give no pair.
    ZTools::List<ZTools::UPair<double>> IntersectWithCoplanarCurve(const BezierCurve& other,
                                                                   const ZTools::Trivex& normal,
                                                                   double offset, double tol,
                                                                   double eps) const;

    ZTools::Trivex controlPoints[4];
    ZTools::Trivex powerCoefficients[4];

private:
    void SetPowerCoefficients();
};

/// A hit of a curve or segment on a patch: point, patch parameters, curve parameter.
using PatchHit = ZTools::Triple<ZTools::Trivex, SurfParCrd, double>;

/// Hits of the segment (segment[0], segment[1]) on edge 0, 1 or 2 of `patch`
/// when the segment's line runs along that edge: the overlap of a straight edge,
/// else the edge's corners that lie on the segment (parameters on `base`).
/// `projected` are the ten control points seen along the segment (its line at
/// the origin), `points` the same in space; `corners` are the base parameters
/// of the piece's P0, P6 and P9 (null: the piece is the base). Appends to `result`.
void EdgeSegmentIntersections(const ZTools::CubicBezSurf& patch, int edge,
                              const ZTools::Vec2D (&projected)[10],
                              const ZTools::Trivex (&points)[10],
                              const ZTools::Trivex (&segment)[2], const ZTools::CubicBezSurf& base,
                              double tol, double stepTol, ZTools::List<PatchHit>& result,
                              const SurfParCrd (*corners)[3] = nullptr);

/// Parameters on the patch of a piece with corners K0 (its P0), K1 (P6) and
/// K2 (P9) of the piece's own parameters (u, v, w): v K0 + w K1 + u K2.
SurfParCrd ToBaseParameters(const SurfParCrd (&corners)[3], const SurfParCrd& local);

} // namespace Msh3D
