/*
 * Keeps the face adjacency of a mesh: each distinct face gets a positive id, a corner cycle and
 * two slots for the elements on its sides. The Add calls lead to AddElement, which lets CanAdd
 * check the faces before it fills free slots or enters new faces. The chains of faces per edge
 * wait until EnsureEdges builds them for the first operation that needs them. NextFaceAroundEdge
 * turns about an edge using those chains and the node positions, and WalkShell repeats that turn
 * to cover one element's surface. Arrays of pointers indexed by face id mirror the dictionaries
 * and must be kept in step with them.
 */
#include "topology/MeshTopo3D.h"

#include "base/ExceptBase.h"
#include "base/Prefetch.h"
#include "base/String.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace Z3D {

using ZTools::Dict;
using ZTools::ElemTopology;
using ZTools::FaceKey;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// Stands in until node_position is set. With every node at one place the adjacency still works,
// but NextFaceAroundEdge has no directions to compare, so the turns need real positions first.
Trivex PositionAtOrigin(int, void*) { return {}; }

/// Whether the face's corner cycle steps from `lower` straight to `upper`; true when `lower`
/// is not a corner of it.
bool CornersRunUpward(const MeshTopo3D::FaceRecord& record, int lower, int upper)
{
    // The modulo closes the cycle: for corners 5, 9, 2 the step from 2 to 5 is found at k = 2 and
    // gives true, while 2 to 9 gives false because 5 follows 2.
    for (int k = 0; k < record.count; ++k)
        if (record.corners[k] == lower)
            return record.corners[(k + 1) % record.count] == upper;
    return true;
}

// Compares every pair, which stays cheap because AddElement calls it for the four standard shapes
// alone: at most 28 comparisons for a brick's eight corners.
bool DistinctCorners(const int* corners, int count)
{
    for (int i = 1; i < count; ++i)
        for (int j = 0; j < i; ++j)
            if (corners[i] == corners[j])
                return false;
    return true;
}

// An element lies on a face when it holds either side; which slot it is in depends on the
// direction of its corner cycle.
bool HoldsElement(const MeshTopo3D::FaceRecord& record, int element)
{
    return record.slots[0] == element || record.slots[1] == element;
}

} // namespace

MeshTopo3D::MeshTopo3D() : node_position(PositionAtOrigin) {}

MeshTopo3D::MeshTopo3D(const MeshTopo3D& other)
{
    CopyFrom(other);
}

