/*
 * Turns a chain of step and front indices from a front graph into a list of positions, by fixed
 * normalized distance, by nearest point or by plane crossing, then optionally smooths and reverses
 * the list. The calculator's lookups pass through one range check, so the path builders drop nodes
 * without a usable front and the result can be shorter than the chain. The calculator only borrows
 * its parameters and growth data; ComputeSifPathPoints sets both pointers before it walks the
 * path. FrontPointAtPosition works on the growth data directly and extrapolates past the ends of a
 * front.
 */
#include "growth/step/SifPathPointCalc.h"

#include "growth/step/FrontPolyline.h"

#include <cfloat>
#include <cmath>

namespace ZTools {

// A non-null result has at least two points, hence at least one segment, which lets callers read
// points[i + 1]. A negative step gives null here; the free functions below turn it into the last
// step first.
const CrackFront* SifPathPointCalc::Front(int step, int front) const
{
    if (!data || step < 0 || step >= data->steps.Count()) return nullptr;
    const CrackStep& crackStep = data->steps[step];
    if (front < 0 || front >= crackStep.fronts.Count()) return nullptr;
    const CrackFront* f = &crackStep.fronts[front];
    return f->points.Count() >= 2 ? f : nullptr;
}

// The result 0 means either the first segment or a missing front, unlike the two segment searches
// below, which give -1.
int SifPathPointCalc::SegmentAtNormDist(double x, int step, int front) const
{
    const CrackFront* f = Front(step, front);
    return f ? FrontPolyline::SegmentAtNormDist(f->points, x) : 0;
}

Trivex SifPathPointCalc::PointAt(double x, int step, int front) const
{
    const CrackFront* f = Front(step, front);
    return f ? FrontPolyline::PositionAt(f->points, FrontPolyline::AtNormDist(f->points, x)) : Trivex {};
}

int SifPathPointCalc::NearestSegment(const Trivex& point, int step, int front) const
{
    const CrackFront* f = Front(step, front);
    return f ? FrontPolyline::NearestProjectedSegment(f->points, point) : -1;
}

int SifPathPointCalc::PlaneCrossing(const Trivex& normal, double D, int step, int front) const
{
    const CrackFront* f = Front(step, front);
    // Signed distances whose product is zero or less lie on both sides of the plane or touch it: 2
    // and -1 match, 2 and 1 do not. A null front ends the loop at once and gives -1.
    for (int i = 0; f && i + 1 < f->points.Count(); ++i)
        if ((Dot(normal, f->points[i].Coord) + D) * (Dot(normal, f->points[i + 1].Coord) + D) <= 0.0) return i;
    return -1;
}

List<Trivex> SifPathPointCalc::ConstNPoints(double x, const List<FrontGraph::PathNode>& nodes) const
{
    List<Trivex> points;
    // Testing the front first keeps PointAt's (0, 0, 0) for a missing front out of the path.
    for (const FrontGraph::PathNode& node : nodes)
        if (Front(node.step, node.front)) points.Append(PointAt(x, node.step, node.front));
    return points;
}

List<Trivex> SifPathPointCalc::ClosestPoints(double x, const List<FrontGraph::PathNode>& nodes) const
{
    List<Trivex> result;
    // The first usable front anchors the path at x; this point is not held to the distance limits
    // applied further on.
    int k = 0;
    while (k < nodes.Count() && !Front(nodes[k].step, nodes[k].front)) ++k;
    if (k == nodes.Count()) return result;
    result.Append(PointAt(x, nodes[k].step, nodes[k].front));
    for (++k; k < nodes.Count(); ++k) {
        const CrackFront* f = Front(nodes[k].step, nodes[k].front);
        if (!f) continue;
        const List<FrontPoint>& points = f->points;
        // The search starts from the point placed on the previous usable front, after any
        // clamping, so a shift on one front carries on to the next.
        const FrontPolyline::SegmentPoint place = FrontPolyline::Closest(points, result[-1]);
        // Interpolates the normalized position within the segment: ends at 0.4 and 0.6 with t =
        // 0.25 give 0.45.
        const double v = points[place.segment].NPos * (1.0 - place.t) + points[place.segment + 1].NPos * place.t;
        const double maxN = params ? params->max_n_dist : 1.0;
        const double minN = params ? params->min_n_dist : 0.0;
        if (v >= maxN)
            result.Append(PointAt(maxN, nodes[k].step, nodes[k].front));
        else if (v <= minN)
            result.Append(PointAt(minN, nodes[k].step, nodes[k].front));
        else
            result.Append(FrontPolyline::PositionAt(points, place));
    }
    return result;
}

List<Trivex> SifPathPointCalc::PlanePoints(const Trivex& normal, double D,
                                           const List<FrontGraph::PathNode>& nodes) const
{
    List<Trivex> result;
    for (const FrontGraph::PathNode& node : nodes) {
        const int i = PlaneCrossing(normal, D, node.step, node.front);
        if (i < 0) continue;
        // The pointer needs no test, since PlaneCrossing gives an index of 0 or more only for a
        // front that Front accepts.
        const List<FrontPoint>& points = Front(node.step, node.front)->points;
        const double a = Dot(normal, points[i].Coord) + D;
        const double b = Dot(normal, points[i + 1].Coord) + D;
        // The distance falls linearly to zero at a / (a - b): 2 and -1 give 2/3. Equal distances
        // here mean the segment lies in the plane, and its first end is taken.
        result.Append(FrontPolyline::PositionAt(points, {i, a != b ? a / (a - b) : 0.0}));
    }
    return result;
}

List<Trivex> SifPathPointCalc::LeastSquaresPoints(int order, const List<FrontGraph::PathNode>& nodes,
                                                  const List<Trivex>& given) const
{
    const int n = given.Count();
    // Fewer than two points are returned unsmoothed, which also keeps the divisor n - 1 below from
    // being zero.
    if (n < 2) return given;
    const PolyFit3D curve(order, given);
    List<Trivex> result;
    const int count = std::min(nodes.Count(), n);
    for (int c = 0; c < count; ++c) {
        const int step = nodes[c].step;
        const int front = nodes[c].front;
        const CrackFront* f = Front(step, front);
        if (!f) continue;
        const List<FrontPoint>& points = f->points;
        int l = NearestSegment(given[c], step, front);
        if (l < 0) l = 0;   // points and fronts not paired one to one: the first segment
        // The last argument spreads the points evenly over 0 to 1: of five points, the third gets
        // 2 / 4 = 0.5.
        const FrontPolyline::SegmentPoint near =
            FrontPolyline::NearestToCurve(points, curve, l, static_cast<double>(c) / (n - 1));
        const double u = near.t;
        l = near.segment;
        const double v = points[l].NPos * (1.0 - u) + points[l + 1].NPos * u;
        const double minSmooth = params ? params->min_smooth_n_dist : 0.0;
        const double maxSmooth = params ? params->max_smooth_n_dist : 1.0;
        // Smoothing has its own pair of limits, separate from those in ClosestPoints.
        if (minSmooth > v)
            result.Append(PointAt(minSmooth, step, front));
        else if (v > maxSmooth)
            result.Append(PointAt(maxSmooth, step, front));
        else
            result.Append(FrontPolyline::PositionAt(points, near));
    }
    return result;
}

List<Trivex> ComputeSifPathPoints(SifPathPointCalc& calc, const SifPathParams& params, const CrackGrowthData& data,
                                  const FrontGraph* givenGraph)
{
    calc.params = &params;
    calc.data = &data;
    // A given graph is copied, so the local pointer owns its graph in both cases and the caller's
    // is left alone.
    const std::unique_ptr<FrontGraph> graph =
        givenGraph ? std::make_unique<FrontGraph>(*givenGraph) : FrontGraph::Build(data);
    const int lastStep = params.final_step < 0 ? data.steps.Count() - 1 : params.final_step;
    const List<FrontGraph::PathNode> nodes =
        params.reverse_dir ? graph->PathBack(lastStep, params.final_front, params.start_step, params.start_front)
                           : graph->PathForward(params.start_step, params.start_front, lastStep, params.final_front);
    List<Trivex> points;
    switch (params.path_type) {
    case SifPathType::CONST_N: points = calc.ConstNPoints(params.const_n_dist, nodes); break;
    case SifPathType::CLOSEST: points = calc.ClosestPoints(params.near_n_dist, nodes); break;
    case SifPathType::PLANE: points = calc.PlanePoints(params.plane_normal, params.plane_D, nodes); break;
    default: return points;
    }
    // Plane points stay unsmoothed; moving them onto a fitted curve could take them off the plane.
    if (params.do_smooth && params.path_type != SifPathType::PLANE)
        points = calc.LeastSquaresPoints(params.poly_order, nodes, points);
    // A backward walk started at the final front, so the points are swapped end for end to run
    // from start to finish.
    if (params.reverse_dir) {
        const int count = points.Count();
        for (int k = 0; k < count / 2; ++k) std::swap(points[k], points[count - 1 - k]);
    }
    return points;
}

// The calculator keeps pointing at this data after the call, so the data must outlive any later
// use of it.
Trivex PointAtNormDist(SifPathPointCalc& calc, double x, int step, int front, const CrackGrowthData& data)
{
    calc.data = &data;
    return calc.PointAt(x, step < 0 ? data.steps.Count() - 1 : step, front);
}

Trivex FrontPointAtPosition(double s, int step, int front, const CrackGrowthData& data)
{
    const int k = step < 0 ? data.steps.Count() - 1 : step;
    // The index can still be -1 here, when the last step is asked for and there are no steps.
    if (k < 0 || k >= data.steps.Count() || front < 0 || front >= data.steps[k].fronts.Count()) return Trivex {};
    const List<FrontPoint>& points = data.steps[k].fronts[front].points;
    const int n = points.Count();
    if (n < 2) return Trivex {};
    int i = 0;
    // Beyond the last point the last segment is used; before the first point i stays 0.
    if (s > points[n - 1].NPos) {
        i = n - 2;
    } else if (s >= points[0].NPos) {
        while (i < n - 2 && !(points[i].NPos <= s && s <= points[i + 1].NPos)) ++i;
    }
    const double span = points[i + 1].NPos - points[i].NPos;
    // Coinciding positions leave no direction to move along: take the first point.
    const double t = span != 0.0 ? (s - points[i].NPos) / span : 0.0;
    // The factor is not clamped, which gives the extrapolation: on a segment from 0.8 to 1.0, s =
    // 1.1 gives t = 1.5, half a segment past the end.
    return (1.0 - t) * points[i].Coord + t * points[i + 1].Coord;
}

} // namespace ZTools
