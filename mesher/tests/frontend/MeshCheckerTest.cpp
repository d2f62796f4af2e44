/*
 * Builds tiny shell, tetrahedron and brick models by hand and checks what MeshChecker reports on
 * them. CheckMesh takes a bit mask of checks, returns a result code and puts offending element ids
 * in the caller's list, while its messages go to a WarningCapture. CheckImportedModel leaves its
 * findings in the model instead, as a status_check_fail attribute and an element set named
 * check_elems. Result and listing are separate outputs: an element can be warned about and listed
 * while the result is still NoProblem.
 */
#include "mesher/frontend/MeshChecker.h"

#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Msh3D::MeshChecker;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// The corners of a cube of the given edge with its lowest corner at origin,
/// numbered firstId + i + 2j + 4k for corner (i, j, k).
void AddCubeNodes(FemModel& model, int firstId, const Trivex& origin, double edge)
{
    // The bits of n are the corner's i, j and k: with firstId 1, edge 1 and the origin at zero, n
    // = 5 (binary 101) becomes node 6 at (1, 0, 1). The node lists in the tests rely on this
    // numbering.
    for (int n = 0; n < 8; ++n)
        model.AddNode(firstId + n, origin + Trivex((n & 1) * edge, ((n >> 1) & 1) * edge, ((n >> 2) & 1) * edge), 0);
}

bool HasMessage(const ZTools::WarningCapture& warnings, const std::string& text)
{
    // Whole messages are compared, not parts of them, and the prefix is added here, so callers
    // pass the text without it.
    const std::vector<std::string> messages = warnings.Messages();
    return std::find(messages.begin(), messages.end(), "WARNING " + text) != messages.end();
}

/// A unit cube cut into five tetrahedra, node ids from firstId, element ids from firstElem.
void AddCubeTets(FemModel& model, int firstId, int firstElem, double edge = 1.0)
{
    AddCubeNodes(model, firstId, Trivex(), edge);
    // The first four tetrahedra cut off corners 0, 3, 5 and 6, a sixth of the cube each; the last
    // one is the third left in the middle. Each outer one has three faces on the cube's surface
    // and shares its fourth with the middle one.
    const int tets[5][4] = {{0, 1, 2, 4}, {1, 3, 2, 7}, {1, 4, 5, 7}, {2, 4, 7, 6}, {1, 2, 4, 7}};
    for (int t = 0; t < 5; ++t) {
        List<int> nodes;
        for (int k = 0; k < 4; ++k)
            nodes.Append(firstId + tets[t][k]);
        model.AddElem(firstElem + t, 1, FemModel::ElemTet4, nodes);
    }
}

TEST(MeshChecker, ShellOnlyModelIsRefusedWithoutAnyCheck)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 0);
    model.AddElem(1, 1, FemModel::ElemSurfTri3, List<int>{1, 2, 3});
    ZTools::WarningCapture warnings;
    // The 77 is a marker: a refusal must leave the caller's list as it came, neither cleared nor
    // added to.
    List<int> elems = List<int>{77};
    EXPECT_EQ(MeshChecker(model).CheckMesh(15, elems), MeshChecker::DoubledProblem);
    EXPECT_EQ(elems.Count(), 1);
    EXPECT_TRUE(warnings.Messages().empty());

    // For an imported model the refusal counts as a failure, so the attribute says yes, but
    // without listed elements no set is made.
    EXPECT_EQ(MeshChecker::CheckImportedModel(model, 15), MeshChecker::DoubledProblem);
    EXPECT_EQ(model.attrs.GetString("status_check_fail"), ZTools::String("yes"));
    EXPECT_FALSE(model.elemSetIds.Contains("check_elems"));
}

TEST(MeshChecker, CleanTetrahedronMeshPassesEveryCheck)
{
    // In metres: the flat-element test does not depend on the unit of length.
    FemModel model;
    // At this edge the outer tetrahedra have a volume of about 1.7e-10, far below the 4e-8 of the
    // one reported as flat further down, so a limit on plain volume would fail here.
    AddCubeTets(model, 1, 1, 0.001);
    ZTools::WarningCapture warnings;
    List<int> elems;
    EXPECT_EQ(MeshChecker(model).CheckMesh(1 | 2 | 4, elems), MeshChecker::NoProblem);
    EXPECT_EQ(elems.Count(), 0);
    EXPECT_TRUE(warnings.Messages().empty());
}

