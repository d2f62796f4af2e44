/*
 * Builds EditCrackGeom models from small flaws or by hand, then checks that the tables of
 * vertices, edges and faces stay in step while faces are added, deleted and copied. When a model
 * is filled by hand, its vertices go in before the faces that name them. An edge id is looked up
 * through the sorted pair of its end vertices, and EdgeFaces then gives the faces on that edge,
 * with a minus sign where a face runs against the edge's own direction. Several tests finish with
 * ExpectConsistentModel on the changed or copied model.
 */
#include "flaws/tests/EditCrackTestModels.h"

#include <gtest/gtest.h>

using ZTools::CubicBezCurve;
using ZTools::CubicBezSurf;
using ZTools::EditCrackGeom;
using ZTools::ExpectEditPoint;
using ZTools::FlatFlawPatch;
using ZTools::FlawGeometry;
using ZTools::GridCrack;
using ZTools::GridVertexId;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;

namespace {

FlawGeometry OneTriangleFlaw()
{
    // The flaw holds patches only, so RebuildVertices has to follow AddPatch before a model is
    // made from it. No front is given, which is why the edges of the model are expected to carry
    // front -1.
    FlawGeometry flaw(FlawGeometry::GenericCrack, TemplateParams());
    flaw.AddPatch(1, 2, 3, FlatFlawPatch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    flaw.RebuildVertices();
    return flaw;
}

} // namespace

TEST(EditCrackGeom, OnePatchGivesThreeBoundaryEdges)
{
    const EditCrackGeom model(OneTriangleFlaw(), nullptr);
    EXPECT_EQ(model.vertices.Count(), 3);
    EXPECT_EQ(model.faces.Count(), 1);
    ASSERT_NE(model.FindFace(1), nullptr);
    for (int e = 1; e <= 3; ++e) {
        SCOPED_TRACE(e);
        ASSERT_TRUE(model.edges.Contains(e));
        EXPECT_EQ(model.EdgeFaces(e).Count(), 1);
        EXPECT_EQ(model.edges.Get(e).front, -1);
    }
    EXPECT_EQ(model.BoundaryEdgeTable().Count(), 3);
    int ids[3];
    model.FaceVertices(1, ids);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 3);
    // Every corner has two boundary edges, one leaving and one arriving.
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        const ZTools::UPair<int> pair = model.BoundaryEdgesAtVertex(v);
        // The signs tell the direction, so a negative product accepts the two edges in either
        // order. The pair (-1, -1), which stands for a vertex without a clear answer, would give
        // +1 and fail here.
        EXPECT_LT(pair.first * pair.second, 0);
    }
}

TEST(EditCrackGeom, SharedEdgeIsUsedTwiceWithOneBackwardUse)
{
    const EditCrackGeom model(ZTools::SquareFlaw(), nullptr);
    // Two triangles bring three sides each and the shared one is stored once: 2 * 3 - 1 = 5 edges,
    // of which four have a single face.
    EXPECT_EQ(model.edges.Count(), 5);
    const int shared = model.edgeIds.Get(ZTools::SortedPair(1, 3));
    const List<int> uses = model.EdgeFaces(shared);
    ASSERT_EQ(uses.Count(), 2);
    EXPECT_EQ(model.edges.Get(shared).startVertex, 3) << "patch 1 made the edge running 3 -> 1";
    EXPECT_EQ(uses[0], -2) << "the newest use first; patch 2 runs the edge backwards";
    EXPECT_EQ(uses[1], 1);
    EXPECT_EQ(model.BoundaryEdgeTable().Count(), 4);
    ZTools::ExpectConsistentModel(model);
}

