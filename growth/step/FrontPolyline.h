#pragma once
#include "base/List.h"
#include "base/PolyFit3D.h"
#include "base/Trivex.h"
#include "records/CrackGrowthData.h"

// Queries on a crack front taken as the polyline through its points; segment i
// joins points i and i + 1. Shared by the SIF history and the path preview.
namespace ZTools::FrontPolyline {

/// A place on a front: a segment and the parameter along it.
struct SegmentPoint {
    int segment = 0;
    double t = 0.0;
};

/// The parameter of x between a and b; 0 on a segment of no length.
double Fraction(double x, double a, double b);
/// The segment holding normalized distance x: the first or last beyond the ends,
/// else the first with n_i ≤ x ≤ n_(i+1), else 0. Needs two points.
int SegmentAtNormDist(const List<FrontPoint>& points, double x);
/// The place of normalized distance x (t outside [0, 1] beyond the ends).
SegmentPoint AtNormDist(const List<FrontPoint>& points, double x);
/// The nearest segment among those the point projects onto (−0.01 ≤ s ≤ 1.01), or −1.
int NearestProjectedSegment(const List<FrontPoint>& points, const Trivex& q);
/// The nearest place to r, the projection clamped to each segment; the first segment wins ties.
SegmentPoint Closest(const List<FrontPoint>& points, const Trivex& r);
/// Where the curve passes nearest the front: the parameter along segment l of the
/// curve point nearest the segment's line, walking on to the neighbouring segment
/// while that parameter lies beyond the segment, but never turning back.
SegmentPoint NearestToCurve(const List<FrontPoint>& points, const PolyFit3D& curve, int l, double start);
/// The position at a place.
Trivex PositionAt(const List<FrontPoint>& points, const SegmentPoint& place);

} // namespace ZTools::FrontPolyline
