#include "flaws/UserMeshFlaws.h"

#include "base/IdSlots.h"
#include "base/KdTree3D.h"
#include "base/Logger.h"
#include "base/Prefetch.h"
#include "base/PolyFit3D.h"
#include "base/TextCatalog.h"
#include "base/TrivexLanes.h"
#include "base/TrivexQuads.h"
#include "femodel/FemModel.h"
#include "geometry/ExteriorFaces.h"
#include "mesher/generate/VolumeSmoothOrder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

Dict<String, UserMeshReader>& ReaderTable()
{
    static Dict<String, UserMeshReader> table;
    return table;
}

String LowerCase(const String& text)
{
    String lower(text);
    lower.ToLower();
    return lower;
}

/// Reads the mesh file through the reader of its extension; false, with a
/// warning naming the file, when no reader knows the extension.
bool ReadUserMesh(const String& path, FemModel& model)
{
    const UserMeshReader* reader = UserMeshReaders::ForFile(path);
    if (reader == nullptr) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("No mesh reader for the file %s"),
                                   path.CStr());
        return false;
    }
    (*reader)(path, model);
    return true;
}

/// Corner count and whether edge j has its mid node at position corners + j,
/// for the facet types; 0 corners for an element that is no facet.
struct FacetShape {
    int corners = 0;
    bool quadratic = false;
    bool refused = false;
};

FacetShape ShapeOf(const Fem::Elem& elem)
{
    // The facet types, the common case, run from ElemTri3 to ElemSurfQuad8
    // in fours (three nodes, six, four, eight): one look-up.
    static constexpr FacetShape kFacets[] = {{3, false, false}, {3, true, false}, {4, false, false},
                                             {4, true, false},  {3, false, false}, {3, true, false},
                                             {4, false, false}, {4, true, false}};
    static_assert(std::size(kFacets) == Fem::ElemSurfQuad8 - Fem::ElemTri3 + 1);
    const unsigned facetCode = static_cast<unsigned>(elem.type) - Fem::ElemTri3;
    if (facetCode < std::size(kFacets)) return kFacets[facetCode];
    FacetShape shape;
    if (elem.type != Fem::ElemNative) {
        shape.refused = true;
        return shape;
    }
    const int count = elem.nodes.Count();
    if (count == 3 || count == 4) shape.corners = count;
    if (count == 6 || count == 8) shape.corners = count / 2, shape.quadratic = true;
    return shape;
}

/// The nodes the facet shape needs.
int NeededNodes(const FacetShape& shape)
{
    return shape.quadratic ? 2 * shape.corners : shape.corners;
}

void ScaleNodes(FemModel& model, double scaling)
{
    if (scaling == 1.0) return;
    for (auto entry : model.nodes)
        entry.value.position *= scaling;
}

/// Node positions of the model; false, with a warning, when an element names
/// a node the model does not have.
bool NodePositions(const FemModel& model, const Dict<int, Fem::Elem>& elems, Dict<int, Trivex>& positions)
{
    for (const auto& entry : model.nodes)
        positions.Set(entry.key, entry.value.position);
    for (const auto& entry : elems) {
        for (int node : entry.value.nodes) {
            if (positions.Contains(node)) continue;
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Element %d refers to the missing node %d"),
                                       entry.key, node);
            return false;
        }
    }
    return true;
}

[[gnu::always_inline]] inline Trivex FacetNormal(const Trivex& p0, const Trivex& p1, const Trivex& p2)
{
    return (p1 - p0).Cross(p2 - p0).Normalized();
}

/// Whether the facet that entered a boundary edge ran from `from` to `to`.
bool RunsForward(const Dict<UPair<int>, bool>& edges, int from, int to)
{
    const bool smallerFirst = edges.Get(SortedPair(from, to));
    return smallerFirst == (from < to);
}

/// A walk ends up against its facets' direction when its last edge was run
/// the other way by the facet that entered it.
void OrientWalk(const Dict<UPair<int>, bool>& edges, List<int>& walk)
{
    if (walk.Count() >= 2 && !RunsForward(edges, walk[-2], walk[-1])) walk.Reverse();
}

/// Facets ahead of the one at hand whose scattered node data a pass asks for.
constexpr int kAhead = 8;

/// The nodes and facets of a user mesh in flat arrays: every node a slot
/// (in the order of the node table), every facet its nodes as slots, the
/// facets in the order of the element table that merges the model's elements
/// and native elements (the order the crack is built in, so that patches,
/// boundary tables and fronts come out in it).
struct UserMeshTables {
    IdSlots slots;
    std::vector<int> nodeIds;      ///< by slot
    std::vector<Trivex> positions; ///< by slot
    // The facet arrays are written whole, once: left unfilled when made.
    int facetCount = 0;
    std::unique_ptr<int[]> facetIds; ///< element id per facet
    std::vector<FacetShape> shapes;
    std::unique_ptr<int[]> facetStarts; ///< facet f's nodes are at facetStarts[f] ... in the two lists below
    std::unique_ptr<int[]> nodeSlots;
    std::unique_ptr<int[]> facetNodeIds;
    // What the build asks of all facets, found as they are written.
    int faultyFacet = -1;        ///< the first facet of a refused type or with too few nodes for it, or -1
    bool triangleCorners = true; ///< every facet has three corners
    bool onlyTriangles = false;  ///< every facet is a triangle of three distinct nodes (and there are facets)
    int patchCount = 0;          ///< the patches the facets make (unset with a faulty facet)

    int NodeCount() const { return static_cast<int>(nodeIds.size()); }
    int FacetCount() const { return facetCount; }
    const int* SlotsOf(int f) const { return nodeSlots.get() + facetStarts[f]; }
    const int* IdsOf(int f) const { return facetNodeIds.get() + facetStarts[f]; }
    int NodesOf(int f) const { return facetStarts[f + 1] - facetStarts[f]; }
    int Slot(int id) const { return slots.Find(id); }
};

/// An element as it goes into the facets: its id and record.
struct FacetSource {
    int id;
    const Fem::Elem* elem;
};

/// The elements in the order a table entered first with the elements, then
/// the native elements (a native element under an element's id replacing
/// it), iterates them; `nodeTotal` is told the nodes they have together.
std::vector<FacetSource> OrderFacets(const FemModel& model, std::size_t& nodeTotal)
{
    bool clash = false;
    for (const auto& entry : model.nativeElems)
        clash = clash || model.elems.Contains(entry.key);
    const int total = model.elems.Count() + model.nativeElems.Count();
    std::vector<FacetSource> entered;
    entered.reserve(static_cast<std::size_t>(total));
    nodeTotal = 0;
    if (clash) {
        Dict<int, const Fem::Elem*> merged;
        for (const auto& entry : model.elems)
            merged.Set(entry.key, &entry.value);
        for (const auto& entry : model.nativeElems)
            merged.Set(entry.key, &entry.value);
        for (const auto& entry : merged) {
            entered.push_back({entry.key, entry.value});
            nodeTotal += static_cast<std::size_t>(entry.value->nodes.Count());
        }
        return entered;
    }
    // Distinct ids: the order of such a table follows from the ids and
    // their places alone.
    for (const auto& entry : model.elems) {
        entered.push_back({entry.key, &entry.value});
        nodeTotal += static_cast<std::size_t>(entry.value.nodes.Count());
    }
    for (const auto& entry : model.nativeElems) {
        entered.push_back({entry.key, &entry.value});
        nodeTotal += static_cast<std::size_t>(entry.value.nodes.Count());
    }
    std::vector<FacetSource> ordered;
    ordered.reserve(static_cast<std::size_t>(total));
    for (const int t : Dict<int, const Fem::Elem*>::FreshOrder(total, [&](int t) { return entered[t].id; }))
        ordered.push_back(entered[t]);
    return ordered;
}

