#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "geometry/CubicBezCurve.h"
#include "geometry/GeoSearchTree.h"

namespace ZTools {

/// Geometry search tree over cubic Bezier curves, for closest points only. The caller
/// appends each id to `ids`, sets the curve under that id in `curves` and calls BuildTree.
class SearchTreeBezCurve : public GeoSearchTree {
public:
    Dict<int, CubicBezCurve> curves;
    List<int> ids;

    /// Makes the curve boxes (order of `ids`) and builds the hierarchy.
    void BuildTree();
    /// Empties curves, ids and the hierarchy.
    void Clear();

    /// Curves are never hit: always NoHit.
    IntType SegmentHitsItem(const Trivex& a, const Trivex& b, double rA, double rB, double eps, int itemId,
                            Trivex& hit, int& hitId) override;
    /// Curves give no closest feature: always false.
    bool ClosestFeatureOnItem(const Trivex& p, int itemId, Trivex& closest, Trivex& normal, int& type,
                              int& index) override;
    /// Closest point of the curve, clamped to its end points.
    bool ClosestPointOnItem(const Trivex& p, int itemId, Trivex& closest) override;
    /// Debug drawing of every curve with its id, then the text and "f" when asked.
    void DumpItems(const char* text, bool endFrame);
};

} // namespace ZTools
