/*
 * Turns a mesh into facets for a topology reconstruction, taking them either from the boundary of
 * volume elements or from surface facets given directly. Nodes, elements and facets are added
 * first; Reconstruct then makes a new reconstruction object, feeds it numbered triangles, and
 * builds the topology and the face patches. Quadrilaterals are split in two, and those with one
 * collapsed side become triangles through CollapseList. The reconstruction and the topology ask
 * for node positions through callbacks holding raw pointers into the owning GeomRecon, so these
 * are bound again whenever the object is copied or the reconstruction replaced.
 */
#include "topology/GeomRecon.h"

#include "topology/GroupOps.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <limits>

namespace ZTools {

namespace {

using NodeTable = Dict<int, Trivex>;
using Context = GeomRecon::CallbackContext;

// The data pointer must be the CallbackContext that BindCallbacks hands out. An unknown node
// throws, so the callers below can use the reference without a check.
const Trivex& ContextPosition(void* data, int node)
{
    const Trivex* position = static_cast<const Context*>(data)->Find(node);
    if (!position)
        throw GeomReconException();
    return *position;
}

// Points from nodeA to nodeB; exchanging the nodes reverses the sign.
Trivex UnitDirection(void* data, int nodeA, int nodeB)
{
    return (ContextPosition(data, nodeB) - ContextPosition(data, nodeA)).Normalized();
}

// Gives the edge direction t and the direction u that lies in the facet, at right angles to t,
// pointing from the edge towards the facet's middle. For an edge from (0,0,0) to (2,0,0) and a
// third corner (1,3,0), the centre is (1,1,0), s is 1, the foot on the edge is (1,0,0) and u is
// (0,1,0).
void ReconEdgeFrame(int nodeA, int nodeB, int facet, void* data, Trivex& t, Trivex& u)
{
    t = UnitDirection(data, nodeA, nodeB);
    const List<int>& facetNodes = static_cast<const Context*>(data)->recon->FacetNodes(facet);
    Trivex centre;
    for (int i = 0; i < facetNodes.Count(); ++i)
        centre += ContextPosition(data, facetNodes[i]);
    // A facet without nodes would otherwise divide by zero.
    if (facetNodes.Count() > 0)
        centre /= double(facetNodes.Count());
    const Trivex& a = ContextPosition(data, nodeA);
    const double s = (centre - a).Dot(t);
    u = (centre - (a + t * s)).Normalized();
}

Trivex ReconSegmentDirection(int nodeA, int nodeB, bool, int, void* data)
{
    return UnitDirection(data, nodeA, nodeB);
}

Trivex ReconNodePosition(int node, void* data) { return ContextPosition(data, node); }

// Unlike the callbacks above, this one is given the node table itself, not the context. The cast
// relies on BindCallbacks pairing each function with its own kind of data.
Trivex TopologyNodePosition(int node, void* data)
{
    const Trivex* position = static_cast<NodeTable*>(data)->Find(node);
    if (!position)
        throw GeomReconException();
    return *position;
}

// Corner, corner and midside index of every edge of the quadratic elements.
const int kTetMidsides[][3] = {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {0, 3, 9}, {1, 3, 8}, {2, 3, 7}};
// Corners 0 to 3 go round the base and 4 is the apex.
const int kPyramidMidsides[][3] = {{0, 1, 5},  {1, 2, 6},  {2, 3, 7},  {3, 0, 8},
                                   {0, 4, 9},  {1, 4, 10}, {2, 4, 11}, {3, 4, 12}};
// Corners 0 to 2 and 3 to 5 are the two triangles, with 0 opposite 3.
const int kWedgeMidsides[][3] = {{0, 1, 6},  {1, 2, 7},  {2, 0, 8},  {3, 4, 9},  {4, 5, 10},
                                 {5, 3, 11}, {0, 3, 12}, {1, 4, 13}, {2, 5, 14}};
// The corners do not run round a face: the edges join 0, 1, 3, 2 in a loop and 4, 5, 7, 6 in the
// opposite one.
const int kBrickMidsides[][3] = {{0, 1, 8},  {1, 3, 13}, {3, 2, 9},  {2, 0, 12}, {4, 5, 10}, {5, 7, 15},
                                 {7, 6, 11}, {6, 4, 14}, {0, 4, 16}, {1, 5, 17}, {3, 7, 19}, {2, 6, 18}};

// An edge gets the same key from either end: (7, 3) and (3, 7) both give {3, 7}. Recording and
// looking up midside nodes both depend on this.
UPair<int> SortedPair(int a, int b) { return a < b ? UPair<int>{a, b} : UPair<int>{b, a}; }

/// Smallest and largest facet areas and edge lengths of one reconstruction.
struct FacetStatistics {
    double maxEdge = 0.0;
    // Starts at the largest double so that the first facet replaces it. With no facet taken, the
    // maxima stay 0 and the ratio test in AddVolumeFacets stays quiet.
    double minEdge = std::numeric_limits<double>::max();
    double maxArea = 0.0;
    double minArea = std::numeric_limits<double>::max();

