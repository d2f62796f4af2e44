/*
 * Builds small solid models face by face and checks the tables that each addition fills. Faces
 * come in as facets with positions, as bare vertex loops, or as ready-made trimmed faces. Their
 * loops become signed edge ids, where the first face to use an edge fixes its direction, and
 * edges, vertices and smallest vertices lead back to the faces. Refused faces must leave these
 * tables as they were, so the tests look at the model again after each kind of refusal.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::AddTetraFacet;
using Msh3D::Testing::BuildTetrahedron;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::TetraPoint;
using Msh3D::Testing::Vec;
using ZTools::List;
using ZTools::Trivex;

TEST(SolidModelBuild, TetrahedronFromFourFacets)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    EXPECT_TRUE(CheckSolidModel(model));
    EXPECT_EQ(model.vertices.Count(), 4);
    EXPECT_EQ(model.edges.Count(), 6);
    EXPECT_EQ(model.faces.Count(), 4);
    // Euler's formula for a closed surface without handles: 4 - 6 + 4 = 2.
    EXPECT_EQ(model.vertices.Count() - model.edges.Count() + model.faces.Count(), 2);
    EXPECT_EQ(model.maxVertexId, 4);
    EXPECT_EQ(model.maxFaceId, 4);

    // Ids in the order the vertex pairs were first met; the first face fixes the direction.
    struct EdgeCase { int id, vertex0, vertex1; };
    const EdgeCase expected[] = {{1, 1, 3}, {2, 3, 2}, {3, 2, 1}, {4, 2, 4}, {5, 4, 1}, {6, 3, 4}};
    for (const EdgeCase& c : expected) {
        SCOPED_TRACE(c.id);
        const SolidModel::EdgeData& edge = model.edges.Get(c.id);
        EXPECT_EQ(edge.vertex0, c.vertex0);
        EXPECT_EQ(edge.vertex1, c.vertex1);
        const List<int> uses = model.EdgeFaces(c.id);
        ASSERT_EQ(uses.Count(), 2);
        EXPECT_LT(uses[0] * uses[1], 0) << "one + and one - use";
        EXPECT_FALSE(edge.ordered);
    }
    // A negative id means that the face runs the edge backwards. Edge 2 is 3 -> 2, edge 6 is 3 ->
    // 4 and edge 4 is 2 -> 4, so the loop reads 2 -> 3 -> 4 -> 2.
    EXPECT_EQ(Vec(model.faces.Get(3).edgeLoop), (std::vector<int>{-2, 6, -4}));
    EXPECT_EQ(Vec(model.FaceVertices(4)), (std::vector<int>{1, 4, 3}));
}

TEST(SolidModelBuild, FacetGeometry)
{
    SolidModel model(0);
    AddTetraFacet(model, 7, 2, 3, 4, 5, 6);
    const Msh3D::TrimmedFace& face = model.faceGeometry.Get(7);
    EXPECT_EQ(Vec(face.vertexIds), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(face.cornerVertices[0], 2);
    EXPECT_EQ(face.cornerVertices[2], 4);
    EXPECT_EQ(Vec(face.edgeTags), (std::vector<int>{-1, -1, -1}));
    ASSERT_EQ(face.paramTriangles.Count(), 1);
    EXPECT_EQ(face.paramTriangles[0], (ZTools::UTriple<int>{0, 1, 2}));
    EXPECT_EQ(face.region0, 5);
    EXPECT_EQ(face.region1, 6);
    // The first corner lies at (u, v) = (0, 1), the second at (0, 0) and the third at (1, 0). Code
    // that maps corners to parameters has to keep this order.
    EXPECT_EQ(face.surface.Evaluate(0.0, 1.0), TetraPoint(2));
    EXPECT_EQ(face.surface.Evaluate(0.0, 0.0), TetraPoint(3));
    EXPECT_EQ(face.surface.Evaluate(1.0, 0.0), TetraPoint(4));
    ASSERT_EQ(face.paramCurves.Count(), 3);
    // Side 2 closes the parameter triangle, so it ends at the first corner. Parameter curves carry
    // (u, v) in x and y, with z at 0.
    EXPECT_EQ(face.paramCurves[2].Evaluate(1.0), Trivex(0.0, 1.0, 0.0));
    EXPECT_EQ(model.vertices.Get(4).flags, 1);

    // A copy is independent of its source.
    Msh3D::TrimmedFace copy = face;
    copy.vertexIds[0] = 99;
    EXPECT_EQ(face.vertexIds[0], 2);
}

// A facet's side curves are copies of curves fitted once: each must equal,
// bit for bit, the curve fitted and refined for it alone, and belong to its
// own face.
TEST(SolidModelBuild, FacetSidesMatchFreshlyFittedCurves)
{
    const Trivex c0(0.0, 1.0, 0.0), c1(0.0, 0.0, 0.0), c2(1.0, 0.0, 0.0);
    // The sides live in the parameter triangle and not in space, so one set of three curves fits
    // every facet, whatever its positions.
    const ZTools::BSpline3D fresh[3] = {ZTools::BSpline3D({c0, c1}, true), ZTools::BSpline3D({c1, c2}, true),
                                        ZTools::BSpline3D({c2, c0}, true)};
    SolidModel model(0);
    AddTetraFacet(model, 1, 1, 2, 3);
    AddTetraFacet(model, 2, 1, 4, 2);
    // Even a facet whose corners lie on one line in space has the ordinary parameter sides.
    model.AddFacet(3, 1, 0, -1, 5, 6, 7, Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), true);
    for (const int id : {1, 2, 3}) {
        const List<ZTools::BSpline3D>& sides = model.faceGeometry.Get(id).paramCurves;
        ASSERT_EQ(sides.Count(), 3);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(testing::Message() << "face " << id << " side " << k);
            EXPECT_EQ(sides[k].segmentCount, fresh[k].segmentCount);
            EXPECT_EQ(sides[k].maxIterations, fresh[k].maxIterations);
            EXPECT_EQ(sides[k].step, fresh[k].step);
            EXPECT_EQ(sides[k].tolerance, fresh[k].tolerance);
            ASSERT_EQ(sides[k].controlPoints.Count(), fresh[k].controlPoints.Count());
            for (int p = 0; p < fresh[k].controlPoints.Count(); ++p)
                EXPECT_EQ(sides[k].controlPoints[p], fresh[k].controlPoints[p]);
        }
    }
    // Reversing one face's geometry leaves the others' sides alone.
    model.faceGeometry.Get(1).Reverse();
    // If the faces shared their curves, or the stored set were handed out without copying,
    // reversing face 1 would show up in these two checks.
    EXPECT_EQ(model.faceGeometry.Get(2).paramCurves[0].Evaluate(0.0), c0);
    EXPECT_EQ(Msh3D::TrimmedFace::WholeTriangleSides()[0].Evaluate(0.0), c0);
}

TEST(SolidModelBuild, CollinearFacetGetsZeroNormal)
{
    SolidModel model(0);
    model.AddFacet(1, 1, 0, -1, 1, 2, 3, Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 0, 0), false);
    const ZTools::CubicBezSurf& surface = model.faceGeometry.Get(1).surface;
    // (1, 0, 0) x (2, 0, 0) is zero, so there is no direction to normalize. The answer is the zero
    // vector and not a division by zero.
    EXPECT_EQ(surface.Normal(0.2, 0.2), Trivex());
}

TEST(SolidModelBuild, DuplicateFacetRefusedBeforeAnythingChanges)
{
    SolidModel model(0);
    AddTetraFacet(model, 1, 1, 2, 3);
    // Taken by value, so that it keeps the old state while the call below tries to change the
    // vertex.
    const SolidModel::VertexData before = model.vertices.Get(1);
    // The loop 2, 3, 1 is face 1 started at another vertex. The other positions and the other
    // second argument would show on vertex 1 if they were written before the refusal.
    EXPECT_THROW(model.AddFacet(2, 4, 0, -1, 2, 3, 1, Trivex(5, 5, 5), Trivex(6, 6, 6), Trivex(7, 7, 7), false),
                 SolidModel::TopoFaceError);
    EXPECT_EQ(model.vertices.Get(1).position, before.position);
    EXPECT_EQ(model.vertices.Get(1).flags, before.flags);
    EXPECT_FALSE(model.faces.Contains(2));
    EXPECT_EQ(model.maxFaceId, 1);

    // The same vertices in the opposite direction make a new face.
    AddTetraFacet(model, 3, 1, 3, 2);
    EXPECT_TRUE(CheckSolidModel(model));
    EXPECT_EQ(model.edges.Count(), 3);
    for (int e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        const List<int> uses = model.EdgeFaces(e);
        ASSERT_EQ(uses.Count(), 2);
        // Each edge is used by faces 1 and 3. The reversed face meets the same three vertex pairs,
        // so it adds uses but no edges.
        EXPECT_EQ(std::abs(uses[0]) + std::abs(uses[1]), 1 + 3);
        EXPECT_LT(uses[0] * uses[1], 0);
    }
    // The lookup ignores where a loop starts but not its direction: 3, 2, 1 is a turn of 1, 3, 2,
    // and 3, 1, 2 is a turn of 1, 2, 3.
    EXPECT_EQ(model.FindFaceByVertices({3, 2, 1}), 3);
    EXPECT_EQ(model.FindFaceByVertices({3, 1, 2}), 1);
}

TEST(SolidModelBuild, BadLoopsRefused)
{
    SolidModel model(0);
    // One vertex or none cannot form an edge between two different vertices.
    EXPECT_THROW(model.AddFaceTopology(1, 1, 0, -1, List<int>{5}), SolidModel::TopoFaceError);
    EXPECT_THROW(model.AddFaceTopology(1, 1, 0, -1, List<int>()), SolidModel::TopoFaceError);

    // An inner loop not joined to the outer loop is refused, not merged into it.
    AddTetraFacet(model, 1, 1, 2, 3);
    Msh3D::TrimmedFace face = model.faceGeometry.Get(1);
    face.id = 2;
    // The outer loop runs against face 1, so it is no duplicate, and the refusal has to come from
    // the inner loop.
    face.vertexIds = {1, 3, 2};
    face.holeVertexIds = {7, 8, 9};
    face.holeParamPoints = {{0.2, 0.2}, {0.3, 0.2}, {0.2, 0.3}};
    EXPECT_THROW(model.AddFace(2, 1, face), SolidModel::TopoFaceError);
    // The refusal comes before the vertices of the inner loop are entered.
    EXPECT_FALSE(model.vertices.Contains(7));
    EXPECT_TRUE(CheckSolidModel(model));
}

TEST(SolidModelBuild, CountersSeedsAndRetainedGroups)
{
    SolidModel model(2);
    model.AddFacet(10, 1, 3, -1, 1, 2, 3, TetraPoint(1), TetraPoint(2), TetraPoint(3), true);
    model.AddFacet(12, 1, 3, 5, 1, 4, 2, TetraPoint(1), TetraPoint(4), TetraPoint(2), false);
    model.AddFacet(11, 1, 5, 3, 2, 4, 3, TetraPoint(2), TetraPoint(4), TetraPoint(3), true);
    // The largest ids count, not the latest: face 11 was added after face 12.
    EXPECT_EQ(model.maxVertexId, 4);
    EXPECT_EQ(model.maxFaceId, 12);

    EXPECT_FALSE(model.regionSeedFaces.Contains(-1));
    // Each region keeps the first face that touches it. Faces 12 and 11 also border region 3, but
    // face 10 came first; region 5 is seeded by face 12. An id of -1 stands for no region and gets
    // no seed.
    EXPECT_EQ(model.regionSeedFaces.Get(3).Count(), 1);
    EXPECT_EQ(model.regionSeedFaces.Get(3)[0], 10);
    EXPECT_EQ(model.regionSeedFaces.Get(5)[0], 12);

    // Only facets added with a last argument of true get a group, numbered from 0 in the order of
    // adding. Face 12 is passed over, so face 11 gets group 1.
    EXPECT_EQ(model.retainedGroupOfFace.Get(10), 0);
    EXPECT_EQ(model.retainedGroupOfFace.Get(11), 1);
    EXPECT_EQ(Vec(model.retainedGroups.Get(1).nodes), (std::vector<int>{2, 4, 3}));
    EXPECT_EQ(model.retainedFaces.Get(11), 1);
    EXPECT_FALSE(model.retainedFaces.Contains(12));
    // The largest id among retained faces, which is below maxFaceId because face 12 is not one of
    // them.
    EXPECT_EQ(model.MaxRetainedFaceId(), 11);

    // An explicit group takes the next free number, 2, and may list more nodes than a triangle
    // has.
    model.NewRetainedGroup({12}, {1, 4, 2, 9});
    EXPECT_EQ(model.retainedGroupOfFace.Get(12), 2);
    model.AddFaceToRetainedGroup(2, 13);
    // Adding the same face again changes nothing, so the group lists 13 once.
    model.AddFaceToRetainedGroup(2, 13);
    EXPECT_EQ(Vec(model.retainedGroups.Get(2).faces), (std::vector<int>{12, 13}));
    EXPECT_EQ(model.nextRetainedGroupId, 3);
    // A group has to exist before faces can join it; an unknown id throws and does not create one.
    EXPECT_THROW(model.AddFaceToRetainedGroup(7, 14), SolidModel::TopoFaceError);
    EXPECT_TRUE(CheckSolidModel(model));
}

// Edge ids in order of first use, signs from each edge's first direction,
// face uses newest first (a slit uses its edge both ways), and the vertex and
// smallest-vertex indexes, through the topology entry and through a facet.
TEST(SolidModelBuild, LoopTopologyEdgesUsesAndIndexes)
{
    SolidModel model(0);
    // Loop 1, 2, 3, 4 creates edges 1 to 4. Loop 2, 1, 5 then runs edge 1 backwards and creates 5
    // and 6, loop 5, 1, 6, 1 goes out and back along edge 7, and the facet 3, 2, 7 reuses edge 2
    // and adds 8 and 9.
    model.AddFaceTopology(1, 1, 0, -1, {1, 2, 3, 4});
    model.AddFaceTopology(2, 1, 0, -1, {2, 1, 5});
    model.AddFaceTopology(3, 1, 0, -1, {5, 1, 6, 1});
    model.AddFacet(4, 2, 0, -1, 3, 2, 7, Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1), false);

    const struct {
        int face;
        std::vector<int> signedEdges;
    } loops[] = {{1, {1, 2, 3, 4}}, {2, {-1, 5, 6}}, {3, {-5, 7, -7, 5}}, {4, {-2, 8, 9}}};
    for (const auto& c : loops) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(Vec(model.faces.Get(c.face).edgeLoop), c.signedEdges);
    }
    const struct {
        int a, b, edge;
        std::vector<int> uses;
    } edges[] = {{1, 2, 1, {-2, 1}},    {2, 3, 2, {-4, 1}}, {4, 1, 4, {1}},  {1, 5, 5, {3, -3, 2}},
                 {1, 6, 7, {-3, 3}},    {2, 7, 8, {4}},     {7, 3, 9, {4}}};
    // New uses go to the front. Edge 5 got +2 from face 2, then -3 and +3 as face 3 ran it both
    // ways, which reads {3, -3, 2}. The lookup works in either vertex order, while vertex0 keeps
    // the first direction.
    for (const auto& c : edges) {
        SCOPED_TRACE(testing::Message() << c.a << "-" << c.b);
        EXPECT_EQ(model.FindEdgeId(c.a, c.b), c.edge);
        EXPECT_EQ(model.FindEdgeId(c.b, c.a), c.edge);
        EXPECT_EQ(model.edges.Get(c.edge).vertex0, c.a);
        EXPECT_EQ(Vec(model.EdgeFaces(c.edge)), c.uses);
        EXPECT_FALSE(model.edges.Get(c.edge).ordered);
    }
    EXPECT_EQ(model.lastEdgeId, 9);
    EXPECT_EQ(model.edges.Count(), 9);
    // Here the oldest face comes first, and a face is listed once per visit: loop 5, 1, 6, 1
    // passes vertex 1 twice.
    EXPECT_EQ(Vec(model.vertexFaces.Get(1)), (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(Vec(model.vertexFaces.Get(2)), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(Vec(model.vertexFaces.Get(7)), (std::vector<int>{4}));
    const List<ZTools::UPair<int>>& byOne = model.facesByMinVertex.Get(1);
    ASSERT_EQ(byOne.Count(), 3);
    // The second number is the position of the smallest vertex in the loop: 0 in 1, 2, 3, 4 and 1
    // in 2, 1, 5. Where that vertex occurs twice, as in 5, 1, 6, 1, the first place counts.
    EXPECT_EQ(byOne[0], (ZTools::UPair<int>{1, 0}));
    EXPECT_EQ(byOne[1], (ZTools::UPair<int>{2, 1}));
    EXPECT_EQ(byOne[2], (ZTools::UPair<int>{3, 1}));
    EXPECT_EQ(model.facesByMinVertex.Get(2).Count(), 1);
    EXPECT_EQ(model.vertices.Get(2).flags, 2);
    EXPECT_EQ(model.vertices.Get(7).position, Trivex(0, 0, 1));

    // A turned copy of a loop is refused by either entry, with no new edge id.
    EXPECT_THROW(model.AddFaceTopology(5, 1, 0, -1, {3, 4, 1, 2}), SolidModel::TopoFaceError);
    // 7, 3, 2 is a turn of the facet 3, 2, 7, so loops that came in with geometry are compared in
    // the same way.
    EXPECT_THROW(model.AddFacet(5, 1, 0, -1, 7, 3, 2, Trivex(), Trivex(), Trivex(), false),
                 SolidModel::TopoFaceError);
    EXPECT_EQ(model.lastEdgeId, 9);
    EXPECT_FALSE(model.faces.Contains(5));
    EXPECT_EQ(model.vertexFaces.Get(1).Count(), 4);
    EXPECT_EQ(model.CheckConsistency(), "");
}

TEST(SolidModelBuild, ManyFacetsSpanPoolBlocks)
{
    // A strip of 600 quads (1200 triangles, 3000 face uses) over three pool blocks.
    SolidModel model(0);
    const int columns = 600;
    for (int i = 0; i < columns; ++i) {
        // a and c lie on the lower side, b and d on the upper. Quad i + 1 has this quad's c and d
        // as its a and b, so neighbours share an edge.
        const int a = 2 * i + 1, b = a + 1, c = a + 2, d = a + 3;
        const Trivex pa(i, 0, 0), pb(i, 1, 0), pc(i + 1, 0, 0), pd(i + 1, 1, 0);
        // The two triangles run the diagonal b-c in opposite directions, as neighbouring faces of
        // one surface must.
        model.AddFacet(2 * i + 1, 1, 0, -1, a, c, b, pa, pc, pb, false);
        model.AddFacet(2 * i + 2, 1, 0, -1, b, c, d, pb, pc, pd, false);
    }
    EXPECT_GT(model.faceRefPool.Used(), 2000);
    EXPECT_TRUE(CheckSolidModel(model));
    // For i = 300 the corners b, c, d are 602, 603 and 604. Asking for 604, 602, 603 finds the
    // second triangle of that quad, face 602.
    EXPECT_EQ(model.FindFaceByVertices({2 * 300 + 4, 2 * 300 + 2, 2 * 300 + 3}), 2 * 300 + 2);

    // Along the strip's lower side: vertices 1, 3, 5, 7 at x = 0 .. 3.
    EXPECT_EQ(Vec(model.ShortestVertexPath(1, 7)), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(Vec(model.ShortestVertexPath(1, 3)), (std::vector<int>{1, 3}));
    // For a target that cannot be reached the path holds the start alone and is not empty, so
    // callers have to check its last vertex.
    EXPECT_EQ(Vec(model.ShortestVertexPath(1, 99999)), (std::vector<int>{1}));
}

} // namespace
