/*
 * Edits the topology of a solid model in place: flipping faces, splitting edges and detaching
 * faces from edges. A face loop lists signed edge ids, the sign giving the direction of travel,
 * while an edge holds a linked chain of signed face uses, so both sides have to change together.
 * SplitEdge turns an id into its end vertices for SplitEdgeAt, which makes or reuses two halves
 * and has ReplaceSplitEdge rewrite the loops. Faces are also filed under the minimum vertex of
 * their loop, so a split takes them out of that index before their loops change and files them
 * again afterwards.
 */
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// Signs are ignored, so a face counts as held whichever way it uses the edge.
bool ChainHoldsFace(const List<int>& uses, int face)
{
    for (int use : uses) {
        if (std::abs(use) == std::abs(face))
            return true;
    }
    return false;
}

int CountOf(const List<int>& list, int value)
{
    int count = 0;
    for (int x : list)
        count += x == value ? 1 : 0;
    return count;
}

} // namespace

SolidModel::FaceRef* SolidModel::NewFaceRef(int faceId, bool reversed, FaceRef* next)
{
    return faceRefPool.Take(reversed ? -faceId : faceId, next);
}

// Unlinks one use only, the first that matches whatever its sign; a face that runs along the edge
// twice needs two calls. An edge that loses its last use is erased, but its vertex-pair key stays
// for the caller to remove.
void SolidModel::RemoveFaceUse(int signedEdgeId, int faceId)
{
    const int edgeId = std::abs(signedEdgeId);
    EdgeData& edge = edges.Get(edgeId);
    edge.ordered = false;
    FaceRef** link = &edge.faceRefs;
    while (*link && std::abs((*link)->face) != std::abs(faceId))
        link = &(*link)->next;
    if (!*link)
        return;
    // The node is not given back: the pool frees its blocks with the model.
    *link = (*link)->next;
    if (!edge.faceRefs)
        edges.Remove(edgeId);
}

void SolidModel::FlipFace(int faceId)
{
    const int f = std::abs(faceId);
    FaceData& face = faces.Get(f);
    std::swap(face.region0, face.region1);
    // A copy, because the loop below overwrites the entries it would still have to read.
    const List<int> old = face.edgeLoop;
    const int k = old.Count();
    if (k == 0)
        return;
    // The last edge keeps its place so that the vertices come out exactly reversed: {1, 2, 3} over
    // vertices A, B, C becomes {-2, -1, -3} over C, B, A.
    for (int j = 0; j < k - 1; ++j)
        face.edgeLoop[j] = -old[k - 2 - j];
    face.edgeLoop[k - 1] = -old[k - 1];

    // The inner loop negates all of this face's uses on an edge at once. An edge the face passes
    // twice must be visited once, or the second visit would undo the first.
    List<int> seen;
    for (int e : old) {
        if (CountOf(seen, std::abs(e)) > 0)
            continue;
        seen.Append(std::abs(e));
        for (FaceRef* use = edges.Get(std::abs(e)).faceRefs; use; use = use->next) {
            if (std::abs(use->face) == f)
                use->face = -use->face;
        }
    }

    // Vertex i of the old loop is vertex k - 1 - i of the new one: keep the
    // duplicate-face index pointing at the right place.
    const UPair<int> minimum = MinVertexOfLoop(FaceVertices(f));
    if (List<UPair<int>>* entries = facesByMinVertex.Find(minimum.first)) {
        for (UPair<int>& entry : *entries) {
            if (entry.first == f) {
                entry.second = k - 1 - entry.second;
                break;
            }
        }
    }
}

// Appends without looking for an older entry, so a face already filed has to be unindexed first.
void SolidModel::IndexFaceByMinVertex(int faceId)
{
    const UPair<int> minimum = MinVertexOfLoop(FaceVertices(faceId));
    if (List<UPair<int>>* entries = facesByMinVertex.Find(minimum.first))
        entries->Append({faceId, minimum.second});
    else
        facesByMinVertex.Set(minimum.first, List<UPair<int>>{{faceId, minimum.second}});
}

// The vertex must be the one the face was filed under; a face that is not found there is ignored.
void SolidModel::UnindexFace(int faceId, int minVertex)
{
    List<UPair<int>>* entries = facesByMinVertex.Find(minVertex);
    if (!entries)
        return;
    for (int i = 0; i < entries->Count(); ++i) {
        if ((*entries)[i].first == faceId) {
            entries->RemoveAt(i);
            return;
        }
    }
}

void SolidModel::RebuildEdgeIdIndex()
{
    edgeIdByVertices.Clear();
    for (const auto entry : edges)
        edgeIdByVertices.Set(EdgeKey::Of(entry.value.vertex0, entry.value.vertex1), entry.key);
}

bool SolidModel::SplitEdge(int edgeId, int newVertex, const Trivex& position, int kind)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const EdgeData* edge = edges.Find(std::abs(edgeId));
    if (!edge)
        return false;
    return SplitEdgeAt(edge->vertex0, newVertex, edge->vertex1, position, kind);
}

