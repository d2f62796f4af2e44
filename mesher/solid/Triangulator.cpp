/*
 * Fills one closed vertex loop with triangles by shrinking a front, then swaps shared edges to
 * better the shapes. Triangulate resets the state, RunFront pops the shortest front edge and finds
 * an apex for it, and UpdateFront replaces the covered edges until the heap is empty. During a run
 * vertUses and edges only grow, while frontEdges, vertexUses and the heap hold what is still live,
 * so a front change has to reach all three. SwapPass afterwards works from the triangle list
 * alone. All geometry comes through the virtual predicates.
 */
#include "mesher/solid/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::UTriple;
using ZTools::Vec2D;

namespace {

constexpr double TriangulatorPi = 3.14159265358979323846;

} // namespace

// ---------------------------------------------------------------- edge heap

int Triangulator::EdgeHeapClass::Compare(const int& e1, const int& e2) const
{
    const double length1 = (*edges)[e1].length;
    const double length2 = (*edges)[e2].length;
    if (length1 < length2)
        return -1;
    if (length1 > length2)
        return 1;
    return 0;
}

// The handle list is indexed by edge and padded with nulls up to e, so a null handle means "not
// queued". The edge must already be in the owner's list, because the heap order reads its length.
void Triangulator::EdgeHeapClass::PushEdge(int e)
{
    while (handles.Count() <= e)
        handles.Append(nullptr);
    handles[e] = PushWithHandle(e);
}

int Triangulator::EdgeHeapClass::PopEdge()
{
    const int* top = Pop();
    if (!top)
        return -1;
    const int e = *top;
    // A popped edge is no longer queued. Clearing its handle turns the later RemoveEdge, which
    // UpdateFront causes for the same edge, into a no-op.
    handles[e] = nullptr;
    return e;
}

void Triangulator::EdgeHeapClass::RemoveEdge(int e)
{
    if (e < 0 || e >= handles.Count() || !handles[e])
        return;
    Remove(handles[e]);
    handles[e] = nullptr;
}

void Triangulator::EdgeHeapClass::Reset()
{
    // Edge indices start again from 0 in the next run, so handles kept from the last one would be
    // taken for those of new edges.
    Clear();
    handles.Clear();
}

// ---------------------------------------------------------------- set-up

Triangulator::Triangulator()
{
    // The heap compares edges through this pointer into the same object; with copying deleted it
    // keeps pointing at the right list.
    edgeHeap.edges = &edges;
}

Triangulator::~Triangulator() = default;

void Triangulator::DumpStep(const ZTools::String&) {}

void Triangulator::OpenDebugStream(const ZTools::String& path)
{
    debugStream = std::make_unique<std::ofstream>(path.CStr(), std::ios::out | std::ios::trunc);
    // The classic locale keeps the decimal point a dot whatever the program's global locale is.
    debugStream->imbue(std::locale::classic());
}

// Needs an open debug stream. A negative label is left out, and each line is flushed so that the
// dump is complete up to the last step reached.
void Triangulator::DumpLine(const char* word, const Trivex* points, int count, int label)
{
    std::ostream& out = *debugStream;
    out << word;
    for (int i = 0; i < count; ++i)
        out << ' ' << points[i].x << ' ' << points[i].y << ' ' << points[i].z;
    if (label >= 0)
        out << ' ' << label;
    out << '\n' << std::flush;
}

void Triangulator::DumpNoteAndEnd(const ZTools::String& note)
{
    if (note.Length() > 0)
        *debugStream << "a " << note.CStr() << '\n' << std::flush;
    *debugStream << "f\n" << std::flush;
}

// ---------------------------------------------------------------- run

