#pragma once
#include "base/Dict.h"
#include "base/FaceCode.h"
#include "base/IdSlots.h"
#include "base/KdTree3D.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/PointSearchTree.h"
#include "base/RangeSearchTree.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "femodel/FemModel.h"
#include "transforms/FemModelTools.h"
#include "transforms/NodeUse.h"
#include "transforms/OneSlotList.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace ZTools {

/// What a source node set's faces give a mapping, which depends on the
/// source model alone: the set's faces (the keys of the table the set's
/// face query makes, in its order), the uses of the nodes on them, the shortest edge of each face in
/// the order of that table and the shortest of them all. Made ahead of a
/// mapping, it stands for the set's classification as long as the model is
/// unchanged meanwhile.
struct NodeSetFaceUses {
    /// A node on the faces: its place, its system and how many of the
    /// normals, in turn, are its own.
    struct UseNode {
        std::int32_t node = -1;
        std::int32_t csys = -1;
        Trivex position;
        std::int32_t normals = 0;
    };
    const FemModel::Set* set = nullptr;
    /// The keys of the set's faces in the order of that table.
    std::vector<int> faceKeys;
    /// The uses of the nodes on the faces, a node's side by side: one face
    /// use per normal, at its node's place and in its node's system. Held as
    /// the nodes and the normals rather than as whole uses: the faces of a
    /// whole-model set give millions, held from a classification made ahead
    /// until the mapping takes them.
    std::vector<UseNode> useNodes;
    std::vector<Trivex> useNormals;
    std::vector<double> shortestEdges;
    double shortest = std::numeric_limits<double>::max();
    /// What the test of which faces a target's exterior can reach reads from
    /// the source alone: the faces' elements in the order of their ids and
    /// the positions of the model's nodes. Made with a classification ahead
    /// (null otherwise, or when it could not be made), so that the test only
    /// has the target's side left to do.
    struct FaceElems;
    std::shared_ptr<const FaceElems> faceElems;

    /// Hands each use in full to visit, in their order.
    template <class Visit>
    void ForEachUse(Visit&& visit) const
    {
        ForEachUseOfNodes([](const UseNode&) { return true; }, visit);
    }
    /// ForEachUse of the uses of the nodes keep(node) takes; returns how
    /// many uses the nodes it passed over hold. The uses of one node share its
    /// place and system, so that a test of those is made once per node.
    template <class Keep, class Visit>
    std::int64_t ForEachUseOfNodes(Keep&& keep, Visit&& visit) const
    {
        std::int64_t passed = 0;
        std::size_t next = 0;
        for (const UseNode& entry : useNodes) {
            if (!keep(entry)) {
                passed += entry.normals;
                next += static_cast<std::size_t>(entry.normals);
                continue;
            }
            for (int k = 0; k < entry.normals; ++k)
                visit(UseOf(entry, next++));
        }
        return passed;
    }
    /// The use of a node with the normal at index `normal` of useNormals.
    NodeUse UseOf(const UseNode& entry, std::size_t normal) const
    {
        NodeUse use;
        use.node = entry.node;
        use.pos = entry.position;
        use.dir1 = useNormals[normal];
        use.dir2 = NodeUse::NoDirection;
        use.kind = NodeUse::Face;
        use.csys = entry.csys;
        return use;
    }
    /// The uses in full, in their order.
    List<NodeUse> Uses() const;
};

/// Carries the sets, conditions, constraints and loads of one FE model (the
/// source) over to another model of the same part meshed differently (the
/// target). A run is TransferModelData, MapByGeometry, InterpolateNodalValues
/// in that order, once each: the first copies the definitions and registers
/// the sets to refill, the second finds their members and values again on the
/// target's exterior by geometry, the third interpolates nodal value tables
/// through the source elements. The models are borrowed; the target's sets,
/// conditions, value tables and node coordinate-system ids are changed.
class MapBc {
public:
    using EdgeId = FemModelTools::EdgeId;
    using EdgeInfo = FemModelTools::EdgeInfo;
    using FaceInfo = FemModelTools::FaceInfo;
    using ElemInfo = FemModelTools::ElemInfo;
    /// (target set id, value-table index).
    using SetTableKey = Pair<int, int>;

    /// A source set registered for the target: its id there and the ids of
    /// the source conditions that use it (-1 for a registration without one).
    struct MappedSet {
        MappedSet() = default;
        std::int32_t newId = -1;
        List<int> users;
    };

