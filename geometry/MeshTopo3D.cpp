#include "geometry/MeshTopo3D.h"

#include "base/Prefetch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZTools {

/// Records handed out from blocks of 1000, so a topology of many faces costs few allocations.
/// Released records go to a free list and are handed out again first, newest first; then the
/// newest block's records in address order. Every block lives until the pool is destroyed.
template <typename T>
class MeshTopo3D::BlockPool {
public:
    [[gnu::always_inline]] T* Take()
    {
        T* item = nullptr;
        if (free_.empty() && unused_ > 0) {
            // The common case, a fresh record of the newest block, stays small
            // enough to be inlined where every face meets its edges.
            item = fresh_++;
            --unused_;
        } else {
            item = TakeOther();
        }
        *item = T();
        return item;
    }
    void Release(T* item) { free_.push_back(item); }

private:
    [[gnu::noinline]] T* TakeOther()
    {
        if (!free_.empty()) {
            T* item = free_.back();
            free_.pop_back();
            return item;
        }
        blocks_.push_back(std::make_unique<T[]>(kBlockSize));
        fresh_ = blocks_.back().get();
        unused_ = kBlockSize - 1;
        return fresh_++;
    }

    static constexpr int kBlockSize = 1000;
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::vector<T*> free_;
    int unused_ = 0;      ///< records of the newest block not handed out yet
    T* fresh_ = nullptr;  ///< the first of them
};

namespace {

Trivex OriginPosition(int, void*) { return {}; }

/// Whether the face's cyclic node order passes from lo straight to hi; true when lo is not
/// one of its nodes.
bool RunsLowToHigh(const MeshTopo3D::FaceRec& record, int lo, int hi)
{
    for (int k = 0; k < record.count; ++k)
        if (record.nodes[k] == lo)
            return record.nodes[(k + 1) % record.count] == hi;
    return true;
}

bool SharesSide(const MeshTopo3D::FaceRec& x, const MeshTopo3D::FaceRec& y)
{
    return x.side0 == y.side0 || x.side0 == y.side1 || x.side1 == y.side0 || x.side1 == y.side1;
}

bool HasSide(const MeshTopo3D::FaceRec& record, int value)
{
    return record.side0 == value || record.side1 == value;
}

/// The smallest node of a face key (a triangle's key starts with its -1).
int AnchorOf(const FaceKey& key) { return key.count == 3 ? key.slots[1] : key.slots[0]; }

/// Takes `item` out of the first `count` entries of `items`, with its
/// partner in `partners`, the last entry taking its place; false when it is
/// not among them.
template <class Partner>
bool DropInline(int* items, Partner* partners, int& count, int item)
{
    for (int k = 0; k < count; ++k) {
        if (items[k] != item)
            continue;
        --count;
        items[k] = items[count];
        partners[k] = partners[count];
        return true;
    }
    return false;
}

/// A 32-bit mix of a face key's nodes; equal keys have equal tags.
std::uint32_t TagOf(const FaceKey& key)
{
    const auto node = [&key](int k) { return static_cast<std::uint32_t>(key.slots[k]); };
    return (node(1) * 0x9E3779B1u) ^ (node(2) * 0x85EBCA77u) ^ (node(3) * 0xC2B2AE3Du) ^ node(0);
}

} // namespace

MeshTopo3D::MeshTopo3D()
    : nodePosition(OriginPosition),
      nodePool_(std::make_unique<BlockPool<EdgeFaceNode>>())
{
}

MeshTopo3D::~MeshTopo3D() = default;

bool MeshTopo3D::AddTet(int element, const int corners[4])
{
    return AddElement(ElemTopology::Tetrahedron(), element, corners);
}

bool MeshTopo3D::AddPyramid(int element, const int corners[5])
{
    return AddElement(ElemTopology::Pyramid(), element, corners);
}

bool MeshTopo3D::AddWedge(int element, const int corners[6])
{
    return AddElement(ElemTopology::Wedge(), element, corners);
}