List<UTriple<int>> Triangulator::Triangulate(int n, double tolerance, double loopSize)
{
    triangles.Clear();
    edges.Clear();
    frontEdges.Clear();
    vertUses.Clear();
    vertexUses.Clear();
    edgeTriangles.Clear();
    edgeHeap.Reset();
    edgeHeap.edges = &edges;
    lengthTol = tolerance;
    // Relative to the loop's size: twice the area of a triangle over points
    // that are collinear but for rounding is some 1e-16 of the squared size,
    // far above the square of the length tolerance, and such a loop must fail
    // as a collinear one does.
    areaTol = 1e-12 * loopSize * loopSize;

    // Fewer than three vertices bound no triangle; a one-vertex loop would
    // otherwise look like a closing front loop.
    if (n < 3 || !RunFront(n)) {
        triangles.Clear();
        return List<UTriple<int>>();
    }
    // Each pass makes at most one swap, and a swap that leaves the smaller quality equal is
    // accepted. Two equally good diagonals could therefore replace each other for ever; the limit
    // of one pass per triangle ends that.
    const int passLimit = triangles.Count();
    for (int pass = 0; pass < passLimit; ++pass) {
        if (!SwapPass())
            break;
        if (debugStream)
            DumpStep("swap");
    }
    return triangles;
}

bool Triangulator::RunFront(int n)
{
    // At the start vertex i, use i and edge i share one index, and edge i runs from i to i + 1.
    // With n = 4, vertex 0 gets previous vertex 3, next vertex 1, incoming edge 3 and outgoing
    // edge 0.
    for (int i = 0; i < n; ++i) {
        const int p = (i - 1 + n) % n;
        const int q = (i + 1) % n;
        vertUses.Append(VertUse{i, p, q, p, i});
        vertexUses.Set(i, List<int>{i});
        frontEdges.Set(EdgeKey::Of(i, q), i);
        edges.Append(Edge{i, i, q, EdgeLength(q, i)});
        edgeHeap.PushEdge(i);
    }

    // A simple loop needs n - 2 triangles; a run far beyond that is going round in circles.
    const int triangleLimit = 3 * n;
    // Each round covers one front edge with a triangle. The popped edge stays in frontEdges until
    // UpdateFront drops it, so a predicate that reads that table still finds it.
    while (!edgeHeap.Empty()) {
        const int e = edgeHeap.PopEdge();
        const int uc = edges[e].startUse;
        const int ud = edges[e].endUse;
        const int c = vertUses[uc].vertex;
        const int d = vertUses[ud].vertex;
        int apex = -1;
        // The vertex after d is also the one before c, so this part of the front is the loop c, d,
        // g. The apex must be the use of g that leads on to c, since g may stand on other parts of
        // the front too.
        if (vertUses[ud].nextVertex == vertUses[uc].prevVertex) {
            const int g = vertUses[ud].nextVertex;
            apex = FindVertUse(g, c);
            if (ClosingTriangleCrosses(c, d, g))
                return false;
        } else {
            if (vertexUses.Count() == 0)
                return false;
            apex = BestApex(c, d);
        }
        if (apex < 0)
            return false;
        triangles.Append(UTriple<int>{c, d, vertUses[apex].vertex});
        UpdateFront(triangles.Count() - 1, uc, ud, apex);
        if (debugStream)
            DumpStep("");
        if (triangles.Count() > triangleLimit)
            return false;
    }
    return true;
}

// Scans all live uses and returns a use, not a vertex: a vertex met twice by the front has a
// different cone at each passage, and UpdateFront must relink the right one. The crossing test
// comes last, so it runs only for uses that would otherwise win.
int Triangulator::BestApex(int c, int d)
{
    int best = -1;
    double bestAngle = 0.0;
    for (auto entry : vertexUses) {
        for (const int u : entry.value) {
            const VertUse use = vertUses[u];
            const int t = use.vertex;
            if (t == c || t == d)
                continue;
            if (SignedArea(c, d, t) < areaTol)
                continue;
            if (!InCone(use, c, d))
                continue;
            // A wide angle at the apex favours near points. For c = (0, 0) and d = (1, 0), apex
            // (0.5, 0.5) sees the edge under 90 degrees and (0.5, 5) under about 11, so the first
            // wins.
            const double angle = Angle(d, t, c);
            // An equal angle does not skip the candidate, so on ties the later one in table order
            // wins and the result depends on that order.
            if (best >= 0 && angle < bestAngle)
                continue;
            if (CrossesFront(c, d, t))
                continue;
            best = u;
            bestAngle = angle;
        }
    }
    return best;
}

