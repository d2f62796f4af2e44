#pragma once
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"

#include <span>

namespace ZTools {

/// Robust construction of a cubic triangular patch over a curved triangle:
/// the nine boundary control points come first, then the centre control
/// point is chosen so that the patch passes through one interior point,
/// which keeps slender and obtuse triangles undistorted near their corners.
///
/// Inputs in the order used throughout: corners C0, C1, C2 (edge 0 runs
/// C0→C1, edge 1 C1→C2, edge 2 C2→C0); corner normals; per edge a pair of
/// points at 1/3 and 2/3 of the edge and a flag saying whether the pair is
/// used. Boundary points Q0..Q8: the corners, then two points per edge in
/// edge order. Boundary control points K0..K8 in the same layout (K3 next to
/// C0 on edge 0, K5 next to C1 on edge 1, K7 next to C2 on edge 2).
class BezierTrianglePatch {
public:
    using Corners = std::span<const Trivex, 3>;
    using EdgePairs = std::span<const Trivex, 6>;
    using EdgeFlags = std::span<const bool, 3>;
    using Boundary = std::span<const Trivex, 9>;

    /// Patch from corners, normals and edge data.
    static CubicBezSurf Build(Corners corners, Corners normals, EdgePairs edgePairs,
                              EdgeFlags edgeFlags);
    /// Patch from nine boundary points.
    static CubicBezSurf Build(Boundary points);
    /// Boundary control points from corners, normals and edge data.
    static void BoundaryFromNormals(Corners corners, Corners normals, EdgePairs edgePairs,
                                    EdgeFlags edgeFlags, std::span<Trivex, 9> control);
    /// Boundary control points from nine boundary points.
    static void BoundaryFromPoints(Boundary points, std::span<Trivex, 9> control);
    /// Writes the ten control points and the flags of the patch from the
    /// boundary points and boundary control points.
    static void FitInterior(CubicBezSurf& patch, Boundary points, Boundary control);
    /// Worst ratio over the corners of the largest to the smallest singular
    /// value of the parameter derivatives, from boundary control points.
    static double CornerDistortionOfControl(Boundary control);
    /// The same from corners, normals and edge data.
    static double CornerDistortion(Corners corners, Corners normals, EdgePairs edgePairs,
                                   EdgeFlags edgeFlags);
    /// The same from nine boundary points.
    static double CornerDistortion(Boundary points);
    /// The patch's normals at C0, C1 and C2 (scaled by 9, not normalised).
    static void CornerNormals(Boundary control, std::span<Trivex, 3> normals);
    /// Whether the normal at C0 or C2 disagrees with the one at C1.
    static bool IsFolded(Boundary points);
};

} // namespace ZTools
