/*
 * Holds the outline of a face as directed rings of edges and rewrites those rings for each cut.
 * Boundary edges are first stitched into chains, and the chains become rings in one step; each cut
 * then finds where its two ends occur and starts a ring, adds a slit, splits one ring or joins
 * two. The references gathered for a cut hold a list index and a node pointer, so they serve only
 * until the ring list changes. Corners are chosen in the local coordinates of a plane that
 * collects its points while boundary edges are added. Splitting finished loops at repeated
 * vertices is a separate static pass that uses none of this state.
 */
#include "mesher/generate/SurfLoops.h"

#include "geometry/PlanarGeometry.h"
#include "mesher/frontend/MesherStreams.h"
#include "mesher/generate/BaseSurfaceMesher.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace {

/// The unit vector from o to p; zero when they coincide.
Vec2D Direction(const Vec2D& o, const Vec2D& p)
{
    const double dx = p.x - o.x;
    const double dy = p.y - o.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Only an exact zero needs catching, because the division has no result there. AngleKey then
    // finds cosine 0 and sine 0 and treats the zero vector like a right angle.
    if (length == 0.0)
        return Vec2D(0.0, 0.0);
    return Vec2D(dx / length, dy / length);
}

/// Sets the positions of the edge's ends at vertex a and vertex b.
void UpdateEnds(SurfLoops::Edge& edge, int a, const Trivex& pa, int b, const Trivex& pb)
{
    if (edge.start == a)
        edge.startPosition = pa;
    else if (edge.start == b)
        edge.startPosition = pb;
    if (edge.end == a)
        edge.endPosition = pa;
    else if (edge.end == b)
        edge.endPosition = pb;
}

SurfLoops::Edge CutEdge(int from, const Trivex& pFrom, int to, const Trivex& pTo)
{
    return SurfLoops::Edge{from, to, pFrom, pTo, false};
}

/// One loop of SplitAtBridges as places of the given loop.
using LoopPlaces = List<int>;

/// Whether the chord between places k and l of the piece runs inside it
/// without touching its sides or corners.
bool ChordInside(const LoopPlaces& piece, int k, int l, const List<Vec2D>& params, double tolerance)
{
    const int m = piece.Count();
    const Vec2D& p = params[piece[k]];
    const Vec2D& q = params[piece[l]];
    if (p.Distance(q) <= tolerance)
        return false;
    // The polygon is filled in the same pass as the tests, so it is complete only when no corner
    // or side has rejected the chord.
    List<Vec2D> polygon(m);
    for (int j = 0; j < m; ++j) {
        polygon.Append(params[piece[j]]);
        if (j == k || j == l)
            continue;
        double length = 0.0;
        if (ZTools::PlanarGeometry::DistanceToSegment(params[piece[j]], p, q, length) <= tolerance)
            return false;
        // A side ending at k or l shares that corner with the chord and would count as meeting it.
        // Its other corner still gets the distance test in its own turn.
        const int next = (j + 1) % m;
        if (next == k || next == l)
            continue;
        if (BaseSurfaceMesher::SegmentsCross(p, q, params[piece[j]], params[piece[next]]))
            return false;
    }
    // Crossing nothing, the chord lies wholly inside or wholly outside; the
    // sides of a bridge, run once each way, cancel in the parity count.
    return ZTools::PlanarGeometry::PointInPolygon((p + q) * 0.5, m, polygon.begin(), tolerance);
}

/// The shortest chord that splits the piece at a repeated vertex: places
/// (k, l) with k between two visits of the vertex and l outside them, each
/// the piece's only visit of its own vertex and no spike's tip; false when
/// none runs inside.
bool BridgeChord(const SurfLoops::Loop& loop, const LoopPlaces& piece, const List<Vec2D>& params, double tolerance,
                 int& chordK, int& chordL)
{
    const int m = piece.Count();
    // Adding m before the remainder allows the place before the first: with m = 8, place -1 gives
    // 7 and place 8 gives 0.
    const auto id = [&](int place) { return loop[piece[(place + m) % m]].first; };
    const auto single = [&](int place) {
        int visits = 0;
        for (int j = 0; j < m; ++j)
            visits += id(j) == id(place) ? 1 : 0;
        return visits == 1 && id(place - 1) != id(place + 1);
    };
    double shortest = -1.0;
    for (int a = 0; a < m; ++a) {
        for (int b = a + 1; b < m; ++b) {
            // A visit of a spike's tip in between, or a run out and back
            // with no area on one side, splits nothing.
            if (id(a) != id(b) || b - a < 3 || m - (b - a) < 3)
                continue;
            // With k strictly between the two visits and l outside them, one visit lies on each
            // way round from k to l. The chord therefore separates the visits and is never itself
            // a side of the piece.
            for (int k = a + 1; k < b; ++k) {
                if (!single(k))
                    continue;
                for (int l = 0; l < m; ++l) {
                    if ((l >= a && l <= b) || !single(l))
                        continue;
                    // The length is measured in 3D, while the inside test works in the parameter
                    // plane. The comparison comes first so that ChordInside, which walks the whole
                    // piece, runs only for a chord that would beat the best so far; on equal
                    // lengths the earlier one stays.
                    const double length = loop[piece[k]].second.Distance(loop[piece[l]].second);
                    if ((shortest >= 0.0 && length >= shortest) || !ChordInside(piece, k, l, params, tolerance))
                        continue;
                    shortest = length;
                    chordK = k;
                    chordL = l;
                }
            }
        }
    }
    return shortest >= 0.0;
}

} // namespace

