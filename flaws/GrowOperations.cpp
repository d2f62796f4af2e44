/*
 * Grows one crack front to a new position, in three ways, and joins the new surface to the grown
 * flaw. Each way starts with PrepareFront, turns the new front into vertices, and asks
 * OrientAgainstPatches which way the point lists must run before it builds triangles. GrowFront
 * triangulates between old and new front, GrowFrontSimple lays a strip of patches, and
 * RegrowFrontRing first removes the patches along the old front and fills the wider gap. A result
 * other than 0 can be returned after the grown flaw has already been changed.
 */
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "flaws/FlawGrowth.h"
#include "geometry/GeoSearchTree.h"

#include <algorithm>
#include <cmath>

namespace ZTools::FlawGrowth {

namespace {

constexpr int kGrown = 0;
constexpr int kOutsideBody = 1;
constexpr int kNotTriangulated = 2;
constexpr int kNotPrepared = 3;

/// What every grow operation prepares before it builds new points.
struct GrowthStart {
    bool newClosed = false;
    List<FrontPoint> old;
    int next = 1;
    EdgeTable boundary;
    bool patchesRunForward = true; ///< the old patches run the old front from old[0] to old[1]
};

/// The new front's closure, the old points, the first free id and the end checks; false for result 3.
bool PrepareFront(const FlawGeometry& flaw, int flawFront, bool useClassifiedEnds, const List<Trivex>& reference,
                  const List<Trivex>& newFront, GeoSearchTree& tree, const FlawGeometry& grown, GrowthStart& start)
{
    start.newClosed = newFront.Count() > 1 && newFront[0] == newFront[-1];
    start.old = OldFrontPoints(flaw, flawFront, reference, start.newClosed, useClassifiedEnds, tree);
    start.next = grown.nextVertexId;
    if (start.newClosed || newFront.Count() < 2)
        return true;
    // The far end is handed over as a two-point list running inwards, the last point and then its
    // neighbour, so that both ends are checked from the outside in.
    return CheckFrontEnd(newFront, tree) && CheckFrontEnd({newFront[-1], newFront[-2]}, tree);
}

/// How the grown flaw's patches run along the first old edge; false for
/// result 3 (the edge is not on the grown flaw's boundary).
bool OrientAgainstPatches(const FlawGeometry& grown, GrowthStart& start)
{
    start.boundary = BoundaryEdges(grown);
    if (start.old.Count() < 2)
        return false;
    const UPair<int>* entry = start.boundary.Find(SortedPair(start.old[0].id, start.old[1].id));
    if (entry == nullptr)
        return false;
    // The corner that follows old[0] in the patch's own order gives the direction. With corners
    // {7, 4, 9} and an old front starting 9, 7, the match is at c = 2, the follower is corners[0]
    // = 7 and the patch runs forward. Neighbouring triangles of the same orientation run their
    // shared edge in opposite directions, so the callers reverse their lists according to this
    // flag.
    const int* corners = grown.patches[entry->first].vertexIds;
    int following = -1;
    for (int c = 0; c < 3; ++c)
        if (corners[c] == start.old[0].id)
            following = corners[(c + 1) % 3];
    start.patchesRunForward = following == start.old[1].id;
    return true;
}

/// The points from..to of the list (empty when to < from).
List<Trivex> PointRange(const List<Trivex>& points, int from, int to)
{
    List<Trivex> part;
    for (int i = from; i <= to; ++i)
        part.Append(points[i]);
    return part;
}

/// New points from every f-th point of the new front in its own order, with
/// the in-between points of each edge.
void RingFrontPoints(const List<Trivex>& newFront, int f, int& next, List<FrontPoint>& points,
                     List<List<Trivex>>& between, bool& thinned)
{
    // Each edge gets one list in between, possibly empty, so between is one shorter than points. f
    // must be at least 1, or l would never advance. With n = 12 and f = 3 the points 0, 3, 6, 9
    // and 11 are kept, with {1, 2}, {4, 5}, {7, 8} and an empty list between them.
    const int n = newFront.Count();
    thinned = false;
    for (int l = 0;; l += f) {
        points.Append(FrontPoint{next++, newFront[l]});
        if (l < n - f) {
            between.Append(PointRange(newFront, l + 1, l + f - 1));
            thinned = true;
        } else {
            between.Append(PointRange(newFront, l + 1, n - 3));
        }
        if (l + f >= n - 1) {
            points.Append(FrontPoint{next++, newFront[n - 1]});
            if (between[-1].Count() > 0 && between[-1][-1] == newFront[n - 1])
                between[-1].RemoveLast();
            return;
        }
    }
}

void WarnRingWalkFailed()
{
    Logger::Instance().Warning(
        "%s", TextCatalog::Instance().TranslateC("Failed finding the inner boundary of the regrown surface"));
}

/// Collects the patches touching the old front: their indices, all their edges
/// (first use kept) and the edges one of them uses an odd number of times.
void CollectRing(const FlawGeometry& grown, const List<FrontPoint>& old, bool closed, List<int>& ring,
                 EdgeTable& allEdges, Dict<UPair<int>, int>& ringBoundary)
{
    Dict<int, List<int>> vertexPatches;
    for (int p = 0; p < grown.patches.Count(); ++p) {
        for (int id : grown.patches[p].vertexIds) {
            List<int>* list = vertexPatches.Find(id);
            if (list == nullptr) {
                vertexPatches.Set(id, List<int>());
                list = vertexPatches.Find(id);
            }
            if (std::find(list->begin(), list->end(), p) == list->end())
                list->Append(p);
        }
    }
    Dict<int, int> collected;
    const int count = closed ? old.Count() - 1 : old.Count();
    for (int i = 0; i < count; ++i) {
        const List<int>* list = vertexPatches.Find(old[i].id);
        if (list == nullptr)
            continue;
        for (int p : *list) {
            // A patch can touch the old front at more than one vertex but must be handled once: a
            // second pass would toggle its edges again and spoil the odd-use count in
            // ringBoundary.
            if (!collected.Set(p, 0))
                continue;
            ring.Append(p);
            const int* ids = grown.patches[p].vertexIds;
            for (int j = 0; j < 3; ++j) {
                const UPair<int> key = SortedPair(ids[j], ids[(j + 1) % 3]);
                if (!allEdges.Contains(key))
                    allEdges.Set(key, UPair<int>{p, j});
                // Toggling cancels edges shared by two ring patches. For patches {1, 2, 3} and {3,
                // 2, 4} the edge (2, 3) is set and then removed, which leaves (1, 2), (1, 3), (2,
                // 4) and (3, 4).
                if (ringBoundary.Contains(key))
                    ringBoundary.Remove(key);
                else
                    ringBoundary.Set(key, 0);
            }
        }
    }
}

/// The other vertices K (at the first old point) and J (at the last) of the
/// ring boundary's edges leaving the old front's ends; false when one is missing.
bool InnerBoundaryEnds(const Dict<UPair<int>, int>& ringBoundary, const List<FrontPoint>& old, int& j, int& k)
{
    // Needs at least two old points, which RegrowFrontRing ensures. The ring boundary can also
    // hold the old front's own edges, so at each end the edge to the neighbouring front vertex is
    // passed over and another one is taken.
    const int first = old[0].id, second = old[1].id, last = old[-1].id, beforeLast = old[-2].id;
    bool haveK = false, haveJ = false;
    for (auto entry : ringBoundary) {
        const int a = entry.key.first, b = entry.key.second;
        if (!haveK && (a == first || b == first)) {
            const int other = a == first ? b : a;
            if (other != second) {
                k = other;
                haveK = true;
            }
        }
        if (!haveJ && (a == last || b == last)) {
            const int other = a == last ? b : a;
            if (other != beforeLast) {
                j = other;
                haveJ = true;
            }
        }
        if (haveJ && haveK)
            return true;
    }
    return false;
}

/// Evenly spaced points strictly between a and b: count - 1 of them, with ids from next.
List<FrontPoint> GapPoints(const Trivex& a, const Trivex& b, int count, int& next)
{
    List<FrontPoint> points;
    for (int k = 1; k < count; ++k)
        points.Append(FrontPoint{next++, a + (b - a) * (static_cast<double>(k) / count)});
    return points;
}

/// How many parts a side gap of length g is cut into: 2 for a gap short
/// against the band's width, else about g over the new spacing; 0 for none.
int GapParts(double gap, double across, double spacing)
{
    if (gap < 0.65 * across)
        return 2;
    // A gap of 5 at a spacing of 1 gives 5 - 1 = 4 parts, hence three points. Below three spacings
    // the count is 1 or less and the gap stays undivided.
    const int parts = spacing > 0.0 ? static_cast<int>(std::floor(gap / spacing)) - 1 : 0;
    return parts > 1 ? parts : 0;
}

/// Subdivides the two side gaps of a band between the inner boundary and the
/// new points, so that the triangles there follow the new front's spacing:
/// the points of the gap from the inner boundary's end to the first new point
/// are appended to inner, those of the gap from the last new point back to
/// the inner boundary's start are put before it.
void FillSideGaps(const List<FrontPoint>& added, const List<double>& extensions, int& next,
                  List<FrontPoint>& inner)
{
    if (inner.Count() < 5 || added.Count() < 5 || extensions.Count() == 0)
        return;
    double spacing = 0.0;
    for (int i = 1; i < added.Count(); ++i)
        spacing += added[i].position.Distance(added[i - 1].position);
    spacing /= added.Count() - 1;
    // Held by value: appending to inner below can move its elements, and innerFirst is still
    // needed for the second gap.
    const Trivex innerFirst = inner[0].position, innerLast = inner[-1].position;
    List<FrontPoint> before;
    if (extensions[0] > 0.0) {
        const double gap = added[0].position.Distance(innerLast);
        const int parts = GapParts(gap, added[-1].position.Distance(inner[-2].position), spacing);
        inner.AppendAll(GapPoints(innerLast, added[0].position, parts, next));
    }
    if (extensions[-1] > 0.0) {
        const double gap = added[-1].position.Distance(innerFirst);
        const int parts = GapParts(gap, added[1].position.Distance(innerFirst), spacing);
        before = GapPoints(added[-1].position, innerFirst, parts, next);
    }
    before.AppendAll(inner);
    inner = before;
}

} // namespace

bool WalkEdges(int start, int end, EdgeTable& edges, const Dict<int, int>& avoid, const Dict<int, Trivex>& positions,
               bool closed, List<FrontPoint>& path)
{
    path.Clear();
    if (closed) {
        bool found = false;
        // A closed walk ignores the start and end passed in. It begins on an edge clear of the
        // avoided vertices, the last such edge found.
        for (auto entry : edges) {
            if (!avoid.Contains(entry.key.first) && !avoid.Contains(entry.key.second)) {
                start = entry.key.first;
                found = true;
            }
        }
        if (!found)
            return false;
        end = start;
    }
    auto pointOf = [&](int id) {
        const Trivex* p = positions.Find(id);
        return FrontPoint{id, p != nullptr ? *p : Trivex()};
    };
    path.Append(pointOf(start));
    if (!closed && start == end)
        return true;
    Dict<int, int> deadEnds;
    // A depth-first walk in which path is the stack. A vertex with no way on is marked as a dead
    // end and taken off, and the walk resumes from the one before it. Each round uses up an edge
    // or drops a vertex, so the loop ends.
    while (path.Count() > 0) {
        const int current = path[-1].id;
        bool stepped = false;
        for (auto entry : edges) {
            const int a = entry.key.first, b = entry.key.second;
            if (a != current && b != current)
                continue;
            const int other = a == current ? b : a;
            if (avoid.Contains(other) || deadEnds.Contains(other))
                continue;
            // The key is copied before its entry goes, and the scan stops at once because the
            // table has changed under it. Using up the edge also keeps the walk from stepping
            // straight back, so a closed path returns to its start only round a loop. The caller's
            // table loses the edges walked.
            const UPair<int> key = entry.key;
            edges.Remove(key);
            path.Append(pointOf(other));
            stepped = true;
            break;
        }
        if (!stepped) {
            deadEnds.Set(current, 0);
            path.RemoveLast();
            continue;
        }
        if (path[0].id == path[-1].id || path[-1].id == end)
            return true;
    }
    // Every edge out of the start led to a dead end.
    return false;
}

int GrowFront(const FlawGeometry& flaw, int flawFront, int resultFront, bool useClassifiedEnds,
              const List<Trivex>& reference, const List<Trivex>& newFront, const List<double>& extensions,
              GeoSearchTree& tree, bool keepAllPoints, std::unique_ptr<FlawGeometry>& grown)
{
    GrowthStart start;
    if (!grown)
        return kNotPrepared;
    if (!PrepareFront(flaw, flawFront, useClassifiedEnds, reference, newFront, tree, *grown, start))
        return kNotPrepared;
    List<FrontPoint> added;
    ThirdsTable thirds;
    NewFrontPoints(start.old, newFront, extensions, tree, keepAllPoints, false, start.newClosed, start.next, added,
                   thirds);
    if (!OrientAgainstPatches(*grown, start))
        return kNotPrepared;
    // Both lists are reversed together, which keeps their direction relative to each other as
    // NewFrontPoints left it.
    if (!start.patchesRunForward) {
        start.old.Reverse();
        added.Reverse();
    }
    // A ring needs both fronts closed; a closed new front with an open old one is built as a band.
    const bool ring = start.newClosed && start.old[0].id == start.old[-1].id;
    const bool assembled =
        ring ? TriangulateRing(resultFront, start.old, added, thirds, start.boundary, 0, 1.8, 0.9, start.next, *grown)
             : TriangulateBand(resultFront, start.old, added, thirds, start.boundary, 0, 1.8, 0.9, start.next, *grown);
    if (!assembled)
        return kNotTriangulated;
    if (!FrontInsideModel(added, tree))
        return kOutsideBody;
    // A band is cleaned only when the grown front is the last one in the flaw: with three fronts,
    // only resultFront 2 leads here.
    if (!ring && grown->fronts.Count() == resultFront + 1)
        grown = CleanSurface(*grown, tree);
    return kGrown;
}

int GrowFrontSimple(const FlawGeometry& flaw, int flawFront, int resultFront, const List<Trivex>& reference,
                    const List<Trivex>& newFront, const List<double>& extensions, GeoSearchTree& tree,
                    std::unique_ptr<FlawGeometry>& grown)
{
    GrowthStart start;
    if (!grown)
        return kNotPrepared;
    if (!PrepareFront(flaw, flawFront, false, reference, newFront, tree, *grown, start))
        return kNotPrepared;
    List<FrontPoint> added;
    ThirdsTable thirds;
    NewFrontPoints(start.old, newFront, extensions, tree, false, true, start.newClosed, start.next, added, thirds);
    if (!OrientAgainstPatches(*grown, start))
        return kNotPrepared;
    // Exactly one list is reversed, whichever way the patches run, so the relative direction of
    // old and new points in the strip is the same in both cases.
    if (start.patchesRunForward)
        added.Reverse();
    else
        start.old.Reverse();
    EdgeTable newEdges;
    AddStripPatches(start.old, added, thirds, start.boundary, newEdges, *grown);
    if (!FrontInsideModel(added, tree))
        return kOutsideBody;
    SetGrownFront(resultFront, added, thirds, newEdges, *grown);
    grown = RelaxSurface(*grown, tree, start.newClosed);
    return kGrown;
}

int RegrowFrontRing(const FlawGeometry& flaw, int flawFront, int resultFront, bool useClassifiedEnds,
                    const List<Trivex>& reference, const List<Trivex>& newFront, const List<double>& extensions,
                    GeoSearchTree& tree, std::unique_ptr<FlawGeometry>& grown)
{
    GrowthStart start;
    if (!grown)
        return kNotPrepared;
    if (!PrepareFront(flaw, flawFront, useClassifiedEnds, reference, newFront, tree, *grown, start))
        return kNotPrepared;
    const int n = newFront.Count();
    const int m = start.old.Count();
    if (n < 2 || m < 2)
        return kNotPrepared;
    // Thins the new front towards the old one's point count: 35 new points against 10 old ones
    // give f = 3, while 19 against 10 give 1. New fronts of up to four points are left whole.
    const int f = m < n && n > 4 ? std::max(n / m, 1) : 1;
    List<FrontPoint> added;
    List<List<Trivex>> between;
    bool thinned = false;
    RingFrontPoints(newFront, f, start.next, added, between, thinned);
    // The closing point takes over the first point's id, so that the last edge ends on the same
    // vertex. This has to come before the fitting below, since the thirds are filed under vertex
    // ids.
    if (start.newClosed)
        added[-1] = added[0];
    if (thinned && between[-1].Count() == 0)
        between[-1].Append(0.5 * (added[-1].position + added[-2].position));
    // With more than 200 edges the in-between points are dropped and no edge is curved. The lists
    // are emptied rather than removed, so there is still one for each edge.
    const bool curved = between.Count() <= 200;
    if (!curved)
        for (List<Trivex>& list : between)
            list.Clear();
    ThirdsTable thirds = FitEdgeThirds(added, between);
    if (curved)
        CurveBareEdges(added, between, start.newClosed, thirds);
    if (!OrientAgainstPatches(*grown, start))
        return kNotPrepared;
    if (!start.patchesRunForward) {
        start.old.Reverse();
        added.Reverse();
    }

    const bool oldClosed = start.old[0].id == start.old[-1].id;
    List<int> ring;
    EdgeTable allEdges;
    Dict<UPair<int>, int> ringBoundary;
    CollectRing(*grown, start.old, oldClosed, ring, allEdges, ringBoundary);
    // Copied before the ring is deleted, so that the walk can look up its vertices whatever the
    // deletion does to the flaw. A failure after the deletion returns with grown already lacking
    // these patches.
    Dict<int, Trivex> positions = grown->vertices;
    grown->DeletePatches(ring);

    int j = -1, k = -1;
    if (!start.newClosed && !InnerBoundaryEnds(ringBoundary, start.old, j, k)) {
        WarnRingWalkFailed();
        return kNotTriangulated;
    }
    Dict<int, int> avoid;
    for (const FrontPoint& point : start.old)
        avoid.Set(point.id, 0);
    List<FrontPoint> inner;
    // An open walk leads from the old front's last end to its first, so inner runs against added.
    // For a closed front j and k are still -1, and WalkEdges finds its own start. A path of a
    // single point counts as found there and is refused here.
    if (!WalkEdges(j, k, allEdges, avoid, positions, start.newClosed, inner) || inner.Count() < 2) {
        WarnRingWalkFailed();
        return kNotTriangulated;
    }
    // A closed walk can come out in either direction. The first edges of the two rings are
    // compared, and inner is turned round when they point apart, so that both run the same way.
    if (start.newClosed && added.Count() > 1) {
        const Trivex newDirection = (added[1].position - added[0].position).Normalized();
        const Trivex innerDirection = (inner[1].position - inner[0].position).Normalized();
        if (newDirection.Dot(innerDirection) < 0.0)
            inner.Reverse();
    }
    if (!start.newClosed && !useClassifiedEnds)
        FillSideGaps(added, extensions, start.next, inner);
    // Read afresh, because start.boundary describes the surface with the ring still in place, and
    // its patch indices need not hold after the deletion.
    const EdgeTable boundary = BoundaryEdges(*grown);
    const bool assembled =
        start.newClosed
            ? TriangulateRing(resultFront, inner, added, thirds, boundary, 2, 1.5, 0.75, start.next, *grown)
            : TriangulateBand(resultFront, inner, added, thirds, boundary, 2, 1.4, 0.7, start.next, *grown);
    if (!assembled)
        return kNotTriangulated;
    grown = RelaxSurface(*grown, tree, start.newClosed);
    if (!start.newClosed)
        grown = CleanSurface(*grown, tree);
    return kGrown;
}

} // namespace ZTools::FlawGrowth
