#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace Msh3D {

/// Improves the tetrahedra of a finished volume mesh: moves free vertices so
/// that the worst tetrahedron around each gets better, and replaces groups of
/// tetrahedra around an edge or across a face by better ones. Pyramids are
/// kept, each watched through two tetrahedra so that a move cannot spoil it;
/// fixed (boundary) vertices never move.
class VolumeSmooth {
public:
    using TetCorners = std::array<int, 4>;
    using PyramidCorners = std::array<int, 5>;
    /// The corners of one tetrahedron at a free vertex, the vertex last.
    using CornerPoints = std::array<ZTools::Trivex*, 4>;

    /// Three vertex ids in ascending order.
    struct FaceKey {
        int ids[3] = {};
        FaceKey() = default;
        FaceKey(int a, int b, int c);
        explicit FaceKey(const int corners[3]) : FaceKey(corners[0], corners[1], corners[2]) {}
        bool operator==(const FaceKey& other) const
        {
            return ids[0] == other.ids[0] && ids[1] == other.ids[1] && ids[2] == other.ids[2];
        }
    };

    /// Thrown when a linear system of the smoothing has no solution; caught inside.
    class SingularSystem {};

    /// Builds the pyramids' tetrahedra and the quality of every tetrahedron.
    /// While the smoothing lives the tetrahedra change through its passes
    /// alone: on a large mesh the first removal pass's rings are made from
    /// them on a thread of their own from here on.
    VolumeSmooth(ZTools::Dict<int, TetCorners>& tets, const ZTools::Dict<int, PyramidCorners>& pyramids,
                 ZTools::Dict<int, ZTools::Trivex>& positions, const ZTools::Dict<int, int>& fixedVertices);
    VolumeSmooth(const VolumeSmooth&) = delete;
    VolumeSmooth& operator=(const VolumeSmooth&) = delete;
    ~VolumeSmooth();

    /// One smoothing pass; true when at least one vertex was optimised.
    bool SmoothVertices();
    /// The threads a smoothing pass may share its vertices among, and a
    /// removal pass its walks: 0 (the default) for as many as the mesh's
    /// size is worth, 1 for this thread only (the first removal pass's rings
    /// too are then made in that pass, not beside the first vertex pass).
    /// The mesh comes out the same either way, bit for bit.
    void SetVertexThreads(int threads);
    /// Replaces the tetrahedra around bad edges (3 to 7 around) by the best
    /// triangulation of their ring; new ids from nextId. True when one was removed.
    bool RemoveEdges(int& nextId);
    /// Replaces two tetrahedra across a bad face (and further faces between the
    /// same apexes) by tetrahedra around the apex edge. True when one was removed.
    bool RemoveFaces(int& nextId);

    /// Moves the free corners of every tetrahedron whose smallest dihedral angle
    /// is below minDegrees so that the smallest angle around each gets larger,
    /// while no tetrahedron around it (pyramid tetrahedra included) falls below
    /// the worst quality there was around it. A mesh without such a
    /// tetrahedron is left exactly as it was. True when a vertex moved.
    bool RaiseSmallDihedrals(double minDegrees);
    /// The smallest of the six dihedral angles of a tetrahedron, in degrees
    /// (0 for a zero-length edge), whatever its orientation.
    static double MinDihedralDegrees(const ZTools::Trivex& p0, const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                                     const ZTools::Trivex& p3);
    /// 1 for a regular tetrahedron, 0 for a flat one, negative when inverted;
    /// 0 when the corners all coincide.
    static double TetQuality(const ZTools::Trivex& p0, const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                             const ZTools::Trivex& p3);
    /// The quality of the four points and its gradient with respect to the fourth.
    static double TetQualityGradient(const ZTools::List<ZTools::Trivex*>& points, ZTools::Trivex& gradient);
    /// TetQuality of a tetrahedron of tets at the current positions; -1000 when absent.
    double ComputeQuality(int tetId) const;
    /// 100 counts of the stored qualities by hundredths; qualities outside [0, 1) are not counted.
    ZTools::List<int> QualityHistogram() const;

    /// The two tetrahedra (ids -1, -2, ...) of every pyramid.
    const ZTools::Dict<int, TetCorners>& PyramidTets() const { return pyramidTets; }
    /// The current quality of every tetrahedron, pyramid tetrahedra included.
    const ZTools::Dict<int, double>& Qualities() const { return quality; }