    /// One use of a source node, face or edge by one mapped set.
    struct SetRef {
        SetRef() = default;
        enum Kind : std::int32_t { NodeSetUse = 0, SurfSetUse = 1, EdgeSetUse = 2, SingleNode = 3 };
        /// Target set id; the source node id for a single-node condition.
        std::int32_t setId = -1;
        std::int32_t kind = NodeSetUse;
        /// The conditions of the set: as a rule none or one, kept in the
        /// reference itself, which a whole-model set holds by the million.
        OneSlotList<int> bcIds;
        /// The value in each value table of the set, in table order. Lean
        /// lists, as most references carry neither values nor faces and a
        /// mapping of a whole-model set holds millions of references.
        LeanList<double> values;
        /// For a surface-set use of a node: the source faces of the set that hold it.
        LeanList<int> faces;
    };

    /// A point projected into a face: face key (-1 unset), the coordinate
    /// system its nodes share (-1 when they have several), the unit normal
    /// there and the face's local coordinates.
    struct SurfRef {
        std::int32_t face = -1;
        std::int32_t csys = 0;
        Trivex normal;
        Vec2D local;
    };

    /// The nearest edge point: edge-tree box (-1 when none), the system both
    /// edge ends share (-1 when they differ), the edge parameter and the point.
    struct EdgePoint {
        int box = -1;
        int csys = 0;
        double t = 0.0;
        Trivex point;
    };

    // The records declare their constructors so that a table's value-initialised
    // entry calls the lists' own constructors instead of list-initialising them.

    /// A target use carrying the source values of one SetRef; keys compare by
    /// their use only.
    struct ValuedNodeUse {
        ValuedNodeUse() = default;
        ValuedNodeUse(const NodeUse& u, const List<double>& v) : use(u), values(v) {}
        NodeUse use;
        List<double> values;
        bool operator==(const ValuedNodeUse& other) const { return NodeUse::Matches(use, other.use); }
    };

    /// A source point use waiting for a target node: per SetRef its set, its
    /// conditions and its values; and a target face found near it (-1 none).
    struct PointRec {
        PointRec() = default;
        List<int> setIds;
        List<List<int>> bcIds;
        List<List<double>> values;
        std::int32_t face = -1;
    };

    /// The references of one use, face or edge: nearly always a single one,
    /// and a table holds one list per node use of every mapped set, so that
    /// one is kept in the table's entry itself rather than in a block of its own.
    using SetRefs = OneSlotList<SetRef>;
    using UseTable = Dict<NodeUse, SetRefs>;
    using FaceRefTable = Dict<int, SetRefs>;
    using EdgeRefTable = Dict<EdgeId, SetRefs>;
    using PointUseTable = Dict<NodeUse, PointRec>;
    using MatchUses = Dict<ValuedNodeUse, List<int>>;
    /// (SetRef set id, SetRef kind) -> matched target uses -> source face keys.
    using MatchTable = Dict<Pair<int, int>, MatchUses>;

    /// Binds both models (which must outlive the object); every table empty.
    MapBc(FemModel& source, FemModel& target);
    ~MapBc();
    MapBc(const MapBc&) = delete;
    MapBc& operator=(const MapBc&) = delete;

    // The run.

    /// Copies the source's sets, conditions, surfaces, constraints and load
    /// steps into the target and registers the sets to refill.
    void TransferModelData();
    /// Finds the members and values of the registered sets and of the
    /// single-node conditions on the target's exterior, and the faces of the
    /// pressures that recorded the faces they were read on. Crack-face nodes
    /// of a symmetry crack (crackNodes) offer no use normal to crackNormal.
    void MapByGeometry(const Dict<int, int>& crackNodes, const Trivex& crackNormal);
    /// Fills the value tables of the target node sets named in interpSetNames.
    void InterpolateNodalValues();
    /// result (emptied first) = the source values interpolated at every member
    /// of the target set; a node no source element holds gets no value.
    void InterpolateField(Dict<int, double>& result, const FemModel::Set& sourceSet, const FemModel::Set& targetSet,
                          const Dict<int, double>& sourceValues);

    // Registration of sets for the target; each returns the target id, -1
    // when the source has no set or surface of that name.

    /// A node set, refilled later unless made of extra nodes; a force or moment
    /// condition with per-node values has them turned into densities.
    int MapNodeSet(const String& name, int bc, int forced);
    int MapElemSet(const String& name, int bc);
    int MapSurfSet(const String& name, int bc, int forced);
    /// A surface; an element-based one is served by one set named after its first member.
    int MapSurface(const String& name, int bc);
    /// Densities of a node set's per-node forces in value table `tableIndex`,
    /// stored under (targetId, tableIndex) with the total of the forces.
    void NodalForceDensity(const FemModel::Set& sourceSet, int targetId, int tableIndex);