MeshTopo3D& MeshTopo3D::operator=(const MeshTopo3D& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// The dictionaries are copied first, then the two pointer arrays are rebuilt from this object's
// own entries. Copying the arrays directly would leave them pointing into the other topology's
// dictionaries.
void MeshTopo3D::CopyFrom(const MeshTopo3D& other)
{
    faces = other.faces;
    element_faces = other.element_faces;
    element_topology = other.element_topology;
    element_own_topology = other.element_own_topology;
    face_owners = other.face_owners;
    face_ids = other.face_ids;
    edge_heads = other.edge_heads;
    edge_links = other.edge_links;
    free_links = other.free_links;
    edges_built = other.edges_built;
    expected_edges = other.expected_edges;
    last_face_id = other.last_face_id;
    node_position = other.node_position;
    node_position_data = other.node_position_data;
    // The size is taken over from the source so that each copied id fits; ids without a face stay
    // null.
    face_records.assign(other.face_records.size(), nullptr);
    face_owner_records.assign(other.face_owner_records.size(), nullptr);
    for (auto entry : faces)
        face_records[static_cast<std::size_t>(entry.key)] = &entry.value;
    for (auto entry : face_owners)
        face_owner_records[static_cast<std::size_t>(entry.key)] = &entry.value;
}

const MeshTopo3D::FaceRecord& MeshTopo3D::Face(int face) const
{
    if (const FaceRecord* record = FindFace(face))
        return *record;
    throw ZTools::LookupError(ZTools::String::Format("no face %d", face));
}

// The test for a positive id comes first because a negative one would turn into a huge index. A
// face made by SplitQuadFaces has no owner record and ends in the LookupError.
MeshTopo3D::FaceOwnerRecord& MeshTopo3D::Owner(int face)
{
    const std::size_t at = static_cast<std::size_t>(face);
    if (face > 0 && at < face_owner_records.size() && face_owner_records[at])
        return *face_owner_records[at];
    throw ZTools::LookupError(ZTools::String::Format("no owner of face %d", face));
}

// Enters a face under an id the caller has already drawn from last_face_id. The arrays keep
// addresses of dictionary values, so this relies on those values staying in place while further
// faces are added.
void MeshTopo3D::EnterFace(int face, const FaceRecord& record, const FaceOwnerRecord* owner)
{
    const std::size_t at = static_cast<std::size_t>(face);
    if (at >= face_records.size()) {
        // Doubling, within the room Expect made while it lasts: the arrays
        // then never move, and pages past the ids in use are not touched.
        std::size_t size = std::max(at + 1, 2 * face_records.size());
        // With 8 entries, room for 10 and face 8, doubling asks for 16 and the cap makes it 10, so
        // nothing is reallocated.
        if (at < face_records.capacity())
            size = std::min(size, face_records.capacity());
        face_records.resize(size, nullptr);
        face_owner_records.resize(size, nullptr);
    }
    // Face ids are handed out once, so the tables never hold the id yet.
    faces.Add(face, record);
    face_records[at] = faces.Find(face);
    if (owner) {
        face_owners.Add(face, *owner);
        face_owner_records[at] = face_owners.Find(face);
    }
}

// Makes room ahead of a bulk load and changes no contents; negative counts are taken as zero. The
// edge estimate is only remembered while the edge tables wait, and EnsureEdges reserves by it
// later.
void MeshTopo3D::Expect(int faceCount, int edgeCount, int faceIdRoom)
{
    face_ids.Reserve(static_cast<std::size_t>(std::max(faceCount, 0)));
    if (edges_built)
        edge_heads.Reserve(static_cast<std::size_t>(std::max(edgeCount, 0)));
    else
        expected_edges = std::max(expected_edges, edgeCount);
    // The extra one is for index 0, which no face uses. With last_face_id 10, 5 faces and id room
    // 8 this gives 19 entries, for ids up to 18.
    const std::size_t ids =
        static_cast<std::size_t>(last_face_id) + static_cast<std::size_t>(std::max({faceCount, faceIdRoom, 0})) + 1;
    face_records.reserve(ids);
    face_owner_records.reserve(ids);
}

// Packs the sorted node pair into one number, so both directions of an edge share a key: nodes 7
// and 3 give 3 in the upper half and 7 in the lower. The casts to 32 bits unsigned keep a negative
// id from spreading its sign into the other half.
std::uint64_t MeshTopo3D::EdgeKey(int nodeA, int nodeB)
{
    const UPair<int> pair = ZTools::SortedPair(nodeA, nodeB);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pair.first)) << 32)
           | static_cast<std::uint32_t>(pair.second);
}

// The first link of the edge's chain, or -1 when no face uses the edge. This may build the edge
// tables, so a link index should be fetched through here and not from edge_heads directly.
int MeshTopo3D::EdgeHead(int nodeA, int nodeB) const
{
    EnsureEdges();
    const int* head = edge_heads.Find(EdgeKey(nodeA, nodeB));
    return head ? *head : -1;
}

void MeshTopo3D::AddTet(int element, const int corners[4])
{
    AddElement(ElemTopology::Tetrahedron(), element, corners);
}

void MeshTopo3D::AddPyramid(int element, const int corners[5])
{
    AddElement(ElemTopology::Pyramid(), element, corners);
}

void MeshTopo3D::AddWedge(int element, const int corners[6])
{
    AddElement(ElemTopology::Wedge(), element, corners);
}

void MeshTopo3D::AddBrick(int element, const int corners[8])
{
    // A brick whose edges 0-1 and 4-5 have shrunk to points is a wedge. Corners 1, 1, 2, 3, 5, 5,
    // 6, 7 become the wedge 1, 3, 2, 5, 7, 6. Bricks collapsed in another way go on as hexahedra.
    if (corners[0] == corners[1] && corners[4] == corners[5]) {
        const int wedge[6] = {corners[0], corners[3], corners[2], corners[4], corners[7], corners[6]};
        AddElement(ElemTopology::Wedge(), element, wedge);
        return;
    }
    AddElement(ElemTopology::Hexahedron(), element, corners);
}

