/*
 * Locates places on a crack front, either by normalized distance along it or by nearness to a
 * point or a curve. Each search yields a segment index, mostly with a parameter along that
 * segment, and PositionAt turns such a place back into coordinates. The functions keep no state,
 * and those that read points i and i + 1 without a check rely on the caller for at least two
 * points.
 */
#include "growth/step/FrontPolyline.h"

#include "growth/step/SifHistCalc.h"

#include <cfloat>
#include <cmath>

namespace ZTools::FrontPolyline {

// Not clamped: between 0.2 and 0.4, x = 0.25 gives 0.25 and x = 0.5 gives 1.5.
double Fraction(double x, double a, double b) { return b != a ? (x - a) / (b - a) : 0.0; }

int SegmentAtNormDist(const List<FrontPoint>& points, double x)
{
    const int count = points.Count();
    if (count < 2 || x < points[0].NPos) return 0;
    if (x > points[count - 1].NPos) return count - 2;
    // An x exactly on a shared point goes to the earlier segment, with parameter 1.
    for (int i = 0; i + 1 < count; ++i)
        if (points[i].NPos <= x && x <= points[i + 1].NPos) return i;
    return 0;
}

SegmentPoint AtNormDist(const List<FrontPoint>& points, double x)
{
    const int i = SegmentAtNormDist(points, x);
    return SegmentPoint {i, Fraction(x, points[i].NPos, points[i + 1].NPos)};
}

int NearestProjectedSegment(const List<FrontPoint>& points, const Trivex& q)
{
    int best = -1;
    double bestDistance = DBL_MAX;
    for (int i = 0; i + 1 < points.Count(); ++i) {
        const Trivex& a = points[i].Coord;
        const Trivex d = points[i + 1].Coord - a;
        const double s = Dot(q - a, d) / Dot(d, d);
        if (!(s >= -0.01 && s <= 1.01)) continue;   // also a segment of no length (NaN)
        const double distance = (a + d * s - q).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

SegmentPoint Closest(const List<FrontPoint>& points, const Trivex& r)
{
    SegmentPoint best;
    double bestDistance = DBL_MAX;
    for (int i = 0; i + 1 < points.Count(); ++i) {
        const Trivex& a = points[i].Coord;
        const Trivex d = points[i + 1].Coord - a;
        const double lengthSquared = Dot(d, d);
        // A segment of no length is treated as its first point (s = 0), which avoids a division by
        // zero.
        const double s = std::fmin(std::fmax(lengthSquared > 0.0 ? Dot(r - a, d) / lengthSquared : 0.0, 0.0), 1.0);
        const double distance = (a + d * s - r).Length();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = SegmentPoint {i, s};
        }
    }
    return best;
}

SegmentPoint NearestToCurve(const List<FrontPoint>& points, const PolyFit3D& curve, int l, double start)
{
    const int m = points.Count();
    const auto parameterOn = [&](int segment) {
        const Trivex& a = points[segment].Coord;
        const Trivex d = points[segment + 1].Coord - a;
        FindLinePolyMin distance(curve, d, a);
        const Trivex q = curve.Evaluate(distance.Minimize(0.0, start, 1.0, 0.00001));
        const double lengthSquared = Dot(d, d);
        return lengthSquared > 0.0 ? Dot(q - a, d) / lengthSquared : 0.0;
    };
    double u = parameterOn(l);
    int lastMove = 0;
    // With u = 1.3 on segment 2 the walk moves to segment 3; if u is -0.1 there, it stops on
    // segment 3 and returns t = -0.1. The result can thus lie outside [0, 1], as it can at the two
    // ends of the front.
    while ((u < 0.0 && l > 0) || (u > 1.0 && l < m - 2)) {
        const int move = u < 0.0 ? -1 : 1;
        if (lastMove != 0 && move != lastMove) break;   // turning back would oscillate
        lastMove = move;
        l += move;
        u = parameterOn(l);
    }
    return SegmentPoint {l, u};
}

Trivex PositionAt(const List<FrontPoint>& points, const SegmentPoint& place)
{
    // A t outside [0, 1] continues the segment's line: t = -0.1 weighs the two points 1.1 and
    // -0.1.
    return points[place.segment].Coord * (1.0 - place.t) + points[place.segment + 1].Coord * place.t;
}

} // namespace ZTools::FrontPolyline
