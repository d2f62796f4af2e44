#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::Vec;
using ZTools::List;
using ZTools::Trivex;

// Four triangles (faces 1 to 4) around the edge from vertex 1 at the origin to
// vertex 2 on +z, their third vertices at 0, 90, 180 and 270 degrees. The
// sectors between them hold regions 0, 1, none and 2; face k separates the
// sector before it (region1) from the one after it (region0).
struct Fan {
    int faceId;
    double degrees;
    int region0;
    int region1;
};
const Fan kFan[] = {{1, 0.0, 0, 2}, {2, 90.0, 1, 0}, {3, 180.0, -1, 1}, {4, 270.0, 2, -1}};

void AddFanFace(SolidModel& model, const Fan& fan, int region0, int region1)
{
    const double angle = fan.degrees * 3.14159265358979323846 / 180.0;
    const Trivex tip(std::cos(angle), std::sin(angle), 0.5);
    model.AddFacet(fan.faceId, 1, region0, region1, 1, 2, 10 + fan.faceId, Trivex(0, 0, 0), Trivex(0, 0, 1), tip,
                   false);
}

// The edge's chain rotated to start at face 1.
std::vector<int> ChainFromFaceOne(const SolidModel& model, int edgeId)
{
    std::vector<int> chain = Vec(model.EdgeFaces(edgeId));
    auto one = std::find(chain.begin(), chain.end(), 1);
    if (one != chain.end())
        std::rotate(chain.begin(), one, chain.end());
    return chain;
}

TEST(SolidModelEdgeOrder, EveryInsertionOrderGivesOneRing)
{
    std::vector<int> order = {0, 1, 2, 3};
    int permutations = 0;
    do {
        for (bool geometricOnly : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(order) + (geometricOnly ? " by geometry" : " by regions"));
            SolidModel model(0);
            for (int k : order)
                AddFanFace(model, kFan[k], kFan[k].region0, kFan[k].region1);
            const int edge = model.FindEdgeId(1, 2);
            int prev = -1, next = -1;
            model.FaceNeighboursAtEdge(2, edge, prev, next, geometricOnly);
            EXPECT_EQ(prev, 1);
            EXPECT_EQ(next, 3);
            EXPECT_TRUE(model.edges.Get(edge).ordered);
            EXPECT_EQ(ChainFromFaceOne(model, edge), (std::vector<int>{1, 2, 3, 4}));
            EXPECT_TRUE(CheckSolidModel(model));
        }
        ++permutations;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(permutations, 24);
}

TEST(SolidModelEdgeOrder, RepeatedLeadRegionFallsBackToGeometry)
{
    // All faces lead with region 0: the keys cannot order them, the fins can.
    SolidModel model(0);
    for (int k : {2, 0, 3, 1})
        AddFanFace(model, kFan[k], 0, 5);
    const int edge = model.FindEdgeId(1, 2);
    int prev = 0, next = 0;
    model.FaceNeighboursAtEdge(4, edge, prev, next, false);
    EXPECT_EQ(prev, 3);
    EXPECT_EQ(next, 1);
    EXPECT_EQ(ChainFromFaceOne(model, edge), (std::vector<int>{1, 2, 3, 4}));
}

TEST(SolidModelEdgeOrder, OneAndTwoUses)
{
    SolidModel model(0);
    AddFanFace(model, kFan[0], 0, -1);
    const int edge = model.FindEdgeId(1, 2);
    int prev = -1, next = -1;
    model.FaceNeighboursAtEdge(1, edge, prev, next, false);
    EXPECT_EQ(prev, 0);
    EXPECT_EQ(next, 0);

    AddFanFace(model, kFan[2], 0, -1);
    EXPECT_FALSE(model.edges.Get(edge).ordered);
    model.FaceNeighboursAtEdge(3, edge, prev, next, true);
    EXPECT_EQ(prev, 1);
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(model.edges.Get(edge).ordered);

    // A use not on the edge leaves the outputs alone.
    prev = next = 77;
    model.FaceNeighboursAtEdge(-3, edge, prev, next, true);
    EXPECT_EQ(prev, 77);
    EXPECT_EQ(next, 77);
}

