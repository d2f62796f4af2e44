/*
 * Tests the operations that reshape or remesh a crack: smoothing, flattening, splitting faces and
 * edges, and coarsening. Each test records what has to survive, such as positions, boundary
 * curves, the Euler characteristic or the front chains, then runs the operation and compares.
 * Splits and removals replace faces, so ids and curves needed later are read beforehand or looked
 * up again by vertex pair. The models are a 4 by 4 grid with a front on its bottom row, fans
 * around one vertex, and a few hand-made triangles.
 */
#include "flaws/tests/EditCrackTestModels.h"
#include "geometry/PolygonPlane.h"

#include <gtest/gtest.h>

#include <array>

using ZTools::CubicBezCurve;
using ZTools::EditCrackGeom;
using ZTools::ExpectEditPoint;
using ZTools::FlawGeometry;
using ZTools::GridCrack;
using ZTools::GridVertexId;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// A 4 × 4 grid with a front along its bottom row.
EditCrackGeom FrontedGrid(std::function<double(double, double)> height = {})
{
    // The grid has 25 vertices and 32 faces. The front is the first one added, so it has id 0 and
    // runs through vertices 1 to 5.
    FlawGeometry flaw = GridCrack(4, 4, height);
    flaw.fronts.Append(ZTools::BottomRowFront(4));
    return EditCrackGeom(flaw, nullptr);
}

/// Invariants every local refinement or coarsening keeps.
struct ReshapeInvariants {
    // Vertices minus edges plus faces. A split or removal that leaves a hole or a stray edge
    // behind would change it, while a correct one does not.
    int euler;
    // The front id and the vertices of each chain. These stay equal unless an edge of the front
    // itself is split, as that puts one more vertex into the chain.
    std::vector<std::pair<int, std::vector<int>>> chains;
};

ReshapeInvariants ReshapeInvariantsOf(const EditCrackGeom& model)
{
    return {ZTools::EulerCharacteristic(model), ZTools::ChainVertexSets(model)};
}

} // namespace

TEST(EditCrackReshape, SmoothMovesOnlyInteriorVerticesAndKeepsBoundaryCurves)
{
    EditCrackGeom model = FrontedGrid();
    const int inner = GridVertexId(2, 2, 4);
    model.PullVertex(inner, {2.3, 1.8, 0.0});
    ZTools::Dict<int, CubicBezCurve> boundaryCurves;
    for (auto entry : model.BoundaryEdgeTable())
        boundaryCurves.Set(entry.key, model.EdgeCurve(entry.key));
    // A copy of the whole vertex table, since Smooth writes the new positions into the model.
    const ZTools::Dict<int, Trivex> before = model.vertices;
    model.Smooth();
    // Boundary positions are compared exactly because they must not be touched at all. The curves
    // get a small tolerance, as the patches around them are fitted again.
    for (auto entry : model.BoundaryVertexTable())
        EXPECT_EQ(model.vertices.Get(entry.key), before.Get(entry.key));
    for (auto entry : boundaryCurves) {
        SCOPED_TRACE(entry.key);
        for (double t : {0.2, 0.5, 0.9})
            ExpectEditPoint(model.EdgeCurve(entry.key).Evaluate(t), entry.value.Evaluate(t), 1e-12);
    }
    // The pulled vertex moved back towards the mean of its neighbours, in the plane.
    const Trivex moved = model.vertices.Get(inner);
    // The vertex was pulled about 0.36 away from its regular place. Only a shorter distance is
    // required, since its neighbours may move in the same pass.
    EXPECT_LT((moved - Trivex(2, 2, 0)).Length(), (Trivex(2.3, 1.8, 0) - Trivex(2, 2, 0)).Length());
    for (auto entry : model.vertices)
        EXPECT_EQ(entry.value.z, 0.0) << "a planar surface stays in its plane";
    ZTools::ExpectConsistentModel(model);
}