    /// The orientation of p0 against the plane of p1, p2, p3 (six times a signed volume).
    static double Orient3D(const ZTools::Trivex& p0, const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                           const ZTools::Trivex& p3);
    /// Whether the segment a-b meets the triangle (c, d, e) or passes beyond one of its edges only.
    static bool SegmentNearFace(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                                const ZTools::Trivex& d, const ZTools::Trivex& e);
    /// Weights w >= 0 summing to 1 that minimise w^T G w (G is m x m, row-major).
    /// Throws SingularSystem.
    static ZTools::List<double> MinNormWeights(const ZTools::List<double>& gram, int m);

private:
    /// Which tetrahedra are known to have a quality of 0.5 or more (the bar of
    /// every pass), by id, so that a pass over the whole mesh passes them by
    /// without a table lookup each. Only a skip rests on it: a tetrahedron not
    /// known good is looked up as before.
    class GoodFlags {
    public:
        /// Flags of every quality; none known when an id at or above firstNewId
        /// is taken (a pass could reuse it) or the ids spread over more than 4 × count + 1024.
        void Fill(const ZTools::Dict<int, double>& quality, int firstNewId);
        /// The flags as Fill would make them at the start of a pass, from those
        /// followed since the last Fill where they hold every quality (a walk
        /// of the table otherwise): the table's ids are read off the flags.
        void Refresh(const ZTools::Dict<int, double>& quality, int firstNewId);
        /// Whether the id's quality was at least 0.5 when filled or last set.
        bool Good(int id) const { return FlagOf(id) == kGood; }
        /// Whether the id's quality was below 0.5 when filled or last set:
        /// as exact as the quality itself while every change is followed.
        bool Poor(int id) const { return FlagOf(id) == kPoor; }
        /// Whether the flags know the id (Good or Poor answers for it).
        bool Known(int id) const { return FlagOf(id) != kUnknown; }
        /// Follows a quality change; ids past the flags extend them, where
        /// they stay dense. An id they cannot hold stays unknown.
        void Set(int id, double q);
        /// Follows a quality taken out of the table.
        void Forget(int id);

