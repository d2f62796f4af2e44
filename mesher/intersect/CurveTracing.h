#pragma once
#include "base/FindRoot.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/intersect/EdgeCode.h"
#include "mesher/intersect/IntersectionCurve.h"
#include "mesher/intersect/SurfacePatch.h"

namespace Msh3D {

// Following the intersection curve of two patches A and B in their parameter
// spaces. A curve point is a parameter pair (A's parameters first) whose two
// surface points coincide.

/// Parameters on A, then on B.
using ParameterPair = ZTools::UPair<SurfParCrd>;
/// A traced curve: parameter pairs from the start point on.
using TracedCurve = ZTools::List<ParameterPair>;

/// Result of the corrector.
struct CorrectedPoint {
    ZTools::Trivex point;
    ParameterPair params;
    bool converged = false;
};

/// Unit direction (duA, dvA, duB, dvB) in which moving both parameter pairs
/// keeps A - B unchanged to first order; all zero where the tangent planes coincide.
struct ParameterTangent {
    double uA = 0.0;
    double vA = 0.0;
    double uB = 0.0;
    double vB = 0.0;

    bool IsZero() const { return uA == 0.0 && vA == 0.0 && uB == 0.0 && vB == 0.0; }
};

/// Determinant of the 3x3 matrix (rows).
double Det3x3(const double (&m)[3][3]);
/// Inverse of m; false (inverse untouched) when |det m| < tol³.
bool Invert3x3Guarded(const double (&m)[3][3], double tol, double (&inverse)[3][3]);

/// The null-space direction of the 3x4 matrix [SuA SvA -SuB -SvB], from its cofactors.
ParameterTangent IntersectionTangent(const ZTools::Trivex& suA, const ZTools::Trivex& svA,
                                     const ZTools::Trivex& suB, const ZTools::Trivex& svB);
/// IntersectionTangent from the derivatives of both patches at p.
ParameterTangent TangentAt(const ZTools::CubicBezSurf& a, const ZTools::CubicBezSurf& b, const ParameterPair& p);
/// Pulls p onto the intersection: at most 20 Newton corrections, at least one;
/// converged when the two surface points are within tol in every coordinate.
/// Not converged (zero point, default pairs) after 20 corrections, or when the
/// system is singular or the tangent correction has no solution.
CorrectedPoint CorrectPoint(const ZTools::CubicBezSurf& a, const ZTools::CubicBezSurf& b, const ParameterPair& p,
                            double tol);
/// p + h t, t the unit tangent at p; each w follows as 1 - u - v.
ParameterPair PredictStep(const ZTools::CubicBezSurf& a, const ZTools::CubicBezSurf& b, const ParameterPair& p,
                          double h);
/// Parameter changes of u, v and the diagonal direction that move the patch point by about tol.
ZTools::Trivex ParameterTolerances(const ZTools::CubicBezSurf& patch, double u, double v, double tol);
/// +1 or -1: the direction along `tangent` that enters both patches from a start
/// point with flag words flagsA, flagsB at p (a corner decides by its own
/// patch's part of the tangent; else the side that stays farther inside).
int MarchDirection(EdgeCode flagsA, EdgeCode flagsB, const ParameterPair& p, const ParameterTangent& tangent,
                   double step);
/// The curve traced from starts[0] until it leaves one of the patches, ending on
/// a start point of the list or on the boundary crossing; at most 100 steps. A
/// start without a tangent direction gives the start alone. A point whose
/// correction failed never ends up in the curve.
TracedCurve TraceFrom(const ZTools::CubicBezSurf& a, const ZTools::CubicBezSurf& b,
                      const SurfacePatch::StartPoints& starts, double tol);

/// Root functor of the boundary crossing: the value of one parameter
/// coordinate (0..5: uA, vA, wA, uB, vB, wB) at the corrected curve point a
/// step x from the start pair; -1 for a coordinate outside 0..5.
struct IntersectionCurve::CrossingRoot : ZTools::FindRoot {
    const ZTools::CubicBezSurf* a = nullptr;
    const ZTools::CubicBezSurf* b = nullptr;
    int coordinate = 0;
    const ParameterPair* start = nullptr;
    double tolerance = 0.0;

    CrossingRoot(const ZTools::CubicBezSurf* patchA, const ZTools::CubicBezSurf* patchB, int coordinateIndex,
                 const ParameterPair* startPair, double tol)
        : a(patchA), b(patchB), coordinate(coordinateIndex), start(startPair), tolerance(tol)
    {
    }
    double Function(double x) override;
};

} // namespace Msh3D
