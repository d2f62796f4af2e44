// The fatigue life dialog's path box: the record it loads and gives back,
// its lists, and the path and plane it draws in its own view.
#include "gui/dialogs/sif/SifPathPanel.h"

#include "gui/framework/DialogBox.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::SifPathParams;
using ZTools::Trivex;

namespace {

/// One straight front per step at y = step, with K values at every point.
CrackGrowthData SifPathPanelSteps(int steps)
{
    // Each front has three points at x = 0, 5 and 10 with normalized positions 0, 0.5 and 1. Three
    // steps therefore give 3 × 2 = 6 front segments, and the middle of each front lies on x = 5.
    CrackGrowthData data;
    for (int s = 0; s < steps; ++s) {
        data.EnsureStepFrontPoint(s, 0, 2);
        for (int i = 0; i < 3; ++i) {
            FrontPoint& point = data.steps[s].fronts[0].points[i];
            // Marks the position, coordinate and K values as present, matching the three fields
            // filled in below.
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_KS;
            point.NPos = i / 2.0;
            point.Coord = Trivex(5.0 * i, s, 0);
            point.Ks.Append(Trivex(1, 0, 0));
        }
    }
    return data;
}

// A missing group and an empty one both count as 0, so callers can use 0 for "not drawn". The cast
// is unchecked and relies on the panel's view being a DisplayObject.
int SifPathPanelSegments(const Z3DView::DisplayManager& display, const char* name)
{
    const auto* group = static_cast<const DisplayObject&>(display).FindGroup(ZTools::String(name));
    return group && group->vectors ? group->vectors->Count() : 0;
}

class SifPathBox : public GuiTest::GuiFixture {
protected:
    // The view makers come before the panel, which builds its own view. The history and boundaries
    // are stored in the fixture first, so they stay alive as long as the test uses the panel.
    // Parameters are loaded before the windows are created, so the first drawing already shows
    // them.
    SifPathPanel* Open(CrackGrowthData source, const SifPathParams& params)
    {
        RegisterViewMakers();
        data = std::move(source);
        // Three corners of an open line, which is drawn as two segments and not closed back to the
        // first corner.
        boundaries.Append(List<Trivex>{Trivex(0, -1, 0), Trivex(10, -1, 0), Trivex(10, 5, 0)});
        box = new Z3DDialogBox(window, "Path");
        panel = new SifPathPanel(box->container, data, Z3DView::ViewState(), boundaries);
        panel->SetParams(params);
        Show();
        box->create();
        box->show();
        GuiTest::Settle();
        return panel;
    }
    CrackGrowthData data;
    List<List<Trivex>> boundaries;
    Z3DDialogBox* box = nullptr;
    SifPathPanel* panel = nullptr;
};

TEST_F(SifPathBox, LoadedValuesComeBackWithTheListedSteps)
{
    SifPathParams given;
    given.path_type = 1;
    given.const_n_dist = 0.25;
    given.near_n_dist = 0.75;
    given.min_n_dist = 0.1;
    given.max_n_dist = 0.9;
    given.do_smooth = true;
    given.poly_order = 2;
    given.min_smooth_n_dist = 0.2;
    given.max_smooth_n_dist = 0.8;
    given.start_type = 1;
    given.start_point = Trivex(5, -1, 0);
    given.start_length = 3.5;
    // Together with the offset of -5 this is the plane x = 5, which cuts every front at its middle
    // point.
    given.plane_normal = Trivex(1, 0, 0);
    given.plane_D = -5.0;
    given.plane_point = Trivex(9, 9, 9);   // not loaded
    given.start_step = 7;                  // the lists decide the steps
    given.final_step = 9;
    Open(SifPathPanelSteps(3), given);

    SifPathParams got;
    // A value different from the one loaded, to show that GetParams leaves the caller's plane
    // point alone.
    got.plane_point = Trivex(1, 2, 3);
    panel->GetParams(got);
    EXPECT_EQ(got.path_type, 1);
    EXPECT_EQ(got.const_n_dist, 0.25);
    EXPECT_EQ(got.near_n_dist, 0.75);
    EXPECT_EQ(got.min_n_dist, 0.1);
    EXPECT_EQ(got.max_n_dist, 0.9);
    EXPECT_TRUE(got.do_smooth);
    EXPECT_EQ(got.poly_order, 2);
    EXPECT_EQ(got.min_smooth_n_dist, 0.2);
    EXPECT_EQ(got.max_smooth_n_dist, 0.8);
    EXPECT_EQ(got.start_type, 1);
    EXPECT_EQ(got.start_point, Trivex(5, -1, 0));
    EXPECT_EQ(got.start_length, 3.5);
    EXPECT_EQ(got.plane_normal, Trivex(1, 0, 0));
    EXPECT_EQ(got.plane_D, -5.0);
    EXPECT_EQ(got.plane_point, Trivex(1, 2, 3));
    // The loaded steps 7 and 9 do not exist in a history of three, and the panel returns the first
    // and last index, 0 and 2.
    EXPECT_EQ(got.start_step, 0);
    EXPECT_EQ(got.final_step, 2);

    // Created: the path is drawn with the segment from the start point.
    EXPECT_TRUE(panel->created);
    // One path point per front. The segment from the start point to the first of them makes three
    // segments instead of two.
    EXPECT_EQ(panel->path_points.Count(), 3);
    EXPECT_EQ(SifPathPanelSegments(*panel->display, "path"), 3);
    EXPECT_EQ(SifPathPanelSegments(*panel->display, "bound"), 2);
    EXPECT_EQ(SifPathPanelSegments(*panel->display, "front"), 6);

    // A stored plane path shows its points at once; defining no plane draws none.
    panel->settings->path_type.Set(2);
    EXPECT_EQ(panel->path_points.Count(), 3);
    EXPECT_DOUBLE_EQ(panel->path_points[0].x, 5.0);
    EXPECT_EQ(SifPathPanelSegments(*panel->display, "plane"), 0);
}

// A path needs two different steps, so a single one leaves nothing to list. Both front choices
// still read 0, but the returned final step is -1, which callers must not use as an index.
TEST_F(SifPathBox, OneCrackStepLeavesBothStepListsEmpty)
{
    Open(SifPathPanelSteps(1), SifPathParams());
    EXPECT_EQ(panel->settings->start_step_list->getNumItems(), 0);
    EXPECT_EQ(panel->settings->final_step_list->getNumItems(), 0);
    EXPECT_EQ(panel->settings->start_front.value, 0);
    EXPECT_EQ(panel->settings->final_front.value, 0);
    SifPathParams got;
    panel->GetParams(got);
    EXPECT_EQ(got.start_step, 0);
    EXPECT_EQ(got.final_step, -1);
}

TEST_F(SifPathBox, AnAcceptedPlaneIsDrawnUntilAFrontChanges)
{
    SifPathParams given;
    given.path_type = 2;
    Open(SifPathPanelSteps(3), given);
    // Registered before the command below, which blocks while the plane dialog is open. Accepting
    // without changing anything takes the plane that the dialog proposes.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = static_cast<Z3DDialogBox*>(modal);
        EXPECT_STREQ(dialog->getTitle().text(), "Define plane");
        EXPECT_NE(dynamic_cast<DefinePlanePanel*>(dialog->container->getFirst()), nullptr);
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    panel->settings->handle(panel->settings, FXSEL(SEL_COMMAND, PathBase::ID_DEFINE_PLANE), nullptr);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    // Through the middles of the first and the last front: x = 5.
    EXPECT_NEAR(std::abs(panel->settings->plane_normal.x), 1.0, 1e-9);
    ASSERT_EQ(panel->path_points.Count(), 3);
    EXPECT_NEAR(panel->path_points[2].x, 5.0, 1e-9);
    // The accepted plane is drawn as an outline of four sides, unlike a plane that was merely
    // loaded.
    EXPECT_EQ(SifPathPanelSegments(*panel->display, "plane"), 4);

    // The plane was made from the chosen fronts, so picking another final front makes it stale and
    // its outline must go.
    panel->settings->final_front.Set(0);
    EXPECT_EQ(SifPathPanelSegments(*panel->display, "plane"), 0);
}

} // namespace
