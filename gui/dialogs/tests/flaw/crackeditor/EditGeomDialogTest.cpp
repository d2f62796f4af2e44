/*
 * Drives the open crack editor through its switches, buttons and commands, and checks what it
 * draws and what becomes of the crack. Drawn content is checked by counting vectors, triangles,
 * texts and markers in named display groups, with numbers that follow from the small grid crack.
 * Its 9 vertices and 8 triangles have 16 edges, 8 of them on the boundary, of which 2 form the
 * front. An operation works on a preview until it is applied, so the tests check both the "edit"
 * group and the model behind it. Settings and stored views have to be written before the editor is
 * opened.
 */
#include "gui/dialogs/tests/flaw/crackeditor/CrackEditorTesting.h"

#include "base/SettingsRegistry.h"
#include "base/tests/SettingsReset.h"
#include "gui/view/ViewOptPanel.h"

#include <cmath>

using namespace CrackEditorTesting;
using ZTools::String;
using ZTools::Trivex;

namespace {

using EditGeomDialogTest = EditorTest;

/// A 2 x 2 grid crack folded by 90 degrees along x = 1.
ZTools::FlawGeometry FoldedCrack()
{
    // The grid's columns are at x = 0, 1 and 2, so the test against 1.5 raises just the last one.
    // The cells left of x = 1 stay flat and those right of it slope.
    ZTools::FlawGeometry flaw = ZTools::GridCrack(2, 2, [](double x, double) { return x > 1.5 ? 1.0 : 0.0; });
    return flaw;
}

// Compares without tolerance, so an expected colour has to be given with exactly the float values
// that the editor uses.
bool SameColour(const Z3DView::Color& a, const Z3DView::Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

} // namespace

TEST_F(EditGeomDialogTest, OpeningShowsEdgesThickBlueFrontsAndTheTranslucentModelSurface)
{
    Open(FlatCrack());
    ASSERT_NE(Group("edges"), nullptr);
    const DisplayObject::Group* fronts = Group("fronts");
    ASSERT_NE(fronts, nullptr);
    // The group holds its vectors through a pointer, which is tested before the count and the loop
    // use it.
    ASSERT_TRUE(fronts->vectors);
    // Two front edges of three segments each.
    EXPECT_EQ(fronts->vectors->Count(), 6);
    for (const DisplayObject::Vector& vector : *fronts->vectors) {
        EXPECT_TRUE(SameColour(vector.color, Z3DView::Color{0.0F, 0.5F, 1.0F, 1.0F}));
        EXPECT_EQ(vector.width, 3.0F);
        EXPECT_EQ(vector.start.z, 0.0);
        EXPECT_EQ(vector.start.y, 0.0);
    }
    // The other fourteen edges thin in the default colour.
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "edges"), 14 * 3);
    for (const DisplayObject::Vector& vector : *Group("edges")->vectors)
        EXPECT_EQ(vector.width, 1.0F);
    EXPECT_TRUE(Empty("faces"));
    EXPECT_TRUE(Empty("bdry"));

    // The block's sixteen outer quads, translucent, with their outlines.
    const DisplayObject::Group* surface = Group("mesh_bdry");
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->transparent);
    // A 2 x 2 x 1 block has 4 quads on top, 4 below and 2 on each of four sides: 16. Each gives
    // two triangles, and below four outline segments.
    EXPECT_EQ(surface->transparent->Count(), 16 * 2);
    for (const DisplayObject::Triangle& triangle : *surface->transparent)
        EXPECT_EQ(triangle.opacity, 0.5);
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "mesh_bdry"), 16 * 4);
    // The stacks must look like those of a new display object, so drawing has left nothing behind
    // on them.
    EXPECT_EQ(FlawTesting::Stacks(*dialog->display), FlawTesting::Stacks(DisplayObject()));
}

