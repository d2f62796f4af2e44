/*
 * Keeps a planar subdivision as paired half-edges, grown one edge at a time. AddSpur hangs a new
 * vertex on an existing one without creating a face, and SplitFace joins two vertices of one face
 * loop and gives part of that loop a new face id. The tables for vertices, edges and faces each
 * hold the id of just one half-edge; the queries start there and reach the rest through next, prev
 * and opp in WalkVertex and WalkFace.
 */
#include "mesher/intersect/HalfEdgeTopo.h"

#include <ostream>

namespace Msh3D {

using ZTools::List;
using ZTools::UPair;

// Sets ids only; the caller must link next, prev and opp before any walk can pass through the new
// half-edge.
HalfEdgeTopo::HalfEdge* HalfEdgeTopo::NewHalfEdge(int vertex, int face, int edge)
{
    HalfEdge* h = pool.Take();
    h->id = nextHalfEdgeId++;
    h->vertex = vertex;
    h->face = face;
    h->edge = edge;
    halfEdges.Set(h->id, h);
    return h;
}

HalfEdgeTopo::HalfEdge* HalfEdgeTopo::Find(int halfEdgeId) const
{
    if (halfEdgeId < 0)
        return nullptr;
    HalfEdge* const* h = halfEdges.Find(halfEdgeId);
    return h == nullptr ? nullptr : *h;
}

// The half-edge leaving the vertex: from the clockwise edge when given, else
// the one stored for the vertex; null when there is none.
HalfEdgeTopo::HalfEdge* HalfEdgeTopo::Leaving(int vertex, int clockwiseEdge) const
{
    if (clockwiseEdge >= 0) {
        HalfEdge* h = Find(edges.Get(clockwiseEdge));
        // The table may hold either half of the edge; when this one points to the vertex, its
        // opposite is the one that leaves it.
        return h != nullptr && h->vertex == vertex ? h->opp : h;
    }
    const int* stored = vertices.Find(vertex);
    return stored == nullptr ? nullptr : Find(*stored);
}

void HalfEdgeTopo::AddVertex(int vertex)
{
    vertices.Set(vertex, -1);
}

void HalfEdgeTopo::AddSpur(int a, int b, int edge, int clockwiseEdge)
{
    // Looked up before a's table entry is replaced below, otherwise the new half-edge would be
    // found as its own neighbour.
    HalfEdge* p = Leaving(a, clockwiseEdge);
    const int face = clockwiseEdge >= 0 && p != nullptr ? p->face : -1;
    HalfEdge* h1 = NewHalfEdge(b, face, edge);
    vertices.Set(a, h1->id);
    edges.Set(edge, h1->id);
    faces.Set(face, h1->id);
    HalfEdge* h2 = NewHalfEdge(a, face, edge);
    vertices.Set(b, h2->id);
    h1->next = h2;
    h2->prev = h1;
    h1->opp = h2;
    h2->opp = h1;
    if (p != nullptr) {
        // The loop r, p becomes r, h1, h2, p: out to b and straight back to a, so the spur borders
        // the same face on both sides.
        HalfEdge* r = p->prev;
        h1->prev = r;
        r->next = h1;
        h2->next = p;
        p->prev = h2;
    } else {
        h1->prev = h2;
        h2->next = h1;
    }
}

bool HalfEdgeTopo::SplitFace(int a, int b, int edge, int clockwiseAtA, int clockwiseAtB,
                             int newFace)
{
    // s and t must lie on the same face loop. In the loop 1, 2, 3, 4 with a = 1 and b = 3, s is
    // 1-2 and t is 3-4; the new face becomes 1, 3, 4 and the old one keeps 1, 2, 3. A false return
    // leaves everything unchanged.
    HalfEdge* s = Leaving(a, clockwiseAtA);
    HalfEdge* t = Leaving(b, clockwiseAtB);
    if (s == nullptr || t == nullptr || s->vertex == b)
        return false;
    // Read before relinking, which overwrites the prev of both s and t.
    HalfEdge* m = s->prev;
    HalfEdge* n = t->prev;
    const int face = s->face;
    HalfEdge* h1 = NewHalfEdge(b, newFace, edge);
    edges.Set(edge, h1->id);
    faces.Set(newFace, h1->id);
    HalfEdge* h2 = NewHalfEdge(a, face, edge);
    // The half-edge stored for the old face may now belong to the new loop, so the entry is moved
    // to h2, which surely stays.
    faces.Set(face, h2->id);
    h1->opp = h2;
    h2->opp = h1;
    m->next = h1;
    h1->prev = m;
    h1->next = t;
    t->prev = h1;
    n->next = h2;
    h2->prev = n;
    h2->next = s;
    s->prev = h2;
    // The loop from t back round to h1 is the new face's.
    const int limit = halfEdges.Count();
    // h1 already carries newFace, so relabelling starts behind it; the step limit ends the loop
    // even if the links never lead back to h1.
    HalfEdge* x = t;
    for (int steps = 0; x != h1 && steps < limit; ++steps, x = x->next)
        x->face = newFace;
    return true;
}

template <class Visit>
void HalfEdgeTopo::WalkVertex(int vertex, Visit visit) const
{
    const int* stored = vertices.Find(vertex);
    HalfEdge* start = stored == nullptr ? nullptr : Find(*stored);
    if (start == nullptr)
        return;
    const int limit = halfEdges.Count();
    HalfEdge* h = start;
    for (int steps = 0; steps < limit; ++steps) {
        visit(*h);
        // prev arrives at the vertex, so its opposite leaves it. A spur inserted before p is
        // therefore visited right after p.
        h = h->prev->opp;
        if (h == start)
            break;
    }
}

template <class Visit>
void HalfEdgeTopo::WalkFace(int face, Visit visit) const
{
    const int* stored = faces.Find(face);
    HalfEdge* start = stored == nullptr ? nullptr : Find(*stored);
    if (start == nullptr)
        return;
    const int limit = halfEdges.Count();
    HalfEdge* h = start;
    for (int steps = 0; steps < limit; ++steps) {
        visit(*h);
        h = h->next;
        if (h == start)
            break;
    }
}

bool HalfEdgeTopo::HasEdge(int a, int b) const
{
    bool found = false;
    // The walk cannot be stopped from the visitor, so an earlier match is carried along.
    WalkVertex(a, [&](const HalfEdge& h) { found = found || h.vertex == b; });
    return found;
}

List<int> HalfEdgeTopo::EdgesAtVertex(int vertex) const
{
    List<int> result;
    WalkVertex(vertex, [&](const HalfEdge& h) { result.Append(h.edge); });
    return result;
}

List<int> HalfEdgeTopo::FacesAtVertex(int vertex) const
{
    List<int> result;
    // A face that touches the vertex between several of its edges is listed once for each: the
    // middle of an open chain yields -1 twice.
    WalkVertex(vertex, [&](const HalfEdge& h) { result.Append(h.face); });
    return result;
}

List<int> HalfEdgeTopo::FaceIds() const
{
    List<int> result;
    // AddSpur also stores the unbounded face under -1, which is filtered out here.
    for (const auto& entry : faces)
        if (entry.key >= 0)
            result.Append(entry.key);
    return result;
}

List<int> HalfEdgeTopo::FaceVertexLoop(int face) const
{
    List<int> result;
    // Spurs are passed on both sides, so vertices can repeat: adding 1-2 and then 2-3 to an empty
    // structure gives 2, 3, 2, 1 for face -1.
    WalkFace(face, [&](const HalfEdge& h) { result.Append(h.opp->vertex); });
    return result;
}

List<UPair<int>> HalfEdgeTopo::FaceEdgeLoop(int face) const
{
    List<UPair<int>> result;
    WalkFace(face, [&](const HalfEdge& h) { result.Append({h.opp->vertex, h.edge}); });
    return result;
}

int HalfEdgeTopo::FaceOfEdgeAt(int edge, int vertex) const
{
    const HalfEdge* h = Find(edges.Get(edge));
    // The edge must be in the table and end at the vertex; if h does not leave the vertex, its
    // opposite is taken to do so.
    return h->opp->vertex == vertex ? h->face : h->opp->face;
}

void HalfEdgeTopo::WriteFace(int face, std::ostream& out) const
{
    out << "Half edges about face " << face << "\n";
    WalkFace(face, [&](const HalfEdge& h) { WriteHalfEdge(h, out); });
    out << "\n";
}

void HalfEdgeTopo::WriteHalfEdge(const HalfEdge& h, std::ostream& out)
{
    auto idOf = [](const HalfEdge* x) { return x == nullptr ? -1 : x->id; };
    out << h.id << " Vtx " << h.vertex << " Edge " << h.edge << " Face " << h.face << " Next "
        << idOf(h.next) << " Prev " << idOf(h.prev) << " Opp " << idOf(h.opp) << "\n";
}

} // namespace Msh3D
