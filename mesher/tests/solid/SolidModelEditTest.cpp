/*
 * Edits small models through SolidModel's topology operations and checks that every index still
 * agrees afterwards. Splitting an edge, flipping or removing a face, dropping a spike and
 * renumbering a vertex each touch several linked records: the signed edge loops of the faces, the
 * face uses of the edges, the vertex and minimum-vertex indexes and the face geometry. The tests
 * therefore compare chosen entries by hand and mostly let CheckSolidModel go over the whole model,
 * in several cases against counters taken before the edit. The last test stands apart and
 * evaluates CoonsPatchPoint on four straight boundary curves.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::AddTetraFacet;
using Msh3D::Testing::BuildTetrahedron;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::FlatLoopFace;
using Msh3D::Testing::SolidModelCheckOptions;
using Msh3D::Testing::SolidModelCounters;
using Msh3D::Testing::Vec;
using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using ZTools::Vec2D;

// The position of the face's vertex loop that holds the vertex, or -1.
int PositionIn(const List<int>& loop, int v)
{
    // The first hit wins, which matters for a loop that passes a vertex twice, such as 1 2 3 2 4.
    for (int i = 0; i < loop.Count(); ++i) {
        if (loop[i] == v)
            return i;
    }
    return -1;
}

TEST(SolidModelEdit, SplitEdgeOfThreeFacesKeepsEveryLoop)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    // A fin on edge 1-2, running along it the way face 1 does.
    model.AddFacet(5, 2, 1, -1, 2, 1, 5, Trivex(1, 0, 0), Trivex(0, 0, 0), Trivex(0.5, -1, -1), false);
    // Makes the two ends differ: bit 2 is now on vertex 2 alone and must not be passed on to the
    // new vertex.
    model.vertices.Get(1).flags = 1;
    // Taken once the set-up is complete, so that the comparison covers the split and not the
    // building of the model.
    const SolidModelCounters before = SolidModelCounters::Of(model);
    ASSERT_EQ(model.EdgeFaces(model.FindEdgeId(1, 2)).Count(), 3);

    model.maxVertexId = 6;
    ASSERT_TRUE(model.SplitEdgeAt(1, 6, 2, Trivex(0.5, 0, 0), 4));
    EXPECT_TRUE(CheckSolidModel(model, &before));
    EXPECT_EQ(model.FindEdgeId(1, 2), -1);
    for (int f : {1, 2, 5}) {
        SCOPED_TRACE(f);
        const List<int> loop = model.FaceVertices(f);
        ASSERT_EQ(loop.Count(), 4);
        const int at = PositionIn(loop, 6);
        ASSERT_GE(at, 0);
        // Adding 3 modulo 4 steps back by one without a negative index. In the loop 1 6 2 4 vertex
        // 6 is at 1, so the neighbours are at 0 and 2, vertices 1 and 2.
        const int before6 = loop[(at + 3) % 4];
        const int after6 = loop[(at + 1) % 4];
        EXPECT_TRUE((before6 == 1 && after6 == 2) || (before6 == 2 && after6 == 1));
        // The geometry holds its own list of the loop's vertices, which has to grow together with
        // the topology.
        EXPECT_EQ(model.faceGeometry.Get(f).vertexIds.Count(), 4);
    }
    // Face 2 ran 1 -> 2, faces 1 and 5 ran 2 -> 1: each keeps its direction.
    EXPECT_EQ(Vec(model.FaceVertices(2)), (std::vector<int>{1, 6, 2, 4}));
    EXPECT_EQ(model.EdgeFaces(model.FindEdgeId(1, 6)).Count(), 3);
    EXPECT_EQ(model.EdgeFaces(model.FindEdgeId(6, 2)).Count(), 3);
    // Flags: kind 4, plus bit 1 that both ends have (vertex 1 only has 1, vertex 2 has 1 | 2).
    EXPECT_EQ(model.vertices.Get(6).flags, 5);
    EXPECT_EQ(model.vertices.Get(6).position, Trivex(0.5, 0, 0));
    EXPECT_EQ(model.vertexFaces.Get(6).Count(), 3);
}

TEST(SolidModelEdit, SplitEdgeReusingAnExistingHalfDropsTheSpike)
{
    SolidModel model(0);
    // Quad F runs 1 2 3 6; triangle G shares the edge 6-1 and keeps it.
    model.AddFace(1, 1, FlatLoopFace(1, {1, 2, 3, 6}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, -1));
    // The second user of edge 6-1 keeps that edge's record alive when the quad lets go of it.
    model.AddFacet(2, 1, 0, -1, 1, 6, 7, Trivex(0, 0, 0), Trivex(0, 1, 0), Trivex(-1, 0.5, 0), false);
    const int shared = model.FindEdgeId(1, 6);
    const SolidModelCounters before = SolidModelCounters::Of(model);

    // Putting 6 between 1 and 2 would give the loop 1 6 2 3 6, which runs from 6 to 1 and straight
    // back. That spike at vertex 1 is dropped, and 6 2 3 remains.
    ASSERT_TRUE(model.SplitEdgeAt(1, 6, 2, Trivex(0.5, 0, 0), 0));
    EXPECT_TRUE(CheckSolidModel(model, &before));
    const List<int> loop = model.FaceVertices(1);
    ASSERT_EQ(loop.Count(), 3);
    const int at = PositionIn(loop, 6);
    ASSERT_GE(at, 0);
    EXPECT_EQ(loop[(at + 1) % 3], 2);
    EXPECT_EQ(loop[(at + 2) % 3], 3);
    ASSERT_TRUE(model.edges.Contains(shared));
    EXPECT_EQ(Vec(model.EdgeFaces(shared)), (std::vector<int>{-2}));  // G runs 1 -> 6 against it
}

TEST(SolidModelEdit, SplitEdgeWithoutEffect)
{
    struct Case {
        const char* name;
        int a, n, c;
    };
    // Each row stops at a different condition: the new vertex equals an end, the pair 2-5 has no
    // id at all, and the pair 1-7 has an id but no edge record.
    const Case cases[] = {{"new vertex is an end", 1, 2, 2}, {"no edge", 2, 9, 5}, {"no edge record", 1, 9, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        BuildTetrahedron(model);
        model.EdgeId(1, 7);  // a pair with an id but no edge
        const std::vector<int> loop = Vec(model.faces.Get(1).edgeLoop);
        EXPECT_FALSE(model.SplitEdgeAt(c.a, c.n, c.c, Trivex(), 0));
        EXPECT_EQ(Vec(model.faces.Get(1).edgeLoop), loop);
        // A refused split must not leave the new vertex behind.
        EXPECT_FALSE(model.vertices.Contains(9));
    }
    SolidModel model(0);
    BuildTetrahedron(model);
    // Edge 99 does not exist, as the tetrahedron has six edges. The same call with a real edge id
    // then succeeds.
    EXPECT_FALSE(model.SplitEdge(99, 9, Trivex(), 0));
    ASSERT_TRUE(model.SplitEdge(model.FindEdgeId(3, 4), 9, Trivex(0, 0.5, 0.5), 0));
    EXPECT_TRUE(CheckSolidModel(model));
}

TEST(SolidModelEdit, SplitEdgeWhoseFaceCannotBeSplitChangesNothing)
{
    // The square 1 2 3 4 and a triangle below its side 1-2. A new vertex far
    // above that side would make the square's loop cross itself.
    SolidModel model(0);
    model.AddFace(1, 1, FlatLoopFace(1, {1, 2, 3, 4}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 0, -1));
    model.AddFacet(2, 1, 0, -1, 2, 1, 5, Trivex(1, 0, 0), Trivex(0, 0, 0), Trivex(0.5, -1, 0), false);
    // The lambda holds the model by reference, so each call reads its current state. It gathers
    // loops, geometry sizes, index sizes and the edge's uses, so that a half-finished split shows
    // up as a difference.
    const auto snapshot = [&model] {
        std::vector<std::vector<int>> state;
        for (int f : {1, 2}) {
            state.push_back(Vec(model.faces.Get(f).edgeLoop));
            state.push_back(Vec(model.faceGeometry.Get(f).vertexIds));
            state.push_back({model.faceGeometry.Get(f).paramPoints.Count(), model.faceGeometry.Get(f).paramCurves.Count(),
                             model.faceGeometry.Get(f).cartEdges.Count()});
        }
        const int edge = model.FindEdgeId(1, 2);
        state.push_back({edge, model.lastEdgeId, model.edges.Count(), model.edgeIdByVertices.Count(),
                         model.vertices.Count(), model.vertexFaces.Count(), model.facesByMinVertex.Get(1).Count()});
        // A missing edge gives an empty list, so a lost record is reported as a mismatch instead
        // of being looked up.
        state.push_back(edge > 0 && model.edges.Contains(edge) ? Vec(model.EdgeFaces(edge)) : std::vector<int>{});
        return state;
    };
    const auto before = snapshot();
    const SolidModelCounters counters = SolidModelCounters::Of(model);

    // The square's top side is at y = 1. The path from (0, 0) over (0.5, 3) to (1, 0) would cross
    // it near x = 0.17 and x = 0.83. The triangle below could take the vertex, so it too must be
    // left as it was.
    EXPECT_THROW(model.SplitEdgeAt(1, 9, 2, Trivex(0.5, 3, 0), 0), Msh3D::TrimmedFace::WatertightMeshError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(model.vertices.Contains(9));
    EXPECT_TRUE(CheckSolidModel(model, &counters));

    // The edge can still be split where the square allows it.
    ASSERT_TRUE(model.SplitEdgeAt(1, 9, 2, Trivex(0.5, 0, 0), 0));
    EXPECT_EQ(Vec(model.FaceVertices(1)), (std::vector<int>{1, 9, 2, 3, 4}));
    EXPECT_TRUE(CheckSolidModel(model, &counters));
}

TEST(SolidModelEdit, FlipFaceTwiceIsTheIdentity)
{
    SolidModel model(0);
    // Faces 2 and 3 share the edges 1-2 and 2-3 with face 5, so the flip has to change its own
    // uses among those of other faces.
    AddTetraFacet(model, 2, 1, 2, 4);
    AddTetraFacet(model, 3, 2, 3, 4);
    AddTetraFacet(model, 5, 1, 2, 3, 1, 2);
    const List<int> loop = model.faces.Get(5).edgeLoop;
    const std::vector<int> uses = Vec(model.EdgeFaces(loop[0]));

    model.FlipFace(5);
    // FlipFace turns the topology only. The geometry has to be reversed as well before the model
    // is checked, or the two would run in opposite directions.
    model.faceGeometry.Get(5).Reverse();
    // Reversing 1-2, 2-3, 3-1 gives 3-2, 2-1, 1-3: the first two edges change places, the last
    // stays, and all signs turn. The loop now starts at vertex 3.
    EXPECT_EQ(Vec(model.faces.Get(5).edgeLoop), (std::vector<int>{-loop[1], -loop[0], -loop[2]}));
    EXPECT_EQ(model.faces.Get(5).region0, 2);
    EXPECT_EQ(model.faces.Get(5).region1, 1);
    EXPECT_EQ(Vec(model.FaceVertices(5)), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(CheckSolidModel(model));
    // The lookup accepts any starting vertex: 1 3 2 is the loop 3 2 1 begun elsewhere, in the same
    // direction.
    EXPECT_EQ(model.FindFaceByVertices({1, 3, 2}), 5);

    model.FlipFace(5);
    model.faceGeometry.Get(5).Reverse();
    EXPECT_EQ(Vec(model.faces.Get(5).edgeLoop), Vec(loop));
    EXPECT_EQ(Vec(model.EdgeFaces(loop[0])), uses);
    EXPECT_EQ(model.faces.Get(5).region0, 1);
    EXPECT_TRUE(CheckSolidModel(model));
}

TEST(SolidModelEdit, FaceRefsIndexesAndFaceUses)
{
    SolidModel model(0);
    AddTetraFacet(model, 1, 1, 2, 3);
    const int edge = model.FindEdgeId(1, 2);
    // The second argument marks a reversed use, stored as a negative face id, and the third is the
    // node that the new one goes in front of. The list built here reads 9, -8.
    SolidModel::FaceRef* head = model.NewFaceRef(8, true, nullptr);
    head = model.NewFaceRef(9, false, head);
    EXPECT_EQ(head->face, 9);
    EXPECT_EQ(head->next->face, -8);

    model.edges.Get(edge).ordered = true;
    model.RemoveFaceUse(edge, 7);  // no such use: only the order goes
    EXPECT_FALSE(model.edges.Get(edge).ordered);
    // The sign of the edge id does not matter here. Face 1 was the last user, so the edge record
    // goes, but the vertex pair keeps its id.
    model.RemoveFaceUse(-edge, 1);
    EXPECT_FALSE(model.edges.Contains(edge));
    EXPECT_EQ(model.FindEdgeId(1, 2), edge);

    model.edgeIdByVertices.Clear();
    model.RebuildEdgeIdIndex();
    // The index is rebuilt from the edge records that exist. Edge 1-2 has lost its record, so two
    // of the triangle's three sides come back.
    EXPECT_EQ(model.edgeIdByVertices.Count(), 2);
    EXPECT_EQ(model.FindEdgeId(2, 3), model.faces.Get(1).edgeLoop[1]);
}

TEST(SolidModelRemove, RemoveFaceAndEnterItAgain)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    AddTetraFacet(model, 5, 1, 2, 5, 1, -1);  // the only face on the edges 2-5 and 5-1
    const int edge = model.FindEdgeId(2, 5);
    const SolidModelCounters before = SolidModelCounters::Of(model);

    model.RemoveFace(5);
    model.RemoveFace(5);  // absent: no change
    EXPECT_TRUE(CheckSolidModel(model, &before));
    EXPECT_FALSE(model.faces.Contains(5));
    EXPECT_FALSE(model.faceGeometry.Contains(5));
    EXPECT_FALSE(model.edges.Contains(edge));
    // The id outlives the edge record, so face 6 gets the same edge id for 2-5 when it is entered
    // below.
    EXPECT_EQ(model.FindEdgeId(2, 5), edge);
    EXPECT_TRUE(model.vertices.Contains(5));
    ASSERT_TRUE(model.vertexFaces.Contains(5));
    // Vertex 5 keeps its entry with an empty list, so absence from vertexFaces is not the sign of
    // an unused vertex.
    EXPECT_EQ(model.vertexFaces.Get(5).Count(), 0);
    EXPECT_EQ(Vec(model.vertexFaces.Get(1)), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(model.EdgeFaces(model.FindEdgeId(1, 2)).Count(), 2);
    // The highest face id does not fall when its face is removed.
    EXPECT_EQ(model.maxFaceId, 5);

    AddTetraFacet(model, 6, 1, 2, 5, 1, -1);
    EXPECT_EQ(model.FindEdgeId(2, 5), edge);
    EXPECT_TRUE(CheckSolidModel(model, &before));
}

TEST(SolidModelRemove, RemoveSpikeVertex)
{
    SolidModel model(0);
    // The loop goes from 2 out to 3 and back, so it uses edge 2-3 twice, once in each direction.
    // Only the topology is entered, which is why the check below leaves out geometry.
    model.AddFaceTopology(1, 1, 0, -1, {1, 2, 3, 2, 4});
    const int spikeEdge = model.FindEdgeId(2, 3);
    const SolidModelCheckOptions noGeometry{false};

    model.RemoveSpikeVertex(1, 9);  // not on the loop
    EXPECT_EQ(model.faces.Get(1).edgeLoop.Count(), 5);

    // Both uses of edge 2-3 go at once: five edges become three, and the edge record disappears
    // with its last use.
    model.RemoveSpikeVertex(1, 3);
    EXPECT_TRUE(CheckSolidModel(model, nullptr, noGeometry));
    EXPECT_EQ(Vec(model.FaceVertices(1)), (std::vector<int>{1, 2, 4}));
    EXPECT_FALSE(model.edges.Contains(spikeEdge));
    const List<UPair<int>>& indexed = model.facesByMinVertex.Get(1);
    ASSERT_EQ(indexed.Count(), 1);
    EXPECT_EQ(indexed[0].first, 1);
    // An entry pairs the face id with the position of the lowest vertex in its loop, here vertex 1
    // at position 0.
    EXPECT_EQ(indexed[0].second, 0);
}

TEST(SolidModelRemove, RenumberVertex)
{
    SolidModel model(0);
    const Trivex p5(0, 0, 0), p6(1, 0, 0), p7(0, 1, 0), p8(1, 1, 0);
    model.AddFacet(1, 1, 0, -1, 5, 6, 7, p5, p6, p7, false);
    model.AddFacet(2, 1, 0, -1, 6, 8, 5, p6, p8, p5, false);
    const int e56 = model.FindEdgeId(5, 6);
    const int e57 = model.FindEdgeId(5, 7);

    model.RenumberVertex(5, 5);  // same id: no change
    EXPECT_TRUE(model.facesByMinVertex.Contains(5));

    model.RenumberVertex(5, 9);
    EXPECT_TRUE(CheckSolidModel(model));
    // The edges keep their ids, and just the vertex pairs that lead to them are entered anew.
    EXPECT_EQ(model.FindEdgeId(9, 6), e56);
    EXPECT_EQ(model.FindEdgeId(7, 9), e57);
    EXPECT_EQ(model.FindEdgeId(5, 6), -1);
    EXPECT_FALSE(model.facesByMinVertex.Contains(5));
    // With 5 turned into 9, the lowest vertex of both faces is 6. Face 1 now reads 9 6 7 and has
    // it at position 1, face 2 reads 6 8 9 and has it at 0.
    const List<UPair<int>>& under6 = model.facesByMinVertex.Get(6);
    ASSERT_EQ(under6.Count(), 2);
    EXPECT_EQ(under6[0].first, 1);
    EXPECT_EQ(under6[0].second, 1);
    EXPECT_EQ(under6[1].first, 2);
    EXPECT_EQ(under6[1].second, 0);
    EXPECT_EQ(Vec(model.vertexFaces.Get(9)), (std::vector<int>{1, 2}));
    EXPECT_FALSE(model.vertexFaces.Contains(5));
    EXPECT_EQ(model.vertices.Get(9).position, p5);
    // The position is copied to vertex 9, and the old vertex record stays although no face uses
    // it.
    EXPECT_TRUE(model.vertices.Contains(5));
    EXPECT_EQ(model.maxVertexId, 9);
    EXPECT_EQ(Vec(model.faceGeometry.Get(1).vertexIds), (std::vector<int>{9, 6, 7}));
    // The corner vertices keep the old id, unlike vertexIds, so the two lists differ after a
    // renumbering.
    EXPECT_EQ(model.faceGeometry.Get(1).cornerVertices[0], 5);
}

TEST(SolidModelRemove, CoonsPatchPoint)
{
    // Control points at thirds of the way make the curve straight and its parameter proportional
    // to distance, so u = 0.25 is a quarter of the side.
    const auto line = [](const Trivex& a, const Trivex& b) {
        return CubicBezCurve(a, a + (b - a) * (1.0 / 3.0), a + (b - a) * (2.0 / 3.0), b, false);
    };
    const Trivex c00(0, 0, 0), c10(1, 0, 0), c11(1, 1, 1), c01(0, 1, 0);
    // The four curves run head to tail around the square, so r and s go against the growing u and
    // v.
    const CubicBezCurve p = line(c00, c10), q = line(c10, c11), r = line(c11, c01), s = line(c01, c00);
    struct Case {
        double u, v;
        Trivex expected;
    };
    // At the centre the four corners weigh a quarter each. Only c11 is raised, to z = 1, which
    // gives z = 0.25.
    const Case cases[] = {
        {0, 0, c00}, {1, 0, c10}, {1, 1, c11}, {0, 1, c01}, {0.25, 0, Trivex(0.25, 0, 0)},
        {0.5, 0.5, Trivex(0.5, 0.5, 0.25)},  // bilinear over the square
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        const Trivex point = Msh3D::CoonsPatchPoint(Vec2D(c.u, c.v), p, q, r, s);
        EXPECT_NEAR(point.x, c.expected.x, 1e-12);
        EXPECT_NEAR(point.y, c.expected.y, 1e-12);
        EXPECT_NEAR(point.z, c.expected.z, 1e-12);
    }
}

} // namespace