TEST_F(EditGeomDialogTest, CrackEdgesOffHidesFrontsAndBoundaryWhateverTheirSwitches)
{
    Open(FlatCrack());
    panel->showBoundary.Set(true);
    // The front edges stay blue; the six other boundary edges turn purple.
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "fronts"), 2 * 3);
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "bdry"), 6 * 3);
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "edges"), 8 * 3);

    panel->showFronts.Set(false);
    // With fronts off a front edge on the boundary is a boundary edge.
    EXPECT_TRUE(Empty("fronts"));
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "bdry"), 8 * 3);

    // Fronts are switched on again first, with the boundary still on. The groups that are empty
    // below are then empty because of the edge switch alone.
    panel->showFronts.Set(true);
    panel->showEdges.Set(false);
    EXPECT_TRUE(Empty("edges"));
    EXPECT_TRUE(Empty("fronts"));
    EXPECT_TRUE(Empty("bdry"));
}

TEST_F(EditGeomDialogTest, FeatureSwitchesDrawFacesIdsAndNormals)
{
    Open(FlatCrack());
    panel->showFaces.Set(true);
    panel->showVertexIds.Set(true);
    panel->showFaceIds.Set(true);
    panel->showNormals.Set(true);
    EXPECT_EQ(FlawTesting::Triangles(*dialog->display, "faces"), 8);
    EXPECT_EQ(FlawTesting::Texts(*dialog->display, "vids"), 9);
    EXPECT_EQ(FlawTesting::Texts(*dialog->display, "fids"), 8);
    ASSERT_EQ(FlawTesting::Vectors(*dialog->display, "norms"), 8);
    // Each face's normal of length 1 (twice its area of 1/2) gives a line of 0.5, upward.
    for (const DisplayObject::Vector& vector : *Group("norms")->vectors) {
        EXPECT_NEAR(vector.end.z - vector.start.z, 0.5, 1e-12);
        EXPECT_TRUE(SameColour(vector.color, panel->highlight2));
    }
    // The face switch goes off while ids and normals stay on, so the stacks are compared after a
    // redraw with several features shown.
    panel->showFaces.Set(false);
    EXPECT_TRUE(Empty("faces"));
    EXPECT_EQ(FlawTesting::Stacks(*dialog->display), FlawTesting::Stacks(DisplayObject()));
}

TEST_F(EditGeomDialogTest, FaceKinksOnAFlatCrackShowOneBoxAndChangeNothing)
{
    Open(FlatCrack());
    const int before = FlawTesting::Vectors(*dialog->display, "edges");
    std::string caption;
    // The box opens from within the switch's Set call, so its answer must be waiting by then.
    AnswerBox(&caption);
    panel->showKinks.Set(true);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "No kinks");
    EXPECT_TRUE(Empty("kinks"));
    // The kink search found nothing, so no edge may have moved out of the normal edge group.
    EXPECT_EQ(FlawTesting::Vectors(*dialog->display, "edges"), before);
}

TEST_F(EditGeomDialogTest, KinkedEdgesAreDrawnThickAndAngleZeroClearsThemQuietly)
{
    Open(FoldedCrack());
    panel->showKinks.Set(true);
    // The fold along x = 1 has two edges between faces at 90 degrees.
    ASSERT_EQ(FlawTesting::Vectors(*dialog->display, "kinks"), 2 * 3);
    for (const DisplayObject::Vector& vector : *Group("kinks")->vectors) {
        EXPECT_EQ(vector.width, 3.0F);
        EXPECT_TRUE(SameColour(vector.color, panel->highlight1));
    }
    // Fifteen degrees of fold are not a kink at an angle of 100 either.
    panel->kinkAngle.Set(0.0);
    EXPECT_TRUE(Empty("kinks"));
    EXPECT_EQ(FlawTesting::Stacks(*dialog->display), FlawTesting::Stacks(DisplayObject()));
}

TEST_F(EditGeomDialogTest, GapsMarkFreeBoundaryVerticesOffTheModelSurface)
{
    Open(FlatCrack());
    panel->showGaps.Set(true);
    // The five boundary vertices off the front lie inside the body, each with its two edges.
    EXPECT_EQ(FlawTesting::Markers(*dialog->display, "gaps"), 5);
    EXPECT_GT(FlawTesting::Vectors(*dialog->display, "gaps"), 0);
}