bool Triangulator::InCone(const VertUse& use, int a, int b)
{
    const int v = use.vertex;
    const int prev = use.prevVertex;
    const int next = use.nextVertex;
    // A use whose front edge the triangle (a, b, v) takes over as it runs,
    // v to a or b to v, closes off that part of the front. A use whose edge
    // to a or b runs the other way belongs to another part of the front that
    // only meets this one there (the far side of a slit, whose vertices lie
    // on this side's), and goes through the cone test like any other.
    if (next == a || prev == b)
        return true;
    // A convex corner's angle is the points left of both its sides; a reflex
    // one's (a corner of a hole, the tip of a slit, a straight run) those
    // left of either: else no vertex of a hole joined to the outer loop by a
    // slit could ever be an apex.
    const bool convex = SignedArea(prev, v, next) > areaTol;
    // Worked reflex corner: prev (-1, 0), v (0, 0), next (0, -1). Point (1, -1) is left of v to
    // next though not of prev to v, and counts as inside; (-1, -1) is left of neither and is
    // outside.
    const auto inside = [&](int p) {
        const bool leftOfNext = SignedArea(v, next, p) >= areaTol;
        const bool leftOfPrev = SignedArea(p, prev, v) >= areaTol;
        return convex ? leftOfNext && leftOfPrev : leftOfNext || leftOfPrev;
    };
    return inside(a) && inside(b);
}

int Triangulator::FindVertUse(int vertex, int next) const
{
    const List<int>* uses = vertexUses.Find(vertex);
    if (!uses)
        return -1;
    for (const int u : *uses) {
        if (vertUses[u].nextVertex == next)
            return u;
    }
    return -1;
}

// Only the live list shrinks; the record in vertUses stays, so the use indices held elsewhere do
// not shift. A vertex without an entry in vertexUses has left the front.
void Triangulator::RemoveVertUse(int vertex, int use)
{
    List<int>& uses = vertexUses.Get(vertex);
    for (int i = 0; i < uses.Count(); ++i) {
        if (uses[i] == use) {
            uses.RemoveAt(i);
            break;
        }
    }
    if (uses.Count() == 0)
        vertexUses.Remove(vertex);
}

void Triangulator::AddUse(const VertUse& use)
{
    // The new use gets the next free index. UpdateFront computes these indices beforehand from u0,
    // so its AddUse calls must keep their order.
    const int index = vertUses.Count();
    vertUses.Append(use);
    if (List<int>* uses = vertexUses.Find(use.vertex))
        uses->Append(index);
    else
        vertexUses.Set(use.vertex, List<int>{index});
}

// The two uses may be indices not appended yet. The edge is entered as live but not queued; the
// caller pushes it.
int Triangulator::AddEdge(int startUse, int endUse, double length, int a, int b)
{
    const int index = edges.Count();
    edges.Append(Edge{index, startUse, endUse, length});
    frontEdges.Set(EdgeKey::Of(a, b), index);
    return index;
}

void Triangulator::RemoveTriangleUses(int startUse, int endUse, int apexUse)
{
    RemoveVertUse(vertUses[startUse].vertex, startUse);
    RemoveVertUse(vertUses[endUse].vertex, endUse);
    RemoveVertUse(vertUses[apexUse].vertex, apexUse);
}

// An edge that leaves the front leaves the heap and the table of live edges,
// so that the crossing tests and the closing tests only see the live front.
void Triangulator::DropFrontEdge(int a, int b)
{
    const EdgeKey key = EdgeKey::Of(a, b);
    const int* index = frontEdges.Find(key);
    if (!index)
        return;
    // The index points into the frontEdges entry, so the heap removal has to come before the entry
    // is removed.
    edgeHeap.RemoveEdge(*index);
    frontEdges.Remove(key);
}

