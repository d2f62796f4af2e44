/*
 * Checks the two wizard pages for cracks on a symmetry plane: picking the surface, and placing the
 * flaw on it. The first page leaves a normal and candidate nodes in the record. The second turns
 * the flaw's z axis onto that normal, puts the flaw on the plane and keeps it there through later
 * edits. The fixtures are separate, so the placement tests write into the record what the earlier
 * pages would have left there.
 */
#include "gui/dialogs/flaw/SymFlawPages.h"

#include "femodel/FemModel.h"
#include "gui/dialogs/flaw/AnchorAtNodePanel.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/model/SelectSymSurface.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/view/DisplayObject.h"

#include <fxkeys.h>

#include <cmath>
#include <functional>
#include <string>

using namespace FX;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using FlawTesting::ExpectPoint;
using FlawTesting::Translation;
using ZTools::Trivex;

namespace {

/// Where the placement turns the flaw's own z axis.
Trivex PlacedNormal(const FlawWizardData& data)
{
    // Subtracting the image of the origin removes the translation and leaves only the turned
    // direction.
    const ZTools::FlawOrient orient = data.MakeFlawOrient();
    return orient.TransformPoint(Trivex(0, 0, 1)) - orient.TransformPoint(Trivex(0, 0, 0));
}

// ------------------------------------------------------------------ SymSurf

class SymSurfPage : public FlawTesting::WizardTest {
protected:
    /// Two bricks; with `symmetric` their top faces form the node set "symm"
    /// held in z.
    void Build(bool symmetric)
    {
        BrickModels::TwoBricks(model, 0.0);
        if (!symmetric)
            return;
        // Takes in the six top nodes, three along x by two along y. The set and the z constraint
        // on it belong together; without `symmetric` the model has neither, and the page finds no
        // candidate.
        auto& set = model.AddNodeSet(1, String("symm"));
        for (int i = 0; i <= 2; ++i)
            for (int j = 0; j < 2; ++j)
                set.AddMember(BrickModels::NodeId(i, j, 1));
        model.MakeBcName(2, ZTools::Fem::BoundCond::NodeSetTarget, 1, ZTools::Fem::BoundCond::Z, "");
    }
    void Host()
    {
        wizard = new Z3DWizard(window, "Flaw insertion");
        new Z3DWizardPanel(wizard->switcher);
        // The panel was just created as the switcher's first child and is fetched back from there.
        // SymSurf is its first successor, so Next leads to the page under test.
        wizard->AddPanel(static_cast<Z3DWizardPanel*>(wizard->switcher->getFirst()), "FlawType",
                         List<String>{String("SymSurf"), String("Other")});
        page = new SymSurfPanel(wizard->switcher, &data, wizard, Z3DView::ViewState(), &model);
        wizard->AddPanel(page, "SymSurf", "CrackType");
        new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(static_cast<Z3DWizardPanel*>(wizard->switcher->getLast()), "CrackType", "");
    }
    // Picks the surface under a model point the way a user does. The display is updated before the
    // point is projected to a pixel, and the Shift key is pressed before the click and released
    // after it, so that the view does not stay in picking mode.
    void ShiftClickAt(const Trivex& point)
    {
        SelectSymSurface* view = page->picker;
        view->UpdateDisplay();
        const Z3DView::WindowPoint pixel = view->Display()->Project(point);
        FXEvent key;
        key.code = KEY_Shift_R;
        key.text = "";
        view->handle(view, FXSEL(SEL_KEYPRESS, 0), &key);
        GuiTest::Click(view->Canvas(), pixel.x, pixel.y);
        view->handle(view, FXSEL(SEL_KEYRELEASE, 0), &key);
    }

