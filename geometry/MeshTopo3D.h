#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/IdSlots.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/ElemTopology.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ZTools {

/// Face adjacency of a volume mesh of tetrahedra, pyramids, wedges and hexahedra given by
/// their corner nodes: every distinct face once with the element on each of its sides, the
/// faces around every edge, and the faces that so far belong to one element only.
/// No coordinates are stored; node positions come from `nodePosition` when faces around an
/// edge have to be ordered.
class MeshTopo3D {
public:
    /// Thrown for a face met by a third element and for lookups of faces, edges or
    /// elements that are not held.
    class MeshTopologyError : public ExceptBase {
    public:
        MeshTopologyError() : ExceptBase(0, String(), "bad mesh topology") {}
    };

    /// Side markers of a face record.
    static constexpr int kNoElement = -1;
    static constexpr int kOpen = -2;

    /// One distinct face.
    struct FaceRec {
        int side0 = kNoElement; ///< element on side 0 (walks the face the other way round)
        int side1 = kNoElement; ///< the element that created the face
        int nodes[4] = {-1, -1, -1, -1}; ///< creating element's cyclic order, smallest id first
        int count = 0;                   ///< 3 or 4
        int tag = 0;                     ///< 10 x face id + local face index in the creating element
    };

    /// Sorted node set of a face; a triangle's fourth slot is -1 before sorting.
    using FaceKey = ZTools::FaceKey;

    /// The element that owns an exterior face.
    struct ExteriorFaceInfo {
        int element = -1;
        int localFace = -1;
        int cornerCount = 0; ///< 4, 5, 6 or 8
    };

    /// Stack entry of the shell walk.
    struct FaceStackData {
        int face = -1;
        int edge = -1; ///< index of the edge last tried
        FaceRec record;
        bool flip = false; ///< the walking element lies on side 0 of the face
    };

    /// Node position source: node id and `nodePositionUser` -> position.
    using PositionFunction = Trivex (*)(int node, void* user);

    /// Singly linked list node of the faces on one edge.
    struct EdgeFaceNode {
        int face = -1;
        EdgeFaceNode* next = nullptr;
    };

    /// Forward range over the face ids of one edge, newest first.
    class EdgeFaceRange {
    public:
        class Iterator {
        public:
            explicit Iterator(const EdgeFaceNode* node) : node_(node) {}
            int operator*() const { return node_->face; }
            Iterator& operator++() { node_ = node_->next; return *this; }
            bool operator!=(const Iterator& other) const { return node_ != other.node_; }
            bool operator==(const Iterator& other) const { return node_ == other.node_; }
        private:
            const EdgeFaceNode* node_;
        };
        explicit EdgeFaceRange(const EdgeFaceNode* head) : head_(head) {}
        Iterator begin() const { return Iterator(head_); }
        Iterator end() const { return Iterator(nullptr); }
    private:
        const EdgeFaceNode* head_;
    };

    MeshTopo3D();
    ~MeshTopo3D();
    MeshTopo3D(const MeshTopo3D&) = delete;
    MeshTopo3D& operator=(const MeshTopo3D&) = delete;

    /// Adds a tetrahedron (4 corners); true when the element id was not yet held.
    /// Throws MeshTopologyError when one of its faces already has elements on both sides.
    bool AddTet(int element, const int corners[4]);
    /// Adds a pyramid (base 0-3, apex 4).
    bool AddPyramid(int element, const int corners[5]);
    /// Adds a wedge (0-2 and 3-5, 3 over 0).
    bool AddWedge(int element, const int corners[6]);
    /// Adds a hexahedron (0, 1, 3, 2 round one face, 4, 5, 7, 6 round the opposite one).
    bool AddHex(int element, const int corners[8]);
    /// Tells the topology that about this many elements on about this many
    /// nodes are coming, so that its tables by id need not grow step by step
    /// when the ids come scattered; nothing else changes.
    void Expect(int elementCount, int nodeCount);
    /// Asks for what adding an element on these corners looks up first, a
    /// few elements ahead of adding it; the topology does not change.
    void Prefetch(int cornerCount, const int* corners) const;
    /// Takes an element out again; faces left without elements are deleted.
    /// Throws when the element is not held or is on neither side of one of its faces.
    void RemoveElement(int element, const int* corners);
    /// Every side without an element becomes kOpen.
    void SetOpenFaces();
    /// Replaces every quadrilateral face by two triangles cut along its first diagonal.
    void SplitQuads();