bool MeshTopo3D::AddHex(int element, const int corners[8])
{
    return AddElement(ElemTopology::Hexahedron(), element, corners);
}

void MeshTopo3D::Expect(int elementCount, int nodeCount)
{
    elementSlots_.Expect(elementCount);
    nodeSlots_.Expect(nodeCount);
    elementTables_.reserve(static_cast<std::size_t>(std::max(elementCount, 0)));
    nodeLists_.reserve(static_cast<std::size_t>(std::max(nodeCount, 0)));
}

void MeshTopo3D::Prefetch(int cornerCount, const int* corners) const
{
    for (int c = 0; c < cornerCount; ++c) {
        const int slot = nodeSlots_.Find(corners[c]);
        if (slot == IdSlots::kNone)
            continue;
        PrefetchLine(&nodeLists_[static_cast<std::size_t>(slot)]);
    }
}

[[gnu::always_inline]] inline int MeshTopo3D::FindKeyAt(int anchorSlot, std::uint32_t tag, const FaceKey& key) const
{
    const NodeLists& lists = nodeLists_[static_cast<std::size_t>(anchorSlot)];
    for (int k = 0; k < lists.faceCount; ++k)
        if (lists.faceTags[k] == tag && SlotOf(lists.faces[k]).link.key == key)
            return lists.faces[k];
    for (int face = lists.moreFaces; face != 0;) {
        const FaceLink& link = SlotOf(face).link;
        if (link.key == key)
            return face;
        face = link.next;
    }
    return 0;
}

[[gnu::always_inline]] inline void MeshTopo3D::LinkFace(int anchorSlot, int face, const FaceKey& key, std::uint32_t tag)
{
    NodeLists& lists = nodeLists_[static_cast<std::size_t>(anchorSlot)];
    FaceLink& link = SlotOf(face).link;
    link.key = key;
    link.next = 0;
    if (lists.faceCount < kInlineFaces) {
        lists.faces[lists.faceCount] = face;
        lists.faceTags[lists.faceCount] = tag;
        ++lists.faceCount;
        return;
    }
    link.next = lists.moreFaces;
    lists.moreFaces = face;
}

[[gnu::always_inline]] inline int MeshTopo3D::PushKnownEdgeFace(int edge, int face)
{
    EdgeFaceNode* node = nodePool_->Take();
    node->face = face;
    EdgeFaceNode*& head = edges_[static_cast<std::size_t>(edge)].faces;
    node->next = head;
    head = node;
    return edge;
}

