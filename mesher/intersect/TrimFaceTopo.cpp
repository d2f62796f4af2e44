/*
 * Builds a planar subdivision from trimming curves, one edge at a time, and reads its face loops
 * back. AddEdge and InsertEdge record the curve in edgeTable and then either hang the edge on a
 * known vertex as a spur or split a face between two known vertices. FindCwEdge picks the
 * neighbouring edge at a vertex by comparing directions in the xy plane, and it needs every edge
 * in the store to be in edgeTable. Once AddEdge meets a second edge between the same two vertices,
 * the loop queries answer with the reversed loop of face -1.
 */
#include "mesher/intersect/TrimFaceTopo.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// Unit 2D direction from p to q (z dropped).
Trivex PlaneDirection(const Trivex& p, const Trivex& q)
{
    return Trivex(q.x - p.x, q.y - p.y, 0.0).Normalized();
}

// A negative stored value marks a vertex that is known but has no edge yet.
bool HasEdges(const HalfEdgeTopo& store, int vertex)
{
    const int* stored = store.vertices.Find(vertex);
    return stored != nullptr && *stored >= 0;
}

} // namespace

// Touches only vertexTable; the store receives a vertex when an edge first needs it.
void TrimFaceTopo::AddVertex(int vertex)
{
    vertexTable.Set(vertex, 0);
}

void TrimFaceTopo::AddEdge(int id, int a, int b, double ta, double tb,
                           const ZTools::BSpline3D& curve)
{
    edgeTable.Set(id, Edge{id, a, b, ta, tb, curve});
    if (!store.HasVertex(a))
        store.AddVertex(a);
    if (a == b) // a loop on one vertex has no place in the subdivision
        return;
    // Sorted, so edges 3-7 and 7-3 count as the same pair.
    const UPair<int> pair = ZTools::SortedPair(a, b);
    if (!store.HasVertex(b)) {
        const int clockwise = FindCwEdge(a, curve.Evaluate(0.0), curve.Evaluate(1.0), false);
        store.AddSpur(a, b, id, clockwise);
        vertexPairs.Set(pair, id);
        return;
    }
    if (vertexPairs.Contains(pair)) {
        // The edge stays in edgeTable, and so in the plot, but does not enter the store. The flag
        // changes what FaceLoop and FaceVertexLoop return for any face.
        duplicate = true;
        return;
    }
    if (!HasEdges(store, a)) {
        // Nothing to join at the start: hang the edge from the end vertex.
        const int clockwise =
            HasEdges(store, b) ? FindCwEdge(b, curve.Evaluate(1.0), curve.Evaluate(0.0), false) : -1;
        store.AddSpur(b, a, id, clockwise);
        vertexPairs.Set(pair, id);
        return;
    }
    // Both ends already have edges, so the new one closes a loop and uses up a face id. Spurs
    // create no face.
    store.SplitFace(a, b, id, -1, -1, nextFaceId);
    ++nextFaceId;
    vertexPairs.Set(pair, id);
}

// Returns false, with nothing recorded, when neither end is known, so edges must arrive connected
// to what is already there. Directions come from pa and pb, and vertexPairs is neither read nor
// updated.
bool TrimFaceTopo::InsertEdge(int id, int a, int b, const ZTools::BSpline3D& curve,
                              const Trivex& pa, const Trivex& pb)
{
    const bool knowsA = store.HasVertex(a);
    const bool knowsB = store.HasVertex(b);
    if (!knowsA && !knowsB)
        return false;
    edgeTable.Set(id, Edge{id, a, b, 0.0, 1.0, curve});
    if (!knowsA) {
        store.AddSpur(b, a, id, FindCwEdge(b, pb, pa, false));
        return true;
    }
    // Both neighbours are looked up before SplitFace changes the edges around the vertices.
    const int atA = FindCwEdge(a, pa, pb, false);
    if (!knowsB) {
        store.AddSpur(a, b, id, atA);
        return true;
    }
    const int atB = FindCwEdge(b, pb, pa, false);
    store.SplitFace(a, b, id, atA, atB, nextFaceId);
    ++nextFaceId;
    return true;
}

