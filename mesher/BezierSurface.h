#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/SurfParCrd.h"

namespace Msh3D {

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
    };

    /// The corners of the root item: P0 at (0, 1, 0), P6 at (0, 0, 1), P9 at (1, 0, 0).
    static StackItem RootItem(const ZTools::CubicBezSurf& patch);
    /// Replaces the top item by its four midpoint children (25 evaluations of the parent).
    static void SplitTop(ZTools::List<StackItem>& stack);
    /// The patch over the sub-triangle whose P0, P6 and P9 lie at the parent
    /// parameters corners[0], corners[1] and corners[2].
    static ZTools::CubicBezSurf SubPatch(const ZTools::CubicBezSurf& parent,
                                         const SurfParCrd (&corners)[3]);
};

} // namespace Msh3D
