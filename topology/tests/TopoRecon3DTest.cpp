#include "topology/TopoRecon3D.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

using ZTools::Dict;
using ZTools::List;
using ZTools::TopoRecon3D;
using ZTools::Trivex;

namespace {

using Positions = std::map<int, Trivex>;

Trivex LookUp(int node, void* data) { return static_cast<Positions*>(data)->at(node); }

void UsePositions(TopoRecon3D& recon, Positions& positions)
{
    recon.node_position = LookUp;
    recon.node_position_data = &positions;
}

std::set<int> Members(const TopoRecon3D::Group& group)
{
    std::set<int> members;
    for (const auto& entry : group)
        members.insert(entry.key);
    return members;
}

/// The unit cube with corner i at the bits of i, each side split into two triangles whose
/// nodes run outward.
void AddTriangulatedBox(TopoRecon3D& recon, Positions& positions)
{
    for (int node = 0; node < 8; ++node)
        positions[node] = {double(node & 1), double((node >> 1) & 1), double((node >> 2) & 1)};
    const int sides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int facet = 0;
    for (const auto& side : sides) {
        recon.AddFacet(facet++, List<int>{side[0], side[1], side[2]}, 0, -1, false);
        recon.AddFacet(facet++, List<int>{side[0], side[2], side[3]}, 0, -1, false);
    }
}

/// Two triangles on the edge 0-1 along x, the second turned about that edge so that the
/// facets meet at the dihedral angle (degrees).
void AddHinge(TopoRecon3D& recon, Positions& positions, double dihedral)
{
    const double angle = dihedral * 3.14159265358979 / 180.0;
    positions[0] = {0, 0, 0};
    positions[1] = {1, 0, 0};
    positions[2] = {0.5, 1, 0};
    positions[3] = {0.5, std::cos(angle), std::sin(angle)};
    recon.AddFacet(0, List<int>{0, 1, 2}, 0, -1, false);
    recon.AddFacet(1, List<int>{1, 0, 3}, 0, -1, false);
}

/// An n × n grid of unit squares, each split into two triangles, whose nodes rise to
/// heights that jump between the eleven levels of `step`: a bumpy surface that splits into
/// many faces.
void AddBumpyGrid(TopoRecon3D& recon, Positions& positions, int n, double step)
{
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            positions[i * (n + 1) + j] = {double(i), double(j), step * ((i * 7 + j * 13) * 37 % 11)};
    int facet = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j;
            const int b = a + n + 1;
            recon.AddFacet(facet++, List<int>{a, b, b + 1}, 0, -1, false);
            recon.AddFacet(facet++, List<int>{a, b + 1, a + 1}, 0, -1, false);
        }
}

/// A folded strip of `folds` + 1 flat panels of two triangles each (facets 2k and 2k + 1),
/// each panel meeting the next at about 64 degrees.
void AddFoldedStrip(TopoRecon3D& recon, Positions& positions, int folds)
{
    for (int k = 0; k <= folds + 1; ++k) {
        positions[2 * k] = {0.5 * k, 0.0, 0.8 * (k % 2)};
        positions[2 * k + 1] = {0.5 * k, 1.0, 0.8 * (k % 2)};
    }
    for (int k = 0; k <= folds; ++k) {
        recon.AddFacet(2 * k, List<int>{2 * k, 2 * k + 2, 2 * k + 3}, 0, -1, false);
        recon.AddFacet(2 * k + 1, List<int>{2 * k, 2 * k + 3, 2 * k + 1}, 0, -1, false);
    }
}

/// `panels` flat panels of two triangles each (facets 2k and 2k + 1), none touching another.
void AddPanelsApart(TopoRecon3D& recon, Positions& positions, int panels)
{
    for (int k = 0; k < panels; ++k) {
        const int a = 4 * k;
        const double x = 2.0 * (k % 17);
        const double y = 2.0 * (k / 17);
        const double z = 0.1 * (k % 3);
        positions[a] = {x, y, z};
        positions[a + 1] = {x + 1, y, z};
        positions[a + 2] = {x + 1, y + 1, z};
        positions[a + 3] = {x, y + 1, z};
        recon.AddFacet(2 * k, List<int>{a, a + 1, a + 2}, 0, -1, false);
        recon.AddFacet(2 * k + 1, List<int>{a, a + 2, a + 3}, 0, -1, false);
    }
}

} // namespace