int TrimFaceTopo::FindCwEdge(int vertex, const Trivex& point, const Trivex& towards,
                             bool debug) const
{
    const List<int> around = store.EdgesAtVertex(vertex);
    if (around.Count() == 0)
        return -1;
    if (around.Count() == 1)
        return around[0];
    List<Trivex> directions;
    for (int edgeId : around) {
        const Edge& edge = edgeTable.Get(edgeId);
        // Takes the far end of the edge as seen from `vertex`. Directions are chords to that end,
        // not tangents, so a strongly curved edge is ranked by where it ends.
        const double t = edge.startVertex == vertex ? edge.endParameter : edge.startParameter;
        directions.Append(PlaneDirection(point, edge.curve.Evaluate(t)));
    }
    const Trivex check = PlaneDirection(point, towards);
    if (debug) {
        std::cerr << "Find CW edge about " << vertex << "\n" << "Adjacent vectors\n";
        for (int i = 0; i < directions.Count(); ++i)
            std::cerr << i << " " << directions[i].x << " " << directions[i].y << "\n";
        std::cerr << "check vector " << check.x << " " << check.y << "\n";
    }
    int best = -1;
    double bestScore = 0.0;
    for (int i = 0; i < around.Count(); ++i) {
        const double score = EdgeScore(check, directions[i]);
        if (debug)
            std::cerr << "edge score " << around[i] << " " << score << "\n";
        // The lowest score is the first edge met turning clockwise from the new direction; a tie
        // keeps the earlier edge.
        if (best < 0 || score < bestScore) {
            best = around[i];
            bestScore = score;
        }
    }
    return best;
}

// For unit vectors this is the cosine of half the angle between them, negative when w lies
// clockwise of c. With c = (1, 0), w = (0, -1) scores -0.71, (-1, 0) scores 0 and (0, 1) scores
// 0.71. An edge along c itself scores 1 and comes last.
double TrimFaceTopo::EdgeScore(const Trivex& c, const Trivex& w)
{
    const double d = c.x * w.x + c.y * w.y;
    const double s = c.x * w.y - w.x * c.y;
    // Rounding can push d slightly below -1, which would make the root NaN; 0 is the value for
    // opposite directions.
    if (d <= -1.0)
        return 0.0;
    const double score = std::sqrt((1.0 + d) / 2.0);
    return s < 0.0 ? -score : score;
}

List<UPair<int>> TrimFaceTopo::FaceLoop(int face) const
{
    if (!duplicate)
        return store.FaceEdgeLoop(face);
    List<UPair<int>> loop = store.FaceEdgeLoop(-1);
    loop.Reverse();
    // Run backwards, each vertex is followed by the edge of the entry after it.
    const int n = loop.Count();
    if (n > 0) {
        // Saved because the shift overwrites it. (v0,e0) (v1,e1) (v2,e2) reversed and shifted
        // becomes (v2,e1) (v1,e0) (v0,e2).
        const int firstEdge = loop[0].second;
        for (int i = 0; i + 1 < n; ++i)
            loop[i].second = loop[i + 1].second;
        loop[n - 1].second = firstEdge;
    }
    return loop;
}

List<int> TrimFaceTopo::FaceVertexLoop(int face) const
{
    if (!duplicate)
        return store.FaceVertexLoop(face);
    List<int> loop = store.FaceVertexLoop(-1);
    loop.Reverse();
    return loop;
}

void TrimFaceTopo::WritePlot(std::ostream& out, const char* title) const
{
    auto point = [&out](const Trivex& p) { out << p.x << " " << p.y << " " << p.z; };
    for (const auto& entry : edgeTable) {
        const Edge& edge = entry.value;
        const Trivex p = edge.curve.Evaluate(edge.startParameter);
        const Trivex q = edge.curve.Evaluate(edge.endParameter);
        out << "e ";
        point(p);
        out << " ";
        point(q);
        out << "\nt ";
        // The edge id is placed at the middle of the chord, which need not lie on the curve.
        point((p + q) * 0.5);
        out << " " << edge.id << "\nt ";
        point(p);
        out << " " << edge.startVertex << "\nt ";
        point(q);
        out << " " << edge.endVertex << "\n";
    }
    out << "a " << title << "\nf\n";
}

// Counterclockwise angle from u to w, from 0 up to a full turn: u = (1, 0), w = (0, -1) gives
// 3π/2. A zero vector gives 0. Both should have z = 0, since the dot product includes z and the
// cross term does not.
double TurnAngle2D(const Trivex& u, const Trivex& w)
{
    if (u.Length() == 0.0 || w.Length() == 0.0)
        return 0.0;
    const double angle = std::atan2(u.x * w.y - w.x * u.y, u.Dot(w));
    return angle < 0.0 ? angle + 6.283185307179586 : angle;
}

} // namespace Msh3D
