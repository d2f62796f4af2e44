#pragma once
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/CubicBezCurve.h"

namespace ZTools {
class CubicBezSurf;
}

namespace Msh3D {

/// Result of ExtendedPatch::ClosestPoint.
struct PatchProjection {
    ZTools::Trivex point;
    ZTools::Trivex normal;
    double outsideDistance = 0.0; ///< 0 for a point on the patch itself
};

/// A cubic triangular patch continued beyond its boundary: ruled strips along
/// its edges (edge curve plus outward side directions) and tangent planes at
/// its corners, so that any point has a projection and a distance outside.
class ExtendedPatch {
public:
    /// Result of RuledClosestPoint: the strip point X(t, s) = E(t) + s·S(t).
    struct RuledPoint {
        ZTools::Trivex point;
        double t = 0.0;
        double s = 0.0;
    };

    /// The patch is borrowed, not copied.
    explicit ExtendedPatch(const ZTools::CubicBezSurf* patch);

    /// Projection of p onto the corner planes, the edge strips or the patch.
    PatchProjection ClosestPoint(const ZTools::Trivex& p, double tol) const;
    /// Newton projection of p onto the ruled strip of edge 0, 1 or 2.
    RuledPoint RuledClosestPoint(int edge, const ZTools::Trivex& p, double tol) const;

    const ZTools::CubicBezSurf* patch = nullptr;
    ZTools::CubicBezCurve edges[3];  ///< edge 0 P0 to P6, 1 P6 to P9, 2 P9 to P0
    ZTools::CubicBezCurve sides[3];  ///< per edge, its outward unit side vectors
    ZTools::Trivex cornerNormals[3]; ///< corner f ends edge f: P6, P9, P0
    double cornerOffsets[3] = {};
    ZTools::Trivex sideNormals[6];   ///< per corner f: 2f along edge f + 1, 2f + 1 along edge f
    double sideOffsets[6] = {};

private:
    ZTools::Trivex CornerPoint(int corner) const;
};

/// The box of the patch's control points grown on every side by 1% of its diagonal.
ZTools::UPair<ZTools::Trivex> PaddedBox(const ZTools::CubicBezSurf& patch);

} // namespace Msh3D
