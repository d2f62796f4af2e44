/*
 * Rebuilds the regions, faces, edges and vertices of a part from surface facets, given as node
 * cycles with the region numbers of their two sides. AddFacet gathers the facets in a face group,
 * and BuildTopology then runs the steps that split and clean up the groups, in a fixed order.
 * Neighbouring facets meet through segments, numbered unordered node pairs: SegmentId hands out
 * the numbers, FacetSegments turns a facet into its list of them, and the GroupSegment functions
 * turn a group into tables by segment. facet_node_index and facet_segments are derived from the
 * facet and segment tables, so a change to a facet's nodes has to refresh both.
 */
#include "topology/TopoRecon3D.h"

#include "topology/GroupOps.h"

#include "base/Prefetch.h"

#include <cmath>
#include <utility>
#include <vector>
#include <fstream>
#include <locale>

namespace ZTools {

namespace {

// Default position source, so that node_position can be called without a null test before a caller
// sets its own.
Trivex NodeAtOrigin(int, void*) { return {}; }

} // namespace

// Cosine of half the angle between two unit vectors, from the identity cos(x/2) = sqrt((1 + cos x)
// / 2), with the sign of the z component of a x b. For a = (1,0,0) and b = (0,1,0), c is 0 and s
// is 1, giving 0.707; swapping a and b gives -0.707. Only x and y decide the sign, and s = 0
// counts as positive.
double SignedHalfAngleCos(const Trivex& a, const Trivex& b)
{
    const double c = a.Dot(b);
    const double s = a.x * b.y - b.x * a.y;
    // Rounding can push the dot product of opposite unit vectors slightly below -1, which would
    // make the square root below take a negative number.
    if (c <= -1.0)
        return 0.0;
    const double half = std::sqrt((c + 1.0) / 2.0);
    return s < 0.0 ? -half : half;
}

TopoRecon3D::TopoRecon3D(double kinkAngle, int firstSegmentId)
    : next_segment_id(firstSegmentId),
      kink_angle(kinkAngle),
      kink_cos(0.0),
      edge_frame(nullptr),
      segment_direction(nullptr),
      node_position(NodeAtOrigin)
{
    // AngleCos reads the member pi, so it is called from the body, once all members are
    // initialised.
    kink_cos = AngleCos(kinkAngle);
}

// facet_node_index and facet_segments are left out on purpose of the list below: the index holds
// pointers into the other object's facet_nodes. The copy starts with both empty, NodesOf falls
// back to facet_nodes, and FacetSegments works its lists out again when asked.
TopoRecon3D::TopoRecon3D(const TopoRecon3D& other)
    : regions(GroupOps::CopyGroups(other.regions)),
      faces(GroupOps::CopyGroups(other.faces)),
      edges(GroupOps::CopyGroups(other.edges)),
      vertices(GroupOps::CopyGroups(other.vertices)),
      facet_nodes(other.facet_nodes),
      facet_regions(other.facet_regions),
      segment_ids(other.segment_ids),
      segment_nodes(other.segment_nodes),
      next_segment_id(other.next_segment_id),
      segment_facets(other.segment_facets),
      node_flags(other.node_flags),
      kept_polygons(other.kept_polygons),
      facet_polygon(other.facet_polygon),
      next_polygon_id(other.next_polygon_id),
      kink_angle(other.kink_angle),
      kink_cos(other.kink_cos),
      planar_seed(other.planar_seed),
      planar_angle(other.planar_angle),
      planar_cos(other.planar_cos),
      min_planar_facets(other.min_planar_facets),
      pi(other.pi),
      edge_frame(other.edge_frame),
      edge_frame_data(other.edge_frame_data),
      segment_direction(other.segment_direction),
      segment_direction_data(other.segment_direction_data),
      node_position(other.node_position),
      node_position_data(other.node_position_data)
{
}

TopoRecon3D& TopoRecon3D::operator=(const TopoRecon3D& other)
{
    if (this != &other) {
        // Copying comes first, so an exception while copying leaves this object as it was; the
        // moves below then take over the finished tables.
        TopoRecon3D copy(other);
        regions = std::move(copy.regions);
        faces = std::move(copy.faces);
        edges = std::move(copy.edges);
        vertices = std::move(copy.vertices);
        facet_nodes = std::move(copy.facet_nodes);
        // The index points at entries of the node table just replaced, and the kept segment lists
        // carry the old segment numbers, so both are emptied rather than taken over.
        facet_node_index.Clear();
        facet_segments.Clear();
        facet_regions = std::move(copy.facet_regions);
        segment_ids = std::move(copy.segment_ids);
        segment_nodes = std::move(copy.segment_nodes);
        next_segment_id = copy.next_segment_id;
        segment_facets = std::move(copy.segment_facets);
        node_flags = std::move(copy.node_flags);
        kept_polygons = std::move(copy.kept_polygons);
        facet_polygon = std::move(copy.facet_polygon);
        next_polygon_id = copy.next_polygon_id;
        kink_angle = copy.kink_angle;
        kink_cos = copy.kink_cos;
        planar_seed = copy.planar_seed;
        planar_angle = copy.planar_angle;
        planar_cos = copy.planar_cos;
        min_planar_facets = copy.min_planar_facets;
        pi = copy.pi;
        edge_frame = copy.edge_frame;
        edge_frame_data = copy.edge_frame_data;
        segment_direction = copy.segment_direction;
        segment_direction_data = copy.segment_direction_data;
        node_position = copy.node_position;
        node_position_data = copy.node_position_data;
    }
    return *this;
}

// Cosine of the supplement of an angle in degrees: 0 gives -1, 30 gives cos(150°) = -0.866, and
// 180 gives 1. Between 0 and 180 the result grows with the angle, so angles can be compared by
// their cosines without an arccosine.
double TopoRecon3D::AngleCos(double degrees) const
{
    return std::cos(pi - degrees * pi / 180.0);
}

void TopoRecon3D::SetPlanarSeed(bool on, double planarAngle, int minFacets)
{
    planar_seed = on;
    // Switching off keeps the earlier angle and facet minimum; BuildTopology tests planar_seed
    // before it runs the planar steps.
    if (!on)
        return;
    planar_angle = planarAngle;
    planar_cos = AngleCos(planarAngle);
    min_planar_facets = minFacets;
}

// Enters a facet or replaces one with the same id. With keep set, the facet also becomes a kept
// polygon of its own, with its own nodes as the outline.
void TopoRecon3D::AddFacet(int facet, const List<int>& nodes, int region0, int region1, bool keep)
{
    if (faces.Count() == 0)
        GroupOps::AppendGroup(faces);
    // Index -1 is the last group, which exists because an empty list was given one just above.
    faces[-1]->Set(facet, 0);
    facet_nodes.Set(facet, nodes);
    // Has to follow the Set above, since the index stores the address of the list inside
    // facet_nodes.
    facet_node_index.Set(facet, facet_nodes.Find(facet));
    // A facet entered again may have other nodes, so segments worked out for the former ones must
    // not be found any more.
    facet_segments.Remove(facet);
    facet_regions.Set(facet, Pair<int, int>{region0, region1});
    if (keep) {
        kept_polygons.Set(next_polygon_id, Pair<List<int>, List<int>>{List<int>{facet}, nodes});
        facet_polygon.Set(facet, next_polygon_id);
        ++next_polygon_id;
    }
    // Region numbers index the group list directly, so it grows until the number is a valid index:
    // region 3 on an empty list makes groups 0 to 3. Zero and negative numbers add no group.
    for (const int region : {region0, region1})
        while (region > 0 && regions.Count() <= region)
            GroupOps::AppendGroup(regions);
}

// Sizes the look-ups once for about this many facets; it adds no entries. On a closed surface a
// side is shared by two facets, so triangles need 1.5 segments per facet and quadrilaterals 2,
// hence the doubled counts. segment_ids has one entry per smaller node, not per segment, and gets
// the plain count.
void TopoRecon3D::ExpectFacets(int count)
{
    facet_regions.Expect(count);
    facet_node_index.Expect(count);
    facet_segments.Expect(count);
    segment_ids.Expect(count);
    segment_nodes.Expect(2 * count);
    segment_facets.Expect(2 * count);
}

// Keeps several facets together under one polygon id with a common outline. A facet named in an
// earlier polygon is mapped to this one from now on.
void TopoRecon3D::AddKeptPolygon(const List<int>& facets, const List<int>& nodes)
{
    kept_polygons.Set(next_polygon_id, Pair<List<int>, List<int>>{facets, nodes});
    for (const int facet : facets)
        facet_polygon.Set(facet, next_polygon_id);
    ++next_polygon_id;
}

void TopoRecon3D::BuildTopology()
{
    SplitFacesByRegion();
    SplitKeptPolygons();
    BuildSegmentTable();
    // Only looks segments up and numbers none, so it has to come after the segment table is built;
    // a facet with an unknown side would get no kept list.
    KeepSegmentsOfEveryFacet();
    SplitFacesByConnectivity();
    RemoveDuplicateFaces();
    SplitFacesByKinkAngle();
    if (planar_seed) {
        SplitPlanarClusters();
        // Connectivity was already handled above, but the planar step changes the face groups
        // again, so the split is repeated before the folds are looked at.
        SplitFacesByConnectivity();
        SplitFacesAtFolds();
    }
    // From here on edges are derived from the finished faces, and further down vertices from the
    // finished edges, so a step that changes faces belongs above this line.
    OrientFaces();
    BuildFaceBoundaryEdges();
    SplitEdgesByFaceSet();
    SplitEdgesByConnectivity();
    RemoveDuplicateEdges();
    SplitEdgesAtCorners();
    BuildEdgeEndVertices();
    SplitVerticesByEdgeSet();
    RemoveDuplicateVertices();
}

void TopoRecon3D::FacetRegions(int facet, int& region0, int& region1) const
{
    const Pair<int, int>& pair = facet_regions.Get(facet);
    region0 = pair.first;
    region1 = pair.second;
}

// The index leads straight to the list; the second look-up serves a copied or assigned object,
// whose index starts empty.
const List<int>& TopoRecon3D::NodesOf(int facet) const
{
    if (List<int>* const* entry = facet_node_index.Find(facet))
        return **entry;
    return facet_nodes.Get(facet);
}

// Number of the segment between two nodes, handed out on first request and the same for both
// directions. Segments are filed under one node of the sorted pair: for nodes 7 and 3 the list at
// node 3 is searched for partner 7, and if it is missing, (7, new number) is appended there and
// (3, 7) goes into segment_nodes. The search is linear, but a list holds only segments that share
// that node.
int TopoRecon3D::SegmentId(int nodeA, int nodeB)
{
    const UPair<int> key = SortedPair(nodeA, nodeB);
    List<UPair<int>>& known = segment_ids.FindOrAdd(key.first);
    for (const UPair<int>& entry : known)
        if (entry.first == key.second)
            return entry.second;
    const int segment = next_segment_id++;
    known.Append(UPair<int>{key.second, segment});
    segment_nodes.Set(segment, Pair<int, int>{key.first, key.second});
    return segment;
}

// Appends the segment numbers of the sides in cycle order, so entry k joins nodes k and k + 1, the
// last one closing back to node 0: nodes {4, 9, 2} ask for the pairs 4-9, 9-2 and 2-4. Returns -1
// when all are known, else the index of the first unknown side, with the segments before it
// already appended. No segment is numbered here.
int TopoRecon3D::FindFacetSegments(const List<int>& nodes, List<int>& segments) const
{
    for (int k = 0; k < nodes.Count(); ++k) {
        const UPair<int> key = SortedPair(nodes[k], nodes[(k + 1) % nodes.Count()]);
        const List<UPair<int>>* known = segment_ids.Find(key.first);
        int segment = -1;
        for (int i = 0; known && i < known->Count() && segment < 0; ++i)
            if ((*known)[i].first == key.second)
                segment = (*known)[i].second;
        if (segment < 0)
            return k;
        segments.Append(segment);
    }
    return -1;
}

// Segments of a facet in the order of its sides, worked out on first request and kept although the
// method is const. A side without a segment number raises a key error naming the node pair, and
// nothing is kept in that case.
const List<int>& TopoRecon3D::FacetSegments(int facet) const
{
    if (const List<int>* known = facet_segments.Find(facet))
        return *known;
    const List<int>& nodes = NodesOf(facet);
    List<int> segments;
    const int missing = FindFacetSegments(nodes, segments);
    if (missing >= 0)
        ThrowDictKeyError(DictKeyText(SortedPair(nodes[missing], nodes[(missing + 1) % nodes.Count()])),
                          SourceLocation::current());
    facet_segments.Set(facet, std::move(segments));
    return facet_segments.Get(facet);
}

void TopoRecon3D::KeepSegmentsOfEveryFacet()
{
    // Worked out on demand, the lists are first asked by floods across the surface, which
    // meet the facets' node lists scattered (they lie in facet_nodes' hash order) one miss
    // at a time; a walk in that order asks for them, and for the segment table at their
    // nodes, ahead.
    if (facet_nodes.Count() < GroupOps::kWalkAheadFrom)
        return;
    // The first callback only asks for memory ahead of time; the second does the work when the
    // walk reaches the facet.
    facet_nodes.WalkAhead(
        [this](int facet, const List<int>& nodes) {
            PrefetchWholeValue(facet_segments, facet);
            for (const int node : nodes)
                PrefetchWholeValue(segment_ids, node);
        },
        [this](int facet, const List<int>& nodes) {
            if (facet_segments.Contains(facet))
                return;
            List<int> segments;
            // A facet with an unknown side is skipped here without an error; FacetSegments reports
            // it if the facet is ever asked for.
            if (FindFacetSegments(nodes, segments) < 0)
                facet_segments.Set(facet, std::move(segments));
        });
}

namespace {

/// Whether node b follows node a in the cycle of `nodes`.
bool FollowsInCycle(const List<int>& nodes, int a, int b)
{
    // The first occurrence of a decides. In {4, 9, 2}, 4 follows 2 through the wrap, while 2 does
    // not follow 4.
    for (int k = 0; k < nodes.Count(); ++k)
        if (nodes[k] == a)
            return nodes[(k + 1) % nodes.Count()] == b;
    return false;
}

} // namespace

// Direction along a segment as the first facet on it runs through it, whatever order the ends are
// stored in. For stored ends (4, 9) and a facet {9, 4, 2} it runs from 9 to 4.
Trivex TopoRecon3D::SegmentDirection(int segment, int node) const
{
    const Pair<int, int>& ends = segment_nodes.Get(segment);
    const int facet = segment_facets.Get(segment)[0];
    const bool forward = FollowsInCycle(NodesOf(facet), ends.first, ends.second);
    const int from = forward ? ends.first : ends.second;
    const int to = forward ? ends.second : ends.first;
    // The callback is told whether the node is the first stored end, which is independent of the
    // from-to order. Without a callback the node plays no part.
    if (segment_direction)
        return segment_direction(from, to, node == ends.first, facet, segment_direction_data);
    return (node_position(to, node_position_data) - node_position(from, node_position_data)).Normalized();
}

TopoRecon3D::Hinge TopoRecon3D::SegmentHinge(int segment, const List<int>& facets) const
{
    // Needs at least two facets on the segment; further ones are ignored.
    return SegmentHinge(segment, facets[0], facets[1]);
}

TopoRecon3D::Hinge TopoRecon3D::SegmentHinge(int segment, int first, int second) const
{
    Hinge hinge;
    // The second facet's tangent is needed only to receive the result; the hinge keeps the first
    // facet's tangent and both inward directions.
    Trivex t2;
    FacetEdgeFrame(segment, first, hinge.t1, hinge.u1);
    FacetEdgeFrame(segment, second, t2, hinge.u2);
    return hinge;
}

Pair<int, int> TopoRecon3D::SegmentEndsInFacet(int segment, int facet, const List<int>& nodes) const
{
    // The segments of a facet are numbered from its consecutive node pairs, so the facet's
    // own list gives the segment's ends: it lies with the facet's nodes, where the segment
    // table, numbered in a hash order, lies scattered on a large surface.
    if (const List<int>* segments = facet_segments.Find(facet))
        for (int k = 0; k < segments->Count() && segments->Count() == nodes.Count(); ++k)
            if ((*segments)[k] == segment) {
                // Sorting gives the ends in the order SegmentId stored them, so both ways out of
                // this method return the same pair.
                const UPair<int> ends = SortedPair(nodes[k], nodes[(k + 1) % nodes.Count()]);
                return Pair<int, int>{ends.first, ends.second};
            }
    // Reached when the facet has no kept list, the list does not match the node count, or the
    // segment is not in it.
    return segment_nodes.Get(segment);
}

// Frame of a facet at one of its sides: t is the unit vector along the side in the facet's
// winding, u the unit vector at right angles to t that points into the facet. Two facets wound
// alike run through their common side in opposite directions, so their t differ in sign.
void TopoRecon3D::FacetEdgeFrame(int segment, int facet, Trivex& t, Trivex& u) const
{
    const List<int>& nodes = NodesOf(facet);
    const Pair<int, int> ends = SegmentEndsInFacet(segment, facet, nodes);
    const bool forward = FollowsInCycle(nodes, ends.first, ends.second);
    const int from = forward ? ends.first : ends.second;
    const int to = forward ? ends.second : ends.first;
    if (edge_frame) {
        edge_frame(from, to, facet, edge_frame_data, t, u);
        return;
    }
    const Trivex start = node_position(from, node_position_data);
    t = (node_position(to, node_position_data) - start).Normalized();
    Trivex centroid;
    for (const int node : nodes)
        centroid += node_position(node, node_position_data);
    if (nodes.Count() > 0)
        centroid *= 1.0 / nodes.Count();
    const Trivex offset = centroid - start;
    // Removing the part of the offset along t leaves the part square to the side. For corners
    // (0,0,0), (2,0,0), (0,3,0) and the first side, t is (1,0,0), the centroid (0.67,1,0), and u
    // becomes (0,1,0).
    u = (offset - t * offset.Dot(t)).Normalized();
}

bool TopoRecon3D::BothNodesFixed(int segment) const
{
    // Most surfaces fix no node: then the segment's ends need not be looked up.
    if (node_flags.Count() == 0)
        return false;
    const Pair<int, int>& ends = segment_nodes.Get(segment);
    const int* first = node_flags.Find(ends.first);
    const int* second = node_flags.Find(ends.second);
    // Bit value 2 has to be set at both ends: flags 3 and 2 pass, 2 and 1 do not, and a node
    // without an entry counts as not fixed.
    return first && second && (*first & 2) && (*second & 2);
}

void TopoRecon3D::PrefetchFacet(int facet) const
{
    // A facet whose segments are kept is asked for them alone; another for its nodes,
    // which sit in facet_nodes' entries, one cache line or more each.
    if (facet_segments.Contains(facet)) {
        PrefetchWholeValue(facet_segments, facet);
        return;
    }
    List<int>* const* entry = facet_node_index.Find(facet);
    if (!entry)
        return;
    const char* nodes = reinterpret_cast<const char*>(*entry);
    PrefetchLine(nodes);
    // The list object may straddle a cache line boundary, so its last byte is asked for as well as
    // its first.
    PrefetchLine(nodes + sizeof(List<int>) - 1);
    // Such a facet is about to be given its segments (SegmentId or FacetSegments), which
    // look up the segment table at its nodes: for the facet whose list was asked a few
    // calls ago, and has come in since, that table is asked now.
    const int earlier = std::exchange(node_lists_asked_[next_node_list_++ % kNodeListsAhead], facet);
    // A negative slot of the ring has not been filled yet, as happens during the first calls.
    if (earlier < 0)
        return;
    // The ring stores ids, not addresses, and outlives a single walk, so the facet is looked up
    // afresh and skipped if the index no longer has it.
    if (List<int>* const* earlierEntry = facet_node_index.Find(earlier))
        for (const int node : **earlierEntry)
            PrefetchWholeValue(segment_ids, node);
}

// Facets of the group on each segment, in the order the group is walked. A segment with one facet
// lies on the group's border, one with two is inside it.
Dict<int, List<int>> TopoRecon3D::GroupSegmentMap(const Group& group) const
{
    Dict<int, List<int>> map;
    GroupOps::WalkGroup(group, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
        for (const int segment : FacetSegments(facet)) {
            if (List<int>* list = map.Find(segment))
                list->Append(facet);
            else
                map.Set(segment, List<int>{facet});
        }
    });
    return map;
}