// Tells whether every face of the element finds its side free, and leaves in known[j] the id of a
// face already held or 0 for a new one. The claims collect what the element itself would take, so
// two of its own faces on the same side clash as well.
bool MeshTopo3D::CanAdd(const AddedFaces& element, int known[6])
{
    // Each face side takes one element: the element that made the face holds slot 1, an
    // element seeing it the other way round slot 0. A side already taken rejects the new
    // element before anything changes; faces repeated within the element count too.
    struct Claim {
        FaceKey key;
        int face = -1;
        int second = -1; // second stored corner: tells the orientation
        bool taken[2] = {false, false};
    };
    // The faces are looked up first, all together, so that the misses on a
    // large mesh overlap instead of following one another.
    int found[6];
    for (int j = 0; j < element.count; ++j) {
        const int* face = face_ids.Find(element.keys[j]);
        found[j] = face ? *face : -1;
        if (face)
            ZTools::PrefetchLine(face_records[static_cast<std::size_t>(*face)]);
    }
    Claim claims[6];
    int claimCount = 0;
    for (int j = 0; j < element.count; ++j) {
        const int* rotated = element.rotated[j];
        const FaceKey& key = element.keys[j];
        known[j] = 0;
        Claim* claim = nullptr;
        for (int k = 0; k < claimCount && !claim; ++k)
            if (claims[k].key == key)
                claim = &claims[k];
        if (!claim) {
            claim = &claims[claimCount++];
            claim->key = key;
            if (found[j] >= 0) {
                const FaceRecord& record = Face(found[j]);
                claim->face = found[j];
                claim->second = record.corners[1];
                // Both -1 and the -2 set by MarkOpenFaces count as free, so a face marked open can
                // still receive an element.
                claim->taken[0] = record.slots[0] >= 0;
                claim->taken[1] = record.slots[1] >= 0;
            } else {
                // The first sight of a new face makes it the stored orientation, hence slot 1. If
                // the element repeats the face the other way round, the repeat takes slot 0.
                claim->second = rotated[1];
                claim->taken[1] = true;
                continue;
            }
        }
        known[j] = claim->face >= 0 ? claim->face : 0;
        // With stored corners 1, 2, 3, an arriving 1, 2, 3 asks for slot 1 and 1, 3, 2 asks for
        // slot 0.
        const int slot = rotated[1] == claim->second ? 1 : 0;
        if (claim->taken[slot]) {
            // The refusal is recorded on a face that was held before. A clash within the new
            // element on a face not yet entered has no owner record to mark.
            if (claim->face >= 0)
                Owner(claim->face).shareState = 2;
            return false;
        }
        claim->taken[slot] = true;
    }
    return true;
}

// Gives cache hints for the look-ups AddElement will make for the same table and corners; it
// changes no table and can be left out without altering a result.
void MeshTopo3D::Prefetch(const ElemTopology& table, const int* corners) const
{
    for (int j = 0; j < table.faceCount; ++j) {
        int rotated[4] = {-1, -1, -1, -1};
        const int count = table.RotatedFaceCorners(j, corners, rotated);
        face_ids.Prefetch(FaceKey::Of(count, rotated));
    }
    if (!edges_built)
        return;
    for (int i = 0; i < table.edgeCount; ++i)
        edge_heads.Prefetch(EdgeKey(corners[table.edges[i][0]], corners[table.edges[i][1]]));
}

// Meant to be called with `at` rising one by one. Each stage uses what an earlier call brought in:
// at 0 it touches the index for element 24, its entry for 16, the list's contents for 8 and the
// face records for 4. Stages past the end of the array are skipped.
void MeshTopo3D::PrefetchElementFaces(const std::vector<int>& elements, std::size_t at) const
{
    const std::size_t count = elements.size();
    if (at + 24 < count)
        element_faces.Prefetch(elements[at + 24]);
    if (at + 16 < count)
        element_faces.PrefetchFirst(elements[at + 16]);
    if (at + 8 < count)
        if (const ZTools::List<int>* list = element_faces.Find(elements[at + 8]); list && list->Count() > 0)
            ZTools::PrefetchLine(list->begin());
    if (at + 4 < count)
        if (const ZTools::List<int>* list = element_faces.Find(elements[at + 4]))
            for (const int face : *list)
                if (const FaceRecord* record = FindFace(face))
                    ZTools::PrefetchLine(record);
}