    private:
        enum : char { kUnknown, kGood, kPoor };
        char FlagOf(int id) const
        {
            const std::int64_t slot = std::int64_t{id} - low;
            return slot >= 0 && slot < static_cast<std::int64_t>(flags.size()) ? flags[slot] : char{kUnknown};
        }
        std::vector<char> flags;
        int low = 0;
        /// Every quality of the table has its flag (no Set missed one since Fill).
        bool complete = false;
    };
    /// One tetrahedron at a free vertex: its id and its other corners in the
    /// order that keeps the orientation with the vertex last, copied so that a
    /// pass over the vertices reads no tetrahedron table (a miss per use on a
    /// large mesh, the vertices coming in hash order).
    struct VertexUse {
        int tet = 0;
        std::array<int, 3> others{};
    };
    /// Tetrahedra (id, corners) in the order of a table's iteration.
    using OrderedTets = std::vector<std::pair<int, TetCorners>>;
    /// The tetrahedron across each face (in the removal's face order) of
    /// every tetrahedron, by id: -1 for a face of one tetrahedron.
    struct FaceNeighbours {
        int low = 0;
        std::vector<std::array<int, 4>> across;
        std::vector<char> held;  ///< whether an id's tetrahedron is listed
        /// False once a face of more than two tetrahedra was met: the
        /// neighbours cannot say who lies across it.
        bool listed = true;
    };
    /// One tetrahedron on an edge; entries link by 32-bit links (index + 1 in
    /// the rings' store, 0 for none), which keeps an entry at 16 bytes: there
    /// are six per tetrahedron.
    struct RingEntry {
        int tet = 0;
        int from = 0;
        int to = 0;
        std::uint32_t next = 0;
    };
    struct EdgeRing {
        std::uint32_t first = 0;
        bool closed = false;
        /// Every tetrahedron of the chain was Good in the flags AddAll was given.
        bool allGood = false;
        bool renewing = false;  ///< listed for Renew to chain again
    };
    /// Tetrahedra around every edge, chained in the order in which they turn about it.
    class EdgeRings {
    public:
        void Add(int tetId, const TetCorners& corners);
        /// On empty rings: every listed tetrahedron, the same rings as Add for
        /// each in list order, and `closed` set where a chain turns once round
        /// its edge; with flags, `allGood` where they know all its tetrahedra good.
        /// With neighbours (made by NewFaceNeighbours for `ordered`), the
        /// tetrahedra across every face are listed there as the chains are made.
        void AddAll(const OrderedTets& ordered, const GoodFlags* good = nullptr, FaceNeighbours* neighbours = nullptr);
        void Remove(int tetId, const TetCorners& corners);
        /// Rings of AddAll brought up to date for the listed tetrahedra gone
        /// and come, as AddAll of the table now would make them: rank[id -
        /// low] is a tetrahedron's place in the table's order (-1, or out of
        /// the array, for one gone), which must still be the order AddAll
        /// was given for the tetrahedra there before.
        void Renew(const OrderedTets& removed, const OrderedTets& added, const std::vector<int>& rank, int low);
        /// Renew for tetrahedra already taken out of and put into the chains
        /// (by Remove and Add): their edges are chained again as AddAll would.
        void Rechain(const OrderedTets& removed, const OrderedTets& added, const std::vector<int>& rank, int low);
        /// The closed edges with a tetrahedron not Good in the flags, in the
        /// order the table of AddAll of `ordered` would list them; the rings
        /// must be those AddAll would make (empty chains aside), rank as in Renew.
        std::vector<std::pair<ZTools::Pair<int, int>, const EdgeRing*>>
        OrderedCandidates(const OrderedTets& ordered, const std::vector<int>& rank, int low,
                          const GoodFlags& good) const;
        /// The ring of a closed edge whose chain still turns once round it in order; else empty.
        ZTools::List<int> Ring(int a, int b) const;
        /// The tetrahedra of an edge's entry in chain order (none for null), and
        /// Ring of an entry.
        ZTools::List<int> TetsOf(const EdgeRing* ring) const;
        ZTools::List<int> RingOf(const EdgeRing* edge) const;
        /// A tetrahedron's place in rank as Renew reads it (-1 for one gone).
        static int PlaceOf(int tetId, const std::vector<int>& rank, int low);
        /// The entry of a link other than 0.
        const RingEntry& At(std::uint32_t link) const { return blocks[(link - 1) >> kBlockBits][(link - 1) & kBlockMask]; }
        RingEntry& At(std::uint32_t link) { return blocks[(link - 1) >> kBlockBits][(link - 1) & kBlockMask]; }
        ZTools::Dict<ZTools::Pair<int, int>, EdgeRing> edges;
        /// The threads the walks that find the candidate edges may share
        /// their work among: 0 for as many as the rings' size is worth.
        int threads = 0;
        /// The parts of a walk over `items`, each worth `perPart` at the least.
        std::size_t PartsOf(std::size_t items, std::size_t perPart) const;

