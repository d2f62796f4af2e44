#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "geometry/ElemTopology.h"
#include "topology/FlatKeyIndex.h"

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <vector>

namespace Z3D {

/// Face adjacency of a volume mesh of tetrahedra, pyramids, wedges and bricks given by their
/// corner nodes: every distinct face once, numbered from 1, with the elements on its two
/// sides, the faces around every mesh edge and the faces of every element. The reconstruction
/// of a part's surface reads element faces and their neighbours from it.
class MeshTopo3D {
public:
    /// A face met by a third element, or by a second one in the same orientation.
    class InvalidMesh : public ZTools::PlainError {
    public:
        InvalidMesh() : PlainError("invalid volume mesh") {}
    };

    /// One distinct face.
    struct FaceRecord {
        /// slots[0]: element on the side opposite to the stored orientation; slots[1]: the
        /// element that made the face. -1 for none, -2 after MarkOpenFaces.
        int slots[2] = {-1, -1};
        /// Corners in the creating element's order, rotated to begin with the smallest id.
        int corners[4] = {-1, -1, -1, -1};
        int count = 0; ///< 3 or 4
    };

    /// The element that made a face and how many elements share it.
    struct FaceOwnerRecord {
        int element = -1;
        int localFace = -1;
        int cornerCount = 0; ///< 4 tetrahedron, 5 pyramid, 6 wedge, 8 brick
        int shareState = 0;  ///< 0 one element, 1 two, 2 an element was rejected on it
    };

    /// Stack entry of the shell walk.
    struct FaceStackData {
        int face = -1;
        int edge = -1; ///< index of the edge being examined
        FaceRecord record;
        bool flip = false;
    };

    /// Source of node coordinates: (node id, user pointer) -> position.
    using PositionSource = ZTools::Trivex (*)(int node, void* data);

    /// Empty tables; every node sits at the origin until a position source is set.
    MeshTopo3D();
    MeshTopo3D(const MeshTopo3D& other);
    MeshTopo3D& operator=(const MeshTopo3D& other);

    /// Adds a tetrahedron (corners 0-3). Throws InvalidMesh, leaving the topology as it
    /// was, when a face of it is already taken on the side it would take.
    void AddTet(int element, const int corners[4]);
    /// Adds a pyramid (base 0-3, apex 4).
    void AddPyramid(int element, const int corners[5]);
    /// Adds a wedge (triangles 0-2 and 3-5, 3 above 0).
    void AddWedge(int element, const int corners[6]);
    /// Adds a brick (corner i at x = bit 0, y = bit 1, z = bit 2 of i); a brick whose corners
    /// 0 and 1 and whose corners 4 and 5 coincide is added as the wedge (0, 3, 2, 4, 7, 6).
    void AddBrick(int element, const int corners[8]);
    /// Adds an element of the given kind's table.
    void AddElement(const ZTools::ElemTopology& table, int element, const int* corners);

    /// Tells the topology that about this many distinct faces and edges are
    /// coming, so that its look-ups are sized once instead of growing step
    /// by step; nothing else changes. `faceIdRoom`, when larger, is the most
    /// faces that can come: the arrays by face id are reserved for that many,
    /// so that they never move, and filled only as far as the ids reach.
    ///
    /// The faces around each edge are only gathered when first asked for
    /// (an edge query, a removal, a split, Write), from the faces then held,
    /// as long as every element added before had distinct corners and a
    /// shared table: each chain then comes out as adding the elements one by
    /// one would have made it. Building a model's surface reads faces only.
    void Expect(int faceCount, int edgeCount, int faceIdRoom = 0);
    /// Asks for the places in the face and edge look-ups that adding an
    /// element on these corners reads, a few elements ahead of adding it;
    /// nothing changes.
    void Prefetch(const ZTools::ElemTopology& table, const int* corners) const;
    /// Takes an element out again; a face left without elements is deleted. Throws
    /// LookupError, changing nothing, when the element is not held or the corners do not
    /// name its faces.
    void RemoveElement(int element, const int* corners);
    /// Every slot holding -1 becomes -2.
    void MarkOpenFaces();
    /// True when either slot of the face holds -2; throws LookupError for an unknown id.
    bool IsOpenFace(int face) const;
    /// Cuts every quadrilateral face along its corners 0-2: the face keeps its id as the
    /// triangle (c0, c1, c2), a new face (c2, c3, c0) gets the same slots.
    void SplitQuadFaces();

    /// The record of a face id; throws LookupError for an unknown id.
    const FaceRecord& Face(int face) const;
    /// Id of the face with these 3 or 4 corners (any order), or -1.
    int FaceId(int count, const int* corners) const;
    /// False when no face has these corners; else true with the element that made it, its
    /// local face index there and the element's corner count.
    bool FaceOwner(int count, const int* corners, int& element, int& localFace, int& cornerCount) const;
    /// Ids of the faces on the edge a-b (either order), newest first; empty when none.
    ZTools::List<int> FacesOnEdge(int nodeA, int nodeB) const;
    /// The face ids of an element, in the order of its table's faces; throws LookupError
    /// for an unknown element.
    const ZTools::List<int>& ElementFaceList(int element) const { return element_faces.Get(element); }
    /// For walks over many elements' faces: asks for what ElementFaceList and Face of
    /// elements[at + d] will read, each step of the chain some elements before the next
    /// (the look-up's bucket, its entry, the list's storage, the face records), so that
    /// the walk's cache misses overlap; call it for every `at` in order. Nothing changes.
    void PrefetchElementFaces(const std::vector<int>& elements, std::size_t at) const;
    /// All faces by id, in table order.
    const ZTools::Dict<int, FaceRecord>& Faces() const { return faces; }
    /// All elements with their face ids, in table order.
    const ZTools::Dict<int, ZTools::List<int>>& ElementFaces() const { return element_faces; }
    /// Owner records by face id; entries stay when faces are removed.
    const ZTools::Dict<int, FaceOwnerRecord>& FaceOwners() const { return face_owners; }
    /// The last face id handed out; 0 when none was.
    int LastFaceId() const { return last_face_id; }