    FemModel model;
    FlawWizardData data;
    SymSurfPanel* page = nullptr;
};

TEST_F(SymSurfPage, ThePickedSurfaceGoesIntoTheRecord)
{
    Build(true);
    Host();
    std::string hint;
    bool nextBeforePick = true;
    // The page must be current and its canvas on screen before a click can hit anything. What is
    // seen inside is kept in locals and compared after the wizard has closed.
    RunAfterNext([&] { return OnPage(page) && page->picker->Canvas()->shown(); },
                 [&] {
                     GuiTest::Settle();
                     hint = wizard->hintLabel->getText().text();
                     nextBeforePick = NextEnabled();
                     ShiftClickAt(Trivex(0.5, 0.5, 1.0));
                     ASSERT_TRUE(NextEnabled());
                     Next();
                     // The hint belongs to the picking page and must disappear when that page is
                     // left.
                     EXPECT_EQ(std::string(wizard->hintLabel->getText().text()), "");
                 });
    EXPECT_EQ(hint, "Shift+Click to select symmetry crack surface");
    EXPECT_FALSE(nextBeforePick);
    EXPECT_EQ(std::string(data.symmetry_surf_name.CStr()), "symm");
    EXPECT_EQ(data.symmetry_surf_type, 0);
    // Either direction of the normal is accepted, hence the absolute value.
    EXPECT_NEAR(std::fabs(data.sym_normal.z), 1.0, 1e-12);
    using BrickModels::NodeId;
    // Sorted, so that the order in which the page collected the six nodes does not matter.
    EXPECT_EQ(BrickModels::Sorted(data.anchor_candidates),
              (std::vector<int>{NodeId(0, 0, 1), NodeId(1, 0, 1), NodeId(2, 0, 1), NodeId(0, 1, 1), NodeId(1, 1, 1),
                                NodeId(2, 1, 1)}));
}

TEST_F(SymSurfPage, AModelWithoutCandidatesSaysSoAndTheWizardEndsCancelled)
{
    Build(false);
    Host();
    std::string caption, text;
    GuiTest::AnswerModal([&](FXWindow*) {
        // Armed inside the wizard's own answer, because the message box opens while Next is still
        // being handled.
        GuiTest::AnswerModal([&](FXWindow* box) {
            caption = static_cast<FXTopWindow*>(box)->getTitle().text();
            text = AnalysisTesting::LabelTexts(box);
            box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
        });
        Next();
    });
    // Nothing in the steps cancels the wizard, so a false result means the page ended it by
    // itself.
    EXPECT_FALSE(wizard->execute(PLACEMENT_CURSOR));
    EXPECT_EQ(caption, "No Symmetry Surface Found");
    EXPECT_NE(text.find("No surface suitable for use for a symmetry crack was found"), std::string::npos) << text;
}

// ---------------------------------------------------------------- SymOrient

/// The placement page behind a plain shape page, over a 4 by 2 by 2 box
/// whose corners are nodes 1 to 8 of the model (1 to 4 the bottom, z = 0).
class SymOrientPage : public FlawTesting::WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (HasFatalFailure())
            return;
        box.Build(Trivex(0.0, 0.0, 0.0), Trivex(4.0, 2.0, 2.0), display);
        // Gives the model the same ids and positions as the box, so that a node number means the
        // same corner in both.
        for (const auto& [id, position] : box.nodes.positions)
            model.AddNode(id, position, 0);
        data.crack_type.Set(FlawWizardData::EllipseShape);
        data.e_a.Set(0.5);
        data.e_b.Set(0.25);
        // The larger semi-axis, as the shape page would have stored it.
        data.flaw_size = 0.5;
        data.shape_flaw = data.makeCrackGeometry();
    }
    // The normal and the nodes go into the record before the page is built and run, just as the
    // picking page would have left them.
    void Host(const Trivex& normal, const List<int>& surfaceNodes)
    {
        data.sym_normal = normal;
        data.anchor_candidates = surfaceNodes;
        auto* glWizard = new Z3DGlWizard(window, "Flaw insertion", Z3DView::ViewState());
        wizard = glWizard;
        auto* shape = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(shape, "Shape", "SymOrient");
        page = new SymFlawOrientPanel(wizard->switcher, glWizard, &display, nullptr, &box.tree, &box.nodes, &data,
                                      &model, false);
        wizard->AddPanel(page, "SymOrient", "Templates");
        auto* templates = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(templates, "Templates", "");
    }
    // Starts the steps only after the first drawing; the tests then find the default placement
    // already in the record.
    void Run(const std::function<void()>& steps) { RunAfterNext([&] { return page->drawnOnce; }, steps); }
    /// The plane equation n . p + d at the translation.
    double OffPlane() const { return data.sym_normal.Dot(Translation(data)) + data.sym_plane_offset; }

    FlawWizardData data;
    FemModel model;
    FlawTesting::RecordingDisplay display;
    FlawTesting::BoxModel box;
    SymFlawOrientPanel* page = nullptr;
};