// Edges may come in any order. After 1 to 2 and 3 to 4 there are two chains; 2 to 3 then extends
// the first, takes over the second's edges and leaves the single chain 1, 2, 3, 4.
void SurfLoops::AddEdge(int a, const Trivex& pa, int b, const Trivex& pb)
{
    vertexPositions.Set(a, pa);
    vertexPositions.Set(b, pb);
    // Only the start goes in: every corner of a closed loop is the start of one edge, so adding
    // both ends would enter it twice.
    plane.points.Append(pa);

    int before = -1;  // the chain starting at b
    int after = -1;   // the chain ending at a
    for (int i = 0; i < chains.Count(); ++i) {
        if (before < 0 && chains[i]->First()->value.start == b)
            before = i;
        if (after < 0 && chains[i]->Last()->value.end == a)
            after = i;
    }
    const Edge edge{a, b, pa, pb, true};
    if (after >= 0) {
        chains[after]->PushBack(edge);
        // When one chain both ends at a and starts at b, this edge has closed it. Appending that
        // chain to itself would never finish, since every step would add another node to walk.
        if (before < 0 || before == after)
            return;
        for (auto* node = chains[before]->First(); node; node = node->next)
            chains[after]->PushBack(node->value);
        chains.RemoveAt(before);
        return;
    }
    if (before >= 0) {
        chains[before]->PushFront(edge);
        return;
    }
    auto chain = std::make_unique<ZTools::DLList<Edge>>();
    chain->PushBack(edge);
    chains.Append(std::move(chain));
}

// AddCut searches the rings alone, so cuts entered before this step would not see the boundary.
// The emptied chain list makes a second call add nothing.
void SurfLoops::CloseChains()
{
    for (const auto& chain : chains) {
        auto ring = std::make_unique<Ring>();
        for (auto* node = chain->First(); node; node = node->next)
            ring->Append(node->value);
        rings.Append(std::move(ring));
    }
    chains.Clear();
}

// The sign tells the two half turns apart: angles of 0, 90, 180 and 270 degrees give 1, 0.707, 0
// and -0.707, so the order of angles is found without an arc function.
double SurfLoops::AngleKey(const Vec2D& u, const Vec2D& v)
{
    const double c = u.x * v.x + u.y * v.y;
    const double s = u.x * v.y - v.x * u.y;
    // Rounding can take the cosine of two opposite unit vectors slightly below -1, where the
    // square root would not be a number.
    if (c <= -1.0)
        return 0.0;
    const double key = std::sqrt((c + 1.0) / 2.0);
    return s < 0.0 ? -key : key;
}

// The face lies to the left of its edges, so the corner spans the counter-clockwise turn from the
// outgoing edge to the incoming one. With the outgoing edge along +x and the previous corner along
// +y, a target at 45 degrees has key 0.924 against 0.707 for the incoming side and is inside.
int SurfLoops::SelectCorner(int vertex, const Trivex& target, const List<RingRef>& refs)
{
    const Vec2D toward = plane.ToLocal(target);
    for (int i = 0; i < refs.Count(); ++i) {
        const Ring::Node* node = refs[i].position.node;
        const Edge& edge = node->value;
        if (edge.start == vertex) {
            const Vec2D o = plane.ToLocal(edge.startPosition);
            const Vec2D u = Direction(o, plane.ToLocal(edge.endPosition));
            const Vec2D v = Direction(o, toward);
            const Vec2D w = Direction(o, plane.ToLocal(node->prev->value.startPosition));
            if (AngleKey(u, v) > AngleKey(u, w))
                return i;
        } else {
            // Here the edge arrives at the vertex, so the turn from it to the following edge is
            // the outside of the corner. The target is inside when it needs a larger turn than
            // that, hence the reversed comparison.
            const Vec2D o = plane.ToLocal(edge.endPosition);
            const Vec2D u = Direction(o, plane.ToLocal(edge.startPosition));
            const Vec2D v = Direction(o, toward);
            const Vec2D w = Direction(o, plane.ToLocal(node->next->value.endPosition));
            if (AngleKey(u, w) > AngleKey(u, v))
                return i;
        }
    }
    return -1;
}

