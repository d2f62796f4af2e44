// Insertion of a point into a solid hull, the hull record and debug output.
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"

#include "base/Assert.h"

#include <iostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Ring walks stop here instead of looping over a broken ring.
constexpr int kSolidRingLimit = 64;

} // namespace

// Counts half-edges by following next from he0, which must not be null. The result stops at
// kSolidRingLimit, so 64 can also mean a ring that never came back to he0.
int BezHullGen::FaceVertexCount(const Face* face)
{
    int count = 0;
    const HalfEdge* h = face->he0;
    do {
        ++count;
        h = h->next;
    } while (h != face->he0 && count < kSolidRingLimit);
    return count;
}

// Replaces the faces that eye sees with a fan of triangles around eye, then merges away creases.
// Needs eye->face set: the horizon walk starts there.
void BezHullGen::AddPointToHull(Vertex* eye)
{
    unclaimed.Clear();
    // Eye leaves its face's points first, because the horizon walk deletes the points of that
    // face.
    RemovePointFromFace(eye, eye->face);
    List<HalfEdge*> horizon;
    CalculateHorizon(eye->point, nullptr, eye->face, horizon);
    const List<Face*> newFaces = AddNewFaces(eye, horizon);

    // Every merge removes a face, so a face can take part in at most as many
    // merges as there are faces.
    const int mergeLimit = lastFaceId + 1;
    for (Face* face : newFaces) {
        // An earlier merge in this loop may have absorbed a later face of the list and marked it
        // Deleted.
        if (face->status != Visible)
            continue;
        for (int i = 0; i < mergeLimit && DoAdjacentMerge(face, MergeRule::LargerFace); ++i) {
        }
    }
    for (Face* face : newFaces) {
        if (face->status != NonConvex)
            continue;
        // Must go back to Visible even if nothing merges: CalculateHorizon and
        // ResolveUnclaimedPoints pass over faces with any other status.
        face->status = Visible;
        for (int i = 0; i < mergeLimit && DoAdjacentMerge(face, MergeRule::NonConvex); ++i) {
        }
    }
    ResolveUnclaimedPoints(newFaces);
}

// Depth-first walk over the faces that see eye. It appends their border edges in ring order, so
// each edge starts where the one before it ended, which AddNewFaces relies on.
void BezHullGen::CalculateHorizon(const Trivex& eye, HalfEdge* edge0, Face* face,
                                  List<HalfEdge*>& horizon)
{
    DeleteFacePoints(face, nullptr);
    // Marked before the recursion, so that a neighbour leading back here finds the face no longer
    // Visible and neither enters it again nor records the edge.
    face->status = Deleted;
    HalfEdge* stop = edge0 == nullptr ? face->he0 : edge0;
    // With an edge0 the walk begins after it and stops on reaching it, leaving out the edge it
    // came in by. Without one, the whole ring is visited.
    HalfEdge* edge = edge0 == nullptr ? face->he0 : edge0->next;
    for (int steps = 0; steps < kSolidRingLimit; ++steps) {
        Face* neighbour = edge->opposite->face;
        if (neighbour->status == Visible) {
            // Recursion depth is bounded by the face count of a hull of ten points.
            if (neighbour->Distance(eye) > tolerance)
                CalculateHorizon(eye, edge->opposite, neighbour, horizon);
            else
                horizon.Append(edge);
        }
        edge = edge->next;
        if (edge == stop)
            break;
    }
}