/// Fills the node slots and positions and the facets' node slots; false,
/// with a warning, when an element names a node the model does not have.
bool FillUserMeshTables(const FemModel& model, UserMeshTables& tables)
{
    const int nodeCount = model.nodes.Count();
    tables.slots.Expect(nodeCount);
    // Sized at once and filled by slot: the position appends were calls of
    // their own, one per node.
    tables.nodeIds.resize(nodeCount);
    tables.positions.resize(nodeCount);
    for (const auto& entry : model.nodes) {
        const int slot = tables.slots.FindOrAdd(entry.key);
        tables.nodeIds[slot] = entry.key;
        tables.positions[slot] = entry.value.position;
    }
    std::size_t nodeTotal = 0;
    const std::vector<FacetSource> facets = OrderFacets(model, nodeTotal);
    // Each facet is written once, straight from its element, in table order;
    // the elements lie scattered, so those a few facets on are asked for.
    const std::size_t facetCount = facets.size();
    tables.facetCount = static_cast<int>(facetCount);
    tables.facetIds = std::make_unique_for_overwrite<int[]>(facetCount);
    tables.shapes.resize(facetCount);
    tables.facetStarts = std::make_unique_for_overwrite<int[]>(facetCount + 1);
    tables.nodeSlots = std::make_unique_for_overwrite<int[]>(nodeTotal);
    tables.facetNodeIds = std::make_unique_for_overwrite<int[]>(nodeTotal);
    int* const facetIds = tables.facetIds.get();
    int* const facetStarts = tables.facetStarts.get();
    int* const nodeSlots = tables.nodeSlots.get();
    int* const facetNodeIds = tables.facetNodeIds.get();
    FacetShape* const shapes = tables.shapes.data();
    int written = 0;
    // Kept apart from the tables until the end: they would be written back
    // at every store to the facet arrays.
    int faultyFacet = -1;
    bool triangleCorners = true;
    bool onlyTriangles = facetCount > 0;
    int patchCount = 0;
    facetStarts[0] = 0;
    for (std::size_t f = 0; f < facetCount; ++f) {
        if (f + kAhead < facetCount) PrefetchLine(facets[f + kAhead].elem);
        if (f + kAhead / 2 < facetCount) PrefetchLine(facets[f + kAhead / 2].elem->nodes.begin());
        const int id = facets[f].id;
        const Fem::Elem& elem = *facets[f].elem;
        facetIds[f] = id;
        const FacetShape shape = ShapeOf(elem);
        shapes[f] = shape;
        const int count = elem.nodes.Count();
        const int* nodes = elem.nodes.begin();
        // A facet of no corners needs no nodes. Flags are combined without
        // a branch: nearly every facet passes.
        if (shape.refused | (count < NeededNodes(shape))) [[unlikely]]
            if (faultyFacet < 0) faultyFacet = static_cast<int>(f);
        triangleCorners &= shape.corners == 3;
        if (count == 3) {
            // The common facet, without the loop: its three slots at once,
            // none of them kNone (-1) when all three are found.
            const int slot0 = tables.slots.Find(nodes[0]);
            const int slot1 = tables.slots.Find(nodes[1]);
            const int slot2 = tables.slots.Find(nodes[2]);
            if ((slot0 | slot1 | slot2) >= 0) {
                nodeSlots[written] = slot0, nodeSlots[written + 1] = slot1, nodeSlots[written + 2] = slot2;
                facetNodeIds[written] = nodes[0], facetNodeIds[written + 1] = nodes[1];
                facetNodeIds[written + 2] = nodes[2];
                written += 3;
                facetStarts[f + 1] = written;
                onlyTriangles &= (slot0 != slot1) & (slot1 != slot2) & (slot0 != slot2);
                // Three nodes make two patches only with a fourth corner, too few nodes for it.
                ++patchCount;
                continue;
            }
        }
        for (const int node : elem.nodes) {
            const int slot = tables.slots.Find(node);
            if (slot == IdSlots::kNone) {
                Logger::Instance().Warning(
                    TextCatalog::Instance().TranslateC("Element %d refers to the missing node %d"), id, node);
                return false;
            }
            nodeSlots[written] = slot;
            facetNodeIds[written] = node;
            ++written;
        }
        facetStarts[f + 1] = written;
        onlyTriangles = false;
        if (count >= 3) patchCount += shape.corners == 4 && count >= 4 && nodes[2] != nodes[3] ? 2 : 1;
    }
    tables.faultyFacet = faultyFacet;
    tables.triangleCorners = triangleCorners;
    tables.onlyTriangles = onlyTriangles;
    tables.patchCount = patchCount;
    return true;
}

/// The edges of the facets as they are met, each under the slot of its
/// smaller node id: a few inline per slot and the rest of a slot in a chain
/// of its own, so that meeting an edge costs one look-up of its slot.
class EdgeTally {
public:
    struct Edge {
        int high = -1;         ///< slot of the larger node id; -1 for an empty place
        int last = 0;          ///< the place among the edge uses of the last use that entered it
        int mid = -1;          ///< slot of that use's mid node, or -1
        int uses = 0;          ///< uses so far
        bool forward = false;  ///< that use ran from the smaller to the larger id
    };

    explicit EdgeTally(int nodeCount) : lines(static_cast<std::size_t>(nodeCount)) {}

    /// The edge from slot low to slot high, entered with no uses when new.
    /// The reference holds until the next call.
    [[gnu::always_inline]] Edge& Meet(int low, int high)
    {
        Line& line = lines[low];
        for (Edge& edge : line.edges) {
            if (edge.high == high) return edge;
            if (edge.high < 0) {
                edge.high = high;
                return edge;
            }
        }
        int at = line.more;
        int previous = -1;
        for (; at >= 0; previous = at, at = more[at].next)
            if (more[at].edge.high == high) return more[at].edge;
        at = static_cast<int>(more.size());
        more.push_back(Chained{});
        more.back().edge.high = high;
        (previous < 0 ? line.more : more[previous].next) = at;
        return more.back().edge;
    }

    /// Asks for the edges under a slot ahead of a Meet.
    void Prefetch(int low) const { PrefetchLine(&lines[low]); }

    /// Calls visit(low, edge) for every edge.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (std::size_t low = 0; low < lines.size(); ++low) {
            for (const Edge& edge : lines[low].edges)
                if (edge.high >= 0) visit(static_cast<int>(low), edge);
            for (int at = lines[low].more; at >= 0; at = more[at].next)
                visit(static_cast<int>(low), more[at].edge);
        }
    }

private:
    // One cache line: three edges cover the larger neighbours of most nodes.
    struct alignas(64) Line {
        Edge edges[3];
        int more = -1;
    };
    struct Chained {
        Edge edge;
        int next = -1;
    };
    std::vector<Line> lines;
    std::vector<Chained> more;
};

/// The place among the facet edge uses (see EdgeTally) of the use that
/// entered each boundary edge, under the slots of its smaller and larger
/// node ids. Where every facet is a triangle of three distinct nodes, place
/// 3 f + j is edge j of patch f; where no edge joins more than two facets,
/// that edge is the only patch edge over the boundary edge, so it is the one
/// a search through the patches would find for a front edge along it.
class BoundaryEdgePlaces {
public:
    explicit BoundaryEdgePlaces(int nodeCount) : starts(static_cast<std::size_t>(nodeCount) + 1, 0) {}

    /// Enters an edge; edges come in ascending order of their smaller slot.
    void Enter(int low, int high, int place)
    {
        while (next <= static_cast<std::size_t>(low))
            starts[next++] = static_cast<int>(entries.size());
        entries.push_back({high, place});
    }

    /// Ends the entry of edges.
    void Close()
    {
        while (next < starts.size())
            starts[next++] = static_cast<int>(entries.size());
    }

    /// The place of the edge from slot low to slot high, or -1.
    int PlaceOf(int low, int high) const
    {
        for (int at = starts[low]; at < starts[low + 1]; ++at)
            if (entries[at].first == high) return entries[at].second;
        return -1;
    }

private:
    /// Slot s's edges are entries[starts[s]] ... entries[starts[s + 1] - 1].
    std::vector<int> starts;
    std::vector<std::pair<int, int>> entries; ///< larger slot and place
    std::size_t next = 0;                     ///< starts set below this slot
};

/// For each front edge in front order, its patch edge (patch, edge) from the
/// places of the boundary edges; false when a front edge is no boundary edge.
bool FrontEdgePlaces(const List<List<int>>& fronts, const BoundaryEdgePlaces& places, const UserMeshTables& mesh,
                     std::vector<UPair<int>>& uses)
{
    for (const List<int>& front : fronts) {
        // Read in sequence: the checked access costs more than the step.
        const int* nodes = front.begin();
        for (int i = 0; i + 1 < front.Count(); ++i) {
            const UPair<int> key = SortedPair(nodes[i], nodes[i + 1]);
            const int low = mesh.Slot(key.first), high = mesh.Slot(key.second);
            const int place = low == IdSlots::kNone || high == IdSlots::kNone ? -1 : places.PlaceOf(low, high);
            if (place < 0) return false;
            const unsigned edge = static_cast<unsigned>(place);
            uses.push_back({static_cast<int>(edge / 3), static_cast<int>(edge % 3)});
        }
    }
    return true;
}