    // Point location in the source mesh.

    /// The records of the source elements that can hold a point and the tree
    /// of their boxes, which hands out the records themselves: a search asks
    /// no table for the elements it meets.
    struct ElemLocator {
        std::vector<ElemInfo> infos;
        BasicRangeSearchTree<3, Trivex, const ElemInfo*> tree;
    };
    /// Element boxes of every source element (grown by 0.1 × their diagonal);
    /// smallestSegment gets the shortest element edge segment.
    std::unique_ptr<ElemLocator> BuildElemTree(double& smallestSegment);
    /// Boxes of the source edges, ids 0, 1, ... in list order (edgeBoxKeys filled).
    std::unique_ptr<RangeSearchTree> BuildEdgeTree(const List<EdgeId>& edges);
    /// The search boxes of faces (their corners' box grown by a quarter of
    /// its diagonal, the face key as id) worked out before the face tree is
    /// made, by face key: the tree takes them instead of reading the faces.
    class FaceBoxes {
    public:
        /// The box of a face, or null when none was kept.
        const RangeSearchTree::AABB* Find(int faceKey) const
        {
            const int slot = slots_.Find(faceKey);
            return slot == IdSlots::kNone ? nullptr : &boxes_[static_cast<std::size_t>(slot)];
        }
        /// Keeps the face's box unless it has one already.
        void Add(const RangeSearchTree::AABB& box)
        {
            if (slots_.FindOrAdd(box.id) == static_cast<int>(boxes_.size()))
                boxes_.push_back(box);
        }
        /// Room for the boxes of about count faces at once.
        void Expect(int count)
        {
            slots_.Expect(slots_.Count() + count);
            boxes_.reserve(boxes_.size() + static_cast<std::size_t>(count));
        }
        /// Every box of the other, in its order, that this one lacks.
        void AddAll(const FaceBoxes& other)
        {
            for (const RangeSearchTree::AABB& box : other.boxes_)
                Add(box);
        }
        bool Empty() const { return boxes_.empty(); }

    private:
        IdSlots slots_;
        std::vector<RangeSearchTree::AABB> boxes_;
    };
    /// Corner boxes of the faces of the tools' model; null without faces.
    /// The boxes `known` holds are taken as they are, the other faces read.
    static std::unique_ptr<RangeSearchTree> BuildFaceTree(const List<int>& faceKeys, const FemModelTools& tools,
                                                          const FaceBoxes* known = nullptr);
    /// The source element holding p (or, failing that, the nearest element
    /// whose natural coordinates converged, clamped into it) with p's natural
    /// coordinates; null when nothing lies within 512 h (logged).
    const ElemInfo* ContainingElem(const Trivex& p, const ElemLocator& locator, double h, Trivex& natural);
    /// The nearest point, closer than dMax, on an edge whose box lies within h of p.
    EdgePoint NearestEdgePoint(const Trivex& p, const RangeSearchTree& tree, double h, double dMax);
    /// p's projections into the faces whose boxes lie within h of p, in query order.
    static List<SurfRef> ProjectOnFaces(const Trivex& p, const RangeSearchTree& tree, double h,
                                        const FemModelTools& tools, Dict<int, FaceInfo>& cache);
    /// The same, the faces' records given by faceOf(key).
    static List<SurfRef> ProjectOnFaces(const Trivex& p, const RangeSearchTree& tree, double h,
                                        const std::function<const FaceInfo&(int)>& faceOf);
    /// The nearest exterior target node of every point (-1 when none within
    /// 512 times the search half-size, which grows for later points too).
    List<int> NearestNodes(const List<Trivex>& points, double h);
    /// The clusters of every use of the table (the angle is not used); with
    /// points, also CollectPointUses of the table, from the same walk.
    std::unique_ptr<NodeUseClusters> BuildNodeUseClusters(const UseTable& uses, double tolerance, double angle,
                                                          PointUseTable* points = nullptr) const;

    // Use collection.

