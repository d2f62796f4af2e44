/*
 * Builds the convex hull of a cubic curve's or triangular patch's control points by incremental
 * insertion. The two Generate methods set the tolerance, choose a segment, planar or solid start,
 * and then insert the farthest outside point of one face or edge at a time. Points still outside
 * wait in `claimed`, one contiguous run per owning face or edge, with the owner's `outside` at the
 * head of its run. An insertion moves the runs of what it removes to `unclaimed` and hands those
 * points to the new elements, dropping the ones now inside. Faces, edges and half-edges refer to
 * each other by raw pointers, so links must be rewired in the order shown.
 */
#include "mesher/intersect/BezHullGen.h"

#include "base/Assert.h"
#include "geometry/PolygonPlane.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// A ring of a hull of at most ten points never has more half-edges than this;
// walks stop there instead of looping over a broken ring.
constexpr int kRingLimit = 64;

// Distance of p from the infinite line through a with direction d (d nonzero).
double DistanceFromLine(const Trivex& p, const Trivex& a, const Trivex& d)
{
    const Trivex r = p - a;
    // Removes the part of r along d and measures the rest. With a at the origin, p = (1,2,0) and d
    // = (4,0,0), the factor is 4/16 = 0.25, which leaves (0,2,0) and a distance of 2.
    return (r - d * (r.Dot(d) / d.LengthSquared())).Length();
}

} // namespace

// ---------------------------------------------------------------- vertex list

void BezHullGen::VertexList::Add(Vertex* v)
{
    if (first == nullptr)
        first = v;
    else
        last->next = v;
    // On an empty list `last` is null, so the first vertex gets a null prev without a case of its
    // own.
    v->prev = last;
    v->next = nullptr;
    last = v;
}

void BezHullGen::VertexList::AddAll(Vertex* v)
{
    if (first == nullptr)
        first = v;
    else
        last->next = v;
    v->prev = last;
    // The walk to the new tail needs a chain that ends in null, which is why TakeRun cuts the link
    // behind its run before handing it over.
    while (v->next != nullptr)
        v = v->next;
    last = v;
}

// The vertex keeps its own prev and next, so v must really be in this list: stale links would
// rewrite the neighbours of another one.
void BezHullGen::VertexList::Delete(Vertex* v)
{
    if (v->prev == nullptr)
        first = v->next;
    else
        v->prev->next = v->next;
    if (v->next == nullptr)
        last = v->prev;
    else
        v->next->prev = v->prev;
}

// Only the two outer neighbours are joined. The links inside the run stay intact, so it can still
// be walked as a chain, but to->next still points into the list until the caller clears it.
void BezHullGen::VertexList::DeleteRun(Vertex* from, Vertex* to)
{
    if (from->prev == nullptr)
        first = to->next;
    else
        from->prev->next = to->next;
    if (to->next == nullptr)
        last = from->prev;
    else
        to->next->prev = from->prev;
}

void BezHullGen::VertexList::InsertBefore(Vertex* v, Vertex* w)
{
    // `last` needs no update, because w stays behind v.
    v->prev = w->prev;
    if (w->prev == nullptr)
        first = v;
    else
        w->prev->next = v;
    v->next = w;
    w->prev = v;
}

void BezHullGen::VertexList::Print() const
{
    for (const Vertex* v = first; v != nullptr; v = v->next)
        std::cerr << "(" << v->id << "," << (v->face ? v->face->id : -1) << ") ";
    std::cerr << "\n";
}

// ---------------------------------------------------------------- set-up

BezHullGen::BezHullGen() : vertices(10) {}

// Reads the corners from `vertices`, so the points must be appended first. A corner box of 3 by 4
// by 0 has diagonal 5 and gives 5e-9; coinciding corners give 0.
double BezHullGen::ComputeTolerance()
{
    static const int kPatchCorners[] = {0, 6, 9};
    static const int kCurveCorners[] = {0, 3};
    const bool patch = vertices.Count() == 10;
    const int* corners = patch ? kPatchCorners : kCurveCorners;
    const int count = patch ? 3 : 2;
    Trivex lo = vertices[corners[0]].point;
    Trivex hi = lo;
    for (int i = 1; i < count; ++i) {
        const Trivex& p = vertices[corners[i]].point;
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], p[axis]);
            hi[axis] = std::max(hi[axis], p[axis]);
        }
    }
    tolerance = 1e-9 * (hi - lo).Length();
    return tolerance;
}