// Reads prev, head and opposite of horizon edges whose faces are already Deleted, so those
// half-edges must still be intact here.
List<BezHullGen::Face*> BezHullGen::AddNewFaces(Vertex* eye, const List<HalfEdge*>& horizon)
{
    List<Face*> newFaces;
    HalfEdge* firstSide = nullptr;
    HalfEdge* previousSide = nullptr;
    for (HalfEdge* h : horizon) {
        // AddAdjoiningFace: the triangle eye, tail, head; its third half-edge
        // takes h's place against the face that stays.
        Face* face = CreateFace(eye, h->prev->head, h->head);
        HalfEdge* side = face->he0;
        HalfEdge* base = side->next->next;
        base->opposite = h->opposite;
        h->opposite->opposite = base;
        if (previousSide != nullptr) {
            // side->next runs from eye to the tail of h, and the previous triangle's side runs
            // from that same point to eye. For horizon edges A-B and B-C, the pair is eye-B of the
            // second triangle and B-eye of the first.
            side->next->opposite = previousSide;
            previousSide->opposite = side->next;
        } else {
            firstSide = side;
        }
        newFaces.Append(face);
        previousSide = side;
    }
    // Closes the fan by pairing the first triangle with the last. An empty horizon leaves
    // firstSide null and gives an empty list.
    if (firstSide != nullptr) {
        firstSide->next->opposite = previousSide;
        previousSide->opposite = firstSide->next;
    }
    return newFaces;
}

// Merges at most one neighbour and returns true, since the merge changes the ring being walked;
// callers repeat until it returns false.
bool BezHullGen::DoAdjacentMerge(Face* face, MergeRule rule)
{
    HalfEdge* h = face->he0;
    bool convex = true;
    for (int steps = 0; steps < kSolidRingLimit; ++steps) {
        Face* neighbour = h->opposite->face;
        const double d1 = face->Distance(neighbour->centroid);
        const double d2 = neighbour->Distance(face->centroid);
        bool merge = false;
        if (rule == MergeRule::NonConvex) {
            merge = d1 > -tolerance || d2 > -tolerance;
        } else if (face->area > neighbour->area) {
            // The larger face's plane decides the merge. With tolerance 0.01, areas 4 and 1, d1 =
            // -0.5 and d2 = -0.005, nothing merges but convex turns false; the later NonConvex
            // pass then merges on d2.
            if (d1 > -tolerance)
                merge = true;
            else if (d2 > -tolerance)
                convex = false;
        } else {
            if (d2 > -tolerance)
                merge = true;
            else if (d1 > -tolerance)
                convex = false;
        }
        if (merge) {
            for (Face* discarded : MergeAdjacentFace(face, h))
                DeleteFacePoints(discarded, face);
            return true;
        }
        h = h->next;
        if (h == face->he0)
            break;
    }
    if (!convex)
        face->status = NonConvex;
    return false;
}

// Joins neighbour's ring into face's, dropping the run of edges they share. Returns the faces that
// vanish: neighbour, plus up to one triangle collapsed at each end of the run.
List<BezHullGen::Face*> BezHullGen::MergeAdjacentFace(Face* face, HalfEdge* hAdjacent)
{
    Face* neighbour = hAdjacent->opposite->face;
    List<Face*> discarded;
    discarded.Append(neighbour);
    neighbour->status = Deleted;

    HalfEdge* hOpposite = hAdjacent->opposite;
    HalfEdge* adjacentPrev = hAdjacent->prev;
    HalfEdge* adjacentNext = hAdjacent->next;
    HalfEdge* oppositePrev = hOpposite->prev;
    HalfEdge* oppositeNext = hOpposite->next;
    // Extend the shared run in both directions.
    for (int i = 0; i < kSolidRingLimit && adjacentPrev->opposite->face == neighbour; ++i) {
        adjacentPrev = adjacentPrev->prev;
        oppositeNext = oppositeNext->next;
    }
    // If the edge after hAdjacent also borders neighbour, adjacentNext moves one forward and
    // oppositePrev one back, so both half-edges of that pair drop out.
    for (int i = 0; i < kSolidRingLimit && adjacentNext->opposite->face == neighbour; ++i) {
        oppositePrev = oppositePrev->prev;
        adjacentNext = adjacentNext->next;
    }
    // Relabels the edges kept from neighbour before the joins, because ConnectHalfEdges takes the
    // owning face from h->face.
    HalfEdge* h = oppositeNext;
    for (int steps = 0; steps < kSolidRingLimit && h != oppositePrev->next; ++steps, h = h->next)
        h->face = face;
    // Testing hAdjacent alone is enough: DoAdjacentMerge walks from he0 and its test depends only
    // on the two faces, so he0 lies in the shared run only when it is hAdjacent.
    if (hAdjacent == face->he0)
        face->he0 = adjacentNext;
    if (Face* collapsed = ConnectHalfEdges(oppositePrev, adjacentNext))
        discarded.Append(collapsed);
    if (Face* collapsed = ConnectHalfEdges(adjacentPrev, oppositeNext))
        discarded.Append(collapsed);
    ComputeFacePlane(face);
    return discarded;
}