    /// Every use, face and edge the mapped sets refer to. With the target's
    /// exterior nodes (node -> size), the face uses of node sets that none of
    /// them can reach are left out (counted in unreachableUses).
    void CollectUses(UseTable& useTable, FaceRefTable& faceRefTable, EdgeRefTable& edgeRefTable, double& useSize,
                     double& refSize, const Dict<int, double>* exteriorNodes = nullptr);
    /// The uses of a node set's nodes: on its faces, on its edges, alone or as extra nodes.
    List<NodeUse> ClassifyNodeSet(const FemModel::Set& set, Dict<int, int>& faces, Dict<EdgeId, int>& edges,
                                  double& useSize);
    /// ClassifyNodeSet's uses in two parts: those on the faces as classified
    /// (faceUses), then the rest (more: a force set's nodes off the faces, or
    /// the uses of a set without faces); faces gets the faces' keys in the
    /// order of the set's table of faces.
    void ClassifyNodeSetParts(const FemModel::Set& set, std::vector<int>& faces, Dict<EdgeId, int>& edges,
                              double& useSize, NodeSetFaceUses& faceUses, List<NodeUse>& more);
    /// The face uses of a node set, read through tools of its model (no faces: an empty table).
    /// With `stop`, its setting is looked at between the steps and runs of faces, and
    /// ClassifyStopped thrown once it is set.
    static NodeSetFaceUses ClassifyFaces(const FemModel::Set& set, const FemModelTools& tools,
                                         const std::atomic<bool>* stop = nullptr);
    /// The face uses of the node sets of a model that a mapping from it may
    /// classify, for facesAhead, each with the source side of the test of
    /// which of its faces a target can reach. A set whose classification fails is left
    /// out, so that the mapping meets the failure where it would anyway. Once
    /// `stop` is set it returns nothing, within a run of faces: a caller that
    /// gives up on the result need not wait for all of it.
    static std::vector<NodeSetFaceUses> ClassifyAllFaces(FemModel& source, const std::atomic<bool>* stop = nullptr);
    /// What ClassifyFaces throws once its stop is set.
    struct ClassifyStopped {};
    /// The uses of a node set without faces: on its edges, alone or as extra nodes.
    List<NodeUse> ClassifyEdgeSet(const FemModel::Set& set, Dict<EdgeId, int>& edges, double& useSize);
    /// The element edges whose two ends are both in the table.
    Dict<EdgeId, int> SetEdges(const Dict<int, int>& nodes) const;
    /// Face uses of a surface set's nodes, their face-averaged values and faces.
    void ClassifySurface(const FemModel::Set& set, List<NodeUse>& uses, List<Dict<int, double>>& values,
                         Dict<int, List<int>>& nodeFaces, double& useSize);
    /// References of the set to its faces; shortestEdges, when given, holds
    /// the shortest edge of each face in list order.
    void AddFaceRefs(FaceRefTable& faceRefTable, std::span<const int> faces, int id, int kind, const List<int>& users,
                     const FemModel::Set& set, double& refSize, const std::vector<double>* shortestEdges = nullptr,
                     const std::vector<char>* reachable = nullptr);
    void AddEdgeRefs(EdgeRefTable& edgeRefTable, const List<EdgeId>& edges, int id, int kind, const List<int>& users,
                     double& refSize);
    static PointUseTable CollectPointUses(const UseTable& useTable);
    /// The record CollectPointUses makes of a point use's references.
    static PointRec PointRecordOf(const SetRefs& refs);

    // Node matching on the target.

