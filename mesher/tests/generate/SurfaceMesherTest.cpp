/*
 * Checks the surface mesher's input, sizes and projection on a unit square of two flat patches,
 * where the answers can be worked out by hand. AddNode and SetLoops throw on bad data and must
 * then leave the stored data as it was. Patches are added first, then BuildPatchTree runs, and
 * only then do TargetSize, ProjectToSurface and ProjectFoot search them. These queries keep the
 * last patch and its parameters in a cache, whose fields the tests set, clear and compare
 * directly.
 */
#include "mesher/generate/SurfaceMesher.h"
#include "mesher/tests/generate/SurfaceMesherFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Msh3D::SurfaceMesher;
using ZTools::List;
using ZTools::Trivex;
using namespace Msh3D::SurfaceTesting;

// Two flat patches over the unit square in z = 0, normal +z; sizes differ per
// corner so that the interpolation shows which corner is which.
void AddUnitSquarePatches(SurfaceMesher& mesher)
{
    // The patches meet on the diagonal from (0, 1) to (1, 0), and both give its ends the sizes 0.1
    // and 0.3, so the size does not jump there: it is 0.2 at (0.5, 0.5) from either side.
    mesher.AddPatch(FlatPatch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0)), Trivex(0.1, 0.2, 0.3));
    mesher.AddPatch(FlatPatch(Trivex(0, 1, 0), Trivex(1, 0, 0), Trivex(1, 1, 0)), Trivex(0.1, 0.3, 0.5));
}

TEST(SurfaceMesherInput, DuplicateNodeIdIsRefusedAndKeepsTheFirstNode)
{
    SurfaceMesher mesher;
    mesher.AddNode(7, Trivex(1, 2, 3), 0, 1);
    mesher.AddNode(3, Trivex(0, 0, 0), 0, 1);
    try {
        mesher.AddNode(7, Trivex(9, 9, 9), 0, 1);
        FAIL() << "no exception";
    } catch (const SurfaceMesher::Exception& error) {
        EXPECT_EQ(std::string(error.what()), "duplicate node id");
    }
    // The largest id counts, not the latest: node 3 was added after node 7.
    EXPECT_EQ(mesher.maxNodeId, 7);
    EXPECT_EQ(mesher.inputNodes.Get(7).position, Trivex(1, 2, 3));
    EXPECT_EQ(mesher.inputNodes.Count(), 2);
}