bool MeshTopo3D::AddElement(const ElemTopology& table, int element, const int* corners)
{
    // On a large mesh the lists at the corners, and the faces and edges they
    // name, lie far apart in memory: asking for all of them before the
    // look-ups lets the misses overlap instead of following one another.
    const int cornerCount = table.CornerCount();
    // The corners' slots, kept for the look-ups of the edges below.
    int cornerSlots[8];
    for (int c = 0; c < cornerCount; ++c) {
        cornerSlots[c] = nodeSlots_.Find(corners[c]);
        if (cornerSlots[c] != IdSlots::kNone)
            PrefetchLine(&nodeLists_[static_cast<std::size_t>(cornerSlots[c])]);
    }
    int rotatedFaces[6][4];
    int counts[6];
    FaceKey keys[6];
    // The slot of each face key's smallest node and the key's tag, asked for
    // once for the look-ahead, the look-up and the link of a new face.
    int anchorSlots[6];
    std::uint32_t tags[6];
    for (int j = 0; j < table.faceCount; ++j) {
        int* rotated = rotatedFaces[j];
        std::fill(rotated, rotated + 4, -1);
        counts[j] = table.RotatedFaceCorners(j, corners, rotated);
        keys[j] = FaceKey::Of(counts[j], rotated);
        tags[j] = TagOf(keys[j]);
        const int slot = nodeSlots_.Find(AnchorOf(keys[j]));
        anchorSlots[j] = slot;
        if (slot == IdSlots::kNone)
            continue;
        if (const int face = TaggedFace(nodeLists_[static_cast<std::size_t>(slot)], tags[j]); face != 0)
            PrefetchLine(&SlotOf(face));
    }
    // An edge found in its node's inline list is kept for the pushes below:
    // nothing removes an edge in between.
    int knownEdges[12];
    int edgeSlots[12];
    for (int i = 0; i < table.edgeCount; ++i) {
        knownEdges[i] = -1;
        const int nodeA = corners[table.edges[i][0]];
        const int nodeB = corners[table.edges[i][1]];
        const int slot = cornerSlots[nodeA < nodeB ? table.edges[i][0] : table.edges[i][1]];
        edgeSlots[i] = slot;
        if (slot == IdSlots::kNone)
            continue;
        const NodeLists& lists = nodeLists_[static_cast<std::size_t>(slot)];
        const int other = std::max(nodeA, nodeB);
        for (int k = 0; k < lists.edgeCount; ++k) {
            // No edge is held twice: the first match is the only one.
            if (lists.edgeOthers[k] == other) {
                knownEdges[i] = lists.edges[k];
                PrefetchLine(&edges_[static_cast<std::size_t>(lists.edges[k])]);
                break;
            }
        }
    }
    // The faces are looked up first, all together, so that their misses
    // overlap, and the element's table entry is asked for; the changes then
    // follow in the order of the faces.
    int knownFaces[6];
    for (int j = 0; j < table.faceCount; ++j)
        knownFaces[j] = anchorSlots[j] == IdSlots::kNone ? 0 : FindKeyAt(anchorSlots[j], tags[j], keys[j]);
    elementFirstFace_.Prefetch(element);
    bool created[6] = {};
    int faceIds[6] = {};
    for (int j = 0; j < table.faceCount; ++j) {
        const int* rotated = rotatedFaces[j];
        const int count = counts[j];
        const FaceKey& key = keys[j];
        // A degenerate element may repeat a face: the repeat finds the face
        // entered for it a moment ago.
        int known = knownFaces[j];
        for (int i = 0; i < j && known == 0; ++i) {
            if (tags[i] == tags[j] && keys[i] == key)
                known = FindKey(key);
        }
        if (known != 0) {
            const int face = known;
            FaceRec* record = &SlotOf(face).record;
            if (record->side0 >= 0 && record->side1 >= 0)
                throw MeshTopologyError();
            if (rotated[1] == record->nodes[1])
                record->side1 = element;
            else
                record->side0 = element;
            if (FaceSlot& slot = SlotOf(face); slot.exterior) {
                slot.exterior = false;
                exteriorCount_.Remove();
                if (face <= enteredFaces_)
                    exteriorFaces_.Remove(face);
            }
            faceIds[j] = face;
            continue;
        }
        const int face = ++faceCounter_;
        if ((faceChunks_.size() << kFaceChunkBits) <= static_cast<std::size_t>(face))
            GrowFaceArrays(face);
        // A slot found above still holds: slots are never given back.
        const int anchorSlot = anchorSlots[j] != IdSlots::kNone ? anchorSlots[j] : NodeSlot(AnchorOf(key));
        LinkFace(anchorSlot, face, key, tags[j]);
        FaceSlot& slot = SlotOf(face);
        slot.live = true;
        FaceRec* record = &slot.record;
        *record = FaceRec();
        record->side0 = kNoElement;
        record->side1 = element;
        std::copy(rotated, rotated + 4, record->nodes);
        record->count = count;
        record->tag = 10 * face + j;
        slot.exterior = true;
        slot.localFace = static_cast<std::int8_t>(j);
        slot.cornerCount = static_cast<std::int8_t>(cornerCount);
        if (exteriorCount_.Add())
            exteriorGrowths_.push_back(face);
        faceIds[j] = face;
        created[j] = true;
    }
    for (int i = 0; i < table.edgeCount; ++i) {
        const int faceA = table.edgeFaces[i][0];
        const int faceB = table.edgeFaces[i][1];
        if (!created[faceA] && !created[faceB])
            continue;
        const int nodeA = corners[table.edges[i][0]];
        const int nodeB = corners[table.edges[i][1]];
        int edge = knownEdges[i];
        if (created[faceA])
            edge = edge >= 0 ? PushKnownEdgeFace(edge, faceIds[faceA])
                             : PushEdgeFace(nodeA, nodeB, faceIds[faceA], edgeSlots[i]);
        if (created[faceB] && faceB != faceA) {
            if (edge >= 0)
                PushKnownEdgeFace(edge, faceIds[faceB]);
            else
                PushEdgeFace(nodeA, nodeB, faceIds[faceB], edgeSlots[i]);
        }
    }
    // An element is held exactly while its slot names its table, so a new
    // one goes into the table without a walk of its chain.
    const int slot = elementSlots_.FindOrAdd(element);
    if (static_cast<std::size_t>(slot) == elementTables_.size())
        elementTables_.push_back(nullptr);
    else if (static_cast<std::size_t>(slot) > elementTables_.size())
        elementTables_.resize(static_cast<std::size_t>(slot) + 1, nullptr);
    const bool fresh = elementTables_[static_cast<std::size_t>(slot)] == nullptr;
    if (fresh)
        elementFirstFace_.Add(element, faceIds[0]);
    else
        elementFirstFace_.Set(element, faceIds[0]);
    elementTables_[static_cast<std::size_t>(slot)] = &table;
    return fresh;
}