    /// The uses a target exterior node offers.
    List<NodeUse> TargetNodeUses(int node, const Dict<int, int>& crackNodes, const Trivex& crackNormal,
                                 bool facesOnly);
    /// What the matching of one exterior node reads from the models before
    /// it changes anything: the uses the node offers, and whether a source
    /// use group lies at its place (when the grid of places can tell) with
    /// the node's projections on the source faces when none does. Each part
    /// keeps what reading it threw, which Uses and Projections throw.
    struct ExteriorNodeLookup {
        List<NodeUse> uses;
        std::exception_ptr usesFailure;
        /// False when only the tree of places can tell the group.
        bool placed = false;
        int group = -1;
        List<SurfRef> projections;
        std::exception_ptr projectionsFailure;
        /// For a node whose group the grid told, when its uses were read and
        /// the group holds no more than 64: bit k for the group's use k that
        /// one of the node's uses matches.
        bool matchesKnown = false;
        std::uint64_t matches = 0;
        const List<NodeUse>& Uses() const;
        const List<SurfRef>& Projections() const;
    };
    /// The threads that read the exterior nodes (or faces) of a given count:
    /// none of their own for a few, four for some thousands, and eight for
    /// more, as a lookup waits mostly on records scattered over both models,
    /// which more cores wait on at once.
    static std::size_t LookupParts(std::size_t count) { return count < 2048 ? 1 : count < 8192 ? 4 : 8; }
    /// The part of the exterior nodes' lookups that reads the target alone:
    /// the exterior nodes (node, size) in the order of their table, their
    /// places in the order of their x, and the lookups with the uses each
    /// node offers (nothing else set yet).
    struct ExteriorNodeUses {
        std::vector<Pair<int, double>> nodes;
        std::vector<Pair<double, int>> byX;
        List<ExteriorNodeLookup> lookups;
    };
    /// The uses every exterior node offers, made on a few threads; every
    /// exterior face's record goes into the target's cache first. Reads the
    /// target's nodes, elements and exterior tables and writes only the
    /// target's face cache (and its node to element map when not built), so
    /// that it may run beside work on the source that touches neither; on
    /// no more than mostParts threads.
    ExteriorNodeUses OfferedExteriorUses(const Dict<int, int>& crackNodes, const Trivex& crackNormal,
                                         std::size_t mostParts = 8);
    /// The lookups of every exterior node, in the order of the table of
    /// exterior nodes, made on a few threads, from the uses offered made
    /// ahead (taken) or made here. The source faces the projections read are
    /// kept by each thread while it runs only.
    List<ExteriorNodeLookup> LookUpExteriorNodes(const NodeUseClusters& clusters, const RangeSearchTree* faceTree,
                                                 const Dict<int, int>& crackNodes, const Trivex& crackNormal,
                                                 double refSize, ExteriorNodeUses* offered = nullptr);
    void MatchTargetNodes(const NodeUseClusters& clusters, const UseTable& useTable, const FaceRefTable& faceRefTable,
                          const EdgeRefTable& edgeRefTable, const RangeSearchTree* faceTree,
                          const RangeSearchTree* edgeTree, PointUseTable& pointUseTable, MatchTable& matches,
                          const Dict<int, int>& crackNodes, const Trivex& crackNormal, double refSize,
                          ExteriorNodeUses* offered = nullptr);
    void MatchPointUses(PointUseTable& pointUseTable, double x, const UseTable& useTable, MatchTable& matches);
    static void AddNodeMatch(MatchTable& matches, const NodeUse& use, const SetRef& ref);
    static void AddFaceMatch(MatchTable& matches, const NodeUse& use, const SetRef& ref, int faceKey);
    static void AddEdgeMatch(MatchTable& matches, const NodeUse& use, const SetRef& ref);

    // Writing the matches.

