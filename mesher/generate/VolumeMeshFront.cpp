#include "mesher/generate/VolumeMesh.h"

#include "base/Assert.h"
#include "base/IdRoom.h"
#include "base/MinMax.h"
#include "base/Prefetch.h"

#include <cmath>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// Position of the fourth tetrahedron corner, given the positions of a face's
// corner 0 (row) and corner 2 (column) in the tetrahedron's corner list.
constexpr int kFourthCorner[4][4] = {{-1, 3, 1, 2}, {2, -1, 3, 0}, {3, 0, -1, 1}, {1, 2, 0, -1}};

// The corner position of the vertex id in a tetrahedron, -1 when absent.
int TetCornerIndex(const VolumeMesh::TetCorners& corners, int vertexId)
{
    for (int i = 0; i < 4; ++i)
        if (corners[i] == vertexId)
            return i;
    return -1;
}

} // namespace

VolumeMesh::Vertex* VolumeMesh::AddVertex(const Trivex& position)
{
    return StoreVertex(ZTools::TakeNextId(nextVertexId, "node"), position);
}

VolumeMesh::Vertex* VolumeMesh::StoreVertex(int id, const Trivex& position)
{
    Vertex vertex;
    vertex.id = id;
    vertex.position = position;
    vertices.Set(id, vertex);
    if (vertexTree)
        vertexTree->Insert(position, id);
    return vertices.Find(id);
}

void VolumeMesh::AddInputTriangle(int a, int b, int c)
{
    const int ids[3] = {a, b, c};
    AddInputRotated(3, ids);
}

void VolumeMesh::AddInputQuad(int a, int b, int c, int d)
{
    const int ids[4] = {a, b, c, d};
    AddInputRotated(4, ids);
}

void VolumeMesh::AddInputRotated(int count, const int* ids)
{
    int first = 0;
    for (int i = 1; i < count; ++i)
        if (ids[i] < ids[first])
            first = i;
    Vertex* corners[4] = {};
    for (int i = 0; i < count; ++i)
        corners[i] = &vertices.Get(ids[(first + i) % count]);
    AddInputFace(count, corners);
}

void VolumeMesh::AttachEdges(Face& face, int count)
{
    // The sides' look-ups each wait on a bucket, then on the entry it leads
    // to, then on the edge record: all sides' buckets are asked for first,
    // then their entries, then their records, so that the misses overlap.
    ZTools::UPair<int> keys[4];
    Edge* hinted[4] = {};
    bool looked[4] = {};
    int foundIds[4] = {};
    for (int i = 0; i < count; ++i) {
        keys[i] = ZTools::SortedPair(face.vertices[i]->id, face.vertices[(i + 1) % count]->id);
        edgeIdByKey.Prefetch(keys[i]);
    }
    for (int i = 0; i < count; ++i) {
        hinted[i] = HintedEdge(keys[i]);
        // A corner that no live edge ends at (a vertex just placed) has no
        // edge to find: the walk of the key's chain, a miss or two in a large
        // table, is spared.
        looked[i] = !hinted[i] && face.vertices[i]->useCount > 0 && face.vertices[(i + 1) % count]->useCount > 0;
        if (looked[i])
            edgeIdByKey.PrefetchFirst(keys[i]);
    }
    for (int i = 0; i < count; ++i) {
        if (!looked[i])
            continue;
        const int* found = edgeIdByKey.Find(keys[i]);
        foundIds[i] = found ? *found : 0;
        if (found)
            edges.Prefetch(*found);
    }
    for (int i = 0; i < count; ++i)
        if (foundIds[i] != 0)
            edges.PrefetchFirst(foundIds[i]);
    for (int i = 0; i < count; ++i) {
        Vertex* from = face.vertices[i];
        Vertex* to = face.vertices[(i + 1) % count];
        const ZTools::UPair<int>& key = keys[i];
        if (Edge* edge = hinted[i]) {
            face.edges[i] = edge->start == from ? edge->id : -edge->id;
            face.sideEdges[i] = edge;
            continue;
        }
        // A corner may have come into use with an earlier side's new edge.
        if (!looked[i] && from->useCount > 0 && to->useCount > 0) {
            const int* found = edgeIdByKey.Find(key);
            foundIds[i] = found ? *found : 0;
        }
        if (foundIds[i] != 0) {
            Edge& edge = edges.Get(foundIds[i]);
            face.edges[i] = edge.start == from ? edge.id : -edge.id;
            face.sideEdges[i] = &edge;
            continue;
        }
        const int id = nextEdgeId++;
        Edge& edge = AddEdgeRecord(id);
        edge.start = from;
        edge.end = to;
        edgeIdByKey.Add(key, id);
        from->useCount += 1;
        to->useCount += 1;
        face.edges[i] = id;
        face.sideEdges[i] = &edge;
    }
}

