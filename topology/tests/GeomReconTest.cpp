/*
 * Builds small geometries by hand or through a FemModel, reconstructs them and checks the facets,
 * edges, patches, regions and queries that result. The usual path is AddNode, then AddElement for
 * volume mode or AddSurfaceFacet for surface mode, then Reconstruct, after which recon,
 * edge_records and facet_patches are read. Region -1 stands for the outside. The models are small
 * enough for the expected counts to be worked out by hand. Repeated ids, nodes that were not added
 * and incomplete front-end input are expected to throw.
 */
#include "topology/GeomRecon.h"

#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <set>
#include <vector>
#include <numbers>

using namespace ZTools;

namespace {


GeomRecon::NodeInput NodeAt(int id, double x, double y, double z, bool retained = false)
{
    return {id, Trivex(x, y, z), retained};
}

/// The unit brick: node i + 1 at x = bit 0, y = bit 1, z = bit 2 of i.
void AddUnitBrick(GeomRecon& geometry, int property = 0)
{
    GeomRecon::ElemInput brick;
    brick.id = 1;
    brick.property = property;
    brick.kind = 3;
    for (int i = 0; i < 8; ++i) {
        // For i = 5, binary 101, this adds node 6 at (1, 0, 1).
        geometry.AddNode(NodeAt(i + 1, i & 1, (i >> 1) & 1, (i >> 2) & 1));
        brick.nodes[i] = i + 1;
    }
    geometry.AddElement(brick);
}

// Collects the keys in a sorted set, so that comparisons do not depend on the order in which the
// table hands out its entries.
std::set<int> Keys(const Dict<int, List<int>>& table)
{
    std::set<int> keys;
    for (const auto& entry : table)
        keys.insert(entry.key);
    return keys;
}

/// The surface of the cube [0, n]^3 as n x n unit quadrilaterals per side (surface mode,
/// region 0 inside), node ids from the lattice position.
void AddCubeSurface(GeomRecon& geometry, int n)
{
    // With n = 3 the position (1, 2, 3) gets id 1 + 1 + 4 * (2 + 4 * 3) = 58. Interior positions
    // use up ids too but get no node, so the ids have gaps once n is 2 or more.
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                if (i == 0 || j == 0 || k == 0 || i == n || j == n || k == n)
                    geometry.AddNode(NodeAt(id(i, j, k), i, j, k));
    int facet = 1;
    for (int axis = 0; axis < 3; ++axis) {
        for (int level : {0, n}) {
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    int corners[4];
                    // Steps round the unit square, so that consecutive corners are neighbours and
                    // the quadrilateral does not cross itself.
                    const int offsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    for (int c = 0; c < 4; ++c) {
                        int p[3];
                        p[axis] = level;
                        p[(axis + 1) % 3] = a + offsets[c][0];
                        p[(axis + 2) % 3] = b + offsets[c][1];
                        corners[c] = id(p[0], p[1], p[2]);
                    }
                    // The corner order gives a right-hand normal along +axis, which points outward
                    // at level n but inward at level 0. Swapping corners 1 and 3 reverses the
                    // winding there: on z = 0 the order (0,0), (1,0), (1,1), (0,1) becomes (0,0),
                    // (0,1), (1,1), (1,0), with normal -z. Without it the surface would not be
                    // oriented consistently and the solid angles of opposite sides would cancel.
                    if (level == 0)
                        std::swap(corners[1], corners[3]);
                    geometry.AddSurfaceFacet(facet++, 4, corners, 0, -1, false);
                }
            }
        }
    }
}

} // namespace

// Each of the six sides is cut into two triangles, so the ids run from 1 to 12, with an odd id and
// the next even one forming a side.
TEST(GeomRecon, BrickGivesTwelveFacetsNumberedInPairs)
{
    GeomRecon geometry;
    AddUnitBrick(geometry);
    geometry.Reconstruct(false);
    const TopoRecon3D& recon = *geometry.recon;
    std::set<int> expected;
    for (int id = 1; id <= 12; ++id)
        expected.insert(id);
    EXPECT_EQ(Keys(recon.facet_nodes), expected);
    // The two halves of one side share the diagonal of their quadrilateral.
    for (int odd = 1; odd <= 11; odd += 2) {
        const List<int>& first = recon.FacetNodes(odd);
        const List<int>& second = recon.FacetNodes(odd + 1);
        // A side a, b, c, d is cut into a, b, c and a, c, d. The diagonal a-c is therefore entries
        // 0 and 2 of the first half and entries 0 and 1 of the second.
        EXPECT_EQ(first[0], second[0]);
        EXPECT_EQ(first[2], second[1]);
    }
    EXPECT_EQ(recon.faces.Count(), 6);
    // Twelve triangles have 36 / 2 = 18 distinct sides. Six of them are diagonals inside a flat
    // side and must not count as edges, which leaves the 12 of the box.
    EXPECT_EQ(recon.edges.Count(), 12);
    EXPECT_EQ(geometry.edge_records.Count(), 12);
    EXPECT_EQ(geometry.facet_patches.Count(), 12);
    EXPECT_EQ(geometry.surface_nodes.Count(), 8);
    Dict<int, int> regions = geometry.RegionIds();
    // The brick's own region and the outside.
    EXPECT_EQ(regions.Count(), 2);
    EXPECT_TRUE(regions.Contains(-1));
}