int SurfLoops::ChoosePosition(int vertex, const Trivex& target, const List<RingRef>& refs, bool fallback)
{
    if (refs.Count() == 1)
        return 0;
    const int chosen = SelectCorner(vertex, target, refs);
    return chosen < 0 && fallback ? refs.Count() - 1 : chosen;
}

void SurfLoops::AddCut(int a, const Trivex& pa, int b, const Trivex& pb)
{
    List<RingRef> atB;  // edges starting at b
    List<RingRef> atA;  // edges ending at a
    for (int r = 0; r < rings.Count(); ++r) {
        const Ring& ring = *rings[r];
        Ring::Node* node = ring.Start();
        for (int i = 0; i < ring.Count(); ++i, node = node->next) {
            const Edge& edge = node->value;
            // A cut in either direction counts as present. Nothing has been changed during the
            // scan, so leaving here keeps all rings as they were.
            if ((edge.start == a && edge.end == b) || (edge.start == b && edge.end == a))
                return;
            if (edge.start == b)
                atB.Append({r, {node, ring.Start()}});
            if (edge.end == a)
                atA.Append({r, {node, ring.Start()}});
        }
    }

    const Edge ab = CutEdge(a, pa, b, pb);
    const Edge ba = CutEdge(b, pb, a, pa);
    if (atB.Count() == 0 && atA.Count() == 0) {
        auto ring = std::make_unique<Ring>();
        ring->Insert(ab);
        ring->Insert(ba);
        rings.Append(std::move(ring));
        return;
    }
    if (atB.Count() == 0) {
        const int k = ChoosePosition(a, pb, atA, false);
        if (k < 0)
            return;
        Ring& ring = *rings[atA[k].ring];
        // Both insertions go directly after the edge ending at a, so the later one comes first:
        // the ring then runs to a, out to b, back to a, and on.
        ring.InsertAfter(atA[k].position, ba);
        ring.InsertAfter(atA[k].position, ab);
        return;
    }
    if (atA.Count() == 0) {
        const int k = ChoosePosition(b, pa, atB, false);
        if (k < 0)
            return;
        Ring& ring = *rings[atB[k].ring];
        // Inserting before a fixed edge keeps the order of the calls: the ring arrives at b, runs
        // to a, returns to b, and goes on with the edge starting there.
        ring.InsertBefore(atB[k].position, ba);
        ring.InsertBefore(atB[k].position, ab);
        return;
    }

    // Counts the combinations that share a ring. None means that a and b lie on different rings,
    // which have to be merged; exactly one leaves no corner to choose.
    int pairs = 0;
    int firstB = -1;
    int firstA = -1;
    for (int i = 0; i < atB.Count(); ++i) {
        for (int k = 0; k < atA.Count(); ++k) {
            if (atB[i].ring != atA[k].ring)
                continue;
            if (pairs++ == 0) {
                firstB = i;
                firstA = k;
            }
        }
    }
    if (pairs == 1) {
        SplitRing(a, pa, b, pb, atB[firstB], atA[firstA]);
        return;
    }
    const int i = ChoosePosition(b, pa, atB, true);
    const int k = ChoosePosition(a, pb, atA, true);
    if (pairs == 0) {
        MergeRings(a, pa, b, pb, atB[i], atA[k]);
        return;
    }
    // A split needs both corners on one ring; when the choices fall on two
    // rings, the first pair on one ring is taken.
    if (atB[i].ring != atA[k].ring) {
        SplitRing(a, pa, b, pb, atB[firstB], atA[firstA]);
        return;
    }
    SplitRing(a, pa, b, pb, atB[i], atA[k]);
}

// For the ring 1, 2, 3, 4 cut from a = 1 to b = 3, the first walk takes 3 to 4 and 4 to 1 and
// closes with 1 to 3; the second takes 1 to 2 and 2 to 3 and closes with 3 to 1. Both pieces keep
// the ring's direction.
void SurfLoops::SplitRing(int a, const Trivex& pa, int b, const Trivex& pb, const RingRef& atB, const RingRef& atA)
{
    const Ring& old = *rings[atB.ring];
    const int count = old.Count();
    auto first = std::make_unique<Ring>();
    Ring::Node* node = atB.position.node;
    // Walks never go round the ring more than once.
    for (int step = 0; step < count; ++step, node = node->next) {
        UpdateEnds(node->value, a, pa, b, pb);
        first->Insert(node->value);
        if (node == atA.position.node)
            break;
    }
    first->Insert(CutEdge(a, pa, b, pb));

    auto second = std::make_unique<Ring>();
    node = atA.position.node->next;
    for (int step = 0; step < count && node != atB.position.node; ++step, node = node->next) {
        UpdateEnds(node->value, a, pa, b, pb);
        second->Insert(node->value);
    }
    second->Insert(CutEdge(b, pb, a, pa));

    rings.Append(std::move(first));
    rings.Append(std::move(second));
    // The old ring goes last, because both walks read its nodes; the new rings are appended at the
    // end and so leave its index unchanged until then.
    rings.RemoveAt(atB.ring);
}