// Links hPrev to h. If both border the same face g, their common vertex has become redundant:
// hPrev is dropped and h stretched over both edges. Returns g if that collapses it, otherwise
// null.
BezHullGen::Face* BezHullGen::ConnectHalfEdges(HalfEdge* hPrev, HalfEdge* h)
{
    if (hPrev->opposite->face != h->opposite->face) {
        hPrev->next = h;
        h->prev = hPrev;
        return nullptr;
    }
    // A redundant edge: both half-edges border the same face g.
    Face* g = h->opposite->face;
    Face* discarded = nullptr;
    Face* own = h->face;
    if (hPrev == own->he0)
        own->he0 = h;
    HalfEdge* hOpposite = nullptr;
    if (FaceVertexCount(g) == 3) {
        // A triangle losing a vertex would keep only two edges, so g goes and h is paired with the
        // half-edge across g's third side.
        hOpposite = h->opposite->prev->opposite;
        g->status = Deleted;
        discarded = g;
    } else {
        // A larger g just loses h->opposite from its ring; four vertices become three. The
        // half-edge after it then spans the joined edge and becomes h's partner.
        hOpposite = h->opposite->next;
        if (g->he0 == hOpposite->prev)
            g->he0 = hOpposite;
        hOpposite->prev = hOpposite->prev->prev;
        hOpposite->prev->next = hOpposite;
    }
    // The tail of a half-edge is its prev's head, so relinking prev is what moves h's start back
    // over the dropped edge.
    h->prev = hPrev->prev;
    h->prev->next = h;
    h->opposite = hOpposite;
    hOpposite->opposite = h;
    ComputeFacePlane(g);
    return discarded;
}

// Gives each unclaimed point to the surviving new face it lies farthest above. A point not more
// than tolerance above any of them gets no face.
void BezHullGen::ResolveUnclaimedPoints(const List<Face*>& newFaces)
{
    Vertex* next = nullptr;
    for (Vertex* v = unclaimed.first; v != nullptr; v = next) {
        // Saved first, as v is handed to AddPointToFace before the loop moves on.
        next = v->next;
        double largest = tolerance;
        Face* best = nullptr;
        for (Face* face : newFaces) {
            if (face->status != Visible)
                continue;
            const double distance = face->Distance(v->point);
            if (distance > largest) {
                largest = distance;
                best = face;
            }
            // Far enough outside to settle for this face: with tolerance 1e-6, a distance of 0.002
            // ends the search even if a later face is farther away.
            if (largest > 1000.0 * tolerance)
                break;
        }
        if (best != nullptr)
            AddPointToFace(v, best);
    }
}

// ---------------------------------------------------------------- hull record