void VolumeMesh::NoteEdgeHints(const Face& face)
{
    const int count = face.CornerCount();
    for (int i = 0; i < count && edgeHintCount < 16; ++i)
        edgeHints[edgeHintCount++] = {ZTools::SortedPair(face.vertices[i]->id, face.vertices[(i + 1) % count]->id),
                                      face.sideEdges[i]};
}

VolumeMesh::Edge* VolumeMesh::HintedEdge(const ZTools::UPair<int>& key) const
{
    for (int h = 0; h < edgeHintCount; ++h) {
        if (!(edgeHints[h].key == key))
            continue;
        // The key's edge, unless the closing has ended it.
        Edge* edge = edgeHints[h].edge;
        ZASSERT(!edge || (edgeIdByKey.Find(key) && *edgeIdByKey.Find(key) == edge->id));
        return edge;
    }
    return nullptr;
}

void VolumeMesh::ComputeFaceGeometry(Face& face, bool triangleOnly) const
{
    const int count = triangleOnly ? 3 : face.CornerCount();
    const Trivex& c0 = face.vertices[0]->position;
    const Trivex& c1 = face.vertices[1]->position;
    const Trivex& c2 = face.vertices[2]->position;
    const Trivex cross = (c2 - c1).Cross(c0 - c1);
    face.normal = cross.Normalized();
    face.area = 0.5 * cross.Length();
    Trivex sum = c0 + c1 + c2;
    if (count == 4) {
        const Trivex& c3 = face.vertices[3]->position;
        face.area += 0.5 * (c0 - c3).Cross(c2 - c3).Length();
        sum += c3;
    }
    face.centroid = sum / count;
    if (count == 3) {
        face.planeOffset = -face.normal.Dot(c0);
        ComputeSidePlanes(face);
    }
}

void VolumeMesh::InsertIntoRing(Edge& edge, int signedFaceId)
{
    RingNode* node = NewRingNode(signedFaceId);
    RingNode* first = edge.faceRing;
    if (!first) {
        edge.faceRing = node;
        return;
    }
    if (!first->next) {
        if (signedFaceId < 0) {
            node->next = first;
            edge.faceRing = node;
        } else {
            first->next = node;
        }
        LinkFaces(faces.Get(std::abs(signedFaceId)), faces.Get(std::abs(first->faceId)), edge);
        return;
    }

    const Trivex t = (edge.end->position - edge.start->position).Normalized();
    auto directionOf = [this, &t](int signedId) {
        const Trivex& n = faces.Get(std::abs(signedId)).normal;
        return (signedId > 0 ? n.Cross(t) : t.Cross(n)).Normalized();
    };
    const Trivex w1 = directionOf(first->faceId);
    const Trivex v = t.Cross(w1).Normalized();
    auto pseudoAngleOf = [&](int signedId) {
        const Trivex w = directionOf(signedId);
        return PseudoAngle(Trivex(1.0, 0.0, 0.0), Trivex(w.Dot(w1), w.Dot(v), 0.0).Normalized());
    };

    const double angle = pseudoAngleOf(signedFaceId);
    const bool twoFaces = first->next->next == nullptr;
    double previousAngle = 1.0;
    RingNode* previous = first;
    for (RingNode* current = first->next;; current = current->next) {
        const double currentAngle = pseudoAngleOf(current->faceId);
        // Two faces in one half-plane (the two sides of a crack): the new face
        // goes between them on the side their orientation leaves open.
        if (twoFaces && previousAngle == 1.0 && (currentAngle == 1.0 || currentAngle == -1.0)) {
            if (first->faceId <= 0) {
                edge.faceRing = current;
                current->next = node;
                node->next = first;
                first->next = nullptr;
            } else {
                first->next = node;
                node->next = current;
                current->next = nullptr;
            }
            break;
        }
        if (currentAngle == 1.0 || (previousAngle > angle && angle > currentAngle)) {
            previous->next = node;
            node->next = current;
            break;
        }
        if (!current->next) {
            current->next = node;
            break;
        }
        previousAngle = currentAngle;
        previous = current;
    }

    RingNode* partner = nullptr;
    if (signedFaceId <= 0) {
        partner = RingNodeBefore(edge, std::abs(signedFaceId));
    } else {
        partner = node->next ? node->next : edge.faceRing;
    }
    if (partner && partner != node && (partner->faceId > 0) != (signedFaceId > 0))
        LinkFaces(faces.Get(std::abs(signedFaceId)), faces.Get(std::abs(partner->faceId)), edge);
}

