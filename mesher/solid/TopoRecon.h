#pragma once
#include "base/Dict.h"
#include "base/IdLists.h"
#include "base/IdSlots.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Set.h"
#include "base/SmallSet.h"
#include "base/Trivex.h"
#include "mesher/solid/TopoReconParams.h"

#include <algorithm>
#include <span>
#include <vector>

namespace Msh3D {

/// Links from facet to facet, gathered in any order and then asked facet by facet.
/// They sit in one array sorted by the facet they leave (stably, so a facet's links
/// keep the order they were added in), where a list per facet would take a slot and
/// a scattered write for every facet of a large group.
class FacetLinks {
public:
    /// Tells the table that about `count` links are coming.
    void Expect(int count) { links_.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    /// Adds a link from one facet to another; only before Finish.
    void Add(int from, int to) { links_.push_back({from, to}); }
    /// Sorts the links by the facet they leave; Across answers after it.
    void Finish();
    /// The facets linked from a facet, in the order added; empty for a facet without links.
    std::span<const int> Across(int facet) const;
    /// Number of facets with links.
    int FacetCount() const { return facetCount_; }

private:
    std::vector<ZTools::UPair<int>> links_;  ///< (from, to) as added
    std::vector<int> to_;                    ///< the links' far facets, by leaving facet
    std::vector<int> from_;                  ///< leaving facets in order, for ids too scattered for `end_`
    std::vector<int> end_;                   ///< by facet id - low_: end of its entries in to_
    int low_ = 0;
    int facetCount_ = 0;
};

/// Topology reconstruction of a faceted boundary: decides which facets form
/// one geometric face (face groups), which facet sides form one geometric
/// edge (edge groups) and where those edges end (end-vertex groups). The
/// geometry comes from four virtual questions a subclass answers.
///
/// Every result follows the iteration order of the Dict tables: the first
/// member of a group is the first entry its member table hands out, and ties
/// and the order of splits follow from it, so a run is reproducible id for id.
class TopoRecon {
public:
    /// One group; members map facet id to its side (0 or 1) in face groups,
    /// facet-edge id or vertex id to 1 in edge and end-vertex groups.
    struct Group {
        Group() = default;
        ZTools::Dict<int, int> members;
        int id = 0;
        bool retained = false;
        Group* prev = nullptr;
        Group* next = nullptr;
    };

    /// A linked list of groups, owned by the id table.
    class GroupList {
    public:
        Group* head = nullptr;
        Group* tail = nullptr;
        ZTools::Dict<int, Group> byId;
        int nextId = 0;

        /// A new empty group with the next id, linked after the tail.
        Group* Append();
        /// Unlinks the group and drops it.
        void Remove(Group* group);
        /// Drops every group; ids start at 1 again.
        void Clear();
        /// Number of groups.
        int Count() const { return byId.Count(); }
        /// The group of an id, or null.
        Group* Find(int id) { return byId.Find(id); }
    };

    /// The facets that model one retained FE facet and its corners in loop order.
    struct RetainedFacets {
        RetainedFacets() = default;
        ZTools::List<int> facets;
        ZTools::List<int> corners;
    };

    TopoReconParams params;

    GroupList faceGroupList;
    GroupList edgeGroupList;
    GroupList endGroupList;

    // The tables asked by facet, vertex or facet-edge id on every step of the
    // passes and never walked are arrays by id slot (IdTable); the tables the
    // passes walk stay Dicts, whose order the results follow.
    ZTools::IdTable<ZTools::List<int>> facetLoops;
    ZTools::IdTable<ZTools::UPair<int>> facetRegions;  ///< (region0, region1)
    int regionCount = 0;
    ZTools::IdTable<ZTools::List<int>> vertexFacets;
    /// Smaller vertex to (larger vertex, facet-edge id) of its sides.
    ZTools::IdTable<ZTools::List<ZTools::UPair<int>>> facetEdgeIds;
    ZTools::IdTable<ZTools::UPair<int>> facetEdgeEnds;
    int nextFacetEdgeId = 1;
    ZTools::IdTable<ZTools::List<int>> edgeFacets;  ///< facet edge to its facets, each once
    ZTools::IdTable<int> vertexFlags;               ///< bits 1, 2, 4; a flagged vertex is a corner
    ZTools::Dict<int, int> facetMates;
    ZTools::Dict<int, int> faceGroupMates;
    ZTools::Dict<int, int> facetFaceGroup;
    ZTools::Dict<int, int> coincidentSetOf;
    ZTools::List<ZTools::SmallSet<int, 2>> coincidentSets;
    ZTools::Dict<int, int> forcedEdges;    ///< facet edges that always start an edge
    ZTools::Dict<int, int> flaggedFacets;  ///< sides between two of them use flaggedCos
    ZTools::Dict<int, int> creaseEdges;    ///< sharp sides inside a face group
    ZTools::Dict<int, RetainedFacets> retainedGroups;
    ZTools::Dict<int, int> retainedGroupOfFacet;
    ZTools::Dict<int, ZTools::List<int>> sideLinks;
    ZTools::List<int> reversedFacets;
    ZTools::Set<ZTools::UPair<int>> endPairs;          ///< (smaller, larger) ends of end-vertex groups
    ZTools::List<ZTools::UPair<int>> unresolvedSides;  ///< (retained group, corner index)
    ZTools::List<ZTools::Dict<int, int>> regionTable;  ///< region to face group to side
    int traceFacet = -1;
    int traceEdge = -1;