TEST(EditCrackGeom, FrontsAndTemplateRadiiFromTheFlaw)
{
    // One set of radii in the flaw and the radius each of the two fronts must end up with. Without
    // radii both fronts fall back to 0.01, a single radius serves both, and two radii are handed
    // out in front order.
    struct RadiiCase {
        std::vector<double> radii;
        double front0;
        double front1;
    };
    const RadiiCase cases[] = {{{}, 0.01, 0.01}, {{0.3}, 0.3, 0.3}, {{0.3, 0.7}, 0.3, 0.7}};
    for (const RadiiCase& c : cases) {
        SCOPED_TRACE(c.radii.size());
        // Grid vertices are numbered row by row from 1, so in a 2 by 2 grid 1, 2 and 5 are the
        // corners (0,0), (1,0) and (1,1).
        FlawGeometry flaw = GridCrack(2, 2);
        // A closed loop around the first cell's lower triangle and a pair that is no edge.
        flaw.fronts.Append(List<int>{1, 2, 5, 1});
        // Vertices 7, 8 and 9 form the top row, so 7-9 skips a column and has no edge, while 9-8
        // is one. The pair without an edge must be passed over without adding an edge id or
        // stopping the rest of the front.
        flaw.fronts.Append(List<int>{7, 9, 8});
        flaw.templateParams.Radii.Clear();
        for (double r : c.radii)
            flaw.templateParams.Radii.Append(r);
        flaw.symmetryFlag = true;
        flaw.symmetrySurfName = "SYM";
        flaw.symmetrySurfType = 1;
        flaw.biMaterialFlag = false;
        // The angle is set although the flag is off, so that the zero expected below shows it was
        // left behind and not merely unset.
        flaw.biMaterialAngle = 12.0;
        const EditCrackGeom model(flaw, nullptr);
        // Three edges come from the closed loop on front 0 and one from 9-8 on front 1.
        EXPECT_EQ(model.FrontEdgeTable().Count(), 4);
        for (auto pair : {std::pair(1, 2), std::pair(2, 5), std::pair(5, 1)})
            EXPECT_EQ(model.edges.Get(model.edgeIds.Get(ZTools::SortedPair(pair.first, pair.second))).front, 0);
        EXPECT_EQ(model.edges.Get(model.edgeIds.Get(ZTools::SortedPair(8, 9))).front, 1);
        EXPECT_FALSE(model.edgeIds.Contains(ZTools::SortedPair(7, 9)));
        EXPECT_DOUBLE_EQ(model.templateRadii.Get(0), c.front0);
        EXPECT_DOUBLE_EQ(model.templateRadii.Get(1), c.front1);
        EXPECT_EQ(model.frontTemplates.Count(), 2);
        EXPECT_TRUE(model.symmetryFlag);
        EXPECT_EQ(model.symmetrySurfType, 1);
        EXPECT_EQ(model.biMaterialAngle, 0.0) << "the angle only travels with the flag";
    }
}

TEST(EditCrackGeom, DeletedAndReAddedFacesKeepTheirEdgeIds)
{
    EditCrackGeom model(ZTools::SquareFlaw(), nullptr);
    const int outer = model.edgeIds.Get(ZTools::SortedPair(3, 4));
    // The front is set by hand so that the -1 found after the face is added again proves a fresh
    // edge record under the old id.
    model.edges.Get(outer).front = 0;
    // The patch is copied by value because the face that holds it is deleted on the next line.
    const CubicBezSurf patch = model.FindFace(2)->patch;
    model.DeleteFace(2, false);
    EXPECT_FALSE(model.edges.Contains(outer)) << "an edge without uses goes";
    EXPECT_TRUE(model.edgeIds.Contains(ZTools::SortedPair(3, 4))) << "its id stays bound to the pair";
    EXPECT_TRUE(model.vertices.Contains(4)) << "kept without dropLonelyVertices";
    EXPECT_FALSE(model.vertexFaces.Contains(4));
    EXPECT_EQ(model.EdgeFaces(model.edgeIds.Get(ZTools::SortedPair(1, 3))).Count(), 1);

    // Face ids are not handed out again: the square had faces 1 and 2, and the replacement for
    // face 2 becomes 3. Edge ids behave differently, since they stay bound to their vertex pair,
    // so lastEdgeId remains 5.
    EXPECT_EQ(model.AddFace(1, 3, 4, patch), 3);
    EXPECT_EQ(model.edgeIds.Get(ZTools::SortedPair(3, 4)), outer);
    EXPECT_EQ(model.edges.Get(outer).front, -1) << "a remade edge starts off every front";
    EXPECT_EQ(model.lastEdgeId, 5);

    model.DeleteFace(3, true);
    EXPECT_FALSE(model.vertices.Contains(4));
    EXPECT_TRUE(model.vertices.Contains(1)) << "still used by face 1";
    // Deleting an id that no face has must leave the model as it is.
    model.DeleteFace(99, true);
    EXPECT_EQ(model.faces.Count(), 1);
    ZTools::ExpectConsistentModel(model);
}