// The case depends on which of the sides c-t and d-t are already front edges: both close a loop,
// one shortens the front by an edge, none splits it at t. New uses are added before the old ones
// go, so a vertex that stays on the front keeps its vertexUses entry throughout.
void Triangulator::UpdateFront(int, int baseStartUse, int baseEndUse, int apexUse)
{
    // Copies: appending uses may move the list's storage.
    const VertUse uc = vertUses[baseStartUse];
    const VertUse ud = vertUses[baseEndUse];
    const VertUse ut = vertUses[apexUse];
    const int c = uc.vertex;
    const int d = ud.vertex;
    const int t = ut.vertex;
    const bool ct = frontEdges.Contains(EdgeKey::Of(c, t));
    const bool dt = frontEdges.Contains(EdgeKey::Of(d, t));
    const int u0 = vertUses.Count();

    if (ct && dt) {
        RemoveTriangleUses(baseStartUse, baseEndUse, apexUse);
        DropFrontEdge(c, d);
        DropFrontEdge(d, t);
        DropFrontEdge(c, t);
        return;
    }
    // The path t, c, d becomes t, d and c loses this use. In a fresh loop of 4 with base 0 to 1
    // and apex 3, the new edge runs 3 to 1 between use 4 (vertex 3) and use 5 (vertex 1).
    if (ct) {
        const int e = AddEdge(u0, u0 + 1, EdgeLength(d, t), d, t);
        edgeHeap.PushEdge(e);
        AddUse(VertUse{t, ut.prevVertex, d, ut.inEdge, e});
        AddUse(VertUse{d, t, ud.nextVertex, e, ud.outEdge});
        RemoveTriangleUses(baseStartUse, baseEndUse, apexUse);
        DropFrontEdge(c, d);
        DropFrontEdge(c, t);
        // The neighbouring edges survive but still name the replaced uses, and RunFront reads the
        // front through those indices. The uses beyond them need no change, as their vertices and
        // edges are the same.
        edges[ut.inEdge].endUse = u0;
        edges[ud.outEdge].startUse = u0 + 1;
        return;
    }
    // The mirror case: the path c, d, t becomes c, t and d loses this use.
    if (dt) {
        const int e = AddEdge(u0, u0 + 1, EdgeLength(t, c), c, t);
        edgeHeap.PushEdge(e);
        AddUse(VertUse{c, uc.prevVertex, t, uc.inEdge, e});
        AddUse(VertUse{t, c, ut.nextVertex, e, ut.outEdge});
        RemoveTriangleUses(baseStartUse, baseEndUse, apexUse);
        DropFrontEdge(c, d);
        DropFrontEdge(d, t);
        edges[uc.inEdge].endUse = u0;
        edges[ut.outEdge].startUse = u0 + 1;
        return;
    }
    // The front splits and t gets two uses, one on each part. In a fresh loop of 5 with base 0 to
    // 1 and apex 3, edges 0 to 3 and 3 to 1 leave the loops 0, 3, 4 and 3, 1, 2, with new uses 5
    // to 8 for vertices 0, 3, 3, 1.
    const int e1 = AddEdge(u0, u0 + 1, EdgeLength(t, c), c, t);
    const int e2 = AddEdge(u0 + 2, u0 + 3, EdgeLength(d, t), d, t);
    edgeHeap.PushEdge(e1);
    edgeHeap.PushEdge(e2);
    AddUse(VertUse{c, uc.prevVertex, t, uc.inEdge, e1});
    AddUse(VertUse{t, c, ut.nextVertex, e1, ut.outEdge});
    AddUse(VertUse{t, ut.prevVertex, d, ut.inEdge, e2});
    AddUse(VertUse{d, t, ud.nextVertex, e2, ud.outEdge});
    RemoveTriangleUses(baseStartUse, baseEndUse, apexUse);
    DropFrontEdge(c, d);
    edges[uc.inEdge].endUse = u0;
    edges[ut.outEdge].startUse = u0 + 1;
    edges[ut.inEdge].endUse = u0 + 2;
    edges[ud.outEdge].startUse = u0 + 3;
}

// ---------------------------------------------------------------- measures