TEST(GeomRecon, CollapsedQuadrilateralsBecomeTrianglesOrAreDropped)
{
    // Corners 1 and 2 share a position, and so do 5 and 6: the sides z = 0 and z = 1 lose
    // one side each and become triangles; the side y = 0 loses two and is dropped.
    GeomRecon geometry;
    GeomRecon::ElemInput brick;
    brick.id = 1;
    brick.kind = 3;
    for (int i = 0; i < 8; ++i) {
        // Nodes 2 and 6 are moved onto nodes 1 and 5. They keep their own ids, so the collapse has
        // to be recognised by position.
        const double x = (i == 1 || i == 5) ? 0.0 : i & 1;
        geometry.AddNode(NodeAt(i + 1, x, (i >> 1) & 1, (i >> 2) & 1));
        brick.nodes[i] = i + 1;
    }
    geometry.AddElement(brick);
    geometry.Reconstruct(false);
    const TopoRecon3D& recon = *geometry.recon;
    // The sides x = 0, x = 1 and y = 1 stay whole and give two triangles each; z = 0 and z = 1
    // give one each.
    EXPECT_EQ(recon.facet_nodes.Count(), 3 * 2 + 2);
    int triangles = 0;
    for (const auto& entry : recon.facet_nodes) {
        // Three distinct ids per facet prove that no triangle was left with a repeated corner.
        std::set<int> corners(&entry.value[0], &entry.value[0] + entry.value.Count());
        EXPECT_EQ(corners.size(), 3u);
        // Looks for the triangles left from z = 0 and z = 1, which hold one node of a collapsed
        // pair. A half of a whole side, such as 1, 3, 7 on x = 0, passes the corner conditions as
        // well, so the test on the key confines the count to ids after the first six.
        if (!(corners.count(1) && corners.count(2)) && !(corners.count(5) && corners.count(6))
            && (corners.count(1) + corners.count(2) + corners.count(5) + corners.count(6)) == 1
            && entry.key > 6)
            ++triangles;
    }
    EXPECT_EQ(triangles, 2);
}