    private:
        static constexpr int kBlockBits = 8;
        static constexpr std::uint32_t kBlockMask = (1u << kBlockBits) - 1;
        bool ChainTurnsOnce(const EdgeRing& ring) const;
        /// Lists each ring of the tetrahedra's edges once in `touched`, marked renewing.
        void TouchEdges(const OrderedTets& listed, std::vector<EdgeRing*>& touched);
        /// Asks for the touched rings and their chains' heads a few ahead of i:
        /// each is a miss in a large mesh.
        void PrefetchTouched(const std::vector<EdgeRing*>& touched, std::size_t i) const;
        /// Chains every touched ring again in the order of rank, clearing its mark.
        void ChainByRank(const std::vector<EdgeRing*>& touched, const std::vector<int>& rank, int low);
        /// Takes the tetrahedron's entry out of the ring's chain (null: nothing).
        void Unlink(EdgeRing* ring, int tetId);
        /// Links the entry after the one whose far side is its near side, else last.
        void InsertInTurn(EdgeRing& ring, std::uint32_t link);
        /// A cleared entry: a freed one, else the next of the store.
        std::uint32_t TakeEntry();
        /// TakeEntry for one tetrahedron on an edge, unlinked.
        std::uint32_t TakeEntry(int tetId, int from, int to);
        std::vector<std::unique_ptr<RingEntry[]>> blocks;
        std::uint32_t entryCount = 0;
        std::uint32_t freeEntries = 0;
    };
    /// The rings a removal pass left, the tetrahedra RemoveEdges took out
    /// and made since the rings were as AddAll of the table would make
    /// them, and the table as the pass left it, for the next removal pass
    /// to take over instead of making them afresh when the table has not
    /// changed since.
    struct KeptRings {
        EdgeRings rings;
        /// The faces' neighbours as the last face removal pass found them,
        /// for the next one to bring up to date from the rings instead of
        /// grouping every face again; none where that pass grouped them and
        /// could not list them.
        std::unique_ptr<FaceNeighbours> neighbours;
        OrderedTets removed;
        int firstNew = 0;
        int nextId = 0;
        int count = -1;  ///< -1 until a pass has finished
        /// Made afresh for the table as it was, before any removal pass:
        /// the first pass takes them over at its next id.
        bool ahead = false;
        /// The table's buckets when the rings were made: a table that grew
        /// since lists the tetrahedra of untouched chains in another order.
        int buckets = 0;
    };
    struct FaceNode {
        int a = 0;
        int f = 0;
        int b = 0;
        std::unique_ptr<FaceNode> children[2];
    };
    struct GrownTree {
        std::unique_ptr<FaceNode> node;
        double removedWorst = 100.0;
        double createdWorst = 0.0;
    };

