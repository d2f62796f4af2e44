/*
 * Runs the reconstruction on a model and checks two operations that change one: straightening the
 * sides of retained groups and flipping faces. Both edit vertices or faces in place, so the tests
 * compare the tables with known values and let CheckSolidModel confirm that they still agree.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TopoRecon.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::TopoRecon;
using Msh3D::Testing::BuildTetrahedron;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::Vec;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

// A retained quad 1 2 3 4 of side 2 in the plane z = 0, modelled by four
// triangles, with the vertices 5 and 6 on its side from corner 1 to corner 2.
void BuildRetainedQuad(SolidModel& model, const Trivex& p5, const Trivex& p6)
{
    const Trivex p1(0, 0, 0), p2(2, 0, 0), p3(2, 2, 0), p4(0, 2, 0);
    // The side from corner 1 to corner 2 is the chain 1, 5, 6, 2; the positions given for 5 and 6
    // decide whether it bulges or crosses its chord.
    model.AddFacet(1, 1, 0, -1, 1, 5, 4, p1, p5, p4, false);
    model.AddFacet(2, 1, 0, -1, 5, 3, 4, p5, p3, p4, false);
    model.AddFacet(3, 1, 0, -1, 5, 6, 3, p5, p6, p3, false);
    model.AddFacet(4, 1, 0, -1, 6, 2, 3, p6, p2, p3, false);
    // The group refers to facets and corners by id, so it is made after they have been added.
    model.NewRetainedGroup({1, 2, 3, 4}, {1, 2, 3, 4});
}

TEST(SolidModelRecon, RunOnAModelWithoutRetainedGroups)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    std::unique_ptr<TopoRecon> recon = model.RunTopoRecon();
    ASSERT_TRUE(recon);
    EXPECT_TRUE(model.reconParams.fromModel);
    EXPECT_TRUE(recon->params.fromModel);
    EXPECT_EQ(recon->facetLoops.Count(), 4);
    EXPECT_EQ(recon->unresolvedSides.Count(), 0);
    EXPECT_GT(recon->faceGroupList.Count(), 0);
    EXPECT_TRUE(CheckSolidModel(model));
}

TEST(SolidModelRecon, StrandedSideVerticesGoOntoTheChord)
{
    SolidModel model(0);
    // 5 lies inside the quad, 6 outside: the strip between chord and outline crosses itself.
    BuildRetainedQuad(model, Trivex(0.6, 0.3, 0), Trivex(1.3, -0.3, 0));
    bool changed = false;
    // The pair names the group and the index of the corner where the side starts: group 0, corner
    // 1 to corner 2.
    const List<int> moved = model.StraightenRetainedSides({UPair<int>{0, 0}}, &changed);
    EXPECT_EQ(Vec(moved), (std::vector<int>{5, 6}));
    EXPECT_TRUE(changed);
    // The chord lies on the x axis, so projection keeps x and sets y to 0.
    EXPECT_EQ(model.vertices.Get(5).position, Trivex(0.6, 0, 0));
    EXPECT_EQ(model.vertices.Get(6).position, Trivex(1.3, 0, 0));
    EXPECT_TRUE(CheckSolidModel(model));

    // Once on the chord the strip is flat: projecting again changes nothing.
    model.StraightenRetainedSides({UPair<int>{0, 0}}, &changed);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(model.RunTopoRecon());
}

TEST(SolidModelRecon, SidesLeftAlone)
{
    struct Case {
        const char* name;
        UPair<int> side;
    };
    // Group 0 has four corners, so its side indices end at 3. Index 1 is the side from corner 2 to
    // 3, which has no vertices between its ends.
    const Case cases[] = {
        {"bulging side", {0, 0}},
        {"no such group", {7, 0}},
        {"no such corner", {0, 4}},
        {"straight side", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        // With 5 and 6 both outside, the outline stays on one side of the chord. The strip does
        // not cross itself, so the side is left as it is, although it is not straight.
        BuildRetainedQuad(model, Trivex(0.6, -0.3, 0), Trivex(1.3, -0.3, 0));
        // Starts as true to show that the call itself clears the flag, even for a group or corner
        // that does not exist.
        bool changed = true;
        EXPECT_EQ(model.StraightenRetainedSides({c.side}, &changed).Count(), 0);
        EXPECT_FALSE(changed);
        EXPECT_EQ(model.vertices.Get(5).position, Trivex(0.6, -0.3, 0));
    }
}

TEST(SolidModelRecon, FaceFlips)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    const std::vector<int> loop1 = Vec(model.faces.Get(1).edgeLoop);
    const std::vector<int> loop2 = Vec(model.FaceVertices(2));
    // Face 1 is named twice, as 1 and as -1, and ends up unchanged; face 2 is named once and is
    // reversed.
    model.ApplyFaceFlips({1, -1, 2});
    EXPECT_EQ(Vec(model.faces.Get(1).edgeLoop), loop1);
    EXPECT_EQ(Vec(model.FaceVertices(2)), (std::vector<int>{loop2[2], loop2[1], loop2[0]}));
    EXPECT_EQ(model.faces.Get(2).region0, 0);
    // The geometry record holds its own region0, which has to change together with the one in the
    // face.
    EXPECT_EQ(model.faceGeometry.Get(2).region0, 0);
    EXPECT_TRUE(CheckSolidModel(model));
}

} // namespace
