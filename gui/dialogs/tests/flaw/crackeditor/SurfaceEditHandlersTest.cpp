/*
 * Drives the crack editor's operations on a surface as a user does: Start computes and shows a
 * result in the display group "edit", Apply puts it into the model. The tests open a small grid
 * crack, fetch the handler of one operation and press its buttons, then look at the model, the
 * display and the enabled state. Boxes and file dialogs are modal, so the answer has to be set up
 * before the press that opens them. Whether the model was replaced is told by comparing the
 * address held in panel->model.
 */
#include "gui/dialogs/tests/flaw/crackeditor/CrackEditorTesting.h"

#include "gui/dialogs/flaw/crackeditor/SurfaceEditHandlers.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/sif/SifDialogTesting.h"

#include <cmath>

using namespace CrackEditorTesting;
using ZTools::List;
using ZTools::Trivex;

namespace {

using SurfaceEditHandlersTest = EditorTest;

/// The flat crack with the vertex (1, 1) doubled: the faces of cell (1, 1) use the copy.
ZTools::FlawGeometry CrackWithDuplicate()
{
    // Only vertex ids change here, not positions, so the copy coincides with the centre. The grid
    // has 9 vertices; the id 100 adds a tenth and must not be an id of the grid.
    ZTools::FlawGeometry flaw = FlatCrack();
    const int centre = ZTools::GridVertexId(1, 1, 2);
    const int copy = 100;
    for (auto& patch : flaw.patches) {
        // The test relies on the corner order of the grid: a face counts only if the centre is its
        // first corner. The comparisons with (1, 0) and (0, 1) then sort out faces that start at
        // the centre but lead back to the other cells.
        const bool cellOneOne = patch.vertexIds[0] == centre && patch.vertexIds[1] != ZTools::GridVertexId(1, 0, 2) &&
                                patch.vertexIds[1] != ZTools::GridVertexId(0, 1, 2) &&
                                patch.vertexIds[2] != ZTools::GridVertexId(0, 1, 2);
        if (cellOneOne)
            patch.vertexIds[0] = copy;
    }
    // The vertex table has to be rebuilt after the ids changed, or it would not know vertex 100.
    flaw.RebuildVertices();
    return flaw;
}

} // namespace

TEST_F(SurfaceEditHandlersTest, DuplicatesWithoutCoincidentVerticesSayNoneAndEnableNothing)
{
    Open(FlatCrack());
    CrackEditHandler& merge = Operation(DUPLICATES);
    std::string caption;
    AnswerBox(&caption);
    Press(merge.startButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "No Duplicates Points");
    // A start that finds nothing must leave no trace: the handler is inactive again and the panel
    // is free for another operation.
    EXPECT_FALSE(merge.applyButton->isEnabled());
    EXPECT_FALSE(merge.active.value);
    EXPECT_EQ(panel->activeOperation, nullptr);
}

TEST_F(SurfaceEditHandlersTest, DuplicatesAreShownAndMerged)
{
    Open(CrackWithDuplicate());
    ASSERT_EQ(Model().vertices.Count(), 10);
    CrackEditHandler& merge = Operation(DUPLICATES);
    Press(merge.startButton);
    ASSERT_TRUE(merge.applyButton->isEnabled());
    EXPECT_EQ(FlawTesting::Markers(*dialog->display, "edit"), 1);
    // Six faces meet at the centre. The two of cell (1, 1) use the copy, the other four still use
    // the original, and both sets are highlighted.
    EXPECT_EQ(FlawTesting::Triangles(*dialog->display, "edit"), 4 + 2);
    Press(merge.applyButton);
    // The merge removes the doubled vertex, 10 down to 9, but no face: the two faces are joined to
    // the others again.
    EXPECT_EQ(Model().vertices.Count(), 9);
    EXPECT_EQ(Model().faces.Count(), 8);
    ZTools::ExpectConsistentModel(Model());
}

TEST_F(SurfaceEditHandlersTest, CoarsenAndFlattenPreviewBeforeTheyApply)
{
    // The height 0.1 * x * y is 0 at (0, 0), (2, 0) and (0, 2) but 0.4 at (2, 2), so the plane
    // through those three corners misses the fourth until the crack is flattened.
    Open(ZTools::GridCrack(2, 2, [](double x, double y) { return 0.1 * x * y; }));
    const ZTools::EditCrackGeom* opened = panel->model.get();
    auto& flatten = static_cast<FlattenHandler&>(Operation(FLATTEN));
    // The stretch field is usable only while Flatten runs.
    ASSERT_EQ(flatten.enableGroup->widgets.Count(), 2);
    EXPECT_FALSE(flatten.enableGroup->widgets[1]->isEnabled());
    Press(flatten.startButton);
    EXPECT_TRUE(flatten.enableGroup->widgets[1]->isEnabled());
    ASSERT_TRUE(flatten.preview);
    const ZTools::EditCrackGeom* first = flatten.preview.get();
    // A new stretch value has to recompute the preview into a new object, while the model keeps
    // its address until Apply.
    flatten.stretch.Set(0.5);
    EXPECT_NE(flatten.preview.get(), first);
    EXPECT_EQ(panel->model.get(), opened);
    Press(flatten.applyButton);
    EXPECT_FALSE(flatten.enableGroup->widgets[1]->isEnabled());
    // Flat now: every vertex in one plane through the first three.
    const Trivex a = Model().vertices.Get(ZTools::GridVertexId(0, 0, 2));
    // The normal is taken from the flattened corners, not assumed to be z, so the check holds
    // whatever way the flat crack is turned.
    const Trivex normal = (Model().vertices.Get(ZTools::GridVertexId(2, 0, 2)) - a)
                              .Cross(Model().vertices.Get(ZTools::GridVertexId(0, 2, 2)) - a)
                              .Normalized();
    for (const auto entry : Model().vertices)
        EXPECT_NEAR((entry.value - a).Dot(normal), 0.0, 1e-9);

    CrackEditHandler& coarsen = Operation(COARSEN);
    Press(coarsen.startButton);
    EXPECT_TRUE(coarsen.applyButton->isEnabled());
    EXPECT_GT(FlawTesting::Vectors(*dialog->display, "edit"), 0);
    // A second press of Start while the operation runs ends it and takes its arrows off the
    // display.
    Press(coarsen.startButton);
    EXPECT_TRUE(Empty("edit"));
}