void BezHullGen::GenerateFromCurve(const Trivex (&points)[4])
{
    // A generator serves one net only: the vertex indices double as control point numbers, and
    // nothing here resets the tables or lists.
    ZASSERT(vertices.Count() == 0);
    // Faces, edges and conflict lists keep raw pointers into this list, so every point is appended
    // before the first pointer is taken.
    for (int i = 0; i < 4; ++i)
        vertices.Append(Vertex{i, points[i]});
    ComputeTolerance();

    const Trivex chord = points[3] - points[0];
    const double chordLength = chord.Length();
    // A closed curve has a zero chord, which gives no direction to measure from and would divide
    // by zero; it goes straight to the plane test.
    if (chordLength > 0.0) {
        const double d1 = DistanceFromLine(points[1], points[0], chord);
        // The test is relative to the chord, so scaling the curve does not change the outcome: a
        // chord of length 10 lets P1 stray by less than 2e-4.
        if (d1 / chordLength < 2e-5) {
            const double d2 = DistanceFromLine(points[2], points[0], chord);
            if (d2 / chordLength < 2e-5) {
                kind = 0;
                // The chord is the hull; its thickness is how far the inner
                // points stray from it.
                tolerance = (d1 == 0.0 && d2 != 0.0) ? d2 : d1;
                return;
            }
            // P1 lies within 2e-5 of the chord's length of an edge of the
            // triangle: it is not inserted.
            kind = 1;
            CreateInitialTriangle(0, 2, 3);
            return;
        }
    }

    ZTools::PolygonPlane polygon;
    for (const Trivex& p : points)
        polygon.points.Append(p);
    Trivex normal;
    double offset = 0.0;
    polygon.Plane(normal, offset);
    bool solid = false;
    // One point farther than the tolerance from the best-fit plane is enough to make the net
    // solid.
    for (const Trivex& p : points)
        solid = solid || std::abs(normal.Dot(p) + offset) > tolerance;
    if (solid) {
        kind = 2;
        // Orient by the base triangle's own plane where it has one: the
        // best-fit plane of a twisted polygon can face the other way, which
        // would turn the tetrahedron inside out.
        const Trivex baseNormal =
            (points[0] - points[3]).Cross(points[1] - points[0]).Normalized();
        if (baseNormal.LengthSquared() > 0.0) {
            // Normal and offset are replaced together, since CreateTetrahedron takes the side of
            // P2 from both. The cross product follows the order P3, P0, P1 in which the base is
            // passed.
            normal = baseNormal;
            offset = -baseNormal.Dot(points[3]);
        }
        CreateTetrahedron(&vertices[3], &vertices[0], &vertices[1], &vertices[2], normal, offset);
        return;
    }
    kind = 1;
    CreateInitialTriangle(0, 1, 3);
    // CreateInitialTriangle sets this link only if P2 lies outside one of the three sides;
    // otherwise the triangle is already the hull.
    if (vertices[2].edge != nullptr)
        AddPointToPolygon(&vertices[2]);
}

void BezHullGen::GenerateFromPatch(const Trivex (&points)[10])
{
    ZASSERT(vertices.Count() == 0);
    for (int i = 0; i < 10; ++i)
        vertices.Append(Vertex{i, points[i]});
    ComputeTolerance();

    // Every insertion takes its eye point off the conflict lists for good, so
    // there are never more insertions than points.
    if (CreateInitialSimplex()) {
        kind = 2;
        for (int step = 0; step < vertices.Count(); ++step) {
            Vertex* eye = NextPointToAdd();
            if (eye == nullptr)
                break;
            AddPointToHull(eye);
        }
        return;
    }
    // CreateInitialSimplex gives up before it creates any face, so the planar start finds empty
    // tables and conflict lists.
    kind = 1;
    CreateInitialTriangle(0, 6, 9);
    for (int step = 0; step < vertices.Count(); ++step) {
        Vertex* eye = NextPointToAddPlanar();
        if (eye == nullptr)
            break;
        AddPointToPolygon(eye);
    }
}

