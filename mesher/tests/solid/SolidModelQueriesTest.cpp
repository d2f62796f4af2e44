/*
 * Checks the lookups of SolidModel on small models against results worked out by hand.
 * BuildLoopExample fills the tables directly, so the ids are known and CheckSolidModel can first
 * confirm that the tables agree. Edge, face and curve ids carry a sign for the direction of use,
 * and much of what is tested is which queries heed that sign and what they return for unknown ids.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::Vec;
using ZTools::List;

// Face 7 with the loop +3, -5, +8 over edge 3 = (10, 11), 5 = (12, 11) and
// 8 = (12, 10), regions 1 and 2, entered table by table.
void BuildLoopExample(SolidModel& model)
{
    struct EdgeCase { int id, vertex0, vertex1; };
    for (const EdgeCase& c : {EdgeCase{3, 10, 11}, EdgeCase{5, 12, 11}, EdgeCase{8, 12, 10}}) {
        SolidModel::EdgeData edge;
        edge.vertex0 = c.vertex0;
        edge.vertex1 = c.vertex1;
        model.edges.Set(c.id, edge);
        // The id must also be found from the vertex pair, in either order: edge 5 is stored as
        // (12, 11) but looked up as (11, 12) below.
        model.edgeIdByVertices.Set(SolidModel::EdgeKey::Of(c.vertex0, c.vertex1), c.id);
    }
    // New edge ids continue from here, so it has to be the highest id entered above.
    model.lastEdgeId = 8;
    // Edge 5 runs 12 to 11, so the loop uses it as -5: 10 to 11, 11 to 12, 12 to 10.
    model.MakeFaceData(7, 1, 1, 2, {3, -5, 8});
    for (int e : {3, -5, 8}) {
        SolidModel::EdgeData& edge = model.edges.Get(std::abs(e));
        // Take gets the old list head and returns the new one, which has to be stored back. Edge 5
        // is used backwards and so lists the face as -7.
        edge.faceRefs = model.faceRefPool.Take(e < 0 ? -7 : 7, edge.faceRefs);
    }
    model.facesByMinVertex.Set(10, List<ZTools::UPair<int>>{{7, 0}});
    for (int v : {10, 11, 12})
        model.vertexFaces.Set(v, List<int>{7});
}

TEST(SolidModelQueries, LoopQueries)
{
    SolidModel model(0);
    BuildLoopExample(model);
    Msh3D::Testing::SolidModelCheckOptions options;
    options.everyFaceHasGeometry = false;
    EXPECT_TRUE(CheckSolidModel(model, nullptr, options));

    EXPECT_EQ(Vec(model.FaceVertices(7)), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Vec(model.FaceVertices(-7)), (std::vector<int>{10, 11, 12}));
    // The region decides the direction: region 1 sees the stored order, region 2 the reverse, and
    // region 0 does not border the face and gets an empty list.
    EXPECT_EQ(Vec(model.FaceVerticesFrom(1, 7)), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Vec(model.FaceVerticesFrom(2, 7)), (std::vector<int>{12, 11, 10}));
    EXPECT_TRUE(model.FaceVerticesFrom(0, 7).Count() == 0);

    struct FindCase { std::vector<int> loop; int face; };
    // A loop matches from any starting vertex but not reversed or in part. {10, 11, 13} shares the
    // smallest vertex 10 with face 7 and must still be rejected.
    const FindCase finds[] = {
        {{10, 11, 12}, 7}, {{11, 12, 10}, 7}, {{12, 10, 11}, 7},
        {{10, 12, 11}, -1}, {{10, 11}, -1}, {{10, 11, 13}, -1}, {{13, 14, 15}, -1},
    };
    for (const FindCase& c : finds) {
        SCOPED_TRACE(::testing::PrintToString(c.loop));
        EXPECT_EQ(model.FindFaceByVertices(List<int>(c.loop.data(), int(c.loop.size()))), c.face);
    }
    EXPECT_TRUE(model.FaceHasVertex(7, 12));
    EXPECT_FALSE(model.FaceHasVertex(7, 13));
    EXPECT_EQ(Vec(model.EdgeFaces(5)), (std::vector<int>{-7}));
    EXPECT_EQ(Vec(model.FacesOfVertexPair(11, 12)), (std::vector<int>{-7}));
    EXPECT_EQ(model.FacesOfVertexPair(11, 13).Count(), 0);
}

TEST(SolidModelQueries, EdgeIds)
{
    SolidModel model(0);
    BuildLoopExample(model);
    EXPECT_EQ(model.EdgeId(11, 10), 3);
    EXPECT_EQ(model.EdgeId(10, 11), 3);
    // FindEdgeId only looks, so lastEdgeId stays 8; EdgeId then hands out 9 for the unknown pair
    // without making an edge record.
    EXPECT_EQ(model.FindEdgeId(20, 21), -1);
    EXPECT_EQ(model.lastEdgeId, 8);
    EXPECT_EQ(model.EdgeId(21, 20), 9);
    EXPECT_EQ(model.EdgeId(20, 21), 9);
    EXPECT_EQ(model.lastEdgeId, 9);
    EXPECT_EQ(model.FindEdgeId(20, 21), 9);
    EXPECT_FALSE(model.edges.Contains(9));
    // The result is the smallest vertex and the index where it first occurs: 3 at index 1, not at
    // 3.
    EXPECT_EQ(model.MinVertexOfLoop({5, 3, 4, 3}), (ZTools::UPair<int>{3, 1}));
}

TEST(SolidModelQueries, FaceSidesAndEmptySides)
{
    SolidModel model(0);
    Msh3D::Testing::BuildTetrahedron(model);
    ASSERT_NE(model.FaceSideCurve(2, 2, 4), nullptr);
    EXPECT_EQ(model.FaceSideCurve(2, 2, 4)->Evaluate(0.0), ZTools::Trivex(0.0, 0.0, 0.0));
    // The side has to be named in its own direction, so the swapped vertices give null, as does an
    // unknown face.
    EXPECT_EQ(model.FaceSideCurve(2, 4, 2), nullptr);
    EXPECT_EQ(model.FaceSideCurve(99, 2, 4), nullptr);
    EXPECT_EQ(Vec(model.FaceLoopVertexIds(-3)), (std::vector<int>{2, 3, 4}));

    // Side 1 -> 2 of face 2 runs along +x; across it points into the face (+z).
    const ZTools::UPair<ZTools::Trivex> frame = model.FaceSideFrame(2, 1, 2, 0.5);
    EXPECT_NEAR(frame.first.x, 1.0, 1e-12);
    EXPECT_NEAR(frame.second.z, 1.0, 1e-12);
    EXPECT_EQ(model.FaceSideFrame(99, 1, 2, 0.5).first, ZTools::Trivex());

    SolidModel::FaceData face;
    face.region0 = 4;
    face.region1 = -1;
    EXPECT_TRUE(SolidModel::SideIsEmpty(true, true, face));
    EXPECT_FALSE(SolidModel::SideIsEmpty(true, false, face));
    EXPECT_EQ(model.MaxRetainedFaceId(), 0);
}

TEST(SolidModelQueries, EdgeCurveTwins)
{
    SolidModel model(0);
    SolidModel::EdgeCurveData curve;
    curve.id = 4;
    curve.twins.Append({-6, 0, 2});
    curve.twins.Append({7, 1, -1});
    curve.twins.Append({9, 0, 3});
    curve.curve = std::make_unique<ZTools::BSpline3D>();
    model.edgeCurves.Set(4, curve);
    SolidModel::FaceGroupData group;
    group.id = 2;
    group.loops.Append(List<int>{1, 6, -7});
    group.loops.Append(List<int>{-6});
    model.faceGroups.Set(2, group);

    EXPECT_EQ(Vec(model.TwinsOfEdgeCurve(-4)), (std::vector<int>{-6, 7, 9}));
    EXPECT_EQ(model.TwinsOfEdgeCurve(5).Count(), 0);
    // Each use in the group's loops gives one entry, with the sign taken from the twin record: 6
    // and -6 both give -6, and -7 gives 7. Curve 9 is in no loop of group 2.
    EXPECT_EQ(Vec(model.TwinsInFaceGroup(4, 2)), (std::vector<int>{-6, -6, 7}));
    EXPECT_EQ(model.TwinsInFaceGroup(5, 2).Count(), 0);
    EXPECT_EQ(model.TwinInFaceGroup(4, -2), -6);
    EXPECT_EQ(model.TwinInFaceGroup(4, 5), 0);
    // Copies of a curve record own their own fitted curve.
    const SolidModel::EdgeCurveData& stored = model.edgeCurves.Get(4);
    // Checked first because a copy that had lost its curve would also pass the comparison below.
    ASSERT_TRUE(stored.curve);
    EXPECT_NE(stored.curve.get(), curve.curve.get());
}

} // namespace