void MeshTopo3D::AddElement(const ElemTopology& table, int element, const int* corners)
{
    // The faces' keys once for the checks and the changes.
    AddedFaces own;
    own.count = table.faceCount;
    for (int j = 0; j < table.faceCount; ++j) {
        own.counts[j] = table.RotatedFaceCorners(j, corners, own.rotated[j]);
        own.keys[j] = FaceKey::Of(own.counts[j], own.rotated[j]);
    }
    // The comparison is by address, so a table with the same contents stored elsewhere counts as
    // the element's own.
    const bool shared = &table == &ElemTopology::Tetrahedron() || &table == &ElemTopology::Pyramid()
                        || &table == &ElemTopology::Wedge() || &table == &ElemTopology::Hexahedron();
    // The waiting edge tables are filled from the faces in id order, which
    // is the order of the pushes below only for an element whose corners
    // differ and whose table lists each edge's faces in ascending order.
    if (!edges_built && !(shared && DistinctCorners(corners, table.CornerCount())))
        EnsureEdges();
    // The checks stand before the first change to slots, ids or the element's entries, so an
    // element refused here leaves no partial adjacency behind.
    int knownFaces[6] = {};
    if (element_faces.Contains(element) || !CanAdd(own, knownFaces))
        throw InvalidMesh();
    bool created[6] = {};
    int faceIds[6] = {};
    List<int> faceList;
    for (int j = 0; j < table.faceCount; ++j) {
        const int* rotated = own.rotated[j];
        const int count = own.counts[j];
        // A face this element repeats is found again in the index once made.
        bool added = false;
        // The id offered to the index must equal the one drawn by ++last_face_id below; drawing an
        // id between the two would make the index and the records disagree.
        const int known = knownFaces[j] > 0 ? knownFaces[j] : face_ids.FindOrAdd(own.keys[j], last_face_id + 1, added);
        if (!added) {
            FaceRecord& record = *FindFace(known);
            record.slots[rotated[1] == record.corners[1] ? 1 : 0] = element;
            // A shareState of 1 means both sides have been filled. RemoveElement puts it back to 0
            // when one side is freed, and CanAdd sets 2 for a refused element.
            Owner(known).shareState = 1;
            faceIds[j] = known;
        } else {
            const int face = ++last_face_id;
            FaceRecord record;
            record.slots[1] = element;
            for (int k = 0; k < 4; ++k)
                record.corners[k] = rotated[k];
            record.count = count;
            const FaceOwnerRecord owner{element, j, table.CornerCount(), 0};
            EnterFace(face, record, &owner);
            faceIds[j] = face;
            created[j] = true;
        }
        faceList.Append(faceIds[j]);
    }
    // Known faces are already in the chains, so only the created ones are pushed; pushing the
    // others would list them twice. While the edge tables wait nothing is pushed, since
    // EnsureEdges will find these faces in face_records.
    for (int i = 0; edges_built && i < table.edgeCount; ++i) {
        const int faceA = table.edgeFaces[i][0];
        const int faceB = table.edgeFaces[i][1];
        const int nodeA = corners[table.edges[i][0]];
        const int nodeB = corners[table.edges[i][1]];
        if (created[faceA])
            PushEdgeFace(nodeA, nodeB, faceIds[faceA]);
        if (created[faceB])
            PushEdgeFace(nodeA, nodeB, faceIds[faceB]);
    }
    // The element was checked absent above; its tables follow element_faces.
    element_faces.Add(element, std::move(faceList));
    if (shared) {
        element_topology.Add(element, &table);
    } else {
        // The null entry in element_topology sends RemoveElement to element_own_topology for the
        // table.
        element_own_topology.Set(element, table);
        element_topology.Add(element, nullptr);
    }
}

// Does its work once and is const so that queries can call it, yet that first call writes the edge
// tables. Threads that query together therefore need it to have run beforehand.
void MeshTopo3D::EnsureEdges() const
{
    if (edges_built)
        return;
    edges_built = true;
    edge_heads.Reserve(static_cast<std::size_t>(expected_edges));
    // Every face held was made by an element with distinct corners, after
    // those of the elements before it and in the order of its table's
    // faces; each of its edges was pushed then, the edge's two faces in
    // ascending order. A chain so holds its faces in ascending id order,
    // and pushing every face's edges in id order makes the same chains.
    for (std::size_t face = 1; face < face_records.size(); ++face) {
        // Ids of removed faces and the unused tail of the array are null.
        const FaceRecord* record = face_records[face];
        if (!record)
            continue;
        for (int k = 0; k < record->count; ++k)
            PushEdgeFace(record->corners[k], record->corners[(k + 1) % record->count], static_cast<int>(face));
    }
}

