#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezierCurve.h"
#include "mesher/intersect/BezierSurface.h"
#include "mesher/intersect/EdgeCode.h"
#include "mesher/intersect/PatchIterations.h"
#include "mesher/intersect/SurfParCrd.h"

#include <memory>

namespace Msh3D {

/// Zero tolerance of the intersection and projection operations.
inline constexpr double kIntersectEps = 2.22044604925e-15;

/// One face patch of a surface model being intersected with another: the patch,
/// the caller's id, and the hulls and curves of the patch and its three edges,
/// each built on first use. Edge k runs from corner k to corner k + 1; corner 0
/// is P0 (u, v, w) = (0, 1, 0), corner 1 P6 (0, 0, 1), corner 2 P9 (1, 0, 0).
/// A patch owns its hulls; it can be moved, not copied.
class SurfacePatch {
public:
    /// A point where an intersection curve of patch A (the one asked) and
    /// patch B starts or ends.
    struct StartPoint {
        ZTools::Trivex point;
        ZTools::UPair<SurfParCrd> params;  ///< first on A, then on B
        EdgeCode flagsA;                   ///< edges of A the point lies on
        EdgeCode flagsB;
        double tolerance = 0.0;            ///< within this distance two points are one
        bool onOverlap = false;            ///< ends a stretch of two straight edges lying on each other

        /// The start point of a hit X of P's edge (hull e, ends edgeStart,
        /// edgeEnd, edge parameter t) on patch Q at parameters c; side 0 when P
        /// is A, 1 when it is B. Flags mark the edges within tol of X.
        static StartPoint FromEdgeHit(int side, const SurfacePatch& q, const BezHull& e,
                                      const ZTools::Trivex& edgeStart, const ZTools::Trivex& edgeEnd,
                                      const ZTools::Trivex& x, const SurfParCrd& c, double t, double tol,
                                      bool onOverlap);
    };
    using StartPoints = ZTools::List<StartPoint>;

    /// Copies the patch (without its evaluation cache); no hull is built yet.
    SurfacePatch(const ZTools::CubicBezSurf& facePatch, int id);
    SurfacePatch(SurfacePatch&&) noexcept = default;
    SurfacePatch& operator=(SurfacePatch&&) noexcept = default;
    SurfacePatch(const SurfacePatch&) = delete;
    SurfacePatch& operator=(const SurfacePatch&) = delete;

    /// The hull of the ten control points (id = the patch id), built on the first call.
    BezHull& Hull();
    /// Builds the three edge curves and edge hulls (ids k + 10 id) once, and
    /// raises the patch hull's tolerance to the largest edge hull tolerance.
    /// Hull() must have been called.
    void BuildEdgeHulls();
    /// Edge hull k; null before BuildEdgeHulls.
    const BezHull* EdgeHull(int k) const;
    /// Edge curve k (from the edge's control points), filled on first use.
    BezierCurve& EdgeCurve(int k);
    /// Whether all ten control points lie on one line (within 1e-9 of their box
    /// diagonal): such a patch has no plane and takes part in no search.
    bool IsCollinear() const;

    /// Start points of the curves where this patch (A) meets `other` (B): the
    /// crossings of each patch's edges with the other patch. Empty when the
    /// hulls are apart (no edge hull is built then).
    StartPoints FindStartPoints(SurfacePatch& other);
    /// Start points when the two patches lie on each other: the corners of
    /// each inside the other and the crossings of their edges. Empty when no
    /// pair of corner normals is within the angle of cosine 0.8.
    StartPoints FindCoplanarStartPoints(SurfacePatch& other);
    /// Appends the crossings of this patch's three edges with `other`; side 0
    /// when this patch is A of the start points, 1 when it is B. tol may be
    /// raised by an overlap test; the raised value holds for later edges.
    void IntersectEdgesWith(int side, SurfacePatch& other, StartPoints& list, double& tol);
    /// Foot of x on this patch, moved onto an edge when the foot lies within tol of it.
    PatchPoint ProjectWithEdgeSnap(const ZTools::Trivex& x, double tol);
    /// Foot of x on this patch from the corner-plane coordinates of x, with the
    /// hull's tolerance (the hull is built when needed).
    PatchPoint ProjectOnto(const ZTools::Trivex& x);
    /// The unit normal at (u, v); zero where the patch has none.
    ZTools::Trivex UnitNormal(double u, double v) const;
    /// The largest |d·n| over the unit normals n at the three corners: how
    /// nearly the patch faces direction d somewhere at a corner.
    double MaxCornerNormalCosine(const ZTools::Trivex& d) const;
    /// Parameters of corner i (0, 1, 2).
    static SurfParCrd CornerParameters(int i);
    /// Parameters of the point at t along edge k.
    static SurfParCrd EdgeParameters(int k, double t);
    /// Control point of corner i (P0, P6, P9).
    const ZTools::Trivex& Corner(int i) const;

    int id = 0;
    BezierSurface surface;
    bool edgeCurvesReady = false;
    std::unique_ptr<BezHull> hull;
    std::unique_ptr<BezHull> edgeHulls[3];
    BezierCurve edgeCurves[3];

private:
    void FillEdgeCurves();
};

} // namespace Msh3D