    /// Empty tables, default parameters with the given feature angle; facet
    /// edges are numbered from firstEdgeId.
    TopoRecon(double featureAngle, int firstEdgeId);
    TopoRecon(const TopoRecon&) = delete;
    TopoRecon& operator=(const TopoRecon&) = delete;
    virtual ~TopoRecon();

    // Geometry, answered by the subclass.

    /// Unit tangent of the facet's side a -> b at its middle and the unit
    /// direction in the surface across it (normal x tangent).
    virtual ZTools::UPair<ZTools::Trivex> EdgeFrame(int a, int b, int facet) = 0;
    /// Asks for the memory EdgeFrame reads for the facet, some calls ahead of
    /// it; answers nothing and changes nothing.
    virtual void PrefetchEdgeFrame(int /*facet*/) {}
    /// Whether SharedEdgeFrame and SharedPrefetchEdgeFrame answer as
    /// EdgeFrame and PrefetchEdgeFrame do while only reading, so that many
    /// frames may be asked side by side.
    virtual bool SharedEdgeFrames() const { return false; }
    /// EdgeFrame, only reading; asked only when SharedEdgeFrames().
    virtual ZTools::UPair<ZTools::Trivex> SharedEdgeFrame(int /*a*/, int /*b*/, int /*facet*/) const { return {}; }
    /// PrefetchEdgeFrame, only reading.
    virtual void SharedPrefetchEdgeFrame(int /*facet*/) const {}
    /// Unit direction of the side a -> b at a (atStart) or b, pointing along
    /// the side away from that end, and the span count of the side's curve.
    virtual ZTools::Pair<ZTools::Trivex, int> EdgeEndDirection(int a, int b, bool atStart, int facet) = 0;
    /// Position of a vertex; zero when unknown.
    virtual ZTools::Trivex VertexPosition(int vertex) = 0;
    /// Unit normal of the facet's surface (a and b are not used).
    virtual ZTools::Trivex FacetNormal(int a, int b, int facet) = 0;

    // Input.

    /// Tells the tables by facet, vertex and facet edge that about `count` facets are
    /// coming, so that facets entered in a scattered order of ids keep their entries in
    /// arrays by id.
    void ExpectFacets(int count);
    /// Enters a facet in the last face group (all facets start in one).
    void AddFacet(int facet, const ZTools::List<int>& loop, int region0, int region1);
    /// ORs flag 2 (second) or 1 into the vertex's flags.
    void AddVertexFlag(int vertex, bool second);
    /// ORs flag 4 into the vertex's flags.
    void AddVertexFlag4(int vertex);

    /// Runs every pass once in its fixed order (a second call is ignored).
    void RunPasses(bool recordCreases);

    // Queries.

    /// Id of the unordered vertex pair; a new pair gets the next id.
    int FacetEdgeId(int a, int b);
    /// The facet-edge ids of the facet's sides in loop order, as FacetEdgeId gives them
    /// side by side (so new pairs get their ids in the same order); kept until the
    /// facet's loop is set again or turned.
    const ZTools::List<int>& FacetSides(int facet);
    /// Asks for the memory FacetSides and FacetLoop read for the facet, some calls ahead
    /// of them; answers nothing and changes nothing.
    void PrefetchFacetSides(int facet) const
    {
        facetSides.Prefetch(facet);
        facetLoops.Prefetch(facet);
    }
    /// The facet's vertex loop, or null.
    const ZTools::List<int>* FacetLoop(int facet) const { return facetLoops.Find(facet); }
    /// Whether an end-vertex group holds the vertex.
    bool IsEndVertex(int vertex) const;
    /// Puts b in place of a in every end-vertex group holding a.
    void ReplaceEndVertex(int a, int b);
    /// All vertex ids at v's place, v included; empty when v has no set.
    ZTools::SmallSet<int, 2> CoincidentPartners(int vertex) const;
    /// A new coincident set of a and the others; each is mapped to it.
    void AddCoincidentSet(int a, const ZTools::List<int>& others);

    // Group splits: each appends one group to the list and moves members into
    // it, keeping their values.

    /// Moves the members flagged false, in the flags' order.
    Group* SplitOffUnflagged(GroupList& list, Group* group, const ZTools::Dict<int, bool>& flags);
    /// Moves the members flagged true, in the flags' order.
    Group* SplitOffFlagged(GroupList& list, Group* group, const ZTools::Dict<int, bool>& flags);
    /// Moves the members not flagged true, in member order.
    Group* SplitOffUnreached(GroupList& list, Group* group, const ZTools::IdTable<bool>& flags);