    /// The face record of a face id; throws when it is not held.
    const FaceRec& Face(int face) const;
    /// True when either side of the face is kOpen; throws when the face is not held.
    bool IsOpenFace(int face) const;
    /// Id of the face with these 3 or 4 node ids (any order), or -1.
    int FindFace(int count, const int* nodes) const;
    /// True, with the owner's element, local face and corner count, when the face exists and
    /// still has one element only; false (outputs untouched) otherwise.
    bool ExteriorFaceOwner(int count, const int* nodes, int& element, int& localFace, int& cornerCount) const;
    /// Ids of the faces that contain the edge (either node order), newest first; throws when
    /// no face contains it.
    EdgeFaceRange EdgeFaces(int nodeA, int nodeB) const;
    /// All face records by face id, in table order. The table is brought up
    /// to date by this call: ask again after adding elements.
    const Dict<int, FaceRec*>& Faces() const;
    /// All elements with the id of their first face, in table order.
    const Dict<int, int>& Elements() const { return elementFirstFace_; }
    /// Faces still held by one element only; brought up to date, as Faces(),
    /// by this call.
    const Dict<int, ExteriorFaceInfo>& ExteriorFaceTable() const;
    /// The two faces next to `face` about the edge (nodeB, nodeC): `positive` the first met
    /// turning about the edge by the right-hand rule, `negative` the first met turning the
    /// other way. Outputs are written only when a face was found; false when a coincident
    /// face was met.
    bool NeighbourFaces(int face, int nodeB, int nodeC, int& negative, int& positive) const;
    /// Fills `faceSet` with the faces of the closed shell around the element and `nodeSet`
    /// with their nodes (values 1); both are emptied first. Throws when the element is not held.
    void ElementShell(int element, Dict<int, int>& faceSet, Dict<int, int>& nodeSet) const;

    PositionFunction nodePosition;
    void* nodePositionUser = nullptr;

private:
    template <typename T>
    class BlockPool;

    /// One edge in the list of edges at its smaller node: the larger node and the
    /// faces on the edge.
    struct EdgeEntry {
        int other = 0;
        int next = -1; ///< next edge of the same smaller node, or -1
        EdgeFaceNode* faces = nullptr;
    };

    bool AddElement(const ElemTopology& table, int element, const int* corners);
    int OtherFaceOfElement(int element, int face, int nodeA, int nodeB) const;
    Trivex Position(int node) const { return nodePosition(node, nodePositionUser); }
    FaceRec* FindRecord(int face) const;
    /// The face entered under the key, or 0.
    int FindKey(const FaceKey& key) const;
    /// FindKey with the slot of the key's smallest node and the key's tag known.
    int FindKeyAt(int anchorSlot, std::uint32_t tag, const FaceKey& key) const;
    /// Gives a new face id its slot.
    void GrowFaceArrays(int face);
    /// The slot of a node, made when new, with its list heads.
    int NodeSlot(int node);
    /// The entry of an edge (either node order), or -1.
    int FindEdge(int nodeA, int nodeB) const;
    /// FindEdge with the slot of the smaller node known.
    int FindEdgeAt(int lowSlot, int other) const;
    const EdgeFaceNode* EdgeHead(int nodeA, int nodeB) const;
    /// Puts the face at the head of the edge's list, the edge made when new;
    /// `lowSlot` is the smaller node's slot when known, else IdSlots::kNone.
    /// Returns the edge's entry.
    int PushEdgeFace(int nodeA, int nodeB, int face, int lowSlot = IdSlots::kNone);
    /// PushEdgeFace for an edge whose entry is known.
    int PushKnownEdgeFace(int edge, int face);
    void RemoveEdgeFace(int nodeA, int nodeB, int face);