void VolumeMesh::AddInputFace(int count, Vertex* const corners[])
{
    ZASSERT(count == 3 || count == 4);
    Face& face = NewFaceRecord(nextFaceId++);
    face.generation = 0;
    for (int i = 0; i < count; ++i)
        face.vertices[i] = corners[i];
    AttachEdges(face, count);
    for (int i = 0; i < count; ++i) {
        const int id = corners[i]->id;
        if (id >= nextVertexId)
            nextVertexId = id + 1;
        boundaryVertexIds.Set(id, 0);
    }
    ComputeFaceGeometry(face, false);
    for (int i = 0; i < count; ++i)
        InsertIntoRing(*face.sideEdges[i], face.edges[i] > 0 ? face.id : -face.id);
    bool added = false;
    face.keySlot = &faceIdByKey.FindOrAdd(KeyOf(face), face.id, added);
    *face.keySlot = face.id;
}

int VolumeMesh::AddFrontFace(const int corners[3], int generation, int element, int* keySlot)
{
    const int stored[3] = {corners[0], corners[2], corners[1]};
    const FaceKey key = KeyOf(3, stored);
    // An entry of 0 is one the caller made for this face: no face had the key.
    bool added = false;
    if (!keySlot)
        keySlot = &faceIdByKey.FindOrAdd(key, 0, added);
    // A key that no face ever had has no element slots either: only opening
    // a face makes them.
    const bool neverOpened = *keySlot == 0;
    const int id = neverOpened ? nextFaceId++ : std::abs(*keySlot);
    Face& face = AddFaceRecord(id);
    for (int i = 0; i < 3; ++i)
        face.vertices[i] = &vertices.Get(stored[i]);
    face.generation = generation;

    const bool matches = MatchesKey(key, face);
    const ElementSlots opened = matches ? ElementSlots{-1, element} : ElementSlots{element, -1};
    if (neverOpened) {
        faceElements.Add(id, opened);
    } else {
        ElementSlots& slots = faceElements.FindOrAdd(id, opened, added);
        if (!added)
            slots[matches == (mode == 3) ? 0 : 1] = element;
    }

    AttachEdges(face, 3);
    ComputeFaceGeometry(face, true);
    face.targetSize = octree ? octree->SizeAt(face.centroid) : 0.0;
    for (int i = 0; i < 3; ++i)
        InsertIntoRing(*face.sideEdges[i], face.edges[i] > 0 ? id : -id);
    *keySlot = id;
    face.keySlot = keySlot;
    face.queueHandle = frontQueue.PushWithHandle(QueuedFace(&face));
    faceBoxes.Insert(FaceBox(face), &face);
    return id;
}

void VolumeMesh::AddPyramid(const int corners[5], int element)
{
    int faceIds[5];
    int faceCorners[5][3];
    const int generation = PyramidFaces(corners, faceIds, faceCorners);
    ZASSERT(faceIds[0] > 0);
    for (int f = 0; f < 5; ++f)
        if (faceIds[f] > 0)
            CloseFace(faceIds[f], element);
    // The base is the open quadrilateral the pyramid stands on; only the
    // triangles can be new.
    for (int f = 1; f < 5; ++f)
        if (faceIds[f] == 0)
            AddFrontFace(faceCorners[f], generation + 1, element);
    pyramidNodes.Set(element, PyramidCorners{corners[0], corners[1], corners[2], corners[3], corners[4]});
}

