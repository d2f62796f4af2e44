#pragma once
#include "base/Dict.h"
#include "base/IdLists.h"
#include "base/IdSlots.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"

#include <limits>
#include <memory>

namespace ZTools {

/// Half the angle between two directions as a signed cosine: c = a·b and
/// s = a.x·b.y − b.x·a.y; 0 when c ≤ −1, else sqrt((c + 1) / 2), negated when s < 0.
double SignedHalfAngleCos(const Trivex& a, const Trivex& b);

/// Asks for the memory of an id's value in an IdTable ahead of a look-up, all of it where
/// the value straddles two cache lines: IdTable keeps the values of neighbouring ids next to
/// each other, so the second line is where the next id's value starts.
template <class V>
void PrefetchWholeValue(const IdTable<V>& table, int id)
{
    table.Prefetch(id);
    if (id < std::numeric_limits<int>::max())
        table.Prefetch(id + 1);
}

/// The working object of the surface topology reconstruction. It takes the surface facets
/// of a part with the regions on their two sides and the facets that must stay together,
/// and its passes (BuildTopology) group the facets into faces, the mesh edges (segments)
/// into edges and the nodes into vertices. Groups are dictionaries: a face maps facet ids to
/// their side (1: the facet is used with its node order reversed), an edge maps segment ids
/// to 1, a vertex node ids to 1.
class TopoRecon3D {
public:
    /// One group of members (facets, segments or nodes) with their values.
    using Group = Dict<int, int>;
    using GroupList = List<std::unique_ptr<Group>>;

    /// (node a, node b, facet id, user data) -> t, the unit direction from a to b, and u, the
    /// unit vector perpendicular to t from the segment's line towards the facet's centroid.
    using EdgeFrameFunction = void (*)(int nodeA, int nodeB, int facet, void* data, Trivex& t, Trivex& u);
    /// (node a, node b, flag, facet id, user data) -> the unit direction from a to b.
    using SegmentDirectionFunction = Trivex (*)(int nodeA, int nodeB, bool flag, int facet, void* data);
    /// (node id, user data) -> the node's position.
    using NodePositionFunction = Trivex (*)(int node, void* data);

    /// An empty reconstruction with the kink angle in degrees and the id of its first
    /// segment. While `edge_frame` or `segment_direction` is null, frames and directions are
    /// those of straight segments between the positions `node_position` gives (every node at
    /// the origin until a source is set).
    TopoRecon3D(double kinkAngle, int firstSegmentId);
    TopoRecon3D(const TopoRecon3D& other);
    TopoRecon3D& operator=(const TopoRecon3D& other);

    /// Turns planar seeding on or off; when on, also sets the planar angle (degrees) and the
    /// smallest cluster that becomes a face.
    void SetPlanarSeed(bool on, double planarAngle, int minFacets);
    /// Adds a facet (node ids in cyclic order) with the regions on its sides 0 and 1
    /// (-1 for none) to the last face; with `keep` set the facet alone becomes a kept polygon.
    void AddFacet(int facet, const List<int>& nodes, int region0, int region1, bool keep);
    /// Tells the tables by facet, node and segment that about `count` facets are coming, so
    /// that facets added in a scattered order of ids keep their entries in arrays by id.
    void ExpectFacets(int count);
    /// Records facets that must stay together as one face (an input polygon that was
    /// split), with the polygon's nodes; the facets are added with AddFacet.
    void AddKeptPolygon(const List<int>& facets, const List<int>& nodes);
    /// Runs every pass once, in order: faces, then edges, then vertices.
    void BuildTopology();

    /// The facet's node ids; throws LookupError for a facet never added.
    const List<int>& FacetNodes(int facet) const { return NodesOf(facet); }
    /// The facet's regions on sides 0 and 1; throws LookupError for a facet never added.
    void FacetRegions(int facet, int& region0, int& region1) const;
    /// The segment id of a mesh edge, entering the pair with the next id when it is new.
    int SegmentId(int nodeA, int nodeB);
    /// The unit direction of a segment oriented as it runs in the first facet that uses it.
    Trivex SegmentDirection(int segment, int node) const;
    /// Writes the region, face, edge and vertex groups to "test_grp.grp" in the current
    /// directory; false when the file cannot be written.
    bool DumpGroups() const;
    /// The same dump to the named file.
    bool DumpGroups(const String& path) const;

    // Face passes, in the driver's order.
    void SplitFacesByRegion();
    void SplitKeptPolygons();
    void BuildSegmentTable();
    void SplitFacesByConnectivity();
    void RemoveDuplicateFaces();
    void SplitFacesByKinkAngle();
    void SplitPlanarClusters();
    void SplitFacesAtFolds();
    void OrientFaces();
    // Edge and vertex passes, in the driver's order.
    void BuildFaceBoundaryEdges();
    void SplitEdgesByFaceSet();
    void SplitEdgesByConnectivity();
    void RemoveDuplicateEdges();
    void SplitEdgesAtCorners();
    void BuildEdgeEndVertices();
    void SplitVerticesByEdgeSet();
    void RemoveDuplicateVertices();