TEST(MeshChecker, DoubledMeshTripsOnceMoreThanHalfTheNodesAreDoubled)
{
    FemModel model;
    AddCubeTets(model, 1, 1);
    {
        // One node of nine on another: not a doubled mesh.
        model.AddNode(100, Trivex(1, 1, 1), 0);
        ZTools::WarningCapture warnings;
        List<int> elems;
        // Node 100 lies exactly on node 8, the corner at (1, 1, 1). Even if both are counted, two
        // of nine nodes stay below half, and no warning is given either.
        EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::DoubledNodes, elems), MeshChecker::NoProblem);
        EXPECT_TRUE(warnings.Messages().empty());
        model.RemoveNode(100);
    }
    AddCubeTets(model, 11, 11);
    ZTools::WarningCapture warnings;
    List<int> elems;
    EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::DoubledNodes, elems), MeshChecker::DoubledProblem);
    EXPECT_EQ(warnings.Messages(),
              (std::vector<std::string>{"WARNING FE nodes are too close to another node; possible doubled mesh?",
                                        "WARNING Crack insertion will not work with a doubled mesh!"}));
    EXPECT_EQ(elems.Count(), 0);
}

TEST(MeshChecker, NoEdgeOfLengthGivesNoDoubledNodes)
{
    FemModel model;
    // The four nodes lie on one point, so the tetrahedron has no edge with a length to judge
    // closeness by. The check must then find nothing, although every node coincides with the
    // others.
    for (int n = 1; n <= 4; ++n)
        model.AddNode(n, Trivex(2, 2, 2), 0);
    model.AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    List<int> elems;
    EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::DoubledNodes, elems), MeshChecker::NoProblem);
}

TEST(MeshChecker, ElementsOnTheSameNodesInAnotherOrderAreDoubled)
{
    FemModel model;
    AddCubeNodes(model, 1, Trivex(), 1.0);
    // Both land in one bucket of the element table, the newer first: 4 is met before 9.
    model.AddElem(9, 1, FemModel::ElemTet4, List<int>{8, 7, 5, 3});
    // These are the ids of element 9 in another order, so the match must not depend on the order
    // of nodes.
    model.AddElem(4, 1, FemModel::ElemTet4, List<int>{3, 5, 8, 7});
    // The warning names the later of the two in table order first.
    ASSERT_EQ((*model.elems.begin()).key, 4);
    ZTools::WarningCapture warnings;
    List<int> elems;
    EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::DoubledElements, elems), MeshChecker::DoubledProblem);
    EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING Elements 9 and 4 have same node IDs"});

    // A third copy: the last pair is named and the count follows.
    model.AddElem(20, 1, FemModel::ElemTet4, List<int>{7, 3, 8, 5});
    ZTools::WarningCapture more;
    MeshChecker(model).CheckMesh(MeshChecker::DoubledElements, elems);
    EXPECT_TRUE(HasMessage(more, "2 doubled elements"));
    // Equal id sums of different node sets are no doubled elements.
    FemModel sums;
    AddCubeNodes(sums, 1, Trivex(), 1.0);
    // Both id lists add up to 12, so a comparison by sum alone would wrongly pair them.
    sums.AddElem(1, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 6});
    sums.AddElem(2, 1, FemModel::ElemTet4, List<int>{1, 2, 4, 5});
    EXPECT_EQ(MeshChecker(sums).CheckMesh(MeshChecker::DoubledElements, elems), MeshChecker::NoProblem);
}

TEST(MeshChecker, FlatTetrahedronIsListedButIsNoProblemWithoutADegenerateFace)
{
    FemModel model;
    model.AddNode(1, Trivex(0, 0, 0), 0);
    model.AddNode(2, Trivex(1, 0, 0), 0);
    model.AddNode(3, Trivex(0, 1, 0), 0);
    // The base has an area of 0.5 and the apex stands 2.4e-7 above its inside, so the volume is
    // 0.5 * 2.4e-7 / 3 = 4e-8, while no face comes close to a line.
    model.AddNode(4, Trivex(0.3, 0.3, 2.4e-7), 0);  // volume 4e-8
    model.AddElem(5, 1, FemModel::ElemTet4, List<int>{1, 2, 3, 4});
    ZTools::WarningCapture warnings;
    List<int> elems;
    EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::BadAspectRatio, elems), MeshChecker::NoProblem);
    EXPECT_EQ(elems.Count(), 1);
    EXPECT_EQ(elems[0], 5);
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{"WARNING Bad aspect ratio for element: 5",
                                                             "WARNING Elements with bad aspect ratios: ",
                                                             "WARNING 5"}));

    // With NoProblem the attribute is not set at all, yet the listed element still goes into the
    // set.
    EXPECT_EQ(MeshChecker::CheckImportedModel(model, MeshChecker::BadAspectRatio), MeshChecker::NoProblem);
    EXPECT_FALSE(model.attrs.Has("status_check_fail"));
    const int* setId = model.elemSetIds.Find("check_elems");
    ASSERT_NE(setId, nullptr);
    EXPECT_TRUE(model.elemSets.Get(*setId).Contains(5));
}