TEST(TopoRecon3D, SignedHalfAngleCos)
{
    struct Case { Trivex b; double expected; };
    const Case cases[] = {
        {{1, 0, 0}, 1.0},
        {{0, 1, 0}, std::sqrt(0.5)},
        {{0, -1, 0}, -std::sqrt(0.5)},
        {{-1, 0, 0}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(ZTools::SignedHalfAngleCos({1, 0, 0}, c.b), c.expected, 1e-15);
    }
}

TEST(TopoRecon3D, FacetsRegionsAndSegments)
{
    TopoRecon3D recon(151.0, 0);
    EXPECT_NEAR(recon.kink_cos, 0.8746, 1e-4);
    recon.AddFacet(1, List<int>{1, 2, 3}, 0, -1, false);
    EXPECT_EQ(recon.regions.Count(), 0);
    recon.AddFacet(2, List<int>{3, 2, 4}, 3, 5, true);
    EXPECT_EQ(recon.regions.Count(), 6);
    ASSERT_EQ(recon.faces.Count(), 1);
    EXPECT_EQ(Members(*recon.faces[0]), (std::set<int>{1, 2}));
    const auto& kept = recon.kept_polygons.Get(0);
    EXPECT_EQ(std::vector<int>(kept.first.begin(), kept.first.end()), std::vector<int>{2});
    EXPECT_EQ(std::vector<int>(kept.second.begin(), kept.second.end()), (std::vector<int>{3, 2, 4}));
    EXPECT_EQ(recon.facet_polygon.Get(2), 0);
    EXPECT_EQ(recon.next_polygon_id, 1);
    int region0 = 0, region1 = 0;
    recon.FacetRegions(2, region0, region1);
    EXPECT_EQ(region0, 3);
    EXPECT_EQ(region1, 5);

    const int segment = recon.SegmentId(7, 3);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(recon.SegmentId(3, 7), 0);
    EXPECT_EQ(recon.SegmentId(3, 8), 1);
    EXPECT_EQ(recon.segment_nodes.Get(0).first, 3);

    recon.SetPlanarSeed(true, 179.0, 5);
    EXPECT_NEAR(recon.planar_cos, 0.99985, 1e-5);
    recon.SetPlanarSeed(false, 100.0, 2);
    EXPECT_FALSE(recon.planar_seed);
    EXPECT_EQ(recon.planar_angle, 179.0);
    EXPECT_EQ(recon.min_planar_facets, 5);
}

// Segment ids are handed out in the order pairs are first met, whatever the node ids
// (small, negative, huge, far apart), each pair keeps its id either way round, and the
// segments of a facet follow its node order; the passes' results are numbered by them.
TEST(TopoRecon3D, SegmentIdsFollowFirstMeetingWhateverTheNodeIds)
{
    const int pairs[][2] = {{5, 2},       {2, 5},         {-3, 7},      {2000000000, 5}, {7, -3},
                            {INT_MIN, 0}, {0, INT_MAX},   {60000, 2},   {5, 2000000000}, {2, 60001},
                            {0, INT_MIN}, {INT_MAX, 0},   {60001, 2}};
    const int expected[] = {10, 10, 11, 12, 11, 13, 14, 15, 12, 16, 13, 14, 16};
    TopoRecon3D recon(150.0, 10);
    for (std::size_t k = 0; k < std::size(pairs); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recon.SegmentId(pairs[k][0], pairs[k][1]), expected[k]);
        const auto& ends = recon.segment_nodes.Get(expected[k]);
        EXPECT_EQ(ends.first, std::min(pairs[k][0], pairs[k][1]));
        EXPECT_EQ(ends.second, std::max(pairs[k][0], pairs[k][1]));
    }
    recon.AddFacet(4, List<int>{60000, 2, 5}, 0, -1, false);
    recon.BuildSegmentTable();
    EXPECT_EQ(recon.SegmentId(5, 60000), 17);
    for (const int segment : {15, 10, 17}) {
        ASSERT_EQ(recon.segment_facets.Get(segment).Count(), 1);
        EXPECT_EQ(recon.segment_facets.Get(segment)[0], 4);
    }
    EXPECT_FALSE(recon.segment_facets.Contains(11));
}