double Triangulator::AngleOf(double dot, double halfArea)
{
    if (dot == 0.0)
        return halfArea > 0.0 ? 0.5 * TriangulatorPi : 1.5 * TriangulatorPi;
    // The tangent is the cross product over the dot product, and the cross product is twice the
    // triangle's area. For an obtuse angle atan comes out negative and needs half a turn: dot -1
    // and area 0.5 give -45 degrees, corrected to 135.
    const double theta = std::atan((halfArea + halfArea) / dot);
    if (halfArea > 0.0 && dot < 0.0)
        return theta + TriangulatorPi;
    return theta;
}

void Triangulator::TriangleSines(const UTriple<int>& triangle, double& sinA, double& sinB, double& sinC)
{
    const int a = triangle.first;
    const int b = triangle.second;
    const int c = triangle.third;
    // Only the angle at b is measured; the other sines follow from the side lengths. With ab = 3,
    // bc = 4, ac = 5 the sines at a, b, c are 0.8, 1 and 0.6.
    const double w = std::sin(Angle(a, b, c));
    const double opposite = EdgeLength(a, c);
    sinA = w * EdgeLength(b, c) / opposite;
    sinB = w;
    sinC = w * EdgeLength(a, b) / opposite;
}

// ---------------------------------------------------------------- swaps

UPair<UTriple<int>> Triangulator::SwappedTriangles(const EdgeTriangles& entry) const
{
    const UTriple<int>& t = triangles[entry.tri0];
    const UTriple<int>& u = triangles[entry.tri1];
    const int a = entry.side0;
    const int d = entry.side1;
    // Side k joins corners k and k + 1, so corner k + 2 lies opposite. Triangles (0, 1, 2) and (0,
    // 2, 3) share sides 2 and 0; their apexes are 1 and 3, and the result is (2, 3, 1) and (0, 1,
    // 3), with the orientation kept.
    const int apexT = TriangleCorner(t, a + 2);
    const int apexU = TriangleCorner(u, d + 2);
    return {UTriple<int>{TriangleCorner(t, a), apexU, apexT}, UTriple<int>{TriangleCorner(u, d), apexT, apexU}};
}

bool Triangulator::SwapImproves(const EdgeTriangles& entry, double qa, double qb)
{
    const UPair<UTriple<int>> swapped = SwappedTriangles(entry);
    const UTriple<int>& n1 = swapped.first;
    const UTriple<int>& n2 = swapped.second;
    const double s1 = SignedArea(n1.first, n1.second, n1.third);
    if (s1 < areaTol)
        return false;
    const double s2 = SignedArea(n2.first, n2.second, n2.third);
    if (s2 < areaTol)
        return false;
    // Refuses a pair of very unequal areas: 2 and 0.001 give a ratio of 2000 and no swap.
    const double ratio = s1 / s2;
    if (ratio < 0.001 || ratio > 1000.0)
        return false;
    const double newMin = std::min(TriangleQuality(n1), TriangleQuality(n2));
    const double oldMin = std::min(qa, qb);
    if (oldMin > newMin)
        return false;
    if (SwappedTriangleCrosses(n1.first, n1.second, n1.third))
        return false;
    return !SwappedTriangleCrosses(n2.first, n2.second, n2.third);
}