TEST(MeshChecker, DegenerateFaceAndDoubledNodesGiveMaybe)
{
    FemModel model;
    AddCubeTets(model, 1, 1);
    AddCubeTets(model, 11, 11);
    // A sliver on the cube's bottom face: the apex lies almost on an edge.
    model.AddNode(30, Trivex(0.5, 0.001, -0.0001), 0);
    // Face 1, 2, 30 has a base of length 1 and a height of only about 0.001, which makes it
    // degenerate.
    model.AddElem(30, 1, FemModel::ElemTet4, List<int>{1, 2, 30, 3});
    // A face naming a node the model lacks.
    model.AddElem(31, 1, FemModel::ElemTet4, List<int>{5, 6, 7, 99});
    ZTools::WarningCapture warnings;
    List<int> elems;
    // Two findings compete here: the doubled mesh is warned about, but the face finding decides
    // the code returned.
    EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::DoubledNodes | MeshChecker::BadAspectRatio, elems),
              MeshChecker::FaceProblem);
    EXPECT_TRUE(HasMessage(warnings, "Missing node ID: 99"));
    EXPECT_TRUE(HasMessage(warnings, "Crack insertion will not work with a doubled mesh!"));
    EXPECT_NE(std::find(elems.begin(), elems.end(), 30), elems.end());
    EXPECT_NE(std::find(elems.begin(), elems.end(), 31), elems.end());

    EXPECT_EQ(MeshChecker::CheckImportedModel(model, MeshChecker::DoubledNodes | MeshChecker::BadAspectRatio),
              MeshChecker::FaceProblem);
    EXPECT_EQ(model.attrs.GetString("status_check_fail"), ZTools::String("maybe"));
}

struct LoneElementCase {
    const char* name;
    int type;
    int result;
};

TEST(MeshChecker, LoneElementsAreDangling)
{
    const LoneElementCase cases[] = {
        {"hexahedron", FemModel::ElemBrick8, MeshChecker::FaceProblem},
        {"tetrahedron", FemModel::ElemTet4, MeshChecker::NoProblem},
    };
    for (const LoneElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        AddCubeNodes(model, 1, Trivex(), 1.0);
        // Standing alone, the brick has six exterior faces and the tetrahedron four. Both exceed
        // the limit of 3, so both are warned about and listed, but only the brick raises the
        // result.
        model.AddElem(7, 1, c.type,
                      c.type == FemModel::ElemTet4 ? List<int>{1, 2, 3, 5} : List<int>{1, 2, 3, 4, 5, 6, 7, 8});
        ZTools::WarningCapture warnings;
        List<int> elems;
        EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::DanglingElements, elems), c.result);
        EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{"WARNING Dangling or single element: 7",
                                                                 "WARNING Elements with > 3 exterior faces: ",
                                                                 "WARNING 7"}));
        EXPECT_EQ(elems.Count(), 1);
    }
}

TEST(MeshChecker, StackedHexahedraThatShareOnlyThreeCornersAreDisconnected)
{
    FemModel model;
    AddCubeNodes(model, 1, Trivex(), 1.0);
    AddCubeNodes(model, 11, Trivex(0, 0, 1), 1.0);
    AddCubeNodes(model, 21, Trivex(0, 0, 2), 1.0);
    model.AddElem(1, 1, FemModel::ElemBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    // The middle brick's bottom face uses three top corners of the lower one
    // and a node of its own at the fourth.
    model.AddNode(40, Trivex(1, 1, 1), 0);
    // Node 40 lies on node 8 but has its own id, so bricks 1 and 2 share nodes 5, 6 and 7 but no
    // whole face. Bricks 2 and 3 are properly joined through nodes 15 to 18.
    model.AddElem(2, 1, FemModel::ElemBrick8, List<int>{5, 6, 7, 40, 15, 16, 17, 18});
    model.AddElem(3, 1, FemModel::ElemBrick8, List<int>{15, 16, 17, 18, 25, 26, 27, 28});
    ZTools::WarningCapture warnings;
    List<int> elems;
    EXPECT_EQ(MeshChecker(model).CheckMesh(MeshChecker::DanglingElements, elems), MeshChecker::FaceProblem);
    const std::vector<std::string> messages = warnings.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages[0] == "WARNING Disconnected elements: 1 and 2"
                || messages[0] == "WARNING Disconnected elements: 2 and 1");
    // Each of the three shared corners notes the pair from both faces.
    EXPECT_TRUE(HasMessage(warnings, "6 disconnected element pairs"));
    // Brick 2 has a full neighbour in brick 3, so it is not called dangling, though five of its
    // faces are exterior.
    EXPECT_FALSE(HasMessage(warnings, "Dangling or single element: 2"));
}

} // namespace