bool SolidModel::SplitEdgeAt(int a, int newVertex, int c, const Trivex& position, int kind)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    const int n = newVertex;
    if (n == a || n == c)
        return false;
    const int* found = edgeIdByVertices.Find(EdgeKey::Of(a, c));
    if (!found || !edges.Contains(*found))
        return false;
    const int oldEdge = *found;
    // The halves follow the stored direction of the edge, which may be opposite to the order of a
    // and c.
    const int start = edges.Get(oldEdge).vertex0;
    const int end = edges.Get(oldEdge).vertex1;
    const List<int> oldUses = EdgeFaces(oldEdge);

    // A face's geometry may fail to re-triangulate after the split: split
    // copies before anything changes, so that a failure leaves the model as it was.
    ZTools::Dict<int, TrimmedFace> splitGeometry;
    for (int use : oldUses) {
        const int f = std::abs(use);
        const TrimmedFace* geometry = faceGeometry.Find(f);
        if (!geometry || splitGeometry.Contains(f))
            continue;
        TrimmedFace split = *geometry;
        split.SplitEdge(n, position, a, c);
        splitGeometry.Set(f, std::move(split));
    }
    edgeIdByVertices.Remove(EdgeKey::Of(a, c));

    const int halves[2] = {EdgeId(start, n), EdgeId(n, end)};
    int signs[2] = {1, 1};
    bool reused = false;
    for (int k = 0; k < 2; ++k) {
        EdgeData* half = edges.Find(halves[k]);
        if (!half) {
            EdgeData made;
            made.vertex0 = k == 0 ? start : n;
            made.vertex1 = k == 0 ? n : end;
            for (int use : oldUses)
                made.faceRefs = faceRefPool.Take(use, made.faceRefs);
            edges.Set(halves[k], made);
            continue;
        }
        // The new vertex was joined to this end before: the half exists.
        reused = true;
        // A reused half may run against the old edge. Its sign is then -1, so that the signed
        // halves still lead from start through n to end.
        if ((k == 0 && half->vertex0 != start) || (k == 1 && half->vertex1 != end))
            signs[k] = -1;
        const List<int> present = EdgeFaces(halves[k]);
        for (int use : oldUses) {
            if (!ChainHoldsFace(present, use))
                half->faceRefs = faceRefPool.Take(use * signs[k], half->faceRefs);
        }
    }

    // The new vertex may become the minimum: loop 4, 7, 9 split by vertex 2 moves from key 4 to
    // key 2. The old key can only be worked out while the loops are unchanged.
    for (int use : oldUses)
        UnindexFace(std::abs(use), MinVertexOfLoop(FaceVertices(use)).first);
    edges.Remove(oldEdge);

    // Only the faces that ran along the old edge change; others on an
    // existing half keep their loops and index entries.
    List<int> touched;
    for (int k = 0; k < 2; ++k) {
        // Dropping a spike in an earlier pass can have erased this half.
        if (!edges.Contains(halves[k]))
            continue;
        for (int use : EdgeFaces(halves[k])) {
            const int f = std::abs(use);
            if (!ChainHoldsFace(oldUses, f))
                continue;
            touched.AppendUnique(f);
            ReplaceSplitEdge(f, oldEdge, halves[0] * signs[0], halves[1] * signs[1], reused);
        }
    }

    for (int f : touched) {
        if (TrimmedFace* split = splitGeometry.Find(f))
            faceGeometry.Get(f) = std::move(*split);
        IndexFaceByMinVertex(f);
        const int passages = CountOf(FaceVertices(f), n);
        List<int>* list = vertexFaces.Find(n);
        if (!list) {
            vertexFaces.Set(n, List<int>());
            list = vertexFaces.Find(n);
        }
        // The list holds a face once per passage through n, so only the missing entries are added:
        // two passages with one entry present append one.
        for (int i = CountOf(*list, f); i < passages; ++i)
            list->Append(f);
    }

    const VertexData* first = vertices.Find(a);
    const VertexData* last = vertices.Find(c);
    // The new vertex inherits only the flags both ends carry: 6 and 3 share 2.
    const int shared = first && last ? first->flags & last->flags : 0;
    vertices.Set(n, VertexData{position, kind | shared});
    return true;
}

// Both halves come signed along the old edge. With edge 5 split into 8 and 9, a loop entry 5
// becomes 8, 9 and -5 becomes -9, -8.
void SolidModel::ReplaceSplitEdge(int faceId, int oldEdge, int first, int second, bool reused)
{
    List<int>& loop = faces.Get(faceId).edgeLoop;
    List<int> replaced(loop.Count() + 2);
    bool changed = false;
    for (int e : loop) {
        if (e == oldEdge) {
            replaced.Append(first);
            replaced.Append(second);
            changed = true;
        } else if (e == -oldEdge) {
            replaced.Append(-second);
            replaced.Append(-first);
            changed = true;
        } else {
            replaced.Append(e);
        }
    }
    loop = replaced;
    // A face met on both halves comes here twice. The second time the old edge is gone from its
    // loop, and the spike search goes on only if a half was reused.
    if (!changed && !reused)
        return;

    // A face that now runs along a half there and back loses that spike: a
    // half joined to this end before, or the tip of a slit whose last side
    // was split (the face's geometry drops that tip too).
    const int count = loop.Count();
    for (int k = 0; k < count; ++k) {
        const int e = std::abs(loop[k]);
        const int next = (k + 1) % count;
        if ((e != std::abs(first) && e != std::abs(second)) || std::abs(loop[next]) != e)
            continue;
        if (!reused && loop[next] != -loop[k])
            continue;
        const EdgeData& half = edges.Get(e);
        // Taken by value now, since the removals below may erase the edge that half refers to.
        const EdgeKey key = EdgeKey::Of(half.vertex0, half.vertex1);
        RemoveFaceUse(e, faceId);
        // A new half received a use for each pass along the old edge, so a slit tip leaves two to
        // remove. A reused half was given no second use for a face it already held.
        if (!reused && edges.Contains(e))
            RemoveFaceUse(e, faceId);
        if (!edges.Contains(e))
            edgeIdByVertices.Remove(key);
        // The higher index goes first so that the lower stays valid, also when the pair wraps from
        // the last entry to entry 0.
        loop.RemoveAt(std::max(k, next));
        loop.RemoveAt(std::min(k, next));
        return;
    }
}

} // namespace Msh3D
