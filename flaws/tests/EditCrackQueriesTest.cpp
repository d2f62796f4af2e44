/*
 * Checks the read-only questions a model answers: edges around a vertex, loose boundary vertices,
 * front chains, coincident vertices, segment crossings, areas, normals and cached tables. The
 * expected values come from flat grids and hand-made triangles, where ids and areas follow from
 * simple counting. Edge ids returned for a vertex are signed, positive when the edge leaves the
 * vertex and negative when it arrives. The cached tables are read both before and after a change,
 * since a change has to make them be built again.
 */
#include "flaws/tests/EditCrackTestModels.h"

#include <gtest/gtest.h>

#include <random>

using ZTools::EditCrackGeom;
using ZTools::FlatFlawPatch;
using ZTools::FlawGeometry;
using ZTools::GridCrack;
using ZTools::GridVertexId;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

namespace {

// A chain is a pair of a front id and the vertex ids in walking order; this picks out the second
// part.
List<int> ChainIds(const EditCrackGeom::FrontChain& chain)
{
    return chain.second;
}

} // namespace

TEST(EditCrackQueries, BoundaryEdgesAtVertexAndVertexEdges)
{
    FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    // Two triangles touching at vertex 1 only: four boundary edges meet there.
    flaw.AddPatch(1, 2, 3, FlatFlawPatch({0, 0, 0}, {1, 0, 0}, {1, 1, 0}));
    flaw.AddPatch(1, 4, 5, FlatFlawPatch({0, 0, 0}, {-1, 0, 0}, {-1, -1, 0}));
    flaw.RebuildVertices();
    const EditCrackGeom model(flaw, nullptr);
    const UPair<int> touching = model.BoundaryEdgesAtVertex(1);
    // With four boundary edges there is no single pair to return, so both slots hold -1. A -1 in
    // one slot only, as at vertex 2 below, is a real answer: edge 1, arriving.
    EXPECT_EQ(touching.first, -1);
    EXPECT_EQ(touching.second, -1);
    const UPair<int> corner = model.BoundaryEdgesAtVertex(2);
    EXPECT_EQ(corner.first, -1) << "edge 1 arrives at vertex 2";
    EXPECT_EQ(corner.second, 2) << "edge 2 leaves it";

    List<int> signedEdges = model.VertexEdges(1);
    // The order in which VertexEdges lists the edges is not part of the check, so the ids are
    // sorted first. Edges 1 and 4 leave vertex 1, and edges 3 and 6 return to it.
    signedEdges.Sort([](const int& a, const int& b) { return a - b; });
    const int expected[4] = {-6, -3, 1, 4};
    ASSERT_EQ(signedEdges.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(signedEdges[i], expected[i]);

    const ZTools::Dict<int, bool> boundary = model.BoundaryVertexTable();
    EXPECT_EQ(boundary.Count(), 5);
    EXPECT_EQ(model.LooseBoundaryVertices().Count(), 5) << "without a body nothing counts as outside";

    // With a body: the free boundary vertices inside it or on its surface.
    FlawGeometry grid = GridCrack(3, 1);
    grid.fronts.Append(ZTools::BottomRowFront(3));
    // The model receives a plain pointer, so the body is declared first and outlives it. The box
    // ends at x = 1.5, which shuts out columns 2 and 3, and the bottom row is on the front,
    // leaving just the top vertices of columns 0 and 1.
    const auto body = ZTools::EditCrackBoxBody({-1, -1, -1}, {1.5, 2, 1});
    const EditCrackGeom bounded(grid, body.get());
    const ZTools::Dict<int, Trivex> loose = bounded.LooseBoundaryVertices();
    EXPECT_EQ(loose.Count(), 2);
    EXPECT_TRUE(loose.Contains(GridVertexId(0, 1, 3)));
    EXPECT_TRUE(loose.Contains(GridVertexId(1, 1, 3)));
}

TEST(EditCrackQueries, FrontChains)
{
    // A closed front of three edges.
    FlawGeometry triangle(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    triangle.AddPatch(1, 2, 3, FlatFlawPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    triangle.RebuildVertices();
    triangle.fronts.Append(List<int>{1, 2, 3, 1});
    const List<EditCrackGeom::FrontChain> closed = EditCrackGeom(triangle, nullptr).FrontChains();
    ASSERT_EQ(closed.Count(), 1);
    EXPECT_EQ(closed[0].first, 0);
    // A closed front repeats its first vertex at the end, so three edges give four entries.
    ASSERT_EQ(closed[0].second.Count(), 4);
    EXPECT_EQ(closed[0].second[0], closed[0].second[3]);

    // An open front whose edges were made in scrambled order, and a second front.
    FlawGeometry strip = GridCrack(4, 1, {}, {2, 0, 3, 1});
    strip.fronts.Append(ZTools::BottomRowFront(4));
    strip.fronts.Append(List<int>{GridVertexId(1, 1, 4), GridVertexId(0, 1, 4)});
    EditCrackGeom model(strip, nullptr);
    const List<EditCrackGeom::FrontChain> chains = model.FrontChains();
    ASSERT_EQ(chains.Count(), 2);
    // Either chain may come first in the list, so the bottom one is found by its front id and the
    // other is at 1 - bottom.
    const int bottom = chains[0].first == 0 ? 0 : 1;
    const List<int> ids = ChainIds(chains[bottom]);
    ASSERT_EQ(ids.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ids[i], GridVertexId(i, 0, 4)) << "chained in the direction of the faces";
    EXPECT_EQ(chains[1 - bottom].first, 1);
    EXPECT_EQ(chains[1 - bottom].second.Count(), 2);

    // Chains join at shared vertices whatever their front ids.
    strip.fronts.Append(List<int>{GridVertexId(4, 0, 4), GridVertexId(4, 1, 4)});
    const List<EditCrackGeom::FrontChain> joined = EditCrackGeom(strip, nullptr).FrontChains();
    ASSERT_EQ(joined.Count(), 2);
    // The third front meets the bottom row at (4,0) and lengthens that chain from 5 to 6 vertices.
    // The top chain still has 2, which makes 8.
    EXPECT_EQ(joined[0].second.Count() + joined[1].second.Count(), 8);
}

TEST(EditCrackQueries, CoincidentVertexPairsEqualTheAllPairsTest)
{
    EditCrackGeom model(GridCrack(12, 12), nullptr);
    // The fixed seed makes each run use the same picks. An original may be drawn more than once,
    // and then its copies coincide with one another as well.
    std::mt19937 generator(17);
    std::uniform_int_distribution<int> pick(1, GridVertexId(12, 12, 12));
    List<int> copies;
    for (int k = 0; k < 40; ++k) {
        const int original = pick(generator);
        Trivex p = model.vertices.Get(original);
        // Every fourth copy lies just beyond the tolerance (1e-12 × sqrt(0.5)).
        if (k % 4 == 3)
            p.x += 1e-11;
        // Ids from 1000 upwards stay clear of the 169 grid vertices. The copies belong to no face,
        // so the mean face area, and with it the tolerance, does not change.
        const int id = 1000 + k;
        model.InsertVertex(id, p);
    }
    List<UPair<int>> brute;
    const double limit = std::sqrt(model.MeanFaceArea()) * 1e-12;
    List<int> ids;
    for (auto entry : model.vertices)
        ids.Append(entry.key);
    for (int i = 0; i < ids.Count(); ++i)
        for (int j = i + 1; j < ids.Count(); ++j)
            if ((model.vertices.Get(ids[i]) - model.vertices.Get(ids[j])).Length() < limit)
                brute.Append(ZTools::SortedPair(ids[i], ids[j]));
    const List<UPair<int>> pairs = model.CoincidentVertexPairs();
    // Of the 40 copies 30 are exact, and each of them forms at least one pair with its original.
    // This lower bound keeps the comparison from passing on two empty lists.
    EXPECT_GE(brute.Count(), 30);
    ASSERT_EQ(pairs.Count(), brute.Count());
    // Entries are compared by position, so CoincidentVertexPairs must return its pairs in the
    // order of the double loop above, with the smaller id first.
    for (int i = 0; i < pairs.Count(); ++i) {
        EXPECT_EQ(pairs[i].first, brute[i].first);
        EXPECT_EQ(pairs[i].second, brute[i].second);
        EXPECT_LT(pairs[i].first, pairs[i].second);
    }
}

TEST(EditCrackQueries, FirstSegmentCrossing)
{
    // One line a-b tested against a list of segments. The value t runs along a-b and s along the
    // segment that was hit, except for collinear input; index is the position of that segment, or
    // -1.
    struct CrossingCase {
        const char* name;
        Vec2D a, b;
        std::vector<UPair<Vec2D>> segments;
        double tolerance;
        int index;
        double t, s;
    };
    // In the second case x = 1.5 gives t = 0.75 and wins over the nearer hit at x = 0.5, because
    // list order decides. In the collinear case t and s tell where a and b fall on the segment
    // from 1 to 3: (0 - 1) / 2 = -0.5 and (2 - 1) / 2 = 0.5. The last segment starts at y = 0.5
    // and rises, so its line meets a-b only at s = -1/3.
    const CrossingCase cases[] = {
        {"plain crossing", {0, 0}, {2, 0}, {{{1, -1}, {1, 1}}}, 1e-12, 0, 0.5, 0.5},
        {"the first of two in list order", {0, 0}, {2, 0}, {{{1.5, -1}, {1.5, 1}}, {{0.5, -1}, {0.5, 1}}}, 1e-12, 0,
         0.75, 0.5},
        {"at the segment start", {0, 0}, {2, 0}, {{{1, 0}, {1, 1}}}, 0.0, -1, 0, 0},
        {"at the segment start, tolerance", {0, 0}, {2, 0}, {{{1, 0}, {1, 1}}}, 1e-9, 0, 0.5, 0.0},
        {"at the segment end", {0, 0}, {2, 0}, {{{1, -1}, {1, 0}}}, 1e-9, 0, 0.5, 1.0},
        {"just below s = 0 without tolerance", {0, 0}, {2, 0}, {{{1, 1e-9}, {1, 1}}}, 0.0, -1, 0, 0},
        {"collinear, projections", {0, 0}, {2, 0}, {{{1, 0}, {3, 0}}}, 1e-12, 0, -0.5, 0.5},
        {"parallel apart", {0, 0}, {2, 0}, {{{0, 0.5}, {2, 0.5}}}, 1e-12, -1, 0, 0},
        {"outside the box", {0, 0}, {2, 0}, {{{3, -1}, {3, 1}}}, 1e-12, -1, 0, 0},
        {"beyond the end of a-b", {0, 0}, {2, 0}, {{{1, 0.5}, {1.5, 2}}}, 1e-12, -1, 0, 0},
    };
    for (const CrossingCase& c : cases) {
        SCOPED_TRACE(c.name);
        List<UPair<Vec2D>> segments;
        for (const auto& segment : c.segments)
            segments.Append(segment);
        // No case expects these starting values, so an index that was never written shows up as 5.
        // On a miss t and s are not checked, as they carry no meaning then.
        double t = -7.0, s = -7.0;
        int index = 5;
        EditCrackGeom::FirstSegmentCrossing(c.a, c.b, segments, c.tolerance, t, s, index);
        EXPECT_EQ(index, c.index);
        if (c.index < 0)
            continue;
        EXPECT_NEAR(t, c.t, 1e-12);
        EXPECT_NEAR(s, c.s, 1e-12);
    }
}

TEST(EditCrackQueries, AreasNormalsAndCachedTables)
{
    EditCrackGeom model(GridCrack(3, 2), nullptr);
    EXPECT_DOUBLE_EQ(model.MeanFaceArea(), 0.5);
    ZTools::Dict<int, double> areas;
    List<ZTools::Pair<int, double>> areaList;
    model.FaceAreas(areas, areaList);
    EXPECT_EQ(areas.Count(), 12);
    EXPECT_EQ(areaList.Count(), 12);
    for (const auto& entry : areaList)
        EXPECT_DOUBLE_EQ(entry.second, 0.5);
    const int centre = GridVertexId(1, 1, 3);
    ZTools::ExpectEditPoint(model.VertexNormal(model.vertexFaces.Get(centre), centre), {0, 0, 1});

    EXPECT_EQ(model.BoundaryEdgeTable().Count(), 10);
    EXPECT_EQ(model.EdgeCurveTable().Count(), model.edges.Count());
    EXPECT_EQ(model.FacePatchTable().Count(), 12);
    // The table points at the patches inside the model and holds no copies, so it should be
    // fetched again after a change.
    EXPECT_EQ(model.FacePatchTable().Get(1), &model.FindFace(1)->patch);
    model.DeleteFace(1, true);
    // The deleted face had one side on the boundary and two inside. The first goes and the other
    // two become boundary edges: 10 - 1 + 2 = 11.
    EXPECT_EQ(model.BoundaryEdgeTable().Count(), 11) << "the change dropped the cached table";
    EXPECT_EQ(model.FacePatchTable().Count(), 11);
    // A model without faces answers zero, so no division by the face count may happen.
    EXPECT_EQ(EditCrackGeom().MeanFaceArea(), 0.0);
}