// A sliver between the fan's faces 4 and 1: its third vertex a hair off the
// edge, just before face 1. Its patch folds: the control points off the edge
// and off the vertex are pushed out, so that the patch leaves the edge towards
// face 3 and turns back to the vertex, as the slivers do that the end
// sections of a crack template laid onto a bore leave beside the bore's own
// facets. The sliver lies where its vertex is.
TEST(SolidModelEdgeOrder, AFoldedSliverGoesWhereItsVertexIs)
{
    struct SliverCase {
        double separation;  // the third vertex's distance from the edge (the edge is 1 long)
        double vertexDegrees;
        double foldDegrees;  // where the pushed control points go
    };
    const SliverCase cases[] = {{0.005, -2.0, 150.0}, {0.0075, -1.0, 120.0}, {0.01, -1.0, 170.0}, {0.01, -0.5, 135.0}};
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    for (const SliverCase& c : cases) {
        for (bool geometricOnly : {true, false}) {
            SCOPED_TRACE(testing::Message() << "separation " << c.separation << ", vertex at " << c.vertexDegrees
                                            << " degrees, folding towards " << c.foldDegrees
                                            << (geometricOnly ? ", by geometry" : ", by regions"));
            SolidModel model(0);
            // Every face leads with region 0, so the regions cannot order them.
            for (const Fan& fan : kFan)
                AddFanFace(model, fan, 0, 5);
            const double a = c.vertexDegrees * kRadians;
            const Trivex tip(c.separation * std::cos(a), c.separation * std::sin(a), 0.5);
            const Trivex flat = Trivex(0, 0, 1).Cross(tip).Normalized();
            ZTools::CubicBezSurf patch(Trivex(0, 0, 0), Trivex(0, 0, 1), tip, flat, flat, flat);
            const ZTools::CubicBezCurve edgeCurve = patch.EdgeCurve(0);
            const double f = c.foldDegrees * kRadians;
            const Trivex push = 3.0 * c.separation * Trivex(std::cos(f), std::sin(f), 0.0);
            for (Trivex& point : patch.controlPoints) {
                const bool onEdge = std::any_of(std::begin(edgeCurve.controlPoints), std::end(edgeCurve.controlPoints),
                                                [&](const Trivex& q) { return q.Distance(point) < 1e-12; });
                if (!onEdge && point.Distance(tip) > 1e-12)
                    point = point + push;
            }
            model.AddTriangleFace(5, 1, 0, 5, List<int>{1, 2, 15}, patch);
            const int edge = model.FindEdgeId(1, 2);
            // At the edge's middle the patch points well away from the
            // sector the sliver lies in, between face 4 (-y) and face 1 (+x).
            const Trivex across = model.FaceSideFrame(5, 1, 2, 0.5).second;
            ASSERT_LT(across.x, 0.0) << across.y;
            int prev = 0, next = 0;
            model.FaceNeighboursAtEdge(1, edge, prev, next, geometricOnly);
            EXPECT_EQ(prev, 5);
            EXPECT_EQ(next, 2);
            EXPECT_EQ(ChainFromFaceOne(model, edge), (std::vector<int>{1, 2, 3, 4, 5}));
        }
    }
}

TEST(SolidModelEdgeOrder, KeysThatFormNoSingleRingThrow)
{
    struct RingCase {
        const char* name;
        int regions[4][2];  // region0, region1 of faces 1 to 4
    };
    const RingCase cases[] = {
        {"two closed rings", {{1, 0}, {0, 1}, {3, 2}, {2, 3}}},
        {"open chains", {{1, 0}, {3, 2}, {5, 4}, {7, 6}}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        for (int k = 0; k < 4; ++k)
            AddFanFace(model, kFan[k], c.regions[k][0], c.regions[k][1]);
        const int edge = model.FindEdgeId(1, 2);
        const std::vector<int> before = Vec(model.EdgeFaces(edge));
        int prev = 0, next = 0;
        EXPECT_THROW(model.FaceNeighboursAtEdge(1, edge, prev, next, false), SolidModel::TopoOrientError);
        EXPECT_FALSE(model.edges.Get(edge).ordered);
        EXPECT_EQ(Vec(model.EdgeFaces(edge)), before);
    }
}

TEST(SolidModelEdgeOrder, OpenWedges)
{
    SolidModel model(0);
    for (int k : {3, 1, 0, 2})
        AddFanFace(model, kFan[k], kFan[k].region0, kFan[k].region1);
    const int edge = model.FindEdgeId(1, 2);
    const List<ZTools::UPair<int>> wedges = model.OpenWedgesAroundEdge(edge);
    ASSERT_EQ(wedges.Count(), 1);
    EXPECT_EQ(wedges[0].first, 3);
    EXPECT_EQ(wedges[0].second, 4);

    // Around every edge of a closed tetrahedron the outside is the one empty
    // sector, between the forward use and the reversed one.
    SolidModel closed(0);
    Msh3D::Testing::BuildTetrahedron(closed);
    for (int e = 1; e <= 6; ++e) {
        SCOPED_TRACE(e);
        const List<ZTools::UPair<int>> pairs = closed.OpenWedgesAroundEdge(e);
        ASSERT_EQ(pairs.Count(), 1);
        EXPECT_GT(pairs[0].first, 0);
        EXPECT_LT(pairs[0].second, 0);
    }
}

TEST(SolidModelEdgeOrder, HalfAngleCosine)
{
    struct AngleCase { double degrees; double expected; };
    const AngleCase cases[] = {{0.0, 1.0}, {90.0, std::sqrt(0.5)}, {180.0, 0.0}, {270.0, -std::sqrt(0.5)},
                               {359.0, std::cos(179.5 * 3.14159265358979323846 / 180.0)}};
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double t = c.degrees * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(SolidModel::HalfAngleCosine(Trivex(1, 0, 0), Trivex(std::cos(t), std::sin(t), 0)), c.expected,
                    1e-9);
    }
}

} // namespace