// Puts the face at the front of the edge's chain, taking a link from the free list before growing
// the array. Pushing face 4 and then 9 makes the chain 9, 4, end.
void MeshTopo3D::PushEdgeFace(int nodeA, int nodeB, int face) const
{
    const std::uint64_t key = EdgeKey(nodeA, nodeB);
    int link = free_links;
    if (link >= 0) {
        free_links = edge_links[static_cast<std::size_t>(link)].next;
    } else {
        link = static_cast<int>(edge_links.size());
        edge_links.emplace_back();
    }
    bool added = false;
    int& head = edge_heads.FindOrAdd(key, link, added);
    // For a new edge the head already equals the new link, so using it as the next link would make
    // the chain point at itself; -1 ends it instead.
    edge_links[static_cast<std::size_t>(link)] = EdgeLink{face, added ? -1 : head};
    head = link;
}

void MeshTopo3D::RemoveEdgeFace(int nodeA, int nodeB, int face)
{
    const std::uint64_t key = EdgeKey(nodeA, nodeB);
    int* head = edge_heads.Find(key);
    if (!head)
        return;
    // The first link of the face goes; an edge left without faces goes too.
    int* from = head;
    for (int link = *head; link >= 0; link = edge_links[static_cast<std::size_t>(link)].next) {
        EdgeLink& entry = edge_links[static_cast<std::size_t>(link)];
        if (entry.face == face) {
            *from = entry.next;
            // The link joins the free list once the chain has been led past it. The walk has to
            // stop here, because its next field now leads into the free list.
            entry.next = free_links;
            free_links = link;
            break;
        }
        from = &entry.next;
    }
    if (*head < 0)
        edge_heads.Remove(key);
}

// The corners must be those AddElement received, which for a collapsed brick are the six wedge
// corners. The first loop checks every face and the second changes them, so a LookupError from
// those checks leaves the element in place.
void MeshTopo3D::RemoveElement(int element, const int* corners)
{
    EnsureEdges();
    const ElemTopology* shared = element_topology.Get(element);
    const ElemTopology& table = shared ? *shared : element_own_topology.Get(element);
    int faceIds[6];
    FaceKey keys[6];
    for (int j = 0; j < table.faceCount; ++j) {
        int rotated[4] = {-1, -1, -1, -1};
        const int count = table.RotatedFaceCorners(j, corners, rotated);
        keys[j] = FaceKey::Of(count, rotated);
        const int* face = face_ids.Find(keys[j]);
        if (!face)
            throw ZTools::LookupError(ZTools::String::Format("element %d has a face not held", element));
        faceIds[j] = *face;
        const FaceRecord& record = Face(faceIds[j]);
        if (record.slots[0] != element && record.slots[1] != element)
            throw ZTools::LookupError(ZTools::String::Format("element %d is not on face %d", element, faceIds[j]));
    }
    for (int j = 0; j < table.faceCount; ++j) {
        FaceRecord* record = FindFace(faceIds[j]);
        if (!record)
            continue; // a face listed twice by a degenerate element is already gone
        // An element holding both sides of a face frees slot 0 at its first listing and keeps the
        // face alive through slot 1; the repeated listing then frees that slot and drops the face.
        const int slot = record->slots[0] == element ? 0 : 1;
        record->slots[slot] = -1;
        const int other = record->slots[1 - slot];
        if (other >= 0) {
            Owner(faceIds[j]).shareState = 0;
            continue;
        }
        // Without an element on either side the face leaves its edge chains, the dictionary, the
        // pointer array and the index. The chains go first because the record's corners are needed
        // to find them. The id is not handed out again before Clear.
        for (int k = 0; k < record->count; ++k)
            RemoveEdgeFace(record->corners[k], record->corners[(k + 1) % record->count], faceIds[j]);
        faces.Remove(faceIds[j]);
        face_records[static_cast<std::size_t>(faceIds[j])] = nullptr;
        face_ids.Remove(keys[j]);
    }
    element_faces.Remove(element);
    element_topology.Remove(element);
    element_own_topology.Remove(element);
}

// Turns the sides empty at this moment into -2. A side freed later by RemoveElement becomes -1, so
// IsOpenFace can tell the original outer faces from those opened since.
void MeshTopo3D::MarkOpenFaces()
{
    for (auto entry : faces)
        for (int& slot : entry.value.slots)
            if (slot == -1)
                slot = -2;
}

bool MeshTopo3D::IsOpenFace(int face) const
{
    const FaceRecord& record = Face(face);
    return record.slots[0] == -2 || record.slots[1] == -2;
}

