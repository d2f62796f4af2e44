/*
 * Joins a new crack front to an existing crack surface by adding cubic patches between the two,
 * then records the front on the flaw. The area between is meshed as a polygon or a ring, or filled
 * by a strip that pairs points by index. Either way AddGrowthPatch makes the patches and notes
 * their edges in a table, and SetGrownFront reads such a table to orient the front. The boundary
 * table holds patch indices of the surface before growth. Further functions test a front against
 * the body and smooth or trim a finished surface.
 */
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "flaws/EditCrackGeom.h"
#include "flaws/FlawGrowth.h"
#include "geometry/GeoSearchTree.h"

#include <algorithm>
#include <span>

namespace ZTools::FlawGrowth {

namespace {

constexpr double kThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;

/// Barycentric (u, v) of the point at t along edge 0, 1 or 2 of a patch.
void EdgeParameters(int edge, double t, double& u, double& v)
{
    // Corner 0 sits at (u, v) = (0, 1), corner 1 at (0, 0) and corner 2 at (1, 0); edge k runs
    // from corner k to the next as t goes from 0 to 1. Edge 2 at t = 1/3 gives (2/3, 1/3).
    switch (edge) {
    case 0:
        u = 0.0;
        v = 1.0 - t;
        return;
    case 1:
        u = t;
        v = 0.0;
        return;
    default:
        u = 1.0 - t;
        v = t;
        return;
    }
}

/// The patch through three corners and two points per edge, in edge order.
CubicBezSurf PatchThrough(const Trivex (&points)[9])
{
    // Slots 0 to 2 hold the corners; slots 3 + 2k and 4 + 2k hold the points one and two thirds
    // along edge k, so edge 1 uses 5 and 6.
    return CubicBezSurf(false, std::span<const Trivex>(points, 9), false);
}

void WarnTriangulationFailed()
{
    Logger::Instance().Warning(
        "%s", TextCatalog::Instance().TranslateC("Failed triangulating new crack growth surface"));
}

/// +1 when a triangle runs an edge of the boundary table the way its old patch
/// runs it, -1 when the other way, 0 when no triangle touches such an edge.
int OldEdgeSense(const LoopTriangulator& work, const Dict<int, int>& localToId, const EdgeTable& boundary,
                 const FlawGeometry& flaw)
{
    // The first usable match decides for the whole mesh. An entry is {patch, edge}, and edge j of
    // a patch starts at vertexIds[j], so comparing that vertex with a tells the direction.
    for (const PlanarMesh::Triangle& triangle : work.triangles) {
        for (int k = 0; k < 3; ++k) {
            const int* a = localToId.Find(triangle[k]);
            const int* b = localToId.Find(triangle[(k + 1) % 3]);
            if (a == nullptr || b == nullptr)
                continue;
            const UPair<int>* entry = boundary.Find(SortedPair(*a, *b));
            if (entry == nullptr || entry->first < 0 || entry->first >= flaw.patches.Count())
                continue;
            return flaw.patches[entry->first].vertexIds[entry->second] == *a ? 1 : -1;
        }
    }
    return 0;
}

/// Local points indexed by local number, from the triangulator's id and point lists.
List<Trivex> LocalPointsById(const List<int>& ids, const List<Trivex>& points)
{
    // Numbers missing from ids leave a default point, which keeps the list directly indexable: ids
    // 0 and 2 give three entries.
    int highest = -1;
    for (int id : ids)
        highest = std::max(highest, id);
    List<Trivex> local;
    for (int i = 0; i <= highest; ++i)
        local.Append(Trivex());
    for (int i = 0; i < ids.Count(); ++i)
        if (ids[i] >= 0)
            local[ids[i]] = points[i];
    return local;
}

/// Gives the triangulator's added points (local numbers not yet mapped) flaw ids
/// from firstFreeId on, in list order.
void MapAddedPoints(const List<int>& ids, int firstFreeId, Dict<int, int>& localToId)
{
    // firstFreeId must lie beyond the ids in use, or an added point would share an id with another
    // vertex. With firstFreeId 40 and locals 0 to 6 mapped, locals 7 and 8 become 40 and 41.
    for (int id : ids)
        if (!localToId.Contains(id))
            localToId.Set(id, firstFreeId++);
}

/// Orients and adds the triangulated region: new patches run the old front's
/// edges against the old patches, so the grown surface stays consistently
/// oriented; `fallbackReverse` applies when no old edge is touched.
bool AssembleTriangles(int frontIndex, const LoopTriangulator& work, const List<int>& ids,
                       const List<Trivex>& points, Dict<int, int>& localToId, const EdgeTable& boundary,
                       const List<FrontPoint>& newPoints, const ThirdsTable& thirds, bool fallbackReverse,
                       int firstFreeId, FlawGeometry& flaw)
{
    // Mapping comes first because AddTriangles gives up on a local number without a flaw id.
    MapAddedPoints(ids, firstFreeId, localToId);
    const int sense = OldEdgeSense(work, localToId, boundary, flaw);
    // Patches with matching orientation run their shared edge in opposite ways, so a triangle that
    // runs it the old way (sense 1) must be turned over.
    const bool reverse = sense == 0 ? fallbackReverse : sense > 0;
    return AddTriangles(frontIndex, work, LocalPointsById(ids, points), localToId, boundary, newPoints, thirds,
                        reverse, flaw);
}

} // namespace

// Builds one patch with corners a, b, c in that order and enters its edges in newEdges. An edge
// found in thirds takes its curve from there, any other is straight; two patches that meet at an
// edge look up the same key and so get the same curve.
void AddGrowthPatch(const FrontPoint& a, const FrontPoint& b, const FrontPoint& c, const ThirdsTable& thirds,
                    EdgeTable& newEdges, FlawGeometry& flaw)
{
    // Taken before AddPatch, so that the edge entries refer to the patch about to be added.
    const int n = flaw.patches.Count();
    const FrontPoint* corners[3] = {&a, &b, &c};
    Trivex points[9] = {a.position, b.position, c.position};
    for (int k = 0; k < 3; ++k) {
        const FrontPoint& start = *corners[k];
        const FrontPoint& end = *corners[(k + 1) % 3];
        const UPair<int> key = SortedPair(start.id, end.id);
        // The sorted key carries no direction, so the point nearer this edge's start goes into the
        // one-third slot.
        if (const UPair<Trivex>* stored = thirds.Find(key)) {
            const bool firstNearer =
                stored->first.Distance(start.position) < stored->second.Distance(start.position);
            points[3 + 2 * k] = firstNearer ? stored->first : stored->second;
            points[4 + 2 * k] = firstNearer ? stored->second : stored->first;
        } else {
            points[3 + 2 * k] = start.position + (end.position - start.position) * kThird;
            points[4 + 2 * k] = start.position + (end.position - start.position) * kTwoThirds;
        }
        newEdges.Set(key, UPair<int>{n, k});
    }
    flaw.AddPatch(a.id, b.id, c.id, PatchThrough(points));
}

// Rebuilds a patch from nine samples of itself, with one edge's inner points moved onto its chord.
// Old front edges need this because the growth patch beside them is straight unless thirds lists
// the edge, and a curved side would not meet it. An edge outside 0 to 2 changes no sample.
CubicBezSurf StraightenPatchEdge(const CubicBezSurf& surface, int edge)
{
    Trivex points[9] = {surface.Evaluate(0.0, 1.0), surface.Evaluate(0.0, 0.0), surface.Evaluate(1.0, 0.0)};
    for (int k = 0; k < 3; ++k) {
        double u = 0.0, v = 0.0;
        EdgeParameters(k, kThird, u, v);
        points[3 + 2 * k] = surface.Evaluate(u, v);
        EdgeParameters(k, kTwoThirds, u, v);
        points[4 + 2 * k] = surface.Evaluate(u, v);
    }
    if (edge >= 0 && edge <= 2) {
        const Trivex start = points[edge];
        const Trivex end = points[(edge + 1) % 3];
        points[3 + 2 * edge] = start + (end - start) * kThird;
        points[4 + 2 * edge] = start + (end - start) * kTwoThirds;
    }
    return PatchThrough(points);
}

// Turns each triangle into a patch, straightens the old patches it touches, then records the
// front. False means a local number was out of range or had no flaw id; patches from earlier
// triangles are in the flaw by then, but its vertices and front are not updated.
bool AddTriangles(int frontIndex, const LoopTriangulator& work, const List<Trivex>& localPoints,
                  const Dict<int, int>& localToId, const EdgeTable& boundary, const List<FrontPoint>& newPoints,
                  const ThirdsTable& thirds, bool reverse, FlawGeometry& flaw)
{
    EdgeTable newEdges;
    for (const PlanarMesh::Triangle& triangle : work.triangles) {
        FrontPoint corners[3];
        for (int k = 0; k < 3; ++k) {
            // Reading the corners as 2, 1, 0 turns the triangle over: (4, 7, 9) becomes (9, 7, 4).
            const int local = triangle[reverse ? 2 - k : k];
            if (local < 0 || local >= localPoints.Count()) {
                Logger::Instance().Warning(TextCatalog::Instance().TranslateC("AddTriangles node error: %d"), local);
                return false;
            }
            const int* id = localToId.Find(local);
            if (id == nullptr) {
                Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Error in node ID map"));
                return false;
            }
            corners[k] = FrontPoint{*id, localPoints[local]};
        }
        for (int k = 0; k < 3; ++k) {
            const UPair<int>* entry = boundary.Find(SortedPair(corners[k].id, corners[(k + 1) % 3].id));
            if (entry == nullptr || entry->first < 0 || entry->first >= flaw.patches.Count())
                continue;
            CubicBezSurf& old = flaw.patches[entry->first].surface;
            old = StraightenPatchEdge(old, entry->second);
        }
        AddGrowthPatch(corners[0], corners[1], corners[2], thirds, newEdges, flaw);
    }
    flaw.RebuildVertices();
    SetGrownFront(frontIndex, newPoints, thirds, newEdges, flaw);
    return true;
}

// Stores the front's vertex ids and one cubic segment per pair of neighbouring points. newEdges
// must list the patches along the front, as a segment without an entry keeps its initial
// directions. A negative index records nothing.
void SetGrownFront(int frontIndex, const List<FrontPoint>& newPoints, const ThirdsTable& thirds,
                   const EdgeTable& newEdges, FlawGeometry& flaw)
{
    if (frontIndex < 0)
        return;
    List<FrontPoint> front = newPoints;
    // A front runs the way its patches run its edges.
    if (front.Count() >= 2) {
        // Only the first edge is checked, and the whole list is turned on its result.
        const UPair<int>* entry = newEdges.Find(SortedPair(front[0].id, front[1].id));
        if (entry != nullptr && entry->first >= 0 && entry->first < flaw.patches.Count()
            && flaw.patches[entry->first].vertexIds[entry->second] != front[0].id)
            front.Reverse();
    }
    List<int> ids;
    for (const FrontPoint& point : front)
        ids.Append(point.id);
    List<FrontGeomSegment> segments;
    for (int i = 0; i + 1 < front.Count(); ++i) {
        const Trivex p0 = front[i].position;
        const Trivex p3 = front[i + 1].position;
        Trivex points[4] = {p0, p0 + (p3 - p0) * kThird, p0 + (p3 - p0) * kTwoThirds, p3};
        if (const UPair<Trivex>* stored = thirds.Find(SortedPair(front[i].id, front[i + 1].id))) {
            const bool firstNearer = stored->first.Distance(p0) < stored->first.Distance(p3);
            points[1] = firstNearer ? stored->first : stored->second;
            points[2] = firstNearer ? stored->second : stored->first;
        }
        Trivex directions[4] = {};
        const UPair<int>* entry = newEdges.Find(SortedPair(front[i].id, front[i + 1].id));
        if (entry != nullptr && entry->first >= 0 && entry->first < flaw.patches.Count()) {
            const FlawGeometry::Patch& patch = flaw.patches[entry->first];
            const int j = entry->second;
            // If the patch runs the edge from front[i + 1] to front[i], t takes 1, 2/3, 1/3, 0, so
            // directions[k] still belongs to points[k]. The tangent keeps the patch's own sense,
            // and with it the outward side.
            const bool along = patch.vertexIds[j] == front[i].id;
            const CubicBezCurve edge = patch.surface.EdgeCurve(j);
            for (int k = 0; k < 4; ++k) {
                // Along the patch edge, tangent x normal points out of the patch.
                const double t = along ? k / 3.0 : 1.0 - k / 3.0;
                double u = 0.0, v = 0.0;
                EdgeParameters(j, t, u, v);
                const Trivex normal = patch.surface.Normal(u, v).Normalized();
                directions[k] = edge.Tangent(t).Cross(normal).Normalized();
            }
        }
        const double draft[4] = {};
        segments.Append(FrontGeomSegment(points, directions, draft, true));
    }
    // An index past the end creates empty fronts up to it: index 2 with one front present appends
    // two. The geometry list is padded to match, since both share indices.
    while (flaw.fronts.Count() <= frontIndex)
        flaw.fronts.AppendDefault();
    while (flaw.frontGeometry.Count() < flaw.fronts.Count())
        flaw.frontGeometry.AppendDefault();
    flaw.fronts[frontIndex] = ids;
    flaw.frontGeometry[frontIndex] = segments;
}

// Sums the cross products of successive points round the polygon, which gives twice its area
// vector wherever the origin lies. The square (0,0), (1,0), (1,1), (0,1) sums to 2 along z. A
// repeated closing point adds zero.
Trivex PolygonNormal(const List<FrontPoint>& points)
{
    Trivex sum;
    const int n = points.Count();
    for (int i = 0; i < n; ++i)
        sum += points[i].position.Cross(points[(i + 1) % n].position);
    return sum.Normalized();
}

// Meshes the area between the fronts as one polygon, along oldPoints and then newPoints. newPoints
// must therefore run against oldPoints, as NewFrontPoints orders them, or the polygon would cross
// itself. If meshing fails the flaw is left unchanged.
bool TriangulateBand(int frontIndex, const List<FrontPoint>& oldPoints, const List<FrontPoint>& newPoints,
                     const ThirdsTable& thirds, const EdgeTable& boundary, int mode, double spacing, double clearance,
                     int firstFreeId, FlawGeometry& flaw)
{
    List<int> loopIds;
    List<Trivex> loopPoints;
    Dict<int, int> localToId;
    for (const List<FrontPoint>* part : {&oldPoints, &newPoints}) {
        for (const FrontPoint& point : *part) {
            // Local numbers are positions in the loop: 3 old and 4 new points take 0 to 2 and 3 to
            // 6.
            localToId.Set(loopIds.Count(), point.id);
            loopIds.Append(loopIds.Count());
            loopPoints.Append(point.position);
        }
    }
    LoopTriangulator work;
    List<int> ids = loopIds;
    List<Trivex> points = loopPoints;
    bool failed = MeshPolygon(work, ids, points, spacing, clearance, mode != 0);
    // MeshPolygon returns true on failure. Mode 2 tries again with the flag off, from fresh copies
    // because the first try may have altered the lists.
    if (failed && mode == 2) {
        ids = loopIds;
        points = loopPoints;
        failed = MeshPolygon(work, ids, points, spacing, clearance, false);
    }
    if (failed) {
        WarnTriangulationFailed();
        return false;
    }
    // A band's triangles follow the polygon, which runs along the old front the
    // way the old patches do; without a shared edge they are turned over.
    return AssembleTriangles(frontIndex, work, ids, points, localToId, boundary, newPoints, thirds, true,
                             firstFreeId, flaw);
}

// Meshes the area between two closed fronts. Both loops are first made to turn the same way, so
// whether the new one is inside or outside settles the fallback orientation.
bool TriangulateRing(int frontIndex, const List<FrontPoint>& oldPoints, const List<FrontPoint>& newPoints,
                     const ThirdsTable& thirds, const EdgeTable& boundary, int mode, double spacing, double clearance,
                     int firstFreeId, FlawGeometry& flaw)
{
    List<FrontPoint> old = oldPoints;
    if (PolygonNormal(old).Dot(PolygonNormal(newPoints)) < 0.0)
        old.Reverse();
    // Measured before the repeated closing points are removed, so that the closing edge counts.
    auto length = [](const List<FrontPoint>& loop) {
        double sum = 0.0;
        for (int i = 1; i < loop.Count(); ++i)
            sum += loop[i].position.Distance(loop[i - 1].position);
        return sum;
    };
    const bool newIsFirst = !(length(newPoints) > length(old));
    List<FrontPoint> first = newIsFirst ? newPoints : old;
    List<FrontPoint> second = newIsFirst ? old : newPoints;
    for (List<FrontPoint>* loop : {&first, &second})
        if (loop->Count() > 1 && (*loop)[0].id == (*loop)[-1].id)
            loop->RemoveLast();

    Dict<int, int> localToId;
    List<int> firstIds, secondIds;
    List<Trivex> firstPoints, secondPoints;
    for (const FrontPoint& point : first) {
        localToId.Set(firstIds.Count(), point.id);
        firstIds.Append(firstIds.Count());
        firstPoints.Append(point.position);
    }
    for (const FrontPoint& point : second) {
        // Numbers go on from the first loop: after 8 inner points the outer ones start at 8.
        const int local = firstIds.Count() + secondIds.Count();
        localToId.Set(local, point.id);
        secondIds.Append(local);
        secondPoints.Append(point.position);
    }
    LoopTriangulator work;
    List<int> ids;
    List<Trivex> points;
    // The longer loop is the outer boundary.
    bool failed =
        MeshRing(work, secondIds, secondPoints, firstIds, firstPoints, ids, points, spacing, clearance, mode != 0);
    if (failed && mode == 2)
        failed = MeshRing(work, secondIds, secondPoints, firstIds, firstPoints, ids, points, spacing, clearance,
                          false);
    if (failed) {
        WarnTriangulationFailed();
        return false;
    }
    return AssembleTriangles(frontIndex, work, ids, points, localToId, boundary, newPoints, thirds, !newIsFirst,
                             firstFreeId, flaw);
}

// Pairs points by index, so here both fronts must run the same way, unlike in TriangulateBand.
// Each pair of steps bounds a four-sided cell filled by two patches, which run the diagonal in
// opposite senses and so face the same side.
bool AddStripPatches(const List<FrontPoint>& oldPoints, const List<FrontPoint>& newPoints, const ThirdsTable& thirds,
                     const EdgeTable& boundary, EdgeTable& newEdges, FlawGeometry& flaw)
{
    for (int i = 1; i < oldPoints.Count(); ++i) {
        const UPair<int>* entry = boundary.Find(SortedPair(oldPoints[i - 1].id, oldPoints[i].id));
        if (entry == nullptr || entry->first < 0 || entry->first >= flaw.patches.Count())
            continue;
        CubicBezSurf& old = flaw.patches[entry->first].surface;
        old = StraightenPatchEdge(old, entry->second);
    }
    EdgeTable added;
    const int m = std::min(oldPoints.Count(), newPoints.Count());
    for (int i = 0; i + 1 < m; ++i) {
        AddGrowthPatch(newPoints[i], oldPoints[i + 1], oldPoints[i], thirds, added, flaw);
        AddGrowthPatch(oldPoints[i + 1], newPoints[i], newPoints[i + 1], thirds, added, flaw);
    }
    // With 3 old and 4 new points, two cells give four patches and this fifth one joins old[2],
    // new[2] and new[3].
    if (m > 0 && newPoints.Count() > m && newPoints.Count() >= 2)
        AddGrowthPatch(oldPoints[-1], newPoints[-2], newPoints[-1], thirds, added, flaw);
    flaw.RebuildVertices();
    // Recomputed from the whole surface, so edges now shared by two patches drop out.
    newEdges = BoundaryEdges(flaw);
    return true;
}

// True once a front point, or a sample at 1/5 to 4/5 of a segment, is in or on the body. The
// samples can catch a segment that passes through while its ends lie outside. An empty front gives
// false.
bool FrontInsideModel(const List<FrontPoint>& newPoints, GeoSearchTree& tree)
{
    for (int i = 0; i < newPoints.Count(); ++i) {
        const Trivex p = newPoints[i].position;
        if (NotOutside(p, 0.0, tree))
            return true;
        if (i + 1 == newPoints.Count())
            break;
        const Trivex q = newPoints[i + 1].position;
        for (int k = 1; k <= 4; ++k)
            if (NotOutside(p + (q - p) * (k / 5.0), 0.0, tree))
                return true;
    }
    return false;
}

// Smooths until the lowest sharp-edge count seen so far is below 2, or for 100 passes; one pass is
// made even if the count starts there. The input is not modified and the caller owns the result.
std::unique_ptr<FlawGeometry> RelaxSurface(const FlawGeometry& flaw, GeoSearchTree& tree, bool closedFront)
{
    EditCrackGeom model(flaw, &tree);
    int best = model.SharpEdges(166.0).Count();
    for (int pass = 0; pass < 100; ++pass) {
        model.Smooth();
        best = std::min(best, model.SharpEdges(166.0).Count());
        if (best < 2)
            break;
        if (!closedFront && model.faces.Count() > 1000)
            model.Coarsen(false);
    }
    return model.ToFlawGeometry();
}

// Trims the surface against the body and returns a new flaw. The table of trimmed ends is required
// by the call and dropped here.
std::unique_ptr<FlawGeometry> CleanSurface(const FlawGeometry& flaw, GeoSearchTree& tree)
{
    EditCrackGeom model(flaw, &tree);
    Dict<int, int> trimmedEnds;
    model.TrimAfterGrowth(&tree, trimmedEnds);
    return model.ToFlawGeometry();
}

} // namespace ZTools::FlawGrowth
