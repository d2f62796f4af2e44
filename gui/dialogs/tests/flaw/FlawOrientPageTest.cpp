/*
 * Tests the wizard page that places a flaw in a model: its first placement, rotations, local axes,
 * node numbers, reset and the warning on leaving. A test fills the shared wizard data, calls Host
 * to build the pages around it, and passes its steps to Run, which executes them once the page has
 * been painted. Setting a data value inside the steps updates the placement and the drawing at
 * once, so the checks can follow directly. The data belongs to the fixture and outlives the pages
 * that point to it.
 */
#include "gui/dialogs/flaw/FlawOrientPage.h"

#include "gui/dialogs/analysis/DefineCoordSys.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"

#include <functional>
#include <string>

using namespace FX;
using FlawTesting::Texts;
using FlawTesting::Triangles;
using FlawTesting::Vectors;
using FlawTesting::ExpectPoint;
using FlawTesting::Translation;
using ZTools::Trivex;

namespace {

/// The orientation page behind a plain shape page, over a 4 by 2 by 2 box
/// whose bounding sphere has centre (2, 1, 1) and radius 2.
class FlawOrientPage : public FlawTesting::WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (HasFatalFailure())
            return;
        box.Build(Trivex(0.0, 0.0, 0.0), Trivex(4.0, 2.0, 2.0), display);
    }
    // Builds a new three-page wizard with the orientation page in the middle, so that Next enters
    // it from the shape page and Back can leave it again. The pages are created with the switcher
    // as parent and go away with the wizard. Host overwrites the fixture's pointers without
    // deleting an earlier wizard.
    void Host()
    {
        auto* glWizard = new Z3DGlWizard(window, "Flaw Wizard", Z3DView::ViewState());
        wizard = glWizard;
        shapePage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(shapePage, "Shape", "FlawOrient");
        page = new FlawOrientPanel(wizard->switcher, glWizard, &display, nullptr, &box.tree, &box.nodes, &data, false);
        // The page has two possible successors and picks one by index; the void test expects index
        // 1.
        wizard->AddPanel(page, "FlawOrient",
                         ZTools::List<ZTools::String>{ZTools::String("Templates"), ZTools::String("")});
        templatePage = new Z3DWizardPanel(wizard->switcher);
        wizard->AddPanel(templatePage, "Templates", "");
    }
    /// An ellipse crack of semi-axes 0.5 and 0.25.
    void EllipseCrack()
    {
        data.crack_type.Set(0);
        data.e_a.Set(0.5);
        data.e_b.Set(0.25);
        data.flaw_size = 0.5;
        // Comes last because the geometry is made from the values set above. The size is the
        // larger semi-axis.
        data.shape_flaw = data.makeCrackGeometry();
    }
    /// Runs the wizard; `steps` runs on the orientation page once it was painted.
    void Run(const std::function<void()>& steps) { RunAfterNext([&] { return page->drawnOnce; }, steps); }

    FlawWizardData data;
    FlawTesting::RecordingDisplay display;
    FlawTesting::BoxModel box;
    Z3DWizardPanel* shapePage = nullptr;
    FlawOrientPanel* page = nullptr;
    Z3DWizardPanel* templatePage = nullptr;
};

TEST_F(FlawOrientPage, FirstEntryPutsTheCrackOnTopOfTheModelAndLaterEntriesKeepThePlacement)
{
    EllipseCrack();
    // Left-over values that the first entry has to reset, to 0 and to level 1.
    data.rot_angle_1.Set(30.0);
    data.refinement_level = 3;
    Host();
    const std::string stacks = FlawTesting::Stacks(display);
    Run([&] {
        // The sphere's centre (2, 1, 1) raised by its radius 2 gives z = 3, above the box top at z
        // = 2.
        ExpectPoint(Translation(data), Trivex(2.0, 1.0, 3.0));
        ExpectPoint(data.start_position, Trivex(2.0, 1.0, 3.0));
        EXPECT_EQ(data.rot_angle_1.value, 0.0);
        EXPECT_EQ(data.refinement_level, 1);
        EXPECT_TRUE(data.show_local_axes.value);
        EXPECT_TRUE(page->localAxes.value);
        // The placed crack, its front and the local axes; no flaw axes yet.
        ASSERT_TRUE(data.placed_flaw);
        EXPECT_GT(Triangles(display, "flaw"), 0);
        EXPECT_GT(Vectors(display, "front"), 0);
        EXPECT_EQ(Vectors(display, "local"), 3);
        EXPECT_EQ(Texts(display, "local"), 3);
        EXPECT_EQ(Vectors(display, "faxis"), 0);
        data.show_flaw_axes.Set(true);
        EXPECT_EQ(Texts(display, "faxis"), 3);
        EXPECT_EQ(FlawTesting::Stacks(display), stacks);

        // Changes the placement, then goes back and alters the shape. The second entry has to keep
        // x = 1 and the 45 degrees, while the start position remains that of the first entry.
        data.trans_x.Set(1.0);
        data.rot_angle_2.Set(45.0);
        Back();
        data.e_a.Set(0.75);
        data.shape_flaw = data.makeCrackGeometry();
        Next();
        ASSERT_TRUE(OnPage(page));
        ExpectPoint(Translation(data), Trivex(1.0, 1.0, 3.0));
        EXPECT_EQ(data.rot_angle_2.value, 45.0);
        ExpectPoint(data.start_position, Trivex(2.0, 1.0, 3.0));
    });
}