BezHullGen::HalfEdge* BezHullGen::NewHalfEdge(Vertex* head, Face* face)
{
    HalfEdge* h = halfEdgePool.Take();
    h->id = ++lastHalfEdgeId;
    h->head = head;
    h->face = face;
    halfEdges.Set(h->id, h);
    return h;
}

// The half-edges end at a, b and c, so they run c to a, a to b and b to c. Callers that pick
// half-edges by position, such as CreateTetrahedron, depend on this order. Opposites are left for
// the caller to link.
BezHullGen::Face* BezHullGen::CreateFace(Vertex* a, Vertex* b, Vertex* c, HalfEdge* h0,
                                         HalfEdge* h1)
{
    Face* face = facePool.Take();
    face->id = ++lastFaceId;
    faces.Set(face->id, face);
    if (h0 == nullptr)
        h0 = NewHalfEdge(a, face);
    if (h1 == nullptr)
        h1 = NewHalfEdge(b, face);
    HalfEdge* h2 = NewHalfEdge(c, face);
    h0->head = a;
    h1->head = b;
    h0->face = h1->face = face;
    h0->next = h1;
    h1->next = h2;
    h2->next = h0;
    h0->prev = h2;
    h1->prev = h0;
    h2->prev = h1;
    face->he0 = h0;
    ComputeFacePlane(face);
    return face;
}

// The outer half-edge runs backwards and therefore ends at `tail`. Its next and prev are not set
// here; the caller must splice it into the outer cycle.
BezHullGen::Edge* BezHullGen::CreateEdge(Vertex* tail, [[maybe_unused]] Vertex* head, HalfEdge* h)
{
    ZASSERT(h->head == head);
    Edge* edge = edgePool.Take();
    edge->id = ++lastEdgeId;
    edges.Set(edge->id, edge);
    HalfEdge* outer = NewHalfEdge(tail, nullptr);
    outer->edge = edge;
    h->edge = edge;
    outer->opposite = h;
    h->opposite = outer;
    edge->he = h;
    // Comes after the opposite links are set, because the tail is read from the outer half-edge.
    ComputeEdgePlane(edge);
    return edge;
}

void BezHullGen::ComputeFacePlane(Face* face)
{
    ZTools::PolygonPlane polygon;
    Trivex sum;
    Trivex twiceArea;
    const HalfEdge* h = face->he0;
    int count = 0;
    do {
        const Trivex& p = h->head->point;
        const Trivex& q = h->next->head->point;
        sum += p;
        // The cross products of consecutive corners add up to a vector of twice the area, wherever
        // the origin lies. For (0,0,0), (1,0,0), (0,1,0) the sum is (0,0,1), so `area` becomes 1
        // for a triangle of area 0.5.
        twiceArea += p.Cross(q);
        polygon.points.Append(p);
        h = h->next;
        ++count;
    } while (h != face->he0 && count < kRingLimit);
    face->centroid = sum / count;
    face->area = twiceArea.Length();
    polygon.Plane(face->normal, face->offset);
}

void BezHullGen::ComputeEdgePlane(Edge* edge)
{
    const Trivex& head = edge->he->head->point;
    const Trivex& tail = edge->he->opposite->head->point;
    edge->midpoint = (head + tail) * 0.5;
    // Points outward only if the polygon runs counter-clockwise about planeNormal, which must be
    // set beforehand. An edge from (0,0,0) to (1,0,0) with planeNormal (0,0,1) gets (0,-1,0), away
    // from a polygon on the +y side.
    edge->normal = (head - tail).Cross(planeNormal).Normalized();
    edge->offset = -edge->normal.Dot(edge->midpoint);
}