int MeshTopo3D::TaggedFace(const NodeLists& lists, std::uint32_t tag) const
{
    for (int k = 0; k < lists.faceCount; ++k)
        if (lists.faceTags[k] == tag)
            return lists.faces[k];
    return 0;
}

int MeshTopo3D::FindKey(const FaceKey& key) const
{
    const int slot = nodeSlots_.Find(AnchorOf(key));
    if (slot == IdSlots::kNone)
        return 0;
    return FindKeyAt(slot, TagOf(key), key);
}

void MeshTopo3D::GrowFaceArrays(int face)
{
    // Face ids are handed out one by one from 1, so a chunk at a time suffices.
    while ((faceChunks_.size() << kFaceChunkBits) <= static_cast<std::size_t>(face))
        faceChunks_.push_back(std::make_unique<FaceSlot[]>(std::size_t{1} << kFaceChunkBits));
}

int MeshTopo3D::NodeSlot(int node)
{
    const int slot = nodeSlots_.FindOrAdd(node);
    if (static_cast<std::size_t>(slot) == nodeLists_.size())
        nodeLists_.emplace_back();
    else if (static_cast<std::size_t>(slot) > nodeLists_.size())
        nodeLists_.resize(static_cast<std::size_t>(slot) + 1);
    return slot;
}

int MeshTopo3D::FindEdge(int nodeA, int nodeB) const
{
    const int slot = nodeSlots_.Find(std::min(nodeA, nodeB));
    if (slot == IdSlots::kNone)
        return -1;
    return FindEdgeAt(slot, std::max(nodeA, nodeB));
}

int MeshTopo3D::FindEdgeAt(int lowSlot, int other) const
{
    const NodeLists& lists = nodeLists_[static_cast<std::size_t>(lowSlot)];
    for (int k = 0; k < lists.edgeCount; ++k)
        if (lists.edgeOthers[k] == other)
            return lists.edges[k];
    for (int edge = lists.moreEdges; edge >= 0;
         edge = edges_[static_cast<std::size_t>(edge)].next)
        if (edges_[static_cast<std::size_t>(edge)].other == other)
            return edge;
    return -1;
}

const MeshTopo3D::EdgeFaceNode* MeshTopo3D::EdgeHead(int nodeA, int nodeB) const
{
    const int edge = FindEdge(nodeA, nodeB);
    return edge < 0 ? nullptr : edges_[static_cast<std::size_t>(edge)].faces;
}