    /// Writes every match into the target; returns the node sets (by name)
    /// whose listed value tables fell back to nearest nodes.
    Dict<String, List<int>> ApplyMatches(const MatchTable& matches, double x, const RangeSearchTree* sourceFaceTree);
    List<int> ApplyNodeSet(FemModel::Set& set, const MatchUses& matched, double x);
    Dict<int, double> ReintegrateDensity(const FemModel::Set& set, const MatchUses& matched, int table, double total);
    void ApplyEdgeSet(FemModel::Set& set, const MatchUses& matched);
    /// What a surface set without values found on a target face it visited:
    /// the share of the face its source faces cover, whether that took the
    /// face, and the source faces counted.
    struct SetShare {
        SetShare() = default;
        int set = -1;
        double share = 0.0;
        bool taken = false;
        List<int> sources;
    };
    /// Adds the target faces the matched nodes lie on; for a set without
    /// values the shares of the faces it visits go into shares (when given).
    void ApplySurface(FemModel::Set& set, const MatchUses& matched, const Dict<int, List<int>>& nodeFaces,
                      const RangeSearchTree* sourceFaceTree, Dict<int, List<SetShare>>* shares = nullptr);
    /// Settles the target faces on which surface sets meet, as a surface split
    /// into several sets (a pressure per face number) meets: a face that two
    /// sets split between them goes to the one covering more of it, not to
    /// both; a face that none took although their source faces together
    /// cover it goes to the set covering the most of it.
    void SettleSharedFaces(const Dict<int, List<SetShare>>& shares);
    /// The share of the target face that the source face covers, over the
    /// triangle of the target's first three corners; 0 for faces more than 30
    /// degrees from parallel or opposite.
    double FaceOverlapRatio(int targetFace, int sourceFace);
    /// The crossing of the lines p1 p2 and q1 q2; (0, 0) for parallel lines.
    static Vec2D LineIntersection2D(const Vec2D& p1, const Vec2D& p2, const Vec2D& q1, const Vec2D& q2);
    Dict<int, List<int>> NodeFaceMap() const;
    void SpreadPointLoads(const PointUseTable& pointUseTable, const Dict<String, List<int>>& fallbackNames);
    /// Carries the force and moment conditions on source nodes that the
    /// target lacks at their place over to the target nodes about them: each
    /// node's load is shared by the corners of the target face that holds
    /// it, so that every condition keeps its total and its moment, on the
    /// face or edge it was on. Loads on nodes the target keeps stay there.
    void KeepNodalLoads();
    /// A mapped force or moment condition on nodes: its source, its target
    /// condition's id and the source nodes' values.
    struct NodalLoad {
        NodalLoad() = default;
        const FemModel::BoundCond* source = nullptr;
        int target = -1;
        Dict<int, double> values;
    };
    /// Whether the target has the source node at its place.
    bool KeptNode(int node);
    /// Whether a node of the loads has a cylindrical or spherical system.
    bool InVaryingSystem(const List<int>& indices, const List<NodalLoad>& loads) const;
    /// The tables (in the order of indices) of loads whose nodes' systems
    /// vary with place: each node's vector shared out in the basic system and
    /// given in each taking node's own; a component without a condition gets
    /// a new one (appended to loads and indices). The taking nodes go into members.
    void SpreadInNodeSystems(List<int>& indices, List<NodalLoad>& loads,
                             const Dict<int, List<Pair<int, double>>>& sharesOf, List<Dict<int, double>>& tables,
                             Dict<int, int>& members);
    /// The target nodes that share a load at p and their shares (summing to
    /// 1, their mean place p's on the face): a target node at p alone, else
    /// the corners of the triangle of an exterior face in the tree that
    /// holds p; none when no face within h of p holds it.
    List<Pair<int, double>> NodalLoadShares(const Trivex& p, const RangeSearchTree* faceTree, double h);
    /// Gives each mapped pressure condition on a node set whose source
    /// recorded the faces it was read on (and whose table still holds what
    /// they give) the target's exterior faces those overlap, each with the
    /// pressure they put on it, and the table those faces give (a single
    /// pressure becomes a table where faces carry a part of it); then
    /// CarryFacePressures.
    void CarryRecordedFaces();
    /// OverlapPressures of the source condition's recorded faces, the
    /// faces' nodes added to the target set.
    Dict<int, List<double>> FacesOnRecordedFaces(const FemModel::BoundCond& source, FemModel::Set& targetSet);
    /// Gives each mapped pressure on a surface set or an element-based
    /// surface the pressures its source faces put on the target's exterior
    /// faces (OverlapPressures) as the condition's face values.
    void CarryFacePressures();
    /// The target's exterior faces that the loaded source faces (face key ->
    /// its pressures) overlap, each with one pressure: the sum over the
    /// source faces facing its way of their pressures times the share of the
    /// face they cover, so that the force stays. A carried force that differs
    /// from the source's by more than 1 % is reported under the name.
    Dict<int, List<double>> OverlapPressures(const Dict<int, List<double>>& loaded, const String& name);
    /// The record of a target face: from targetFaceCache, else read into it.
    /// Its address does not change.
    const FaceInfo& TargetFace(int key);
    /// Whether the box of the face's corners, grown by margin, meets the box
    /// from low to high.
    static bool CornerBoxMeets(const FaceInfo& face, const Trivex& low, const Trivex& high, double margin);

    /// The nodes that the model's rigid elements, equations and coupled node
    /// sets name, with the nodes of the exterior faces about them: an
    /// insertion keeps them as it keeps retained nodes, so that those records
    /// still tie what they tied.
    static Dict<int, int> ConstrainedNodes(const FemModel& model);
    /// A node that a rigid element, equation or coupled node set of the
    /// source names and that the target has no node at the place of: the
    /// record that names it ("RBE2 5", "equation 3", ...) and the node.
    struct LostNode {
        String owner;
        int node = -1;
    };
    /// The target node at the place of a source node: the node of its id when
    /// that lies there (one the insertion kept), else the target node lying
    /// there; -1 when the target has no node there.
    int TargetNodeAtPlace(int sourceNode);
    /// A kept deck line with the integer fields at the places mapped by
    /// TargetNodeAtPlace; the ids it could not map go into lostNodes under
    /// owner and stay as they are.
    String MappedLine(const String& line, const std::function<bool(int)>& isNodeField, const String& owner);
    /// Gives the node sets that no condition refers to what the target has
    /// of their members: the source members kept at their places, every
    /// target node for a set of every source node, and the target nodes in
    /// the part of the mesh a set of lost members covers. A set that still
    /// misses members is named in a warning. Run after the geometric refill.
    void CompleteUnusedNodeSets();
    /// Gives the target's nodes the displacement systems of the source at
    /// their places: a node at the place of a source node takes its system,
    /// another node in a source element whose nodes that weigh in there share
    /// one system takes that one. Run before the geometric refill, whose
    /// uses compare systems. Nothing changes for a source without systems.
    void MapNodeSystems();
    /// Fills the registered element sets: a target element belongs to a set
    /// when its centroid lies in a source element of the set. A body load
    /// (gravity, rotary acceleration, centrifugal or Coriolis load) on a set
    /// whose new elements fill another volume than the old ones did has its
    /// magnitude scaled by the old volume over the new, so that its total
    /// stays; a warning names each one that had to change.
    void FillElemSets();
    /// Scales the mapped body loads of the users (source condition ids) on a
    /// filled element set by the set's old volume over its new (see FillElemSets).
    void KeepBodyLoadTotals(const FemModel::Set& source, const FemModel::Set& target, const List<int>& users);
    /// The distance within which a target node lies at a source node's place.
    double PlaceTolerance();
    /// Visits every target mesh node: one the source has under its id at its
    /// place with that source node (kept), any other with the source nodes
    /// whose shape functions weigh in where it lies (located); a node that
    /// no source element holds is not visited.
    void VisitTargetNodesInSource(const std::function<void(int, FemModel::Node&, const FemModel::Node&)>& kept,
                                  const std::function<void(int, FemModel::Node&, const List<int>&)>& located);