bool BezHullGen::CreateInitialSimplex()
{
    const Trivex& p0 = vertices[0].point;
    const Trivex& p6 = vertices[6].point;
    const Trivex& p9 = vertices[9].point;
    const Trivex m = (p9 - p6).Cross(p0 - p6);
    const double halfArea = m.Length() / 2.0;
    // Written as a negated comparison so that a NaN area is rejected as well.
    if (!(halfArea > 0.0) || tolerance > halfArea)
        return false;
    const Trivex normal = m / m.Length();
    const double offset = -normal.Dot(p0);
    int apex = 0;
    double largest = std::abs(normal.Dot(vertices[0].point) + offset);
    for (int i = 1; i < vertices.Count(); ++i) {
        const double distance = std::abs(normal.Dot(vertices[i].point) + offset);
        if (distance > largest) {
            largest = distance;
            apex = i;
        }
    }
    // The square root of the area is a length, so the ratio does not depend on scale. For a corner
    // triangle of area 4 the farthest point must be more than 1.8e-5 off the plane.
    if (largest / std::sqrt(halfArea) <= 9e-6)
        return false;

    const List<Face*> start =
        CreateTetrahedron(&vertices[0], &vertices[6], &vertices[9], &vertices[apex], normal, offset);
    // The bounds leave out corners 0 and 9, and the test below skips the other two tetrahedron
    // vertices. A point that is not beyond the tolerance of any face joins no run and is never
    // picked as an eye.
    for (int i = 1; i <= 8; ++i) {
        if (i == 6 || i == apex)
            continue;
        Face* best = nullptr;
        double bestDistance = tolerance;
        for (Face* face : start) {
            const double distance = face->Distance(vertices[i].point);
            if (distance > bestDistance) {
                bestDistance = distance;
                best = face;
            }
        }
        if (best != nullptr)
            AddPointToFace(&vertices[i], best);
    }
    return true;
}

// `normal` must be the one that a, b, c run counter-clockwise about, because only the sign of the
// apex distance decides the winding of all four faces.
List<BezHullGen::Face*> BezHullGen::CreateTetrahedron(Vertex* a, Vertex* b, Vertex* c, Vertex* d,
                                                      const Trivex& normal, double offset)
{
    auto link = [](HalfEdge* x, HalfEdge* y) {
        x->opposite = y;
        y->opposite = x;
    };
    auto nth = [](Face* face, int k) {
        HalfEdge* h = face->he0;
        for (int i = 0; i < k; ++i)
            h = h->next;
        return h;
    };
    List<Face*> f;
    // With the apex below the base plane, the base's normal already points outward and a, b, c
    // keep their order; otherwise the base is wound a, c, b.
    if (normal.Dot(d->point) + offset < 0.0) {
        f.Append(CreateFace(a, b, c));
        f.Append(CreateFace(d, b, a));
        f.Append(CreateFace(d, c, b));
        f.Append(CreateFace(d, a, c));
        for (int i = 0; i < 3; ++i) {
            const int k = (i + 1) % 3;
            // Partners must run between the same two vertices in opposite directions. For i = 0,
            // half-edge 1 of (d, b, a) runs d to b and half-edge 0 of (d, c, b) runs b to d; the
            // next line pairs b to a with a to b of the base.
            link(nth(f[i + 1], 1), nth(f[k + 1], 0));
            link(nth(f[i + 1], 2), nth(f[0], k));
        }
    } else {
        f.Append(CreateFace(a, c, b));
        f.Append(CreateFace(d, a, b));
        f.Append(CreateFace(d, b, c));
        f.Append(CreateFace(d, c, a));
        for (int i = 0; i < 3; ++i) {
            const int k = (i + 1) % 3;
            link(nth(f[i + 1], 0), nth(f[k + 1], 1));
            // The base is wound the other way here, so its half-edges are matched in the order 0,
            // 2, 1.
            link(nth(f[i + 1], 2), nth(f[0], (3 - i) % 3));
        }
    }
    return f;
}