// Cuts each quadrilateral along the diagonal from corner 0 to corner 2. A face 1, 2, 3, 4 keeps
// its id as 1, 2, 3, and a new face gets 3, 4, 1. Both run the same way round, so both take the
// same elements on the same slots.
void MeshTopo3D::SplitQuadFaces()
{
    EnsureEdges();
    // The ids are collected first because the loop below adds faces to the dictionary this one
    // walks.
    List<int> quads;
    for (const auto& entry : faces)
        if (entry.value.count == 4)
            quads.Append(entry.key);
    for (const int face : quads) {
        FaceRecord& record = *FindFace(face);
        const int c0 = record.corners[0], c1 = record.corners[1], c2 = record.corners[2], c3 = record.corners[3];
        FaceRecord half;
        half.slots[0] = record.slots[0];
        half.slots[1] = record.slots[1];
        half.corners[0] = c2;
        half.corners[1] = c3;
        half.corners[2] = c0;
        half.count = 3;
        record.corners[0] = c0;
        record.corners[1] = c1;
        record.corners[2] = c2;
        record.corners[3] = -1;
        record.count = 3;
        const int added = ++last_face_id;
        EnterFace(added, half, nullptr);   // the half has no owner record of its own
        // Edges c0-c1 and c1-c2 stay with the old face. The other two move to the new half, and
        // the diagonal gets both.
        RemoveEdgeFace(c2, c3, face);
        RemoveEdgeFace(c3, c0, face);
        PushEdgeFace(c2, c3, added);
        PushEdgeFace(c3, c0, added);
        PushEdgeFace(c0, c2, added);
        PushEdgeFace(c0, c2, face);
        // The new half goes at the end of each element's list, so list positions before it still
        // match the element table's faces.
        for (const int element : half.slots)
            if (List<int>* list = element >= 0 ? element_faces.Find(element) : nullptr)
                list->Append(added);
    }
}

// The key is the same for both directions of the corner cycle, which is how two neighbours meet on
// one face. After SplitQuadFaces the four corners of a quadrilateral still lead to the half that
// kept its id.
int MeshTopo3D::FaceId(int count, const int* corners) const
{
    if (count != 3 && count != 4)
        return -1;
    const int* face = face_ids.Find(FaceKey::Of(count, corners));
    return face ? *face : -1;
}

// Reports the element that made the face and the face's place in its table, also when that element
// has since been removed and a neighbour keeps the face. The outputs are left untouched when false
// is returned.
bool MeshTopo3D::FaceOwner(int count, const int* corners, int& element, int& localFace, int& cornerCount) const
{
    const int face = FaceId(count, corners);
    const FaceOwnerRecord* owner = face >= 0 ? face_owners.Find(face) : nullptr;
    if (!owner)
        return false;
    element = owner->element;
    localFace = owner->localFace;
    cornerCount = owner->cornerCount;
    return true;
}

List<int> MeshTopo3D::FacesOnEdge(int nodeA, int nodeB) const
{
    List<int> faceIds;
    VisitEdgeFaces(EdgeHead(nodeA, nodeB), [&faceIds](int face) { faceIds.Append(face); });
    return faceIds;
}