TEST_F(FlawOrientPage, UserPointsCrackStaysWhereAFlaggedPointLiesInsideTheModel)
{
    struct Case {
        const char* name;
        Trivex inner;
        int innerFlag;
        Trivex expected;
    };
    // The box spans 0 to 4, 0 to 2 and 0 to 2, so (1, 1, 1) lies inside and x = 9 outside. The
    // second point, (9, 9, 9), is flagged but outside in each row, so the inner point decides: the
    // translation stays zero only if that point is both inside and flagged.
    const Case cases[] = {
        {"flagged point inside", Trivex(1.0, 1.0, 1.0), 1, Trivex(0.0, 0.0, 0.0)},
        {"inside point not flagged", Trivex(1.0, 1.0, 1.0), 0, Trivex(2.0, 1.0, 3.0)},
        {"every point outside", Trivex(9.0, 1.0, 1.0), 1, Trivex(2.0, 1.0, 3.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The data is kept between rows, so the flag is cleared to make the next entry count as a
        // first one.
        data.orient_ready = false;
        data.crack_type.Set(FlawWizardData::UserPointsShape);
        data.user_points = ZTools::List<Trivex>{c.inner, Trivex(9.0, 9.0, 9.0)};
        data.user_point_flags = ZTools::List<int>{c.innerFlag, 1};
        // Host only overwrites the pointer, so the wizard of the previous row has to be deleted
        // before it.
        delete wizard;
        Host();
        Run([&] {
            ExpectPoint(Translation(data), c.expected);
            ExpectPoint(data.start_position, c.expected);
            // The user's points give their own frame: no local axes.
            EXPECT_FALSE(page->localAxes.value);
        });
    }
}

TEST_F(FlawOrientPage, GlobalRotationsActAfterTheLocalOnesWhateverTheirNumber)
{
    EllipseCrack();
    Host();
    Run([&] {
        // First: 1st global X 90, 2nd local Z 90.
        data.rot_axis_1.Set(0);
        data.rot_angle_1.Set(90.0);
        data.rot_axis_2.Set(2);
        data.rot_frame_2.Set(1);
        data.rot_angle_2.Set(90.0);
        ASSERT_TRUE(data.placed_flaw);
        // A copy, because the settings below replace the placed flaw that these vertices belong
        // to.
        const auto first = data.placed_flaw->vertices;
        // The local Z turn takes (1, 0, 0) to (0, 1, 0), the global X turn takes that to (0, 0,
        // 1), and the translation (2, 1, 3) makes it (2, 1, 4).
        const Trivex xEnd = data.MakeFlawOrient().TransformPoint(Trivex(1.0, 0.0, 0.0));
        // Then: 1st local Z 90, 2nd global X 90.
        data.rot_axis_1.Set(2);
        // Both angles stay at 90; only axes and frames are swapped, so the same two rotations are
        // now entered in the opposite order.
        data.rot_frame_1.Set(1);
        data.rot_axis_2.Set(0);
        data.rot_frame_2.Set(0);
        ASSERT_TRUE(data.placed_flaw);
        const auto& second = data.placed_flaw->vertices;
        // With equal counts, finding each first id in the second map covers all the vertices.
        ASSERT_EQ(second.Count(), first.Count());
        for (const auto& [id, position] : first) {
            const Trivex* other = second.Find(id);
            ASSERT_NE(other, nullptr);
            ExpectPoint(*other, position);
        }
        // Rz(90) takes x to y, then Rx(90) takes y to z.
        ExpectPoint(xEnd, Trivex(2.0, 1.0, 4.0));
    });
}

TEST_F(FlawOrientPage, ThroughCrackWithAFrontEndInsideTheModelWarnsOnNext)
{
    data.crack_type.Set(1);
    data.t_a.Set(0.1);
    data.t_b.Set(0.1);
    data.t_c.Set(0.1);
    data.t_d.Set(0.5);
    data.flaw_size = 0.5;
    data.shape_flaw = data.makeCrackGeometry();
    ASSERT_TRUE(data.shape_flaw);
    Host();
    Run([&] {
        // Above the model both ends are outside: no warning.
        Next();
        EXPECT_TRUE(OnPage(templatePage));
        Back();
        // Lowers the crack from z = 3 to the box centre (2, 1, 1), which brings a front end inside
        // the model.
        data.trans_z.Set(1.0);
        std::string caption;
        // The warning is modal, so its answer must be queued before Next() raises it.
        AnswerWarning(&caption);
        Next();
        EXPECT_EQ(caption, "Crack warning");
        // The warning does not stop the wizard.
        EXPECT_TRUE(OnPage(templatePage));
    });
}

TEST_F(FlawOrientPage, ResetAfterRedefinedLocalAxesRestoresTheStartPlacement)
{
    EllipseCrack();
    Host();
    Run([&] {
        // Gives the reset further down something to clear besides the local axes.
        data.rot_angle_3.Set(15.0);
        data.local_trans_y.Set(0.5);
        // Anchored at node 7 of the x = 4 face, axes from its normal.
        GuiTest::AnswerModal([](FXWindow* modal) {
            auto* dialog = dynamic_cast<DefineCoordSys*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->data.mode.Set(0);
            dialog->data.anchorNode.Set(7);
            dialog->data.normalToSurface.Set(true);
            AnalysisTesting::Accept(dialog);
        });
        Send(page, FlawOrientPanel::ID_REDEFINE_LOCAL_AXES);
        // The translation is zero after the axes are redefined, because the local origin, at node
        // 7, now carries the position.
        ExpectPoint(Translation(data), Trivex(0.0, 0.0, 0.0));
        ExpectPoint(data.local_origin, Trivex(4.0, 2.0, 2.0));
        EXPECT_EQ(data.anchor_node, 7);
        EXPECT_TRUE(data.anchor_normal);
        EXPECT_NEAR(data.local_x_axis.Length(), 1.0, 1e-12);
        // A sum of squares is zero only if both parts are, so the local y axis lies along x, the
        // normal of the x = 4 face. Its sign is left open.
        EXPECT_NEAR(data.local_y_axis.y * data.local_y_axis.y + data.local_y_axis.z * data.local_y_axis.z, 0.0, 1e-12);

        Send(page, FlawOrientPanel::ID_RESET);
        ExpectPoint(Translation(data), data.start_position);
        ExpectPoint(data.start_position, Trivex(2.0, 1.0, 3.0));
        ExpectPoint(data.local_origin, Trivex(0.0, 0.0, 0.0));
        ExpectPoint(data.local_x_axis, Trivex(1.0, 0.0, 0.0));
        ExpectPoint(data.local_y_axis, Trivex(0.0, 1.0, 0.0));
        EXPECT_EQ(data.anchor_node, -1);
        EXPECT_FALSE(data.anchor_normal);
        EXPECT_EQ(data.rot_angle_3.value, 0.0);
        EXPECT_EQ(data.local_trans_y.value, 0.0);
        // Compared with a default-constructed definition, so the test holds whatever the default
        // mode is.
        EXPECT_EQ(data.coord_sys_def.mode, CoordSysDef().mode);

        // A cancelled dialog changes nothing.
        GuiTest::AnswerModal([](FXWindow* modal) { AnalysisTesting::Cancel(modal); });
        Send(page, FlawOrientPanel::ID_REDEFINE_LOCAL_AXES);
        ExpectPoint(Translation(data), Trivex(2.0, 1.0, 3.0));
    });
}

TEST_F(FlawOrientPage, NodeNumbersFetchTheNodeListOnceUntilReset)
{
    EllipseCrack();
    Host();
    Run([&] {
        data.show_node_numbers.Set(true);
        // The fake node source counts its list requests. Hiding the numbers removes the eight
        // corner labels but keeps the fetched list, so showing them again makes no second request.
        EXPECT_EQ(box.nodes.listCalls, 1);
        EXPECT_EQ(Texts(display, "nnum"), 8);
        data.show_node_numbers.Set(false);
        EXPECT_EQ(Texts(display, "nnum"), 0);
        data.show_node_numbers.Set(true);
        EXPECT_EQ(box.nodes.listCalls, 1);
        // Reset switches the numbers off and drops the kept list, so the next display raises the
        // count to 2.
        Send(page, FlawOrientPanel::ID_RESET);
        EXPECT_FALSE(data.show_node_numbers.value);
        data.show_node_numbers.Set(true);
        EXPECT_EQ(box.nodes.listCalls, 2);
    });
}

TEST_F(FlawOrientPage, VoidHasNoFrontAndEndsTheWizard)
{
    data.flaw_kind.Set(2);
    data.void_type.Set(9);
    data.s_a.Set(0.5);
    data.s_b.Set(0.4);
    data.s_c.Set(0.3);
    data.shape_flaw = data.makeVoidGeometry();
    ASSERT_TRUE(data.shape_flaw);
    Host();
    Run([&] {
        EXPECT_GT(Triangles(display, "flaw"), 0);
        EXPECT_EQ(Vectors(display, "front"), 0);
        // A void has no crack front to mesh around, so the page chooses its second successor
        // instead of the template page.
        EXPECT_EQ(page->SuccessorIndex(), 1);
    });
}

} // namespace