TEST_F(SurfaceEditHandlersTest, MapCrackCancelledEndsAtOnceAndAcceptedMapsOntoACircle)
{
    Open(FlatCrack());
    const ZTools::EditCrackGeom* opened = panel->model.get();
    CrackEditHandler& map = Operation(MAP);
    std::string title;
    // The first answer cancels the parameter dialog: the operation must end by itself and leave
    // the model object untouched.
    AnalysisTesting::AnswerCancel(&title);
    Press(map.startButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Circular crack parameters");
    EXPECT_EQ(panel->activeOperation, nullptr);
    EXPECT_EQ(panel->model.get(), opened);

    // Accepted with a radius that fits the crack, around its middle; a radius
    // of 0 is refused first.
    std::string refusal;
    GuiTest::AnswerModal([&refusal](FX::FXWindow* modal) {
        auto* parameters = AnalysisTesting::PanelOf<MappedCrackPanel>(modal);
        ASSERT_NE(parameters, nullptr);
        EXPECT_EQ(parameters->radius.value, 0.015);
        parameters->radius.Set(0.0);
        // The refusal box opens on top of the dialog while Accept is handled, so its answer is
        // nested in the answer to the dialog. The dialog must still be shown afterwards to take
        // the corrected values.
        AnswerBox(&refusal);
        AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
        EXPECT_TRUE(modal->shown());
        parameters->radius.Set(0.8);
        parameters->centreX.Set(1.0);
        parameters->centreY.Set(1.0);
        AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
    });
    Press(map.startButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(refusal, "Circular crack parameters");
    ASSERT_TRUE(map.applyButton->isEnabled());
    // The current surface faded beneath the preview.
    EXPECT_EQ(FlawTesting::Triangles(*dialog->display, "faces"), 8);
    EXPECT_GT(FlawTesting::Triangles(*dialog->display, "edit"), 0);
    Press(map.applyButton);
    EXPECT_NE(panel->model.get(), opened);
    // The corners of the flat crack were about 1.414 from (1, 1), so this bound of 0.8 fails
    // unless the vertices really moved onto the circle.
    for (const auto entry : Model().vertices)
        EXPECT_LE((entry.value - Trivex(1, 1, 0)).Length(), 0.8 + 1e-9);
    // The feature groups show the mapped crack again.
    EXPECT_TRUE(Empty("faces"));
}

TEST_F(SurfaceEditHandlersTest, ExtendAdvancesTheFrontToThePointsOfAFile)
{
    Open(FlatCrack());
    // The front of the flat crack runs along y = 0 at x = 0, 1, 2. Each line of the file gives a
    // point half a unit beyond it.
    const std::string points = AnalysisTesting::HomeFile("advance.txt", "0 -0.5 0\n1 -0.5 0\n2 -0.5 0\n");
    auto& extend = static_cast<AdvanceHandler&>(Operation(EXTEND));
    sif_test::AnswerFile(points);
    Press(extend.startButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    ASSERT_TRUE(extend.applyButton->isEnabled());
    EXPECT_EQ(FlawTesting::Markers(*dialog->display, "edit"), 3);
    EXPECT_GT(FlawTesting::Vectors(*dialog->display, "edit"), 0);
    EXPECT_EQ(Model().faces.Count(), 8);
    Press(extend.applyButton);
    EXPECT_GT(Model().faces.Count(), 8);
    for (const ZTools::EditCrackGeom::FrontChain& chain : Model().FrontChains())
        for (int vertex : chain.second)
            EXPECT_EQ(Model().vertices.Get(vertex).y, -0.5);

    // A chosen file the reader rejects ends the operation with nothing changed.
    const std::string bad = AnalysisTesting::HomeFile("bad.txt", "1 2\n");
    // Taken after the first Apply, so it is the extended model that must survive the rejected
    // file.
    const ZTools::EditCrackGeom* before = panel->model.get();
    std::string caption;
    // Two modal windows follow each other here. The callback prepares the answer to the message
    // box that the reader's failure brings up after the file was chosen.
    sif_test::AnswerFile(bad, [&caption] { AnswerBox(&caption); });
    Press(extend.startButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "No Front Advance");
    EXPECT_EQ(panel->activeOperation, nullptr);
    EXPECT_EQ(panel->model.get(), before);
}
