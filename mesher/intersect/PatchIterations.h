#pragma once
#include "base/Trivex.h"
#include "mesher/intersect/SurfParCrd.h"

namespace ZTools {
class CubicBezSurf;
}

namespace Msh3D {

class BezierCurve;

// Newton iterations that refine a candidate on a cubic triangular patch. Each
// runs at most 30 steps, stops early where its rule says so (convergence, a
// growing residual after the tenth step, a singular system) and returns the
// parameters it reached; parameters are never clamped to the patch. A point
// returned is the patch point at the parameters returned.

/// A patch point with its parameters.
struct PatchPoint {
    ZTools::Trivex point;
    SurfParCrd parameters;
};

/// Patch parameters with a curve or line parameter.
struct PatchCurveParameters {
    SurfParCrd parameters;
    double t = 0.0;
};

/// A patch point with its parameters and the line parameter.
struct LinePatchPoint {
    ZTools::Trivex point;
    SurfParCrd parameters;
    double c = 0.0;
};

/// Inverse of a 3x3 matrix by cofactors; returns the determinant. A singular
/// matrix (determinant 0) leaves a zero inverse.
double Invert3x3(const double (&matrix)[3][3], double (&inverse)[3][3]);

/// Foot of p on the patch from `start`; w keeps u + v + w as started.
PatchPoint ProjectPointOnPatch(const ZTools::CubicBezSurf& patch, const ZTools::Trivex& p,
                               const SurfParCrd& start, double distTol, double stepTol);

/// Closest points of a curve and a patch (stationary point of their squared distance).
PatchCurveParameters CurvePatchClosest(const BezierCurve& curve, const ZTools::CubicBezSurf& patch,
                                       double t, const SurfParCrd& start, double gradTol,
                                       double stepTol);

/// Common point of a curve and a patch; stops on a nearly singular Jacobian
/// (a curve tangent to the patch).
PatchCurveParameters CurvePatchRoot(const BezierCurve& curve, const ZTools::CubicBezSurf& patch,
                                    double t, const SurfParCrd& start, double resTol,
                                    double stepTol);

/// Common point of the line origin + c·direction and a patch.
LinePatchPoint LinePatchRoot(const ZTools::Trivex& origin, const ZTools::Trivex& direction,
                             const ZTools::CubicBezSurf& patch, double c, const SurfParCrd& start,
                             double stepTol);

} // namespace Msh3D