bool Triangulator::SwapPass()
{
    edgeTriangles.Clear();
    List<double> quality;
    List<EdgeKey> candidates;
    for (int i = 0; i < triangles.Count(); ++i) {
        const UTriple<int> triangle = triangles[i];
        quality.Append(TriangleQuality(triangle));
        for (int j = 0; j < 3; ++j) {
            const int from = TriangleCorner(triangle, j);
            const int to = TriangleCorner(triangle, j + 1);
            const EdgeKey key = EdgeKey::Of(from, to);
            if (EdgeTriangles* entry = edgeTriangles.Find(key)) {
                entry->tri1 = i;
                entry->side1 = j;
            } else {
                // The first triangle to show an edge sets its direction and side; the second only
                // fills tri1 and side1. An edge left with tri1 at -1 lies on the boundary and
                // cannot be swapped.
                edgeTriangles.Set(key, EdgeTriangles{from, to, i, -1, j, -1});
            }
        }
    }
    for (auto entry : edgeTriangles) {
        const EdgeTriangles& edge = entry.value;
        if (edge.tri1 >= 0 && SwapImproves(edge, quality[edge.tri0], quality[edge.tri1]))
            candidates.Append(entry.key);
    }
    for (const EdgeKey& key : candidates) {
        const EdgeTriangles edge = edgeTriangles.Get(key);
        if (!SwapImproves(edge, quality[edge.tri0], quality[edge.tri1]))
            continue;
        const UPair<UTriple<int>> swapped = SwappedTriangles(edge);
        triangles[edge.tri0] = swapped.first;
        triangles[edge.tri1] = swapped.second;
        // The swap makes the edge table and the qualities stale, so the pass stops here and the
        // next one rebuilds both.
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- crossings

bool Triangulator::SegmentsCrossInSpace(const Trivex& p, const Trivex& q, const Trivex& r, const Trivex& s,
                                        const Trivex& view, bool ends) const
{
    // The bounds are inclusive. With 0 to 1 the parameter 0 of a shared end point still counts as
    // within the segment, while a paramMin above 0 rules such contact out.
    const double low = ends ? paramMin : 0.0;
    const double high = ends ? paramMax : 1.0;
    const auto outside = [low, high](double value) { return value < low || value > high; };

    const Trivex d1 = p - q;
    const Trivex d2 = r - s;
    const Trivex n = d1.Cross(d2);
    const double n2 = n.LengthSquared();
    // Parallel segments, overlapping ones included, and segments of no length have no single
    // nearest pair of points and count as not crossing.
    if (n2 == 0.0)
        return false;

    // Each parameter is taken from the nearer end of its segment, so that a
    // shared end point gives exactly 0 there.
    Trivex x;
    // x and y become the nearest points of the two lines. For P (0, 0, 0), Q (2, 0, 0), R (1, 1,
    // 0), S (1, -1, 0) both parameters are 0.5 and both points are (1, 0, 0).
    const double sq = (s - q).Cross(d2).Dot(n) / n2;
    if (outside(sq))
        return false;
    if (sq > 0.5) {
        const double sp = (s - p).Cross(d2).Dot(-n) / n2;
        if (outside(sp))
            return false;
        x = p + sp * (q - p);
    } else {
        x = q + sq * d1;
    }
    Trivex y;
    const double ts = (s - q).Cross(d1).Dot(n) / n2;
    if (outside(ts))
        return false;
    if (ts > 0.5) {
        const double tr = (r - q).Cross(d1).Dot(-n) / n2;
        if (outside(tr))
            return false;
        y = r + tr * (s - r);
    } else {
        y = s + ts * d2;
    }
    const double distance = x.Distance(y);
    if (distance < 10.0 * lengthTol)
        return true;
    // The segments pass each other at a distance, so they cross only as seen along the view: the
    // gap must lie within about 26 degrees of it. This takes view to be of unit length. The test
    // for a positive distance keeps a zero vector from being normalised.
    return distance > 0.0 && std::fabs((x - y).Normalized().Dot(view)) > 0.9;
}

// ---------------------------------------------------------------- helpers

double BoxDiagonal(const List<Trivex>& points)
{
    if (points.Count() == 0)
        return 0.0;
    // Starting from the first point, not from zero, keeps the origin out of the box. Points (1, 1,
    // 0) and (4, 5, 0) give 5.
    Trivex low = points[0];
    Trivex high = points[0];
    for (const Trivex& p : points) {
        low = Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return low.Distance(high);
}

double BoxDiagonal(const List<Vec2D>& points)
{
    if (points.Count() == 0)
        return 0.0;
    Vec2D low = points[0];
    Vec2D high = points[0];
    for (const Vec2D& p : points) {
        low = Vec2D(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Vec2D(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    return low.Distance(high);
}

} // namespace Msh3D
