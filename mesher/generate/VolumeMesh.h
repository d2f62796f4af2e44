#pragma once
#include "base/Assert.h"
#include "base/BlockPool.h"
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/Heap.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/PointSearchTree.h"
#include "base/Prefetch.h"
#include "base/RangeSearchTree.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "mesher/generate/AdvOctTree.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <memory>
#include <vector>

namespace ZTools {
class FemModel;
}

namespace Msh3D {

/// Advancing-front volume mesher of one closed region: the open faces of the
/// front, the edges with their angular rings of faces, the vertices, the
/// elements made so far and the lookup tables that tie them together. Every
/// per-face step costs O(log n): hash tables, a face heap, a vertex point tree
/// and a face-box tree that rebuilds itself after 2000 changes.
///
/// Ids of vertices, faces, edges and elements start at 1; a face or edge used
/// against its stored direction is referred to by its negated id.
class VolumeMesh {
public:
    struct Vertex {
        int id = 0;
        int useCount = 0;              ///< live edges that end here
        ZTools::Trivex position;
        ZTools::Trivex direction;      ///< mean normal of its own faces, for crack vertices with partners
        bool hasPartners = false;      ///< has an entry in coincidentVertices (spares the look-up for the rest)
    };

    /// One entry of an edge's ring: a signed face id.
    struct RingNode {
        int faceId = 0;
        RingNode* next = nullptr;
    };

    struct Edge {
        int id = 0;
        Vertex* start = nullptr;
        Vertex* end = nullptr;
        RingNode* faceRing = nullptr;  ///< open faces on the edge in angular order
    };

    struct Face;
    /// A face's entry in the front queue: what the queue ranks it by, copied
    /// from the face when it is queued and again whenever one of these
    /// changes while it waits (Rerank). The sifts compare entries from all
    /// over the queue, which so need not read the faces' records.
    struct QueuedFace {
        QueuedFace() = default;
        /// The rank of the face as it stands (implicit: a face is queued as its rank).
        QueuedFace(const Face* face);
        double sharpestAngle = 1000.0;  ///< edgeAngles[sharpestEdge], 1000 without one
        double area = 0.0;
        int failCount = 0;
        int generation = 0;
        int id = 0;
    };
    class FacePriorityQueue;
    using QueueHandle = ZTools::Heap<QueuedFace, FacePriorityQueue>::Handle;

    struct Face {
        // What the front queue ranks a face by comes first, within 64 bytes:
        // queuing and reranking a face read it.
        int id = 0;
        int generation = 0;
        int failCount = 0;
        std::uint8_t neighbourEdge[4] = {15, 15, 15, 15};
        std::uint8_t sharpestEdge = 15;
        double area = 0.0;
        double edgeAngles[4] = {1000.0, 1000.0, 1000.0, 1000.0};
        Vertex* vertices[4] = {};      ///< counter-clockwise about normal; the 4th null for a triangle
        int edges[4] = {};             ///< signed edge of side i (vertex i to vertex i+1)
        int neighbours[4] = {};        ///< signed id of the open face across side i, 0 when none
        ZTools::Trivex normal;         ///< unit normal into the region still to be meshed
        ZTools::Trivex centroid;
        double planeOffset = 0.0;      ///< normal·x + planeOffset is the signed distance from the plane
        ZTools::Trivex sidePlaneNormals[3];
        double sidePlaneOffsets[3] = {};
        double targetSize = 0.0;
        QueueHandle* queueHandle = nullptr;
        /// The record of edges[i] (an open face's edges live); last, as only
        /// the front updates read it.
        Edge* sideEdges[4] = {};
        /// The face's entry in faceIdByKey (which keeps its entries in place
        /// until the front is released), so that closing it needs no look-up.
        int* keySlot = nullptr;

        /// 4 for a quadrilateral, else 3.
        int CornerCount() const { return vertices[3] ? 4 : 3; }
    };