TEST(EditCrackReshape, FlattenProjectsAndPushesTheFreeBoundary)
{
    EditCrackGeom model = FrontedGrid([](double x, double y) { return 0.02 * x * y - 0.03 * y * y; });
    model.Flatten(0.0);
    // The plane is fitted again from the flattened vertices, so the check doesn't rely on the
    // plane Flatten used internally.
    ZTools::PolygonPlane fit;
    for (auto entry : model.vertices)
        fit.points.Append(entry.value);
    Trivex n;
    double d = 0.0;
    fit.Plane(n, d);
    for (auto entry : model.vertices)
        EXPECT_NEAR(n.Dot(entry.value) + d, 0.0, 1e-12);
    // The fitted normal can point to either side, hence the absolute value.
    for (auto entry : model.faces)
        EXPECT_NEAR(std::fabs(entry.value.patch.Normal(0.2, 0.3).Normalized().Dot(n)), 1.0, 1e-12);

    const ZTools::Dict<int, Trivex> before = model.vertices;
    const ZTools::Dict<int, bool> boundary = model.BoundaryVertexTable();
    // The surface is already flat, so the second call shows the push by itself: 0.25 for free
    // boundary vertices and nothing for the others.
    model.Flatten(0.25);
    for (auto entry : model.vertices) {
        SCOPED_TRACE(entry.key);
        const Trivex shift = entry.value - before.Get(entry.key);
        EXPECT_NEAR(shift.Dot(n), 0.0, 1e-12) << "moved in the plane";
        const bool* front = boundary.Find(entry.key);
        // The table has an entry for each boundary vertex, and the value is true when that vertex
        // is on a front. Interior vertices have no entry, so the null test must come first.
        const bool free = front != nullptr && !*front;
        EXPECT_NEAR(shift.Length(), free ? 0.25 : 0.0, 1e-12);
    }
    // The top side moved away from the surface (towards +y in the plane).
    const Trivex top = model.vertices.Get(GridVertexId(2, 4, 4)) - before.Get(GridVertexId(2, 4, 4));
    EXPECT_GT(top.y, 0.2);
    ZTools::ExpectConsistentModel(model);

    // A planar crack keeps its vertices; its edges off the front become straight.
    EditCrackGeom planar = FrontedGrid();
    for (auto entry : planar.faces) {
        for (int k : {1, 2, 3, 5, 7, 8})
            entry.value.patch.controlPoints[k].x += 0.05;
    }
    planar.InvalidateCaches();
    const ZTools::Dict<int, Trivex> positions = planar.vertices;
    // With a negative distance the boundary is not pushed, so the vertices stay where they were.
    planar.Flatten(-1.0);
    for (auto entry : planar.vertices)
        ExpectEditPoint(entry.value, positions.Get(entry.key), 1e-12);
    for (auto entry : planar.edges) {
        if (entry.value.front >= 0)
            continue;
        const Trivex p = planar.vertices.Get(entry.value.startVertex);
        const Trivex q = planar.vertices.Get(entry.value.endVertex);
        // Comparing at 0.3 and not at the middle also shows that the straight edge is run through
        // evenly: 0.7 of the start plus 0.3 of the end.
        ExpectEditPoint(planar.EdgeCurve(entry.key).Evaluate(0.3), p * 0.7 + q * 0.3, 1e-12);
    }
    EditCrackGeom empty;
    // An empty model has no points to fit a plane to, and the call must simply return.
    empty.Flatten(1.0);
    EXPECT_EQ(empty.vertices.Count(), 0);
}