void BezHullGen::CreateInitialTriangle(int i0, int i1, int i2)
{
    Vertex* v0 = &vertices[i0];
    Vertex* v1 = &vertices[i1];
    Vertex* v2 = &vertices[i2];
    // Set before any CreateEdge call, since the edge normals are computed from it. It stays fixed
    // for later insertions, which keeps all edge normals in one plane.
    planeNormal = (v2->point - v1->point).Cross(v0->point - v1->point).Normalized();
    Face* face = CreateFace(v0, v1, v2);
    HalfEdge* h0 = face->he0;
    HalfEdge* h1 = h0->next;
    HalfEdge* h2 = h1->next;
    Edge* e1 = CreateEdge(v0, v1, h1);
    Edge* e2 = CreateEdge(v1, v2, h2);
    Edge* e0 = CreateEdge(v2, v0, h0);
    HalfEdge* o0 = h0->opposite;
    HalfEdge* o1 = h1->opposite;
    HalfEdge* o2 = h2->opposite;
    // The outer cycle runs the polygon backwards.
    o1->next = o0;
    o0->prev = o1;
    o0->next = o2;
    o2->prev = o0;
    o2->next = o1;
    o1->prev = o2;

    Edge* const start[3] = {e1, e2, e0};
    // Starting at 1 skips i0, which is 0 for every caller in this file. Each remaining point goes
    // to the side it is farthest outside of; on a tie the earlier entry of `start` wins.
    for (int i = 1; i < vertices.Count(); ++i) {
        if (i == i1 || i == i2)
            continue;
        Edge* best = nullptr;
        double bestDistance = tolerance;
        for (Edge* edge : start) {
            const double distance = edge->Distance(vertices[i].point);
            if (distance > bestDistance) {
                bestDistance = distance;
                best = edge;
            }
        }
        if (best != nullptr)
            AddPointToEdge(&vertices[i], best);
    }
}

// ---------------------------------------------------------------- conflict lists

namespace {

// The conflict-run steps are the same for the faces of a solid hull and the
// edges of a planar one; `owner` picks the vertex's link to its owner.

template <class Vertex, class Owner>
Vertex* FarthestInRun(const Owner* owner, Owner* Vertex::*link)
{
    Vertex* eye = nullptr;
    double largest = 0.0;
    // The run has no end marker: it stops at the first vertex with another owner, so a run must
    // stay contiguous in `claimed`.
    for (Vertex* v = owner->outside; v != nullptr && v->*link == owner; v = v->next) {
        const double distance = owner->Distance(v->point);
        if (distance > largest) {
            largest = distance;
            eye = v;
        }
    }
    return eye;
}

// A new vertex becomes the head of its owner's run, and a first vertex opens a run at the end of
// the list. Inserting anywhere else could split another owner's run. Any earlier links of v are
// overwritten, so a caller walking a list must read next first.
template <class List, class Vertex, class Owner>
void AddToRun(List& claimed, Vertex* v, Owner* owner, Owner* Vertex::*link)
{
    v->*link = owner;
    if (owner->outside == nullptr)
        claimed.Add(v);
    else
        claimed.InsertBefore(v, owner->outside);
    owner->outside = v;
}

template <class List, class Vertex, class Owner>
void RemoveFromRun(List& claimed, Vertex* v, Owner* owner, Owner* Vertex::*link)
{
    // The head moves on before the unlinking, and only to a vertex of the same owner. The removed
    // vertex keeps its owner link, which VisibleEdges uses to find its starting edge.
    if (v == owner->outside)
        owner->outside = (v->next != nullptr && v->next->*link == owner) ? v->next : nullptr;
    claimed.Delete(v);
}

// Unlinks the owner's whole run; its first vertex, or null.
template <class List, class Vertex, class Owner>
Vertex* TakeRun(List& claimed, Owner* owner, Owner* Vertex::*link)
{
    Vertex* run = owner->outside;
    if (run == nullptr)
        return nullptr;
    Vertex* end = run;
    while (end->next != nullptr && end->next->*link == owner)
        end = end->next;
    claimed.DeleteRun(run, end);
    // Cuts the chain off from the next owner's run, so that walks over it end with its own last
    // vertex.
    end->next = nullptr;
    owner->outside = nullptr;
    return run;
}

} // namespace