    // Face-group passes.
    void FindSameAdjacentFaceGroups();
    void FindRetainedFaceGroups();
    void BuildEdgeFacetTable();
    void FindContiguousFaceGroups();
    void RemoveDuplicateFaceGroups();
    void FindMatedFaceGroups();
    void OrientFaceGroups();
    void BuildRegionTable();
    void FindFaceGroupMates();
    void MapFacetsToFaceGroups();

    /// Splits face groups where the surface folds by more than the feature angle.
    void FindSmoothFaceGroups();
    /// Facet -> the facets a flood continues into across the given sides of a
    /// group (`sides` from GroupSideTable).
    FacetLinks SmoothNeighbours(const ZTools::IdLists& sides, const ZTools::List<int>& smoothSides);
    /// Fills result with every facet reached from start through `neighbours`.
    void FloodSmoothFacets(int start, const FacetLinks& neighbours, ZTools::IdTable<bool>& result);

    /// Pulls flat clusters of facets out of their face groups.
    void FindPlanarFaceGroups();
    /// Links the facets along the inner vertices of each retained side.
    void LinkRetainedSideFacets();
    bool SameRetainedGroup(int f0, int f1) const;
    bool SideLinked(int f0, int f1) const;
    /// Whether a facet of a retained FE facet uses the vertex.
    bool TouchesRetained(int vertex) const;
    /// Whether the vertex lies on a retained FE facet without being its corner.
    bool IsInnerRetainedVertex(int vertex) const;

    // Edge-group passes.
    void CreateInitialEdgeGroups();
    void FindSameAdjacentEdgeGroups();
    void FindRetainedEdges();
    void FindContiguousEdgeGroups();
    void RemoveDuplicateEdgeGroups();
    void FindSmoothEdgeGroups();
    /// Unit direction of facet edge e at its end vertex `at`, toward its other end.
    ZTools::Trivex EdgeDirectionAt(int e, int at);

    // End-vertex passes.
    void CreateEndVertexGroups();
    void CollectEndPairs();
    void FindUnresolvedRetainedSides();
    void FindSameAdjacentEndGroups();
    void RemoveDuplicateEndGroups();
    /// Gives the coincident partners of end vertices the end's flags; true
    /// when it added any.
    bool SpreadCornerFlags();

    /// Diagnostic dump of the face groups holding traceFacet.
    void TraceFacet(const char* name);
    /// Diagnostic dump of the edge groups holding traceEdge.
    void TraceEdge(const char* name);

private:
    bool passesRun = false;
    ZTools::IdTable<ZTools::List<int>> facetSides;

    void RunEdgePasses();
    /// What FindContiguousFaceGroups does to groups that are each connected:
    /// every non-empty group's empty split takes the next group id.
    void TakeContiguityIds();
    /// Removes later groups holding each group's first member (only the
    /// first such group when firstOnly).
    static void RemoveLaterHolders(GroupList& list, bool firstOnly);
    /// Splits every group so that its members are held by the same groups
    /// (as listed before the splits) as its first member.
    void SplitBySameHolders(GroupList& list);
    /// Members of the group ending at each vertex, each once.
    ZTools::Dict<int, ZTools::List<int>> MembersAtVertex(const Group& group) const;
    /// Walks the group's chain from its first member through the vertices
    /// `passable` accepts and splits off what it did not reach.
    template <class Passable>
    void SplitEdgeChain(Group* group, const ZTools::Dict<int, ZTools::List<int>>& atVertex, Passable passable);
    /// Whether the facet's loop runs from `from` straight to `to`.
    bool LoopHasStep(int facet, int from, int to) const;
    /// Whether both vertices carry the flag bit.
    bool BothFlagged(int a, int b, int bit) const;
    /// The group's facets on each of their sides, each facet once per side.
    ZTools::Dict<int, ZTools::List<int>> GroupSideFacets(const Group& group);
    /// The same lists for passes that only ask them by side, with the sides in the
    /// order first met.
    ZTools::IdLists GroupSideTable(const Group& group);
    void SplitOffPlanarClusters(Group* group);
};

/// The first member key of a group; the group must not be empty.
int FirstMember(const TopoRecon::Group& group);

/// (smaller, larger) of two ids.
inline ZTools::UPair<int> OrderedPair(int a, int b)
{
    return a < b ? ZTools::UPair<int>{a, b} : ZTools::UPair<int>{b, a};
}

/// The list of a key, entered empty when absent.
ZTools::List<int>& ListAt(ZTools::Dict<int, ZTools::List<int>>& table, int key);
inline ZTools::List<int>& ListAt(ZTools::IdTable<ZTools::List<int>>& table, int key)
{
    return table.FindOrAdd(key);
}

} // namespace Msh3D
