#include "gui/dialogs/tests/flaw/crackeditor/CrackEditorTesting.h"

#include "gui/dialogs/flaw/crackeditor/PickEditHandlers.h"

#include <algorithm>

using namespace CrackEditorTesting;
using ZTools::Trivex;

namespace {

using PickEditHandlersTest = EditorTest;

int Vertex(int i, int j)
{
    return ZTools::GridVertexId(i, j, 2);
}

/// The 2 x 2 crack without the face of corners (1, 1), (2, 1), (2, 2): the
/// boundary has a notch at (2, 1) that one triangle can close.
ZTools::FlawGeometry NotchedCrack()
{
    ZTools::FlawGeometry flaw = ZTools::GridCrack(2, 2);
    const int notch[3] = {Vertex(1, 1), Vertex(2, 1), Vertex(2, 2)};
    for (int k = 0; k < flaw.patches.Count(); ++k) {
        const int* corners = flaw.patches[k].vertexIds;
        if (std::is_permutation(corners, corners + 3, notch)) {
            flaw.DeletePatches(ZTools::List<int>{k});
            break;
        }
    }
    flaw.RebuildVertices();
    return flaw;
}

} // namespace

TEST_F(PickEditHandlersTest, DeleteFacesTogglesThePickAndDropsLooseVertices)
{
    Open(FlatCrack());
    CrackEditHandler& remove = Operation(DELETE_FACES);
    auto& faces = static_cast<DelFacesHandler&>(remove);
    Press(remove.startButton);
    // The corner face at (0, 0)-(1, 0)-(1, 1) and its neighbour over the diagonal.
    PickAt(remove, 0.7, 0.2);
    PickAt(remove, 0.2, 0.7);
    ASSERT_EQ(faces.selected.Count(), 2);
    EXPECT_EQ(FlawTesting::Triangles(*dialog->display, "edit"), 2);
    PickAt(remove, 0.2, 0.7);
    EXPECT_EQ(faces.selected.Count(), 1);
    EXPECT_EQ(FlawTesting::Triangles(*dialog->display, "edit"), 1);
    // A pick beside the crack hits nothing and changes nothing.
    PickAt(remove, 5.0, 5.0);
    EXPECT_EQ(faces.selected.Count(), 1);
    PickAt(remove, 0.2, 0.7);
    Press(remove.applyButton);
    EXPECT_EQ(Model().faces.Count(), 6);
    // The corner vertex (0, 0) lost both its faces.
    EXPECT_FALSE(Model().vertices.Contains(Vertex(0, 0)));
    ZTools::ExpectConsistentModel(Model());
}

TEST_F(PickEditHandlersTest, SplitEdgesSplitsEachSelectedEdgeAtItsMiddle)
{
    Open(FlatCrack());
    CrackEditHandler& split = Operation(SPLIT_EDGES);
    Press(split.startButton);
    PickAt(split, 0.5, 0.0);
    PickAt(split, 2.0, 1.5);
    EXPECT_EQ(static_cast<SplitEdgesHandler&>(split).selected.Count(), 2);
    Press(split.applyButton);
    EXPECT_EQ(Model().vertices.Count(), 9 + 2);
    bool first = false, second = false;
    for (const auto entry : Model().vertices) {
        first = first || (entry.value - Trivex(0.5, 0.0, 0.0)).Length() < 1e-12;
        second = second || (entry.value - Trivex(2.0, 1.5, 0.0)).Length() < 1e-12;
    }
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    ZTools::ExpectConsistentModel(Model());
}

TEST_F(PickEditHandlersTest, SplitFacesMakesThreeOfEachSelectedFace)
{
    Open(FlatCrack());
    CrackEditHandler& split = Operation(SPLIT_FACES);
    Press(split.startButton);
    PickAt(split, 0.7, 0.2);
    Press(split.applyButton);
    EXPECT_EQ(Model().faces.Count(), 8 + 2);
    EXPECT_EQ(Model().vertices.Count(), 9 + 1);
}

TEST_F(PickEditHandlersTest, AddFaceClosesTheNotchNextToThePickedVertex)
{
    Open(NotchedCrack());
    ASSERT_EQ(Model().faces.Count(), 7);
    auto& add = static_cast<AddFacesHandler&>(Operation(ADD_FACE));
    Press(add.startButton);
    EXPECT_GT(FlawTesting::Markers(*dialog->display, "edit"), 0);
    // Next to (2, 2) the corner at (2, 1) can be closed; the other way round
    // the corner at (1, 2) would fold back over the surface.
    PickAt(add, 2.0, 2.0);
    ASSERT_EQ(add.stage, 2);
    EXPECT_FALSE(add.startButton->isEnabled());
    EXPECT_TRUE(add.applyButton->isEnabled());
    std::vector<int> chosen(add.chosen, add.chosen + 3);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<int>{Vertex(1, 1), Vertex(2, 1), Vertex(2, 2)}));
    // A further pick before Apply keeps the choice.
    PickAt(add, 0.0, 0.0);
    EXPECT_EQ(add.stage, 2);
    Press(add.applyButton);
    EXPECT_EQ(Model().faces.Count(), 8);
    ZTools::ExpectConsistentModel(Model());
    // The new face faces the same side as its neighbours.
    for (const auto entry : Model().faces)
        EXPECT_GT(entry.value.patch.Normal(0.333333, 0.333333).z, 0.0);
}