    /// The three smallest corner ids of a face, ascending.
    struct FaceKey {
        int ids[3] = {};
        bool operator==(const FaceKey&) const = default;
        friend std::int32_t DictHash(const FaceKey& key)
        {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.ids[0]) * 73856093u
                                             ^ static_cast<std::uint32_t>(key.ids[1]) * 19349663u
                                             ^ static_cast<std::uint32_t>(key.ids[2]) * 83492791u);
        }
    };

    using TetCorners = std::array<int, 4>;
    using PyramidCorners = std::array<int, 5>;
    /// Element on each side of a face; -1 where none is known.
    using ElementSlots = std::array<int, 2>;
    /// The ElementSlots of faces by face id. A key gets one id for good (a
    /// face closed and opened again keeps it) and ids run from 1 in the order
    /// faces are made, so the slots are found by indexing, without a key
    /// look-up, and cost 8 bytes a face where a hash entry cost about 40.
    class FaceElementTable {
    public:
        /// The face's slots, or null where it has none.
        ElementSlots* Find(int faceId) { return Held(faceId); }
        const ElementSlots* Find(int faceId) const { return Held(faceId); }
        bool Contains(int faceId) const { return Find(faceId) != nullptr; }
        /// Gives a face without slots its slots.
        void Add(int faceId, const ElementSlots& slots)
        {
            ElementSlots& stored = Made(faceId);
            ZASSERT(stored[0] == kNoSlots);
            stored = slots;
        }
        /// The face's slots; made as `slots` where it has none, which `added` tells.
        ElementSlots& FindOrAdd(int faceId, const ElementSlots& slots, bool& added)
        {
            ElementSlots& stored = Made(faceId);
            added = stored[0] == kNoSlots;
            if (added)
                stored = slots;
            return stored;
        }
        /// The face has no slots afterwards.
        void Remove(int faceId)
        {
            if (ElementSlots* slots = SlotOf(faceId))
                (*slots)[0] = kNoSlots;
        }
        /// Asks for the face's slots ahead of a look-up.
        void Prefetch(int faceId) const
        {
            if (const ElementSlots* slots = SlotOf(faceId))
                ZTools::PrefetchLine(slots);
        }
        /// Frees every face's slots.
        void Clear() { std::vector<std::unique_ptr<ElementSlots[]>>().swap(chunks); }

    private:
        static constexpr int kChunkBits = 12;
        static constexpr int kChunkSize = 1 << kChunkBits;
        /// Slot 0 of a face without slots (no element id is this small).
        static constexpr int kNoSlots = -0x7fffffff - 1;
        /// The face's slots when it has any, else null.
        ElementSlots* Held(int faceId) const
        {
            ElementSlots* slots = SlotOf(faceId);
            return slots && (*slots)[0] != kNoSlots ? slots : nullptr;
        }
        /// The face's place, null when its chunk is not made.
        ElementSlots* SlotOf(int faceId) const
        {
            ZASSERT(faceId > 0);
            const std::size_t chunk = static_cast<std::size_t>(faceId) >> kChunkBits;
            return chunk < chunks.size() && chunks[chunk] ? &chunks[chunk][faceId & (kChunkSize - 1)] : nullptr;
        }
        /// The face's place, its chunk made (every face without slots) where missing.
        ElementSlots& Made(int faceId)
        {
            const std::size_t chunk = static_cast<std::size_t>(faceId) >> kChunkBits;
            if (chunk >= chunks.size())
                chunks.resize(chunk + 1);
            if (!chunks[chunk]) {
                chunks[chunk].reset(new ElementSlots[kChunkSize]);
                for (int i = 0; i < kChunkSize; ++i)
                    chunks[chunk][i][0] = kNoSlots;
            }
            return *SlotOf(faceId);
        }
        std::vector<std::unique_ptr<ElementSlots[]>> chunks;
    };

    /// Where the fourth corner of a new tetrahedron on a face should go.
    struct IdealPointRecord {
        ZTools::Trivex point;
        double height = 0.0;
    };

    /// Result of SegmentHitsFace.
    struct SegmentHit {
        bool hit = false;
        double s = 0.0;
    };

    /// Result of PlaceNewVertex: the point and the faces it can close; empty
    /// (point 0, no faces) when the ideal point cannot be used.
    struct NewVertexPlacement {
        ZTools::Trivex point;
        ZTools::List<int> faces;
    };

    /// A triangle for the intersection tests: corners and unit normal.
    struct Triangle {
        ZTools::Trivex corners[3];
        ZTools::Trivex normal;
    };

    /// Open faces by priority: fewest failures, input faces, sharp wedges, small faces.
    class FacePriorityQueue final : public ZTools::Heap<QueuedFace, FacePriorityQueue> {
    public:
        explicit FacePriorityQueue(int expectedSize) : Heap(expectedSize) {}
        // Defined here, so that the sifts (made in every file that queues a
        // face) compare without a call.
        int Compare(const QueuedFace& a, const QueuedFace& b) const override
        {
            // Faces with a wedge sharper than this go first.
            constexpr double kSharpWedge = 1.3;
            if (a.failCount != b.failCount)
                return a.failCount < b.failCount ? -1 : 1;
            if ((a.generation == 0) != (b.generation == 0))
                return a.generation == 0 ? -1 : 1;
            const double qa = a.sharpestAngle;
            const double qb = b.sharpestAngle;
            const bool sharpA = qa < kSharpWedge;
            const bool sharpB = qb < kSharpWedge;
            if (sharpA != sharpB)
                return sharpA ? -1 : 1;
            if (sharpA && qa != qb)
                return qa < qb ? -1 : 1;
            if (std::abs(a.generation - b.generation) > 1)
                return a.generation < b.generation ? -1 : 1;
            if (qa != qb)
                return qa < qb ? -1 : 1;
            if (a.area != b.area)
                return a.area < b.area ? -1 : 1;
            if (a.id != b.id)
                return a.id < b.id ? -1 : 1;
            return 0;
        }
    };

    /// A queued candidate vertex. Its key is looked up at the first comparison
    /// the entry meets and then moves with it: a queue of one never needs a
    /// key, and the keys are not searched again at every comparison.
    struct QueuedVertex {
        int id = 0;
        mutable bool keyKnown = false;
        mutable double key = 0.0;
    };

    /// Candidate vertices of one face, largest solid angle first.
    class VertexPriorityQueue final : public ZTools::Heap<QueuedVertex, VertexPriorityQueue> {
    public:
        VertexPriorityQueue(const Face& face, const ZTools::Dict<int, Vertex>& vertices, int expectedSize);
        /// Queues a vertex by id.
        void Push(int vertexId) { Heap::Push(QueuedVertex{vertexId}); }
        /// Removes the vertex with the largest key and returns its id, readable
        /// until the next push; null when the queue is empty.
        const int* Pop()
        {
            const QueuedVertex* top = Heap::Pop();
            return top ? &top->id : nullptr;
        }
        // Defined here, so that the sifts compare without a call.
        int Compare(const QueuedVertex& a, const QueuedVertex& b) const override
        {
            const double ka = KeyOf(a);
            const double kb = KeyOf(b);
            if (ka > kb)
                return -1;
            if (ka < kb)
                return 1;
            return 0;
        }
        /// The solid-angle key of a vertex.
        double Key(int vertexId) const;

        ZTools::Trivex corners[3];
        ZTools::Trivex normal;
        const ZTools::Dict<int, Vertex>* vertices;

    private:
        double KeyOf(const QueuedVertex& entry) const
        {
            if (!entry.keyKnown) {
                entry.key = SharedKey(entry.id);
                entry.keyKnown = true;
            }
            return entry.key;
        }
        /// Key, taken once per vertex: a vertex is often queued twice (found
        /// nearby and across an edge), and a queue holds only a few.
        double SharedKey(int vertexId) const;

        mutable ZTools::List<ZTools::Pair<int, double>> knownKeys;
    };

    /// Ring nodes handed out from blocks of 2000 and recycled through a free list.
    class RingNodePool {
    public:
        RingNode* Take(int faceId);
        void Give(RingNode* node);
        /// Frees every block at once.
        void Release();

    private:
        ZTools::BlockPool<RingNode, 2000> blocks;
        RingNode* freeNodes = nullptr;
    };

    /// The front could not be closed in this attempt; the detail says where.
    class MeshingFailure : public ZTools::ExceptBase {
    public:
        explicit MeshingFailure(const ZTools::String& cause = ZTools::String())
            : ExceptBase(0, cause.IsEmpty() ? ZTools::String("volume meshing failed") : cause) {}
    };
    /// More pyramids and tetrahedra than maxElements were needed.
    class MaxGeneratedElementsError : public ZTools::ExceptBase {
    public:
        MaxGeneratedElementsError() : ExceptBase(0, "too many volume elements") {}
    };

    /// Every meshing attempt failed (or none was allowed); the detail names
    /// the attempts and where the last one stopped.
    class MaxRestartError : public ZTools::ExceptBase {
    public:
        explicit MaxRestartError(const ZTools::String& cause = ZTools::String())
            : ExceptBase(0, cause.IsEmpty() ? ZTools::String("volume meshing failed in every attempt") : cause) {}
    };
    /// A quadrilateral face could not be closed with a pyramid; the detail
    /// names the face and why, when given.
    class GeneratePyramidError : public ZTools::ExceptBase {
    public:
        explicit GeneratePyramidError(const ZTools::String& cause = ZTools::String())
            : ExceptBase(0, ZTools::String("a quadrilateral face could not be closed with a pyramid")
                                + (cause.IsEmpty() ? ZTools::String() : ": " + cause)) {}
    };

    /// Two quadrilaterals meeting at a sharp angle across an edge.
    struct SharpQuadEdge {
        int faceA = 0;
        int faceB = 0;
        double angle = 0.0;
    };
    /// Sharp quadrilateral edges that belong together: (edge id, angle).
    using EdgeCluster = ZTools::List<ZTools::Pair<int, double>>;
    /// The corners, faces and edges of the hexahedron that sharp quadrilaterals span.
    struct HexFrame {
        const Vertex* corners[8] = {};
        ZTools::Trivex points[8];
        int faces[6] = {-1, -1, -1, -1, -1, -1};
        int edges[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    };

    VolumeMesh();
    VolumeMesh(const VolumeMesh&) = delete;
    VolumeMesh& operator=(const VolumeMesh&) = delete;
    ~VolumeMesh();

    // Geometry and element faces.

    /// Fills the side planes of a triangle: each side's plane is the face plane
    /// turned about the side by 2 radians.
    void ComputeSidePlanes(Face& face) const;
    /// Makes the two faces neighbours across the edge with their dihedral angle.
    void LinkFaces(Face& faceA, Face& faceB, const Edge& edge);
    /// Angle of unmeshed space between two faces on a common side of direction e:
    /// π when coplanar, small for a sharp wedge.
    static double DihedralAngle(const ZTools::Trivex& na, const ZTools::Trivex& nb, const ZTools::Trivex& e);
    /// Where the line p0 + s(p1 - p0) meets a triangle's plane, and whether inside it.
    SegmentHit SegmentHitsFace(const ZTools::Trivex& p0, const ZTools::Trivex& p1, const Face& face) const;
    /// The segment in which a triangle (corners classed -1, 0, +1 against a plane)
    /// meets the plane of normal nb through q.
    static void PlaneCutSegment(const int classes[3], const ZTools::Trivex corners[3], const ZTools::Trivex& na,
                                const ZTools::Trivex& nb, const ZTools::Trivex& q, ZTools::Trivex out[2]);
    /// The point on three planes n·x = d, given det = na·(nb × nc).
    static ZTools::Trivex IntersectPlanes(const ZTools::Trivex& na, double da, const ZTools::Trivex& nb, double db,
                                          const ZTools::Trivex& nc, double dc, double det);
    /// cos(φ/2) with the sign of sin φ for unit a, b in the x-y plane: falls from 1 to -1 as φ goes round.
    static double PseudoAngle(const ZTools::Trivex& a, const ZTools::Trivex& b);
    /// Whether x lies within the triangle's angle at corner i (first side included).
    static bool InsideCorner(const Triangle& triangle, int corner, const ZTools::Trivex& x);
    /// A triangle's angle at one corner, made once for several InsideCorner tests.
    struct CornerWedge {
        CornerWedge(const Triangle& triangle, int corner);
        /// InsideCorner(triangle, corner, x) of the triangle and corner it was made of.
        bool Holds(const ZTools::Trivex& x) const;
        ZTools::Trivex origin;
        ZTools::Trivex e1;  ///< along the first side
        ZTools::Trivex e2;  ///< across it, in the triangle's plane
        double opposite = 0.0;  ///< pseudo-angle of the second side
    };
    /// A triangle's three corner angles, each made on first use.
    struct CornerWedges {
        /// The angle of the triangle (the one all calls pass) at the corner.
        const CornerWedge& At(const Triangle& triangle, int corner) const;
        // Slots left unset until made: the front's parts are made by the
        // thousand for every test, and most of their angles are never asked for.
        union Slot {
            Slot() {}
            CornerWedge wedge;
        };
        mutable Slot slots[3];
        mutable bool made[3] = {false, false, false};
    };
    /// Whether x lies inside the triangle (tested at corners 0 and 1).
    static bool InsideTriangle(const Triangle& triangle, const ZTools::Trivex& x);
    /// Signed area of the triangle in the plane.
    static double Area2D(const ZTools::Vec2D& a, const ZTools::Vec2D& b, const ZTools::Vec2D& c);
    /// Sorts count ids ascending in place.
    static void SortIds(int count, int* ids);
    /// The point that a group of open faces can best share as their fourth corner.
    ZTools::Trivex ClusterPoint(const ZTools::List<int>& faceIds) const;
    /// Where the fourth corner of a new tetrahedron on the face should go (needs the octree).
    IdealPointRecord IdealPoint(const Face& face) const;
    /// For each side i of the triangle, the open face (c[i+1], c[i], v), else 0.
    void SideFaceIds(const int cornerIds[3], int vertexId, int out[3]) const;
    /// Open faces and corners of a pyramid's faces; -1, so that its new faces get generation 0.
    int PyramidFaces(const int corners[5], int faceIds[5], int faceCorners[5][3]);
    /// Open faces and corners of a tetrahedron's faces; the generation of its face 0.
    /// With keySlots, also each face's entry in faceIdByKey, made (as 0) where
    /// none is; the table keeps its entries in place until the front is released.
    /// base: the open triangle (corners 0 to 2) the tetrahedron stands on, when known.
    int TetFaces(const int corners[4], int faceIds[4], int faceCorners[4][3], int* keySlots[4] = nullptr,
                 const Face* base = nullptr);
    /// The corner of the neighbouring triangle across the side that is not on it.
    Vertex* VertexAcross(const Face& face, int side) const;
    /// The face's edge ids (taken positive).
    ZTools::List<int> EdgeIdsOf(int faceId) const;
    /// The face's corner vertex ids.
    ZTools::List<int> CornerIdsOf(int faceId) const;
    /// The signed face ids of the edge's ring, in ring order.
    ZTools::List<int> FacesOfEdge(int edgeId) const;
    /// The ring node before the face's node; the last node when no node after the first holds it.
    RingNode* RingNodeBefore(const Edge& edge, int faceId) const;
    /// A new face record with default fields under the id.
    Face& NewFaceRecord(int id);
    /// A ring node from the pool.
    RingNode* NewRingNode(int faceId);
    /// Whether the face matches its key: in the key read as a cycle, vertex 1 follows vertex 0.
    static bool MatchesKey(const FaceKey& key, const Face& face);
    /// The key of n vertex ids.
    static FaceKey KeyOf(int count, const int* ids);
    /// The key of a face's corners.
    static FaceKey KeyOf(const Face& face);

    // Front maintenance.

    /// A new vertex under nextVertexId, entered in vertexTree when that exists.
    Vertex* AddVertex(const ZTools::Trivex& position);
    /// An input triangle; the corners are rotated so that the smallest id comes first.
    void AddInputTriangle(int a, int b, int c);
    /// An input quadrilateral, rotated the same way.
    void AddInputQuad(int a, int b, int c, int d);
    /// An input boundary face of 3 or 4 corners (not queued or boxed here).
    void AddInputFace(int count, Vertex* const corners[]);
    /// A face of a new element that stays open, stored reversed so that its
    /// normal points away from the element; a face closed before is reopened
    /// under its old id. Returns the id. keySlot: the face's entry in
    /// faceIdByKey when the caller has it.
    int AddFrontFace(const int corners[3], int generation, int element, int* keySlot = nullptr);
    /// A pyramid on an open quadrilateral: closes its open faces, opens the others.
    void AddPyramid(const int corners[5], int element);
    /// The same for a tetrahedron (element: a new element's id, or -1 for
    /// none); the id of the last face opened, -1 when none.
    int AddTetrahedron(const int corners[4], int element, const Face* base = nullptr);
    /// Copies a queued face's rank into its queue entry after a change to it.
    void Rerank(const Face& face);
    /// The face becomes an element's face and leaves the front. keySlot: the
    /// face's entry in faceIdByKey when the caller has it.
    void CloseFace(int faceId, int element, int* keySlot = nullptr);
    /// Builds the tetrahedron (face corners, vertex) as element nextElementId.
    int CloseFaceWithVertex(const Face& face, const Vertex& vertex);
    /// Takes the face out of the edge's ring; the face that the ring now puts
    /// next to it, -1 when none. An edge whose ring empties dies.
    int RemoveFromRing(int edgeId, int faceId);
    /// RemoveFromRing of an edge record at hand.
    int RemoveFromRing(Edge& edge, int faceId);
    /// Removes the tetrahedron behind an open face and reopens its other faces;
    /// -1 when no tetrahedron is known there.
    int DeleteElementBehind(int faceId, int element);
    /// The vertex that two of the three vertices across the face's sides share, and the third.
    ZTools::Pair<Vertex*, Vertex*> NeighbourCandidates(const Face& face) const;
    /// Builds faceBoxes from all open faces in one pass.
    void BuildFaceBoxes();

    // Front set-up.

    /// Pairs up vertices that sit at one place (the two faces of a crack).
    void FindCoincidentVertices();
    /// Octree, target sizes, vertex tree, crack-vertex directions, face boxes and boundary edges.
    void PrepareFront();
    /// Builds a new size octree from the vertices and faces.
    void BuildOctree();

    // Region input.

    /// Enters the region's boundary from the model (or from the region file when
    /// readRegionFile is set) and prepares the front. A bad region file throws
    /// ZTools::FileIterator::NumValuesExc naming file, line and its text, a bad
    /// model ZTools::LookupError (a node missing) or ZTools::ArgumentError (two
    /// faces on the same corners); either leaves the mesher unchanged.
    void LoadRegion(const ZTools::FemModel& regionModel);
    /// The region file's name: regionFileName, else "volume_rgn.rgn".
    ZTools::String RegionFilePath() const;

    // Closing-vertex search and intersection tests.

    /// An existing vertex that closes the face near the ideal point, or null.
    Vertex* FindExistingVertex(const Face& face, const ZTools::Trivex& idealPoint);
    /// A point near the ideal point and the open faces one new vertex there can close.
    NewVertexPlacement PlaceNewVertex(const Face& face, const ZTools::Trivex& idealPoint);
    /// May the tetrahedron (face, vertex) be built? sideFaceExists[i]: its face over side i is open already.
    bool AcceptVertex(const Face& face, const bool sideFaceExists[3], const Vertex& vertex,
                      const ZTools::List<const Vertex*>& excluded);
    /// AcceptVertex for a face by id, no side face open, at most one excluded vertex.
    bool CheckCandidate(int faceId, const Vertex& vertex, const Vertex* excluded = nullptr);
    /// AcceptVertex for a point (a temporary vertex), nothing excluded.
    bool AcceptPoint(const Face& face, const ZTools::Trivex& point);
    /// AcceptVertex for a point with excluded vertices.
    bool CheckNewVertex(const Face& face, const ZTools::Trivex& point, const ZTools::List<const Vertex*>& excluded);
    /// May the pyramid (base on the face, apex corner 4) be built?
    bool CheckElement(const Face& face, const int corners[5], bool checkFacing, bool skipOwnFace);
    /// Whether no corner of the nearby faces lies inside the pyramid (base on
    /// the quadrilateral, apex corners[4]) and, for a new apex, none of them
    /// and none of the faces away from the base comes within a quarter of
    /// the pyramid's height of the apex.
    bool PyramidClearOfFront(const Face& quad, const Vertex* const corners[5], const ZTools::List<const Face*>& nearby,
                             bool newApex) const;
    /// Whether the apex the pyramids of a hexahedral frame would share keeps
    /// a quarter of its height over the nearest of the frame's faces clear of
    /// every front vertex but the frame's corners and of every face that
    /// touches none of them: the rule of a single pyramid's new apex.
    bool FrameApexClearOfFront(const HexFrame& frame, const ZTools::Trivex& apex) const;
    /// Whether a listed vertex lies inside the tetrahedron (face, point); the
    /// face's corners, the apex and vertices coincident with them do not count.
    bool VertexInsideTetra(const Face& face, const ZTools::Trivex& point,
                           const ZTools::List<const Vertex*>& candidates) const;
    /// Whether the triangle of three vertices cuts one of the listed open faces.
    bool TriangleHitsFaces(int skipFaceId, const Vertex* const triangle[3], const ZTools::List<int>& faceIds) const;
    /// A triangle of an open face (a quadrilateral has two) for the intersection tests.
    struct FrontPart {
        /// The triangle of `of` on three of its corners, in their order. It sets
        /// every field but the wedges in its initialiser list, so that making a
        /// part in place writes each once (the defaults below are not written
        /// first), and leaves the wedges' storage unset.
        FrontPart(const Face& of, const Vertex* a, const Vertex* b, const Vertex* c);
        const Face* face = nullptr;
        const Vertex* corners[3] = {};
        int faceId = 0;          ///< face->id
        int cornerIds[4] = {};   ///< the corners' ids; the fourth slot, never compared, lets the three load as one block
        bool partnered = false;  ///< a corner has crack partners
        double rootArea = 0.0;   ///< square root of the face's area
        Triangle triangle;
        CornerWedges wedges;  ///< of the triangle: the tests of several side triangles ask for them
    };
    /// The sides of a triangle from its shared corner, as the intersection test measured them.
    struct MeasuredSides;
    /// The triangles of the listed open faces in list order.
    void FrontParts(const ZTools::List<const Face*>& listed, std::vector<FrontPart>& parts) const;
    /// TriangleHitsFaces over triangles made once by FrontParts.
    bool TriangleHitsParts(int skipFaceId, const Vertex* const triangle[3], const std::vector<FrontPart>& parts) const;
    /// TriangleHitsParts over the parts listed by address.
    bool TriangleHitsPicked(int skipFaceId, const Vertex* const triangle[3],
                            const std::vector<const FrontPart*>& parts) const;
    /// The triangles of the open faces meeting one box, with their faces' boxes,
    /// made by one query for the several vertex tests of one PlaceNewVertex:
    /// a test whose box lies inside picks those its box meets, the same faces a
    /// query of its own would give (the hit tests do not depend on their order).
    struct SharedParts {
        bool active = false;
        bool keepQueries = false;  ///< a test whose box does not fit makes its own query the shared one
        ZTools::Trivex low;
        ZTools::Trivex high;
        std::vector<FrontPart> parts;
        std::vector<ZTools::RangeSearchTree::AABB> boxes;  ///< of each part's face, as faceBoxes holds it; made on the first pick
    };
    SharedParts sharedParts;
    /// The parts of the vertex test under way, in sharedParts or partScratch.
    std::vector<const FrontPart*> partPicks;
    /// Fills sharedParts for the box and makes it active.
    void ShareParts(const ZTools::Trivex& low, const ZTools::Trivex& high);
    /// The open faces' triangles that a test over the box must meet: picked from
    /// sharedParts when active and holding the box, else by a query of its own.
    const std::vector<const FrontPart*>& PartsMeetingBox(const ZTools::Trivex& low, const ZTools::Trivex& high);
    /// Of a set of coincident crack vertices, admits the one facing the face.
    bool TwinVisible(const Face& face, const Vertex& vertex, const ZTools::List<Vertex*>& twins,
                     const ZTools::List<const Vertex*>& neighbourVertices) const;

    // Cavity queries for backtracking.

    /// Result of CavityKernelPoint.
    struct KernelPointResult {
        bool found = false;
        ZTools::Trivex point;
    };
    /// Result of ChooseRemovalFaceByAngle: the face (-1 for none) and its largest edge angle.
    struct AngleChoice {
        int faceId = -1;
        double angle = -1000.0;
    };

    /// The open faces reachable from the face through neighbours (the face itself among them).
    ZTools::List<int> FrontCluster(const Face& face) const;
    /// Σ area·centroid / Σ area over the faces.
    ZTools::Trivex WeightedCentroid(const ZTools::List<int>& faceIds) const;
    /// The face that blocks most sight lines from the faces' corners and centroids
    /// towards the target; -1 for none. Faces in `tried` block no corner.
    int ChooseRemovalFace(const ZTools::List<int>& faceIds, const ZTools::Trivex& target,
                          const ZTools::Dict<int, int>& tried) const;
    /// The open face with an element behind it and the largest edge angle (the
    /// smaller area on a tie), entered in `used` (-1 when none).
    AngleChoice ChooseRemovalFaceByAngle(const ZTools::List<int>& faceIds, ZTools::Dict<int, int>& used) const;
    /// The mean of the cavity's kernel points when every face accepts it.
    KernelPointResult CavityKernelPoint(const ZTools::List<int>& faceIds);

    // Pyramids on the quadrilateral faces.

    /// Closes every quadrilateral face with a pyramid; throws GeneratePyramidError
    /// when one cannot be closed.
    void GeneratePyramids();
    /// Edges between two quadrilaterals whose angle is below 2.2689.
    ZTools::Dict<int, SharpQuadEdge> FindSharpQuadEdges() const;
    /// The sharp edges grouped by the quadrilaterals that connect them.
    ZTools::List<EdgeCluster> GroupSharpQuadEdges(const ZTools::Dict<int, SharpQuadEdge>& sharpEdges) const;
    /// Pyramids with shared apexes for one cluster of sharp edges.
    void CloseQuadCluster(const EdgeCluster& cluster);
    /// The frame corners c0..c5 of the two quadrilaterals on the edge; false when
    /// the edge no longer joins exactly two open quadrilaterals.
    bool MatchQuadPair(int edgeId, HexFrame& frame, int& faceA, int& faceB) const;
    /// Two pyramids on frame faces 0 and 1 with the apex at the spanned hexahedron's centre.
    void CloseQuadPair(HexFrame& frame);
    /// The index of the fourth corner of an open quadrilateral with three corners among a, b, c; else -1.
    int FindQuadCorner(int faceId, int a, int b, int c) const;
    /// The index of corner a of an open quadrilateral whose corners are all among a, b, c, d; else -1.
    int MatchQuad(int faceId, int a, int b, int c, int d) const;
    /// A pyramid with the vertex across a sharp side; false when none fits.
    bool TryCloseQuad(const Face& face);
    /// A pyramid with the vertex across any side, sharpest first.
    bool CloseQuadAnySide(const Face& face);
    /// The apex position of a new pyramid on the quadrilateral.
    ZTools::Trivex ApexPoint(const Face& face) const;
    /// Why a quadrilateral could not be closed, for GeneratePyramidError:
    /// the face and a side without a neighbour, else that no apex fits.
    ZTools::String QuadFailureText(const Face& face) const;
    /// A position for a failure text, in the caller's frame.
    ZTools::String PointText(const ZTools::Trivex& point) const;
    /// A face for a failure text: its id and corner positions.
    ZTools::String FaceText(const Face& face) const;

    // Entry points.

    /// Fills the region with pyramids on its quadrilaterals and tetrahedra, in
    /// up to maxRestarts attempts with lowered apex and ideal-point heights;
    /// returns the elements (pyramids type 2, tetrahedra type 0) with the
    /// vertices they use. Throws MaxRestartError when no attempt succeeds (or
    /// maxRestarts is not positive), MaxGeneratedElementsError and GeneratePyramidError.
    /// The front's tables and the vertices are freed once the front is closed.
    std::unique_ptr<ZTools::FemModel> Mesh(int maxElements, int maxRestarts, const ZTools::FemModel& region);
    /// Only the pyramids: pyramids gets them (type 2), surface the remaining
    /// front as triangles of type 12 (corners reversed, element id = face id).
    void MeshPyramidsOnly(const ZTools::FemModel& region, std::unique_ptr<ZTools::FemModel>& pyramids,
                          std::unique_ptr<ZTools::FemModel>& surface);

    // The face-closing loop.

    /// Closes the open faces one by one with tetrahedra, backtracking around
    /// faces that fail three times. Throws MeshingFailure when a face's cluster
    /// has backtracked too often or faces stay open, MaxGeneratedElementsError
    /// when pyramids and tetrahedra exceed maxElements. debugArg has no effect;
    /// the backtrack that starts at face debugFaceId writes its plots.
    void AdvanceFront(int debugArg, int debugFaceId);

    // Backtracking.

    /// Removes tetrahedra around a face that cannot be closed until the hole is
    /// star-shaped, then fills it from one new vertex; true when filled. On
    /// failure every face of the last cluster gets failCount 1. debug writes
    /// plots to standard output.
    bool Backtrack(const Face& face, int maxPasses, bool debug);
    /// The work of Backtrack: null when the hole was filled (or nothing was left
    /// open), else the last face reached after maxPasses passes.
    const Face* BacktrackRegion(const Face& face, int maxPasses, bool debug);

    // Diagnostics (plot lines for the mesher's viewer).

    /// Every open face: corner labels, sides, the polygon (coloured when listed
    /// in plotFaceIds), face and edge labels; then "f".
    void PlotFront(std::ostream& out) const;
    /// The boundary edges and the listed faces, titled "backtrack_<chosen>_<start>".
    void PlotBacktrack(std::ostream& out, const ZTools::List<int>& faceIds, int chosenFace, int startFace) const;
    /// One segment per input boundary edge.
    void PlotBoundaryEdges(std::ostream& out) const;
    /// Two triangles of an intersection test, titled with i, j, k and whether they are coincident.
    static void PlotIntersection(std::ostream& out, const Vertex* const first[3], const Vertex* const second[3], int i,
                                 int j, int k, bool coincident);
    /// A pyramid of five vertex ids (no end line).
    void PlotPyramid(std::ostream& out, const int corners[5]) const;
    /// A tetrahedron of four vertex ids (no end line).
    void PlotTetra(const int corners[4], std::ostream& out) const;
    /// Whether every open face has a live neighbour on sides 0 to 2; the first
    /// fault goes to the mesher's message stream with the tag.
    bool CheckAdjacency(const char* tag) const;
    /// Writes the used vertices, pyramids and tetrahedra as text; false when the
    /// file cannot be written.
    bool WriteElements(const char* fileName, const ZTools::Dict<int, ZTools::Trivex>& positions) const;

    // Data.

    int mode = 1;                      ///< 0 pyramids, 1 normal face, 2 retry, 3 backtracking
    ZTools::Dict<int, PyramidCorners> pyramidNodes;
    ZTools::Dict<int, TetCorners> tetNodes;
    ZTools::Dict<int, Face> faces;     ///< open faces only
    ZTools::Dict<int, Edge> edges;
    ZTools::Dict<int, Vertex> vertices;
    ZTools::Dict<FaceKey, int> faceIdByKey;   ///< negated id once the face is closed
    ZTools::Dict<ZTools::UPair<int>, int> edgeIdByKey;
    FaceElementTable faceElements;
    ZTools::Dict<int, int> boundaryVertexIds;
    /// The open faces' boxes, each keeping its face (face records stay where they are).
    ZTools::BasicRangeSearchTree<3, ZTools::Trivex, const Face*> faceBoxes;
    std::unique_ptr<ZTools::PointSearchTree> vertexTree;
    ZTools::Dict<int, ZTools::List<Vertex*>> coincidentVertices;
    std::unique_ptr<AdvOctTree> octree;
    ZTools::String regionFileName;
    int nextElementId = 1;
    int nextFaceId = 1;
    int nextEdgeId = 1;
    int nextVertexId = 1;
    /// Added to the positions that failure texts name: the caller's frame.
    ZTools::Trivex reportOffset;
    bool readRegionFile = false;
    /// Debug switch: write the model's boundary to the region file on every attempt.
    bool writeRegionFile = false;
    ZTools::Dict<int, int> backtrackCounts;
    RingNodePool ringNodePool;
    /// The room the front queue starts with, and gets back when the front is released.
    static constexpr int kFrontQueueStartSize = 100;
    FacePriorityQueue frontQueue{kFrontQueueStartSize};
    double apexHeightFactor = 1.0;
    double idealPointFactor = 1.0;
    int maxElements = 1000000;
    int maxRestarts = 5;
    ZTools::Dict<ZTools::UPair<int>, int> boundaryEdges;
    int debugArg = 0;
    int debugFaceId = 0;
    bool dumpOctree = false;
    bool plotFront = false;
    ZTools::Dict<int, int> plotFaceIds;
    int backtrackCount = 0;
    int backtrackSteps = 0;

private:
    struct RegionFace {
        int count = 0;
        int ids[4] = {};
    };

    /// The nearby faces' triangles of the element test under way (kept to spare an allocation per test).
    std::vector<FrontPart> partScratch;
    /// A triangle of three vertices with what the tests against every part need of it.
    struct HitTriangle {
        explicit HitTriangle(const Vertex* const corners[3]);
        const Vertex* const* vertices;
        int ids[3];                  ///< of the vertices
        Triangle triangle;
        double area = 0.0;
        double rootArea = 0.0;       ///< square root of the area
        double offset = 0.0;         ///< normal·x + offset is the signed distance from its plane
        double coplanarReach = 0.0;  ///< how far off its plane a nearly parallel part counts as coplanar
        CornerWedges wedges;         ///< of the triangle: every part that shares a corner asks for its angle
    };
    /// Whether the triangle cuts the part (TriangleHitsParts for one part).
    bool HitsPart(const HitTriangle& target, const FrontPart& part) const;

    void MakePyramid(const int corners[5]);
    /// Throws MeshingFailure for a new vertex outside the octree's cube: only a
    /// front with a hole puts one there, and such a front grows without end.
    void RequireInsideRegion(const ZTools::Trivex& point) const;
    /// Frees the open faces, edges, boundary edges, their tables, trees and the queue; the
    /// elements, vertices and boundary vertices stay.
    void ReleaseFront();
    void ClearForRestart();
    void FillFrameEdges(HexFrame& frame, int slot) const;
    /// A new record under an id that the table does not hold (a fresh id, or a closed face's).
    Edge& AddEdgeRecord(int id);
    Face& AddFaceRecord(int id);
    /// An edge of a face that the tetrahedron being built closes: most sides of
    /// its new faces are such edges, found here rather than in edgeIdByKey,
    /// whose entries lie anywhere in memory. Checked against edges before use.
    struct EdgeHint {
        ZTools::UPair<int> key;
        Edge* edge = nullptr;  ///< null once the closing has ended it
    };
    EdgeHint edgeHints[16];
    int edgeHintCount = 0;
    /// Asks for the edge-table buckets of the sides of a tetrahedron's new
    /// faces (faceIds[f] == 0) that no face it closes has; returns how many,
    /// their keys written to `keys` (a tetrahedron has six sides).
    int PrefetchNewSides(const int corners[4], const int faceIds[4], const int faceCorners[4][3],
                         ZTools::UPair<int> keys[6]) const;
    /// Notes the edges of an open face as hints.
    void NoteEdgeHints(const Face& face);
    /// The live edge of the key among the hints, or null.
    Edge* HintedEdge(const ZTools::UPair<int>& key) const;
    void AttachEdges(Face& face, int count);
    void InsertIntoRing(Edge& edge, int signedFaceId);
    void ComputeFaceGeometry(Face& face, bool triangleOnly) const;
    ZTools::RangeSearchTree::AABB FaceBox(const Face& face) const;
    ZTools::List<const Face*> FacesMeetingBox(const ZTools::Trivex& low, const ZTools::Trivex& high) const;
    /// Whether a and b are one vertex or a is coincident with b (b among a's partners).
    bool SameOrCoincident(const Vertex* a, const Vertex* b) const
    {
        return a == b || a->id == b->id || (a->hasPartners && IsPartner(a, b));
    }
    bool IsPartner(const Vertex* a, const Vertex* b) const;
    /// The crack partners of a, null when it has none. Not inline, so that
    /// the hit tests that ask for them keep their loops small.
    [[gnu::noinline]] const ZTools::List<Vertex*>* PartnersOf(const Vertex* a) const;
    bool CoplanarOverlap(const Triangle& s, const Triangle& t, const int sharedOfS[3], int sharedCount) const;
    /// `sharedCorner`: with one shared corner, the part's corner that is shared.
    bool TrianglesIntersect(const FrontPart& part, const HitTriangle& target, const int sharedOfS[3],
                            int sharedCount, int sharedCorner) const;
    /// TrianglesIntersect past the part's side test, one shared corner (b of the part, a of the target).
    bool SharedCornerIntersect(const FrontPart& part, const HitTriangle& target, int b, int a,
                               const int classesS[3], const MeasuredSides& sidesS) const;
    /// TrianglesIntersect past the part's side test, no shared corner.
    bool CrossingIntersect(const FrontPart& part, const HitTriangle& target, double epsilon,
                           const int classesS[3]) const;
    void ReadRegionFile();
    void WriteRegionFile(const ZTools::FemModel& regionModel) const;
    void LoadModelBoundary(const ZTools::FemModel& regionModel);
    Vertex* StoreVertex(int id, const ZTools::Trivex& position);
    void AddInputRotated(int count, const int* ids);
};

} // namespace Msh3D
