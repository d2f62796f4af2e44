/*
 * Implements the small building blocks of the front: ranks for queued faces and candidate
 * vertices, orientation-free face keys, table records and edge-ring nodes. A vertex queue copies a
 * face's corners and works out a solid angle only when a comparison asks for it. Ring nodes come
 * from a pool shared by all edges, so releasing that pool invalidates every ring at once. Ids in
 * rings and face sides carry a sign for direction, which some queries strip and others keep.
 */
#include "mesher/generate/VolumeMesh.h"

#include "base/Assert.h"
#include "base/MinMax.h"

#include <cmath>
#include <numbers>

namespace Msh3D {

using ZTools::Trivex;

namespace {

double SharpestAngle(const VolumeMesh::Face& face)
{
    // The default index 15 means no edge has been ranked yet; 1000 exceeds any real angle, so such
    // a face sorts behind those with one.
    return face.sharpestEdge < 4 ? face.edgeAngles[face.sharpestEdge] : 1000.0;
}

// The solid angle that the triangle (a, b, c) with normal n subtends at p,
// negated when p lies behind the triangle.
double SolidAngleKey(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& n, const Trivex& p)
{
    const Trivex corners[3] = {a, b, c};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Trivex& x = corners[i];
        const Trivex w = x - p;
        const Trivex e1 = corners[(i + 2) % 3] - x;
        const Trivex e2 = corners[(i + 1) % 3] - x;
        const Trivex u1 = e1.Cross(w);
        // The order w × e2, opposite to e1 × w, makes delta equal π minus the dihedral angle along
        // the line from p to x, so π - delta below is that dihedral angle.
        const Trivex u2 = w.Cross(e2);
        const double lengths = u1.Length() * u2.Length();
        // With p on a corner or in line with a side, the cross product vanishes; cosine 1 avoids
        // dividing by zero.
        double cosine = lengths > 0.0 ? u1.Dot(u2) / lengths : 1.0;
        // Rounding can push the quotient just past ±1, where acos would return NaN.
        cosine = ZTools::MinOf(1.0, ZTools::MaxOf(-1.0, cosine));
        const double delta = std::acos(cosine);
        sum += e2.Cross(e1).Dot(n) > 0.0 ? std::numbers::pi - delta : std::numbers::pi + delta;
    }
    // Spherical excess: with p at the origin and corners on the three unit axes, each angle is
    // π/2, so the key is 3π/2 - π = π/2, negated below if n points away from p.
    const double key = sum - std::numbers::pi;
    return (c - p).Dot(n) > 0.0 ? -key : key;
}

} // namespace

VolumeMesh::QueuedFace::QueuedFace(const Face* face)
    : sharpestAngle(SharpestAngle(*face)),
      area(face->area),
      failCount(face->failCount),
      generation(face->generation),
      id(face->id)
{
}

VolumeMesh::VertexPriorityQueue::VertexPriorityQueue(const Face& face, const ZTools::Dict<int, Vertex>& table,
                                                     int expectedSize)
    : Heap(expectedSize), normal(face.normal), vertices(&table)
{
    // Only three corners are copied, and the vertex table is merely pointed to, so it must outlive
    // the queue.
    for (int i = 0; i < 3; ++i)
        corners[i] = face.vertices[i]->position;
}

double VolumeMesh::VertexPriorityQueue::Key(int vertexId) const
{
    const Vertex* vertex = vertices->Find(vertexId);
    ZASSERT(vertex != nullptr);
    return SolidAngleKey(corners[0], corners[1], corners[2], normal, vertex->position);
}

double VolumeMesh::VertexPriorityQueue::SharedKey(int vertexId) const
{
    for (const ZTools::Pair<int, double>& known : knownKeys)
        if (known.first == vertexId)
            return known.second;
    const double key = Key(vertexId);
    // A noted key is never refreshed, so a vertex must not move while it is queued.
    knownKeys.Append({vertexId, key});
    return key;
}

VolumeMesh::RingNode* VolumeMesh::RingNodePool::Take(int faceId)
{
    RingNode* node = freeNodes;
    if (node)
        freeNodes = node->next;
    else
        node = blocks.Take();
    node->faceId = faceId;
    // A recycled node still links to the next free node, which must not leak into a ring.
    node->next = nullptr;
    return node;
}

void VolumeMesh::RingNodePool::Give(RingNode* node)
{
    // The caller must have unlinked the node from its ring first, because its next pointer is
    // overwritten here.
    node->faceId = 0;
    node->next = freeNodes;
    freeNodes = node;
}