TEST_F(EditGeomDialogTest, HighlightSettingsAreReadOnceAndABadOneKeepsItsDefault)
{
    // Removes settings left by other tests, so that the two unreadable colours fall back to the
    // editor's defaults. The call at the end does the same for the tests that follow.
    ClearAllSettings();
    ZTools::SettingsRegistry::Instance().WriteString("z3d_3d_color", "1st Highlight", "#00ff00");
    // This value lacks the leading # and the next one has letters that are not hex digits. Both
    // are refused as a whole: the readable 12 in the third does not end up in its red channel.
    ZTools::SettingsRegistry::Instance().WriteString("z3d_3d_color", "2nd Highlight", "00ff00");
    ZTools::SettingsRegistry::Instance().WriteString("z3d_3d_color", "3rd Highlight", "#12zz56");
    Open(FlatCrack());
    EXPECT_TRUE(SameColour(panel->highlight1, Z3DView::Color{0.0F, 1.0F, 0.0F, 1.0F}));
    EXPECT_TRUE(SameColour(panel->highlight2, Z3DView::Color{0.0F, 0.8F, 0.8F, 1.0F}));
    EXPECT_TRUE(SameColour(panel->highlight3, Z3DView::Color{0.8F, 0.8F, 0.0F, 1.0F}));
    ClearAllSettings();
}

TEST_F(EditGeomDialogTest, OneOperationRunsAtATimeAndItsSecondPressEndsIt)
{
    Open(FlatCrack());
    CrackEditHandler& split = Operation(SPLIT_EDGES);
    Press(split.startButton);
    EXPECT_EQ(panel->activeOperation, &split);
    for (const auto& operation : panel->operations) {
        // The running operation's start button has to stay enabled, since pressing it again is a
        // way to end the operation. Apply stays off until a pick gives it something to do.
        EXPECT_EQ(operation->startButton->isEnabled(), operation.get() == &split);
        EXPECT_FALSE(operation->applyButton->isEnabled());
    }
    EXPECT_FALSE(panel->resetButton->isEnabled());
    EXPECT_TRUE(panel->cancelButton->isEnabled());
    // Picking: the editor takes the view's mouse.
    auto* side = dynamic_cast<Z3DViewOptPanel*>(panel->viewPanel);
    ASSERT_NE(side, nullptr);
    // The cast turns the panel into its mouse handler base, so that pointers of the same type are
    // compared.
    EXPECT_EQ(side->mouseHandlers[-1], static_cast<Z3DView::MouseHandler*>(panel));
    EXPECT_EQ(panel->canvas->getDefaultCursor(), panel->pickCursor.get());

    // The point lies in the middle of the front edge from (0, 0) to (1, 0). The pick alone enables
    // Apply and draws the preview.
    PickAt(split, 0.5, 0.0);
    EXPECT_TRUE(split.applyButton->isEnabled());
    EXPECT_GT(FlawTesting::Vectors(*dialog->display, "edit"), 0);

    const int vertices = Model().vertices.Count();
    Press(split.startButton);
    EXPECT_EQ(panel->activeOperation, nullptr);
    // The second press drops the picked split: the vertex count is the same as before it.
    EXPECT_EQ(Model().vertices.Count(), vertices);
    for (const auto& operation : panel->operations) {
        EXPECT_TRUE(operation->startButton->isEnabled());
        EXPECT_FALSE(operation->applyButton->isEnabled());
        EXPECT_FALSE(operation->active.value);
        EXPECT_FALSE(operation->apply.value);
    }
    EXPECT_TRUE(Empty("edit"));
    EXPECT_TRUE(panel->resetButton->isEnabled());
    EXPECT_FALSE(panel->cancelButton->isEnabled());
    // Mouse and cursor must be given back when the operation ends, or clicks in the view would
    // still go to the editor.
    EXPECT_NE(side->mouseHandlers[-1], static_cast<Z3DView::MouseHandler*>(panel));
    EXPECT_NE(panel->canvas->getDefaultCursor(), panel->pickCursor.get());
}