int VolumeMesh::AddTetrahedron(const int corners[4], int element, const Face* base)
{
    if (mode != 3)
        tetNodes.Prefetch(element);
    int faceIds[4];
    int faceCorners[4][3];
    int* keySlots[4];
    const int generation = TetFaces(corners, faceIds, faceCorners, keySlots, base);
    ZTools::UPair<int> newSides[6];
    const int newSideCount = PrefetchNewSides(corners, faceIds, faceCorners, newSides);
    // The faces to close are looked up together, and the parts of their
    // records that the hints and the closing read asked for, before any is
    // read; so are the buckets that the new faces' records go into.
    const Face* closing[4] = {};
    for (int f = 0; f < 4; ++f)
        if (faceIds[f] > 0)
            closing[f] = faces.Find(faceIds[f]);
    int freshId = nextFaceId;
    for (int f = 0; f < 4; ++f) {
        if (closing[f]) {
            ZTools::PrefetchLine(&closing[f]->neighbours);
            ZTools::PrefetchLine(&closing[f]->sideEdges);
        }
        if (faceIds[f] == 0)
            faces.Prefetch(*keySlots[f] == 0 ? freshId++ : std::abs(*keySlots[f]));
    }
    edgeHintCount = 0;
    for (int f = 0; f < 4; ++f)
        if (closing[f])
            NoteEdgeHints(*closing[f]);
    // The closings after the first find their edges' records in cache.
    for (int h = 0; h < edgeHintCount; ++h)
        ZTools::PrefetchLine(edgeHints[h].edge);
    for (int f = 0; f < 4; ++f)
        if (faceIds[f] > 0)
            CloseFace(faceIds[f], element, keySlots[f]);
    // The buckets asked for above have landed by now.
    for (int s = 0; s < newSideCount; ++s)
        edgeIdByKey.PrefetchFirst(newSides[s]);
    int lastOpened = -1;
    for (int f = 0; f < 4; ++f)
        if (faceIds[f] == 0)
            lastOpened = AddFrontFace(faceCorners[f], generation + 1, element, keySlots[f]);
    edgeHintCount = 0;
    if (mode != 3) {
        const TetCorners tet{corners[0], corners[1], corners[2], corners[3]};
        // A positive id is a new element's: no entry to replace, so no walk
        // of the chain (a miss per entry in a large table).
        if (element > 0)
            tetNodes.Add(element, tet);
        else
            tetNodes.Set(element, tet);
    }
    return lastOpened;
}

int VolumeMesh::PrefetchNewSides(const int corners[4], const int faceIds[4], const int faceCorners[4][3],
                                 ZTools::UPair<int> keys[6]) const
{
    // A side of a new face that no closed face has is looked up by its key
    // when both its corners are in use; its bucket is asked for while the
    // closed faces are handled. A side lies on two faces of the tetrahedron:
    // this one and the one without its third corner.
    const int all = corners[0] ^ corners[1] ^ corners[2] ^ corners[3];
    int leftOut[4];
    for (int f = 0; f < 4; ++f)
        leftOut[f] = all ^ faceCorners[f][0] ^ faceCorners[f][1] ^ faceCorners[f][2];
    int count = 0;
    for (int f = 0; f < 4; ++f) {
        if (faceIds[f] != 0)
            continue;
        for (int j = 0; j < 3; ++j) {
            const int third = faceCorners[f][(j + 2) % 3];
            int other = 0;
            while (other < 4 && leftOut[other] != third)
                ++other;
            // Each side of two new faces once.
            if (other < 4 && faceIds[other] == 0 && other > f) {
                keys[count] = ZTools::SortedPair(faceCorners[f][j], faceCorners[f][(j + 1) % 3]);
                edgeIdByKey.Prefetch(keys[count++]);
            }
        }
    }
    return count;
}

int VolumeMesh::CloseFaceWithVertex(const Face& face, const Vertex& vertex)
{
    const int corners[4] = {face.vertices[0]->id, face.vertices[1]->id, face.vertices[2]->id, vertex.id};
    const int element = nextElementId++;
    return AddTetrahedron(corners, element, face.CornerCount() == 3 ? &face : nullptr);
}

void VolumeMesh::Rerank(const Face& face)
{
    if (QueuedFace* entry = frontQueue.EntryOf(face.queueHandle))
        *entry = QueuedFace(&face);
}