BezHullGen::Vertex* BezHullGen::NextPointToAdd() const
{
    // Looks only at the owner of the first run, not for the farthest point overall. Any point
    // outside its owner will do, and an empty list means the hull is complete.
    return claimed.Empty() ? nullptr : FarthestInRun(claimed.first->face, &Vertex::face);
}

BezHullGen::Vertex* BezHullGen::NextPointToAddPlanar() const
{
    return claimed.Empty() ? nullptr : FarthestInRun(claimed.first->edge, &Vertex::edge);
}

void BezHullGen::AddPointToFace(Vertex* v, Face* face)
{
    AddToRun(claimed, v, face, &Vertex::face);
}

void BezHullGen::AddPointToEdge(Vertex* v, Edge* edge)
{
    AddToRun(claimed, v, edge, &Vertex::edge);
}

void BezHullGen::RemovePointFromFace(Vertex* v, Face* face)
{
    RemoveFromRun(claimed, v, face, &Vertex::face);
}

void BezHullGen::RemovePointFromEdge(Vertex* v, Edge* edge)
{
    RemoveFromRun(claimed, v, edge, &Vertex::edge);
}

BezHullGen::Vertex* BezHullGen::RemoveAllPointsFromFace(Face* face)
{
    return TakeRun(claimed, face, &Vertex::face);
}

void BezHullGen::DeleteFacePoints(Face* face, Face* absorbing)
{
    Vertex* run = RemoveAllPointsFromFace(face);
    if (run != nullptr && absorbing == nullptr) {
        unclaimed.AddAll(run);
    } else if (run != nullptr) {
        Vertex* next = nullptr;
        // Adding a vertex to either list overwrites its links, so the successor is saved first.
        for (Vertex* v = run; v != nullptr; v = next) {
            next = v->next;
            if (absorbing->Distance(v->point) > tolerance)
                AddPointToFace(v, absorbing);
            else
                unclaimed.Add(v);
        }
    }
    faces.Remove(face->id);
}

void BezHullGen::ReleaseEdgePoints(Edge* edge)
{
    if (Vertex* run = TakeRun(claimed, edge, &Vertex::edge))
        unclaimed.AddAll(run);
}

// ---------------------------------------------------------------- planar insertion

void BezHullGen::AddPointToPolygon(Vertex* eye)
{
    // Resets only the list ends. Vertices left from the previous insertion were either moved to
    // `claimed` or found inside, so their old links must not be followed.
    unclaimed.Clear();
    // The eye leaves its run first; otherwise VisibleEdges would release it to `unclaimed` with
    // the other points of that edge.
    RemovePointFromEdge(eye, eye->edge);
    const List<Edge*> visible = VisibleEdges(eye);
    Edge* first = nullptr;
    Edge* second = nullptr;
    ReplaceEdgeChain(eye, visible, first, second);
    ResolvePlanarPoints(first, second);
}

List<BezHullGen::Edge*> BezHullGen::VisibleEdges(Vertex* eye)
{
    Edge* start = eye->edge;
    // A point outside a convex polygon never sees all of its edges; keeping one
    // hidden also keeps the replacement below well formed when rounding says otherwise.
    const int limit = edges.Count() - 1;
    // The outer cycle runs against the polygon, so the next outer half-edge belongs to the
    // previous polygon edge.
    auto previousEdge = [](const Edge* e) { return e->he->opposite->next->edge; };
    auto nextEdge = [](const Edge* e) { return e->he->next->edge; };

    List<Edge*> backward;
    // The 1 stands for the start edge, so the chain never exceeds the limit. A triangle has a
    // limit of 2: one edge backwards at most, and then none forwards.
    for (Edge* e = previousEdge(start);
         e != start && backward.Count() + 1 < limit && e->Distance(eye->point) > tolerance;
         e = previousEdge(e)) {
        ReleaseEdgePoints(e);
        backward.Append(e);
    }
    ReleaseEdgePoints(start);
    // Reversing the backward part puts the chain in polygon order, as ReplaceEdgeChain takes its
    // first and last entries for the ends.
    List<Edge*> visible;
    for (int i = backward.Count() - 1; i >= 0; --i)
        visible.Append(backward[i]);
    visible.Append(start);
    // The walk forwards stops at the edges already taken all the same.
    for (Edge* e = nextEdge(start); e != start && visible.Count() < limit
                                    && e->Distance(eye->point) > tolerance;
         e = nextEdge(e)) {
        if (std::find(backward.begin(), backward.end(), e) != backward.end())
            break;
        ReleaseEdgePoints(e);
        visible.Append(e);
    }
    return visible;
}