TEST(TopoRecon3D, TriangulatedBox)
{
    TopoRecon3D recon(151.0, 0);
    Positions positions;
    UsePositions(recon, positions);
    AddTriangulatedBox(recon, positions);
    recon.BuildTopology();
    ASSERT_EQ(recon.faces.Count(), 6);
    for (const auto& face : recon.faces)
        EXPECT_EQ(face->Count(), 2);
    ASSERT_EQ(recon.edges.Count(), 12);
    for (const auto& edge : recon.edges)
        EXPECT_EQ(edge->Count(), 1);
    ASSERT_EQ(recon.vertices.Count(), 8);
    std::set<int> corners;
    for (const auto& vertex : recon.vertices) {
        EXPECT_EQ(vertex->Count(), 1);
        corners.insert((*vertex->begin()).key);
    }
    EXPECT_EQ(corners.size(), 8u);

    // A copy is deep and independent.
    TopoRecon3D copy(recon);
    recon.faces[0]->Clear();
    EXPECT_EQ(copy.faces[0]->Count(), 2);
}

TEST(TopoRecon3D, DihedralRuleNearFlat)
{
    struct Case { double kinkAngle; double dihedral; int faces; };
    const Case cases[] = {
        {179.0, 172.0, 1}, // very smooth: the ten-degree margin passes 180 degrees
        {179.0, 170.0, 2},
        {151.0, 170.0, 1},
        {151.0, 90.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dihedral);
        TopoRecon3D recon(c.kinkAngle, 0);
        Positions positions;
        UsePositions(recon, positions);
        AddHinge(recon, positions, c.dihedral);
        recon.BuildTopology();
        EXPECT_EQ(recon.faces.Count(), c.faces);
    }
}

TEST(TopoRecon3D, RegionsAndOrientation)
{
    // One facet lists the regions the other way round: it stays in the face, flipped.
    TopoRecon3D recon(151.0, 0);
    Positions positions;
    UsePositions(recon, positions);
    AddHinge(recon, positions, 180.0);
    recon.facet_regions.Get(1) = {2, 1};
    recon.facet_regions.Get(0) = {1, 2};
    recon.facet_nodes.Get(1).Reverse();
    recon.BuildTopology();
    ASSERT_EQ(recon.faces.Count(), 1);
    EXPECT_EQ(recon.faces[0]->Get(0), 0);
    EXPECT_EQ(recon.faces[0]->Get(1), 0);
    EXPECT_EQ(recon.facet_regions.Get(0), recon.facet_regions.Get(1));
    // After the reversal both facets run the same way round: the shared edge 0-1 is
    // walked in opposite directions.
    auto runsZeroToOne = [&](int facet) {
        const List<int>& nodes = recon.facet_nodes.Get(facet);
        for (int k = 0; k < 3; ++k)
            if (nodes[k] == 0)
                return nodes[(k + 1) % 3] == 1;
        return false;
    };
    EXPECT_NE(runsZeroToOne(0), runsZeroToOne(1));

    // Another region pair is split off.
    TopoRecon3D split(151.0, 0);
    Positions more;
    UsePositions(split, more);
    AddHinge(split, more, 180.0);
    split.facet_regions.Get(1) = {3, -1};
    split.BuildTopology();
    EXPECT_EQ(split.faces.Count(), 2);
}

TEST(TopoRecon3D, KeptPolygonWholeFace)
{
    TopoRecon3D recon(151.0, 0);
    Positions positions;
    UsePositions(recon, positions);
    AddHinge(recon, positions, 180.0);
    recon.AddKeptPolygon(List<int>{0, 1}, List<int>{0, 3, 1, 2});
    recon.BuildTopology();
    ASSERT_EQ(recon.faces.Count(), 1);
    EXPECT_EQ(recon.faces[0]->Count(), 2);
    for (const int node : {0, 1, 2, 3})
        EXPECT_EQ(recon.node_flags.Get(node), 1);
}