// Finds the neighbours of `face` in the turn about the edge: first the last one met, second the
// first one met, counting from `face` towards the normal. With other faces at 90 and 270 degrees
// the result is the one at 270, then the one at 90. A single other face is returned twice, and
// none gives -1 twice.
UPair<int> MeshTopo3D::NextFaceAroundEdge(int face, int nodeA, int nodeB) const
{
    // Faces at a key this close to +-1 lie on the half-plane of `face` itself.
    constexpr double kOwnHalfPlane = 0.9999999999;
    constexpr double kTie = 1e-7;
    const int onEdge = EdgeHead(nodeA, nodeB);
    if (onEdge < 0)
        return {-1, -1};
    // The axis runs from the lower node to the higher whichever way the edge is given, so the
    // sense of the turn depends on the ids alone.
    const Trivex origin = Position(std::min(nodeA, nodeB));
    const Trivex axis = (Position(std::max(nodeA, nodeB)) - origin).Normalized();

    // The unit direction from the edge towards the face's third node, perpendicular to the
    // edge. A face without a third node reuses the one found before.
    int thirdNode = std::min(nodeA, nodeB);
    auto direction = [&](const FaceRecord& record) {
        // Three corners suffice for a quadrilateral too, since an edge takes up at most two of
        // them.
        for (int k = 0; k < 3; ++k)
            if (record.corners[k] != nodeA && record.corners[k] != nodeB) {
                thirdNode = record.corners[k];
                break;
            }
        const Trivex offset = Position(thirdNode) - origin;
        return (offset - axis * offset.Dot(axis)).Normalized();
    };
    // This comes before the loop so that a face without a third node has this face's node to fall
    // back on.
    const Trivex reference = direction(Face(face));
    const Trivex normal = axis.Cross(reference);

    int clockwise = -1, counter = -1, clockwiseTie = -1, counterTie = -1;
    double clockwiseKey = 1.0, counterKey = -1.0;
    for (int link = onEdge; link >= 0; link = edge_links[static_cast<std::size_t>(link)].next) {
        const int other = edge_links[static_cast<std::size_t>(link)].face;
        if (other == face)
            continue;
        const FaceRecord& record = Face(other);
        const Trivex s = direction(record);
        const double x = s.Dot(reference);
        const double y = s.Dot(normal);
        // The cosine of half the angle, negated past 180 degrees, falls steadily through the turn:
        // about 0.707 at 90 degrees, 0 at 180 and -0.707 at 270. The largest key is thus the
        // nearest face and the smallest the farthest, without an inverse cosine. The test at -1
        // keeps rounding from giving the root a negative argument.
        double key = x <= -1.0 ? 0.0 : std::sqrt((1.0 + x) / 2.0);
        if (y < 0.0)
            key = -key;
        if (std::fabs(key) > kOwnHalfPlane) {
            // A face folded onto `face` could count as the start or the end of the turn, and its
            // slot 0 decides. The keys 10 and -10 lie outside the normal range, so no face at
            // another angle can displace it.
            if (record.slots[0] < 0) {
                counter = other;
                counterKey = 10.0;
                counterTie = -1;
            } else {
                clockwise = other;
                clockwiseKey = -10.0;
                clockwiseTie = -1;
            }
            continue;
        }
        // Every key that gets here is above -1 and below 1, so the first such face fills a side
        // that is still unset, and a lone face fills both.
        if (key > counterKey) {
            counter = other;
            counterKey = key;
            counterTie = -1;
        } else if (counter >= 0 && counterKey - key <= kTie) {
            counterTie = other;
        }
        if (key < clockwiseKey) {
            clockwise = other;
            clockwiseKey = key;
            clockwiseTie = -1;
        } else if (clockwise >= 0 && key - clockwiseKey <= kTie) {
            clockwiseTie = other;
        }
    }
    // Among faces at practically the same angle, one with no element on slot 0 is preferred.
    if (counterTie >= 0 && Face(counterTie).slots[0] < 0)
        counter = counterTie;
    if (clockwiseTie >= 0 && Face(clockwiseTie).slots[0] < 0)
        clockwise = clockwiseTie;
    return {clockwise >= 0 ? clockwise : counter, counter >= 0 ? counter : clockwise};
}

// Collects in `visited` the faces of the element's surface reached across edges from its first
// face, and in `nodes` their corners; both are emptied first. The stack replaces recursion, each
// entry remembering the edge it has reached.
void MeshTopo3D::WalkShell(int element, Dict<int, int>& visited, Dict<int, int>& nodes) const
{
    visited.Clear();
    nodes.Clear();
    const int first = element_faces.Get(element)[0];
    List<FaceStackData> stack;
    auto enter = [&](int face, bool flip) {
        const FaceRecord& record = Face(face);
        visited.Set(face, 1);
        for (int k = 0; k < record.count; ++k)
            nodes.Set(record.corners[k], 1);
        FaceStackData entry;
        entry.face = face;
        entry.record = record;
        entry.flip = flip;
        stack.Append(entry);
    };
    // The flip records that the element sits on slot 0, where the stored corner cycle runs against
    // the element's own view of the face.
    enter(first, Face(first).slots[0] == element);

    // Every face enters once and every entry is popped after its edges, so the walk ends.
    while (stack.Count() > 0) {
        FaceStackData& top = stack[-1];
        if (++top.edge >= top.record.count) {
            stack.RemoveLast();
            continue;
        }
        const int c = top.record.corners[top.edge];
        const int d = top.record.corners[(top.edge + 1) % top.record.count];
        const bool upward = c < d;
        // Copied because `enter` appends to the stack, which may move the entry `top` refers to;
        // `top` is not used after that call.
        const bool topFlip = top.flip;
        const UPair<int> around = NextFaceAroundEdge(top.face, c, d);
        // The sense of the turn reverses both with the edge's direction and with the flip, so the
        // two cancel when they change together.
        int next = upward == topFlip ? around.second : around.first;
        // The turn reaches the element's own face when its face tables point out of it;
        // with tables pointing into the element it reaches the neighbour's face instead,
        // and the element's other face on this edge is the one of its shell.
        if (next < 0 || !HoldsElement(Face(next), element)) {
            const int head = EdgeHead(c, d);
            if (head < 0)
                throw ZTools::LookupError(ZTools::String::Format("no face on the edge %d-%d", c, d));
            for (int link = head; link >= 0; link = edge_links[static_cast<std::size_t>(link)].next) {
                const int other = edge_links[static_cast<std::size_t>(link)].face;
                if (other != top.face && HoldsElement(Face(other), element)) {
                    next = other;
                    break;
                }
            }
        }
        if (next < 0 || visited.Contains(next))
            continue;
        // Neighbouring faces seen from the same side run along their shared edge in opposite
        // directions. If the stored cycles do so, the flip carries over; if both run the same way,
        // it is inverted.
        const bool runs = CornersRunUpward(Face(next), std::min(c, d), std::max(c, d));
        enter(next, (runs != topFlip) == upward);
    }
}