TEST(EditCrackGeom, AddingAnExistingTripleReturnsThatFace)
{
    EditCrackGeom model(ZTools::SquareFlaw(), nullptr);
    const CubicBezSurf patch = model.FindFace(1)->patch;
    // The triple 3, 1, 2 is face 1 started at another corner with the same turning direction, so
    // it counts as the same face and uses up no face id.
    EXPECT_EQ(model.AddFace(3, 1, 2, patch), 1);
    EXPECT_EQ(model.faces.Count(), 2);
    EXPECT_EQ(model.lastFaceId, 2);
}

TEST(EditCrackGeom, AddQuadSplitsAlongTheShorterDiagonal)
{
    // One quadrilateral and the corner ids of the two faces it must become, in stored order. Only
    // corner 2 varies: at (0.6, 0.6) the diagonal 0-2 is about 0.85 long against 1.41 for 1-3 and
    // wins, at (1.6, 1.6) it is about 2.26 and loses, and at (1, 1) both are equal and 1-3 is
    // taken.
    struct QuadCase {
        const char* name;
        Trivex c2;
        int faceA[3];
        int faceB[3];
    };
    // Corners 0 (0,0), 1 (1,0), 2 as given, 3 (0,1).
    const QuadCase cases[] = {
        {"equal diagonals: corners 1-3", {1, 1, 0}, {13, 10, 11}, {11, 12, 13}},
        {"shorter 0-2", {0.6, 0.6, 0}, {10, 11, 12}, {12, 13, 10}},
        {"shorter 1-3", {1.6, 1.6, 0}, {13, 10, 11}, {11, 12, 13}},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditCrackGeom model;
        const int ids[4] = {10, 11, 12, 13};
        const Trivex corners[4] = {{0, 0, 0}, {1, 0, 0}, c.c2, {0, 1, 0}};
        for (int i = 0; i < 4; ++i)
            model.InsertVertex(ids[i], corners[i]);
        // The empty braces make all four pointers null, so no side is given a curve of its own.
        const CubicBezCurve* const curves[4] = {};
        model.AddQuad(ids, corners, curves);
        ASSERT_EQ(model.faces.Count(), 2);
        int first[3], second[3];
        model.FaceVertices(1, first);
        model.FaceVertices(2, second);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(first[i], c.faceA[i]);
            EXPECT_EQ(second[i], c.faceB[i]);
        }
        EXPECT_EQ(model.maxVertexId, 13);
    }
}