int MeshTopo3D::PushEdgeFace(int nodeA, int nodeB, int face, int lowSlot)
{
    int edge = lowSlot == IdSlots::kNone ? FindEdge(nodeA, nodeB) : FindEdgeAt(lowSlot, std::max(nodeA, nodeB));
    if (edge < 0) {
        const int slot = lowSlot != IdSlots::kNone ? lowSlot : NodeSlot(std::min(nodeA, nodeB));
        if (freeEdges_.empty()) {
            edge = static_cast<int>(edges_.size());
            edges_.emplace_back();
        } else {
            edge = freeEdges_.back();
            freeEdges_.pop_back();
        }
        EdgeEntry& entry = edges_[static_cast<std::size_t>(edge)];
        entry.other = std::max(nodeA, nodeB);
        entry.faces = nullptr;
        entry.next = -1;
        NodeLists& lists = nodeLists_[static_cast<std::size_t>(slot)];
        if (lists.edgeCount < kInlineEdges) {
            lists.edgeOthers[lists.edgeCount] = entry.other;
            lists.edges[lists.edgeCount] = edge;
            ++lists.edgeCount;
        } else {
            entry.next = lists.moreEdges;
            lists.moreEdges = edge;
        }
    }
    return PushKnownEdgeFace(edge, face);
}

void MeshTopo3D::RemoveEdgeFace(int nodeA, int nodeB, int face)
{
    const int edge = FindEdge(nodeA, nodeB);
    if (edge < 0)
        return;
    EdgeFaceNode** head = &edges_[static_cast<std::size_t>(edge)].faces;
    for (EdgeFaceNode** link = head; *link; link = &(*link)->next) {
        if ((*link)->face != face)
            continue;
        EdgeFaceNode* gone = *link;
        *link = gone->next;
        nodePool_->Release(gone);
        break;
    }
    if (*head)
        return;
    // The edge's last face went: the entry leaves its node's list for reuse.
    NodeLists& lists = nodeLists_[static_cast<std::size_t>(nodeSlots_.Find(std::min(nodeA, nodeB)))];
    if (!DropInline(lists.edges, lists.edgeOthers, lists.edgeCount, edge)) {
        for (int* link = &lists.moreEdges; *link >= 0; link = &edges_[static_cast<std::size_t>(*link)].next) {
            if (*link == edge) {
                *link = edges_[static_cast<std::size_t>(edge)].next;
                break;
            }
        }
    }
    freeEdges_.push_back(edge);
}

void MeshTopo3D::RemoveElement(int element, const int* corners)
{
    // The pending exterior entries name the element of side 1, which changes
    // here, and faces may leave faces_.
    EnterNewFaces();
    const int elementSlot = elementSlots_.Find(element);
    const ElemTopology* table =
        elementSlot == IdSlots::kNone ? nullptr : elementTables_[static_cast<std::size_t>(elementSlot)];
    if (!table)
        throw MeshTopologyError();
    for (int j = 0; j < table->faceCount; ++j) {
        int rotated[4] = {-1, -1, -1, -1};
        const int count = table->RotatedFaceCorners(j, corners, rotated);
        const FaceKey key = FaceKey::Of(count, rotated);
        const int face = FindKey(key);
        if (face == 0)
            throw MeshTopologyError();
        FaceRec* record = &SlotOf(face).record;
        if (record->side0 == element)
            record->side0 = kNoElement;
        else if (record->side1 == element)
            record->side1 = kNoElement;
        else
            throw MeshTopologyError();
        if (record->side0 >= 0 || record->side1 >= 0)
            continue;
        for (int k = 0; k < record->count; ++k)
            RemoveEdgeFace(record->nodes[k], record->nodes[(k + 1) % record->count], face);
        faces_.Remove(face);
        SlotOf(face).live = false;
        const int anchor = nodeSlots_.Find(AnchorOf(key));
        NodeLists& lists = nodeLists_[static_cast<std::size_t>(anchor)];
        if (DropInline(lists.faces, lists.faceTags, lists.faceCount, face))
            continue;
        for (int* link = &lists.moreFaces; *link != 0; link = &SlotOf(*link).link.next) {
            if (*link == face) {
                *link = SlotOf(face).link.next;
                break;
            }
        }
    }
    elementFirstFace_.Remove(element);
    elementTables_[static_cast<std::size_t>(elementSlot)] = nullptr;
}