    /// Enters the faces made by AddElement since the last time into faces_
    /// and, those still exterior, into exteriorFaces_.
    void EnterNewFaces() const;

    // The tables that callers walk keep their order; the look-ups go through
    // arrays by face id and node slot, whose work stays flat as the mesh grows.
    // The faces made after enteredFaces_ go into faces_ and exteriorFaces_
    // only when a table is read or another change needs it, as the Adds (and
    // Removes) one by one would have left them: on a large mesh each of those
    // walks a scattered hash chain, and nearly every face leaves the exterior
    // table soon after it came. Until then the face's slot tells whether it
    // is exterior.
    mutable Dict<int, FaceRec*> faces_;
    Dict<int, int> elementFirstFace_;
    mutable Dict<int, ExteriorFaceInfo> exteriorFaces_;
    mutable Dict<int, ExteriorFaceInfo>::GrowthCount exteriorCount_{exteriorFaces_};
    /// The faces after which the pending Adds would have grown the table.
    mutable std::vector<int> exteriorGrowths_;
    mutable int enteredFaces_ = 0;
    int faceCounter_ = 0;
    /// By face id (0 unused): the key it was entered under, the next face
    /// entered under the same smallest node (0 ends) and its record, live until
    /// removed. One cache line per face, so a key match finds its record in
    /// the same line; slots sit in fixed chunks, so records never move.
    struct FaceLink {
        FaceKey key;
        int next = 0;
    };
    struct alignas(64) FaceSlot {
        FaceLink link;
        FaceRec record;
        bool live = false;
        /// In the exterior table, or for it while not entered yet; then its
        /// entry is (record.side1, localFace, cornerCount).
        bool exterior = false;
        std::int8_t localFace = 0;
        std::int8_t cornerCount = 0;
    };
    static_assert(sizeof(FaceSlot) == 64);
    static constexpr int kFaceChunkBits = 12;
    static constexpr int kFaceChunkMask = (1 << kFaceChunkBits) - 1;
    FaceSlot& SlotOf(int face) const
    {
        return faceChunks_[static_cast<std::size_t>(face >> kFaceChunkBits)][face & kFaceChunkMask];
    }
    std::vector<std::unique_ptr<FaceSlot[]>> faceChunks_;
    /// By node slot: the faces whose key starts at the node and the edges
    /// whose smaller node it is. The first few of each sit in the node's own
    /// line, a face with a tag of its key and an edge with its other node, so
    /// that a look-up reads that line and, on a match, the face or edge; the
    /// rest are chained through the face links and edge entries. No face key
    /// or edge is held twice, so the order in which they are tried does not
    /// matter.
    static constexpr int kInlineFaces = 3;
    static constexpr int kInlineEdges = 3;
    struct alignas(64) NodeLists {
        int faceCount = 0;
        int faces[kInlineFaces] = {};
        std::uint32_t faceTags[kInlineFaces] = {};
        int moreFaces = 0; ///< chain through FaceLink::next, 0 ends
        int edgeCount = 0;
        int edgeOthers[kInlineEdges] = {};
        int edges[kInlineEdges] = {};
        int moreEdges = -1; ///< chain through EdgeEntry::next, -1 ends
    };
    static_assert(sizeof(NodeLists) == 64);
    IdSlots nodeSlots_;
    std::vector<NodeLists> nodeLists_;
    /// The face of the node's inline list whose tag is the key's, or 0.
    int TaggedFace(const NodeLists& lists, std::uint32_t tag) const;
    /// Enters a new face into the lists of its key's smallest node.
    void LinkFace(int anchorSlot, int face, const FaceKey& key, std::uint32_t tag);
    std::vector<EdgeEntry> edges_;
    std::vector<int> freeEdges_;
    /// By element slot: the kind's table (the shared static tables), null when not held.
    IdSlots elementSlots_;
    std::vector<const ElemTopology*> elementTables_;
    std::unique_ptr<BlockPool<EdgeFaceNode>> nodePool_;
};

} // namespace ZTools
