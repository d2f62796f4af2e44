/*
 * Answers where a crack front lies relative to the model surface, with PointTypeOf classing points
 * under a tolerance. SurfaceProximity samples a front and fills three parallel lists, the class,
 * surface distance and point index of each sample close to the surface. ScanPointTypes,
 * NearestSurfacePoint, CountOutsideBeyond and FarthestNonInside work on lists of that form and
 * need no surface themselves. The remaining queries class the front's ends or its interior points
 * directly.
 */
#include "growth/step/FlawFront.h"

#include <cmath>

namespace ZTools {

namespace {

constexpr GeoSearchTree::PointType kInside = GeoSearchTree::Inside;
constexpr GeoSearchTree::PointType kOutside = GeoSearchTree::Outside;

// Every second point of a long front is enough for the surface questions.
int ScanStep(int count)
{
    // 100 points are all scanned, 101 points are scanned in steps of two.
    return count > 100 ? 2 : 1;
}

} // namespace

GeoSearchTree::PointType FlawFront::PointTypeOf(const Trivex& point, double tolerance) const
{
    // The cast needs PointClass to use the same numbering as GeoSearchTree::PointType.
    return static_cast<GeoSearchTree::PointType>(PointClass(point, tolerance));
}

void FlawFront::EndsOutsideCounts(const List<List<Trivex>>& fronts, const List<double>& radii,
                                  List<Pair<int, int>>& counts) const
{
    // Carried from front to front: a front past the end of radii reuses the last radius given, and
    // 0.1 applies only when radii is empty.
    double tolerance = 0.1;
    for (int i = 0; i < fronts.Count(); ++i) {
        if (i < radii.Count())
            tolerance = 2.0 * radii[i];
        const List<Trivex>& points = fronts[i];
        const int n = points.Count();
        int first = 0;
        // Each scan stops near the middle, so the two ends cannot overlap. first is the index of
        // the innermost point of the outside run: with points 0, 1 and 2 outside it is 2, so two
        // points are counted.
        for (int j = 0; j < n / 2 && PointTypeOf(points[j], tolerance) == kOutside; ++j)
            first = j;
        int last = n - 1;
        for (int j = n - 1; j > n / 2 && PointTypeOf(points[j], tolerance) == kOutside; --j)
            last = j;
        counts.Append({first, n - 1 - last});
    }
}

void FlawFront::SurfaceProximity(const List<Trivex>& points, double tolerance, List<GeoSearchTree::PointType>& classes,
                                 List<double>& distances, List<int>& indices, bool whole) const
{
    const int n = points.Count();
    // The output lists are appended to, not cleared, and stay as they were when there is no
    // surface or no point.
    if (!modelSurface || n == 0)
        return;
    const int step = ScanStep(n);
    int start = 0;
    int end = n - 1;
    if (!whole) {
        // Leave out the ends that run outside: start past the first inside
        // point, end before the last one.
        start = n / 4;
        if (PointTypeOf(points[0], tolerance) == kInside) {
            start = 1;
        } else {
            for (int k = 1; k <= n / 4 - 1; ++k) {
                if (PointTypeOf(points[k], tolerance) == kInside) {
                    // With 40 points and the first inside point at 3, the scan starts at 3 + 1 + 1
                    // = 5; with none inside in that quarter it starts at 10.
                    start = k + step + 1;
                    break;
                }
            }
        }
        end = 3 * n / 4;
        if (PointTypeOf(points[n - 1], tolerance) == kInside) {
            end = n - 2;
        } else {
            for (int k = n - 2; k >= 3 * n / 4 + 1; --k) {
                if (PointTypeOf(points[k], tolerance) == kInside) {
                    // Mirrors the start: with 40 points and point 36 the first inside one met from
                    // the end, the scan ends at 34.
                    end = k - step - 1;
                    break;
                }
            }
        }
    }
    modelSurface->flags |= GeoSearchTree::ClosestBounded;
    for (int k = start; k <= end && k < n; k += step) {
        if (k < 0)
            continue;
        Trivex closest;
        List<Trivex> normals;
        modelSurface->ClosestFeature(points[k], closest, normals);
        if (normals.Count() == 0)
            continue;
        // A front that runs into the surface there is not running along it.
        if (!whole && normals.Count() == 1 && k + 1 < n) {
            // Cosine between the front's next segment and the surface normal; abs makes the
            // normal's orientation irrelevant. Above 0.75 the segment lies within about 41 degrees
            // of the normal, and the point is skipped.
            const double along = normals[0].Normalized().Dot((points[k + 1] - points[k]).Normalized());
            if (std::abs(along) > 0.75)
                continue;
        }
        const double distance = points[k].Distance(closest);
        if (distance < 2.0 * tolerance) {
            distances.Append(distance);
            // An index into the full point list, not a count of samples, so it stays usable when
            // the step is 2.
            indices.Append(k);
            classes.Append(PointTypeOf(points[k], tolerance));
        }
    }
}

// The flags are only ever set here, so the caller must initialise them. Inside, outside, inside
// sets both; outside, inside sets only cameBack; a first class that is neither inside nor outside
// sets none.
void FlawFront::ScanPointTypes(const List<GeoSearchTree::PointType>& classes, bool& wentOutside, bool& cameBack)
{
    if (classes.Count() == 0)
        return;
    if (classes[0] == kInside) {
        for (int i = 1; i < classes.Count() && !(wentOutside && cameBack); ++i) {
            if (classes[i] == kOutside)
                wentOutside = true;
            if (wentOutside && classes[i] == kInside)
                cameBack = true;
        }
        return;
    }
    if (classes[0] == kOutside) {
        for (int i = 1; i < classes.Count(); ++i) {
            if (classes[i] == kInside)
                cameBack = true;
        }
    }
}

// Only a distance strictly below bound counts, and the first of equal distances wins. Without one,
// index keeps the caller's value.
void FlawFront::NearestSurfacePoint(const List<double>& distances, const List<int>& indices, double bound, int& index)
{
    double nearest = bound;
    for (int k = 0; k < distances.Count() && k < indices.Count(); ++k) {
        if (distances[k] < nearest) {
            nearest = distances[k];
            index = indices[k];
        }
    }
}

int FlawFront::CountOutsideBeyond(const List<GeoSearchTree::PointType>& classes, const List<double>& distances,
                                  double value)
{
    int count = 0;
    for (int k = 0; k < classes.Count() && k < distances.Count(); ++k) {
        if (classes[k] == kOutside && distances[k] > value)
            ++count;
    }
    return count;
}

void FlawFront::FarthestNonInside(const List<GeoSearchTree::PointType>& classes, const List<double>& distances,
                                  const List<int>& indices, int& index)
{
    // Starting at zero means a point at distance 0 is never chosen; index then keeps the caller's
    // value.
    double farthest = 0.0;
    for (int k = 0; k < distances.Count() && k < classes.Count() && k < indices.Count(); ++k) {
        if (classes[k] != kInside && distances[k] > farthest) {
            farthest = distances[k];
            index = indices[k];
        }
    }
}

bool FlawFront::EndProbesInside(const List<Trivex>& points, const List<Basis>& bases, double distance) const
{
    const int n = points.Count();
    for (int end : {0, n - 1}) {
        if (end < 0)
            break;
        const Trivex& point = points[end];
        List<Trivex> probes;
        probes.Append(point);
        // An end without a basis is tested by its own point alone.
        if (end < bases.Count()) {
            const Trivex& e1 = bases[end].rows[0];
            const Trivex& e2 = bases[end].rows[1];
            probes.Append(point + e1 * distance);
            probes.Append(point - e1 * distance);
            probes.Append(point + e2 * distance);
            probes.Append(point - e2 * distance);
        }
        for (const Trivex& probe : probes) {
            // A probe counts only when it is not outside under both tolerances, so one that passes
            // merely because surfaceTol is wide does not.
            if (PointTypeOf(probe, surfaceTol) != kOutside && PointTypeOf(probe, 1e-8) != kOutside)
                return true;
        }
    }
    return false;
}

bool FlawFront::EndsNotInside(const List<Trivex>& points, double tolerance) const
{
    if (points.Count() == 0)
        return true;
    return PointTypeOf(points[0], tolerance) != kInside && PointTypeOf(points[-1], tolerance) != kInside;
}

// Both end points are left out, and every class other than inside counts against inside. A tie is
// not mostly outside: 6 points with two of the four interior ones inside give false.
bool FlawFront::MostlyOutside(const List<Trivex>& points) const
{
    const int n = points.Count();
    if (n <= 2)
        return false;
    const int step = ScanStep(n);
    int inside = 0;
    int others = 0;
    for (int k = 1; k < n - 1; k += step) {
        if (PointTypeOf(points[k], surfaceTol) == kInside)
            ++inside;
        else
            ++others;
    }
    return inside < others;
}

} // namespace ZTools