    /// The uses of every free vertex, tetrahedra first (in table order), then
    /// pyramid tetrahedra, side by side in one store.
    struct VertexUses {
        /// The vertices in the order a table of them, filled in the order of
        /// their first uses, would list them.
        std::vector<int> vertices;
        std::vector<std::size_t> starts;  ///< vertex i's uses are uses[starts[i], starts[i + 1])
        std::vector<VertexUse> uses;
    };
    VertexUses CollectVertexUses() const;
    /// SmoothVertices without the rings made beside it.
    bool SmoothAllVertices();
    /// Starts making the first removal pass's rings on a thread of their
    /// own, where none are kept or under way and the mesh is worth it.
    void StartRingsAhead();
    /// The rings made ahead, once made, kept for the next removal pass
    /// (and what their making threw passes on); nothing when none are under way.
    void TakeRingsAhead();
    /// The use of a tetrahedron at its corner (0 to 3).
    static VertexUse UseOf(int tetId, const TetCorners& corners, int corner);
    bool OptimizeVertex(const ZTools::List<int>& tetIds, std::span<const CornerPoints> points);
    /// RaiseSmallDihedrals for one free vertex with its uses; true when it moved.
    bool RaiseVertexDihedrals(int vertex, const ZTools::List<VertexUse>& uses);
    ZTools::Trivex AscentDirection(const ZTools::List<ZTools::Trivex>& gradients) const;
    /// Takes out tetIds (each copied to `removed`) for the best triangulation of the ring, when better than worst.
    bool RemoveEdge(int a, int b, const ZTools::List<int>& tetIds, const ZTools::List<int>& ring, double worst,
                    int& nextId, OrderedTets& removed);
    /// The kept rings brought up to date for `ordered`, the table now; null
    /// (and none kept) when the table changed otherwise than the removal
    /// passes left it.
    EdgeRings* RenewedRings(const OrderedTets& ordered, int nextId);
    /// Every tetrahedron's place in the table's order by id less low
    /// (-1 for an id not taken); false where the ids are not dense.
    /// `ordered`, when given, is the table in its order: no walk of the table.
    bool TableRank(std::vector<int>& rank, int& low, const OrderedTets* ordered = nullptr) const;
    /// The rings RemoveFaces changed, from firstNew on and by the tetrahedra
    /// gone, kept as AddAll of the table would make them (none kept where
    /// the table grew since they were made).
    void KeepFaceRings(int firstNew, int nextId, const OrderedTets& gone);
    /// RemoveEdge for an edge of the rings when it is worth trying.
    bool TryEdge(const EdgeRings& rings, const ZTools::Pair<int, int>& key, const EdgeRing& ring, int& nextId);
    GrownTree GrowFaceTree(int apexO, int apexB, int a, int b, int c) const;
    void CollectTree(const FaceNode* node, ZTools::List<int>& tetIds, ZTools::List<int>& ring) const;
    double QualityOf(const TetCorners& corners) const;
    /// Sets or takes out a tetrahedron's quality, the flags following.
    void SetQuality(int tetId, double q);
    void RemoveQuality(int tetId);
    /// A face of two tetrahedra, at least one of them not known good, with
    /// them: first the one whose corners of the face run in ascending turn
    /// seen from inside it.
    struct FaceCandidate {
        FaceKey key;
        ZTools::UPair<int> sides;
        std::uint64_t order = 0;  ///< where a table of all the faces would list it
    };
    /// The faces of the listed tetrahedra (the table in its order) that face
    /// removal tries, in the order a table of all their faces made in list
    /// order would list them; the list is freed on the way. From the kept
    /// rings' face neighbours where they can be brought up to date, else by
    /// grouping all faces (which lists the neighbours for the next pass).
    std::vector<FaceCandidate> FaceCandidates(OrderedTets ordered);
    /// FaceCandidates by a grouping of all faces; with `listing`, the
    /// neighbours across every face go there (null where they cannot).
    std::vector<FaceCandidate> GroupedFaceCandidates(OrderedTets ordered,
                                                     std::unique_ptr<FaceNeighbours>* listing) const;
    /// Face neighbours for the listed tetrahedra with every face open, each
    /// listed as held; null where the ids are not dense or a tetrahedron
    /// names a vertex twice.
    static std::unique_ptr<FaceNeighbours> NewFaceNeighbours(const OrderedTets& ordered);
    /// Lists the neighbours across the faces whose two smaller corners are
    /// the edge of one AddAll group (its records, hi its larger end).
    static void ListFaceNeighbours(FaceNeighbours& neighbours, const OrderedTets& ordered,
                                   std::span<const int> records, int hi);
    /// Rings made afresh by AddAll for the table in its order, with the
    /// face neighbours listed in them where they can be.
    void MakeKeptRings(const OrderedTets& ordered, const GoodFlags* good);
    /// The rings MakeKeptRings makes for the table in its order.
    static std::unique_ptr<KeptRings> FreshKeptRings(const OrderedTets& ordered, const GoodFlags* good, int buckets);
    /// The kept face neighbours brought up to date for the table (`ordered`,
    /// ranked as TableRank gives): the tetrahedra made since, and those
    /// beside the ones gone, are looked up in the face rings. False where
    /// the neighbours cannot be told so (a face of more than two).
    bool RenewFaceNeighbours(FaceNeighbours& neighbours, const OrderedTets& ordered, const std::vector<int>& rank,
                             int low) const;
    std::vector<FaceCandidate> NeighbourFaceCandidates(const FaceNeighbours& neighbours, const OrderedTets& ordered,
                                                       const std::vector<int>& rank, int low) const;
    /// The sides of a face as FaceCandidate has them, from the rings (-1 for a side without).
    ZTools::UPair<int> FaceSides(int a, int b, int c) const;
    static OrderedTets InOrder(const ZTools::Dict<int, TetCorners>& table);

    ZTools::Dict<int, TetCorners>& tets;
    ZTools::Dict<int, TetCorners> pyramidTets;
    ZTools::Dict<int, ZTools::Trivex>& positions;
    const ZTools::Dict<int, int>& fixedVertices;
    ZTools::Dict<int, double> quality;
    GoodFlags good;  ///< filled at the start of each pass
    ZTools::Dict<int, ZTools::List<VertexUse>> vertexTets;
    std::unique_ptr<KeptRings> keptRings;  ///< from one removal pass to the next
    int vertexThreads = 0;
    // Live only during RemoveFaces.
    EdgeRings* faceRings = nullptr;
    /// The rings made from the table as it was built, on a thread of their
    /// own from the start: only the removal passes change the table, and
    /// each takes them over first. Last, so that it is waited on first.
    std::future<std::unique_ptr<KeptRings>> ringsAhead;
};

/// (k0 << 20) + (k1 << 10) + k2 in 32-bit wrap-around arithmetic.
inline std::int32_t DictHash(const VolumeSmooth::FaceKey& key)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(key.ids[0]) << 20)
                                     + (static_cast<std::uint32_t>(key.ids[1]) << 10)
                                     + static_cast<std::uint32_t>(key.ids[2]));
}

} // namespace Msh3D