/// Enters into a fresh table the entries that survive a run of Adds and
/// Removes (each survivor with the place of its last Add, every place
/// distinct and below `places`), given the places of the Adds after which the
/// run grew the table: the table, iteration order included, is the one the
/// run leaves.
template <class K, class V>
void EnterSurvivors(Dict<K, V>& table, std::vector<std::pair<int, Pair<K, V>>>& survivors,
                    const std::vector<int>& growthPlaces, int places)
{
    // The places are distinct: where the survivors are many among them, they
    // are sorted a byte of the place at a time, from the lowest, cheaper
    // than comparing them.
    if (survivors.size() * 8 >= static_cast<std::size_t>(places)) {
        std::vector<std::pair<int, Pair<K, V>>> sorted(survivors.size());
        for (int bit = 0; bit < 32 && (std::int64_t{1} << bit) < places; bit += 8) {
            std::size_t starts[257] = {};
            for (const auto& survivor : survivors) {
                ZASSERT(survivor.first >= 0 && survivor.first < places);
                ++starts[(static_cast<unsigned>(survivor.first) >> bit & 255) + 1];
            }
            for (int digit = 0; digit < 256; ++digit)
                starts[digit + 1] += starts[digit];
            for (auto& survivor : survivors)
                sorted[starts[static_cast<unsigned>(survivor.first) >> bit & 255]++] = std::move(survivor);
            survivors.swap(sorted);
        }
    } else {
        std::sort(survivors.begin(), survivors.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::vector<Pair<K, V>> entries;
    entries.reserve(survivors.size());
    for (auto& survivor : survivors)
        entries.push_back(std::move(survivor.second));
    std::vector<int> grownAfter;
    grownAfter.reserve(growthPlaces.size());
    std::size_t in = 0;
    for (const int place : growthPlaces) {
        while (in < survivors.size() && survivors[in].first <= place)
            ++in;
        grownAfter.push_back(static_cast<int>(in));
    }
    table.AddAll(entries.data(), static_cast<int>(entries.size()), grownAfter.data(),
                 static_cast<int>(grownAfter.size()));
}

/// The boundary edges in the order the table iterates them, and for every
/// node slot its edges in that order with the slot at their other end. Built
/// once, it lets a front walk find the next edge at a node without a scan of
/// the whole table, so a walk costs the length of the boundary rather than
/// its square; a step reads the node's own list alone, not the edge and the
/// slot of its other node as well, which a walk would wait on in turn.
class BoundaryEdgeIndex {
public:
    /// The edges in table order and the slots of their ends, as a walk
    /// through the table lists them.
    BoundaryEdgeIndex(std::vector<UPair<int>> edges, const std::vector<UPair<int>>& ends, int nodeCount)
        : order(std::move(edges))
    {
        starts.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
        for (const UPair<int>& end : ends) {
            ++starts[end.first + 1];
            ++starts[end.second + 1];
        }
        for (int n = 0; n < nodeCount; ++n)
            starts[n + 1] += starts[n];
        incidences.resize(2 * order.size());
        std::vector<int> next(starts.begin(), starts.end() - 1);
        for (int position = 0; position < Count(); ++position) {
            const UPair<int>& end = ends[position];
            incidences[next[end.first]++] = {position, end.second};
            incidences[next[end.second]++] = {position, end.first};
        }
    }

    int Count() const { return static_cast<int>(order.size()); }
    const UPair<int>& Edge(int position) const { return order[position]; }

    /// The first position after `after` of an edge at node slot `slot` that
    /// `accept` takes (given the position and the slot of the edge's other
    /// node), with that other slot; -1 when there is none.
    template <class Accept>
    int NextAt(int slot, int after, Accept&& accept, int& other) const
    {
        for (int at = starts[slot]; at < starts[slot + 1]; ++at) {
            const Incidence& incidence = incidences[at];
            if (incidence.position <= after) continue;
            if (accept(incidence.position, incidence.other)) {
                other = incidence.other;
                return incidence.position;
            }
        }
        return -1;
    }

private:
    struct Incidence {
        int position; ///< of the edge in table order
        int other;    ///< slot of its other node
    };
    std::vector<UPair<int>> order;
    /// Per node slot, its edges (positions ascending) in incidences[starts[slot] ...].
    std::vector<int> starts;
    std::vector<Incidence> incidences;
};

/// Walks the boundary from node slot `start` in passes through the edges in
/// table order: within a pass every edge at the node reached so far that
/// `accept` takes (given the edge's position and the slot of the node it
/// leads to) is stepped over at once, so one pass may take several steps; a
/// pass that takes none ends the walk. `step` is told the slot of the node
/// each edge taken leads to, and returns true to end the walk there;
/// `mayPass` is asked before every pass whether it may begin. The walk order
/// is therefore fixed by the table's iteration order alone.
template <class Accept, class Step, class MayPass>
void WalkBoundary(const BoundaryEdgeIndex& index, int start, Accept&& accept, Step&& step, MayPass&& mayPass)
{
    if (!mayPass()) return;
    int current = start, after = -1;
    bool taken = false;
    for (;;) {
        int next = -1;
        const int position = index.NextAt(current, after, accept, next);
        if (position < 0) {
            if (!taken || !mayPass()) return;
            after = -1;
            taken = false;
            continue;
        }
        current = next;
        after = position;
        taken = true;
        if (step(position, current)) return;
    }
}

/// For each edge of the triangle (node i to node i + 1): whether it follows
/// its boundary mid node, and its points at one and two thirds. `hasNode`
/// tells whether the mesh has a node, `positionOf` gives its position.
template <class HasNode, class PositionOf>
void CurvedEdges(const Dict<UPair<int>, int>& edgeMidNodes, const int (&nodeIds)[3], double tolerance,
                 HasNode&& hasNode, PositionOf&& positionOf, bool (&flags)[3], Trivex (&points)[6])
{
    for (int i = 0; i < 3; ++i) {
        flags[i] = false;
        const int a = nodeIds[i], b = nodeIds[(i + 1) % 3];
        const int* mid = edgeMidNodes.Find(SortedPair(a, b));
        if (mid == nullptr || !hasNode(*mid)) continue;
        const Trivex pa = positionOf(a), pm = positionOf(*mid), pb = positionOf(b);
        if (pm.Distance(0.5 * (pa + pb)) <= tolerance) continue;
        const double first = pa.Distance(pm), total = first + pm.Distance(pb);
        const PolyFit3D fit(2, List<double>{0.0, first / total, 1.0}, List<Trivex>{pa, pm, pb});
        if (!fit.Fitted()) continue;
        flags[i] = true;
        points[2 * i] = fit.Evaluate(0.33333333);
        points[2 * i + 1] = fit.Evaluate(0.66666667);
    }
}

} // namespace

// ---- reader table ----

void UserMeshReaders::Register(const String& extension, UserMeshReader reader)
{
    ReaderTable().Set(LowerCase(extension), std::move(reader));
}

void UserMeshReaders::Unregister(const String& extension)
{
    ReaderTable().Remove(LowerCase(extension));
}

const UserMeshReader* UserMeshReaders::ForFile(const String& path)
{
    return ReaderTable().Find(LowerCase(path.PathExtension()));
}

// ---- UserMeshCrack ----

UserMeshCrack::UserMeshCrack(const TemplateParams& params) : ParametricFlaw(UserMeshCrackType, List<double>(), params)
{
}

double UserMeshCrack::DefaultTemplateRadius() const
{
    return 0.1;
}

void UserMeshCrack::Build()
{
    ClearSurface();
    boundaryEdges.Clear();
    boundaryNodes.Clear();
    edgeMidNodes.Clear();
    if (meshFile.Length() == 0) return;
    FemModel model;
    if (!ReadUserMesh(meshFile, model)) return;
    BuildFromModel(model);
}

namespace {

/// Reverses the node order of every facet: corners backwards, each mid node
/// kept on its edge.
void ReverseFacets(FemModel& model)
{
    for (auto entry : model.elems) {
        List<int>& nodes = entry.value.nodes;
        const List<int> old = nodes;
        if (old.Count() == 6) {
            nodes = List<int>{old[2], old[1], old[0], old[4], old[3], old[5]};
        } else if (old.Count() == 8) {
            nodes = List<int>{old[3], old[2], old[1], old[0], old[6], old[5], old[4], old[7]};
        } else {
            nodes.Reverse();
        }
    }
    for (auto entry : model.nativeElems) {
        if (entry.value.nodes.Count() > 4) {
            Logger::Instance().Warning("%s",
                                       TextCatalog::Instance().TranslateC("Reversing element node order not supported"));
            return;
        }
        entry.value.nodes.Reverse();
    }
}

/// The nodes at which a facet's normal turns against that of the first facet
/// at the node (the normals taken from the node's corner of each facet's
/// first three nodes), the facets visited in order; warned of in the order of
/// a table of the nodes entered at their first use.
class FoldedNodes {
public:
    explicit FoldedNodes(const UserMeshTables& mesh) : mesh(mesh), nodes(static_cast<std::size_t>(mesh.NodeCount()))
    {
    }

    /// Facet f (of three nodes or more), whose normal from its first corner
    /// is given with the cross product of its first two edges there.
    void Visit(int f, const Trivex& cornerNormal, const Trivex& cornerCross)
    {
        const int count = mesh.NodesOf(f);
        const int* slots = mesh.SlotsOf(f);
        // A triangle of three distinct nodes, the common facet, has each
        // node once and at its own corner: no search for either.
        if (count == 3 && slots[0] != slots[1] && slots[1] != slots[2] && slots[0] != slots[2]) {
            VisitTriangle(f, slots, cornerNormal, WellShaped(slots, cornerCross));
            return;
        }
        int shaped = -1;  // whether the facet is well shaped, once asked
        for (int i = 0; i < count; ++i) {
            const int node = slots[i];
            NodeRecord& record = nodes[node];
            if (record.state == kFolded || std::find(slots, slots + i, node) != slots + i) continue;
            const int k = CornerOf(slots, node);
            if (k == 0) {
                Meet(f, slots, record, node, k, cornerNormal, true);
                continue;
            }
            if (shaped < 0) shaped = WellShaped(slots, cornerCross) ? 1 : 0;
            if (shaped)
                Meet(f, slots, record, node, k, cornerNormal, false);
            else
                Meet(f, slots, record, node, k, CornerNormal(slots, k), true);
        }
    }

    /// Facet f, a triangle of three distinct nodes, whose normal from its
    /// first corner is given with whether it is well shaped (ShapeTest).
    [[gnu::always_inline]] void VisitTriangle(int f, const int* slots, const Trivex& cornerNormal, bool wellShaped)
    {
        if (!wellShaped) [[unlikely]] {
            VisitIllShaped(f, slots, cornerNormal);
            return;
        }
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k) {
            NodeRecord& record = nodes[slots[k]];
            if (record.state != kFolded) Meet(f, slots, record, slots[k], k, cornerNormal, k == 0);
        }
    }

    /// Whether the normals of a triangle from its three corners lie within
    /// 4e-10 of one another (see WellShaped), from its edges a (corner 0 to
    /// 1), b (1 to 2) and c (between 2 and 0, either way round: only its
    /// length counts) and the cross product of a and the edge from corner 0
    /// to 2; over Trivex, or TrivexLanes or TrivexQuad for two or four triangles
    /// at once.
    template <class Vec>
    [[gnu::always_inline]] static auto ShapeTest(const Vec& a, const Vec& b, const Vec& c, const Vec& cross)
    {
        const auto area = Dot(cross, cross);
        const auto la = Dot(a, a), lb = Dot(b, b), lc = Dot(c, c);
        // All six comparisons made and combined without a branch: nearly
        // every facet passes them all, and a test after each cost a branch
        // per bound. Always inline: over TrivexQuad it is AVX code.
        const auto within = [&](const auto& product) __attribute__((always_inline)) {
            return (product >= kSmallest) & (product <= kLargest) & (area >= kSineSquared * product);
        };
        return within(la * lc) & within(la * lb) & within(lb * lc);
    }

    /// Asks for what Visit reads of a node ahead of it.
    void Prefetch(int node) const { PrefetchLine(&nodes[node]); }

    void Warn() const
    {
        if (!folded) return;
        const int nodeCount = mesh.NodeCount();
        std::vector<int> place(static_cast<std::size_t>(nodeCount), -1);
        int placed = 0;
        for (int f = 0; f < mesh.FacetCount(); ++f) {
            const int* slots = mesh.SlotsOf(f);
            for (int i = 0; i < mesh.NodesOf(f); ++i)
                if (place[slots[i]] < 0) place[slots[i]] = placed++;
        }
        const Msh3D::FreshTableOrder order(placed);
        std::vector<std::pair<std::uint64_t, int>> named;
        for (int node = 0; node < nodeCount; ++node)
            if (nodes[node].state == kFolded)
                named.emplace_back(order.SortKey(DictHash(mesh.nodeIds[node]), place[node]), node);
        std::sort(named.begin(), named.end());
        for (const auto& [key, node] : named) {
            const Trivex& p = mesh.positions[node];
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Surface normals at point (%f,%f,%f) differ significantly"), p.x,
                p.y, p.z);
        }
    }

private:
    // Bounds of the well-shaped test: every corner angle's sine at least
    // 1e-5 (its square compared), the products of squared edge lengths well
    // inside the range of doubles.
    static constexpr double kSineSquared = 1e-10;
    static constexpr double kSmallest = 1e-200;
    static constexpr double kLargest = 1e200;
    /// How near the limit a product of normals, one or both taken from
    /// another corner of a well-shaped facet, leaves the outcome open.
    static constexpr double kUndecided = 1e-8;

    enum : char { kNoNormal, kHasNormal, kHasNearNormal, kFolded };

    /// What the check keeps of a node, in one record: a visit reads it whole.
    struct NodeRecord {
        Trivex firstNormal;
        int firstFacet = -1;
        char state = kNoNormal;
    };

    /// The corner (0, 1 or 2) of the node among the facet's first three
    /// nodes, the last one if several; 0 for a node not among them.
    static int CornerOf(const int* slots, int node)
    {
        int k = 0;
        for (int c = 0; c < 3; ++c)
            if (slots[c] == node) k = c;
        return k;
    }

    /// The normal of the facet's first three nodes taken from corner k.
    Trivex CornerNormal(const int* slots, int k) const
    {
        return FacetNormal(mesh.positions[slots[k]], mesh.positions[slots[(k + 1) % 3]],
                           mesh.positions[slots[(k + 2) % 3]]);
    }

    /// Node `node`, at corner k of facet f (slots), not folded, with the
    /// facet's normal there: exactly that one, or (not `exact`) the one of
    /// another corner of the well-shaped facet.
    [[gnu::always_inline]] void Meet(int f, const int* slots, NodeRecord& record, int node, int k,
                                     const Trivex& normal, bool exact)
    {
        if (record.state == kNoNormal) {
            record.firstNormal = normal;
            record.firstFacet = f;
            record.state = exact ? kHasNormal : kHasNearNormal;
            return;
        }
        // A normal from another corner of a well-shaped facet is within
        // 4e-10 of the facet's own normal there (see WellShaped), so a
        // product that far from the limit decides as the exact one would;
        // nearer, both normals are made exactly.
        double product = normal.Dot(record.firstNormal);
        if ((!exact || record.state == kHasNearNormal) && std::abs(product + 0.5) < kUndecided) [[unlikely]]
            product = ExactProduct(slots, k, record.firstFacet, node);
        if (product < -0.5) {
            record.state = kFolded;
            folded = true;
        }
    }

    /// The product of the exact normals at the node of facet `slots`
    /// (corner k) and of its first facet.
    [[gnu::noinline]] double ExactProduct(const int* slots, int k, int firstFacet, int node) const
    {
        const int* firstSlots = mesh.SlotsOf(firstFacet);
        const Trivex first = CornerNormal(firstSlots, CornerOf(firstSlots, node));
        return CornerNormal(slots, k).Dot(first);
    }

    /// VisitTriangle of a facet not well shaped: every corner's normal made exactly.
    [[gnu::noinline]] void VisitIllShaped(int f, const int* slots, const Trivex& cornerNormal)
    {
        for (int k = 0; k < 3; ++k) {
            NodeRecord& record = nodes[slots[k]];
            if (record.state != kFolded)
                Meet(f, slots, record, slots[k], k, k == 0 ? cornerNormal : CornerNormal(slots, k), true);
        }
    }

    /// Whether the normals of the facet's first three nodes from its three
    /// corners lie within 4e-10 of one another. The computed cross product of
    /// the two edges a, b at a corner is within 7u|a||b| of the exact one
    /// (u = 2^-53: one rounding in each of the two differences, one in each
    /// product, one in the subtraction; the Euclidean norm of the absolute
    /// terms is at most sqrt(3)|a||b|), so its direction is within
    /// 14u / sin(angle) of the exact normal, which is the same from every
    /// corner, and the normalisation adds 4u. The test asks that |c|^2 >= 1e-10 |a|^2 |b|^2
    /// at each corner for the cross product c of the first corner; since c
    /// is within 7u |a0||b0| of exact and, by the law of sines, that term is
    /// 7u sin(angle k) / sin(angle 0) relative to |a||b| at corner k, the
    /// test holding means every sine is at least 0.99e-5, and two normals
    /// differ by at most 2 (14u / 0.99e-5 + 4u) < 4e-10. A product of two
    /// normals then moves by less than 1e-9 from the exact one, well inside
    /// kUndecided. Lengths outside [1e-200, 1e200], zero or not finite, fail.
    /// `cross` is (p1 - p0) × (p2 - p0) of the first three nodes, as the
    /// facet's normal was made from it.
    bool WellShaped(const int* slots, const Trivex& cross) const
    {
        const Trivex& p0 = mesh.positions[slots[0]];
        const Trivex& p1 = mesh.positions[slots[1]];
        const Trivex& p2 = mesh.positions[slots[2]];
        return ShapeTest(p1 - p0, p2 - p1, p0 - p2, cross);
    }

    const UserMeshTables& mesh;
    std::vector<NodeRecord> nodes;
    bool folded = false;
};

} // namespace