void BezHullGen::BuildHull(BezHull& hull, int id) const
{
    hull = BezHull();
    hull.id = id;
    hull.tolerance = tolerance;
    // Kind 0 is recorded as a single segment between vertices 0 and 3, without planes, sides or a
    // centroid.
    if (kind == 0) {
        hull.kind = 0;
        hull.vertices.Append(vertices[0].point);
        hull.vertices.Append(vertices[3].point);
        hull.edges.Append({0, 1});
        return;
    }
    hull.kind = kind == 1 ? 1 : 2;

    // Maps a vertex id to its place in hull.vertices, -1 until a face uses it. Points on no face
    // are thus left out of the hull and its centroid.
    List<int> index;
    for (int i = 0; i < vertices.Count(); ++i)
        index.Append(-1);
    Trivex sum;
    for (const auto& entry : faces) {
        const Face* face = entry.value;
        const HalfEdge* h = face->he0;
        do {
            const int v = h->head->id;
            if (index[v] < 0) {
                index[v] = hull.vertices.Count();
                hull.vertices.Append(h->head->point);
                sum += h->head->point;
            }
            h = h->next;
        } while (h != face->he0);
        hull.planes.Append({face->normal, face->centroid, face->offset});
    }
    if (hull.vertices.Count() > 0)
        hull.centroid = sum / hull.vertices.Count();

    ZTools::Dict<int, int> seen;
    for (const auto& entry : faces) {
        const Face* face = entry.value;
        const HalfEdge* h = face->he0;
        do {
            const Vertex* tail = h->prev->head;
            const Vertex* head = h->head;
            // Both half-edges of an edge give one key: 3-7 and 7-3 both give 196615. Ids must stay
            // below 65536 for keys to be distinct.
            const int key = std::min(tail->id, head->id) * 65536 + std::max(tail->id, head->id);
            if (seen.Set(key, 1))
                hull.edges.Append({index[tail->id], index[head->id]});
            // In-plane normal of the side: an edge along +x on a face with normal +z gives -y,
            // which points outward if the ring runs counterclockwise about the normal. The offset
            // makes the distance zero on the edge.
            const Trivex normal = (head->point - tail->point).Cross(face->normal).Normalized();
            hull.sides.Append({normal, Trivex(), -normal.Dot(tail->point)});
            h = h->next;
        } while (h != face->he0);
        // Running total after each face, in the order of hull.planes: faces of 4 and 3 sides
        // append 4 and 7.
        hull.sideStarts.Append(hull.sides.Count());
    }
}

// ---------------------------------------------------------------- debug output

void BezHullGen::Dump() const
{
    std::cerr << "Face he verts\n";
    for (const auto& entry : faces) {
        const Face* face = entry.value;
        std::cerr << face->id << " " << face->he0->id;
        const HalfEdge* h = face->he0;
        do {
            std::cerr << " " << h->head->id;
            h = h->next;
        } while (h != face->he0);
        std::cerr << "\n";
    }
    std::cerr << "\nEdge head tail face opp n p\n";
    for (const auto& entry : halfEdges) {
        const HalfEdge* h = entry.value;
        auto idOf = [](const auto* record) { return record ? record->id : -1; };
        // Missing links print as -1. Without a prev, the tail is read from the opposite
        // half-edge's head.
        std::cerr << h->id << " " << idOf(h->head) << " "
                  << (h->prev ? idOf(h->prev->head) : idOf(h->opposite ? h->opposite->head : nullptr))
                  << " " << idOf(h->face) << " " << idOf(h->opposite) << " " << idOf(h->next) << " "
                  << idOf(h->prev) << "\n";
    }
}

// Writes drawing records to standard output, while Dump uses the error stream. All input vertices
// appear, including those on no face, each with its id as a label.
void BezHullGen::Plot() const
{
    auto point = [](const Trivex& p) { std::cout << p.x << " " << p.y << " " << p.z; };
    for (const Vertex& v : vertices) {
        std::cout << "v ";
        point(v.point);
        std::cout << "\nt ";
        point(v.point);
        std::cout << " " << v.id << "\n";
    }
    for (const auto& entry : faces) {
        const Face* face = entry.value;
        std::cout << "p " << FaceVertexCount(face);
        const HalfEdge* h = face->he0;
        do {
            std::cout << " ";
            point(h->head->point);
            h = h->next;
        } while (h != face->he0);
        std::cout << "\n";
    }
    for (const auto& entry : edges) {
        const Edge* edge = entry.value;
        std::cout << "e ";
        point(edge->he->opposite->head->point);
        std::cout << " ";
        point(edge->he->head->point);
        std::cout << "\n";
    }
    std::cout << "f\n";
}

} // namespace Msh3D