void MeshTopo3D::SetOpenFaces()
{
    EnterNewFaces();
    for (auto entry : faces_) {
        FaceRec* record = entry.value;
        if (record->side0 == kNoElement)
            record->side0 = kOpen;
        if (record->side1 == kNoElement)
            record->side1 = kOpen;
    }
}

void MeshTopo3D::SplitQuads()
{
    EnterNewFaces();
    List<int> quads;
    for (const auto& entry : faces_)
        if (entry.value->count == 4)
            quads.Append(entry.key);
    for (int i = 0; i < quads.Count(); ++i) {
        const int kept = quads[i];
        FaceRec* record = &SlotOf(kept).record;
        const int a = record->nodes[0], b = record->nodes[1], c = record->nodes[2], d = record->nodes[3];
        const int added = ++faceCounter_;
        GrowFaceArrays(added);
        FaceSlot& slot = SlotOf(added);
        slot.live = true;
        FaceRec* half = &slot.record;
        *half = FaceRec();
        half->side0 = record->side0;
        half->side1 = record->side1;
        half->nodes[0] = c;
        half->nodes[1] = d;
        half->nodes[2] = a;
        half->count = 3;
        half->tag = 10 * added;
        faces_.Add(added, half);
        enteredFaces_ = added;
        record->nodes[0] = a;
        record->nodes[1] = b;
        record->nodes[2] = c;
        record->nodes[3] = -1;
        record->count = 3;
        record->tag = 10 * kept + 1;
        RemoveEdgeFace(c, d, kept);
        RemoveEdgeFace(d, a, kept);
        PushEdgeFace(c, d, added);
        PushEdgeFace(d, a, added);
        PushEdgeFace(a, c, added);
        PushEdgeFace(a, c, kept);
    }
}

MeshTopo3D::FaceRec* MeshTopo3D::FindRecord(int face) const
{
    if (face <= 0 || face > faceCounter_ || !SlotOf(face).live)
        throw MeshTopologyError();
    return &SlotOf(face).record;
}

const MeshTopo3D::FaceRec& MeshTopo3D::Face(int face) const
{
    return *FindRecord(face);
}

bool MeshTopo3D::IsOpenFace(int face) const
{
    return HasSide(*FindRecord(face), kOpen);
}

int MeshTopo3D::FindFace(int count, const int* nodes) const
{
    if (count != 3 && count != 4)
        return -1;
    const int face = FindKey(FaceKey::Of(count, nodes));
    return face != 0 ? face : -1;
}

const Dict<int, MeshTopo3D::FaceRec*>& MeshTopo3D::Faces() const
{
    EnterNewFaces();
    return faces_;
}

const Dict<int, MeshTopo3D::ExteriorFaceInfo>& MeshTopo3D::ExteriorFaceTable() const
{
    EnterNewFaces();
    return exteriorFaces_;
}

void MeshTopo3D::EnterNewFaces() const
{
    if (enteredFaces_ == faceCounter_)
        return;
    // Every face made since is still live: removals enter the new faces first.
    std::vector<Pair<int, FaceRec*>> records;
    std::vector<Pair<int, ExteriorFaceInfo>> entries;
    std::vector<int> grownAfter;
    std::size_t growth = 0;
    for (int face = enteredFaces_ + 1; face <= faceCounter_; ++face) {
        FaceSlot& slot = SlotOf(face);
        records.push_back({face, &slot.record});
        if (slot.exterior)
            entries.push_back({face, ExteriorFaceInfo{slot.record.side1, slot.localFace, slot.cornerCount}});
        for (; growth < exteriorGrowths_.size() && exteriorGrowths_[growth] == face; ++growth)
            grownAfter.push_back(static_cast<int>(entries.size()));
    }
    faces_.AddAll(records.data(), static_cast<int>(records.size()));
    exteriorFaces_.AddAll(entries.data(), static_cast<int>(entries.size()), grownAfter.data(),
                          static_cast<int>(grownAfter.size()));
    exteriorGrowths_.clear();
    enteredFaces_ = faceCounter_;
}