TEST(TopoRecon3D, ChainCutAtCorners)
{
    struct Case { double turn; bool flagged; int edges; };
    const Case cases[] = {
        {40.0, false, 2},
        {20.0, false, 1},
        {170.0, false, 1}, // a hairpin: the test takes the absolute value
        {0.0, true, 2},    // any node flag makes a corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        TopoRecon3D recon(151.0, 0);
        Positions positions;
        UsePositions(recon, positions);
        const double turn = c.turn * 3.14159265358979 / 180.0;
        positions[0] = {-1, 0, 0};
        positions[1] = {0, 0, 0};
        positions[2] = {std::cos(turn), std::sin(turn), 0};
        positions[3] = {-0.5, 0, 1};
        positions[4] = {0.5, 0, 1};
        recon.AddFacet(0, List<int>{0, 1, 3}, 0, -1, false);
        recon.AddFacet(1, List<int>{1, 2, 4}, 0, -1, false);
        recon.BuildSegmentTable();
        if (c.flagged)
            recon.node_flags.Set(1, 2);
        recon.edges.Append(std::make_unique<TopoRecon3D::Group>());
        recon.edges[0]->Set(recon.SegmentId(0, 1), 1);
        recon.edges[0]->Set(recon.SegmentId(1, 2), 1);
        recon.SplitEdgesAtCorners();
        EXPECT_EQ(recon.edges.Count(), c.edges);
    }
}

TEST(TopoRecon3D, EdgeAndVertexGrouping)
{
    // Three faces sharing node chains: faces 0 and 1 meet along the straight chain 0-1-2,
    // the two arcs 3-4-5 and 3-6-5 both lie between faces 0 and 2.
    TopoRecon3D recon(151.0, 0);
    recon.faces.Append(std::make_unique<TopoRecon3D::Group>());
    recon.faces.Append(std::make_unique<TopoRecon3D::Group>());
    recon.edges.Append(std::make_unique<TopoRecon3D::Group>());
    recon.edges.Append(std::make_unique<TopoRecon3D::Group>());
    const int chain = recon.SegmentId(0, 1), chain2 = recon.SegmentId(1, 2);
    const int arcs[4] = {recon.SegmentId(3, 4), recon.SegmentId(4, 5), recon.SegmentId(3, 6), recon.SegmentId(6, 5)};
    for (const int segment : {chain, chain2, arcs[0], arcs[1], arcs[2], arcs[3]})
        recon.edges[0]->Set(segment, 1);
    recon.edges[1]->Set(chain2, 1);
    recon.edges[1]->Set(chain, 1);
    recon.SplitEdgesByFaceSet();
    recon.SplitEdgesByConnectivity();
    recon.RemoveDuplicateEdges();
    std::set<std::set<int>> groups;
    for (const auto& edge : recon.edges)
        groups.insert(Members(*edge));
    EXPECT_EQ(groups, (std::set<std::set<int>>{{chain, chain2}, {arcs[0], arcs[1], arcs[2], arcs[3]}}));
    EXPECT_EQ(recon.edges.Count(), 2);

    // The open chain's two ends end the same edge, so they form one vertex group; the
    // closed loop of arcs gets the first node of its node map.
    recon.BuildEdgeEndVertices();
    recon.SplitVerticesByEdgeSet();
    recon.RemoveDuplicateVertices();
    ASSERT_EQ(recon.vertices.Count(), 2);
    std::set<std::set<int>> vertices;
    for (const auto& vertex : recon.vertices)
        vertices.insert(Members(*vertex));
    EXPECT_EQ(vertices.count({0, 2}), 1u);
    for (const auto& vertex : vertices)
        if (vertex != std::set<int>{0, 2}) {
            ASSERT_EQ(vertex.size(), 1u);
            EXPECT_TRUE(std::set<int>({3, 4, 5, 6}).count(*vertex.begin()));
        }
}

