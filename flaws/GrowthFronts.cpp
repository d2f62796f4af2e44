/*
 * Prepares the point lists from which growth patches are built: the old front, oriented and
 * trimmed near the body, and the new front with fresh vertex ids and curve points for its edges.
 * MatchFront picks the nearest existing front, OldFrontPoints makes it run like the reference, and
 * NewFrontPoints orders the new points against the old ones. Tests against the body all go through
 * Classify. Edge tables are keyed by sorted id pairs, so whoever reads them has to restore the
 * direction.
 */
#include "base/Logger.h"
#include "base/PolyFit3D.h"
#include "base/TextCatalog.h"
#include "flaws/FlawGrowth.h"
#include "geometry/BSpline3D.h"
#include "geometry/GeoSearchTree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZTools::FlawGrowth {

namespace {

constexpr int kOutside = GeoSearchTree::Outside;

int Classify(GeoSearchTree& tree, const Trivex& point, double tolerance)
{
    return tree.PointInside(point, tolerance, false);
}

/// Index of the point nearest to the target; ties keep the smaller index.
int NearestPointIndex(const List<FrontPoint>& points, const Trivex& target)
{
    // An empty list also gives 0, so callers check for points first.
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < points.Count(); ++i) {
        const double d = points[i].position.Distance(target);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

double PolylineLength(const List<Trivex>& points)
{
    double length = 0.0;
    for (int i = 1; i < points.Count(); ++i)
        length += points[i].Distance(points[i - 1]);
    return length;
}

double FrontPolylineLength(const List<FrontPoint>& points)
{
    double length = 0.0;
    for (int i = 1; i < points.Count(); ++i)
        length += points[i].position.Distance(points[i - 1].position);
    return length;
}

/// The quadratic space curve through the points with chord-length parameters.
PolyFit3D ChordQuadratic(const List<Trivex>& points)
{
    // The first object serves only to compute the parameters. Two points allow just a line, hence
    // the lowered degree. Callers evaluate the fit from 0 to 1.
    const List<double> lengths = PolyFit3D(2, points, 0, 0, false).ChordParameters();
    return PolyFit3D(std::min(2, points.Count() - 1), lengths, points);
}

/// The segment the point lies across (the point sees its two ends in opposing
/// directions): i on the start side, i + 1 on the end side; `index` unchanged
/// when there is none.
void FindBracketingSegment(const Trivex& point, const List<FrontPoint>& points, bool startSide, int& index)
{
    // A negative dot product means the ends are seen more than 90 degrees apart. From (1, 1) the
    // ends (0, 0) and (3, 0) give (1, 1) and (-2, 1), product -1 before scaling, a hit; from (1,
    // 5) the product is 23. The first hit wins.
    for (int i = 0; i + 1 < points.Count(); ++i) {
        const Trivex a = (point - points[i].position).Normalized();
        const Trivex b = (point - points[i + 1].position).Normalized();
        if (a.Dot(b) < 0.0) {
            index = startSide ? i : i + 1;
            return;
        }
    }
}

/// Walks from index b towards 0 to the first point that, with its predecessor,
/// lies outside the body.
bool FindExitSimple(const List<FrontPoint>& walk, int b, double x, GeoSearchTree& tree, int& answer)
{
    // Both points must be outside, the predecessor at the wider tolerance 1.5x. Running down to
    // index 0 leaves answer untouched.
    while (b > 0) {
        if (NotOutside(walk[b].position, x, tree) || NotOutside(walk[b - 1].position, 1.5 * x, tree)) {
            --b;
            continue;
        }
        // Keeps some of the front beyond the exit: b = 5 gives 3, while b = 3, near the start,
        // gives 2.
        answer = b - 1 > 2 ? b - 2 : b - 1;
        return true;
    }
    return false;
}

/// Points of walk[b], walk[b - 1], ... down to walk[0] not inside the body, up
/// to the first inside one.
int OutsideRunLength(const List<FrontPoint>& walk, int b, double tolerance, GeoSearchTree& tree)
{
    int run = 0;
    for (int k = b; k >= 0; --k) {
        if (Classify(tree, walk[k].position, tolerance) == GeoSearchTree::Inside)
            break;
        ++run;
    }
    return run;
}

/// The walk towards index 0 with the surface classification near the body's surface.
bool FindExitClassified(const List<FrontPoint>& walk, int b, double x, GeoSearchTree& tree, int& answer)
{
    // The coarse tolerance x is tried first, and a boundary result is examined again at x / 4. An
    // inside point, or a boundary point with fewer than two points before it, moves the walk on.
    const double fine = x / 4.0;
    for (; b >= 0; --b) {
        const int c = Classify(tree, walk[b].position, x);
        if (c == kOutside) {
            answer = b > 0 && Classify(tree, walk[b - 1].position, fine) == kOutside ? b - 1 : b;
            return true;
        }
        if (c != GeoSearchTree::OnBoundary || b < 2)
            continue;
        const int f = Classify(tree, walk[b].position, fine);
        // Beyond the end of the walk counts as outside.
        const int g = b + 1 < walk.Count() ? Classify(tree, walk[b + 1].position, fine) : kOutside;
        const int h = Classify(tree, walk[b - 1].position, fine);
        const int m = Classify(tree, walk[b - 2].position, fine);
        // The point and the next two of the walk are outside at the finer tolerance, so the
        // boundary result came from the coarse one alone.
        if (f == kOutside && h == kOutside && m == kOutside) {
            answer = b - 1;
            return true;
        }
        if (g != kOutside && h != GeoSearchTree::Inside) {
            const int run = OutsideRunLength(walk, b - 1, fine, tree);
            // The longer the run, the more of it is kept: run = 8 gives cut = 2 and the answer b -
            // 3. The run cannot exceed b, so the answer stays at 1 or more.
            const int cut = run >= 19 ? 5 : run >= 15 ? 4 : run >= 11 ? 3 : run >= 7 ? 2 : run >= 3 ? 1 : 0;
            answer = b - 1 - cut;
            return true;
        }
    }
    return false;
}

/// The exit search from `from` (an index of points) towards the start or the
/// end of the list; the answer is an index of points.
bool FindExit(const List<FrontPoint>& points, int from, bool startSide, bool classified, double x,
              GeoSearchTree& tree, int& answer)
{
    // Both searches walk towards index 0, so the end side uses a reversed copy and the answer is
    // mapped back. With 10 points, from = 7 becomes 2, and an answer of 1 becomes 8.
    List<FrontPoint> walk = points;
    const int last = points.Count() - 1;
    if (!startSide) {
        walk.Reverse();
        from = last - from;
    }
    const bool found = classified ? FindExitClassified(walk, from, x, tree, answer)
                                  : FindExitSimple(walk, from, x, tree, answer);
    if (found && !startSide)
        answer = last - answer;
    return found;
}

/// Rotates a closed result that the growth has cut open so that it runs from
/// outside the body through the part of the loop inside it.
void CutClosedFrontOpen(List<FrontPoint>& result, const List<Trivex>& reference, GeoSearchTree& tree)
{
    // The closing point repeats the first and would end up in the middle after the rotation.
    result.RemoveLast();
    if (result.Count() == 0 || reference.Count() == 0)
        return;
    const double tolerance = reference.Count() > 1 ? 1.5 * reference[0].Distance(reference[1]) : 0.0;
    // Moves points from back to front until the list starts outside the body; the limit ends the
    // loop when no such point turns up.
    for (int moves = 0; moves < result.Count() - 2 && NotOutside(result[0].position, tolerance, tree); ++moves) {
        const FrontPoint last = result[-1];
        result.RemoveLast();
        result.Insert(0, last);
    }
    // The open front ends at the point nearest the reference's last one, or further on at the
    // first point outside; the rest of the loop is cut off.
    int k = NearestPointIndex(result, reference[-1]);
    while (k < result.Count() - 1 && NotOutside(result[k].position, tolerance, tree))
        ++k;
    while (result.Count() > k + 1)
        result.RemoveLast();
}

/// The points from index `from` to `to`; empty when to < from.
List<Trivex> Slice(const List<Trivex>& points, int from, int to)
{
    List<Trivex> part;
    for (int i = from; i <= to; ++i)
        part.Append(points[i]);
    return part;
}

} // namespace

// A point on the body's surface, within the tolerance, counts as not outside.
bool NotOutside(const Trivex& point, double tolerance, GeoSearchTree& tree)
{
    return Classify(tree, point, tolerance) != kOutside;
}

// Finds the front with the vertex closest to one of the given points. The search starts from front
// 0, and the strict comparison lets the earlier front keep a tie. Ids without a vertex are passed
// over; -1 means there are no fronts or no points.
int MatchFront(const FlawGeometry& flaw, const List<Trivex>& points)
{
    if (flaw.fronts.Count() == 0 || points.Count() == 0)
        return -1;
    int answer = 0;
    double best = std::numeric_limits<double>::infinity();
    if (flaw.fronts[0].Count() > 0) {
        if (const Trivex* first = flaw.vertices.Find(flaw.fronts[0][0]))
            best = points[0].Distance(*first);
    }
    for (const Trivex& point : points) {
        for (int f = 0; f < flaw.fronts.Count(); ++f) {
            for (int id : flaw.fronts[f]) {
                const Trivex* vertex = flaw.vertices.Find(id);
                if (vertex == nullptr)
                    continue;
                const double d = point.Distance(*vertex);
                if (d < best) {
                    best = d;
                    answer = f;
                }
            }
        }
    }
    return answer;
}

// Maps each open edge to {patch index, edge number}. Meeting an edge a second time removes it:
// patches (1, 2, 3) and (3, 2, 4) share 2-3, so 1-2, 1-3, 2-4 and 3-4 remain. The edge number
// preserves the direction that the sorted key loses.
EdgeTable BoundaryEdges(const FlawGeometry& flaw)
{
    EdgeTable table;
    for (int i = 0; i < flaw.patches.Count(); ++i) {
        const int* ids = flaw.patches[i].vertexIds;
        for (int j = 0; j < 3; ++j) {
            const UPair<int> key = SortedPair(ids[j], ids[(j + 1) % 3]);
            if (table.Contains(key))
                table.Remove(key);
            else
                table.Set(key, UPair<int>{i, j});
        }
    }
    return table;
}

// An open front is turned if needed and trimmed. A closed one is rotated to start nearest
// reference[0], and cut open when the new front is not closed. The result is empty for an index
// out of range or an empty reference, and can hold a single point if vertices are not found.
List<FrontPoint> OldFrontPoints(const FlawGeometry& flaw, int frontIndex, const List<Trivex>& reference,
                                bool newClosed, bool useClassifiedEnds, GeoSearchTree& tree)
{
    List<FrontPoint> points;
    if (frontIndex < 0 || frontIndex >= flaw.fronts.Count() || reference.Count() == 0)
        return points;
    for (int id : flaw.fronts[frontIndex]) {
        if (const Trivex* vertex = flaw.vertices.Find(id))
            points.Append(FrontPoint{id, *vertex});
    }
    if (points.Count() < 2)
        return points;

    const int n = points.Count();
    const int l = NearestPointIndex(points, reference[0]);
    const bool closed = points[0].id == points[-1].id;
    Trivex direction;
    // In a closed list the last point repeats the first, so the step onward from it leads to
    // points[1].
    if (closed)
        direction = (l == n - 1 ? points[1].position : points[l + 1].position) - points[l].position;
    else if (l == n - 1)
        direction = points[l].position - points[l - 1].position;
    else
        direction = points[l + 1].position - points[l].position;
    const Trivex referenceDirection = reference.Count() > 1 ? reference[1] - reference[0] : Trivex();
    // A positive s means the front already runs the reference's way at point l.
    const double s = direction.Normalized().Dot(referenceDirection.Normalized());

    if (!closed) {
        if (s <= 0.0)
            points.Reverse();
        TrimOldFront(reference, useClassifiedEnds, tree, points);
        return points;
    }

    List<FrontPoint> result;
    result.Append(points[l]);
    for (int i = 1; i < n; ++i) {
        // The walk also visits the repeated closing point, which the id test drops. For ids 1 2 3
        // 4 1 with l = 2 and s <= 0, the indices 1, 0, 4, 3 give 3 2 1 4, and the start is added
        // again to close the loop.
        const int index = s > 0.0 ? (l + i) % n : (l - i < 0 ? l - i + n : l - i);
        if (points[index].id != result[-1].id)
            result.Append(points[index]);
    }
    if (result[0].id != result[-1].id)
        result.Append(result[0]);
    if (!newClosed)
        CutClosedFrontOpen(result, reference, tree);
    return result;
}

// Cuts each end back to a little beyond where the front leaves the body. points must already run
// like reference, because reference[0] is looked up from the start side and its last point from
// the end side. A side without an exit keeps its end.
void TrimOldFront(const List<Trivex>& reference, bool useClassifiedEnds, GeoSearchTree& tree,
                  List<FrontPoint>& points)
{
    if (points.Count() < 2 || reference.Count() == 0)
        return;
    double longest = 0.0;
    for (int i = 1; i < points.Count(); ++i)
        longest = std::max(longest, points[i].position.Distance(points[i - 1].position));
    // Half the longest edge, so the exit tolerances scale with the front's own spacing.
    const double x = 0.5 * longest;
    const int last = points.Count() - 1;

    int start = 0;
    FindBracketingSegment(reference[0], points, true, start);
    int first = 0;
    if (!FindExit(points, start, true, useClassifiedEnds, x, tree, first))
        first = 0;

    int end = last;
    FindBracketingSegment(reference[-1], points, false, end);
    int final = last;
    if (!FindExit(points, end, false, useClassifiedEnds, x, tree, final))
        final = last;

    // If the two cuts cross, the front stays as it was.
    if (first > final)
        return;
    List<FrontPoint> kept;
    for (int i = first; i <= final; ++i)
        kept.Append(points[i]);
    points = kept;
}

// Rejects a front whose first point is not outside at a thousandth of the first step and is also
// classed inside at 1e-8. Only points[0] is tested, and a list of fewer than 2 points passes.
bool CheckFrontEnd(const List<Trivex>& points, GeoSearchTree& tree)
{
    if (points.Count() < 2)
        return true;
    const double e = points[0].Distance(points[1]);
    if (NotOutside(points[0], e / 1000.0, tree) && Classify(tree, points[0], 1e-8) == GeoSearchTree::Inside) {
        Logger::Instance().Warning("%s",
                                   TextCatalog::Instance().TranslateC("New front end point falls inside region"));
        return false;
    }
    return true;
}

// Chooses the step w with which NewFrontPoints makes every w-th point a vertex. The early return
// covers short fronts and also keeps both divisors below above zero.
int PointStep(int inModelCount, const List<double>& extensions, const List<FrontPoint>& oldPoints, bool closed)
{
    const int n = oldPoints.Count();
    if (n < inModelCount - 2 || n < 4 || inModelCount <= 0)
        return 1;
    const float quotient = static_cast<float>(static_cast<double>(extensions.Count()) / inModelCount);
    // Rounds to the nearest whole number: 50 extensions over 20 points in the model give 2.5, so r
    // = 3. A closed front uses r itself, at least 1.
    const int r = static_cast<int>(std::floor(static_cast<double>(quotient) + 0.5));
    double meanExtension = 0.0;
    for (double e : extensions)
        meanExtension += e;
    if (extensions.Count() > 0)
        meanExtension /= extensions.Count();
    const double spacing = FrontPolylineLength(oldPoints) / (n - 1);
    const double ratio = spacing > 0.0 ? meanExtension / spacing : 0.0;
    if (closed)
        return std::max(r, 1);
    int s = r >= 10 ? 3 : r >= 2 ? 2 : 1;
    // The tests from here on override the choice made from r: 50 old points and a ratio of 5 give
    // 2 even where r gave 3.
    if (ratio > 4.0 && n > 20)
        s = 2;
    if (ratio > 10.0 && n > 100)
        s = 3;
    return ratio > 2.0 && n > 400 ? 3 : s;
}

// Gives the new front as many points as the old one, evenly spaced in the spline's parameter, and
// smooths them when there are 20 or more.
List<Trivex> ResampleFront(const List<FrontPoint>& oldPoints, const List<Trivex>& newFront)
{
    List<Trivex> result;
    const int n = oldPoints.Count();
    if (n == 0 || newFront.Count() < 2)
        return result;
    const bool closed = newFront[0] == newFront[-1];
    const BSpline3D spline(newFront, true);
    // An open front keeps both of its ends; a closed one does not repeat its start.
    const int divisions = closed || n == 1 ? n : n - 1;
    // Five points fall at 0, 0.25 up to 1 on an open front, and at 0, 0.2 up to 0.8 on a closed
    // one.
    for (int i = 0; i < n; ++i)
        result.Append(spline.Evaluate(static_cast<double>(i) / divisions));
    if (n < 20)
        return result;
    // Windows of ten points advance by one, each replacing its points with a quadratic fit.
    // Writing in place means a window works on what earlier ones have smoothed. Near the end the
    // windows shrink, and they stop below 4 points.
    for (int i = 0; i < n - 2; ++i) {
        const int end = std::min(i + 10, n);
        const int k = end - i;
        if (k < 4)
            break;
        const PolyFit3D fit = ChordQuadratic(Slice(result, i, end - 1));
        for (int j = 0; j < k; ++j)
            result[i + j] = fit.Evaluate(static_cast<double>(j) / (k - 1));
    }
    return result;
}

// Walks the fitted curve in parameter steps of 0.01 and takes the first samples beyond one and two
// thirds of the polyline's length; for length 9, just past 3 and 6. On false thirds.first may
// already be set, so the pair counts only on true.
bool ArcLengthThirds(const List<Trivex>& points, UPair<Trivex>& thirds)
{
    if (points.Count() < 2)
        return false;
    const double length = PolylineLength(points);
    const PolyFit3D fit = ChordQuadratic(points);
    Trivex previous = points[0];
    double run = 0.0;
    bool haveFirst = false;
    for (int j = 1; j < 100; ++j) {
        const Trivex sample = fit.Evaluate(j / 100.0);
        run += sample.Distance(previous);
        previous = sample;
        if (!haveFirst) {
            if (run > length / 3.0) {
                thirds.first = sample;
                haveFirst = true;
            }
        } else if (run > 2.0 * length / 3.0) {
            thirds.second = sample;
            return true;
        }
    }
    return false;
}

// Fits a curve through each edge's two vertices and the points skipped between them. between[i]
// belongs to the edge from newPoints[i] to newPoints[i + 1]. An edge left without an entry is
// drawn straight unless CurveBareEdges adds one.
ThirdsTable FitEdgeThirds(const List<FrontPoint>& newPoints, const List<List<Trivex>>& between)
{
    ThirdsTable thirds;
    const int edges = newPoints.Count() - 1;
    for (int i = 0; i < between.Count() && i < edges; ++i) {
        if (between[i].Count() == 0)
            continue;
        List<Trivex> points;
        points.Append(newPoints[i].position);
        points.AppendAll(between[i]);
        points.Append(newPoints[i + 1].position);
        const UPair<int> key = SortedPair(newPoints[i].id, newPoints[i + 1].id);
        // The end edges are divided by arc length and do not go through the evenness test below.
        if (i == 0 || i == edges - 1) {
            UPair<Trivex> pair;
            if (ArcLengthThirds(points, pair))
                thirds.Set(key, pair);
            continue;
        }
        const PolyFit3D fit = ChordQuadratic(points);
        const UPair<Trivex> pair{fit.Evaluate(1.0 / 3.0), fit.Evaluate(2.0 / 3.0)};
        const double a = points[0].Distance(pair.first);
        const double b = pair.first.Distance(pair.second);
        const double d = pair.second.Distance(points[-1]);
        // Pieces of 1, 1 and 1.6 are rejected because 1.6 exceeds 1.5 times the shortest; 1, 1 and
        // 1.4 pass.
        const double pieces[3] = {a, b, d};
        bool uneven = false;
        for (double p : pieces)
            for (double q : pieces)
                uneven = uneven || p > 1.5 * q;
        if (!uneven)
            thirds.Set(key, pair);
    }
    return thirds;
}

// Curves edges that have no points between them, using the neighbouring vertices: three points at
// an open end, otherwise four. Existing entries stay, and an edge that fails a test stays
// straight. A closed front must already end with its first point.
void CurveBareEdges(const List<FrontPoint>& newPoints, const List<List<Trivex>>& between, bool closed,
                    ThirdsTable& thirds)
{
    const int edges = newPoints.Count() - 1;
    if (edges < 2)
        return;
    // The vertex k places before or after vertex i, across the closing point of
    // a closed front (whose last vertex repeats its first); -1 past an open end.
    const auto neighbour = [&](int i, int k) {
        // With 6 edges on a closed front, the vertex before 0 is -1 + 6 = 5 and the one after 6 is
        // 7 - 6 = 1, which steps over the repeated point.
        const int j = i + k;
        if (j >= 0 && j <= edges)
            return j;
        if (!closed)
            return -1;
        return j < 0 ? j + edges : j - edges;
    };
    for (int i = 0; i < edges; ++i) {
        if (i < between.Count() && between[i].Count() > 0)
            continue;
        const UPair<int> key = SortedPair(newPoints[i].id, newPoints[i + 1].id);
        if (thirds.Contains(key))
            continue;
        List<Trivex> points;
        int start = 0;
        if (const int before = neighbour(i, -1); before >= 0) {
            points.Append(newPoints[before].position);
            start = 1;
        }
        points.Append(newPoints[i].position);
        points.Append(newPoints[i + 1].position);
        if (const int after = neighbour(i + 1, 1); after >= 0)
            points.Append(newPoints[after].position);
        if (points.Count() < 3)
            continue;
        // Chord-length places; the curve needs distinct points.
        List<double> place;
        place.Append(0.0);
        bool distinct = true;
        for (int k = 1; k < points.Count(); ++k) {
            // A zero step on the edge itself would also make chord zero, and chord is a divisor
            // below.
            const double step = points[k].Distance(points[k - 1]);
            distinct = distinct && step > 0.0;
            place.Append(place[-1] + step);
        }
        if (!distinct)
            continue;
        const Trivex a = points[start], b = points[start + 1];
        const double chord = a.Distance(b);
        const PolyFit3D curve(points.Count() - 1, place, points);
        if (!curve.Fitted())
            continue;
        const double t0 = place[start], t1 = place[start + 1];
        // Divides the edge's own parameter range: t0 = 2 and t1 = 5 give 3 and 4.
        const UPair<Trivex> pair{curve.Evaluate((2.0 * t0 + t1) / 3.0), curve.Evaluate((t0 + 2.0 * t1) / 3.0)};
        // Off the chord by so much that the neighbours do not continue the
        // edge's own curve (a corner), or not off it at all: left straight.
        const Trivex along = (b - a) / chord;
        double off = 0.0;
        for (const Trivex& p : {pair.first, pair.second}) {
            const Trivex d = p - a;
            // Distance from the chord's line, found by taking away the part of d along it. With a
            // chord of 4, an offset of 1 or more leaves the edge straight.
            off = std::max(off, (d - along * d.Dot(along)).Length());
        }
        const double pieces[3] = {a.Distance(pair.first), pair.first.Distance(pair.second), pair.second.Distance(b)};
        bool uneven = false;
        for (double p : pieces)
            for (double q : pieces)
                uneven = uneven || p > 1.5 * q;
        if (!uneven && off > 1e-9 * chord && off < 0.25 * chord)
            thirds.Set(key, pair);
    }
}

// Creates the new front's vertices, with ids from nextVertexId, and the curve points of its edges.
// The stages build on each other: orient, choose the step, split, repair the ends, fit, close.
// nextVertexId ends one past the last id used. Both outputs stay empty when either front has fewer
// than 2 points.
void NewFrontPoints(const List<FrontPoint>& oldPoints, const List<Trivex>& newFront, const List<double>& extensions,
                    GeoSearchTree& tree, bool keepAllPoints, bool resample, bool newClosed, int& nextVertexId,
                    List<FrontPoint>& newPoints, ThirdsTable& thirds)
{
    newPoints.Clear();
    thirds.Clear();
    if (oldPoints.Count() < 2 || newFront.Count() < 2)
        return;
    List<Trivex> c = newFront;
    // The new front must run against the old one, as TriangulateBand's polygon expects, so it is
    // turned when it starts nearer the old start. The ends of a closed front coincide, so there
    // its second point is compared with the old front's second and last but one.
    const double e = newClosed ? c[1].Distance(oldPoints[1].position) : c[0].Distance(oldPoints[0].position);
    const double q = newClosed ? c[1].Distance(oldPoints[-2].position) : c[0].Distance(oldPoints[-1].position);
    if (e < q)
        c.Reverse();

    const double tolerance = 1e-6 * c[0].Distance(c[1]);
    int inside = 0;
    for (const FrontPoint& point : oldPoints)
        inside += NotOutside(point.position, tolerance, tree) ? 1 : 0;
    // Adds one point beyond the body at either end where the list has room: 6 of 10 inside gives
    // 8, while 9 of 10 gives 10. With none inside, all are counted.
    const int inModel = inside > 0 && inside + 2 <= oldPoints.Count() ? inside + 2 : oldPoints.Count();

    int w = 1;
    if (resample)
        c = ResampleFront(oldPoints, c);
    else if (!keepAllPoints)
        w = PointStep(inModel, extensions, oldPoints, newClosed);
    const int n = c.Count();
    if (n < 2)
        return;

    List<List<Trivex>> between;
    // With n = 10 and w = 3 the vertices are c[0], c[3] and c[6], with c[1] c[2], c[4] c[5] and
    // c[7] c[8] between; c[9] follows after the loop. A step of 1 leaves the lists empty.
    for (int d = 1; d <= n - 1; d += w) {
        newPoints.Append(FrontPoint{nextVertexId++, c[d - 1]});
        between.Append(d - 1 < n - w ? Slice(c, d, d + w - 2) : Slice(c, d, n - 3));
    }
    if (newPoints[-1].position != c[n - 1])
        newPoints.Append(FrontPoint{nextVertexId++, c[n - 1]});

    bool anyBetween = false;
    for (const List<Trivex>& list : between)
        anyBetween = anyBetween || list.Count() > 0;
    // When other edges have points between, a midpoint lets the last edge be fitted too, as a
    // straight line, and keeps CurveBareEdges from bending it.
    if (anyBetween && between[-1].Count() == 0 && newPoints.Count() >= 2)
        between[-1].Append(0.5 * (newPoints[-1].position + newPoints[-2].position));

    const int count = newPoints.Count();
    if (!newClosed && count > 4) {
        // Coinciding end points would make an edge of no length, so the end moves out by half the
        // neighbouring edge: positions 0, 0, 2 become -1, 0, 2. The points between no longer suit
        // the edge and are cleared.
        if (newPoints[0].position.Distance(newPoints[1].position) == 0.0) {
            const Trivex p1 = newPoints[1].position;
            newPoints[0].position = p1 - 0.5 * (newPoints[2].position - p1);
            between[0].Clear();
        }
        if (newPoints[-1].position.Distance(newPoints[-2].position) == 0.0) {
            newPoints[-1].position =
                newPoints[-1].position + 0.5 * (newPoints[-2].position - newPoints[-3].position);
            between[-1].Clear();
        }
    }

    // Curving is dropped when the new edges exceed five per old point: with 10 old points, 51
    // edges all stay straight.
    const bool curved = between.Count() <= 5 * oldPoints.Count();
    if (!curved) {
        for (List<Trivex>& list : between)
            list.Clear();
    } else {
        thirds = FitEdgeThirds(newPoints, between);
    }

    if (!newClosed || newPoints.Count() < 3) {
        if (curved)
            CurveBareEdges(newPoints, between, false, thirds);
        return;
    }
    const UPair<int> closingKey = SortedPair(newPoints[-2].id, newPoints[-1].id);
    // Closing replaces the last vertex by the first, id included, so the id issued last is handed
    // back.
    newPoints[-1] = newPoints[0];
    --nextVertexId;
    // The entry is keyed by the id just given up. The edge is fitted again to end at the first
    // point and stored under its final pair.
    if (thirds.Contains(closingKey)) {
        thirds.Remove(closingKey);
        List<Trivex> points;
        points.Append(newPoints[-2].position);
        points.AppendAll(between[-1]);
        points.Append(newPoints[0].position);
        UPair<Trivex> pair;
        if (ArcLengthThirds(points, pair))
            thirds.Set(SortedPair(newPoints[-2].id, newPoints[0].id), pair);
    }
    // Runs after closing because it wraps across the repeated point and keys edges by their final
    // ids.
    if (curved)
        CurveBareEdges(newPoints, between, true, thirds);
}

} // namespace ZTools::FlawGrowth

