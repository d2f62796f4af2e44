/*
 * Exercises picking with a line or segment, pulling vertices, merging coincident points, assigning
 * edges to fronts, finding sharp edges and running out of vertex ids. Most tests start from a
 * GridCrack with unit cells, so the expected ids and distances can be worked out from grid
 * coordinates. The picks return an id, or -1 when nothing qualifies. The editing tests record
 * curves, counts or the Euler characteristic first, make one change through the model, and compare
 * afterwards.
 */
#include "base/ExceptBase.h"
#include "flaws/tests/EditCrackTestModels.h"

#include <gtest/gtest.h>

#include <climits>

using ZTools::CubicBezCurve;
using ZTools::EditCrackGeom;
using ZTools::ExpectEditPoint;
using ZTools::FlawGeometry;
using ZTools::GridCrack;
using ZTools::GridVertexId;
using ZTools::List;
using ZTools::Trivex;

TEST(EditCrackPicking, PicksMeasureToTheLineOrAlongTheSegment)
{
    EditCrackGeom model(GridCrack(2, 2), nullptr);
    // The line passes through boundary vertex (2, 1) from behind the viewer at a.
    EXPECT_EQ(model.PickBoundaryVertex({2, 1, -1}, {2, 1, -2}), GridVertexId(2, 1, 2));
    // The vertices (1,0), (0,1), (2,1) and (1,2) all lie at distance 1 from this line, so the
    // check is on the distance and leaves open which of them is returned.
    const int beside = model.PickBoundaryVertex({1, 1, 5}, {1, 1, 4});
    EXPECT_NE(beside, GridVertexId(1, 1, 2)) << "the interior vertex under the line is no boundary vertex";
    EXPECT_DOUBLE_EQ((model.vertices.Get(beside) - Trivex(1, 1, 0)).Length(), 1.0);
    EXPECT_EQ(EditCrackGeom().PickBoundaryVertex({0, 0, 0}, {0, 0, 1}), -1);

    // Near the middle of edge (0,0)-(1,0), then beside the grid's corner.
    const int bottom = model.edgeIds.Get(ZTools::SortedPair(GridVertexId(0, 0, 2), GridVertexId(1, 0, 2)));
    EXPECT_EQ(model.PickEdge({0.5, -0.1, 1}, {0.5, -0.1, -1}), bottom);
    // The point lies left of and below corner (0,0). Its projection on the bottom edge falls at x
    // = -0.3 and on the left edge at y = -0.05, both before the start of the edge, so neither
    // counts.
    EXPECT_EQ(model.PickEdge({-0.3, -0.05, 1}, {-0.3, -0.05, -1}), -1)
        << "edges whose closest points lie beyond their ends do not compete, however near";

    // With x = 0.8 greater than y = 0.3 the point is below the cell's diagonal, hence in the
    // triangle with corners (0,0), (1,0) and (1,1).
    const int face = model.PickFace({0.8, 0.3, 1}, {0.8, 0.3, -1});
    ASSERT_GT(face, 0);
    int ids[3];
    model.FaceVertices(face, ids);
    EXPECT_EQ(ids[0], GridVertexId(0, 0, 2));
    EXPECT_EQ(ids[1], GridVertexId(1, 0, 2));
    EXPECT_EQ(model.PickFace({0.8, 0.3, 1}, {0.8, 0.3, 0.5}), -1) << "the segment ends before the surface";
    EXPECT_EQ(model.PickFace({5, 5, 1}, {5, 5, -1}), -1);
}

TEST(EditCrackPicking, PullVertexStraightensEveryEdgeOffTheFront)
{
    // A wavy crack: its patches have curved edges everywhere.
    FlawGeometry flaw = GridCrack(2, 2, [](double x, double y) { return 0.1 * x * x + 0.05 * y * y; });
    flaw.fronts.Append(ZTools::BottomRowFront(2));
    EditCrackGeom model(flaw, nullptr);
    // Bend every edge: a rebuild through curved third points.
    for (auto entry : model.faces) {
        Trivex* p = entry.value.patch.controlPoints;
        // Points 0, 4, 6 and 9 are left alone. The lift is the same in each face, so two faces
        // that share an edge still agree on its curve.
        for (int k : {1, 2, 3, 5, 7, 8})
            p[k].z += 0.05;
    }
    // The control points were written directly, past the methods of the model, so tables built
    // earlier have to be dropped by hand before curves are read.
    model.InvalidateCaches();
    ZTools::Dict<int, CubicBezCurve> frontBefore;
    // The front curves are stored before the pull because they are the reference for what must not
    // change. The bottom row of a grid two cells wide gives two such edges.
    for (auto entry : model.FrontEdgeTable())
        frontBefore.Set(entry.key, model.EdgeCurve(entry.key));
    ASSERT_EQ(frontBefore.Count(), 2);
    const int moved = GridVertexId(1, 1, 2);
    model.PullVertex(moved, {1.2, 1.1, 0.4});
    ExpectEditPoint(model.vertices.Get(moved), {1.2, 1.1, 0.4});
    // The loop covers edges that do not touch the pulled vertex too: a pull straightens these as
    // well, and the edges on a front alone keep their bend.
    for (auto entry : model.edges) {
        SCOPED_TRACE(entry.key);
        const CubicBezCurve curve = model.EdgeCurve(entry.key);
        if (const CubicBezCurve* before = frontBefore.Find(entry.key)) {
            for (double t : {1.0 / 3.0, 0.5, 2.0 / 3.0})
                ExpectEditPoint(curve.Evaluate(t), before->Evaluate(t), 1e-12);
            continue;
        }
        const Trivex p = model.vertices.Get(entry.value.startVertex);
        const Trivex q = model.vertices.Get(entry.value.endVertex);
        ExpectEditPoint(curve.Evaluate(0.5), (p + q) * 0.5, 1e-12);
    }
    ZTools::ExpectConsistentModel(model);
}