// Starts over with face ids from 1 and the edge tables waiting again. The node position function
// and its data are kept.
void MeshTopo3D::Clear()
{
    faces.Clear();
    edge_heads.Clear();
    // Swapping with an empty vector gives the memory back, which clear() need not do. The free
    // list is reset with it, as its indices point into this array.
    std::vector<EdgeLink>().swap(edge_links);
    free_links = -1;
    edges_built = false;
    expected_edges = 0;
    face_ids.Clear();
    std::vector<FaceRecord*>().swap(face_records);
    std::vector<FaceOwnerRecord*>().swap(face_owner_records);
    element_own_topology.Clear();
    element_faces.Clear();
    element_topology.Clear();
    face_owners.Clear();
    last_face_id = 0;
}

void MeshTopo3D::Write(std::ostream& out) const
{
    EnsureEdges();
    out << last_face_id << '\n' << faces.Count() << '\n' << "Faces:\n";
    for (const auto& entry : faces) {
        const FaceRecord& record = entry.value;
        out << ' ' << entry.key << ": (" << record.slots[0] << ',' << record.slots[1] << ")(" << record.corners[0]
            << ',' << record.corners[1] << ',' << record.corners[2] << ")\n";
    }
    // The look-up tables in key order.
    std::vector<std::pair<std::uint64_t, int>> edges;
    edge_heads.ForEach([&edges](std::uint64_t key, int head) { edges.emplace_back(key, head); });
    std::sort(edges.begin(), edges.end());
    out << edges.size() << '\n';
    for (const auto& [key, head] : edges) {
        const List<int> onEdge = FacesOnEdge(static_cast<int>(key >> 32), static_cast<int>(key & 0xffffffffu));
        out << ' ' << static_cast<int>(key >> 32) << ' ' << static_cast<int>(key & 0xffffffffu) << ' '
            << onEdge.Count();
        for (const int face : onEdge)
            out << ' ' << face;
        out << '\n';
    }
    std::vector<std::pair<FaceKey, int>> keys;
    face_ids.ForEach([&keys](const FaceKey& key, int face) { keys.emplace_back(key, face); });
    std::sort(keys.begin(), keys.end(), [](const auto& x, const auto& y) {
        // Compares all four slots of the key, though three are written, so faces that share the
        // first three still have a fixed order.
        return std::lexicographical_compare(x.first.slots, x.first.slots + 4, y.first.slots, y.first.slots + 4);
    });
    out << keys.size() << '\n';
    for (const auto& [key, face] : keys)
        out << ' ' << key.slots[0] << ' ' << key.slots[1] << ' ' << key.slots[2] << ' ' << face << '\n';
    out << element_faces.Count() << '\n';
    for (const auto& entry : element_faces)
        out << ' ' << entry.key << ' ' << (entry.value.Count() > 0 ? entry.value[0] : -1) << '\n';
}

// Unlike Write, gives all four corners and orders the faces by id, without needing the edge
// tables.
void MeshTopo3D::WriteSortedFaces(std::ostream& out) const
{
    List<int> ids;
    for (const auto& entry : faces)
        ids.Append(entry.key);
    // Compares instead of subtracting, so that ids far apart cannot overflow.
    ids.Sort([](int a, int b) { return a < b ? -1 : a > b ? 1 : 0; });
    for (const int face : ids) {
        const FaceRecord& record = Face(face);
        out << ' ' << face << ": (" << record.slots[0] << ',' << record.slots[1] << ")(" << record.corners[0] << ','
            << record.corners[1] << ',' << record.corners[2] << ',' << record.corners[3] << ")\n";
    }
}

} // namespace Z3D