bool MeshTopo3D::ExteriorFaceOwner(int count, const int* nodes, int& element, int& localFace, int& cornerCount) const
{
    const int face = FindFace(count, nodes);
    if (face < 0)
        return false;
    EnterNewFaces();
    const ExteriorFaceInfo* info = exteriorFaces_.Find(face);
    if (!info)
        return false;
    element = info->element;
    localFace = info->localFace;
    cornerCount = info->cornerCount;
    return true;
}

MeshTopo3D::EdgeFaceRange MeshTopo3D::EdgeFaces(int nodeA, int nodeB) const
{
    const EdgeFaceNode* head = EdgeHead(nodeA, nodeB);
    if (!head)
        throw MeshTopologyError();
    return EdgeFaceRange(head);
}

bool MeshTopo3D::NeighbourFaces(int face, int nodeB, int nodeC, int& negative, int& positive) const
{

    // Faces whose pseudo-angle is this close to +-1 lie in the half-plane of `face`.
    constexpr double kCoincident = 0.9999999999;
    constexpr double kTie = 1e-10;
    const EdgeFaceNode* head = EdgeHead(nodeB, nodeC);
    if (!head)
        return true;
    const int lo = std::min(nodeB, nodeC);
    const int hi = std::max(nodeB, nodeC);
    const Trivex origin = Position(lo);
    const Trivex axis = (Position(hi) - origin).Normalized();

    // Direction from the edge towards the face's far side, perpendicular to the edge.
    auto direction = [&](const FaceRec& record) {
        Trivex sum;
        int found = 0;
        const int wanted = record.count == 3 ? 1 : 2;
        for (int k = 0; k < record.count && found < wanted; ++k) {
            if (record.nodes[k] == nodeB || record.nodes[k] == nodeC)
                continue;
            sum += Position(record.nodes[k]);
            ++found;
        }
        const Trivex third = found == 2 ? sum * 0.5 : sum;
        const Trivex offset = third - origin;
        return (offset - axis * offset.Dot(axis)).Normalized();
    };

    const FaceRec* start = nullptr;
    for (const EdgeFaceNode* node = head; node; node = node->next)
        if (node->face == face) {
            start = FindRecord(face);
            break;
        }
    const Trivex reference = start ? direction(*start) : Trivex();
    const Trivex normal = axis.Cross(reference);

    int lowest = -1, highest = -1, lowestTie = -1, highestTie = -1;
    double lowestQ = 1.0, highestQ = -1.0;
    bool coincidentMet = false;
    for (const EdgeFaceNode* node = head; node; node = node->next) {
        if (node->face == face)
            continue;
        const FaceRec& record = *FindRecord(node->face);
        const Trivex d = direction(record);
        const double cosine = reference.Dot(d);
        const double sine = normal.Dot(d);
        double q = cosine <= -1.0 ? 0.0 : std::sqrt((1.0 + cosine) / 2.0);
        if (sine < 0.0)
            q = -q;

        if (std::fabs(q) <= kCoincident) {
            if (q < lowestQ) {
                lowestQ = q;
                lowest = node->face;
                lowestTie = -1;
            } else if (q - lowestQ <= kTie) {
                lowestTie = node->face;
            }
            if (q > highestQ) {
                highestQ = q;
                highest = node->face;
                highestTie = -1;
            } else if (highestQ - q <= kTie) {
                highestTie = node->face;
            }
            continue;
        }

        // A coincident face (the two faces of a crack): the side follows from which of the
        // two faces is free on which side and from their walking directions.
        coincidentMet = true;
        const FaceRec& a = start ? *start : record;
        const int freeMarker = (HasSide(a, kNoElement) && HasSide(record, kNoElement)) ? kNoElement
                               : (HasSide(a, kOpen) && HasSide(record, kOpen))       ? kOpen
                                                                                      : kNoElement;
        const bool startRuns = RunsLowToHigh(a, lo, hi);
        const bool faceRuns = RunsLowToHigh(record, lo, hi);
        const bool bothFreeOnSide0 = a.side0 == freeMarker && record.side0 == freeMarker;
        bool toPositive;
        if (startRuns && !faceRuns)
            toPositive = bothFreeOnSide0;
        else if (startRuns && faceRuns)
            toPositive = a.side0 == freeMarker && record.side1 == freeMarker;
        else
            toPositive = !bothFreeOnSide0;
        if (toPositive) {
            highest = node->face;
            highestQ = 10.0;
            highestTie = -1;
        } else {
            lowest = node->face;
            lowestQ = -10.0;
            lowestTie = -1;
        }
    }

    // Between two faces at the same angle prefer the one that shares an element with `face`.
    auto settleTie = [&](int& chosen, int tie) {
        if (tie < 0 || chosen < 0 || !start)
            return;
        if (SharesSide(*FindRecord(chosen), *start))
            return;
        if (SharesSide(*FindRecord(tie), *start))
            chosen = tie;
    };
    settleTie(lowest, lowestTie);
    settleTie(highest, highestTie);
    if (lowest >= 0)
        negative = lowest;
    if (highest >= 0)
        positive = highest;
    return !coincidentMet;
}