TEST(EditCrackPicking, PullDirectionPointsAcrossTheBoundary)
{
    EditCrackGeom model(GridCrack(2, 2), nullptr);
    List<Trivex> neighbours;
    // Vertex (1, 0): boundary edges along x, inner edges to (1, 1) and (2, 1).
    const Trivex displacement = model.PullDirection(GridVertexId(1, 0, 2), neighbours);
    ASSERT_EQ(neighbours.Count(), 2);
    ExpectEditPoint(displacement, {0.5, 1, 0});
    // Vertex (0, 0): the diagonal, 45 degrees off both boundary edges.
    ExpectEditPoint(model.PullDirection(GridVertexId(0, 0, 2), neighbours), {1, 1, 0});
    // The same list held two entries from the call before, so a count of one shows that it is
    // refilled and not appended to.
    ASSERT_EQ(neighbours.Count(), 1);
    // A wedge too narrow for any inner edge: the two boundary edges and the first edge are summed.
    EditCrackGeom wedge;
    wedge.InsertVertex(1, {0, 0, 0});
    wedge.InsertVertex(2, {1, 0, 0});
    wedge.InsertVertex(3, {1, 0.1, 0});
    wedge.InsertVertex(4, {1, 0.2, 0});
    // Edge 1-3 lies only about 5.7 degrees from each of the two boundary edges 1-2 and 1-4, too
    // close to count as pointing inwards. The fallback then reports a single neighbour, and the
    // check takes whichever edge vector that is from the list.
    wedge.AddFaceOnEdges(1, 2, 3);
    wedge.AddFaceOnEdges(1, 3, 4);
    const Trivex summed = wedge.PullDirection(1, neighbours);
    ASSERT_EQ(neighbours.Count(), 1);
    ExpectEditPoint(summed, Trivex(1, 0, 0) + Trivex(1, 0.2, 0) + neighbours[0]);
}

TEST(EditCrackPicking, MergePointsClosesASlitAndKeepsTheFront)
{
    // Two cells side by side whose middle column is doubled: vertices 20, 21
    // lie on 2 and 5 of the left cell.
    FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    const Trivex p1{0, 0, 0}, p2{1, 0, 0}, p3{2, 0, 0}, p4{0, 1, 0}, p5{1, 1, 0}, p6{2, 1, 0};
    flaw.AddPatch(1, 2, 5, ZTools::FlatFlawPatch(p1, p2, p5));
    flaw.AddPatch(1, 5, 4, ZTools::FlatFlawPatch(p1, p5, p4));
    flaw.AddPatch(20, 3, 6, ZTools::FlatFlawPatch(p2, p3, p6));
    flaw.AddPatch(20, 6, 21, ZTools::FlatFlawPatch(p2, p6, p5));
    flaw.RebuildVertices();
    flaw.fronts.Append(List<int>{1, 2});
    flaw.fronts.Append(List<int>{20, 3});
    EditCrackGeom model(flaw, nullptr);
    // The right half of the bottom row moves from front 1 to front 0, so that both halves carry
    // the same front once vertex 20 has become 2.
    model.SetEdgeFront(model.edgeIds.Get(ZTools::SortedPair(20, 3)), 0);
    const int before = ZTools::EulerCharacteristic(model);

    // The vertex passed in keeps its id and the one lying on it disappears. Two separate discs
    // have Euler characteristic 2; joining them at one point removes a vertex and gives 1.
    model.MergePoints(2);
    EXPECT_FALSE(model.vertices.Contains(20));
    EXPECT_EQ(ZTools::EulerCharacteristic(model), before - 1) << "one vertex gone, the edges stay";
    // This step removes vertex 21 and also folds edge 2-21 into 2-5. One vertex and one edge fewer
    // leave the characteristic at 1, and the folded edge now has a face on either side.
    model.MergePoints(5);
    EXPECT_FALSE(model.vertices.Contains(21));
    EXPECT_EQ(ZTools::EulerCharacteristic(model), 1) << "a disc again";
    EXPECT_EQ(model.EdgeFaces(model.edgeIds.Get(ZTools::SortedPair(2, 5))).Count(), 2);
    ZTools::ExpectConsistentModel(model);
    const auto chains = ZTools::ChainVertexSets(model);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].second, (std::vector<int>{1, 2, 3}));

    // Nothing within a thousandth of the shortest edge: nothing changes.
    const int faces = model.faces.Count();
    model.MergePoints(1);
    EXPECT_EQ(model.faces.Count(), faces);
    EXPECT_EQ(model.vertices.Count(), 6);
}