TEST_F(SymOrientPage, TheFlawIsTurnedOntoThePlaneNormalAndPlacedOnThePlane)
{
    struct Case {
        const char* what;
        Trivex normal;
        int code;
        int axis1;
        double angle1;
        int axis2;
        double angle2;
    };
    // The two rotations compose to the normal. For (-0.48, 0.6, -0.64), turning z by -151.3146
    // degrees about y gives x = -0.48, and then 43.1524 degrees about x, whose tangent is 0.6 /
    // 0.64, splits the rest into y and z. For a normal along an axis, one of the two may only turn
    // the flaw within its plane. Code 3 marks the oblique planes.
    const Case cases[] = {
        {"-z", Trivex(0, 0, -1), 6, 1, 180.0, 0, 0.0},
        {"almost +x", Trivex(0.99999, 0.0, 0.004472), 0, 2, 90.0, 1, 90.0},
        {"+y", Trivex(0, 1, 0), 1, 2, 90.0, 0, -90.0},
        {"-x", Trivex(-1, 0, 0), 4, 1, -90.0, 0, -90.0},
        {"-y", Trivex(0, -1, 0), 5, 0, 90.0, 1, -90.0},
        {"oblique, z below", Trivex(-0.48, 0.6, -0.64), 3, 1, -151.3146, 0, 43.1524},
        {"oblique, z above", Trivex(0.48, -0.6, 0.64), 3, 1, 28.6854, 0, 43.1524},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is shared by all cases. The old wizard goes first, then the ready flag and
        // the rotations are cleared, so that the page works out its defaults again instead of
        // keeping those of the previous case.
        delete wizard;
        wizard = nullptr;
        data.sym_orient_ready = false;
        data.rot_axis_1.Set(0);
        data.rot_angle_1.Set(0.0);
        data.rot_axis_2.Set(0);
        data.rot_angle_2.Set(0.0);
        Host(c.normal, List<int>{1, 2, 3, 4});
        Run([&] {
            EXPECT_EQ(data.sym_plane_code, c.code);
            EXPECT_EQ(data.rot_axis_1.value, c.axis1);
            EXPECT_NEAR(data.rot_angle_1.value, c.angle1, 1e-4);
            EXPECT_EQ(data.rot_axis_2.value, c.axis2);
            EXPECT_NEAR(data.rot_angle_2.value, c.angle2, 1e-4);
            // The third rotation is set up the same way for all normals; the first two are taken
            // up by the normal.
            EXPECT_EQ(data.rot_frame_3.value, 1);
            EXPECT_EQ(data.rot_axis_3.value, 2);
            // The flaw's own z axis lies along the (snapped) normal.
            ExpectPoint(PlacedNormal(data), data.sym_normal.Normalized(), 1e-6);
            EXPECT_NEAR(OffPlane(), 0.0, 1e-9);
            ExpectPoint(data.start_position, Translation(data));
        });
    }
}