void VolumeMesh::CloseFace(int faceId, int element, int* keySlot)
{
    Face* face = faces.Find(faceId);
    ZASSERT(face != nullptr);
    if (!face)
        return;
    const int count = face->CornerCount();
    // Each side's ring walk waits on its edge, then on the ring's nodes: the
    // edges and their first two ring nodes are asked for before any side is
    // handled, so that the sides' misses overlap.
    Edge* const* sideEdges = face->sideEdges;
    for (int i = 0; i < count; ++i) {
        ZASSERT(sideEdges[i] && sideEdges[i]->id == std::abs(face->edges[i]));
        ZTools::PrefetchLine(sideEdges[i]);
        if (face->neighbours[i] != 0)
            faces.Prefetch(std::abs(face->neighbours[i]));
    }
    for (int i = 0; i < count; ++i)
        if (sideEdges[i]->faceRing)
            ZTools::PrefetchLine(sideEdges[i]->faceRing);
    ZTools::UPair<int> endingKeys[4];
    int endingCount = 0;
    for (int i = 0; i < count; ++i) {
        const RingNode* ring = sideEdges[i]->faceRing;
        if (ring && ring->next)
            ZTools::PrefetchLine(ring->next);
        // A side whose ring holds this face alone ends with it, and so does
        // its entry in the key table: its bucket, then the entry it leads to.
        if (ring && !ring->next) {
            endingKeys[endingCount] = ZTools::SortedPair(face->vertices[i]->id, face->vertices[(i + 1) % count]->id);
            edgeIdByKey.Prefetch(endingKeys[endingCount++]);
        }
    }
    for (int k = 0; k < endingCount; ++k)
        edgeIdByKey.PrefetchFirst(endingKeys[k]);
    for (int i = 0; i < count; ++i) {
        Edge& edge = *sideEdges[i];
        // An edge that this removal ends held this face alone, so no face
        // replaces it and the record is not read again.
        int next = RemoveFromRing(edge, faceId);
        if (next == faceId)
            next = -1;
        if (face->neighbours[i] == 0 || face->neighbourEdge[i] >= 4)
            continue;
        Face* neighbour = faces.Find(std::abs(face->neighbours[i]));
        if (!neighbour)
            continue;
        const int side = face->neighbourEdge[i];
        Face* replacement = next > 0 && next != neighbour->id ? faces.Find(next) : nullptr;
        if (replacement) {
            LinkFaces(*neighbour, *replacement, edge);
        } else {
            const bool ranked = neighbour->sharpestEdge == side;
            neighbour->neighbours[side] = 0;
            neighbour->neighbourEdge[side] = 15;
            // sharpestEdge is left as it is: a face whose sharpest side lost
            // its neighbour ranks as having no sharp wedge. Ranking it by its
            // next sharpest side instead was measured to lower the smallest
            // dihedral angles (cube 112: 13.5 to 12.2 degrees), so the queue
            // keeps this order on purpose.
            neighbour->edgeAngles[side] = 1000.0;
            if (ranked)
                Rerank(*neighbour);
        }
    }
    if (face->queueHandle) {
        frontQueue.Remove(face->queueHandle);
        face->queueHandle = nullptr;
    }
    faceBoxes.RemoveIfPresent(faceId);
    const FaceKey key = KeyOf(*face);
    if (!keySlot)
        keySlot = face->keySlot;
    ZASSERT(!keySlot || keySlot == faceIdByKey.Find(key));
    if (keySlot)
        *keySlot = -faceId;
    else
        faceIdByKey.Set(key, -faceId);
    if (ElementSlots* slots = faceElements.Find(faceId))
        (*slots)[MatchesKey(key, *face) == (mode == 3) ? 1 : 0] = element;
    faces.Remove(faceId);
}

int VolumeMesh::RemoveFromRing(int edgeId, int faceId)
{
    Edge* edge = edges.Find(edgeId);
    return edge ? RemoveFromRing(*edge, faceId) : -1;
}