    /// Filled by TransferModelData: the nodes of records that the target could
    /// not keep, which leave the target's records naming nodes it lacks.
    List<LostNode> lostNodes;

    FemModel* sourceModel;
    FemModel* targetModel;
    FemModelTools sourceTools;
    FemModelTools targetTools;
    Dict<String, MappedSet> nodeSetMap;
    Dict<String, MappedSet> surfSetMap;
    Dict<String, MappedSet> elemSetMap;
    Dict<String, MappedSet> surfaceMap;
    /// Source node id -> ids of the conditions on that single node.
    Dict<int, Dict<int, int>> nodeBcMap;
    /// Node sets of extra nodes, copied with their members.
    Dict<String, MappedSet> refNodeSetMap;
    /// Node sets whose forces became densities -> target set id.
    Dict<String, int> densitySetIds;
    /// Merged surface set -> its member surface sets (its own name first).
    Dict<String, List<String>> surfGroups;
    /// Member surface set -> merged surface set.
    Dict<String, String> surfGroupOf;
    List<String> interpSetNames;
    Dict<int, double> targetSurfNodes;
    /// Face uses CollectUses left out because no exterior target node lies
    /// near enough to look for them.
    std::int64_t unreachableUses = 0;
    Dict<int, double> targetSurfFaces;
    /// Faces marked one by one, each the first time: a bit a face code over
    /// the faces of a model's element ids where those are dense (a
    /// whole-model set's faces are millions, met in a scattered order, and
    /// their bits stay in the cache where an int a code would not), a slot
    /// for any other code.
    class FaceMarks {
    public:
        /// Marks for the faces of a model whose element ids reach lastElemId,
        /// of elemCount elements; nothing is allocated yet.
        FaceMarks(int lastElemId, int elemCount) : lastElem_(lastElemId), elemCount_(elemCount) {}
        /// Marks the face; whether it was not marked before.
        bool First(int face)
        {
            if (!covered_)
                Cover();
            if (face >= 0 && static_cast<std::size_t>(face) < 64 * bits_.size()) {
                std::uint64_t& word = bits_[static_cast<std::size_t>(face) / 64];
                const std::uint64_t bit = std::uint64_t{1} << (static_cast<std::size_t>(face) % 64);
                const bool first = (word & bit) == 0;
                word |= bit;
                return first;
            }
            const int seen = slots_.Count();
            return slots_.FindOrAdd(face) == seen;
        }
        /// About count faces to come.
        void Expect(int count) { slots_.Expect(slots_.Count() + count); }