    /// The faces next to `face` about the edge a-b, turning either way: (first, second),
    /// first the clockwise neighbour (or the counter-clockwise one when there is none),
    /// second the counter-clockwise one (or the clockwise one); -1 when the edge carries no
    /// other face.
    ZTools::UPair<int> NextFaceAroundEdge(int face, int nodeA, int nodeB) const;
    /// The closed shell of faces around the element's first face: `visited` gets its face
    /// ids, `nodes` their corners (values 1); both are emptied first. Throws LookupError for
    /// an unknown element.
    void WalkShell(int element, ZTools::Dict<int, int>& visited, ZTools::Dict<int, int>& nodes) const;

    /// Empties every table and gives its memory back; the position source stays.
    void Clear();
    /// The whole structure as text.
    void Write(std::ostream& out) const;
    /// The faces in ascending id order, one per line.
    void WriteSortedFaces(std::ostream& out) const;

    /// Borrowed source of node positions (used only to order faces around an edge) and
    /// the user pointer handed to it; the owner keeps what the pointer names alive.
    PositionSource node_position;
    void* node_position_data = nullptr;

private:
    /// The faces of an element being added: corners as the face records
    /// store them (a triangle's fourth -1), corner counts and keys.
    struct AddedFaces {
        int count = 0;
        int rotated[6][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1},
                             {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
        int counts[6] = {};
        ZTools::FaceKey keys[6];
    };
    /// Whether the element's faces can be entered; notes share state 2 on a face that
    /// rejects it. `known` gets the face id of each of the table's faces (0 for a new one).
    bool CanAdd(const AddedFaces& element, int known[6]);
    /// Gathers the faces around every edge from the faces held, unless done.
    void EnsureEdges() const;
    void PushEdgeFace(int nodeA, int nodeB, int face) const;
    void RemoveEdgeFace(int nodeA, int nodeB, int face);
    ZTools::Trivex Position(int node) const { return node_position(node, node_position_data); }
    /// The record of a face id, or null.
    FaceRecord* FindFace(int face) const
    {
        const std::size_t at = static_cast<std::size_t>(face);
        return face > 0 && at < face_records.size() ? face_records[at] : nullptr;
    }
    /// The owner record of a face id; throws LookupError for a face without one.
    FaceOwnerRecord& Owner(int face);
    /// Enters a new face into the tables by id, with its owner record unless null.
    void EnterFace(int face, const FaceRecord& record, const FaceOwnerRecord* owner);
    /// The first link of the faces on the edge, newest first (-1: none);
    /// gathers the edges first when they are not yet.
    int EdgeHead(int nodeA, int nodeB) const;
    /// Calls visit(face) for the faces of a chain from EdgeHead, newest first.
    template <class Visit>
    void VisitEdgeFaces(int head, Visit visit) const
    {
        for (int link = head; link >= 0; link = edge_links[static_cast<std::size_t>(link)].next)
            visit(edge_links[static_cast<std::size_t>(link)].face);
    }
    /// Copies the other's tables and points the arrays by face id at the records copied.
    void CopyFrom(const MeshTopo3D& other);

    struct FaceKeyHash {
        std::uint64_t operator()(const ZTools::FaceKey& key) const
        {
            std::uint64_t h = static_cast<std::uint32_t>(key.count);
            for (const int slot : key.slots)
                h = ZTools::MixBits(h * 0x9e3779b97f4a7c15ull + static_cast<std::uint32_t>(slot));
            return h;
        }
    };
    struct EdgeKeyHash {
        std::uint64_t operator()(std::uint64_t key) const { return ZTools::MixBits(key); }
    };
    static std::uint64_t EdgeKey(int nodeA, int nodeB);

    // Face records live in the table's pooled entries, which never move while held, so the
    // arrays by face id can point at them; the tables keep the order callers walk.
    ZTools::Dict<int, FaceRecord> faces;
    ZTools::Dict<int, ZTools::List<int>> element_faces;
    /// Element -> its kind's table (one of the shared static tables).
    ZTools::Dict<int, const ZTools::ElemTopology*> element_topology;
    /// Tables of elements added with a table other than the shared ones.
    ZTools::Dict<int, ZTools::ElemTopology> element_own_topology;
    ZTools::Dict<int, FaceOwnerRecord> face_owners;
    /// By face id: the live record (null once removed) and the owner record.
    std::vector<FaceRecord*> face_records;
    std::vector<FaceOwnerRecord*> face_owner_records;
    /// Sorted corners -> face id.
    ZTools::FlatKeyIndex<ZTools::FaceKey, FaceKeyHash> face_ids;
    /// Edge (smaller node, larger node) -> first link of the faces on it, newest first; the
    /// links chain through `next`, freed links through `free_links`.
    struct EdgeLink {
        int face = -1;
        int next = -1;
    };
    // Filled when first needed (EnsureEdges), which a const query may do.
    mutable ZTools::FlatKeyIndex<std::uint64_t, EdgeKeyHash> edge_heads;
    mutable std::vector<EdgeLink> edge_links;
    mutable int free_links = -1;
    /// Whether the edge tables hold every face's edges; false while they wait.
    mutable bool edges_built = false;
    /// The edge count Expect was told, for sizing the edge look-up when it is filled.
    int expected_edges = 0;
    int last_face_id = 0;
};

} // namespace Z3D