void UserMeshCrack::BuildFromModel(FemModel& model)
{
    ClearSurface();
    boundaryEdges.Clear();
    boundaryNodes.Clear();
    edgeMidNodes.Clear();
    if (doReverse) ReverseFacets(model);
    if (model.nodes.Count() == 0 || model.elems.Count() + model.nativeElems.Count() == 0) return;
    ScaleNodes(model, scaling);
    UserMeshTables mesh;
    if (!FillUserMeshTables(model, mesh)) return;
    const int nodeCount = mesh.NodeCount();
    const int facetCount = mesh.FacetCount();

    const std::vector<FacetShape>& shapes = mesh.shapes;
    // Triangles of three distinct nodes make one patch each with the
    // facet's own edges: the front edges' patch edges then follow from the
    // boundary tally, without a search through the patches.
    bool plainTriangles = mesh.triangleCorners;
    if (mesh.faultyFacet >= 0) {
        const int f = mesh.faultyFacet;
        if (shapes[f].refused)
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Only surface mesh facets allowed"));
        else
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Element %d has too few nodes for its type"),
                                       mesh.facetIds[f]);
        return;
    }

    // Boundary: edges met an odd number of times. The tables come out as
    // entering each facet edge in turn makes them (an edge entered when
    // absent, removed when present): the edges are tallied as they are met,
    // with the growths that run would cause, and the survivors go in at once.
    // Only how many facets meet at an edge matters for the orientation check.
    bool manifold = true;
    std::vector<char> isMid(static_cast<std::size_t>(nodeCount), 0);
    std::optional<BoundaryEdgePlaces> boundaryPlaces;
    {
        EdgeTally tally(nodeCount);
        std::vector<int> edgeGrowths, midGrowths;
        Dict<UPair<int>, bool>::GrowthCount edgeCount(boundaryEdges);
        Dict<UPair<int>, int>::GrowthCount midCount(edgeMidNodes);
        int place = 0;
        for (int f = 0; f < facetCount; ++f) {
            // The facets run in table order, their nodes scattered: the
            // edges a few facets on are asked for now.
            if (f + kAhead < facetCount)
                for (int c = 0; c < std::min(shapes[f + kAhead].corners, 3); ++c)
                    tally.Prefetch(mesh.SlotsOf(f + kAhead)[c]);
            const FacetShape& shape = shapes[f];
            if (shape.corners == 0) continue;
            const int* ids = mesh.IdsOf(f);
            const int* slots = mesh.SlotsOf(f);
            // Edge j runs from corner j to corner `next`.
            const auto meet = [&](int j, int next) __attribute__((always_inline)) {
                const int a = ids[j], b = ids[next];
                if (a == b) {
                    plainTriangles = false;
                    return;
                }
                const bool forward = a < b;
                EdgeTally::Edge& edge = tally.Meet(forward ? slots[j] : slots[next], forward ? slots[next] : slots[j]);
                manifold &= edge.uses < 2;
                // Uses never go below zero: an odd count is its low bit.
                if ((edge.uses++ & 1) != 0) {
                    edgeCount.Remove();
                    if (edge.mid >= 0) midCount.Remove();
                } else {
                    edge.last = place;
                    edge.forward = forward;
                    edge.mid = shape.quadratic ? slots[shape.corners + j] : -1;
                    if (edgeCount.Add()) edgeGrowths.push_back(place);
                    if (edge.mid >= 0) {
                        isMid[edge.mid] = 1;
                        if (midCount.Add()) midGrowths.push_back(place);
                    }
                }
                ++place;
            };
            // The common facet, a triangle, without the loop.
            if (shape.corners == 3) {
                meet(0, 1);
                meet(1, 2);
                meet(2, 0);
                continue;
            }
            for (int j = 0; j < shape.corners; ++j)
                meet(j, j + 1 == shape.corners ? 0 : j + 1);
        }
        std::vector<std::pair<int, Pair<UPair<int>, bool>>> edgeSurvivors;
        std::vector<std::pair<int, Pair<UPair<int>, int>>> midSurvivors;
        if (plainTriangles && manifold) boundaryPlaces.emplace(nodeCount);
        tally.ForEach([&](int low, const EdgeTally::Edge& edge) {
            if (edge.uses % 2 == 0) return;
            if (boundaryPlaces) boundaryPlaces->Enter(low, edge.high, edge.last);
            const UPair<int> key{mesh.nodeIds[low], mesh.nodeIds[edge.high]};
            edgeSurvivors.push_back({edge.last, {key, edge.forward}});
            if (edge.mid >= 0) midSurvivors.push_back({edge.last, {key, mesh.nodeIds[edge.mid]}});
        });
        if (boundaryPlaces) boundaryPlaces->Close();
        EnterSurvivors(boundaryEdges, edgeSurvivors, edgeGrowths, place);
        EnterSurvivors(edgeMidNodes, midSurvivors, midGrowths, place);
    }


    // One walk of the boundary edges lists their nodes, gives the shortest
    // edge (the tolerance of the mid nodes, unused without them) and the
    // edges and their ends' slots for the front walks.
    double shortest = DBL_MAX;
    std::vector<UPair<int>> edgeOrder, edgeEnds;
    {
        const bool lengths = edgeMidNodes.Count() > 0;
        std::vector<char> listed(static_cast<std::size_t>(nodeCount), 0);
        std::vector<Pair<int, int>> nodeEntries;
        nodeEntries.reserve(static_cast<std::size_t>(boundaryEdges.Count()));
        edgeOrder.reserve(static_cast<std::size_t>(boundaryEdges.Count()));
        edgeEnds.reserve(edgeOrder.capacity());
        for (const auto& entry : boundaryEdges) {
            const int first = mesh.Slot(entry.key.first), second = mesh.Slot(entry.key.second);
            edgeOrder.push_back(entry.key);
            edgeEnds.push_back({first, second});
            for (const int slot : {first, second}) {
                if (listed[slot]) continue;
                listed[slot] = 1;
                nodeEntries.push_back({mesh.nodeIds[slot], 0});
            }
            if (!lengths) continue;
            const double length = mesh.positions[first].Distance(mesh.positions[second]);
            if (length > 0.0 && length < shortest) shortest = length;
        }
        boundaryNodes.AddAll(nodeEntries.data(), static_cast<int>(nodeEntries.size()));
    }
    const double tolerance = shortest / 100.0;

    // The patch list is sized once: grown by doubling, its copies of the
    // large patch records took a quarter of the build of a big mesh. The
    // patches, and whether every facet is a triangle of three distinct
    // nodes, were counted as the facets were written.
    const int patchCount = mesh.patchCount;
    const bool onlyTriangles = mesh.onlyTriangles;
    patches = List<Patch>(patchCount);
    // The patch corners again in a compact table, for the front edges' search
    // (none where the boundary tally gives the front edges' patch edges).
    const bool listCorners = !boundaryPlaces;
    std::vector<int> patchCorners;
    if (listCorners) patchCorners.reserve(3 * static_cast<std::size_t>(patchCount));
    // The vertex table as entering every patch corner in turn makes it: each
    // node at its first use, with its position.
    std::vector<char> isVertex(static_cast<std::size_t>(nodeCount), 0);
    // Every corner is written at the next place and kept by moving on only
    // at a node's first use: which corners are first uses follows no pattern
    // a branch could learn.
    std::vector<Pair<int, Trivex>> vertexEntries(static_cast<std::size_t>(nodeCount) + 1);
    std::size_t vertexCount = 0;
    const auto positionOf = [&](int id) -> const Trivex& { return mesh.positions[mesh.Slot(id)]; };
    const auto hasNode = [&](int id) { return mesh.Slot(id) != IdSlots::kNone; };
    // The orientation check (only where every edge joins at most two
    // facets) visits the facets on the way, sharing their normals.
    std::optional<FoldedNodes> folded;
    if (manifold) folded.emplace(mesh);
    // Patch corners (ids and slots): listed, and entered into the vertex table.
    const auto enterCorners = [&](const int* ids, const int* slots, int count) __attribute__((always_inline)) {
        if (listCorners) patchCorners.insert(patchCorners.end(), ids, ids + count);
#pragma GCC unroll 6
        for (int k = 0; k < count; ++k) {
            char& used = isVertex[slots[k]];
            vertexEntries[vertexCount] = {ids[k], mesh.positions[slots[k]]};
            vertexCount += used == 0;
            used = 1;
        }
    };
    if (onlyTriangles && edgeMidNodes.Count() == 0) {
        // Every facet a triangle of three distinct nodes and no edge curved:
        // one flat patch each, made several facets at a time in lanes
        // straight into the patch list. The facets' nodes lie three by three.
        // A pair's normals (a square root and divisions each) and shape tests
        // are made in paired lanes a pair ahead of their use, so that they
        // are ready when the orientation check and the patches ask for them;
        // each normal is FacetNormal to the bit.
        const int* const allSlots = mesh.SlotsOf(0);
        const int* const allIds = mesh.IdsOf(0);
        const std::vector<Trivex>& positions = mesh.positions;
        struct PairFrame {
            TrivexLanes normals;
            int wellShaped;  // bit 0 for the first facet, bit 1 for the second
        };
        // Facets f and f + 1; at the last facet, f in both lanes.
        const auto frameOf = [&](int f) __attribute__((always_inline)) {
            const int* first = allSlots + 3 * f;
            const int* second = f + 1 < facetCount ? first + 3 : first;
            const TrivexLanes p0(positions[first[0]], positions[second[0]]);
            const TrivexLanes p1(positions[first[1]], positions[second[1]]);
            const TrivexLanes p2(positions[first[2]], positions[second[2]]);
            const TrivexLanes toSecond = p1 - p0, toThird = p2 - p0;
            const TrivexLanes cross = Cross(toSecond, toThird);
            return PairFrame{Normalized(cross), FoldedNodes::ShapeTest(toSecond, p2 - p1, toThird, cross).Lanes()};
        };
        FoldedNodes* const check = folded ? &*folded : nullptr;
        // For `count` facets from f, with their normals and shape tests (bit
        // k for facet f + k): the corners as many facets a few on are asked
        // for (none for the last few), and the facets visit the orientation
        // check.
        const auto prefetchAndVisit = [&](int f, int count, const Trivex* normals, int wellShaped)
                                          __attribute__((always_inline)) {
            if (f + kAhead + count - 1 < facetCount) {
                const int* ahead = allSlots + 3 * (f + kAhead);
#pragma GCC unroll 12
                for (int c = 0; c < 3 * count; ++c) {
                    PrefetchLine(&positions[ahead[c]]);
                    if (check) check->Prefetch(ahead[c]);
                }
            }
            if (!check) return;
#pragma GCC unroll 4
            for (int k = 0; k < count; ++k)
                check->VisitTriangle(f + k, allSlots + 3 * (f + k), normals[k], wellShaped >> k & 1);
        };
        // Where the processor has AVX, four facets at a time in its wider
        // lanes, which take four square roots or divisions in the time of
        // two; the pairs make the last few facets (and all of them elsewhere).
        // Made the same way, normals, shape tests and patches keep every bit.
        const auto makeQuads = [&]() __attribute__((target("avx"))) {
            struct QuadFrame {
                TrivexQuad normals;
                int wellShaped;  // bit k for facet k of the four
            };
            // Facets f to f + 3.
            const auto quadFrameOf = [&](int f) __attribute__((always_inline, target("avx"))) {
                const int* s = allSlots + 3 * f;
                const TrivexQuad p0(positions[s[0]], positions[s[3]], positions[s[6]], positions[s[9]]);
                const TrivexQuad p1(positions[s[1]], positions[s[4]], positions[s[7]], positions[s[10]]);
                const TrivexQuad p2(positions[s[2]], positions[s[5]], positions[s[8]], positions[s[11]]);
                const TrivexQuad toSecond = p1 - p0, toThird = p2 - p0;
                const TrivexQuad cross = Cross(toSecond, toThird);
                return QuadFrame{Normalized(cross), FoldedNodes::ShapeTest(toSecond, p2 - p1, toThird, cross).Lanes()};
            };
            QuadFrame next = quadFrameOf(0);
            int f = 0;
            for (; f + 3 < facetCount; f += 4) {
                const QuadFrame frame = next;
                if (f + 7 < facetCount) next = quadFrameOf(f + 4);
                const int* slots = allSlots + 3 * f;
                const int* ids = allIds + 3 * f;
                Trivex normals[4];
                frame.normals.Split(normals);
                prefetchAndVisit(f, 4, normals, frame.wellShaped);
                enterCorners(ids, slots, 12);
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k)
                    patches.AppendMade(
                        [&] { return Patch{{ids[3 * k], ids[3 * k + 1], ids[3 * k + 2]}, CubicBezSurf()}; });
                Patch* const made = patches.end();
                const Trivex* const corners[4][3] = {
                    {&positions[slots[0]], &positions[slots[1]], &positions[slots[2]]},
                    {&positions[slots[3]], &positions[slots[4]], &positions[slots[5]]},
                    {&positions[slots[6]], &positions[slots[7]], &positions[slots[8]]},
                    {&positions[slots[9]], &positions[slots[10]], &positions[slots[11]]}};
                CubicBezSurf::MakeFlatQuad(corners, normals,
                                           {&made[-4].surface, &made[-3].surface, &made[-2].surface, &made[-1].surface});
            }
            return f;
        };
        static const bool wide = __builtin_cpu_supports("avx");
        int f = wide && facetCount >= 4 ? makeQuads() : 0;
        PairFrame next{};
        if (f < facetCount) next = frameOf(f);
        for (; f + 1 < facetCount; f += 2) {
            const PairFrame frame = next;
            if (f + 2 < facetCount) next = frameOf(f + 2);
            const int* slots = allSlots + 3 * f;
            const int* ids = allIds + 3 * f;
            const Trivex normals[2] = {frame.normals.First(), frame.normals.Second()};
            prefetchAndVisit(f, 2, normals, frame.wellShaped);
            enterCorners(ids, slots, 6);
            patches.AppendMade([&] { return Patch{{ids[0], ids[1], ids[2]}, CubicBezSurf()}; });
            patches.AppendMade([&] { return Patch{{ids[3], ids[4], ids[5]}, CubicBezSurf()}; });
            Patch* const made = patches.end();
            CubicBezSurf::MakeFlatPair({&positions[slots[0]], &positions[slots[1]], &positions[slots[2]]}, normals[0],
                                       {&positions[slots[3]], &positions[slots[4]], &positions[slots[5]]}, normals[1],
                                       made[-2].surface, made[-1].surface);
        }
        if (f < facetCount) {
            // The last of an odd number, made alone.
            const int* slots = allSlots + 3 * f;
            const int* ids = allIds + 3 * f;
            const Trivex normal = next.normals.First();
            if (check) check->VisitTriangle(f, slots, normal, next.wellShaped & 1);
            enterCorners(ids, slots, 3);
            const Trivex& p0 = positions[slots[0]];
            const Trivex& p1 = positions[slots[1]];
            const Trivex& p2 = positions[slots[2]];
            patches.AppendMade([&] {
                return Patch{{ids[0], ids[1], ids[2]}, CubicBezSurf(p0, p1, p2, normal, normal, normal)};
            });
        }
    } else {
        // The facets' normals (a square root and divisions each) are made two
        // facets at a time in paired lanes, two to four facets ahead of their
        // use, so that they are ready when the orientation check and the patch
        // ask for them instead of holding up the facet's work. Each is
        // FacetNormal to the bit.
        const auto crossOf = [&](int f) {
            if (f >= facetCount || mesh.NodesOf(f) < 3) return Trivex();
            const int* slots = mesh.SlotsOf(f);
            const Trivex& p0 = mesh.positions[slots[0]];
            return (mesh.positions[slots[1]] - p0).Cross(mesh.positions[slots[2]] - p0);
        };
        // The cross products are kept too: the orientation check's shape test
        // asks for the same ones.
        Trivex aheadCrosses[4] = {crossOf(0), crossOf(1), crossOf(2), crossOf(3)};
        Trivex aheadNormals[4];
        NormalizeBoth(aheadCrosses[0], aheadCrosses[1], aheadNormals[0], aheadNormals[1]);
        NormalizeBoth(aheadCrosses[2], aheadCrosses[3], aheadNormals[2], aheadNormals[3]);
        // The flat patches (no mid nodes, one normal at every corner) of facets
        // of one triangle are made two at a time in paired lanes.
        struct FlatFacet {
            int ids[3];
            const Trivex* corners[3];
            Trivex normal;
        };
        std::optional<FlatFacet> waiting;
        // A facet left waiting at the end, or before a facet of two patches, is
        // made alone.
        const auto flushWaiting = [&] {
            if (!waiting) return;
            const FlatFacet& facet = *waiting;
            const Trivex& n = facet.normal;
            patches.AppendMade([&] {
                return Patch{{facet.ids[0], facet.ids[1], facet.ids[2]},
                             CubicBezSurf(*facet.corners[0], *facet.corners[1], *facet.corners[2], n, n, n)};
            });
            waiting.reset();
        };
        for (int f = 0; f < facetCount; ++f) {
            const Trivex firstNormal = aheadNormals[f & 3];
            const Trivex firstCross = aheadCrosses[f & 3];
            // Facets f - 1 and f are done with: their places take f + 3 and f + 4.
            if (f & 1) {
                Trivex& third = aheadCrosses[(f + 3) & 3];
                Trivex& fourth = aheadCrosses[(f + 4) & 3];
                third = crossOf(f + 3);
                fourth = crossOf(f + 4);
                NormalizeBoth(third, fourth, aheadNormals[(f + 3) & 3], aheadNormals[(f + 4) & 3]);
            }
            if (f + kAhead < facetCount && mesh.NodesOf(f + kAhead) >= 3)
                for (int c = 0; c < 3; ++c) {
                    const int slot = mesh.SlotsOf(f + kAhead)[c];
                    PrefetchLine(&mesh.positions[slot]);
                    if (folded) folded->Prefetch(slot);
                }
            const int* nodes = mesh.IdsOf(f);
            if (mesh.NodesOf(f) < 3) continue;
            const int* slots = mesh.SlotsOf(f);
            int triangles[2][3] = {{0, 1, 2}, {0, 0, 0}};
            int count = 1;
            if (shapes[f].corners == 4 && nodes[2] != nodes[3]) {
                triangles[1][0] = 0, triangles[1][1] = 2, triangles[1][2] = 3;
                count = 2;
            }
            if (folded) folded->Visit(f, firstNormal, firstCross);
            for (int t = 0; t < count; ++t) {
                const int ids[3] = {nodes[triangles[t][0]], nodes[triangles[t][1]], nodes[triangles[t][2]]};
                const int corner[3] = {slots[triangles[t][0]], slots[triangles[t][1]], slots[triangles[t][2]]};
                const Trivex& p0 = mesh.positions[corner[0]];
                const Trivex& p1 = mesh.positions[corner[1]];
                const Trivex& p2 = mesh.positions[corner[2]];
                const Trivex normal = t == 0 ? firstNormal : FacetNormal(p0, p1, p2);
                enterCorners(ids, corner, 3);
                // Without mid nodes no edge is curved: every edge follows the
                // corner normals, as with all edge flags clear.
                // Made in the patch list's own storage: a patch made aside and
                // moved in was a copy of its control points per facet.
                if (edgeMidNodes.Count() == 0) {
                    // A facet of one patch waits for the next to be made side by
                    // side with it; the patches go in in facet order.
                    if (count == 1) {
                        if (!waiting) {
                            waiting = FlatFacet{{ids[0], ids[1], ids[2]}, {&p0, &p1, &p2}, normal};
                            continue;
                        }
                        // The pair's points are written straight into the two
                        // patches: made aside, they were copied in.
                        patches.AppendMade([&] {
                            return Patch{{waiting->ids[0], waiting->ids[1], waiting->ids[2]}, CubicBezSurf()};
                        });
                        patches.AppendMade([&] { return Patch{{ids[0], ids[1], ids[2]}, CubicBezSurf()}; });
                        Patch* const made = patches.end();
                        CubicBezSurf::MakeFlatPair(waiting->corners, waiting->normal, {&p0, &p1, &p2}, normal,
                                                   made[-2].surface, made[-1].surface);
                        waiting.reset();
                        continue;
                    }
                    flushWaiting();
                    patches.AppendMade([&] {
                        return Patch{{ids[0], ids[1], ids[2]}, CubicBezSurf(p0, p1, p2, normal, normal, normal)};
                    });
                    continue;
                }
                bool flags[3] = {false, false, false};
                Trivex points[6];
                CurvedEdges(edgeMidNodes, ids, tolerance, hasNode, positionOf, flags, points);
                patches.AppendMade([&] {
                    return Patch{{ids[0], ids[1], ids[2]},
                                 CubicBezSurf(p0, p1, p2, normal, normal, normal, std::span<const Trivex, 6>(points),
                                              std::span<const bool, 3>(flags))};
                });
            }
        }
        flushWaiting();
    }
    vertices.AddAll(vertexEntries.data(), static_cast<int>(vertexCount));
    std::vector<char>().swap(isVertex);
    if (folded) folded->Warn();

    // Front groups: captured front points, named sets, or the crack_front set.
    List<List<int>> groups;
    if (frontPoints.Count() > 0) {
        double closest = 1e32;
        for (int i = 1; i < frontPoints.Count(); ++i)
            closest = std::min(closest, frontPoints[i].Distance(frontPoints[i - 1]));
        const double capture = closest / 100.0;
        // Each point takes the first node of the node table closer than the
        // capture distance. A tree of the nodes, numbered in table order,
        // gives the candidates of a box twice that wide (wider than any
        // rounding of the distance), so the first of them in the table wins
        // as a scan of the whole table would decide.
        std::vector<Trivex> positions;
        std::vector<int> ids, order;
        positions.reserve(static_cast<std::size_t>(model.nodes.Count()));
        ids.reserve(positions.capacity());
        order.reserve(positions.capacity());
        for (const auto& entry : model.nodes) {
            order.push_back(static_cast<int>(positions.size()));
            positions.push_back(entry.value.position);
            ids.push_back(entry.key);
        }
        const KdTree3D tree(static_cast<int>(positions.size()), positions.data(), order.data());
        const Trivex reach(2.0 * capture, 2.0 * capture, 2.0 * capture);
        List<int> group;
        for (const Trivex& point : frontPoints) {
            std::optional<int> first;
            for (const int at : tree.FindNear(point - reach, point + reach))
                if ((!first || at < *first) && positions[static_cast<std::size_t>(at)].Distance(point) < capture)
                    first = at;
            if (first) group.Append(ids[static_cast<std::size_t>(*first)]);
        }
        groups.Append(group);
    } else {
        List<String> names = frontGroups;
        if (names.Count() == 0) names.Append(model.nodeSetIds.Contains("crack_front") ? "crack_front" : "CRACK_FRONT");
        for (const String& name : names) {
            const int* id = model.nodeSetIds.Find(name);
            const Fem::Set* set = id != nullptr ? model.nodeSets.Find(*id) : nullptr;
            if (set == nullptr) continue;
            List<int> group;
            set->GetData(group, true);
            groups.Append(group);
        }
    }
    // Flags by node slot; ids the mesh does not have are never asked.
    const auto flagged = [&](const std::vector<char>& flags, int id) {
        const int slot = mesh.Slot(id);
        return slot != IdSlots::kNone && flags[slot] != 0;
    };
    for (List<int>& group : groups)
        for (int i = group.Count() - 1; i >= 0; --i)
            if (flagged(isMid, group[i])) group.RemoveAt(i);

    List<List<int>> walks;
    bool singleNode = false;
    const BoundaryEdgeIndex index(std::move(edgeOrder), edgeEnds, nodeCount);
    std::vector<UPair<int>>().swap(edgeEnds);
    if (groups.Count() > 0) {
        std::vector<char> member(static_cast<std::size_t>(nodeCount), 0);
        for (const List<int>& group : groups) {
            if (group.Count() == 0 || boundaryEdges.Count() == 0) continue;
            for (int node : group)
                if (const int slot = mesh.Slot(node); slot != IdSlots::kNone) member[slot] = 1;
            const auto isMember = [&](int node) { return flagged(member, node); };
            // Start at an end of an open front; a closed front starts on its
            // own boundary loop.
            // Node ids may be negative: "none found" is an empty optional.
            std::optional<int> found;
            for (int position = 0; position < index.Count(); ++position) {
                const UPair<int>& edge = index.Edge(position);
                const bool inFirst = isMember(edge.first), inSecond = isMember(edge.second);
                if (inFirst != inSecond) {
                    found = inFirst ? edge.first : edge.second;
                    break;
                }
            }
            if (!found) {
                for (int position = 0; position < index.Count(); ++position) {
                    const UPair<int>& edge = index.Edge(position);
                    if (isMember(edge.first) && isMember(edge.second)) {
                        found = std::min(edge.first, edge.second);
                        break;
                    }
                }
            }
            const int start = mesh.Slot(found ? *found : index.Edge(0).first);
            List<int> walk{mesh.nodeIds[start]};
            int previous = -1, current = start;
            WalkBoundary(
                index, start, [&](int, int next) { return next != previous && member[next] != 0; },
                [&](int, int to) {
                    walk.Append(mesh.nodeIds[to]);
                    previous = current;
                    current = to;
                    return to == start || walk.Count() >= group.Count();
                },
                [] { return true; });
            OrientWalk(boundaryEdges, walk);
            walks.Append(walk);
            for (int node : group)
                if (const int slot = mesh.Slot(node); slot != IdSlots::kNone) member[slot] = 0;
        }
    } else {
        // The boundary nodes not yet walked, in the table's order; each walk
        // starts at the first of them.
        std::vector<int> candidates; // their slots
        candidates.reserve(boundaryNodes.Count());
        for (const auto& entry : boundaryNodes)
            candidates.push_back(mesh.Slot(entry.key));
        std::vector<char> walked(static_cast<std::size_t>(nodeCount), 0);
        int left = static_cast<int>(candidates.size());
        std::size_t first = 0;
        const auto take = [&](int slot) {
            char& done = walked[slot];
            if (!done) --left;
            done = 1;
        };
        while (left > 0) {
            if (left == 1) {
                singleNode = true;
                break;
            }
            while (walked[candidates[first]]) ++first;
            const int start = candidates[first];
            List<int> walk{mesh.nodeIds[start]};
            int lastEdge = -1; // its position
            // On a boundary where more than two edges meet at a node the walk
            // may circle without coming back; no closed walk is longer than
            // the boundary.
            WalkBoundary(
                index, start, [&](int position, int) { return position != lastEdge; },
                [&](int position, int to) {
                    lastEdge = position;
                    walk.Append(mesh.nodeIds[to]);
                    take(to);
                    return to == start;
                },
                [&] { return walk.Count() <= index.Count(); });
            take(start);
            OrientWalk(boundaryEdges, walk);
            walks.Append(walk);
        }
    }
    if (singleNode) {
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Error: single node on crack boundary"));
        walks.Clear();
    }
    for (List<int>& walk : walks)
        fronts.Append(std::move(walk));
    std::vector<UPair<int>> uses;
    uses.reserve(static_cast<std::size_t>(index.Count()));
    if (boundaryPlaces && FrontEdgePlaces(fronts, *boundaryPlaces, mesh, uses))
        SegmentsAlongFrontEdges(uses);
    else if (listCorners)
        CollectFrontEdges(patchCorners);
    else
        CollectFrontEdges();
}

