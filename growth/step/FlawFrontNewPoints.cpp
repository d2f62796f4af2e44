/*
 * Takes in the grown points of each crack front, projects them back onto the current front
 * segments and prepares the input of the kink and extension fits. The setters all end in
 * SetFronts, which stores both point lists and runs MatchNewFronts. That leaves lists in step with
 * newPoints: entry i belongs to grown front i, and its inner entry k to point k. It also runs both
 * fits, so new points always replace the earlier fits.
 */
#include "growth/step/FlawFront.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ZTools {

namespace {

// Normalised cumulative chord length of every point: 0 at the first, 1 at the
// last point, as the growth data's positions are.
List<double> ChordPositions(const List<Trivex>& points)
{
    // Points at x = 0, 1 and 4 give lengths 0, 1, 4 and positions 0, 0.25, 1. A single point, or
    // points that all coincide, stay at 0 because the division is skipped.
    List<double> positions;
    double length = 0.0;
    for (int k = 0; k < points.Count(); ++k) {
        if (k > 0)
            length += points[k].Distance(points[k - 1]);
        positions.Append(length);
    }
    if (length > 0.0) {
        for (double& position : positions)
            position /= length;
    }
    return positions;
}

List<List<Trivex>> ListsOf(const Dict<int, List<Trivex>>& map)
{
    List<List<Trivex>> lists;
    for (const auto& entry : map)
        lists.Append(entry.value);
    return lists;
}

List<List<Trivex>> EmptyLists(int count)
{
    List<List<Trivex>> lists;
    for (int i = 0; i < count; ++i)
        lists.Append(List<Trivex>());
    return lists;
}

} // namespace

bool FlawFront::SetFronts(const List<List<Trivex>>& oldLists, const List<List<Trivex>>& newLists)
{
    oldPoints = oldLists;
    newPoints = newLists;
    return MatchNewFronts();
}

bool FlawFront::SetNewFronts(const List<List<Trivex>>& newLists)
{
    // Empty old lists fail the count test in MatchNewFronts for every front that has points, so
    // the grown points themselves are projected.
    return SetFronts(EmptyLists(newLists.Count()), newLists);
}

bool FlawFront::SetFrontsFromMaps(const Dict<int, List<Trivex>>& oldMap, const Dict<int, List<Trivex>>& newMap)
{
    return SetFronts(ListsOf(oldMap), ListsOf(newMap));
}

bool FlawFront::SetNewFrontsFromMap(const Dict<int, List<Trivex>>& newMap)
{
    return SetNewFronts(ListsOf(newMap));
}

bool FlawFront::MatchNewFronts()
{
    pointBases.Clear();
    matchedFront.Clear();
    kinkAngles.Clear();
    extensions.Clear();
    pointPositions.Clear();

    List<List<Trivex>> feetPerFront;
    for (int i = 0; i < newPoints.Count(); ++i) {
        const List<Trivex>& grown = newPoints[i];
        const int n = grown.Count();
        // Old point k stands for grown point k only when both counts agree.
        const bool withOld = i < oldPoints.Count() && oldPoints[i].Count() == n;
        List<Trivex> feet;
        List<Basis> bases;
        List<double> angles, lengths;
        int current = 0;
        for (int k = 0; k < n; ++k) {
            const Trivex& query = withOld ? oldPoints[i][k] : grown[k];
            int front = -1, segment = -1;
            double distance = 0.0, t = 0.0;
            Trivex foot;
            ClosestFrontPlace(query, front, segment, distance, foot, t);
            feet.Append(foot);
            // The first point decides the matched front; a later point on another front is
            // reported but does not change the match.
            if (k == 0)
                current = front;
            else if (front != current)
                std::fputs("error finding unique front\n", stdout);
            lengths.Append(foot.Distance(grown[k]));

            // Growth direction, normal and (unnormalised) tangent of the segment at the foot.
            Basis basis;
            if (front >= 0 && segment >= 0) {
                const Trivex tangent = frontSegments[front][segment].curve.Tangent(t);
                const Trivex& normal = segmentNormals[front][segment];
                basis.rows[0] = tangent.Cross(normal).Normalized();
                basis.rows[1] = normal;
                basis.rows[2] = tangent;
            }
            bases.Append(basis);
            // A point on its foot has not kinked.
            const Trivex direction = (grown[k] - foot).Normalized();
            const bool onFoot = direction == Trivex();
            // Rounding can push the dot product just past 1, where acos would return NaN.
            const double cosine = std::clamp(basis.rows[0].Dot(direction), -1.0, 1.0);
            angles.Append(onFoot ? 0.0 : std::acos(cosine));
        }
        matchedFront.Append(std::max(current, 0));
        feetPerFront.Append(feet);
        pointBases.Append(bases);
        kinkAngles.Append(angles);
        extensions.Append(lengths);
        pointPositions.Append(ChordPositions(grown));
    }
    // Replaced only after the loop, which still reads the given old points as queries. From here
    // on oldPoints holds the feet.
    oldPoints = feetPerFront;

    fitBases = pointBases;
    fitExtensions = extensions;
    fitOldPoints = oldPoints;
    fitNewPoints = newPoints;

    kinkFits.Clear();
    extensionFits.Clear();
    curveSkipStart = 0;
    curveSkipEnd = 0;
    curveMaxOrder = 3;
    FitKinkCurves();
    FitExtensionCurves();
    return true;
}

} // namespace ZTools