int VolumeMesh::RemoveFromRing(Edge& edge, int faceId)
{
    if (!edge.faceRing)
        return -1;
    int length = 0;
    RingNode* node = nullptr;
    RingNode* before = nullptr;
    RingNode* last = nullptr;
    for (RingNode* current = edge.faceRing; current; current = current->next) {
        ++length;
        if (!node && std::abs(current->faceId) == faceId) {
            node = current;
            before = last;
        }
        last = current;
    }
    if (!node)
        return -1;
    int result = -1;
    if (length % 2 == 1) {
        const RingNode* following = node->next ? node->next : edge.faceRing;
        const RingNode* preceding = before ? before : last;
        result = std::abs(node->faceId <= 0 ? following->faceId : preceding->faceId);
    }
    if (before)
        before->next = node->next;
    else
        edge.faceRing = node->next;
    ringNodePool.Give(node);
    if (edge.faceRing)
        return result;

    for (Vertex* end : {edge.start, edge.end}) {
        end->useCount -= 1;
        if (end->useCount == 0 && vertexTree && vertexTree->ContainsId(end->id))
            vertexTree->Remove(end->id);
    }
    for (int h = 0; h < edgeHintCount; ++h)
        if (edgeHints[h].edge == &edge)
            edgeHints[h].edge = nullptr;
    edgeIdByKey.Remove(ZTools::SortedPair(edge.start->id, edge.end->id));
    const int edgeId = edge.id;
    edges.Remove(edgeId);
    return result;
}

int VolumeMesh::DeleteElementBehind(int faceId, int element)
{
    const Face* face = faces.Find(faceId);
    if (!face)
        return -1;
    const FaceKey key = KeyOf(*face);
    const ElementSlots* slots = faceElements.Find(faceId);
    const int tet = slots ? (*slots)[MatchesKey(key, *face) ? 1 : 0] : 0;
    const TetCorners* tetCorners = tetNodes.Find(tet);
    if (!tetCorners)
        return -1;
    const int corners[4] = {face->vertices[0]->id, face->vertices[1]->id, face->vertices[2]->id, 0};
    const int i = TetCornerIndex(*tetCorners, corners[0]);
    const int j = TetCornerIndex(*tetCorners, corners[2]);
    if (i < 0 || j < 0 || kFourthCorner[i][j] < 0)
        return -1;
    const int fourth = (*tetCorners)[kFourthCorner[i][j]];
    const Vertex* vertex = vertices.Find(fourth);
    if (vertexTree && vertex && !vertexTree->ContainsId(fourth))
        vertexTree->Insert(vertex->position, fourth);
    faceElements.Remove(faceId);
    tetNodes.Remove(tet);
    const int tetrahedron[4] = {corners[0], corners[1], corners[2], fourth};
    return AddTetrahedron(tetrahedron, element, face->CornerCount() == 3 ? face : nullptr);
}

ZTools::Pair<VolumeMesh::Vertex*, VolumeMesh::Vertex*> VolumeMesh::NeighbourCandidates(const Face& face) const
{
    // The first look at a face taken from the queue: its neighbours' records
    // are asked for together.
    for (int i = 0; i < 3; ++i)
        if (face.neighbours[i] != 0)
            faces.Prefetch(std::abs(face.neighbours[i]));
    Vertex* across[3];
    for (int i = 0; i < 3; ++i)
        across[i] = face.edgeAngles[i] < 3.0 ? VertexAcross(face, i) : nullptr;
    Vertex* p = across[0];
    Vertex* q = across[1];
    Vertex* r = across[2];
    if (p == q)
        return {p, r};
    if (q == r)
        return {r, p};
    if (p == r)
        return {p, q};
    return {nullptr, nullptr};
}

ZTools::RangeSearchTree::AABB VolumeMesh::FaceBox(const Face& face) const
{
    Trivex low = face.vertices[0]->position;
    Trivex high = low;
    for (int i = 1; i < face.CornerCount(); ++i) {
        const Trivex& p = face.vertices[i]->position;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = ZTools::MinOf(low[axis], p[axis]);
            high[axis] = ZTools::MaxOf(high[axis], p[axis]);
        }
    }
    const double grow = 0.05 * (high - low).Length();
    ZTools::RangeSearchTree::AABB box;
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = low[axis] - grow;
        box.max[axis] = high[axis] + grow;
    }
    box.id = face.id;
    return box;
}

void VolumeMesh::BuildFaceBoxes()
{
    ZTools::List<ZTools::RangeSearchTree::AABB> boxes;
    ZTools::List<const Face*> held;
    for (const auto entry : faces) {
        boxes.Append(FaceBox(entry.value));
        held.Append(&entry.value);
    }
    faceBoxes.Build(boxes.Count(), boxes.begin(), held.begin());
}

} // namespace Msh3D