Dict<int, int> TopoRecon3D::GroupSegmentCounts(const Group& group) const
{
    // Counted in an array by segment (the segments were numbered in the order such a walk
    // meets them, so it is asked nearly in order), with the segments in the order first
    // met; the table is then filled at once, as counting in it would have left it.
    IdTable<int> entryOf; // segment -> 1 + its place in `entries`
    entryOf.Expect(2 * group.Count());
    std::vector<Pair<int, int>> entries;
    GroupOps::WalkGroup(group, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
        for (const int segment : FacetSegments(facet)) {
            // A new entry reads 0, which is why places are stored one higher than the index: the
            // first segment met gets place 1 and is counted in entries[0]. Two facets with
            // segments {1, 2, 3} and {3, 4, 1} end as 1:2, 2:1, 3:2, 4:1.
            int& place = entryOf.FindOrAdd(segment);
            if (place == 0) {
                entries.push_back(Pair<int, int>{segment, 0});
                place = static_cast<int>(entries.size());
            }
            ++entries[static_cast<std::size_t>(place - 1)].second;
        }
    });
    Dict<int, int> counts;
    counts.AddAll(entries.data(), static_cast<int>(entries.size()));
    return counts;
}

// Gives the same relation as GroupSegmentMap, but in one IdLists table instead of a separate list
// per hash entry.
IdLists TopoRecon3D::GroupSegmentTable(const Group& group) const
{
    IdLists table;
    // About three segments per two triangles, met in the group's hash order.
    table.Expect(2 * group.Count());
    GroupOps::WalkGroup(group, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
        for (const int segment : FacetSegments(facet))
            table.Append(segment, facet);
    });
    return table;
}

bool TopoRecon3D::DumpGroups() const
{
    // A relative name, so the file lands in the working directory and replaces an earlier dump
    // there.
    return DumpGroups("test_grp.grp");
}

bool TopoRecon3D::DumpGroups(const String& path) const
{
    std::ofstream out(path.CStr(), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Keeps the numbers free of the digit grouping a global locale could add, so the text is the
    // same on all machines.
    out.imbue(std::locale::classic());
    auto section = [&](const char* heading, const GroupList& groups) {
        out << heading << groups.Count() << '\n';
        for (const auto& group : groups) {
            // A group is written as its size on one line and its keys on the next: facets 5 and 8
            // give "2" and then " 5 8". The values stored with the keys are not written.
            out << group->Count() << '\n';
            for (const auto& entry : *group)
                out << ' ' << entry.key;
            out << '\n';
        }
    };
    section("REGIONS: ", regions);
    section("FACES: ", faces);
    section("EDGES: ", edges);
    section("VERTS: ", vertices);
    // Closing flushes the buffer, so a write that fails only then, on a full disk for instance,
    // still shows in the result.
    out.close();
    return !out.fail();
}

} // namespace ZTools