TEST(TopoRecon3D, GroupDump)
{
    TopoRecon3D recon(151.0, 0);
    recon.faces.Append(std::make_unique<TopoRecon3D::Group>());
    recon.faces[0]->Set(4, 0);
    recon.faces[0]->Set(7, 1);
    recon.edges.Append(std::make_unique<TopoRecon3D::Group>());
    recon.edges[0]->Set(0, 1);
    recon.edges[0]->Set(2, 1);
    recon.vertices.Append(std::make_unique<TopoRecon3D::Group>());
    recon.vertices[0]->Set(11, 1);
    // Ten lines; the keys follow the dictionaries' iteration order.
    const std::string expected = "REGIONS: 0\nFACES: 1\n2\n 7 4\nEDGES: 1\n2\n 2 0\nVERTS: 1\n1\n 11\n";

    TempDirectory directory;
    bool written = false;
    {
        const WorkingDirectory inside(directory.path);
        WriteTextFile("test_grp.grp", "an older dump that is longer than the new one\n\n\n\n\n\n\n\n\n\n\n\n");
        written = recon.DumpGroups();
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadTextFile(directory / "test_grp.grp"), expected);

    recon.regions.Append(std::make_unique<TopoRecon3D::Group>());
    recon.regions.Append(std::make_unique<TopoRecon3D::Group>());
    ASSERT_TRUE(recon.DumpGroups((directory / "regions.grp").c_str()));
    EXPECT_EQ(ReadTextFile(directory / "regions.grp").substr(0, 23), "REGIONS: 2\n0\n\n0\n\nFACES:");
    EXPECT_FALSE(recon.DumpGroups((directory / "missing/x.grp").c_str()));
}

TEST(TopoRecon3D, PlanarSeedSplitsLargeFlatClusters)
{
    // A strip of six quads, each split into two facets: the first `flat` quads lie in one
    // plane, every later quad turns by 5 degrees, smooth enough to stay in the face.
    for (const int flat : {2, 3}) {
        SCOPED_TRACE(flat);
        TopoRecon3D recon(151.0, 0);
        recon.SetPlanarSeed(true, 179.0, 5);
        Positions positions;
        UsePositions(recon, positions);
        Trivex along{0, 0, 0};
        for (int column = 0; column <= 6; ++column) {
            positions[2 * column] = along;
            positions[2 * column + 1] = along + Trivex{0, 1, 0};
            const double angle = std::max(0, column - flat + 1) * 5.0 * 3.14159265358979 / 180.0;
            along = along + Trivex{std::cos(angle), 0, std::sin(angle)};
        }
        for (int quad = 0; quad < 6; ++quad) {
            const int a = 2 * quad, b = 2 * quad + 2, c = 2 * quad + 3, d = 2 * quad + 1;
            recon.AddFacet(2 * quad, List<int>{a, b, c}, 0, -1, false);
            recon.AddFacet(2 * quad + 1, List<int>{a, c, d}, 0, -1, false);
        }
        recon.BuildTopology();
        ASSERT_EQ(recon.faces.Count(), flat == 3 ? 2 : 1);
        if (flat == 3) {
            std::set<int> sizes{recon.faces[0]->Count(), recon.faces[1]->Count()};
            EXPECT_EQ(sizes, (std::set<int>{6}));
        }
    }
}