TEST(CollapseList, GroupsJoinNodesOfCollapsedSides)
{
    struct Case {
        const char* name;
        std::vector<std::array<int, 2>> sides;
        int groups;
        int representative;
        int faces;
    };
    // In the ring, sides 1-2 and 3-4 first form two groups, 2-3 joins them into one, and 4-1 then
    // falls within a single group and must not open another. The number of faces follows the calls
    // to Add, so adding the same pair twice still gives two faces.
    const Case cases[] = {
        {"same pair twice", {{1, 2}, {1, 2}}, 1, 1, 2},
        {"ring", {{1, 2}, {3, 4}, {2, 3}, {4, 1}}, 1, 1, 4},
        {"apart", {{1, 2}, {3, 4}}, 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollapseList list;
        for (const auto& side : c.sides)
            list.Add(side[0], side[1], 10, 11, 0, -1, false);
        EXPECT_EQ(list.groups.Count(), c.groups);
        EXPECT_EQ(list.groups[0].id, c.representative);
        const List<CollapseList::Face> faces = list.Faces();
        ASSERT_EQ(faces.Count(), c.faces);
        // The collapsed side is replaced by its group's representative, and the two opposite
        // corners 10 and 11 follow in the order they were given.
        EXPECT_EQ(faces[0].nodes[0], c.representative);
        EXPECT_EQ(faces[0].nodes[1], 10);
        EXPECT_EQ(faces[0].nodes[2], 11);
    }
}

// Ten facets take ids 1 to 10, and facet 4 is the one quadrilateral: 4, 5, 6, 1. Its first half
// keeps id 4, and its second half, 4, 6, 1, must take 11 so that it does not overwrite a facet
// already given.
TEST(GeomRecon, SurfaceModeQuadrilateralTakesNextFreeId)
{
    GeomRecon geometry;
    for (int node = 1; node <= 12; ++node)
        geometry.AddNode(NodeAt(node, node, node * node % 7, node % 3));
    for (int facet = 1; facet <= 10; ++facet) {
        // A triangle marks its unused fourth slot with -1. Facet 10 reaches node 12, which is why
        // twelve nodes are added.
        const int corners[4] = {facet, facet + 1, facet + 2, facet == 4 ? 1 : -1};
        geometry.AddSurfaceFacet(facet, facet == 4 ? 4 : 3, corners, 0, -1, false);
    }
    EXPECT_FALSE(geometry.volume_mode);
    geometry.Reconstruct(false);
    std::set<int> expected;
    for (int id = 1; id <= 11; ++id)
        expected.insert(id);
    EXPECT_EQ(Keys(geometry.recon->facet_nodes), expected);
    const List<int>& second = geometry.recon->FacetNodes(11);
    EXPECT_EQ(second[0], 4);
    EXPECT_EQ(second[1], 6);
    EXPECT_EQ(second[2], 1);
}

TEST(GeomRecon, DuplicatesAndUnknownNodesThrow)
{
    GeomRecon geometry;
    geometry.AddNode(NodeAt(1, 0, 0, 0));
    EXPECT_THROW(geometry.AddNode(NodeAt(1, 5, 0, 0)), DuplicateNodeId);
    // The second node's position is stored even though the call throws, so a caller who catches
    // the exception finds x = 5 and not 0.
    EXPECT_EQ(geometry.nodes.Get(1).x, 5.0);
    // The assignment yields geometry itself, so the brick goes into a freshly emptied object and
    // its node 1 does not clash with the one above.
    AddUnitBrick(geometry = GeomRecon());
    GeomRecon::ElemInput again;
    again.id = 1;
    again.kind = 0;
    // The id alone decides: the element is refused although its kind differs from the brick's.
    EXPECT_THROW(geometry.AddElement(again), DuplicateElemId);

    GeomRecon missing;
    missing.AddNode(NodeAt(1, 0, 0, 0));
    missing.AddNode(NodeAt(2, 1, 0, 0));
    // Node 3 was not added. AddSurfaceFacet accepts the facet all the same, and the unknown node
    // comes to light in Reconstruct.
    const int corners[4] = {1, 2, 3, -1};
    missing.AddSurfaceFacet(1, 3, corners, 0, -1, false);
    EXPECT_THROW(missing.Reconstruct(false), GeomReconException);
}

TEST(GeomRecon, ReportWarnsAboutExtremeFacetSizes)
{
    for (bool report : {false, true}) {
        SCOPED_TRACE(report);
        // Created anew on each pass, so the messages of one pass are not counted in the other.
        WarningCapture capture;
        GeomRecon geometry;
        GeomRecon::ElemInput brick;
        brick.id = 1;
        brick.kind = 3;
        for (int i = 0; i < 8; ++i) {
            // A slab 1e-4 thick and 1000 on its other sides. The triangles on its broad sides have
            // area 500000 and those on its narrow sides 0.05, so both extremes occur in one model.
            geometry.AddNode(NodeAt(i + 1, (i & 1) * 1e-4, ((i >> 1) & 1) * 1000.0, ((i >> 2) & 1) * 1000.0));
            brick.nodes[i] = i + 1;
        }
        geometry.AddElement(brick);
        geometry.Reconstruct(report);
        EXPECT_EQ(capture.Messages().size(), report ? 2u : 0u);
    }
}

// Changes and reconstructs a copy, lets it be destroyed, and then checks that the source still has
// its edges and can still answer queries.
TEST(GeomRecon, CopyIsIndependent)
{
    GeomRecon source;
    AddCubeSurface(source, 1);
    source.Reconstruct(false);
    const int edges = source.edge_records.Count();
    {
        GeomRecon copy(source);
        copy.SetKinkAngle(100.0);
        copy.Reconstruct(false);
        EXPECT_EQ(copy.facet_patches.Count(), source.facet_patches.Count());
    }
    EXPECT_EQ(source.edge_records.Count(), edges);
    // This pointer refers to a member of the object that owns it. Carried over unchanged between
    // two objects, it would dangle once the other one was gone, so the source's must still point
    // at its own context after the copy's scope has ended.
    EXPECT_EQ(source.recon->edge_frame_data, &source.callback_context);
    List<bool> flags;
    // The unit cube does not reach (5, 5, 5), so a source that is still intact reports the point
    // as outside.
    source.PointsInside(List<Trivex>{Trivex(5, 5, 5)}, flags, true);
    EXPECT_FALSE(flags[0]);
}

// ---------------------------------------------------------------- edge curves

TEST(GeomReconCurves, ChainSampleCounts)
{
    struct Case {
        const char* name;
        std::vector<double> lengths;
        int samples;
    };
    // The counts include the starting point. In the third case the start, one sample for length 1,
    // two for 1.25 and one for 1.2 make five. A chain without length gives an empty list rather
    // than one repeated point.
    const Case cases[] = {
        {"five unit segments", {1, 1, 1, 1, 1}, 6},
        {"0.1 and 2000", {0.1, 2000}, 1001},
        {"1.25 h gives two, 1.2 h one", {1, 1.25, 1.2}, 1 + 1 + 2 + 1},
        {"no length", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<Trivex> chain{Trivex()};
        double x = 0.0;
        for (double length : c.lengths)
            chain.Append(Trivex(x += length, 0, 0));
        const List<Trivex> samples = GeomRecon::ChainSamples(chain);
        ASSERT_EQ(samples.Count(), c.samples);
        // An empty result has no first or last sample to look at.
        if (c.samples > 0) {
            EXPECT_EQ(samples[-1].x, x);
            EXPECT_EQ(samples[0].x, 0.0);
        }
    }
    // The short segment of the second case adds no sample: the first one after the start
    // already lies on the long segment.
    const List<Trivex> samples = GeomRecon::ChainSamples(List<Trivex>{Trivex(), Trivex(0.1, 0, 0), Trivex(2000.1, 0, 0)});
    EXPECT_GT(samples[1].x, 0.1);
}

TEST(GeomReconCurves, BoxEdgesRunBetweenTheirEndNodes)
{
    GeomRecon geometry;
    AddUnitBrick(geometry);
    geometry.Reconstruct(false);
    for (const auto& entry : geometry.edge_records) {
        const GeomRecon::EdgeRec& record = entry.value;
        ASSERT_TRUE(record.curve);
        // A box edge runs from one corner to another; equal end nodes would mean a closed loop.
        EXPECT_NE(record.first_node, record.last_node);
        // The curve's parameter runs from 0 at first_node to 1 at last_node, so its direction has
        // to match the order of the record's nodes.
        const Trivex start = record.curve->Evaluate(0.0);
        const Trivex end = record.curve->Evaluate(1.0);
        EXPECT_LT(start.Distance(geometry.nodes.Get(record.first_node)), 1e-6);
        EXPECT_LT(end.Distance(geometry.nodes.Get(record.last_node)), 1e-6);
        // The lookup from segments back to edges must know the segments that the edge records
        // list.
        EXPECT_TRUE(geometry.segment_edge.Contains(record.segments[0].segment));
    }
    // Flat sides give flat patches: a patch's centre lies on its facet's plane.
    for (const auto& entry : geometry.facet_patches) {
        const List<int>& corners = geometry.recon->FacetNodes(entry.key);
        const Trivex a = geometry.nodes.Get(corners[0]);
        const Trivex n = (geometry.nodes.Get(corners[1]) - a).Cross(geometry.nodes.Get(corners[2]) - a).Normalized();
        // The dot product with the unit normal is the distance of the patch's centre from the
        // facet's plane.
        EXPECT_NEAR((entry.value->Evaluate(1.0 / 3, 1.0 / 3) - a).Dot(n), 0.0, 1e-9);
    }
}

// ---------------------------------------------------------------- surface queries

TEST(GeomReconQueries, CornerOfTwoPerpendicularFacetsGetsHalfwayNormal)
{
    GeomRecon geometry;
    geometry.AddNode(NodeAt(1, 0, 0, 0));
    geometry.AddNode(NodeAt(2, 1, 0, 0));
    geometry.AddNode(NodeAt(3, 0, 1, 0));
    geometry.AddNode(NodeAt(4, 0, 0, 1));
    const int flat[4] = {1, 2, 3, -1};
    // The winding 1, 4, 2 gives (0, 0, 1) x (1, 0, 0) = +y, while 1, 2, 3 gives +z. The two
    // triangles have the same area and the same angle at node 1, so they count equally there.
    const int upright[4] = {1, 4, 2, -1};
    geometry.AddSurfaceFacet(1, 3, flat, 0, -1, false);
    geometry.AddSurfaceFacet(2, 3, upright, 0, -1, false);
    geometry.Reconstruct(false);
    Trivex position, normal;
    ASSERT_TRUE(geometry.NodeNormal(1, position, normal));
    EXPECT_EQ(position.Distance(Trivex()), 0.0);
    EXPECT_NEAR(normal.x, 0.0, 1e-15);
    // The mean of +y and +z is (0, 0.5, 0.5), of length 0.707. NodeNormal returns it without
    // scaling to unit length, so callers who need a unit vector must normalize it themselves.
    EXPECT_NEAR(normal.y, 0.5, 1e-15);
    EXPECT_NEAR(normal.z, 0.5, 1e-15);
    EXPECT_NEAR(normal.Length(), std::sqrt(2.0) / 2, 1e-15);

    Trivex untouched(7, 7, 7);
    // For an unknown node the call returns false and leaves the output arguments as they were.
    EXPECT_FALSE(geometry.NodeNormal(99, untouched, untouched));
    EXPECT_EQ(untouched.x, 7.0);
}

TEST(GeomReconQueries, BoundaryFacetsShowAFacetAddedAfterTheFirstAsking)
{
    GeomRecon geometry;
    geometry.AddNode(NodeAt(1, 0, 0, 0));
    geometry.AddNode(NodeAt(2, 1, 0, 0));
    geometry.AddNode(NodeAt(3, 0, 1, 0));
    geometry.AddNode(NodeAt(4, 0, 0, 1));
    const int flat[4] = {1, 2, 3, -1};
    const int upright[4] = {1, 4, 2, -1};
    geometry.AddSurfaceFacet(1, 3, flat, 0, -1, false);
    // The ids are sorted because the cursor's own order is not part of what is checked.
    auto ids = [&] {
        std::vector<int> found;
        for (GeomRecon::FacetCursor facet = geometry.BoundaryFacets(); !facet.AtEnd(); facet.Next())
            found.push_back(facet.Facet());
        std::sort(found.begin(), found.end());
        return found;
    };
    // This first asking comes before Reconstruct has run and already has to show facet 1. Whatever
    // it builds for that must not hide the facet added next.
    EXPECT_EQ(ids(), std::vector<int>({1}));
    geometry.AddSurfaceFacet(2, 3, upright, 0, -1, false);
    geometry.Reconstruct(false);
    EXPECT_EQ(ids(), std::vector<int>({1, 2}));
}

TEST(GeomReconQueries, MidsideNodeIsNoCornerNode)
{
    WarningCapture capture;
    GeomRecon geometry;
    GeomRecon::ElemInput tet;
    tet.id = 1;
    tet.kind = 0;
    tet.quadratic = 1;
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        geometry.AddNode(NodeAt(i + 1, corners[i][0], corners[i][1], corners[i][2]));
        tet.nodes[i] = i + 1;
    }
    const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    // Maps an edge of the table above to the element's slot for its midside node. Edge 3 joins
    // corners 0 and 3, so node 14, at (0, 0, 0.5), goes into slot 9.
    const int midsideIndex[6] = {4, 5, 6, 9, 8, 7};
    for (int e = 0; e < 6; ++e) {
        const Trivex mid = (geometry.nodes.Get(edges[e][0] + 1) + geometry.nodes.Get(edges[e][1] + 1)) * 0.5;
        geometry.AddNode(NodeAt(11 + e, mid.x, mid.y, mid.z));
        tet.nodes[midsideIndex[e]] = 11 + e;
    }
    geometry.AddElement(tet);
    geometry.Reconstruct(false);
    // Four corners and six midside nodes: midside nodes count as surface nodes, although
    // NodeNormal answers for corners alone.
    EXPECT_EQ(geometry.surface_nodes.Count(), 10);
    Trivex position, normal;
    EXPECT_FALSE(geometry.NodeNormal(11, position, normal));
    // Exactly one message also shows that Reconstruct gave no warning; without this check, reading
    // entry 0 could run past an empty list.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0], "WARNING Surface node exists, but is not a corner node");
    EXPECT_TRUE(geometry.NodeNormal(1, position, normal));
}

TEST(GeomReconQueries, RegionPatchSetsOrientFacetsTowardTheirRegion)
{
    GeomRecon geometry;
    geometry.AddNode(NodeAt(1, 0, 0, 0));
    geometry.AddNode(NodeAt(2, 1, 0, 0));
    geometry.AddNode(NodeAt(3, 0, 1, 0));
    const int corners[4] = {1, 2, 3, -1};
    // The facet has region 1 on one side and region 2 on the other, so both regions need a patch
    // for it, but with opposite directions.
    geometry.AddSurfaceFacet(1, 3, corners, 1, 2, false);
    geometry.Reconstruct(false);
    const CubicBezSurf& patch = *geometry.facet_patches.Get(1);
    RegionPatchSet two = MakeRegionPatchSet(2, *geometry.recon, geometry.facet_patches);
    RegionPatchSet one = MakeRegionPatchSet(1, *geometry.recon, geometry.facet_patches);
    RegionPatchSet none = MakeRegionPatchSet(-1, *geometry.recon, geometry.facet_patches);
    ASSERT_EQ(two.count, 1);
    ASSERT_EQ(one.count, 1);
    // The facet does not border the outside, so the set for -1 stays empty.
    EXPECT_EQ(none.count, 0);
    // Region 2 takes the patch as it stands, so its first control point is in the same place.
    EXPECT_EQ(two.facet_patch.Get(1)->controlPoints[0].Distance(patch.controlPoints[0]), 0.0);
    EXPECT_GT(one.facet_patch.Get(1)->Normal(0.3, 0.3).Dot(patch.Normal(0.3, 0.3)), 0.0 - 1.0);
    // For region 1 the patch is reversed, and its normal at the same parameters points the other
    // way.
    EXPECT_LT(one.facet_patch.Get(1)->Normal(0.3, 0.3).Dot(patch.Normal(0.3, 0.3)), 0.0);
}

TEST(GeomReconQueries, RegionMaterialsAndCorners)
{
    // Volume mode: a region's material is its elements' property.
    GeomRecon bricks;
    AddUnitBrick(bricks, 7);
    // Before Reconstruct there are no corner nodes, and asking for them gives an empty table.
    EXPECT_EQ(bricks.CornerNodes().Count(), 0);
    bricks.Reconstruct(false);
    // The brick was given property 7. The outside has no elements and reports -1.
    for (const auto& region : bricks.RegionIds())
        EXPECT_EQ(bricks.RegionMaterial(region.key), region.key == -1 ? -1 : 7) << region.key;
    std::set<int> corners;
    for (const auto& node : bricks.CornerNodes())
        corners.insert(node.key);
    EXPECT_EQ(corners, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Surface mode: the material recorded for the region, none where nothing was recorded.
    GeomRecon surface;
    AddCubeSurface(surface, 1);
    surface.SetRegionMaterial(0, 4);
    surface.Reconstruct(false);
    EXPECT_EQ(surface.RegionMaterial(0), 4);
    // An unknown region gives -1, the same answer as the outside, and does not throw.
    EXPECT_EQ(surface.RegionMaterial(3), -1);
    EXPECT_EQ(surface.RegionMaterial(-1), -1);
    EXPECT_EQ(surface.CornerNodes().Count(), 8);
}

// ---------------------------------------------------------------- containment

TEST(GeomReconContainment, TriangleSolidAngleSign)
{
    const Trivex t0(1, 0, 0), t1(0, 1, 0), t2(0, 0, 1);
    // Seen from the origin the triangle covers one octant, 4π / 8 = π / 2. The sign is negative
    // where the right-hand normal points away from the viewer, positive from the other side, and
    // flips when two corners change places.
    EXPECT_NEAR(TriangleSolidAngle(Trivex(), t0, t1, t2), -std::numbers::pi / 2, 1e-12);
    EXPECT_GT(TriangleSolidAngle(Trivex(1, 1, 1), t0, t1, t2), 0.0);
    EXPECT_NEAR(TriangleSolidAngle(Trivex(), t0, t2, t1), std::numbers::pi / 2, 1e-12);
}

TEST(GeomReconContainment, PointsInsideAClosedCube)
{
    GeomRecon geometry;
    AddCubeSurface(geometry, 3);
    geometry.Reconstruct(false);
    // From the centre every flat patch is small enough to be taken whole, and the sum is 4π.
    const Trivex centre(1.5, 1.5, 1.5);
    double sum = 0.0;
    for (const auto& entry : geometry.facet_patches) {
        // Control points 0, 6 and 9 serve as the patch's three corners.
        const Trivex* p = entry.value->controlPoints;
        const double angle = TriangleSolidAngle(centre, p[0], p[6], p[9]);
        // There are 6 * 9 * 2 = 108 patches, so their average share of the sphere is about 0.116.
        EXPECT_LT(std::fabs(angle), 0.25);
        sum += angle;
    }
    // The sign of the sum depends on the winding of the surface, so the magnitude is compared.
    EXPECT_NEAR(std::fabs(sum), 4 * std::numbers::pi, 1e-9);
    struct Case {
        const char* name;
        Trivex point;
        bool refine;
        bool inside;
    };
    // Without refinement, a point 1e-3 outside a face still counts as inside, like the one 1e-3
    // within it. Code that needs the exact side near the surface has to ask for refinement. A
    // point on a corner counts as inside.
    const Case cases[] = {
        {"centre", {1.5, 1.5, 1.5}, true, true},
        {"far away", {10, 10, 10}, true, false},
        {"far away, no refinement", {10, -10, 10}, false, false},
        {"just outside a face, no refinement", {1.5, 1.5, -1e-3}, false, true},
        {"just inside a face, no refinement", {1.5, 1.5, 1e-3}, false, true},
        {"at a corner", {0, 0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<bool> flags;
        geometry.PointsInside(List<Trivex>{c.point}, flags, c.refine);
        ASSERT_EQ(flags.Count(), 1);
        EXPECT_EQ(flags[0], c.inside);
    }
    // Starts with one entry to show that the result replaces the list's contents: no points must
    // give no flags.
    List<bool> flags{true};
    geometry.PointsInside(List<Trivex>(), flags, true);
    EXPECT_EQ(flags.Count(), 0);
    Dict<int, int> excluded;
    // Region 0 is the cube's inside, so leaving it out turns the centre from inside to not inside.
    excluded.Set(0, 0);
    geometry.PointsInsideExcluding(List<Trivex>{Trivex(1.5, 1.5, 1.5)}, flags, excluded, true);
    ASSERT_EQ(flags.Count(), 1);
    EXPECT_FALSE(flags[0]);
}

// ---------------------------------------------------------------- FE model front ends

TEST(GeomReconFromFemModel, SectionsMergeIntoRegions)
{
    FemModel model;
    // Sections 1 and 2 have the same kind and material and may merge; section 3 has the same
    // material but another kind.
    const int kinds[3] = {0, 0, 1};
    for (int s = 0; s < 3; ++s) {
        Fem::Section& section = model.AddSection(s + 1);
        section.kind = kinds[s];
        section.matId = 7;
    }
    // Four separate tetrahedra with sections 1, 2, 3 and the unknown 9.
    const int properties[4] = {1, 2, 3, 9};
    const double corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int e = 0; e < 4; ++e) {
        List<int> nodeIds;
        for (int i = 0; i < 4; ++i) {
            const int id = 4 * e + i + 1;
            // Each tetrahedron has its own nodes and lies 2 further along x than the last, so no
            // faces are shared and 4 * 4 = 16 facets remain.
            model.AddNode(id, Trivex(corners[i][0] + 2 * e, corners[i][1], corners[i][2]), 0);
            nodeIds.Append(id);
        }
        model.AddElem(e + 1, properties[e], 0, nodeIds);
    }
    auto retained = std::make_unique<Fem::AttrTable>();
    // The attribute's presence marks the node, not its value: 0 still puts node 6 into node_flags.
    retained->SetInt("Retain", 0);
    model.nodes.Get(6).attrs = std::move(retained);
    // An element of type 14 is not a volume element here and is passed over, so element_ids stays
    // at 4.
    model.AddElem(5, 1, 14, List<int>{1, 2, 3, 4});
    for (bool merge : {true, false}) {
        SCOPED_TRACE(merge);
        GeomRecon geometry;
        // The last argument asks for reconstruction within the call, which is why recon can be
        // read straight away.
        ApplyGeomRecon(model, geometry, merge, true);
        EXPECT_EQ(geometry.element_ids.Count(), 4);
        EXPECT_EQ(geometry.recon->facet_nodes.Count(), 16);
        const Dict<int, int>& property = geometry.boundary->element_property;
        if (merge) {
            // Sections 1 and 2 (same type and material) share a region number, 3 has another.
            EXPECT_EQ(property.Get(1), property.Get(2));
            EXPECT_NE(property.Get(1), property.Get(3));
            EXPECT_EQ(std::set<int>({property.Get(1), property.Get(3)}), std::set<int>({1, 2}));
        } else {
            EXPECT_EQ(property.Get(1), 1);
            EXPECT_EQ(property.Get(2), 2);
            EXPECT_EQ(property.Get(3), 3);
        }
        // Without a section to look up, property 9 is kept as it is, whether or not sections
        // merge.
        EXPECT_EQ(property.Get(4), 9);
        EXPECT_TRUE(geometry.node_flags.Contains(6));
        EXPECT_FALSE(geometry.node_flags.Contains(1));
    }
    // Four nodes do not satisfy type 7, and the whole call throws. The element is added after the
    // loop because both passes share the model.
    model.AddElem(6, 1, 7, List<int>{1, 2, 3, 4});
    GeomRecon shortElement;
    EXPECT_THROW(ApplyGeomRecon(model, shortElement, false, false), GeomReconException);
}

std::vector<int> AsVector(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// The face adjacency of the elements is let go once the boundary is built;
// reconstructing again, or a copy, still finds the same boundary.
TEST(GeomReconFromFemModel, TheBoundaryOutlivesTheFaceAdjacency)
{
    FemModel model;
    const double corners[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int i = 0; i < 5; ++i)
        model.AddNode(i + 1, Trivex(corners[i][0], corners[i][1], corners[i][2]), 0);
    model.AddElem(1, 1, 0, List<int>{1, 2, 3, 4});
    model.AddElem(2, 1, 0, List<int>{2, 3, 4, 5});
    GeomRecon geometry;
    ApplyGeomRecon(model, geometry, false, false);
    // Two tetrahedra have 4 + 4 faces and share 2, 3, 4, which leaves 7.
    EXPECT_EQ(geometry.topology.Faces().Count(), 7);
    geometry.Reconstruct(false);
    EXPECT_EQ(geometry.topology.Faces().Count(), 0);
    EXPECT_EQ(geometry.topology.ElementFaces().Count(), 0);
    // Held as a table of its own and not a reference, because geometry is reconstructed again
    // before the comparison.
    const Dict<int, List<int>> facets = geometry.recon->facet_nodes;
    ASSERT_EQ(facets.Count(), 6);   // the shared face is inside
    // Made after the adjacency was let go, so the copy has to manage with the boundary alone.
    GeomRecon copy(geometry);
    copy.Reconstruct(false);
    geometry.Reconstruct(false);
    for (const GeomRecon* made : {&geometry, &copy}) {
        ASSERT_EQ(made->recon->facet_nodes.Count(), facets.Count());
        for (const auto entry : facets)
            EXPECT_EQ(AsVector(made->recon->facet_nodes.Get(entry.key)), AsVector(entry.value));
    }
}

TEST(GeomReconFromFemModel, SurfaceModelReportsShortestEdge)
{
    FemModel model;
    const double side = 2.5;
    // A grid of three by two nodes, 2.5 apart: node 5 lies at (2.5, 2.5).
    for (int i = 0; i < 6; ++i)
        model.AddNode(i + 1, Trivex((i % 3) * side, (i / 3) * side, 0), 0);
    model.AddElem(1, 1, 14, List<int>{1, 2, 5, 4});
    // Nodes 7, 8 and 9 are not in the model. The facet takes the three corners and leaves the
    // rest, so its fourth slot becomes -1.
    model.AddElem(2, 1, 13, List<int>{2, 3, 6, 7, 8, 9});
    model.AddElem(3, 1, 0, List<int>{1, 2, 3, 4});
    Dict<int, int> region0, region1, kept;
    region0.Set(1, 0);
    region0.Set(2, 0);
    region1.Set(1, -1);
    region1.Set(2, -1);
    // Here the value decides, not the presence: 5 marks facet 1 as retained, while 0 leaves facet
    // 2 unmarked.
    kept.Set(1, 5);
    kept.Set(2, 0);
    model.attrs.SetIntMap("FacetRgn0", region0);
    model.attrs.SetIntMap("FacetRgn1", region1);
    model.attrs.SetIntMap("RetainedFacets", kept);

    testing::internal::CaptureStdout();
    GeomRecon geometry;
    GeomReconFromSurfFemModel(model, geometry);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Surf Recon: start\n"), std::string::npos);
    EXPECT_NE(out.find("THE SHORTEST EDGE IS 2.5\n"), std::string::npos);
    EXPECT_NE(out.find("unknown elemend type in GeomReconFromSurfFemModel\n"), std::string::npos);
    EXPECT_FALSE(geometry.volume_mode);
    // The volume element 3 is reported on standard output and skipped without an exception.
    ASSERT_EQ(geometry.surface_facets->Count(), 2);
    EXPECT_TRUE(geometry.surface_facets->Get(1).retained);
    EXPECT_EQ(geometry.surface_facets->Get(1).nodes[3], 4);
    EXPECT_EQ(geometry.surface_facets->Get(2).nodes[3], -1);
    EXPECT_FALSE(geometry.surface_facets->Get(2).retained);

    // Both region tables are required: with one gone the call throws.
    model.attrs.Remove("FacetRgn1");
    GeomRecon incomplete;
    testing::internal::CaptureStdout();
    EXPECT_THROW(GeomReconFromSurfFemModel(model, incomplete), GeomReconException);
    // Ends the capture even though the text is not needed, since Google Test allows one capture of
    // standard output at a time.
    testing::internal::GetCapturedStdout();
}