// Swaps k visible edges for two, so n edges become n - k + 2: a triangle with one visible side
// turns into a quadrilateral.
void BezHullGen::ReplaceEdgeChain(Vertex* eye, const List<Edge*>& visible, Edge*& first,
                                  Edge*& second)
{
    HalfEdge* hFirst = visible[0]->he;
    HalfEdge* hLast = visible[visible.Count() - 1]->he;
    Face* face = hFirst->face;
    HalfEdge* before = hFirst->prev;
    HalfEdge* after = hLast->next;
    // At least one hidden edge must remain to join the new pair to. With exactly one, `before` and
    // `after` are the same half-edge and the relinking still holds.
    ZASSERT(after != hFirst);
    // The neighbours swap roles in the outer cycle: the one ahead of the chain's last edge belongs
    // to `after`, the one behind its first edge to `before`. Both are read before any link
    // changes.
    HalfEdge* outerBefore = hLast->opposite->prev;
    HalfEdge* outerAfter = hFirst->opposite->next;
    Vertex* tail = before->head;
    Vertex* head = hLast->head;

    bool startRemoved = false;
    for (Edge* e : visible) {
        startRemoved = startRemoved || e->he == face->he0;
        halfEdges.Remove(e->he->opposite->id);
        halfEdges.Remove(e->he->id);
        edges.Remove(e->id);
    }

    // The polygon runs tail -> eye -> head where the visible chain was.
    HalfEdge* toEye = NewHalfEdge(eye, face);
    HalfEdge* fromEye = NewHalfEdge(head, face);
    before->next = toEye;
    toEye->prev = before;
    toEye->next = fromEye;
    fromEye->prev = toEye;
    fromEye->next = after;
    after->prev = fromEye;
    // ComputeFacePlane and other walks start at he0, so it must not stay on a half-edge that has
    // left the cycle.
    if (startRemoved)
        face->he0 = toEye;
    first = CreateEdge(tail, eye, toEye);
    second = CreateEdge(eye, head, fromEye);

    // The outer cycle runs the other way: head -> eye -> tail.
    HalfEdge* outerToEye = fromEye->opposite;
    HalfEdge* outerToTail = toEye->opposite;
    outerBefore->next = outerToEye;
    outerToEye->prev = outerBefore;
    outerToEye->next = outerToTail;
    outerToTail->prev = outerToEye;
    outerToTail->next = outerAfter;
    outerAfter->prev = outerToTail;
    ComputeFacePlane(face);
}

// Testing the two new edges is enough, because the surviving edges kept their own runs. A point
// outside neither by more than the tolerance is now inside and gets no new run.
void BezHullGen::ResolvePlanarPoints(Edge* first, Edge* second)
{
    Vertex* next = nullptr;
    for (Vertex* v = unclaimed.first; v != nullptr; v = next) {
        next = v->next;
        const double d0 = first->Distance(v->point);
        const double d1 = second->Distance(v->point);
        // The point goes to the edge it is farther from: distances 0.2 and 0.5 choose `second`,
        // and so does a tie. If the larger one is within the tolerance, the smaller is too, and
        // both branches fail.
        if (d0 > d1 && d0 > tolerance)
            AddPointToEdge(v, first);
        else if (d1 > tolerance)
            AddPointToEdge(v, second);
    }
}

} // namespace Msh3D
