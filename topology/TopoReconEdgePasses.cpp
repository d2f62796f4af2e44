// The edge and vertex passes of the topology reconstruction: edges are chains of face
// boundary segments shared by the same faces and broken at corners; vertices are the nodes
// that end them.
#include "topology/GroupOps.h"
#include "topology/TopoRecon3D.h"

#include <cmath>

namespace ZTools {

using namespace GroupOps;

namespace {

/// Node -> the segments of the group at that node, in the order met.
Dict<int, List<int>> SegmentsAtNodes(const Group& group, const IdTable<Pair<int, int>>& segmentNodes)
{
    // Each segment is listed under both its end nodes, so a list's length is the number of the
    // group's segments meeting there: 1 at a loose end, 2 inside a chain, 3 or more at a branch.
    Dict<int, List<int>> map;
    for (const auto& entry : group) {
        const Pair<int, int>& ends = segmentNodes.Get(entry.key);
        for (const int node : {ends.first, ends.second}) {
            if (List<int>* list = map.Find(node))
                list->Append(entry.key);
            else
                map.Set(node, List<int>{entry.key});
        }
    }
    return map;
}

} // namespace

void TopoRecon3D::BuildFaceBoundaryEdges()
{
    edges.Clear();
    for (const auto& face : faces) {
        // Appended even when the face turns out to have no boundary, so group g belongs to face g
        // until the splits begin.
        Group& edge = AppendGroup(edges);
        // Without fixed nodes no segment has both ends fixed, and the walk is skipped.
        if (node_flags.Count() > 0)
            WalkGroup(*face, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
                for (const int segment : FacetSegments(facet))
                    if (BothNodesFixed(segment))
                        edge.Set(segment, 1);
            });
        // A segment used once within the face bounds it; one used twice is interior. Two triangles
        // sharing a side have five segments: the shared one counts 2 and stays out, the other four
        // enter.
        for (const auto& entry : GroupSegmentCounts(*face))
            if (entry.value == 1)
                edge.Set(entry.key, 1);
    }
}

void TopoRecon3D::SplitEdgesByFaceSet()
{
    // Needs the groups as one per face: the groups holding a segment then tell which faces it
    // bounds.
    SplitGroupsByMemberSet(edges);
}

void TopoRecon3D::SplitEdgesByConnectivity()
{
    // The count is read again on each turn, so a group appended by a split gets its own turn.
    for (int g = 0; g < edges.Count(); ++g) {
        const Group& edge = *edges[g];
        if (edge.Count() == 0)
            continue;
        const Dict<int, List<int>> atNodes = SegmentsAtNodes(edge, segment_nodes);
        const IdTable<int> reached = Flood(edge, [&](int segment, auto push) {
            const Pair<int, int>& ends = segment_nodes.Get(segment);
            for (const int node : {ends.first, ends.second})
                for (const int other : atNodes.Get(node))
                    if (other != segment)
                        push(other);
        });
        SplitGroup(edges, g, [&](int segment) { return reached.Contains(segment); });
    }
}

void TopoRecon3D::RemoveDuplicateEdges()
{
    // A segment between two faces entered the group of each, so the same chain can stand here
    // twice.
    RemoveDuplicateGroups(edges, true);
}

void TopoRecon3D::SplitEdgesAtCorners()
{
    for (int g = 0; g < edges.Count(); ++g) {
        const Group& edge = *edges[g];
        if (edge.Count() == 0)
            continue;
        const Dict<int, List<int>> atNodes = SegmentsAtNodes(edge, segment_nodes);
        Dict<int, int> smoothNodes;
        for (const auto& entry : atNodes) {
            // Loose ends, branches and nodes with an entry in node_flags, whichever flag it holds,
            // remain corners.
            if (entry.value.Count() != 2 || node_flags.Contains(entry.key))
                continue;
            const Trivex d1 = SegmentDirection(entry.value[0], entry.key);
            const Trivex d2 = SegmentDirection(entry.value[1], entry.key);
            // The absolute value lets a chain that doubles back on itself stay whole.
            if (std::fabs(d1.Dot(d2)) > kink_cos)
                smoothNodes.Set(entry.key, 1);
        }
        const IdTable<int> reached = Flood(edge, [&](int segment, auto push) {
            const Pair<int, int>& ends = segment_nodes.Get(segment);
            for (const int node : {ends.first, ends.second}) {
                // The flood can't pass a corner, yet a loop with a single corner stays whole,
                // being reached the other way round.
                if (!smoothNodes.Contains(node))
                    continue;
                for (const int other : atNodes.Get(node))
                    if (other != segment)
                        push(other);
            }
        });
        SplitGroup(edges, g, [&](int segment) { return reached.Contains(segment); });
    }
}

void TopoRecon3D::BuildEdgeEndVertices()
{
    vertices.Clear();
    for (const auto& edge : edges) {
        Group& vertex = AppendGroup(vertices);
        const Dict<int, List<int>> atNodes = SegmentsAtNodes(*edge, segment_nodes);
        for (const auto& entry : atNodes)
            if (entry.value.Count() == 1)
                vertex.Set(entry.key, 1);
        // A closed loop has no loose end, so the first node in the map's order stands in as its
        // vertex.
        if (vertex.Count() == 0 && atNodes.Count() > 0)
            vertex.Set((*atNodes.begin()).key, 1);
    }
}

void TopoRecon3D::SplitVerticesByEdgeSet()
{
    // Vertex group g still belongs to edge g here, so membership tells which edges end at a node.
    SplitGroupsByMemberSet(vertices);
}

void TopoRecon3D::RemoveDuplicateVertices()
{
    RemoveDuplicateGroups(vertices, true);
}

} // namespace ZTools