TEST(SurfaceMesherInput, LoopsMustUseAddedNodesAndMatchTheirDirections)
{
    SurfaceMesher mesher;
    for (int id = 1; id <= 3; ++id)
        mesher.AddNode(id, Trivex(id, 0, 0), 0, 1);
    const List<Trivex> three = {Trivex(0, 1, 0), Trivex(0, 1, 0), Trivex(0, 1, 0)};
    struct Case {
        List<int> loop;
        List<Trivex> directions;
        const char* message;
    };
    // Each case breaks one rule alone: the two-node loop brings two directions, so only its length
    // is wrong.
    const Case cases[] = {
        {{1, 2, 4}, three, "boundary loop 0 uses node 4, which was not added"},
        {{1, 2, 3}, {Trivex(0, 1, 0)}, "boundary loop 0 has 3 nodes but 1 directions"},
        {{1, 2}, {Trivex(0, 1, 0), Trivex(0, 1, 0)}, "boundary loop 0 has fewer than three nodes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            mesher.SetLoops({c.loop}, {c.directions});
            ADD_FAILURE() << "no exception";
        } catch (const SurfaceMesher::Exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The refused calls all used this mesher, so a loop stored before its check failed would be
    // counted here.
    EXPECT_EQ(mesher.loops.Count(), 0);
    mesher.SetLoops({List<int>{1, 2, 3}}, {three});
    // A further call adds its loop behind those already stored instead of replacing them.
    mesher.SetLoops({List<int>{3, 2, 1}}, {three});
    ASSERT_EQ(mesher.loops.Count(), 2);
    EXPECT_EQ(mesher.loops[1][0], 3);
    EXPECT_EQ(mesher.loopDirections[1].Count(), 3);
}

TEST(SurfaceMesherSizes, TargetSizeInterpolatesTheNearestPatchsCornerSizes)
{
    SurfaceMesher mesher;
    AddUnitSquarePatches(mesher);
    mesher.BuildPatchTree();
    struct Case {
        Trivex point;
        double size;
    };
    // The corner weights can be read from the coordinates: in patch 0, y weighs C0, x weighs C2
    // and the rest weighs C1. At (0.25, 0.25) that gives 0.025 + 0.1 + 0.075 = 0.2.
    const Case cases[] = {
        {Trivex(0, 0, 0), 0.2},           // corner C1 of patch 0
        {Trivex(0, 1, 0), 0.1},           // C0
        {Trivex(0.5, 0.0, 0.0), 0.25},    // middle of C1-C2
        {Trivex(0.25, 0.25, 0.0), 0.1 * 0.25 + 0.2 * 0.5 + 0.3 * 0.25},
        {Trivex(1, 1, 0), 0.5},           // C2 of patch 1
        {Trivex(0.25, 0.25, 0.2), 0.1 * 0.25 + 0.2 * 0.5 + 0.3 * 0.25},  // above the face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        EXPECT_NEAR(mesher.TargetSize(c.point), c.size, 1e-9);
    }
    // Outside every patch box: patch 0 at u = v = 0, its second corner size.
    EXPECT_DOUBLE_EQ(mesher.TargetSize(Trivex(50, 50, 50)), 0.2);
    // The fallback leaves patch 0 in the cache, and ProjectToSurface must not take that as a hit
    // for the same point.
    EXPECT_EQ(mesher.cachedPatch, 0);
    // That size is no foot: the same point still projects onto no patch.
    Trivex foot(7, 7, 7), normal;
    bool near = false;
    EXPECT_EQ(mesher.ProjectToSurface(Trivex(50, 50, 50), foot, normal, near, -1.0), -1);
    EXPECT_EQ(foot, Trivex(7, 7, 7));
}

TEST(SurfaceMesherSizes, AnExactlyRepeatedPointIsAnsweredFromTheCache)
{
    SurfaceMesher mesher;
    AddUnitSquarePatches(mesher);
    mesher.BuildPatchTree();
    const Trivex p(0.25, 0.25, 0.0);
    const double first = mesher.TargetSize(p);
    // Planting other parameters in the cache shows whether it was used.
    mesher.cachedU = 0.0;
    // The parameters u = 0, v = 1 belong to corner C0, so a cache hit gives the size 0.1 where a
    // new search gives 0.2.
    mesher.cachedV = 1.0;
    EXPECT_DOUBLE_EQ(mesher.TargetSize(p), 0.1);
    // A shift of 1e-15 in z already makes another point, so the planted values are not used.
    EXPECT_DOUBLE_EQ(mesher.TargetSize(Trivex(0.25, 0.25, 1e-15)), first);

    Trivex foot, normal;
    bool near = false;
    // The call before stored the shifted point with its own parameters. Planting again makes a
    // cache hit for that point land on C0 instead of (0.25, 0.25, 0).
    mesher.cachedU = 0.0;
    mesher.cachedV = 1.0;
    EXPECT_EQ(mesher.ProjectToSurface(Trivex(0.25, 0.25, 1e-15), foot, normal, near, -1.0), 0);
    EXPECT_EQ(foot, Trivex(0, 1, 0));
    EXPECT_EQ(normal, Trivex(0, 0, 1));
}

TEST(SurfaceMesherProjection, FootNormalAndPatchEdgeFlag)
{
    SurfaceMesher mesher;
    AddUnitSquarePatches(mesher);
    mesher.BuildPatchTree();
    struct Case {
        Trivex point;
        double radius;
        int patch;
        Trivex foot;
        bool near;
    };
    const Case cases[] = {
        {Trivex(0.6, 0.1, 0.3), -1.0, 0, Trivex(0.6, 0.1, 0), false},
        {Trivex(0.9, 0.6, -0.2), -1.0, 1, Trivex(0.9, 0.6, 0), false},
        {Trivex(0.5, 0.502, 0.0), -1.0, 1, Trivex(0.5, 0.502, 0), true},   // near the shared diagonal
        {Trivex(0.2, 0.001, 0.0), -1.0, 0, Trivex(0.2, 0.001, 0), true},   // near the square's side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << " " << c.point.y << " " << c.point.z);
        Trivex foot, normal;
        // Starting from the opposite value makes the check fail if the flag is not written.
        bool near = !c.near;
        mesher.cachedPatch = -1;
        ASSERT_EQ(mesher.ProjectToSurface(c.point, foot, normal, near, c.radius), c.patch);
        EXPECT_NEAR((foot - c.foot).Length(), 0.0, 1e-9);
        EXPECT_NEAR((normal - Trivex(0, 0, 1)).Length(), 0.0, 1e-12);
        EXPECT_EQ(near, c.near);
    }
    // Beyond every grown box a point needs a search radius; then the flag is not written.
    const Trivex far(0.5, 0.5, 3.0);
    Trivex foot(7, 7, 7), normal(7, 7, 7);
    bool near = true;
    EXPECT_EQ(mesher.ProjectToSurface(far, foot, normal, near, -1.0), -1);
    EXPECT_EQ(foot, Trivex(7, 7, 7));
    EXPECT_EQ(mesher.cachedPatch, -1);
    // The foot (0.5, 0.5, 0) lies on the shared diagonal, so either patch may be returned. The
    // radius 3 equals the point's height above the square.
    EXPECT_GE(mesher.ProjectToSurface(far, foot, normal, near, 3.0), 0);
    EXPECT_NEAR(foot.z, 0.0, 1e-12);
    EXPECT_TRUE(near);
}

TEST(SurfaceMesherProjection, FootAloneIsTheFootOfTheFullProjection)
{
    // Each point twice in a row as well, so that the kept point answers the second call.
    const Trivex points[] = {Trivex(0.6, 0.1, 0.3), Trivex(0.6, 0.1, 0.3), Trivex(0.5, 0.502, 0.0),
                             Trivex(0.9, 0.6, -0.2), Trivex(0.5, 0.5, 3.0),  Trivex(0.5, 0.5, 3.0),
                             Trivex(0.2, 0.001, 0.0), Trivex(0.2, 0.001, 0.0)};
    SurfaceMesher full;
    SurfaceMesher footOnly;
    // Each mesher has a cache of its own. With a single mesher, the second method could be
    // answered from what the first had just stored.
    for (SurfaceMesher* mesher : {&full, &footOnly}) {
        AddUnitSquarePatches(*mesher);
        mesher->BuildPatchTree();
    }
    for (const Trivex& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        Trivex fullFoot(7, 7, 7), normal;
        bool near = false;
        Trivex foot(7, 7, 7);
        // The point 3 above the square has no foot without a search radius: both calls return -1
        // and both feet keep (7, 7, 7).
        EXPECT_EQ(footOnly.ProjectFoot(p, foot), full.ProjectToSurface(p, fullFoot, normal, near, -1.0));
        EXPECT_EQ(foot, fullFoot);
        EXPECT_EQ(footOnly.cachedPatch, full.cachedPatch);
        EXPECT_EQ(footOnly.cachedU, full.cachedU);
        EXPECT_EQ(footOnly.cachedV, full.cachedV);
    }
}

} // namespace
