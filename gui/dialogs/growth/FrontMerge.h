#pragma once
// The merge of crack fronts that grow into each other, without the toolkit:
// from the predicted new points of the grown fronts it finds where they
// cross, walks from front to front through the crossings into one merged
// front, smooths it and extrapolates its ends; a grown front that crosses
// no other is smoothed and extended on its own, and a single grown front
// that crosses itself is closed into a loop. The grow-and-merge page runs
// it on every preview and hands its lists on.
#include "base/CheckList.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "growth/Basis.h"

#include <optional>

namespace ZTools {
class FlawFront;
}

/// How the merged front is smoothed and extended.
struct FrontMergeSettings {
    /// 4 cubic spline, else the moving polynomial.
    int fit_type = 3;
    /// Order of the moving polynomial (at least 1 is used).
    int poly_order = 2;
    /// Extension of each end, in percent of the front's length.
    double extrapolate = 2.0;
    /// Points dropped at each end of a long front before it is smoothed.
    int discard = 0;
};

/// The merge of one preview: its outputs and the steps that build them.
class FrontMerge {
public:
    /// Fronts as parallel lists: new points, old points and bases per front.
    struct Fronts {
        ZTools::List<ZTools::List<ZTools::Trivex>> newPoints;
        ZTools::List<ZTools::List<ZTools::Trivex>> oldPoints;
        ZTools::List<ZTools::List<ZTools::Basis>> bases;
        int Count() const { return newPoints.Count(); }
        void Append(const ZTools::List<ZTools::Trivex>& grown, const ZTools::List<ZTools::Trivex>& old,
                    const ZTools::List<ZTools::Basis>& basis);
        void Clear();
    };
    /// Where the chain of grown fronts goes: per chained front its entry of
    /// the index list and whether it runs forward.
    struct Chain {
        ZTools::List<int> indices;
        ZTools::List<bool> forward;
    };
    /// What the crossing search finds, keyed by (front, segment start) in chain order.
    struct Crossings {
        ZTools::Dict<int, int> fronts;   ///< set of chain positions that take part in a crossing
        ZTools::Dict<ZTools::UPair<int>, ZTools::UPair<int>> jumps;
        ZTools::Dict<ZTools::UPair<int>, ZTools::Trivex> points;
        void Clear();
    };

    /// Empties every output list and clears the flag of a second non-merging front.
    void ClearMergeData();
    /// Merges the new fronts of the fitter's newest step whose row of the
    /// check list is flagged; true when a merged front was built.
    bool MergeFronts(const ZTools::FlawFront& fitter, const ZTools::CheckList<double>& grow,
                     const FrontMergeSettings& settings);

    /// Orders the fronts into a chain from the leftmost end in their common
    /// plane, reversing fronts as the chain needs, and returns their points
    /// in that plane (u, v, 0). `indices` names each front in its present order.
    static ZTools::List<ZTools::List<ZTools::Trivex>> OrderFronts(Fronts& fronts, const ZTools::List<int>& indices,
                                                                Chain& chain);
    /// Finds the crossings of the chained fronts (of a single front with
    /// itself); appends their 3-D points to `found`.
    static void FindIntersections(const Fronts& fronts, const ZTools::List<ZTools::List<ZTools::Trivex>>& plane,
                                  Crossings& crossings, ZTools::List<ZTools::Trivex>& found);
    /// The parameter along p0-p1 where it crosses q0-q1 (both in the plane
    /// z = 0); none when the segments do not meet or are parallel.
    static std::optional<double> SegmentCrossing(const ZTools::Trivex& p0, const ZTools::Trivex& p1,
                                                 const ZTools::Trivex& q0, const ZTools::Trivex& q1);
    /// The merged front smoothed three times and extended at both ends.
    static ZTools::List<ZTools::Trivex> FitMergedFront(const ZTools::List<ZTools::Trivex>& points,
                                                       const FrontMergeSettings& settings);
    /// A closed front smoothed three times by the moving polynomial.
    static ZTools::List<ZTools::Trivex> SmoothClosedFront(const ZTools::List<ZTools::Trivex>& points,
                                                          const FrontMergeSettings& settings);
    /// A sliding polynomial window along the points; short lists stay as they are.
    static ZTools::List<ZTools::Trivex> MovingPolySmooth(const ZTools::List<ZTools::Trivex>& points, int order);
    /// The points resampled on a cubic spline through them, same count.
    static ZTools::List<ZTools::Trivex> SplineResample(const ZTools::List<ZTools::Trivex>& points);
    /// The point at parameter t of the straight line through three points,
    /// parameter 0 at the first and 1 at the last by chord length.
    static ZTools::Trivex LinePoint(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                                    double t);
    /// Whether either end of the point list lies inside the model (by the fitter's surface).
    static bool EndsInside(const ZTools::FlawFront& fitter, const ZTools::List<ZTools::Trivex>& points);

    ZTools::List<ZTools::Trivex> intersection_points;
    ZTools::List<ZTools::Trivex> merge_fit_pts;
    ZTools::List<ZTools::Trivex> merge_old_pts;
    ZTools::List<ZTools::Trivex> merge_frt_norm;
    ZTools::List<int> front_merge_index;
    ZTools::List<bool> front_merge_order;
    ZTools::List<int> not_merged_frt_id;
    ZTools::List<ZTools::Trivex> not_merged_fit_pts;
    ZTools::List<ZTools::Trivex> not_merged_old_pts;
    ZTools::List<ZTools::Trivex> not_merged_norms;
    ZTools::List<int> front_skipped;
    /// Set when the not-merged scan met a second front that merges with none
    /// (only one is grown on its own).
    bool second_non_merging = false;

private:
    struct Walk {
        ZTools::List<ZTools::Trivex> points;
        ZTools::List<ZTools::Trivex> old;
        ZTools::List<ZTools::Trivex> normals;
    };
    static Walk WalkChain(const Fronts& fronts, const Crossings& crossings);
    bool CloseSingleFront(const Fronts& fronts, const Crossings& crossings, const Chain& chain,
                          const FrontMergeSettings& settings);
    bool MergePartly(const ZTools::FlawFront& fitter, const ZTools::CheckList<double>& grow, const Chain& chain,
                     const Crossings& first, const FrontMergeSettings& settings);
    void ExtendNotMerged(const ZTools::FlawFront& fitter, int front, const FrontMergeSettings& settings);
    void TakeMergedFront(const ZTools::List<ZTools::Trivex>& fitted, Walk& walk);
};
