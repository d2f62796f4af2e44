#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "growth/step/FrontGraph.h"
#include "growth/step/SifHistParams.h"
#include "records/CrackGrowthData.h"

namespace ZTools {

/// The positions of a SIF path without the front data along it, for the path
/// panels and the fatigue-data writer; laid like the SIF history's paths.
class SifPathPointCalc {
public:
    const SifPathParams* params = nullptr;   ///< not owned
    const CrackGrowthData* data = nullptr;   ///< not owned

    /// The point at x on the first front, then the nearest point on each further front.
    List<Trivex> ConstNPoints(double x, const List<FrontGraph::PathNode>& nodes) const;
    List<Trivex> ClosestPoints(double x, const List<FrontGraph::PathNode>& nodes) const;
    /// The first crossing of each front with the plane n·x + D = 0.
    List<Trivex> PlanePoints(const Trivex& normal, double D, const List<FrontGraph::PathNode>& nodes) const;
    /// The points moved onto one least-squares polynomial curve.
    List<Trivex> LeastSquaresPoints(int order, const List<FrontGraph::PathNode>& nodes,
                                    const List<Trivex>& points) const;

    int SegmentAtNormDist(double x, int step, int front) const;
    /// The nearest segment the point projects onto, or -1.
    int NearestSegment(const Trivex& point, int step, int front) const;
    /// The first segment the plane crosses, or -1.
    int PlaneCrossing(const Trivex& normal, double D, int step, int front) const;

    /// The point at normalized distance x on the front, (0, 0, 0) when there is none.
    Trivex PointAt(double x, int step, int front) const;

private:
    const CrackFront* Front(int step, int front) const;
};

/// The path's points by the parameters (the calculator is set to them first).
List<Trivex> ComputeSifPathPoints(SifPathPointCalc& calc, const SifPathParams& params, const CrackGrowthData& data,
                                  const FrontGraph* graph = nullptr);
/// The point at normalized distance x on a front; a negative step is the last crack step.
Trivex PointAtNormDist(SifPathPointCalc& calc, double x, int step, int front, const CrackGrowthData& data);
/// The point at normalized position s on a front, extrapolated along the end
/// segments outside it (a negative step is the last crack step); the zero
/// vector for a front of fewer than two points or one that does not exist.
Trivex FrontPointAtPosition(double s, int step, int front, const CrackGrowthData& data);

} // namespace ZTools