    void Take(const Trivex& a, const Trivex& b, const Trivex& c)
    {
        const Trivex e1 = b - a;
        const Trivex e2 = c - a;
        const double l1 = e1.Length();
        const double l2 = e2.Length();
        // A triangle with a zero side at its first corner counts as area 0 without forming the
        // cross product.
        const double area = (l1 > 0.0 && l2 > 0.0) ? 0.5 * e1.Cross(e2).Length() : 0.0;
        minArea = std::min(minArea, area);
        maxArea = std::max(maxArea, area);
        for (double length : {l1, (c - b).Length(), l2}) {
            minEdge = std::min(minEdge, length);
            maxEdge = std::max(maxEdge, length);
        }
    }
};

/// Calls visit(id, facet) for every surface facet in the table's order; on a large table the
/// entries are asked for a few buckets ahead, and ahead(id) is called for each of them
/// there: the entries were made in id order and a walk in hash order meets them scattered.
template <class Ahead, class Visit>
void WalkSurfaceFacets(const Dict<int, GeomRecon::SurfFacet>& facets, Ahead ahead, Visit visit)
{
    // A small table is walked plainly and ahead is not called, so it may only serve as a hint; no
    // work that visit needs can be put there.
    if (facets.Count() < GroupOps::kWalkAheadFrom) {
        for (const auto& entry : facets)
            visit(entry.key, entry.value);
        return;
    }
    facets.WalkAhead([&](int id, const GeomRecon::SurfFacet&) { ahead(id); },
                     [&](int id, const GeomRecon::SurfFacet& facet) { visit(id, facet); });
}

} // namespace

// ---------------------------------------------------------------- CollapseList

int CollapseList::GroupOf(int node) const
{
    // A plain search through the groups. Add joins two groups as soon as a side links them, so a
    // node is found in one group at most.
    for (int g = 0; g < groups.Count(); ++g)
        for (int i = 0; i < groups[g].nodes.Count(); ++i)
            if (groups[g].nodes[i] == node)
                return g;
    return -1;
}

// Records a quadrilateral whose side a-b has shrunk to a point, with c and d as its other corners.
// Nodes linked by such sides gather in one group: after sides 1-2 and 3-4 there are two groups,
// and side 2-3 merges them into {1, 2, 3, 4} with id 1.
void CollapseList::Add(int a, int b, int c, int d, int region0, int region1, bool retained)
{
    const FInfo info{c, d, region0, region1, retained};
    const int ga = GroupOf(a);
    const int gb = GroupOf(b);
    if (ga < 0 && gb < 0) {
        groups.AppendDefault();
        Group& group = groups[-1];
        // The id is the node that stands for the whole group in Faces; it stays the same as the
        // group grows.
        group.id = a;
        group.nodes.Append(a);
        group.nodes.Append(b);
        group.infos.Append(info);
        return;
    }
    if (gb < 0) {
        groups[ga].nodes.Append(b);
        groups[ga].infos.Append(info);
        return;
    }
    if (ga < 0) {
        groups[gb].nodes.Append(a);
        groups[gb].infos.Append(info);
        return;
    }
    // The face is recorded before the test for equal groups, since it has to be kept whether or
    // not there is anything to merge.
    groups[ga].infos.Append(info);
    // Going on with one group would append it to itself and then remove it.
    if (ga == gb)
        return;
    Group& kept = groups[ga];
    const Group& merged = groups[gb];
    for (int i = 0; i < merged.nodes.Count(); ++i)
        kept.nodes.Append(merged.nodes[i]);
    for (int i = 0; i < merged.infos.Count(); ++i)
        kept.infos.Append(merged.infos[i]);
    // Removal comes last because merged refers to this entry, and kept must not be used
    // afterwards, as the entries may shift.
    groups.RemoveAt(gb);
}

// Makes one triangle of each recorded face, with the group's id in place of its collapsed side.
// Call it after the last Add: a later one may merge groups and so change the id a face gets.
List<CollapseList::Face> CollapseList::Faces() const
{
    List<Face> faces;
    for (int g = 0; g < groups.Count(); ++g) {
        for (int i = 0; i < groups[g].infos.Count(); ++i) {
            const FInfo& info = groups[g].infos[i];
            faces.AppendDefault();
            Face& face = faces[-1];
            face.nodes = List<int>{groups[g].id, info.node_c, info.node_d};
            face.region0 = info.region0;
            face.region1 = info.region1;
            face.retained = info.retained;
        }
    }
    return faces;
}

// ---------------------------------------------------------------- GeomRecon

GeomRecon::EdgeRec::EdgeRec(const EdgeRec& other)
    : first_node(other.first_node), last_node(other.last_node), group(other.group), segments(other.segments),
      curve(other.curve ? std::make_unique<BSpline3D>(*other.curve) : nullptr)
{
}

// Each record owns its curve, so assignment makes a new one; a null curve stays null.
GeomRecon::EdgeRec& GeomRecon::EdgeRec::operator=(const EdgeRec& other)
{
    if (this == &other)
        return *this;
    first_node = other.first_node;
    last_node = other.last_node;
    group = other.group;
    segments = other.segments;
    curve = other.curve ? std::make_unique<BSpline3D>(*other.curve) : nullptr;
    return *this;
}

// The cursor walks iterators of the caller's table, which must outlive it.
GeomRecon::FacetCursor::FacetCursor(const Dict<int, List<int>>& facets, const Dict<int, Trivex>& nodes)
    : nodes_(nodes), current_(facets.begin()), end_(facets.end())
{
}

// The boundary works on this object's own topology and node flags, which is why it cannot simply
// be taken over from another object in CopyFrom.
GeomRecon::GeomRecon() : boundary(std::make_unique<MeshBoundary3D>(topology, node_flags))
{
    BindCallbacks();
}

// The default constructor runs first, so the copy starts with its own boundary and callbacks
// before the data comes in.
GeomRecon::GeomRecon(const GeomRecon& other) : GeomRecon()
{
    CopyFrom(other);
}

GeomRecon& GeomRecon::operator=(const GeomRecon& other)
{
    // More than a shortcut: CopyFrom clears facet_patches before reading the other's, so copying
    // an object onto itself would lose them.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

GeomRecon::~GeomRecon() = default;

void GeomRecon::CopyFrom(const GeomRecon& other)
{
    kink_angle = other.kink_angle;
    planar_seed = other.planar_seed;
    planar_angle = other.planar_angle;
    min_planar_facets = other.min_planar_facets;
    volume_mode = other.volume_mode;
    first_element = other.first_element;
    boundary_built = other.boundary_built;
    nodes = other.nodes;
    element_ids = other.element_ids;
    node_flags = other.node_flags;
    surface_nodes = other.surface_nodes;
    segment_edge = other.segment_edge;
    midside_nodes = other.midside_nodes ? std::make_unique<Dict<UPair<int>, int>>(*other.midside_nodes) : nullptr;
    topology = other.topology;
    // Built against this object's topology and flags, which have been copied by now; the other's
    // would leave it tied to a foreign object.
    boundary = std::make_unique<MeshBoundary3D>(*other.boundary, topology, node_flags);
    edge_records = other.edge_records;
    facet_patches.Clear();
    for (const auto& entry : other.facet_patches)
        facet_patches.Set(entry.key, std::make_unique<CubicBezSurf>(*entry.value));
    surface_facets = other.surface_facets ? std::make_unique<Dict<int, SurfFacet>>(*other.surface_facets) : nullptr;
    region_material = other.region_material ? std::make_unique<Dict<int, int>>(*other.region_material) : nullptr;
    recon = other.recon ? std::make_unique<TopoRecon3D>(*other.recon) : nullptr;
    // This table is made on demand, so it is dropped rather than copied.
    facet_nodes.reset();
    // Comes last, once recon is in place: the callbacks must point at this object's nodes and
    // context, not at those of the source.
    BindCallbacks();
}

// Points the callbacks at this object's tables. The context holds a raw pointer to recon, so this
// has to run each time recon is replaced.
void GeomRecon::BindCallbacks()
{
    topology.node_position = TopologyNodePosition;
    topology.node_position_data = &nodes;
    callback_context = {recon.get(), &nodes, nullptr};
    // Before the first reconstruction there is only the topology to bind.
    if (!recon)
        return;
    recon->edge_frame = ReconEdgeFrame;
    recon->edge_frame_data = &callback_context;
    recon->segment_direction = ReconSegmentDirection;
    recon->segment_direction_data = &callback_context;
    recon->node_position = ReconNodePosition;
    recon->node_position_data = &callback_context;
}

// Looks up through the same context as the callbacks, so both see the same source of positions; an
// unknown node throws.
const Trivex& GeomRecon::Position(int node) const
{
    const Trivex* position = callback_context.Find(node);
    if (!position)
        throw GeomReconException();
    return *position;
}

// Only stores the settings; they take effect at the next Reconstruct.
void GeomRecon::SetPlanarSeed(bool on, double planarAngle, int minFacets)
{
    planar_seed = on;
    planar_angle = planarAngle;
    min_planar_facets = minFacets;
}

void GeomRecon::AddNode(const NodeInput& node)
{
    // The duplicate is refused before the flags are touched, so the earlier node's flag is not
    // changed by it.
    if (!nodes.Set(node.id, node.position))
        throw DuplicateNodeId();
    if (node.retained)
        node_flags.Set(node.id, 1);
}

void GeomRecon::AddElement(const ElemInput& element)
{
    // The midside table is made with the first element, even a linear one, so RecordMidsideNodes
    // can use it unchecked. A model of surface facets alone has none.
    if (first_element) {
        midside_nodes = std::make_unique<Dict<UPair<int>, int>>();
        first_element = false;
    }
    // Checked before the topology and the boundary hear of the element, so a repeated id does not
    // enter it there twice.
    if (!element_ids.Set(element.id, 1))
        throw DuplicateElemId();
    switch (element.kind) {
    case 0: topology.AddTet(element.id, element.nodes); break;
    case 1: topology.AddPyramid(element.id, element.nodes); break;
    case 2: topology.AddWedge(element.id, element.nodes); break;
    case 3: topology.AddBrick(element.id, element.nodes); break;
    default: break;
    }
    if (element.quadratic != 0)
        RecordMidsideNodes(element);
    boundary->AddElement(element.id, element.property);
    facet_nodes.reset();
}

// Files each midside node under the sorted corner pair of its edge. For a tetrahedron with nodes
// 10 to 19, the row {2, 0, 6} stores 16 under {10, 12}. Elements sharing an edge write to the same
// key.
void GeomRecon::RecordMidsideNodes(const ElemInput& element)
{
    auto record = [&](const int (*table)[3], int count) {
        for (int i = 0; i < count; ++i)
            midside_nodes->Set(SortedPair(element.nodes[table[i][0]], element.nodes[table[i][1]]),
                               element.nodes[table[i][2]]);
    };
    switch (element.kind) {
    case 0: record(kTetMidsides, 6); break;
    case 1: record(kPyramidMidsides, 8); break;
    case 2: record(kWedgeMidsides, 9); break;
    case 3: record(kBrickMidsides, 12); break;
    default: break;
    }
}

void GeomRecon::AddSurfaceFacet(int id, int cornerCount, const int facetNodes[4], int region0, int region1,
                                bool retained)
{
    // One surface facet is enough to switch Reconstruct from the element boundary to the facet
    // table.
    volume_mode = false;
    if (!surface_facets)
        surface_facets = std::make_unique<Dict<int, SurfFacet>>();
    SurfFacet facet;
    facet.id = id;
    for (int i = 0; i < 3; ++i)
        facet.nodes[i] = facetNodes[i];
    // The fourth place tells the two shapes apart later: -1 marks a triangle. The caller's fourth
    // node is read only when the count is 4.
    facet.nodes[3] = cornerCount == 4 ? facetNodes[3] : -1;
    facet.region0 = region0;
    facet.region1 = region1;
    facet.retained = retained;
    surface_facets->Set(id, facet);
    // The boundary facet table is made on first asking; a facet added later must show in it.
    facet_nodes.reset();
}

void GeomRecon::SetRegionMaterial(int region, int material)
{
    // Giving a material also leaves volume mode, even when no surface facet has been added.
    volume_mode = false;
    if (!region_material)
        region_material = std::make_unique<Dict<int, int>>();
    region_material->Set(region, material);
}

bool GeomRecon::DumpGroups() const
{
    // False as well when nothing has been reconstructed yet.
    return recon && recon->DumpGroups();
}

void GeomRecon::Reconstruct(bool report)
{
    // Each call starts from a new reconstruction and discards the last one, so the settings,
    // callbacks and flags have to be given to it again.
    recon = std::make_unique<TopoRecon3D>(kink_angle, 0);
    if (planar_seed)
        recon->SetPlanarSeed(true, planar_angle, min_planar_facets);
    BindCallbacks();
    // The position array is filled while the boundary is built: neither
    // reads what the other writes.
    PositionArrayInUse positions(*this);
    // Only flag 2 (a fixed node) concerns the passes; the retained flag stays here.
    for (const auto& entry : node_flags)
        if (entry.value & 2)
            recon->node_flags.Set(entry.key, 2);
    // Refilled by AddVolumeFacets only, so it stays empty after a reconstruction from surface
    // facets.
    surface_nodes.Clear();
    // A second call must reuse the boundary: the topology it was built from is emptied below.
    if (volume_mode && !boundary_built) {
        boundary->Build();
        boundary_built = true;
        // The face adjacency of every element served the boundary, which is
        // built once: nothing reads it again, and on a large model it is a
        // good part of the reconstruction's memory.
        topology.Clear();
    }
    // Position look-ups should follow this line, not precede it, to gain from the array.
    positions.Ready();

    if (volume_mode)
        AddVolumeFacets(report);
    else
        AddSurfaceModeFacets();

    // Needs the complete set of facets, and the patches are built on its outcome. Both run while
    // the position array is still in use.
    recon->BuildTopology();
    BuildFacePatches();
}

// Starts copying the node positions into an array, possibly on another thread. Until Ready
// returns, the node table must not be changed and the array must not be touched.
GeomRecon::PositionArrayInUse::PositionArrayInUse(GeomRecon& owner) : owner_(owner)
{
    // Made at once when no thread can be started.
    filled_ = std::async(std::launch::async | std::launch::deferred, [&owner] {
        owner.reconstruct_positions.Expect(owner.nodes.Count());
        owner.nodes.WalkAhead([](int, const Trivex&) {},
                              [&owner](int id, const Trivex& position) { owner.reconstruct_positions.Set(id, position); });
    });
}

void GeomRecon::PositionArrayInUse::Ready()
{
    // Waits for the filling, or does it here if it was deferred, and passes on an exception thrown
    // by it. The array is shown to the look-ups only after that, so none can meet it half filled.
    filled_.get();
    owner_.callback_context.positions = &owner_.reconstruct_positions;
}

// The filling task works on the owner's members, so it has to end before they are cleared. After
// Ready the future is no longer valid and there is nothing to wait for. Unlike get, wait does not
// throw the task's exception, which matters in a destructor.
GeomRecon::PositionArrayInUse::~PositionArrayInUse()
{
    if (filled_.valid())
        filled_.wait();   // left by a throw before Ready
    // The pointer goes before the contents, so look-ups return to the node table and not to an
    // emptied array.
    owner_.callback_context.positions = nullptr;
    owner_.reconstruct_positions.Clear();
}

// Numbers the boundary facets from 1 in walking order, one for a triangle and two for a
// quadrilateral. Quadrilaterals with one collapsed side are set aside and numbered after the rest.
void GeomRecon::AddVolumeFacets(bool report)
{
    FacetStatistics statistics;
    auto takeStatistics = [&](int a, int b, int c) {
        if (report)
            statistics.Take(Position(a), Position(b), Position(c));
    };
    CollapseList collapsed;
    int k = 1;
    for (MeshBoundary3D::FaceCursor face = boundary->Faces(); !face.AtEnd(); face.Next()) {
        const List<int>& L = face.Nodes();
        const Pair<int, int>* regions = face.Regions();
        // A face without region data gets -1 on both sides.
        const int r0 = regions ? regions->first : -1;
        const int r1 = regions ? regions->second : -1;
        const bool retained = face.Retained();
        if (L.Count() == 4) {
            int collapsedSides = 0;
            int side = -1;
            for (int j = 0; j < 4; ++j) {
                const int a = L[j];
                const int b = L[(j + 1) % 4];
                // A side counts as collapsed when its ends are the same node or two nodes at
                // practically the same place.
                if (a == b || Position(a).Distance(Position(b)) < 1e-15) {
                    ++collapsedSides;
                    if (side < 0)
                        side = j;
                }
            }
            if (collapsedSides == 1) {
                // Turns the corners so that the collapsed side comes first. With corners 5, 6, 7,
                // 9 and 7 on top of 9, side is 2 and the call gets 7, 9, 5, 6; the triangle 7, 5,
                // 6 keeps the sense of the face.
                collapsed.Add(L[side], L[(side + 1) % 4], L[(side + 2) % 4], L[(side + 3) % 4], r0, r1, retained);
                continue;
            }
            // Two or more collapsed sides leave no area, so the face gives no facet.
            if (collapsedSides > 1)
                continue;
            // The halves share the diagonal from corner 0 to corner 2. Neither is marked retained,
            // since the diagonal is no edge of the mesh; a retained face is handed over whole as a
            // polygon below.
            recon->AddFacet(k, List<int>{L[0], L[1], L[2]}, r0, r1, false);
            takeStatistics(L[0], L[1], L[2]);
            recon->AddFacet(k + 1, List<int>{L[0], L[2], L[3]}, r0, r1, false);
            takeStatistics(L[0], L[2], L[3]);
            if (retained)
                recon->AddKeptPolygon(List<int>{k, k + 1}, L);
            k += 2;
        } else {
            recon->AddFacet(k, L, r0, r1, retained);
            takeStatistics(L[0], L[1], L[2]);
            ++k;
        }
        for (int j = 0; j < L.Count(); ++j) {
            // Corners and, on quadratic elements, the midside nodes of the face's edges count as
            // surface nodes.
            surface_nodes.Set(L[j], 0);
            if (const int* midside = midside_nodes ? midside_nodes->Find(SortedPair(L[j], L[(j + 1) % L.Count()]))
                                                   : nullptr)
                surface_nodes.Set(*midside, 0);
        }
    }
    // Waits until the walk is over because any face may still merge groups. By now each group has
    // its final id, and triangles meeting at a collapsed side share that node.
    const List<CollapseList::Face> triangles = collapsed.Faces();
    for (int i = 0; i < triangles.Count(); ++i) {
        const CollapseList::Face& triangle = triangles[i];
        recon->AddFacet(k++, triangle.nodes, triangle.region0, triangle.region1, triangle.retained);
    }

    // Warns when the largest edge or area is over 500000 times the smallest: with a shortest edge
    // of 0.001, the limit is 500. A zero minimum warns as soon as the maximum is positive.
    if (report && (statistics.maxEdge > 500000.0 * statistics.minEdge
                   || statistics.maxArea > 500000.0 * statistics.minArea)) {
        TextCatalog& catalog = TextCatalog::Instance();
        Logger::Instance().Warning(catalog.TranslateC("Minimum facet area = %f and maximum = %f"),
                                   statistics.minArea, statistics.maxArea);
        Logger::Instance().Warning(catalog.TranslateC("Minimum facet edge length = %f and maximum = %f"),
                                   statistics.minEdge, statistics.maxEdge);
    }
}

void GeomRecon::AddSurfaceModeFacets()
{
    if (!surface_facets)
        return;
    // Ids come from the caller in any order, so the largest must be known before new ones are
    // given out. With facets 3, 5 and 8, the second halves of quadrilaterals start at 9 and cannot
    // meet an existing id.
    int largest = 1;
    WalkSurfaceFacets(*surface_facets, [](int) {}, [&](int id, const SurfFacet&) { largest = std::max(largest, id); });
    int k = largest + 1;
    // A lower bound: each quadrilateral adds one facet more than is counted here.
    recon->ExpectFacets(surface_facets->Count());
    const auto askRegions = [this](int id) { recon->facet_regions.Prefetch(id); };
    WalkSurfaceFacets(*surface_facets, askRegions, [&](int, const SurfFacet& facet) {
        const int* c = facet.nodes;
        if (c[3] == -1) {
            recon->AddFacet(facet.id, List<int>{c[0], c[1], c[2]}, facet.region0, facet.region1, facet.retained);
            // Leaves the lambda only; the walk goes on with the next facet.
            return;
        }
        // The first half keeps the caller's id and the second takes the next free one. As in
        // volume mode, a retained quadrilateral is kept as one polygon over both halves.
        recon->AddFacet(facet.id, List<int>{c[0], c[1], c[2]}, facet.region0, facet.region1, false);
        recon->AddFacet(k, List<int>{c[0], c[2], c[3]}, facet.region0, facet.region1, false);
        if (facet.retained)
            recon->AddKeptPolygon(List<int>{facet.id, k}, List<int>{c[0], c[1], c[2], c[3]});
        ++k;
    });
}

} // namespace ZTools
