#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/intersect/BezierCurve.h"
#include "mesher/intersect/SurfParCrd.h"

#include <cstdint>

namespace Msh3D {

class BezHull;

/// The mesher's cubic triangular patch operations for subdivision: sub-patches
/// are made by interpolation (a cubic restricted to a sub-triangle is again a
/// cubic, so the patch through the parent's values at the ten lattice points of
/// the sub-triangle is the exact sub-patch).
class BezierSurface {
public:
    /// One piece of a patch on a subdivision stack.
    struct StackItem {
        ZTools::CubicBezSurf patch;    ///< the piece's control net
        ZTools::Trivex segmentStart;   ///< segment being intersected, zero for a curve
        ZTools::Trivex segmentEnd;
        SurfParCrd corners[3];         ///< root parameters of the piece's P0, P6 and P9
        std::uint8_t flag = 0;         ///< 1 for the root, clipped pieces and the last of a split
        int label = 0;                 ///< numbers the pieces of splits (-1: clipped)
    };

    BezierSurface() = default;
    explicit BezierSurface(const ZTools::CubicBezSurf& surface) : patch(surface) {}

    /// Every point where `curve` meets the patch, by paired subdivision of the
    /// patch and the curve refined by Newton iterations; not merged.
    ZTools::List<PatchHit> IntersectWithCurve(const BezierCurve& curve, double tol,
                                              double eps) const;
    /// Every point where the segment of a segment hull (kind 0, vertices P0
    /// and P1) meets the patch, with t from P0 to P1; not merged.
    ZTools::List<PatchHit> IntersectWithSegment(const BezHull& segment, double tol,
                                                double eps) const;
    /// Whether (u, v, w) lies in the patch, a negative coordinate allowed up to
    /// a spatial distance tol.
    bool InsideWithin(double u, double v, double w, double tol) const;

    /// The corners of the root item: P0 at (0, 1, 0), P6 at (0, 0, 1), P9 at
    /// (1, 0, 0); flag 1, label 0.
    static StackItem RootItem(const ZTools::CubicBezSurf& patch);
    /// Replaces the top item by its four midpoint children (25 evaluations of
    /// the parent); each takes the counter's value as its label, then the
    /// counter grows; only the last child has its flag set.
    static void SplitTop(ZTools::List<StackItem>& stack, int& labelCounter);
    /// The patch over the sub-triangle whose P0, P6 and P9 lie at the parent
    /// parameters corners[0], corners[1] and corners[2].
    static ZTools::CubicBezSurf SubPatch(const ZTools::CubicBezSurf& parent,
                                         const SurfParCrd (&corners)[3]);

    ZTools::CubicBezSurf patch;
};

/// Coordinates (a, b) of p in the edge basis at t2: p - t2 = a (t3 - t2) + b (t1 - t2).
ZTools::Vec2D TriangleCoords2D(const ZTools::Vec2D& t1, const ZTools::Vec2D& t2,
                               const ZTools::Vec2D& t3, const ZTools::Vec2D& p);

/// Axis of the smallest component of d, the one least parallel to it.
ZTools::Trivex LeastParallelAxis(const ZTools::Trivex& d);

} // namespace Msh3D
