#pragma once
#include "base/Dict.h"
#include "base/FindRoot.h"
#include "base/List.h"
#include "base/PolyFit3D.h"
#include "base/Trivex.h"
#include "growth/step/FrontGraph.h"
#include "growth/step/SifHistParams.h"
#include "records/CrackGrowthData.h"
#include "records/HouseFormat.h"
#include "records/SifPath.h"

#include <memory>

namespace ZTools {

/// Lays paths through the crack fronts of a growth history — one point per
/// front, from a start front to a final front along the front graph — and
/// interpolates the front data (K, J, T, temperatures, position, frame) there.
class SifHistCalc {
public:
    /// A "STEP_CRACK_DATA" section with a bad keyword or line.
    struct FCGFormatException : HouseFormat::SectionError {};
    /// A "STEP_CRACK_DATA" section of a version above 2.
    struct FCGVersionException : HouseFormat::SectionError {};

    /// Bounds 1 and 0, smoothing range 1 and 0; data must be set before use.
    SifHistCalc() = default;
    /// Over a history: bounds 0.9 and 0.1, smoothing range 0.85 and 0.15.
    explicit SifHistCalc(CrackGrowthData* data);
    virtual ~SifHistCalc() = default;

    /// The SIF history of the core; none with fewer than two crack steps or an unknown path type.
    std::unique_ptr<SifPath> ComputeHistory(const SifHistParams& params, const FrontGraph* graph = nullptr);

    /// Path builders over (step, front) nodes in path order.
    std::unique_ptr<SifPath> ConstNPath(double nDist, const List<FrontGraph::PathNode>& nodes);
    std::unique_ptr<SifPath> ClosestPath(double nDist, const List<FrontGraph::PathNode>& nodes);
    std::unique_ptr<SifPath> PlanePath(const Trivex& normal, const Trivex& point, const List<FrontGraph::PathNode>& nodes);
    /// The path moved onto one least-squares polynomial curve, one entry per old entry.
    std::unique_ptr<SifPath> LeastSquaresPath(int order, const List<FrontGraph::PathNode>& nodes, const SifPath& path);
    /// A copy of the history with the K values along every front replaced by a
    /// polynomial in the normalized position fitted over the smoothing range.
    std::unique_ptr<CrackGrowthData> SmoothKs(int order);

    /// The data kinds (SifPath flags) the path can carry; fills `missing`.
    int DataFlags();
    /// Segment of the front holding a normalized distance (first or last segment beyond the ends).
    int SegmentAtNormDist(double nDist, int step, int front) const;
    /// Segment nearest a point among those it projects onto; segment 0 with a warning when none.
    int NearestSegment(const Trivex& point, int step, int front) const;
    /// Crossing segment of the plane n·x + D = 0 whose midpoint is nearest the reference; -1 for none.
    int PlaneCrossing(const Trivex& normal, double D, int step, int front, const Trivex& reference) const;
    /// Interpolates the front data at t between points i and j into the entry.
    void InterpolateEntry(double t, int step, int front, int i, int j, SifPath::SifEntry& entry) const;
    /// Appends an entry interpolated at t.
    void AppendEntry(double t, int step, int front, int i, int j, SifPath& path) const;
    /// Interpolates into the last entry.
    void ReplaceLastEntry(double t, int step, int front, int i, int j, SifPath& path) const;

    CrackGrowthData* data = nullptr;
    /// Calculator over the K-smoothed copy of the history, which it owns.
    std::unique_ptr<SifHistCalc> smoothed;
    int startStep = 0;
    int startFront = 0;
    int finalStep = -1;
    int finalFront = 0;
    bool reverse = false;
    double max_n_dist = 1.0;
    double min_n_dist = 0.0;
    double max_smooth_n_dist = 1.0;
    double min_smooth_n_dist = 0.0;
    /// Crack steps lacking a data kind: step → SifPath flag bits.
    Dict<int, int> missing;

private:
    /// The smoothed copy of a history, owned by the calculator laid over it.
    std::unique_ptr<CrackGrowthData> ownedData;

    friend std::unique_ptr<SifPath> ComputeSifPath(CrackGrowthData& data, const SifPathParams& params,
                                                   const FrontGraph* graph);
    const CrackFront* Front(int step, int front) const;
    /// A front that can take a path entry: two points at least, K values at the first.
    bool Usable(int step, int front) const;
    /// Appends the entry at the normalized distance on the front.
    void AppendAtNormDist(double nDist, int step, int front, SifPath& path) const;
    void ReplaceLastAtNormDist(double nDist, int step, int front, SifPath& path) const;
    /// The path of the given kind laid over the nodes; none for an unknown kind.
    std::unique_ptr<SifPath> LayPath(int pathType, double constN, double nearN, const Trivex& normal,
                                     const Trivex& planePoint, const List<FrontGraph::PathNode>& nodes);
};

/// The SIF path of the path writers and panels; none for an unknown path type.
std::unique_ptr<SifPath> ComputeSifPath(CrackGrowthData& data, const SifPathParams& params,
                                        const FrontGraph* graph = nullptr);

/// The distance from a point of a polynomial space curve to a straight line,
/// minimised along the curve to find where the curve passes nearest the line.
class FindLinePolyMin : public FindMinimum {
public:
    FindLinePolyMin(const PolyFit3D& curve, const Trivex& direction, const Trivex& point)
        : curve(curve), direction(direction), point(point)
    {
    }
    double Function(double t) override;

private:
    const PolyFit3D& curve;
    Trivex direction;
    Trivex point;
};

} // namespace ZTools