TEST(EditCrackGeom, EdgeCurvesRunFromStartToEndAndFollowExistingEdges)
{
    EditCrackGeom model(ZTools::SquareFlaw(), nullptr);
    const int shared = model.edgeIds.Get(ZTools::SortedPair(1, 3));
    const CubicBezCurve curve = model.EdgeCurve(shared);
    const EditCrackGeom::Edge& edge = model.edges.Get(shared);
    ExpectEditPoint(curve.Evaluate(0.0), model.vertices.Get(edge.startVertex));
    ExpectEditPoint(curve.Evaluate(1.0), model.vertices.Get(edge.endVertex));
    // EdgeCurve takes only the unsigned id and answers a negative one with a curve whose control
    // points are all zero. EdgeLength accepts either sign, so signed ids from vertex queries need
    // their sign removed only for the curve.
    const CubicBezCurve zero = model.EdgeCurve(-shared);
    for (const Trivex& p : zero.controlPoints)
        ExpectEditPoint(p, Trivex());
    EXPECT_DOUBLE_EQ(model.EdgeLength(-shared), std::sqrt(2.0));

    // A bent side: a new face on the bent edge follows it, its other sides are straight.
    EditCrackGeom bent;
    bent.InsertVertex(1, {0, 0, 0});
    bent.InsertVertex(2, {1, 0, 0});
    bent.InsertVertex(3, {0.5, 1, 0});
    bent.InsertVertex(4, {0.5, -1, 0});
    const CubicBezCurve arc({0, 0, 0}, {0.3, 0.2, 0.1}, {0.7, 0.2, 0.1}, {1, 0, 0}, false);
    const int ids[3] = {1, 2, 3};
    const Trivex corners[3] = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}};
    const CubicBezCurve* const curves[3] = {&arc, nullptr, nullptr};
    bent.AddTriangle(ids, corners, curves);
    // The new face runs its first side from 2 to 1, against the arc, so its side at t must match
    // the arc at 1 - t. Its second side goes straight from (0,0) to (0.5,-1), with the middle at
    // (0.25,-0.5).
    const int below = bent.AddFaceOnEdges(2, 1, 4);
    const CubicBezCurve onEdge = bent.FindFace(below)->patch.EdgeCurve(0);
    for (double t : {0.25, 0.5, 0.8})
        ExpectEditPoint(onEdge.Evaluate(t), arc.Evaluate(1.0 - t), 1e-12);
    ExpectEditPoint(bent.FindFace(below)->patch.EdgeCurve(1).Evaluate(0.5), {0.25, -0.5, 0});
}

TEST(EditCrackGeom, CopyIsDeepWithTheSameIdsAndSettings)
{
    FlawGeometry flaw = GridCrack(2, 1);
    flaw.fronts.Append(ZTools::BottomRowFront(2));
    flaw.symmetryFlag = true;
    flaw.symmetrySurfName = "SYM_FACE";
    flaw.symmetrySurfType = 1;
    flaw.anchorNodes.Append(7);
    flaw.anchorPoints.Append({1, 2, 3});
    EditCrackGeom source(flaw, nullptr);
    // Deleting a face before copying leaves a gap in the face ids, so the copy has to carry the id
    // counters over and cannot derive them from a count.
    source.DeleteFace(1, false);
    const EditCrackGeom copy(source);
    EXPECT_EQ(copy.lastFaceId, source.lastFaceId);
    EXPECT_EQ(copy.lastEdgeId, source.lastEdgeId);
    EXPECT_EQ(copy.maxVertexId, source.maxVertexId);
    EXPECT_EQ(copy.symmetrySurfName, source.symmetrySurfName);
    EXPECT_EQ(copy.symmetrySurfType, 1);
    EXPECT_EQ(copy.anchorNodes.Count(), 1);
    EXPECT_EQ(copy.edgeIds.Count(), source.edgeIds.Count());
    for (auto entry : source.edges) {
        SCOPED_TRACE(entry.key);
        // The copy holds the faces of an edge in the opposite order to its source. The signs and
        // members are the same, so code that reads EdgeFaces must not depend on the order
        // surviving a copy.
        List<int> reversed = source.EdgeFaces(entry.key);
        reversed.Reverse();
        const List<int> copied = copy.EdgeFaces(entry.key);
        ASSERT_EQ(copied.Count(), reversed.Count());
        for (int i = 0; i < copied.Count(); ++i)
            EXPECT_EQ(copied[i], reversed[i]);
        EXPECT_EQ(copy.edges.Get(entry.key).front, entry.value.front);
    }
    ZTools::ExpectConsistentModel(copy);

    // Changing the source leaves the copy whole.
    source.Clear();
    EXPECT_EQ(source.faces.Count(), 0);
    EXPECT_EQ(source.lastEdgeId, 0);
    EXPECT_EQ(source.symmetrySurfName, "SYM_FACE") << "settings survive Clear";
    EXPECT_EQ(copy.faces.Count(), 3);
    ZTools::ExpectConsistentModel(copy);
    EditCrackGeom assigned;
    assigned = copy;
    EXPECT_EQ(assigned.faces.Count(), 3);
    ZTools::ExpectConsistentModel(assigned);
}
