#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"

namespace Msh3D {

class BezHull;
class BezierCurve;

// Bezier clipping: the signed distances of a cubic's control points from a
// plane are the control values of a cubic function of the parameter, and the
// convex hull of the points (i/3, d(i)) bounds where that function can vanish.
// Points of an explicit control polygon are (x, y, 0). A clip result [lo, hi]
// lies in [0, 1]; (-1, -1) means no part of the range can meet the target.

/// A polygon of at most four points held in place: the clips make one per
/// plane and curve, too often for a list on the heap.
struct SmallPolygon {
    ZTools::Trivex points[4];
    int count = 0;
};

/// Convex hull of an explicit control polygon as a counter-clockwise polygon
/// of three or four of its points, starting at q0.
SmallPolygon ControlPolygonHullOf(const ZTools::Trivex& q0, const ZTools::Trivex& q1, const ZTools::Trivex& q2,
                                  const ZTools::Trivex& q3);
/// The same as a list.
ZTools::List<ZTools::Trivex> ControlPolygonHull(const ZTools::Trivex& q0, const ZTools::Trivex& q1,
                                                const ZTools::Trivex& q2, const ZTools::Trivex& q3);

/// Smallest and largest abscissa (clamped to [0, 1]) where a convex polygon
/// meets y = 0 within eps (over all crossings found); lo = hi for one
/// crossing, (-1, -1) for none.
ZTools::UPair<double> CrossingInterval(const SmallPolygon& polygon, double eps);
/// The same for a polygon in a list.
ZTools::UPair<double> CrossingInterval(const ZTools::List<ZTools::Trivex>& polygon, double eps);
/// CrossingInterval of the hull of the explicit control polygon with values d
/// at 0, 1/3, 2/3 and 1.
ZTools::UPair<double> ExplicitCrossingInterval(const double (&d)[4], double eps);

/// Range of `curve` (control points `points`) that can lie inside `hull`,
/// starting from [0, 1]; lo > hi means no part can.
ZTools::UPair<double> ClipCurveToHull(const BezierCurve& curve, const ZTools::Trivex (&points)[4],
                                      const BezHull& hull, double insideTol, double crossTol);
/// The same clip in the paired lanes every x86-64 processor has, as it runs
/// where the processor lacks the wider ones: the same bits either way.
ZTools::UPair<double> ClipCurveToHullInPairs(const BezierCurve& curve, const ZTools::Trivex (&points)[4],
                                             const BezHull& hull, double insideTol, double crossTol);

/// Smallest value of one barycentric coordinate at which a patch can reach a
/// plane, from its ten control distances grouped by that coordinate's
/// exponent (4, 3, 2, 1 values); 0 when the edge with exponent 0 already
/// straddles the plane, -1 when the patch cannot reach it.
double ClipPatchDistances(const double (&values)[10], double tol);

/// Range of `curve` that can lie within the fat line of `other`, both in the
/// plane with normal `direction`: with `usePlane` a band along other's chord,
/// else a slab across it (also the fallback of the band). The band is widened
/// by `width` on either side.
ZTools::UPair<double> FatLineClip(const BezierCurve& curve, const BezierCurve& other,
                                  const ZTools::Trivex& direction, double tol, bool usePlane,
                                  double width = 0.0);

} // namespace Msh3D