TEST(EditCrackPicking, FrontAssignmentKeepsOneRadiusPerFront)
{
    FlawGeometry flaw = GridCrack(2, 2);
    flaw.fronts.Append(ZTools::BottomRowFront(2));
    flaw.templateParams.Radii.Clear();
    flaw.templateParams.Radii.Append(0.25);
    EditCrackGeom model(flaw, nullptr);
    const int side = model.edgeIds.Get(ZTools::SortedPair(GridVertexId(2, 0, 2), GridVertexId(2, 1, 2)));
    const int top = model.edgeIds.Get(ZTools::SortedPair(GridVertexId(0, 2, 2), GridVertexId(1, 2, 2)));
    // The sign of the edge id is ignored. The edge meets the bottom front at (2,0), so the new
    // front 3 takes over that front's radius of 0.25.
    model.SetEdgeFront(-side, 3);
    EXPECT_EQ(model.edges.Get(side).front, 3);
    EXPECT_DOUBLE_EQ(model.templateRadii.Get(3), 0.25) << "the mean of the fronts it touches";
    model.SetEdgeFront(top, 4);
    EXPECT_DOUBLE_EQ(model.templateRadii.Get(4), 0.01) << "touches no front";
    model.SetEdgeFront(top, -1);
    EXPECT_EQ(model.FrontEdgeTable().Count(), 3);
    EXPECT_FALSE(model.FrontEdgeTable().Contains(top));
    // Radii remain for fronts 0, 3 and 4. Taking the last edge off front 4 does not remove the
    // radius of that front.
    EXPECT_EQ(model.templateRadii.Count(), 3);
}

TEST(EditCrackPicking, SharpEdgesCompareFaceNormals)
{
    // A roof: the two halves meet at the ridge x = 1 at 90 degrees.
    FlawGeometry flaw = GridCrack(2, 1, [](double x, double) { return x <= 1.0 ? x : 2.0 - x; });
    const EditCrackGeom model(flaw, nullptr);
    const int ridge = model.edgeIds.Get(ZTools::SortedPair(GridVertexId(1, 0, 2), GridVertexId(1, 1, 2)));
    struct SharpCase {
        double angle;
        int count;
    };
    // The limit is compared with the angle between the faces, where 180 degrees means flat. The
    // ridge stands at 90, so it is listed for limits of 179 and 166 but not for 80 or 0. The
    // diagonals inside each flat half never appear.
    for (const SharpCase c : {SharpCase{179.0, 1}, SharpCase{166.0, 1}, SharpCase{80.0, 0}, SharpCase{0.0, 0}}) {
        SCOPED_TRACE(c.angle);
        const List<int> sharp = model.SharpEdges(c.angle);
        ASSERT_EQ(sharp.Count(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(sharp[0], ridge);
        }
    }
    EXPECT_EQ(EditCrackGeom(GridCrack(2, 2), nullptr).SharpEdges(180.0).Count(), 0) << "coplanar faces";
}

TEST(EditCrackPicking, AddVertexRefusesWhenNoIdIsLeft)
{
    EditCrackGeom model(GridCrack(1, 1), nullptr);
    // Ids continue from the largest one in use, so a vertex inserted near the top of the int range
    // leaves room for a single further id. INT_MAX itself is never given out.
    model.InsertVertex(INT_MAX - 2, Trivex(5, 5, 5));
    EXPECT_EQ(model.AddVertex(Trivex(6, 6, 6)), INT_MAX - 1);
    // A split adds its vertex first: refused, the face stays whole.
    const int faces = model.faces.Count();
    const int vertices = model.vertices.Count();
    int face = 0;
    for (auto entry : model.faces)
        face = entry.key;
    // The refusal has to come before the face is taken apart. The unchanged counts and maxVertexId
    // below show that a failed call leaves no trace.
    EXPECT_THROW(model.SplitFace(face), ZTools::ArgumentError);
    EXPECT_THROW(model.AddVertex(Trivex(7, 7, 7)), ZTools::ArgumentError);
    EXPECT_EQ(model.faces.Count(), faces);
    EXPECT_EQ(model.vertices.Count(), vertices);
    EXPECT_EQ(model.maxVertexId, INT_MAX - 1);
    ZTools::ExpectConsistentModel(model);
}
