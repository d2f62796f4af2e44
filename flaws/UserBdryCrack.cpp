/*
 * Turns an outline of flagged boundary points into a flat triangulated crack surface with its
 * fronts and template radii. Build reads points and frontFlags, meshes the polygon, splits the
 * flags into runs that become the fronts, and sizes the radii from the first run. SmoothBoundary
 * is an optional step before Build: it rewrites those same two lists with an evenly parameterised
 * front followed by the remaining boundary points. It leaves patches and fronts alone, so Build
 * has to run afterwards for the new outline to show in them.
 */
#include "flaws/UserBdryCrack.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "flaws/LoopTriangulator.h"
#include "geometry/BSpline3D.h"

#include <algorithm>

namespace ZTools {

namespace {

/// The runs of non-zero flags as lists of point indices; a run across the end
/// of the list joins its two parts, and a run over every point is closed.
List<List<int>> OutlineFronts(const List<int>& flags)
{
    List<List<int>> fronts;
    const int n = flags.Count();
    for (int i = 0; i < n; ++i) {
        if (flags[i] == 0)
            continue;
        if (i == 0 || flags[i - 1] == 0)
            fronts.AppendDefault();
        fronts[-1].Append(i);
    }
    if (fronts.Count() == 0)
        return fronts;
    if (fronts[0].Count() == n) {
        // Repeating the first index marks the front as closed, which Build tests for: flags 1, 1,
        // 1 give 0, 1, 2, 0.
        fronts[0].Append(fronts[0][0]);
    } else if (fronts.Count() > 1 && flags[0] != 0 && flags[n - 1] != 0) {
        // Flags 1, 0, 0, 1 first give the runs {0} and {3}; joined they become {3, 0}, which keeps
        // the outline's direction across its end.
        fronts[-1].AppendAll(fronts[0]);
        fronts.RemoveAt(0);
    }
    return fronts;
}

/// The run of indices with the flag starting at or after `from` (other flags
/// before it skipped); with `wrap`, a run reaching the end goes on from index 0.
List<int> FlagRun(const List<int>& flags, int from, int flag, bool wrap)
{
    List<int> run;
    const int n = flags.Count();
    int i = from;
    while (i < n && flags[i] != flag)
        ++i;
    for (; i < n && flags[i] == flag; ++i)
        run.Append(i);
    // Stopping at `from` keeps an index from entering the run twice.
    if (wrap && i == n && run.Count() > 0) {
        for (int k = 0; k < from && flags[k] == flag; ++k)
            run.Append(k);
    }
    return run;
}

void BoundaryWarning(const char* message)
{
    // The text goes through "%s", so a percent sign in a translation is printed and not read as a
    // format.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(message));
}

/// Points of the spline at k/divisions for k = first..divisions, parameters of
/// 1 or more taken as `top`.
void AppendSplinePoints(const BSpline3D& spline, int first, int divisions, double top, List<Trivex>& out)
{
    // Appends to `out` without clearing it. `divisions` must be at least 1, which SmoothBoundary
    // checks before calling.
    for (int k = first; k <= divisions; ++k) {
        const double t = static_cast<double>(k) / divisions;
        out.Append(spline.Evaluate(t >= 1.0 ? top : t));
    }
}

} // namespace

UserBdryCrack::UserBdryCrack(const TemplateParams& params)
    : ParametricFlaw(UserBoundaryCrackType, List<double>(), params)
{
}

void UserBdryCrack::Build()
{
    ClearSurface();
    const int n = points.Count();
    if (n == 0)
        return;
    List<int> ids;
    for (int i = 0; i < n; ++i)
        ids.Append(i);
    List<Trivex> positions = points;
    LoopTriangulator work;
    // The mesher gets copies, so `points` stays the plain outline. A true result leaves the crack
    // without patches, yet the fronts and radii below are still set.
    if (!MeshPolygon(work, ids, positions, 1.8, 0.9, true)) {
        Dict<int, Trivex> byId;
        for (int i = 0; i < ids.Count(); ++i)
            byId.Set(ids[i], positions[i]);
        for (const PlanarMesh::Triangle& triangle : work.triangles) {
            const Trivex* corner[3] = {byId.Find(triangle[0]), byId.Find(triangle[1]), byId.Find(triangle[2])};
            if (corner[0] == nullptr || corner[1] == nullptr || corner[2] == nullptr)
                continue;
            const Trivex normal = (*corner[1] - *corner[0]).Cross(*corner[2] - *corner[0]).Normalized();
            AddPatch(triangle[0], triangle[1], triangle[2],
                     CubicBezSurf(*corner[0], *corner[1], *corner[2], normal, normal, normal));
        }
    }

    // A flag list that does not match the points in length counts as no flags: no front, no
    // radius.
    const List<List<int>> outlineFronts = OutlineFronts(frontFlags.Count() == n ? frontFlags : List<int>());
    double radius = 0.0;
    if (outlineFronts.Count() > 0) {
        const List<int>& first = outlineFronts[0];
        const Trivex start = points[first[0]];
        if (first.Count() > 1 && first[0] == first[-1]) {
            // A closed front has no ends: its size is its largest distance from its start.
            double largest = 0.0;
            for (int index : first)
                largest = std::max(largest, start.Distance(points[index]));
            radius = 0.05 * largest;
        } else {
            // An open front is sized by the straight distance between its ends: 2.0 apart gives a
            // radius of 0.1.
            radius = 0.05 * start.Distance(points[first[-1]]);
        }
    }
    for (const List<int>& front : outlineFronts)
        fronts.Append(front);
    CollectFrontEdges();
    templateParams.Radii.Clear();
    for (int i = 0; i < outlineFronts.Count(); ++i)
        templateParams.Radii.Append(radius);
    RebuildVertices();
}

double UserBdryCrack::DefaultTemplateRadius() const
{
    return templateParams.Radii.Count() > 0 ? templateParams.Radii[0] : -1.0;
}

bool UserBdryCrack::SmoothBoundary(int samples)
{
    const int n = points.Count();
    if (samples <= 0 || n == 0 || frontFlags.Count() != n)
        return false;
    int frontCount = 0, otherCount = 0, interiorCount = 0;
    for (int flag : frontFlags) {
        frontCount += flag == 1 ? 1 : 0;
        otherCount += flag == 0 ? 1 : 0;
        interiorCount += flag == 2 ? 1 : 0;
    }
    if (frontCount == 0) {
        BoundaryWarning("User-defined crack error: no front points defined");
        return false;
    }
    if (interiorCount > 0) {
        BoundaryWarning("User-defined crack error: interior points not allowed yet");
        return false;
    }

    List<int> frontIndices;
    if (otherCount == 0) {
        for (int i = 0; i < n; ++i)
            frontIndices.Append(i);
    } else {
        frontIndices = FlagRun(frontFlags, 0, 1, false);
    }
    List<int> otherIndices;
    if (otherCount > 0) {
        const int lastFront = frontIndices[-1];
        const bool atEnd = lastFront == n - 1;
        // The other points are taken in outline order from the front's end. Flags 0, 1, 1, 0, 0
        // give the front {1, 2} and the others {3, 4, 0}; with the front at the end of the list
        // they start at index 0 and need no wrap.
        otherIndices = FlagRun(frontFlags, atEnd ? 0 : lastFront + 1, 0, !atEnd && frontFlags[0] == 0);
    }

    List<Trivex> front;
    for (int index : frontIndices)
        front.Append(points[index]);
    for (int i = 1; i + 1 < front.Count(); ++i) {
        // A negative product means the front turns by more than 90 degrees at point i; an exact
        // right angle passes. The warning counts points from 1.
        if ((front[i] - front[i - 1]).Dot(front[i + 1] - front[i]) < 0.0) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Error in front point ordering at %d and %d"),
                                       frontIndices[i] + 1, frontIndices[i] + 2);
            return false;
        }
    }

    const int m = front.Count();
    List<Trivex> resampled;
    if (otherCount > 0) {
        // An open front of three points or fewer is kept as it stands, whatever `samples` is.
        if (m > 3)
            AppendSplinePoints(BSpline3D(front, true), 0, samples, 1.0, resampled);
        else
            resampled = front;
    } else {
        // Two curves, one over each half of a closed front; too few points or
        // samples leave nothing to fit.
        const int half = samples / 2;
        // Four points give each half at least two. An odd `samples` rounds down: 9 gives half = 4,
        // so 5 + 4 = 9 points, while 10 gives 6 + 5 = 11.
        if (m < 4 || half < 1)
            return false;
        List<Trivex> firstPart, secondPart;
        for (int i = 0; i < m; ++i)
            (i < m / 2 ? firstPart : secondPart).Append(front[i]);
        AppendSplinePoints(BSpline3D(firstPart, false), 0, half, 0.999, resampled);
        AppendSplinePoints(BSpline3D(secondPart, false), 1, half, 0.999, resampled);
    }

    List<Trivex> others;
    for (int index : otherIndices)
        others.Append(points[index]);
    if (others.Count() > 0) {
        double sum = 0.0;
        for (int i = 1; i < resampled.Count(); ++i)
            sum += resampled[i].Distance(resampled[i - 1]);
        const double mean = sum / resampled.Count();
        // The wider of the two joins between the front and the other points; beyond three times
        // the mean spacing it only warns, and smoothing goes on.
        const double gap = std::max(others[-1].Distance(resampled[0]), resampled[-1].Distance(others[0]));
        if (gap > 3.0 * mean)
            BoundaryWarning("Additional non-front points should improve crack geoemtry");
    }

    // The members are first written here, after the last failure return, so a refused call leaves
    // the outline as it was. Points and flags must be refilled in the same order and number, since
    // Build pairs them by index.
    points = resampled;
    points.AppendAll(others);
    frontFlags.Clear();
    for (int i = 0; i < resampled.Count(); ++i)
        frontFlags.Append(1);
    for (int i = 0; i < others.Count(); ++i)
        frontFlags.Append(0);
    return true;
}

} // namespace ZTools