void UserMeshCrack::CurvedEdgePoints(const int (&nodeIds)[3], double tolerance, const Dict<int, Trivex>& positions,
                                     bool (&flags)[3], Trivex (&points)[6]) const
{
    CurvedEdges(
        edgeMidNodes, nodeIds, tolerance, [&](int id) { return positions.Contains(id); },
        [&](int id) -> const Trivex& { return positions.Get(id); }, flags, points);
}

// ---- UserMeshVoid ----

UserMeshVoid::UserMeshVoid() : ParametricFlaw(UserVoidType, List<double>())
{
}

void UserMeshVoid::Build()
{
    ClearSurface();
    if (meshFile.Length() == 0) return;
    FemModel model;
    if (!ReadUserMesh(meshFile, model)) return;
    BuildFromModel(model);
}

void UserMeshVoid::BuildFromModel(FemModel& model)
{
    ClearSurface();
    if (model.nodes.Count() == 0 || model.elems.Count() + model.nativeElems.Count() == 0) return;
    // The collector walks every face so that its right-hand normal points into
    // an element of its own positive orientation. The model's wedges have that
    // orientation; its tetrahedra, pyramids and bricks are mirror images of it,
    // so their corners go in mirrored (two of them swapped, or the pyramid's
    // base walked the other way), and every face then faces into its element,
    // that is into the cavity. Bricks are numbered by the bits of the corner
    // index in both, so mirroring swaps the roles of bits 0 and 1.
    ExteriorFaces faces;
    for (const auto& entry : model.elems) {
        const Fem::Elem& elem = entry.value;
        const List<int>& n = elem.nodes;
        const int count = n.Count();
        switch (elem.type) {
        case Fem::ElemTet4: case Fem::ElemTet10:
            if (count >= 4) faces.AddTet(entry.key, List<int>{n[0], n[2], n[1], n[3]});
            break;
        case Fem::ElemPyramid5: case Fem::ElemPyramid13:
            if (count >= 5) faces.AddPyramid(entry.key, List<int>{n[0], n[3], n[2], n[1], n[4]});
            break;
        case Fem::ElemWedge6: case Fem::ElemWedge15:
            if (count >= 6) faces.AddWedge(entry.key, n);
            break;
        case Fem::ElemBrick8: case Fem::ElemBrick20:
            if (count >= 8) faces.AddBrick(entry.key, List<int>{n[0], n[2], n[1], n[3], n[4], n[6], n[5], n[7]});
            break;
        default: break;
        }
    }
    ScaleNodes(model, scaling);
    Dict<int, Trivex> positions;
    if (!NodePositions(model, model.elems, positions)) return;

    for (const auto& entry : faces.faceNodes) {
        const ExteriorFaces::FaceRecord& face = entry.value;
        const int count = face.Count();
        const int* corners = face.nodes;
        auto addFlat = [&](int i0, int i1, int i2) {
            const Trivex p0 = positions.Get(i0), p1 = positions.Get(i1), p2 = positions.Get(i2);
            const Trivex normal = FacetNormal(p0, p1, p2);
            AddPatch(i0, i1, i2, CubicBezSurf(p0, p1, p2, normal, normal, normal));
        };
        addFlat(corners[0], corners[1], corners[2]);
        if (count == 4) addFlat(corners[0], corners[2], corners[3]);
    }
    RebuildVertices();
}

} // namespace ZTools