TEST_F(SymOrientPage, AFaceNormalToZFixesZAndCentresTheFlawOnTheFace)
{
    Host(Trivex(0, 0, -1), List<int>{1, 2, 3, 4});
    Run([&] {
        ExpectPoint(data.sym_normal, Trivex(0, 0, -1));
        // The centre of the bottom corners 1 to 4 of the 4 by 2 box.
        ExpectPoint(Translation(data), Trivex(2.0, 1.0, 0.0));
        // With the normal along z only z can be the dependent coordinate, so no choice is offered.
        // The local z field is off as well, since moving along the normal would leave the plane.
        EXPECT_FALSE(page->fixedGroup->shown());
        EXPECT_FALSE(page->globalFields[2]->isEnabled());
        EXPECT_TRUE(page->globalFields[0]->isEnabled());
        EXPECT_TRUE(page->localFields[0]->isEnabled());
        EXPECT_FALSE(page->localFields[2]->isEnabled());
        EXPECT_TRUE(data.show_local_axes.value);
        EXPECT_EQ(data.refinement_level, 1);
        EXPECT_GT(FlawTesting::Triangles(display, "flaw"), 0);
        // Sliding along the plane leaves the other coordinates alone.
        data.trans_x.Set(3.0);
        ExpectPoint(Translation(data), Trivex(3.0, 1.0, 0.0));
        EXPECT_TRUE(data.sym_orient_ready);
    });
}

TEST_F(SymOrientPage, ATranslationEditedOnAnObliquePlaneSolvesAnotherOne)
{
    // (0.6, 0.8, 0): z is free, x and y are tied by the plane.
    Host(Trivex(0.6, 0.8, 0.0), List<int>{1, 2, 6, 5});
    Run([&] {
        EXPECT_FALSE(page->fixedGroup->shown());
        const Trivex before = Translation(data);
        // The plane ties x and y by 0.6 x + 0.8 y = constant, so x + 0.8 asks for y - 0.6 * 0.8 /
        // 0.8 = y - 0.6.
        data.trans_x.Set(before.x + 0.8);
        EXPECT_NEAR(data.trans_y.value, before.y - 0.6, 1e-9);
        EXPECT_NEAR(data.trans_z.value, before.z, 1e-12);
        EXPECT_NEAR(OffPlane(), 0.0, 1e-9);
        // The normal has no z component, so z moves without disturbing the other two.
        data.trans_z.Set(before.z + 1.0);
        EXPECT_NEAR(data.trans_x.value, before.x + 0.8, 1e-12);
        EXPECT_NEAR(data.trans_y.value, before.y - 0.6, 1e-9);
    });
}

TEST_F(SymOrientPage, WithoutAZeroComponentTheUserChoosesTheFixedCoordinate)
{
    Host(Trivex(0.48, 0.6, 0.64), List<int>{1, 2, 3});
    Run([&] {
        ASSERT_TRUE(page->fixedGroup->shown());
        // The choice starts with x fixed. The fixed coordinate cannot be typed in, and choosing
        // another one swaps which field is disabled.
        EXPECT_EQ(page->fixedCoordinate.value, 0);
        EXPECT_FALSE(page->globalFields[0]->isEnabled());
        page->fixedCoordinate.Set(2);
        EXPECT_TRUE(page->globalFields[0]->isEnabled());
        EXPECT_FALSE(page->globalFields[2]->isEnabled());
        const Trivex before = Translation(data);
        // With z held, y takes up the change: 0.48 * 1.0 / 0.6 = 0.8 downwards.
        data.trans_x.Set(before.x + 1.0);
        EXPECT_NEAR(data.trans_z.value, before.z, 1e-12);
        EXPECT_NEAR(data.trans_y.value, before.y - 0.8, 1e-9);
        EXPECT_NEAR(OffPlane(), 0.0, 1e-9);
    });
}