// Joining ring 1, 2, 3 to ring 7, 8, 9 by a cut from 1 to 7 gives 1, 7, 8, 9, 7, 1, 2, 3: the walk
// passes each end of the cut twice, which is the bridge that SplitAtBridges looks for.
void SurfLoops::MergeRings(int a, const Trivex& pa, int b, const Trivex& pb, const RingRef& atB,
                           const RingRef& atA)
{
    Ring& receiving = *rings[atA.ring];
    const Ring& other = *rings[atB.ring];
    Ring::Position at = atA.position;
    const auto insertNext = [&receiving, &at](const Edge& edge) {
        receiving.InsertAfter(at, edge);
        at.node = at.node->next;
    };
    insertNext(CutEdge(a, pa, b, pb));
    const Ring::Node* node = atB.position.node;
    for (int step = 0; step < other.Count(); ++step, node = node->next)
        insertNext(node->value);
    insertNext(CutEdge(b, pb, a, pa));
    rings.RemoveAt(atB.ring);
}

List<List<Pair<int, Trivex>>> SurfLoops::Loops() const
{
    List<List<Pair<int, Trivex>>> loops;
    for (const auto& ring : rings) {
        List<Pair<int, Trivex>> loop(ring->Count());
        const Ring::Node* node = ring->Start();
        for (int i = 0; i < ring->Count(); ++i, node = node->next)
            loop.Append({node->value.start, node->value.startPosition});
        loops.Append(std::move(loop));
    }
    return loops;
}

List<SurfLoops::Loop> SurfLoops::SplitAtBridges(const Loop& loop, const List<Vec2D>& params)
{
    const int n = loop.Count();
    List<Loop> pieces;
    // BridgeChord needs at least three steps between two visits on either way round, so a loop of
    // fewer than six corners can never be split.
    if (n < 6 || params.Count() != n) {
        pieces.Append(loop);
        return pieces;
    }
    Vec2D low = params[0];
    Vec2D high = params[0];
    for (const Vec2D& p : params) {
        low = Vec2D(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Vec2D(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    // The tolerance follows the size of the loop: a bounding box with a diagonal of 100 gives
    // 1e-7.
    const double tolerance = 1e-9 * low.Distance(high);

    List<LoopPlaces> work;
    work.AppendDefault();
    for (int i = 0; i < n; ++i)
        work[0].Append(i);
    List<LoopPlaces> done;
    // Each split leaves fewer repeated visits, so n splits are more than enough.
    for (int splits = 0; work.Count() > 0; ++splits) {
        LoopPlaces piece = work[-1];
        work.RemoveLast();
        int k = -1;
        int l = -1;
        if (splits > n || !BridgeChord(loop, piece, params, tolerance, k, l)) {
            done.Append(piece);
            continue;
        }
        // Both halves keep the loop's direction; the chord closes each.
        const int m = piece.Count();
        LoopPlaces first;
        // The chord's ends go into both halves. With 8 places, k = 3 and l = 7, the halves are 3,
        // 4, 5, 6, 7 and 7, 0, 1, 2, 3, so visits at places 1 and 5 are separated.
        for (int j = k; j != l; j = (j + 1) % m)
            first.Append(piece[j]);
        first.Append(piece[l]);
        LoopPlaces second;
        for (int j = l; j != k; j = (j + 1) % m)
            second.Append(piece[j]);
        second.Append(piece[k]);
        work.Append(first);
        work.Append(second);
    }
    for (const LoopPlaces& places : done) {
        Loop piece(places.Count());
        for (int place : places)
            piece.Append(loop[place]);
        pieces.Append(std::move(piece));
    }
    return pieces;
}

void SurfLoops::DumpRings() const
{
    std::ostream& out = MesherStream(DumpStream);
    out << "Num Rings: " << rings.Count() << '\n';
    for (int r = 0; r < rings.Count(); ++r) {
        out << "    " << r << " :";
        const Ring::Node* node = rings[r]->Start();
        for (int i = 0; i < rings[r]->Count(); ++i, node = node->next)
            out << " (" << node->value.start << "," << node->value.end << ")";
        out << '\n';
    }
}

} // namespace Msh3D
