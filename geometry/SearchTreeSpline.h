#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "geometry/CubicBezCurve.h"
#include "geometry/CubicBezSurf.h"
#include "geometry/GeoSearchTree.h"

namespace ZTools {

/// Geometry search tree over cubic triangular patches. The caller appends each id to `ids`,
/// sets the patch under that id in `patches` and calls BuildTree.
class SearchTreeSpline : public GeoSearchTree {
public:
    Dict<int, CubicBezSurf> patches;
    List<int> ids;
    List<Aabb> boxes;         ///< the boxes of the last build
    int lastCornerIndex = -1; ///< corner (0, 1, 2 for points 0, 6, 9) of the last VertexHit
    int lastEdgeIndex = -1;   ///< edge curve of the last EdgeHit

    /// Makes the patch boxes (order of `ids`) and builds the hierarchy.
    void BuildTree();
    /// Empties patches, ids, boxes and the hierarchy.
    void Clear();

    /// Corner, then edge-curve, then surface test of the segment (by the flags). Corner and
    /// edge hits of the tube leave hitId as it was. A crossing of the surface on its
    /// boundary (within rounding) is an edge or corner hit with hitId set.
    IntType SegmentHitsItem(const Trivex& a, const Trivex& b, double rA, double rB, double eps, int itemId,
                            Trivex& hit, int& hitId) override;
    /// Projection onto the patch, moved onto an edge curve or corner when it falls outside;
    /// the normal is the patch's (not normalised).
    bool ClosestFeatureOnItem(const Trivex& p, int itemId, Trivex& closest, Trivex& normal, int& type,
                              int& index) override;
    /// A patch lies inside the hull of its control points, which its box holds with a margin.
    bool FeaturesInsideBoxes() const override { return true; }
    /// Closest point of the patch's boundary curves.
    bool ClosestPointOnItem(const Trivex& p, int itemId, Trivex& closest) override;
    /// Debug drawing of every patch with its id, then "f".
    void Dump() override;

    /// Closest approach of the segment a–b and the curve by Newton steps on both parameters:
    /// curve parameter h, segment parameter s and the two points; false without convergence.
    static bool SegmentCurveApproach(const Trivex& a, const Trivex& b, const CubicBezCurve& curve, double tolerance,
                                     double& h, double& s, Trivex& onCurve, Trivex& onSegment);
    /// Start values where the line a + t·d crosses the plane of the patch corners; false
    /// (values untouched) when the line runs parallel to it.
    static bool LinePlaneStart(const Trivex& a, const Trivex& d, const CubicBezSurf& patch, double& t, double& u,
                               double& v);
    /// Where the segment a–b meets the patch: (u, v), segment parameter t and the point.
    static bool SegmentPatchIntersect(const Trivex& a, const Trivex& b, const CubicBezSurf& patch, double tolerance,
                                      double eps, double& u, double& v, double& t, Trivex& point);
};

} // namespace ZTools