TEST_F(SymOrientPage, AnchorAtNodeMovesTheFlawAndResetPutsTheDefaultsBack)
{
    Host(Trivex(0, 0, -1), List<int>{1, 2, 3, 4});
    Run([&] {
        const Trivex start = data.start_position;
        // Two edits away from the defaults: the local shift must vanish when the flaw is anchored,
        // and the angle when it is reset.
        data.rot_angle_3.Set(30.0);
        data.local_trans_x.Set(0.5);
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* panel = AnalysisTesting::PanelOf<AnchorAtNodePanel>(modal);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(std::string(static_cast<FXTopWindow*>(modal)->getTitle().text()), "Specify an anchor node");
            panel->nodeField->setText("3");
            AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
        });
        AnalysisTesting::Press(page->anchorButton);
        EXPECT_EQ(data.anchor_node, 3);
        // The position of node 3. The earlier local shift is cleared, or the flaw would land 0.5
        // away from the node.
        ExpectPoint(Translation(data), Trivex(4.0, 2.0, 0.0));
        EXPECT_EQ(data.local_trans_x.value, 0.0);

        // A cancelled dialog changes nothing.
        GuiTest::AnswerModal([](FXWindow* modal) { AnalysisTesting::Cancel(modal); });
        AnalysisTesting::Press(page->anchorButton);
        ExpectPoint(Translation(data), Trivex(4.0, 2.0, 0.0));

        FlawTesting::DialogTest::Send(page, SymFlawOrientPanel::ID_RESET);
        ExpectPoint(Translation(data), start);
        EXPECT_EQ(data.rot_angle_3.value, 0.0);
        // Reset returns to the defaults that follow from the normal, not to zero: the half turn
        // about y is what points the flaw along -z.
        EXPECT_EQ(data.rot_axis_1.value, 1);
        EXPECT_EQ(data.rot_angle_1.value, 180.0);
        EXPECT_EQ(data.rot_frame_3.value, 1);
        // The chosen node stays in the record even though the flaw has moved away from it.
        EXPECT_EQ(data.anchor_node, 3);
    });
}

TEST_F(SymOrientPage, AUserPointsCrackFacingAwayFromTheNormalIsTurnedRound)
{
    // A square in z = 0 whose outline runs anticlockwise seen from +z.
    data.crack_type.Set(FlawWizardData::UserPointsShape);
    data.user_points = List<Trivex>{Trivex(1, 0.5, 0), Trivex(3, 0.5, 0), Trivex(3, 1.5, 0), Trivex(1, 1.5, 0)};
    data.user_point_flags = List<int>{1, 1, 0, 0};
    data.shape_flaw = data.makeCrackGeometry();
    // The patch read next must exist.
    ASSERT_GT(data.shape_flaw->patches.Count(), 0);
    const double facing = data.shape_flaw->patches[0].surface.Normal(0.5, 0.5).z;
    data.start_position = Trivex(0, 0, 0);
    // The normal is chosen against the way the patch really faces, so the page has to turn the
    // crack round whichever way the geometry was built.
    Host(Trivex(0, 0, facing > 0 ? -1 : 1), List<int>{1, 2, 3, 4});
    Run([&] {
        ASSERT_EQ(data.user_points.Count(), 4);
        // Turning round reverses the point list, so the former last point comes first. The flags
        // are reversed with it, from 1, 1, 0, 0 to 0, 0, 1, 1.
        ExpectPoint(data.user_points[0], Trivex(1, 1.5, 0));
        EXPECT_EQ(data.user_point_flags[0], 0);
        EXPECT_EQ(data.user_point_flags[3], 1);
        // Also shows that the flaw was built again from the reversed points, not just the list
        // changed.
        EXPECT_GT(data.shape_flaw->patches[0].surface.Normal(0.5, 0.5).Dot(data.sym_normal), 0.0);
        // A user crack keeps its own position and turns not at all.
        ExpectPoint(Translation(data), Trivex(0, 0, 0));
        EXPECT_FALSE(page->angleField->isEnabled());
        EXPECT_FALSE(page->anchorButton->isEnabled());
    });
}

} // namespace