    GroupList regions;  ///< one empty entry per region index; only the count matters
    GroupList faces;    ///< facet id -> side
    GroupList edges;    ///< segment id -> 1
    GroupList vertices; ///< node id -> 1
    // The tables the passes ask by facet, node or segment id on every step and never walk
    // are arrays by id slot (IdTable); facet_nodes stays a Dict for those who walk it.
    Dict<int, List<int>> facet_nodes;
    IdTable<Pair<int, int>> facet_regions; ///< (region on side 0, on side 1); -1 for none
    IdTable<List<UPair<int>>> segment_ids; ///< smaller node -> (larger node, segment id)
    IdTable<Pair<int, int>> segment_nodes; ///< segment id -> (smaller node, larger node)
    int next_segment_id;
    IdTable<List<int>> segment_facets; ///< segment id -> facets using it, in the order met
    /// Node flags: 1 a node of a kept polygon split off as its own face, 2 a fixed node.
    Dict<int, int> node_flags;
    Dict<int, Pair<List<int>, List<int>>> kept_polygons; ///< polygon id -> (facets, nodes)
    Dict<int, int> facet_polygon;                        ///< facet id -> kept polygon id
    int next_polygon_id = 0;
    double kink_angle;
    double kink_cos;
    /// Facets the last SplitFacesByConnectivity and SplitFacesByKinkAngle handled (reached,
    /// kept, ordered): it stays within a few times the facets however many faces they split
    /// into.
    long long face_split_work = 0;
    /// The same for the last SplitFacesByRegion.
    long long region_split_work = 0;
    bool planar_seed = false;
    double planar_angle = 0.0;
    double planar_cos = 0.0;
    int min_planar_facets = 0;
    double pi = 3.14159265359;
    EdgeFrameFunction edge_frame;
    void* edge_frame_data = nullptr;
    SegmentDirectionFunction segment_direction;
    void* segment_direction_data = nullptr;
    NodePositionFunction node_position;
    void* node_position_data = nullptr;

private:
    /// The facet's node list, through the index of facet_nodes' entries where it has one.
    const List<int>& NodesOf(int facet) const;

    /// Facet id -> its entry in facet_nodes, for the entries AddFacet made (a Dict keeps
    /// its entries in place); a copy starts without it and asks facet_nodes.
    IdTable<List<int>*> facet_node_index;
    /// Facet id -> FacetSegments, kept once worked out; a facet's entry goes when its nodes
    /// are set or turned.
    mutable IdTable<List<int>> facet_segments;
    /// The last facets PrefetchFacet asked the node lists of, in a ring: the segment table
    /// at their nodes is asked once the lists have come in, a few calls later.
    static constexpr int kNodeListsAhead = 8;
    mutable int node_lists_asked_[kNodeListsAhead] = {-1, -1, -1, -1, -1, -1, -1, -1};
    mutable unsigned next_node_list_ = 0;

    /// cos(pi − angle · pi / 180), the form in which every angle setting is compared.
    double AngleCos(double degrees) const;
    /// Asks for the memory of the facet's nodes and segments ahead of a look-up, for walks
    /// in a Dict's hash order, which meet the facets scattered.
    void PrefetchFacet(int facet) const;
    /// The facet's segment ids, one per consecutive node pair (the last with the first);
    /// the list stays in place until the facet's nodes are set or turned.
    const List<int>& FacetSegments(int facet) const;
    /// Appends the segment ids of the node cycle to `segments`; the index of the first node
    /// pair that has no segment yet (the list then incomplete), or -1.
    int FindFacetSegments(const List<int>& nodes, List<int>& segments) const;
    /// Works out FacetSegments for every facet with segments on a large surface, in the
    /// node table's order.
    void KeepSegmentsOfEveryFacet();
    /// Segment -> the facets of the group that use it, in the order met.
    Dict<int, List<int>> GroupSegmentMap(const Group& group) const;
    /// Segment -> the number of facets of the group that use it, the segments in the same
    /// order as GroupSegmentMap's: for passes that only count, without a list per segment.
    Dict<int, int> GroupSegmentCounts(const Group& group) const;
    /// The same lists for passes that only ask them by segment, with the segments in the
    /// order first met.
    IdLists GroupSegmentTable(const Group& group) const;
    /// The segment's (smaller node, larger node), from the facet's segment list where it is
    /// kept and holds the segment, else from segment_nodes.
    Pair<int, int> SegmentEndsInFacet(int segment, int facet, const List<int>& nodes) const;
    /// The edge frame's u for the segment's nodes in the order they follow in the facet.
    void FacetEdgeFrame(int segment, int facet, Trivex& t, Trivex& u) const;
    /// The edge frames of the first two facets on a segment, each with the segment's nodes
    /// in that facet's order: t and u of the first, u of the second.
    struct Hinge {
        Trivex t1, u1, u2;
    };
    Hinge SegmentHinge(int segment, const List<int>& facets) const;
    /// The same for the two facets given.
    Hinge SegmentHinge(int segment, int first, int second) const;
    /// Whether both nodes of the segment carry the fixed-node flag.
    bool BothNodesFixed(int segment) const;
    /// Splits every facet after the first into a face of its own when the face has no
    /// segment used by one facet only (a closed surface).
    void SplitClosedFace(int g);
    /// Splits every facet after the first into a face of its own.
    void SplitOffEveryFacetButFirst(int g);
};

} // namespace ZTools
