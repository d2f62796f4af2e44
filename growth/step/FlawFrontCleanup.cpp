#include "growth/step/FlawFront.h"

#include "geometry/BSpline3D.h"
#include "geometry/GeoSearchTree.h"
#include "geometry/PolygonPlane.h"
#include "growth/RemoveIndices.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

int AscendingOrder(double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); }

// The points of the loops where the front crosses itself (ascending): for every segment j
// crossed by a later, non-adjacent segment k (the first such k), the points j .. k - 1.
List<int> SelfCrossingIndices(const List<Trivex>& points)
{
    List<int> selected;
    const int n = points.Count();
    if (n < 4)
        return selected;
    PolygonPlane plane;
    plane.points.Append(points[0]);
    plane.points.Append(points[-1]);
    for (int i = 1; i + 1 < n; ++i)
        plane.points.Append(points[i]);
    const List<Trivex> flat = FlawFront::InPlane(plane, points);
    List<bool> chosen;
    for (int i = 0; i < n; ++i)
        chosen.Append(false);
    for (int j = 0; j + 1 < n; ++j) {
        for (int k = j + 2; k + 1 < n; ++k) {
            if (!FlawFront::SegmentsIntersect(flat[j], flat[j + 1], flat[k], flat[k + 1]))
                continue;
            for (int i = j; i < k; ++i)
                chosen[i] = true;
            break;
        }
    }
    for (int i = 0; i < n; ++i)
        if (chosen[i])
            selected.Append(i);
    return selected;
}

bool HasCoincidentNeighbours(const List<Trivex>& points)
{
    for (int i = 0; i + 1 < points.Count(); ++i)
        if (points[i] == points[i + 1])
            return true;
    return false;
}

} // namespace

List<Trivex> FlawFront::InPlane(PolygonPlane& plane, const List<Trivex>& points)
{
    List<Trivex> flat;
    for (const Trivex& p : points) {
        const Vec2D uv = plane.ToLocal(p);
        flat.Append(Trivex(uv.x, uv.y, 0.0));
    }
    return flat;
}

FlawFront::ExtensionStatistics FlawFront::ExtensionStats(const List<double>& values)
{
    ExtensionStatistics stats;
    const int n = values.Count();
    if (n == 0)
        return stats;
    List<double> sorted = values;
    sorted.Sort(AscendingOrder);
    stats.secondSmallest = sorted[std::min(1, n - 1)];
    stats.median = sorted[n / 2];
    stats.secondLargest = sorted[std::max(n - 2, 0)];
    return stats;
}

int FlawFront::PointClass(const Trivex& point, double tol) const
{
    // Without a model surface nothing can be inside.
    if (!modelSurface)
        return GeoSearchTree::Outside;
    return modelSurface->PointInside(point, tol, false);
}

bool FlawFront::IsInsideOrNear(const Trivex& point, double tol) const
{
    return PointClass(point, tol) != GeoSearchTree::Outside;
}

bool FlawFront::DiscardEnds(List<Trivex>& points, int first, int last)
{
    if (first < 1 && last < 1)
        return false;
    const int start = std::max(first, 0);
    const int stop = points.Count() - std::max(last, 0);   // one past the last kept
    List<Trivex> kept;
    for (int i = start; i < stop; ++i)
        kept.Append(points[i]);
    points = kept;
    return true;
}

Trivex FlawFront::NewPointFromKink(double angle, const Basis& basis, const Trivex& oldPoint, double extension)
{
    return oldPoint + (basis.rows[0] * std::cos(angle) + basis.rows[1] * std::sin(angle)) * extension;
}

int FlawFront::RemoveSelfCrossings(List<Trivex>& points)
{
    const List<int> selected = SelfCrossingIndices(points);
    RemoveIndices(points, selected);
    return selected.Count();
}

int FlawFront::RemoveReversals(List<Trivex>& points, List<double>& values, bool skipLoops)
{
    if (points.Count() == 0)
        return 0;
    if (!skipLoops) {
        // The values are parallel to the points: a removed loop takes its values along.
        const List<int> loops = SelfCrossingIndices(points);
        if (loops.Count() > 0) {
            RemoveIndices(points, loops);
            RemoveIndices(values, loops);
            return loops.Count();
        }
    }
    const int before = points.Count();
    for (;;) {
        if (points.Count() < 3)
            break;
        Trivex mean = (points[1] - points[0]).Normalized();
        List<int> selected;
        for (int i = 2; i < points.Count(); ++i) {
            const Trivex u = (points[i] - points[i - 1]).Normalized();
            if (Dot(u, mean) >= -0.05) {
                mean = (mean + u) / 2.0;
                continue;
            }
            if (i == 2) {
                selected.Append(1);
                break;
            }
            selected.Append(i);
            for (int k = i + 1; k + 1 < points.Count(); ++k) {
                if (Dot((points[k] - points[k - 1]).Normalized(), mean) >= 0.0)
                    break;
                selected.Append(k);
            }
            break;
        }
        if (selected.Count() == 0)
            break;
        RemoveIndices(points, selected);
        RemoveIndices(values, selected);
    }
    return before - points.Count();
}

bool FlawFront::SegmentsIntersect(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d)
{
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    if ((c.x < minX && d.x < minX) || (c.x > maxX && d.x > maxX) || (c.y < minY && d.y < minY) ||
        (c.y > maxY && d.y > maxY))
        return false;
    const Trivex n = Cross(b - a, d - c);
    if (Dot(n, c - a) != 0.0)
        return false;   // not in one plane
    const double nn = Dot(n, n);
    const double numerator = Dot(Cross(c - a, d - c), n);
    if (std::sqrt(nn) < 1e-15 || numerator < 1e-15)
        return false;   // parallel, or meeting at a's end or before it
    const double s = numerator / nn;
    // The crossing must lie on c-d as well: a crossing of the lines beyond c-d is none.
    const double t = Dot(Cross(c - a, b - a), n) / nn;
    return s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0;
}

void FlawFront::SmoothEnd(List<Trivex>& points, int end)
{
    const int n = points.Count();
    if (n <= 5)
        return;
    const int first = end == 0 ? 0 : n - 5;
    List<Trivex> five;
    for (int i = first; i < first + 5; ++i)
        five.Append(points[i]);
    // The spline needs distinct neighbours; such an end is left as it is.
    if (HasCoincidentNeighbours(five))
        return;
    const BSpline3D spline(five, true);
    for (int k = 0; k < 5; ++k)
        points[first + k] = spline.Evaluate(k * 0.25);
}

void FlawFront::RefineLongSegments(List<Trivex>& points, List<double>& values)
{
    const int n = points.Count();
    if (n < 2)
        return;
    List<double> lengths;
    for (int j = 1; j < n; ++j)
        lengths.Append(points[j - 1].Distance(points[j]));
    List<double> sorted = lengths;
    sorted.Sort(AscendingOrder);
    const double limit = 1.95 * sorted[sorted.Count() / 2];
    const bool withValues = values.Count() == n;
    List<Trivex> refinedPoints;
    List<double> refinedValues;
    refinedPoints.Append(points[0]);
    if (withValues)
        refinedValues.Append(values[0]);
    for (int j = 1; j < n; ++j) {
        if (lengths[j - 1] > limit) {
            refinedPoints.Append((points[j - 1] + points[j]) / 2.0);
            if (withValues)
                refinedValues.Append((values[j - 1] + values[j]) / 2.0);
        }
        refinedPoints.Append(points[j]);
        if (withValues)
            refinedValues.Append(values[j]);
    }
    points = refinedPoints;
    if (withValues)
        values = refinedValues;
}

} // namespace ZTools