int MeshTopo3D::OtherFaceOfElement(int element, int face, int nodeA, int nodeB) const
{
    for (const EdgeFaceNode* node = EdgeHead(nodeA, nodeB); node; node = node->next)
        if (node->face != face && HasSide(*FindRecord(node->face), element))
            return node->face;
    return -1;
}

void MeshTopo3D::ElementShell(int element, Dict<int, int>& faceSet, Dict<int, int>& nodeSet) const
{
    faceSet.Clear();
    nodeSet.Clear();
    const int* first = elementFirstFace_.Find(element);
    if (!first)
        throw MeshTopologyError();
    const FaceRec& startRecord = Face(*first);
    if (startRecord.side0 != element && startRecord.side1 != element)
        throw MeshTopologyError();

    List<FaceStackData> stack;
    auto enter = [&](int face, const FaceRec& record, bool flip) {
        faceSet.Set(face, 1);
        for (int k = 0; k < record.count; ++k)
            nodeSet.Set(record.nodes[k], 1);
        FaceStackData entry;
        entry.face = face;
        entry.record = record;
        entry.flip = flip;
        stack.Append(entry);
    };
    enter(*first, startRecord, startRecord.side0 == element);

    // Every face enters the set once, so the walk ends after a bounded number of steps.
    while (stack.Count() > 0) {
        FaceStackData& top = stack[-1];
        ++top.edge;
        if (top.edge >= top.record.count) {
            stack.RemoveLast();
            continue;
        }
        const int c = top.record.nodes[top.edge];
        const int d = top.record.nodes[(top.edge + 1) % top.record.count];
        const bool up = d > c;
        const bool topFlip = top.flip;
        int negative = -1, positive = -1;
        NeighbourFaces(top.face, c, d, negative, positive);
        int next = topFlip == up ? positive : negative;
        // The turn lands on the element's own face when the element's faces point out of it
        // and no other face lies at the same angle. Otherwise (faces pointing into the
        // element, coincident crack faces at a tie) the element's other face on this edge
        // is the one that belongs to its shell.
        if (next < 0 || !HasSide(Face(next), element)) {
            const int own = OtherFaceOfElement(element, top.face, c, d);
            if (own >= 0)
                next = own;
        }
        // An edge with no other face (an open shell) gives no next face: go on.
        if (next < 0 || faceSet.Contains(next))
            continue;
        const FaceRec& record = Face(next);
        const bool same = RunsLowToHigh(record, std::min(c, d), std::max(c, d));
        enter(next, record, (same != topFlip) == up);
    }
}

} // namespace ZTools