void VolumeMesh::RingNodePool::Release()
{
    // The free list points into the blocks, so it has to be dropped with them.
    freeNodes = nullptr;
    blocks.Release();
}

namespace {

// A default record under an id the table does not hold. The new entry heads
// its chain, so the look-up that hands it out stops at the node just written;
// no walk of the chain before (a miss per node in a large table).
template <class Record>
Record& AddRecord(ZTools::Dict<int, Record>& table, int id)
{
    Record record;
    record.id = id;
    table.Add(id, record);
    return *table.Find(id);
}

} // namespace

VolumeMesh::VolumeMesh() = default;

VolumeMesh::~VolumeMesh() = default;

VolumeMesh::FaceKey VolumeMesh::KeyOf(int count, const int* ids)
{
    int sorted[4] = {};
    for (int i = 0; i < count; ++i)
        sorted[i] = ids[i];
    SortIds(count, sorted);
    // The largest of four ids is dropped: 9, 4, 7, 2 gives the key {2, 4, 7}.
    return FaceKey{{sorted[0], sorted[1], sorted[2]}};
}

VolumeMesh::FaceKey VolumeMesh::KeyOf(const Face& face)
{
    int ids[4] = {};
    const int count = face.CornerCount();
    for (int i = 0; i < count; ++i)
        ids[i] = face.vertices[i]->id;
    return KeyOf(count, ids);
}

bool VolumeMesh::MatchesKey(const FaceKey& key, const Face& face)
{
    // For key {2, 4, 7}, a face starting 4, 7 or 7, 2 matches and one starting 4, 2 does not; a
    // first vertex outside the key gives false.
    const int first = face.vertices[0]->id;
    for (int k = 0; k < 3; ++k)
        if (key.ids[k] == first)
            return key.ids[(k + 1) % 3] == face.vertices[1]->id;
    return false;
}

void VolumeMesh::SortIds(int count, int* ids)
{
    for (int i = 1; i < count; ++i) {
        const int value = ids[i];
        int j = i;
        for (; j > 0 && ids[j - 1] > value; --j)
            ids[j] = ids[j - 1];
        ids[j] = value;
    }
}

VolumeMesh::Edge& VolumeMesh::AddEdgeRecord(int id)
{
    return AddRecord(edges, id);
}

VolumeMesh::Face& VolumeMesh::AddFaceRecord(int id)
{
    return AddRecord(faces, id);
}

VolumeMesh::Face& VolumeMesh::NewFaceRecord(int id)
{
    Face face;
    face.id = id;
    bool added = false;
    Face& stored = faces.FindOrAdd(id, face, added);
    // A record already under the id is reset to defaults in place, losing its links and queue
    // handle.
    if (!added)
        stored = face;
    return stored;
}

VolumeMesh::RingNode* VolumeMesh::NewRingNode(int faceId)
{
    return ringNodePool.Take(faceId);
}

ZTools::List<int> VolumeMesh::EdgeIdsOf(int faceId) const
{
    const Face& face = faces.Get(faceId);
    ZTools::List<int> ids;
    // Edge ids start at 1, so 0 in the fourth slot marks a triangle.
    const int count = face.edges[3] != 0 ? 4 : 3;
    for (int i = 0; i < count; ++i)
        ids.Append(std::abs(face.edges[i]));
    return ids;
}

ZTools::List<int> VolumeMesh::CornerIdsOf(int faceId) const
{
    const Face& face = faces.Get(faceId);
    ZTools::List<int> ids;
    for (int i = 0; i < face.CornerCount(); ++i)
        ids.Append(face.vertices[i]->id);
    return ids;
}

ZTools::List<int> VolumeMesh::FacesOfEdge(int edgeId) const
{
    ZTools::List<int> ids;
    for (const RingNode* node = edges.Get(edgeId).faceRing; node; node = node->next)
        ids.Append(node->faceId);
    return ids;
}

VolumeMesh::RingNode* VolumeMesh::RingNodeBefore(const Edge& edge, int faceId) const
{
    RingNode* previous = edge.faceRing;
    if (!previous)
        return nullptr;
    // The head is never compared: in the ring 5, -8, 3, face 8 yields node 5, while face 5 yields
    // the last node, its cyclic predecessor. An absent face also yields the last node, so the
    // result does not prove membership. The id passed must be positive.
    for (RingNode* node = previous->next; node; node = node->next) {
        if (std::abs(node->faceId) == faceId)
            return previous;
        previous = node;
    }
    return previous;
}

} // namespace Msh3D