TEST_F(PickEditHandlersTest, AddFaceAtAStraightBoundaryTellsThatNoFaceCanBeMade)
{
    Open(FlatCrack());
    auto& add = static_cast<AddFacesHandler&>(Operation(ADD_FACE));
    Press(add.startButton);
    std::string caption;
    AnswerBox(&caption);
    // The middle of the side x = 2: both corners beyond it are convex.
    PickAt(add, 2.0, 1.0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "No valid faces");
    EXPECT_EQ(add.stage, 0);
    EXPECT_EQ(Model().faces.Count(), 8);
}

TEST_F(PickEditHandlersTest, AddFrontWalksAlongTheBoundaryFromAFrontEnd)
{
    Open(FlatCrack());
    auto& front = static_cast<AddFrontHandler&>(Operation(ADD_FRONT));
    Press(front.startButton);
    // The front runs along y = 0; beyond its ends the sides x = 0 and x = 2 go up.
    ASSERT_EQ(front.candidates.Count(), 2);
    for (const AddFrontHandler::CEdge& candidate : front.candidates)
        EXPECT_FALSE(Model().FrontEdgeTable().Contains(candidate.edge));
    PickAt(front, 2.0, 0.5);
    ASSERT_EQ(front.chosen.Count(), 1);
    EXPECT_TRUE(front.applyButton->isEnabled());
    // The next edge beyond the chosen one is offered.
    ASSERT_EQ(front.candidates.Count(), 2);
    bool offered = false;
    for (const AddFrontHandler::CEdge& candidate : front.candidates) {
        const auto& edge = Model().edges.Get(candidate.edge);
        offered = offered || (std::min(edge.startVertex, edge.endVertex) == Vertex(2, 1) &&
                              std::max(edge.startVertex, edge.endVertex) == Vertex(2, 2));
    }
    EXPECT_TRUE(offered);
    Press(front.applyButton);
    EXPECT_EQ(Model().FrontEdgeTable().Count(), 3);
    ASSERT_EQ(Model().FrontChains().Count(), 1);
    EXPECT_EQ(Model().FrontChains()[0].second.Count(), 4);
}

TEST_F(PickEditHandlersTest, PullBoundaryTakesOnlyFreeBoundaryVertices)
{
    Open(FlatCrack());
    auto& pull = static_cast<PullVtxHandler&>(Operation(PULL));
    Press(pull.startButton);
    // A front vertex and the interior vertex are ignored.
    PickAt(pull, 1.0, 0.0);
    EXPECT_EQ(pull.selected, -1);
    EXPECT_FALSE(pull.applyButton->isEnabled());
    PickAt(pull, 1.0, 2.0);
    ASSERT_EQ(pull.selected, Vertex(1, 2));
    EXPECT_TRUE(pull.applyButton->isEnabled());
    EXPECT_EQ(FlawTesting::Markers(*dialog->display, "edit"), 2);
    // Picked again: deselected.
    PickAt(pull, 1.0, 2.0);
    EXPECT_EQ(pull.selected, -1);
    EXPECT_FALSE(pull.applyButton->isEnabled());
    PickAt(pull, 1.0, 2.0);
    const Trivex target = pull.target;
    EXPECT_GT(target.y, 2.0);
    Press(pull.applyButton);
    EXPECT_EQ(Model().vertices.Get(Vertex(1, 2)), target);
}

TEST_F(PickEditHandlersTest, AClickInTheViewPicksWithAnyButtonWhileAnOperationRuns)
{
    Open(FlatCrack());
    dialog->show(FX::PLACEMENT_SCREEN);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return panel->painted; }, 5000));
    // Straight down onto the crack, parallel projection.
    Z3DView::Camera camera = panel->viewPanel->GetCamera();
    const double distance = (camera.eye - camera.target).Length();
    camera.target = Trivex(1.0, 1.0, 0.0);
    camera.eye = camera.target + Trivex(0.0, 0.0, distance);
    camera.up = Trivex(0.0, 1.0, 0.0);
    camera.perspective = false;
    panel->viewPanel->SetCamera(camera);
    GuiTest::Settle();

    auto& faces = static_cast<DelFacesHandler&>(Operation(DELETE_FACES));
    const Z3DView::WindowPoint first = dialog->display->Project(Trivex(0.7, 0.2, 0.0));
    // Without a running operation a click turns the view, it picks nothing.
    GuiTest::Click(panel->canvas, first.x, first.y);
    EXPECT_TRUE(Empty("edit"));

    Press(faces.startButton);
    GuiTest::Click(panel->canvas, first.x, first.y);
    ASSERT_EQ(faces.selected.Count(), 1);
    const Z3DView::WindowPoint second = dialog->display->Project(Trivex(1.7, 1.2, 0.0));
    GuiTest::Click(panel->canvas, second.x, second.y, 3);
    EXPECT_EQ(faces.selected.Count(), 2);
    Press(faces.applyButton);
    EXPECT_EQ(Model().faces.Count(), 6);
}