TEST_F(EditGeomDialogTest, SmoothPreviewCancelAndApply)
{
    // The centre vertex raised: smoothing brings it back into the plane.
    Open(ZTools::GridCrack(2, 2, [](double x, double y) { return x == 1.0 && y == 1.0 ? 0.3 : 0.0; }));
    const int centre = ZTools::GridVertexId(1, 1, 2);
    CrackEditHandler& smooth = Operation(SMOOTH);
    const ZTools::EditCrackGeom* opened = panel->model.get();

    Press(smooth.startButton);
    // Smoothing needs no pick: Apply and the preview are there as soon as it starts, unlike for
    // the edge split.
    EXPECT_TRUE(smooth.applyButton->isEnabled());
    EXPECT_GT(FlawTesting::Vectors(*dialog->display, "edit"), 0);
    for (const auto& operation : panel->operations) {
        if (operation.get() != &smooth) {
            EXPECT_FALSE(operation->startButton->isEnabled());
        }
    }
    EXPECT_FALSE(panel->resetButton->isEnabled());
    EXPECT_TRUE(panel->cancelButton->isEnabled());

    Command(EditGeomPanel::ID_CANCEL_OPERATION);
    // Cancelling keeps the same model object, and the height is still exactly 0.3, so the preview
    // did not write to the model.
    EXPECT_EQ(panel->model.get(), opened);
    EXPECT_EQ(Model().vertices.Get(centre).z, 0.3);
    EXPECT_TRUE(Empty("edit"));
    for (const auto& operation : panel->operations)
        EXPECT_TRUE(operation->startButton->isEnabled());

    Press(smooth.startButton);
    Press(smooth.applyButton);
    // Applying puts a new model object in place of the opened one, so a pointer or reference to
    // the model taken earlier must not be used after this.
    EXPECT_NE(panel->model.get(), opened);
    EXPECT_NEAR(Model().vertices.Get(centre).z, 0.0, 1e-12);
    EXPECT_FALSE(smooth.active.value);
    EXPECT_FALSE(smooth.apply.value);
    // The toggle button has to come back up by itself, although nobody pressed it a second time.
    EXPECT_FALSE(smooth.startButton->getState() == STATE_DOWN);
    EXPECT_TRUE(Empty("edit"));
    EXPECT_EQ(panel->activeOperation, nullptr);
}

TEST_F(EditGeomDialogTest, ResetRestoresTheCrackAsHandedIn)
{
    Open(FlatCrack());
    CrackEditHandler& remove = Operation(DELETE_FACES);
    Press(remove.startButton);
    PickAt(remove, 0.7, 0.2);
    Press(remove.applyButton);
    // One picked triangle is removed, 8 - 1 = 7, so the reset has something to undo.
    EXPECT_EQ(Model().faces.Count(), 7);
    Command(EditGeomPanel::ID_RESET);
    EXPECT_EQ(Model().faces.Count(), 8);
    // Accepting now hands back the unedited surface.
    const std::unique_ptr<ZTools::FlawGeometry> result = dialog->GetFlawGeometry();
    EXPECT_EQ(result->patches.Count(), 8);
}

TEST_F(EditGeomDialogTest, AMouseReleaseWithoutAnOperationPicksNothing)
{
    Open(FlatCrack());
    const int faces = Model().faces.Count();
    // With no operation running activeOperation is null, so the release must not be passed on as a
    // pick.
    panel->MouseRelease(1, 0, 10, 10);
    EXPECT_EQ(Model().faces.Count(), faces);
    EXPECT_TRUE(Empty("edit"));
}

TEST_F(EditGeomDialogTest, TheCrackViewIsKeptAtTheFirstPaint)
{
    Z3DView::Camera crack;
    crack.eye = Trivex(1.0, 1.0, 9.0);
    crack.target = Trivex(1.0, 1.0, 0.0);
    crack.up = Trivex(0.0, 1.0, 0.0);
    // The view manager is a single shared instance. It is emptied before and after, so that no
    // other view gets in here and "(crack)" does not leak into later tests.
    ViewMngrBase::Instance().Clear();
    ViewMngrBase::Instance().AddView(String("(crack)"), crack);
    Open(FlatCrack());
    dialog->show(FX::PLACEMENT_SCREEN);
    // Painting happens in the event loop, so the test runs the loop until the panel reports its
    // first paint. The camera is compared only then, as a view set at opening could still be
    // replaced during that paint.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return panel->painted; }, 5000));
    EXPECT_EQ(panel->viewPanel->GetCamera().eye, crack.eye);
    ViewMngrBase::Instance().Clear();
}
