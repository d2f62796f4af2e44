#include "mesher/frontend/FindMeshBound.h"

#include "base/Assert.h"
#include "base/Platform.h"
#include "base/Prefetch.h"

#include <algorithm>

namespace Msh3D {

using ZTools::Dict;
using ZTools::FaceKey;
using ZTools::List;

namespace {

// Corner positions of each local face; the right-hand normal of a listed face
// points into a positively oriented element. -1 marks a triangle.
const int kBoundTetFaces[4][4] = {{0, 1, 2, -1}, {1, 3, 2, -1}, {2, 3, 0, -1}, {0, 3, 1, -1}};
const int kBoundPyramidFaces[5][4] = {{0, 1, 2, 3}, {0, 4, 1, -1}, {0, 3, 4, -1}, {1, 4, 2, -1}, {2, 4, 3, -1}};
const int kBoundWedgeFaces[5][4] = {{0, 3, 4, 1}, {2, 5, 3, 0}, {1, 4, 5, 2}, {0, 1, 2, -1}, {3, 5, 4, -1}};
const int kBoundHexFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                  {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};

int BoundCornerCount(const int* corners) { return corners[3] < 0 ? 3 : 4; }

FaceKey BoundKeyOf(const List<int>& corners) { return FaceKey::Of(corners.Count(), &corners[0]); }

/// The key a face was entered under, made again from its corners: kept
/// beside the records, the keys were a third of the face table's memory.
FaceKey KeyOfFace(const FindMeshBound::FaceRecord& face)
{
    return FaceKey::Of(BoundCornerCount(face.corners), face.corners);
}

FaceKey BoundTriangleKey(int a, int b, int c)
{
    const int corners[3] = {a, b, c};
    return FaceKey::Of(3, corners);
}

} // namespace

FindMeshBound::FindMeshBound(const Dict<int, int>& nodeFlagsValue) : nodeFlags(nodeFlagsValue) {}

void FindMeshBound::AddTetFaces(int element, int region, const int* nodes)
{
    AddElementFaces(element, region, nodes, 4, kBoundTetFaces);
}

void FindMeshBound::AddPyramidFaces(int element, int region, const int* nodes)
{
    AddElementFaces(element, region, nodes, 5, kBoundPyramidFaces);
}

void FindMeshBound::AddWedgeFaces(int element, int region, const int* nodes)
{
    AddElementFaces(element, region, nodes, 5, kBoundWedgeFaces);
}

void FindMeshBound::AddHexFaces(int element, int region, const int* nodes)
{
    AddElementFaces(element, region, nodes, 6, kBoundHexFaces);
}

void FindMeshBound::Expect(int elements, int nodes)
{
    expectedElements = std::max(expectedElements, elements);
    expectedNodes = std::max(expectedNodes, nodes);
    elementSlots.Expect(elements);
    nodeSlots.Expect(nodes);
    if (elements <= 0)
        return;
    // On a large region the tables grown by doubling were copied over and
    // over, and each copy touched fresh pages. A large mesh has about three
    // distinct faces per element or fewer (hexahedra three, tetrahedra two,
    // plus half of the boundary's) and at most six faces per element; a
    // table that needs more grows as before.
    const std::size_t count = static_cast<std::size_t>(elements);
    const std::size_t distinctFaces = 3 * count + count / 2;
    elementRegion.reserve(count);
    pieceParent.reserve(count);
    elementFaceStart.reserve(count);
    elementFaceCount.reserve(count);
    elementFaceList.reserve(6 * count);
    faces.reserve(distinctFaces);
    nextFaceAtNode.reserve(distinctFaces);
    if (nodes > 0)
        facesAtNode.reserve(static_cast<std::size_t>(nodes));
}

std::vector<std::pair<const void*, std::size_t>> FindMeshBound::ExpectedRoom() const
{
    // The tables filled once per face or per element; the node tables are
    // left, since only the faces' anchor nodes reach them.
    std::vector<std::pair<const void*, std::size_t>> room;
    const auto add = [&room](const auto& table) {
        room.emplace_back(table.data(), table.capacity() * sizeof(table[0]));
    };
    add(faces);
    add(nextFaceAtNode);
    add(elementFaceList);
    add(elementRegion);
    add(pieceParent);
    add(elementFaceStart);
    add(elementFaceCount);
    return room;
}

std::unique_ptr<FindMeshBound> FindMeshBound::EmptyLikeThis() const
{
    auto empty = std::make_unique<FindMeshBound>(nodeFlags);
    if (expectedElements >= 0 || expectedNodes >= 0)
        empty->Expect(expectedElements, expectedNodes);
    return empty;
}

int FindMeshBound::FindFace(const FaceKey& key) const
{
    const int slot = nodeSlots.Find(key.count == 3 ? key.slots[1] : key.slots[0]);
    if (slot == ZTools::IdSlots::kNone)
        return -1;
    for (int face = facesAtNode[static_cast<std::size_t>(slot)]; face >= 0;
         face = nextFaceAtNode[static_cast<std::size_t>(face)])
        if (KeyOfFace(faces[static_cast<std::size_t>(face)]) == key)
            return face;
    return -1;
}

const int* FindMeshBound::FacesOfSlot(int slot, int& count) const
{
    count = elementFaceCount[static_cast<std::size_t>(slot)];
    return elementFaceList.data() + elementFaceStart[static_cast<std::size_t>(slot)];
}

Dict<int, int>& FindMeshBound::MembersOfRegion(int region)
{
    // Elements mostly come in runs of one region: the run's table is asked
    // for once.
    if (lastMembers && region == lastRegion)
        return *lastMembers;
    const int* knownIndex = regionIndexOf.Find(region);
    const int regionIndex = knownIndex ? *knownIndex : regionCount;
    if (!knownIndex) {
        regionIndexOf.Set(region, regionCount);
        regionNumberOf.Set(regionCount, region);
        regionElements.Set(regionCount, Dict<int, int>());
        ++regionCount;
    }
    lastRegion = region;
    lastMembers = &regionElements.Get(regionIndex);
    return *lastMembers;
}

void FindMeshBound::AddElementFaces(int element, int region, const int* nodes, int faceCount,
                                    const int (*faceTable)[4])
{
    ZASSERT(faceCount >= 0 && faceCount <= 6);
    // The element's faces are keyed first and the heads of their anchors'
    // chains asked for together: on a large region each is a cache miss,
    // and so they overlap instead of following one another.
    int faceCorners[6][4];
    FaceKey keys[6];
    for (int local = 0; local < faceCount; ++local) {
        int* corners = faceCorners[local];
        for (int k = 0; k < 4; ++k)
            corners[k] = faceTable[local][k] >= 0 ? nodes[faceTable[local][k]] : -1;
        if (faceTable[local][3] >= 0 && corners[3] < 0)
            faceMetThrice = true;
        keys[local] = FaceKey::Of(BoundCornerCount(corners), corners);
        const int slot = nodeSlots.Find(keys[local].count == 3 ? keys[local].slots[1] : keys[local].slots[0]);
        if (slot != ZTools::IdSlots::kNone && static_cast<std::size_t>(slot) < facesAtNode.size())
            ZTools::PrefetchLine(&facesAtNode[static_cast<std::size_t>(slot)]);
    }

    const int elementSlot = elementSlots.FindOrAdd(element);
    // Slots are handed out one after another, so a new one is the next entry.
    const bool newElement = static_cast<std::size_t>(elementSlot) >= elementRegion.size();
    if (newElement) {
        elementRegion.push_back(0);
        elementFaceStart.push_back(0);
        elementFaceCount.push_back(0);
        pieceParent.push_back(elementSlot);
    } else {
        elementRegistersAgain = true;
    }
    elementRegion[static_cast<std::size_t>(elementSlot)] = region;
    // An element met for the first time is in no member table yet.
    if (newElement)
        MembersOfRegion(region).Add(element, 0);
    else
        MembersOfRegion(region).Set(element, 0);

    elementFaceStart[static_cast<std::size_t>(elementSlot)] = static_cast<int>(elementFaceList.size());
    elementFaceCount[static_cast<std::size_t>(elementSlot)] = faceCount;
    for (int local = 0; local < faceCount; ++local) {
        const int* corners = faceCorners[local];
        const FaceKey& key = keys[local];
        if (const int known = FindFace(key); known >= 0) {
            FaceRecord& face = faces[static_cast<std::size_t>(known)];
            // A second owner's local face is set with it, whatever the id.
            if (face.secondLocal >= 0)
                faceMetThrice = true;
            if (!faceMetThrice && !elementRegistersAgain) {
                const int firstSlot = elementSlots.Find(face.firstOwner);
                if (elementRegion[static_cast<std::size_t>(firstSlot)] == region)
                    JoinPieces(firstSlot, elementSlot);
            }
            face.secondOwner = element;
            face.secondLocal = local;
            elementFaceList.push_back(known);
            continue;
        }
        FaceRecord face;
        face.firstOwner = element;
        face.firstLocal = local;
        for (int k = 0; k < 4; ++k)
            face.corners[k] = corners[k];
        const int index = static_cast<int>(faces.size());
        faces.push_back(face);
        // Most anchors hold faces already: their slot is found without the call.
        const int anchorNode = key.count == 3 ? key.slots[1] : key.slots[0];
        const int knownAnchor = nodeSlots.Find(anchorNode);
        const int anchor = knownAnchor != ZTools::IdSlots::kNone ? knownAnchor : nodeSlots.FindOrAdd(anchorNode);
        if (static_cast<std::size_t>(anchor) == facesAtNode.size())
            facesAtNode.push_back(-1);
        else if (static_cast<std::size_t>(anchor) > facesAtNode.size())
            facesAtNode.resize(static_cast<std::size_t>(anchor) + 1, -1);
        nextFaceAtNode.push_back(facesAtNode[static_cast<std::size_t>(anchor)]);
        facesAtNode[static_cast<std::size_t>(anchor)] = index;
        elementFaceList.push_back(index);
    }
}

void FindMeshBound::Compute()
{
    ZASSERT(!computed);
    computed = true;
    SplitRegions();
    FindBoundary();
}

int FindMeshBound::OtherOwner(const FaceRecord& face, int element) const
{
    return face.firstOwner == element ? face.secondOwner : face.firstOwner;
}

int FindMeshBound::PieceOf(int slot)
{
    // Each step halves the path to the root.
    while (pieceParent[static_cast<std::size_t>(slot)] != slot) {
        int& parent = pieceParent[static_cast<std::size_t>(slot)];
        parent = pieceParent[static_cast<std::size_t>(parent)];
        slot = parent;
    }
    return slot;
}

void FindMeshBound::JoinPieces(int a, int b)
{
    a = PieceOf(a);
    b = PieceOf(b);
    if (a == b)
        return;
    pieceParent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    ++pieceJoins;
}

void FindMeshBound::SplitRegions()
{
    // Members move to the pieces split off: a later element asks its region's
    // table afresh.
    lastMembers = nullptr;
    // While every face had at most two elements and no element came twice,
    // the pieces joined across the faces are the face-connected pieces the
    // walk below would find: one per region number leaves nothing to split.
    const bool joinsKnown = !faceMetThrice && !elementRegistersAgain;
    if (joinsKnown && elementSlots.Count() - pieceJoins == regionCount)
        return;
    // Pieces split off are appended and visited in turn, so each ends as one
    // face-connected piece; every pass moves at least one element out of the
    // piece it splits, so the loop ends.
    for (int index = 0; index < regionCount; ++index) {
        Dict<int, int>& members = regionElements.Get(index);
        if (members.Count() == 0)
            continue;
        // Visited elements by slot.
        std::vector<char> visited(static_cast<std::size_t>(elementSlots.Count()), 0);
        const auto seen = [&](int element) -> char& {
            return visited[static_cast<std::size_t>(elementSlots.Find(element))];
        };
        // A piece is the rest of its region once the pieces before it took
        // whole face-connected parts, so a neighbour of the region's number
        // met from the piece is one of its members, unless an element came
        // twice (and may sit in two regions' tables).
        const int number = regionNumberOf.Get(index);
        List<int> work;
        work.Append((*members.begin()).key);
        // Only members are visited: when all of them are, nothing splits off.
        int visitedCount = 0;
        while (work.Count() > 0) {
            const int element = work[-1];
            work.RemoveLast();
            const int slot = elementSlots.Find(element);
            char& mark = visited[static_cast<std::size_t>(slot)];
            if (mark)
                continue;
            mark = 1;
            ++visitedCount;
            int count = 0;
            const int* faceIndices = FacesOfSlot(slot, count);
            for (int f = 0; f < count; ++f) {
                const int other = OtherOwner(faces[static_cast<std::size_t>(faceIndices[f])], element);
                if (other < 0)
                    continue;
                const auto otherSlot = static_cast<std::size_t>(elementSlots.Find(other));
                const bool member =
                    elementRegistersAgain ? members.Contains(other) : elementRegion[otherSlot] == number;
                if (member && !visited[otherSlot])
                    work.Append(other);
            }
        }
        if (visitedCount == members.Count())
            continue;
        Dict<int, int> rest;
        for (const auto& entry : members) {
            if (!seen(entry.key))
                rest.Set(entry.key, 0);
        }
        if (rest.Count() == 0)
            continue;
        for (const auto& entry : rest)
            members.Remove(entry.key);
        regionNumberOf.Set(regionCount, regionNumberOf.Get(index));
        regionElements.Set(regionCount, std::move(rest));
        ++regionCount;
    }
}

void FindMeshBound::FindBoundary()
{
    // The members' order scatters their records over memory: each stage of
    // the look-ahead loads what the next one reads, a few elements earlier.
    constexpr std::size_t kSlotAhead = 16, kListAhead = 10, kFacesAhead = 6, kOwnersAhead = 2;
    std::vector<int> members;
    std::vector<int> slots;
    for (int index = 0; index < regionCount; ++index) {
        members.clear();
        regionElements.Get(index).WalkAhead([](int, int) {}, [&](int element, int) { members.push_back(element); });
        slots.resize(members.size());
        for (std::size_t k = 0; k < members.size(); ++k)
            slots[k] = elementSlots.Find(members[k]);
        for (std::size_t k = 0; k < members.size(); ++k) {
            if (k + kSlotAhead < members.size()) {
                const std::size_t soon = static_cast<std::size_t>(slots[k + kSlotAhead]);
                ZTools::PrefetchLine(&elementRegion[soon]);
                ZTools::PrefetchLine(&elementFaceStart[soon]);
                ZTools::PrefetchLine(&elementFaceCount[soon]);
            }
            if (k + kListAhead < members.size()) {
                const std::size_t soon = static_cast<std::size_t>(slots[k + kListAhead]);
                if (elementFaceCount[soon] > 0)
                    ZTools::PrefetchLine(&elementFaceList[static_cast<std::size_t>(elementFaceStart[soon])]);
            }
            if (k + kFacesAhead < members.size()) {
                int count = 0;
                const int* faceIndices = FacesOfSlot(slots[k + kFacesAhead], count);
                for (int f = 0; f < count; ++f)
                    ZTools::PrefetchLine(&faces[static_cast<std::size_t>(faceIndices[f])]);
            }
            if (k + kOwnersAhead < members.size()) {
                int count = 0;
                const int* faceIndices = FacesOfSlot(slots[k + kOwnersAhead], count);
                for (int f = 0; f < count; ++f) {
                    const int other = OtherOwner(faces[static_cast<std::size_t>(faceIndices[f])], members[k + kOwnersAhead]);
                    const int otherSlot = other >= 0 ? elementSlots.Find(other) : ZTools::IdSlots::kNone;
                    if (otherSlot != ZTools::IdSlots::kNone)
                        ZTools::PrefetchLine(&elementRegion[static_cast<std::size_t>(otherSlot)]);
                }
            }
            const int element = members[k];
            const int slot = slots[k];
            const int region = elementRegion[static_cast<std::size_t>(slot)];
            int count = 0;
            const int* faceIndices = FacesOfSlot(slot, count);
            for (int f = 0; f < count; ++f) {
                const int faceIndex = faceIndices[f];
                const FaceRecord& face = faces[static_cast<std::size_t>(faceIndex)];
                const int other = OtherOwner(face, element);
                if (other >= 0 && elementRegion[static_cast<std::size_t>(elementSlots.Find(other))] == region)
                    continue;
                EnterBoundaryFace(faceIndex, face, element, index);
            }
        }
    }
    if (boundaryTriangles.Count() > 0 && boundaryQuads.Count() > 0)
        RemoveNonConformingContacts();
}

void FindMeshBound::EnterBoundaryFace(int faceIndex, const FaceRecord& face, int element, int region)
{
    const int cornerCount = BoundCornerCount(face.corners);
    if (boundaryIdOfFace.empty())
        boundaryIdOfFace.assign(faces.size(), -1);
    int& known = boundaryIdOfFace[static_cast<std::size_t>(faceIndex)];
    const int id = known >= 0 ? known : boundaryCount;
    if (known < 0) {
        ++boundaryCount;
        known = id;
        FaceVts corners;
        bool retained = true;
        for (int k = 0; k < cornerCount; ++k) {
            corners.Append(face.corners[k]);
            retained = retained && nodeFlags.Contains(face.corners[k]);
        }
        // Boundary ids are handed out once each, so these entries are new.
        boundaryCorners.Add(id, corners);
        boundarySides.Add(id, ZTools::UPair<int>{-1, -1});
        boundaryOwners.Add(id, FaceOwners{face.secondOwner, face.firstOwner, face.secondLocal, face.firstLocal});
        if (retained)
            retainedFaces.Add(id, 0);
        if (cornerCount == 3)
            boundaryTriangles.Set(BoundKeyOf(corners), id);
    }
    ZTools::UPair<int>& sides = boundarySides.Get(id);
    (face.firstOwner == element ? sides.second : sides.first) = region;
    if (cornerCount == 4)
        boundaryQuads.Append(boundaryCorners.Get(id));
}

void FindMeshBound::CollectContact(const FaceVts& quad, const ContactIndex& index, List<int>& collected,
                                   Dict<int, int>& seen) const
{
    const int q0 = quad[0], q1 = quad[1], q2 = quad[2], q3 = quad[3];
    FaceKey keys[3];
    if (boundaryTriangles.Contains(BoundTriangleKey(q0, q1, q2))) {
        keys[0] = BoundTriangleKey(q0, q1, q2);
        keys[1] = BoundTriangleKey(q0, q2, q3);
    } else if (boundaryTriangles.Contains(BoundTriangleKey(q1, q2, q3))) {
        keys[0] = BoundTriangleKey(q1, q2, q3);
        keys[1] = BoundTriangleKey(q0, q1, q3);
    } else {
        return;
    }
    keys[2] = BoundKeyOf(quad);
    // The matching faces in boundary-table order, as a walk of the table finds them.
    List<int> matches;
    for (const FaceKey& key : keys) {
        if (const List<int>* ids = index.idsOfKey.Find(key)) {
            for (const int id : *ids)
                matches.Append(id);
        }
    }
    std::sort(matches.begin(), matches.end(),
              [&index](int a, int b) { return index.tablePosition.Get(a) < index.tablePosition.Get(b); });
    for (const int id : matches) {
        if (seen.Set(id, 0))
            collected.Append(id);
    }
}

void FindMeshBound::RemoveNonConformingContacts()
{
    // Faces by corner key, so that each quadrilateral finds its partners
    // without a walk of the whole boundary.
    ContactIndex index;
    int position = 0;
    for (const auto& entry : boundaryCorners) {
        const FaceKey key = BoundKeyOf(entry.value);
        if (List<int>* ids = index.idsOfKey.Find(key))
            ids->Append(entry.key);
        else
            index.idsOfKey.Set(key, List<int>{entry.key});
        index.tablePosition.Set(entry.key, position++);
    }
    List<int> collected;
    Dict<int, int> seen;
    for (const FaceVts& quad : boundaryQuads)
        CollectContact(quad, index, collected, seen);
    if (collected.Count() == 0)
        return;

    // The regions on the two sides of the contact become one: the region met
    // first (K) replaces the first other region met (J).
    int keep = -1;
    int merged = -1;
    for (const int id : collected) {
        const ZTools::UPair<int>& sides = boundarySides.Get(id);
        if (keep < 0) {
            keep = sides.first >= 0 ? sides.first : sides.second;
            continue;
        }
        if (merged >= 0)
            continue;
        if (sides.first >= 0 && sides.first != keep)
            merged = sides.first;
        else if (sides.second >= 0 && sides.second != keep)
            merged = sides.second;
    }
    for (const int id : collected)
        RemoveBoundaryFace(id);
    if (merged < 0)
        return;
    for (auto entry : boundarySides) {
        if (entry.value.first == merged)
            entry.value.first = keep;
        if (entry.value.second == merged)
            entry.value.second = keep;
    }
    if (const int* number = regionNumberOf.Find(merged)) {
        if (const int* index = regionIndexOf.Find(*number); index && *index == merged)
            regionIndexOf.Remove(*number);
    }
    regionNumberOf.Remove(merged);
    regionElements.Remove(merged);
    lastMembers = nullptr;
}

void FindMeshBound::RemoveBoundaryFace(int id)
{
    boundaryCorners.Remove(id);
    boundarySides.Remove(id);
    boundaryOwners.Remove(id);
    retainedFaces.Remove(id);
}

} // namespace Msh3D