    private:
        void Cover()
        {
            covered_ = true;
            // The codes of element ids 0 .. lastElem, when those ids are dense.
            if (lastElem_ >= 0 && lastElem_ <= DenseIdReach(elemCount_) && Fem::HasFaceCodes(lastElem_))
                bits_.assign((10 * static_cast<std::size_t>(lastElem_) + 10 + 63) / 64, 0);
        }
        int lastElem_;
        int elemCount_;
        bool covered_ = false;
        std::vector<std::uint64_t> bits_;
        IdSlots slots_;
    };
    /// Faces whose shortest edge has gone into a search size already.
    FaceMarks sizedFaces;
    /// The shortest edge of each face the node-set classification has just
    /// read, in the order of its table of faces, so that the face references
    /// made from that table do not read the faces again.
    std::vector<double> classifiedFaces;
    /// Face uses of source node sets made ahead, which ClassifyNodeSet takes
    /// (once each) instead of classifying the sets again.
    std::vector<NodeSetFaceUses> facesAhead;
    Dict<EdgeId, EdgeInfo> edgeInfoCache;
    /// Search boxes of source faces referred to, worked out with the test of
    /// which faces the target's exterior can reach.
    FaceBoxes sourceFaceBoxes;
    Dict<int, FaceInfo> sourceFaceCache;
    /// The record of a source face: from sourceFaceCache, else read into
    /// it. Its address does not change.
    const FaceInfo& SourceFace(int key);
    Dict<int, FaceInfo> targetFaceCache;
    Dict<int, EdgeId> edgeBoxKeys;
    Dict<SetTableKey, Dict<int, double>> densityTables;
    Dict<SetTableKey, double> densityTotals;
    std::unique_ptr<PointSearchTree> targetNodeTree;

private:
    /// Search size of the interpolations: 0.01 × the largest exterior node
    /// size, else the smallest source element segment.
    double InterpolationSize(double smallestSegment) const;
    /// The source element holding a target node and its shape functions
    /// there (count of them); null when none is found or the node is unknown.
    const ElemInfo* ShapesAtTargetNode(int node, const ElemLocator& locator, double r0, double* shapes, int& count);
    /// Shape functions of the element at the natural point into shapes; the count.
    static int Shapes(const ElemInfo& elem, const Trivex& natural, double* shapes);
    /// The sum of a node set's source forces in the table over the nodes its
    /// densities were computed for; 0 when unknown.
    double SourceNetForce(const FemModel::Set& set, int table) const;
    /// The value a node missing from the source set's value table takes: the
    /// uniform temperature that a load step of a temperature condition reading
    /// the table applies beside it (on the whole model or the same set).
    bool SourceDefaultValue(const FemModel::Set& set, int table, double& value) const;
    /// Lowers size to the shortest segment of the source elements on the node.
    void LowerToElemSizes(int node, double& size) const;
    /// The target id a node set, surface set or element set takes.
    int NextNodeSetId();
    int FirstFreeElemSetId(int id) const;
    /// A TEMP condition's node set copied with the target nodes it covers (once per name).
    int CopyTempNodeSet(const FemModel::Set& source);
    /// The target nodes inside the part of the source mesh that a node set
    /// covers: a node counts when every node of its source element that
    /// weighs in a value interpolated there is a member of the set.
    List<int> TargetNodesCoveredBy(const FemModel::Set& source);
    /// Source id -> target id of the members of a set of extra nodes: each is
    /// the target node at its position (an extra node first), or is added to
    /// the target as an extra node under its own id when that is free, else
    /// under a new one.
    Dict<int, int> TargetExtraNodeIds(const List<int>& members);
    void TransferConditions();
    void TransferConstraints();
    void TransferLoadSteps();
    /// Source sets by name; null when absent.
    const FemModel::Set* SourceNodeSet(const String& name) const;
    const FemModel::Set* SourceSurfSet(const String& name) const;
    const FemModel::Set* SourceElemSet(const String& name) const;

    /// Node sets copied for temperature conditions, by name.
    Dict<String, int> tempSetIds;

    /// The nodes that commands kept as the deck's text name by id (see
    /// TextNodes.h): such a node must lie in the target under its id, or
    /// it goes into lostNodes under its command; so does a command that
    /// takes its nodes from the selection.
    void KeepTextNodes();
    /// Enters the node into lostNodes under owner, once.
    void NoteLostNode(const String& owner, int node);
    /// The node ids of the deck lines kept with the records, mapped by
    /// TargetNodeAtPlace: the coupled sets' lines of their couplings
    /// ("CP_data").
    void MapKeptDeckLines();
    /// ids mapped by TargetNodeAtPlace; the ids it could not map go into
    /// lostNodes under owner (once each) and keep their source id.
    List<int> KeptNodeIds(const List<int>& ids, const String& owner);
    /// A positions table of source ids under the ids the target gives them.
    Dict<int, Trivex> KeptPositions(const Dict<int, Trivex>& positions);
    /// A node set copied with its members mapped by TargetNodeAtPlace and
    /// entered into refNodeSetMap, so that it is not refilled; its target id.
    int KeepNodeSet(const String& name, const String& owner);
    /// The target's nodes and native nodes by place, built on first use;
    /// places closer than the tolerance are one.
    std::unique_ptr<KdTree3D> nodePlaces;
    double placeTolerance = 0.0;
    Dict<int, int> placedNodes;
};

/// Bucket of a valued use: that of its use.
inline std::int32_t DictHash(const MapBc::ValuedNodeUse& key) { return key.use.node; }

} // namespace ZTools
