/*
 * Fills an intersection curve record from finished splines and end data.
 */
#include "mesher/intersect/IntersectionCurve.h"

namespace Msh3D {

// The ends are stored as given, not evaluated from the splines, so the caller must pass ends that
// match all three curves.
IntersectionCurve::IntersectionCurve(int patchA, int patchB, const ZTools::BSpline3D& curve,
                                     const ZTools::BSpline3D& paramCurveA, const ZTools::BSpline3D& paramCurveB,
                                     const ZTools::Trivex& start, const ZTools::Trivex& end,
                                     const ZTools::Trivex& startA, const ZTools::Trivex& endA,
                                     const ZTools::Trivex& startB, const ZTools::Trivex& endB)
    : patchA(patchA), patchB(patchB), curve(curve), paramCurveA(paramCurveA), paramCurveB(paramCurveB),
      start(start), end(end), startA(startA), endA(endA), startB(startB), endB(endB) {}

} // namespace Msh3D