TEST(TopoRecon3D, SplitIntoManyFacesStaysLinear)
{
    // Each turn of the connectivity and kink passes keeps the facets reached from its
    // face's first one and leaves the rest for a later turn: the work must follow the
    // facets, not the facets times the faces (about 75 and 180 times the facets here).
    // 150 panels folded against each other (the kink pass splits them) or apart (the
    // connectivity pass does): a face each.
    for (const bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "apart" : "folded");
        TopoRecon3D recon(150.0, 0);
        Positions positions;
        UsePositions(recon, positions);
        if (apart)
            AddPanelsApart(recon, positions, 150);
        else
            AddFoldedStrip(recon, positions, 149);
        recon.BuildTopology();
        ASSERT_EQ(recon.faces.Count(), 150);
        std::set<int> panels;
        for (const auto& face : recon.faces) {
            const std::set<int> members = Members(*face);
            ASSERT_EQ(members.size(), 2u);
            EXPECT_EQ(*members.begin() % 2, 0);
            EXPECT_EQ(*members.rbegin(), *members.begin() + 1);
            panels.insert(*members.begin() / 2);
        }
        EXPECT_EQ(panels.size(), 150u);
        EXPECT_LE(recon.face_split_work, 20 * 300);
    }
    {
        TopoRecon3D recon(170.0, 0);
        Positions positions;
        UsePositions(recon, positions);
        AddBumpyGrid(recon, positions, 20, 0.03);
        recon.BuildTopology();
        // Every facet in one face; the faces, their order and the order of their facets
        // (which the edge and vertex passes follow) as the pass has always made them.
        std::set<int> all;
        std::size_t members = 0;
        std::uint64_t hash = 1469598103934665603u;
        int largest = 0;
        for (const auto& face : recon.faces) {
            hash = (hash ^ static_cast<std::uint64_t>(face->Count())) * 1099511628211u;
            for (const auto& entry : *face) {
                hash = (hash ^ static_cast<std::uint64_t>(entry.key * 2 + entry.value)) * 1099511628211u;
                all.insert(entry.key);
                ++members;
            }
            largest = std::max(largest, face->Count());
        }
        EXPECT_EQ(members, 800u);
        EXPECT_EQ(all.size(), 800u);
        EXPECT_EQ(recon.faces.Count(), 361);
        EXPECT_EQ(largest, 11);
        EXPECT_EQ(hash, 0x2dca54eb12085e49u);
        EXPECT_EQ(recon.edges.Count(), 795);
        EXPECT_EQ(recon.vertices.Count(), 435);
        EXPECT_LE(recon.face_split_work, 20 * 800);
    }
}

TEST(TopoRecon3D, SplitIntoManyRegionPairsStaysLinear)
{
    // Each turn of the region pass keeps the facets of its face's first one's region pair
    // and leaves the rest for a later turn: the work must follow the facets, not the facets
    // times the faces (about 75 times the facets here). 150 panels of two facets, the second
    // turned round against the first, with a region pair each or all with one.
    struct Case {
        int pairs;
        std::uint64_t hash; ///< the faces, their order and the order of their facets as
                            ///< the pass has always made them
    };
    const Case cases[] = {{150, 0x738ffab352dda8a5u}, {1, 0x38c21a8c48287e0du}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs);
        TopoRecon3D recon(150.0, 0);
        for (int facet = 0; facet < 300; ++facet) {
            const int region = facet / 2 % c.pairs + 1;
            recon.AddFacet(facet, List<int>{facet, facet + 1, facet + 2}, facet % 2 ? 0 : region, facet % 2 ? region : 0,
                           false);
        }
        recon.SplitFacesByRegion();
        ASSERT_EQ(recon.faces.Count(), c.pairs);
        std::uint64_t hash = 1469598103934665603u;
        for (const auto& face : recon.faces) {
            const std::set<int> members = Members(*face);
            ASSERT_EQ(members.size(), 300u / c.pairs);
            EXPECT_EQ(*members.begin() % 2, 0);
            EXPECT_EQ(*members.rbegin(), *members.begin() + 300 / c.pairs - 1);
            // Every facet of a face sees the same region on its side.
            std::set<int> inside;
            hash = (hash ^ static_cast<std::uint64_t>(face->Count())) * 1099511628211u;
            for (const auto& entry : *face) {
                int region0 = 0, region1 = 0;
                recon.FacetRegions(entry.key, region0, region1);
                inside.insert(entry.value == 0 ? region0 : region1);
                hash = (hash ^ static_cast<std::uint64_t>(entry.key * 2 + entry.value)) * 1099511628211u;
            }
            EXPECT_EQ(inside.size(), 1u);
        }
        EXPECT_EQ(hash, c.hash);
        EXPECT_LE(recon.region_split_work, 20 * 300);
    }
}