TEST(EditCrackReshape, SplitFaceKeepsShapeAndEveryFrontEdge)
{
    EditCrackGeom model = FrontedGrid([](double x, double y) { return 0.05 * x * x + 0.02 * y; });
    // EdgeFaces gives signed ids, so the sign is removed before the value is used as a face id.
    const int frontFace = std::abs(model.EdgeFaces(model.edgeIds.Get(ZTools::SortedPair(1, 2)))[0]);
    for (int face : {frontFace, 9}) {
        SCOPED_TRACE(face);
        const ReshapeInvariants before = ReshapeInvariantsOf(model);
        const ZTools::CubicBezSurf patch = model.FindFace(face)->patch;
        const int faces = model.faces.Count();
        model.SplitFace(face);
        EXPECT_EQ(model.FindFace(face), nullptr);
        // Three faces replace one, a gain of 2. With one vertex and three edges more, the Euler
        // characteristic changes by 1 - 3 + 2 = 0.
        EXPECT_EQ(model.faces.Count(), faces + 2);
        // The centre is the newest vertex and so has the largest id. It must be read before
        // another operation adds a vertex.
        const int centre = model.maxVertexId;
        ExpectEditPoint(model.vertices.Get(centre), patch.Evaluate(1.0 / 3.0, 1.0 / 3.0));
        EXPECT_EQ(model.vertexFaces.Get(centre).Count(), 3);
        // The new patches lie on the old one: the middle of the side towards the centre.
        for (int newFace : model.vertexFaces.Get(centre)) {
            int ids[3];
            model.FaceVertices(newFace, ids);
            EXPECT_EQ(ids[2], centre);
        }
        EXPECT_EQ(ReshapeInvariantsOf(model).euler, before.euler);
        EXPECT_EQ(ReshapeInvariantsOf(model).chains, before.chains);
        ZTools::ExpectConsistentModel(model);
    }
    const int count = model.faces.Count();
    // An unknown face id is ignored.
    model.SplitFace(999);
    EXPECT_EQ(model.faces.Count(), count);

    // A face at a front corner keeps both its front edges (all three here).
    FlawGeometry triangle(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    triangle.AddPatch(1, 2, 3, ZTools::FlatFlawPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    triangle.RebuildVertices();
    triangle.fronts.Append(List<int>{1, 2, 3, 1});
    EditCrackGeom corner(triangle, nullptr);
    corner.SplitFace(1);
    // The three new edges towards the centre stay off the front, and the old sides keep theirs, so
    // the closed chain still has 3 edges and 4 entries.
    EXPECT_EQ(corner.FrontEdgeTable().Count(), 3);
    const List<EditCrackGeom::FrontChain> chains = corner.FrontChains();
    ASSERT_EQ(chains.Count(), 1);
    EXPECT_EQ(chains[0].second.Count(), 4);
}

TEST(EditCrackReshape, SplitEdgeOnTheFrontAndInside)
{
    EditCrackGeom model = FrontedGrid([](double x, double) { return 0.05 * x * x; });
    const int frontEdge = model.edgeIds.Get(ZTools::SortedPair(GridVertexId(1, 0, 4), GridVertexId(2, 0, 4)));
    const CubicBezCurve curve = model.EdgeCurve(frontEdge);
    ReshapeInvariants before = ReshapeInvariantsOf(model);
    int faces = model.faces.Count();
    model.templateRadii.Set(0, 0.125);
    // The edge is passed with a minus sign to show that either sign is accepted. Being on the
    // boundary it has one face, which becomes two.
    model.SplitEdge(-frontEdge);
    const int m = model.maxVertexId;
    ExpectEditPoint(model.vertices.Get(m), curve.Evaluate(0.5));
    EXPECT_EQ(model.faces.Count(), faces + 1);
    EXPECT_EQ(ReshapeInvariantsOf(model).euler, before.euler);
    const List<EditCrackGeom::FrontChain> chains = model.FrontChains();
    ASSERT_EQ(chains.Count(), 1);
    // Five vertices on the bottom row become six. The split edge ran between the entries at
    // positions 1 and 2, so the new vertex takes position 2.
    ASSERT_EQ(chains[0].second.Count(), 6);
    EXPECT_EQ(chains[0].second[2], m) << "the new vertex sits between the split edge's ends";
    EXPECT_DOUBLE_EQ(model.templateRadii.Get(0), 0.125) << "the front keeps its one radius";
    EXPECT_EQ(model.templateRadii.Count(), 1);

    // An interior edge: both faces split, four faces around the new vertex.
    const int inner = model.edgeIds.Get(ZTools::SortedPair(GridVertexId(2, 1, 4), GridVertexId(2, 2, 4)));
    before = ReshapeInvariantsOf(model);
    faces = model.faces.Count();
    model.SplitEdge(inner);
    // Two faces become four: one vertex, three edges and two faces are added, and the Euler
    // characteristic stays the same.
    EXPECT_EQ(model.faces.Count(), faces + 2);
    EXPECT_EQ(model.vertexFaces.Get(model.maxVertexId).Count(), 4);
    EXPECT_EQ(ReshapeInvariantsOf(model).euler, before.euler);
    EXPECT_EQ(ReshapeInvariantsOf(model).chains, before.chains);
    ZTools::ExpectConsistentModel(model);
    model.SplitEdge(9999);
    EXPECT_EQ(model.faces.Count(), faces + 2);
}

namespace {

/// A fan of `count` small flat triangles around vertex 1 at the origin, rim
/// vertices 2, 3, ... on an ellipse with half-axes 1 and `minor`; the centre is
/// raised by `lift`. The rim side from vertex 2 to 3 is bent in the plane and
/// lies on front 0.
EditCrackGeom FanModel(int count, double minor, double lift)
{
    // The vertices come first because the triangles below read their corner positions back from
    // the model.
    EditCrackGeom model;
    model.InsertVertex(1, {0, 0, lift});
    for (int k = 0; k < count; ++k) {
        const double angle = 2.0 * M_PI * k / count;
        model.InsertVertex(2 + k, {std::cos(angle), minor * std::sin(angle), 0});
    }
    const Trivex p2 = model.vertices.Get(2), p3 = model.vertices.Get(3);
    // The sum of the two rim points points away from the centre, so the side bulges outwards. For
    // four triangles with minor 0.6 the offset is (0.1, 0.06).
    const Trivex bulge = (p2 + p3) * 0.1;
    const CubicBezCurve bent(p2, p2 * (2.0 / 3.0) + p3 * (1.0 / 3.0) + bulge,
                             p2 * (1.0 / 3.0) + p3 * (2.0 / 3.0) + bulge, p3, true);
    for (int k = 0; k < count; ++k) {
        // The remainder closes the ring: with count 4 the last triangle has corners 1, 5 and 2.
        const int ids[3] = {1, 2 + k, 2 + (k + 1) % count};
        const Trivex corners[3] = {model.vertices.Get(ids[0]), model.vertices.Get(ids[1]),
                                   model.vertices.Get(ids[2])};
        // Side 1 of a triangle is the one opposite the centre. Only the first triangle has
        // vertices 2 and 3 there, so it alone is given the bent curve.
        const CubicBezCurve* const curves[3] = {nullptr, k == 0 ? &bent : nullptr, nullptr};
        model.AddTriangle(ids, corners, curves);
    }
    // The edge exists only once its triangle has been added, so the front is set last.
    model.SetEdgeFront(model.edgeIds.Get(ZTools::SortedPair(2, 3)), 0);
    return model;
}

} // namespace

TEST(EditCrackReshape, CoarsenRemovesSmallFlatInteriorVertices)
{
    // One fan and what Coarsen has to make of it. A removed centre leaves a hole with as many
    // sides as it had faces, filled by two triangles fewer: 3 gives 1, 4 gives 2 and 5 gives 3.
    struct CoarsenCase {
        const char* name;
        int valence;
        double lift;
        bool allowFive;
        bool removed;
        int faces;
    };
    const CoarsenCase cases[] = {
        {"flat valence 4", 4, 0.0, false, true, 2},
        {"valence 3", 3, 0.0, false, true, 1},
        {"valence 5 not allowed", 5, 0.0, false, false, 5},
        {"valence 5 allowed", 5, 0.0, true, true, 3},
        {"valence 6", 6, 0.0, true, false, 6},
        {"raised centre", 4, 0.5, true, false, 4},
    };
    for (const CoarsenCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditCrackGeom model = FanModel(c.valence, 0.6, c.lift);
        const CubicBezCurve rim = model.EdgeCurve(model.edgeIds.Get(ZTools::SortedPair(2, 3)));
        const int euler = ZTools::EulerCharacteristic(model);
        model.Coarsen(c.allowFive);
        EXPECT_EQ(model.vertices.Contains(1), !c.removed);
        EXPECT_EQ(model.faces.Count(), c.faces);
        EXPECT_EQ(ZTools::EulerCharacteristic(model), euler);
        ZTools::ExpectConsistentModel(model);
        // The edge is looked up again by its vertices, since the face that carried it has been
        // replaced.
        const int side = model.edgeIds.Get(ZTools::SortedPair(2, 3));
        ASSERT_TRUE(model.edges.Contains(side));
        EXPECT_EQ(model.edges.Get(side).front, 0) << "the rim's front survives";
        const CubicBezCurve after = model.EdgeCurve(side);
        // The edge may have been remade in the other direction. The curve is then read from its
        // far end, so that the same points are compared.
        const bool sameWay = model.edges.Get(side).startVertex == 2;
        for (double t : {0.25, 0.5})
            ExpectEditPoint(after.Evaluate(sameWay ? t : 1.0 - t), rim.Evaluate(t), 1e-12);
    }
    // The quadrilateral hole splits along its shorter diagonal (vertices 3 and 5).
    EditCrackGeom four = FanModel(4, 0.6, 0.0);
    four.Coarsen(false);
    // The rim vertices 3 and 5 are (0, 0.6) and (0, -0.6), 1.2 apart, while 2 and 4 are 2 apart.
    EXPECT_TRUE(four.edges.Contains(four.edgeIds.Get(ZTools::SortedPair(3, 5))));
    EXPECT_FALSE(four.edgeIds.Contains(ZTools::SortedPair(2, 4)));

    // Two neighbouring candidates, u (1) and v (2): one call removes only the
    // one with the smaller mean face area, the next call the other.
    EditCrackGeom pair;
    // The faces around vertex 1 have areas 0.25, 0.5, 0.5 and 0.3, a mean of 0.3875. Those around
    // vertex 2 have 0.5, 0.5, 0.25 and 0.25, a mean of 0.375, so vertex 2 goes first. Both means
    // are close, so moving a point can swap the order.
    const Trivex points[6] = {{0, 0, 0}, {1, 0, 0}, {-0.55, 0.1, 0}, {0.5, -1, 0}, {1.5, 0, 0}, {0.5, 1, 0}};
    for (int i = 0; i < 6; ++i)
        pair.InsertVertex(i + 1, points[i]);
    for (const auto& t : {std::array{1, 3, 4}, std::array{1, 4, 2}, std::array{1, 2, 6}, std::array{1, 6, 3},
                          std::array{2, 4, 5}, std::array{2, 5, 6}})
        pair.AddFaceOnEdges(t[0], t[1], t[2]);
    pair.Coarsen(false);
    EXPECT_FALSE(pair.vertices.Contains(2));
    EXPECT_TRUE(pair.vertices.Contains(1));
    // Each removal of a vertex with four faces puts two in their place, so the count goes from 6
    // to 4 and then to 2.
    EXPECT_EQ(pair.faces.Count(), 4);
    pair.Coarsen(false);
    EXPECT_FALSE(pair.vertices.Contains(1));
    EXPECT_EQ(pair.faces.Count(), 2);
    ZTools::ExpectConsistentModel(pair);

    EditCrackGeom grid = FrontedGrid();
    const int vertices = grid.vertices.Count();
    grid.Coarsen(true);
    EXPECT_EQ(grid.vertices.Count(), vertices) << "grid vertices have valence 6 or lie on the boundary";
    EditCrackGeom empty;
    empty.Coarsen(true);
    EXPECT_EQ(empty.faces.Count(), 0);
}
