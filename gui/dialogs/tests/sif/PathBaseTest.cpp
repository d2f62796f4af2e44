// The path definition panel: its step and front lists over the front graph,
// the path it computes, its enabling, and the define-plane command.
#include "gui/dialogs/sif/PathBase.h"

#include "gui/framework/DialogBox.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::Trivex;

namespace {

/// A straight front from x0 to x1 at height y, of `points` points with K_I = 10 (step + 1).
void AddPathFront(CrackGrowthData& data, int step, double x0, double x1, double y, int points = 5)
{
    // Adds empty steps until the index exists. A second call for the same step therefore adds
    // another front to it instead of another step.
    while (data.steps.Count() <= step)
        data.steps.Append(ZTools::CrackStep());
    data.steps[step].fronts.Append(ZTools::CrackFront());
    // Index -1 is the last element, the front just appended.
    ZTools::CrackFront& front = data.steps[step].fronts[-1];
    for (int i = 0; i < points; ++i) {
        FrontPoint point;
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_COORD | FrontPoint::HAS_KS;
        // Runs from 0 to 1 and needs at least two points, as a single one would divide zero by
        // zero.
        point.NPos = double(i) / (points - 1);
        // With x from 0 to 10 and five points, the middle one has position 0.5 and lies at x = 5.
        point.Coord = Trivex(x0 + (x1 - x0) * point.NPos, y, 0);
        point.Ks.Append(Trivex(10.0 * (step + 1), 0, 0));
        front.points.Append(point);
    }
}

/// One front per step, the fronts at y = step.
CrackGrowthData PathSteps(int steps)
{
    // Every front has its middle at x = 5, so a path through the middles is a straight line along
    // y.
    CrackGrowthData data;
    for (int s = 0; s < steps; ++s)
        AddPathFront(data, s, 0, 10, s);
    return data;
}

// Keeps the padding of the items, so the expected texts need their leading blanks.
std::vector<std::string> PathListItems(FXListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->getNumItems(); ++i)
        items.emplace_back(list->getItem(i).text());
    return items;
}

// Searches depth first and returns the first widget that has both the type and exactly this text,
// or null when there is none.
template <class Widget>
Widget* FindPathWidget(FXWindow* top, const std::string& text)
{
    for (FXWindow* w = top->getFirst(); w; w = w->getNext()) {
        // The cast gives null for other widget types, and the text is looked at only when it
        // succeeds.
        if (auto* widget = dynamic_cast<Widget*>(w); widget && text == widget->getText().text())
            return widget;
        if (Widget* below = FindPathWidget<Widget>(w, text))
            return below;
    }
    return nullptr;
}

// Appends to the list it is given, going through all levels below `top`. Widgets derived from the
// label class, such as buttons, add their texts too.
void PathLabelTexts(FXWindow* top, std::vector<std::string>& texts)
{
    for (FXWindow* w = top->getFirst(); w; w = w->getNext()) {
        if (auto* label = dynamic_cast<FXLabel*>(w))
            texts.emplace_back(label->getText().text());
        PathLabelTexts(w, texts);
    }
}

// Counts the panel's notifications, so a test can tell a change that was announced from one that
// was refused.
struct CountingUpdater : PathBase::Updater {
    void Update() override { ++calls; }
    int calls = 0;
};

// Holds the panel with its data and updater. Tests that need a path call ResetPathType after Open,
// and those that need a plane prepare the answer with AcceptPlane before they call DefinePlane.
class PathPanel : public GuiTest::GuiFixture {
protected:
    PathBase* Open(CrackGrowthData source)
    {
        // Moved into the fixture first, because the panel is built on this member and the
        // parameter ends with the call.
        data = std::move(source);
        panel = new PathBase(window, data, &updater);
        // Fills the lists only; no path exists until the path type is reset.
        panel->FillStepLists();
        Show();
        return panel;
    }
    /// Answers the define-plane dialog: `edit` changes its record, then it is accepted.
    void AcceptPlane(std::function<void(PlaneDefinition&)> edit = nullptr)
    {
        // `edit` is captured by copy: this function returns before the dialog opens, and the
        // answer runs later, inside DefinePlane.
        GuiTest::AnswerModal([edit](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(box->getTitle().text(), "Define Plane");
            auto* planes = dynamic_cast<DefPlanePanel*>(box->container->getFirst());
            ASSERT_NE(planes, nullptr);
            if (edit)
                edit(planes->definition);
            // Sent after the edit, so the dialog reads the changed record.
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    }
    // Sends the command as the button would. It returns only once the modal dialog has closed, so
    // an answer must be waiting.
    void DefinePlane() { panel->handle(panel, FXSEL(SEL_COMMAND, PathBase::ID_DEFINE_PLANE), nullptr); }
    // Gives 0 both for no path and for an empty one, so tests can use it without a null check.
    int Entries() const { return panel->Path() ? panel->Path()->entries.Count() : 0; }

    CrackGrowthData data;
    CountingUpdater updater;
    PathBase* panel = nullptr;
};

// Covers the usual case of one growing crack: the lists, the path through the front middles, a
// later start step and the enabling of the boxes.
TEST_F(PathPanel, OneFrontPerStepRunsFromTheFirstToTheLastStep)
{
    Open(PathSteps(4));
    // The last step cannot be a start and the first cannot be an end, so four steps give three
    // items in each list.
    EXPECT_EQ(PathListItems(panel->start_step_list), (std::vector<std::string>{"  0", "  1", "  2"}));
    EXPECT_EQ(PathListItems(panel->final_step_list), (std::vector<std::string>{"  1", "  2", "  3"}));
    // An index into the final list: its third item is step 3.
    EXPECT_EQ(panel->final_step_index.value, 2);
    EXPECT_EQ(PathListItems(panel->start_front_list), std::vector<std::string>{" 1"});
    // With a single front there is nothing to choose.
    EXPECT_FALSE(panel->start_front_list->isEnabled());
    EXPECT_FALSE(panel->final_front_list->isEnabled());
    EXPECT_EQ(panel->Path(), nullptr);   // the lists compute nothing yet

    panel->ResetPathType();
    ASSERT_EQ(Entries(), 4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_DOUBLE_EQ(panel->Path()->entries[s].coord, 0.5);
        EXPECT_EQ(panel->Path()->entries[s].point, Trivex(5, s, 0));
    }
    ZTools::SifPathParams params;
    // Reports step numbers, not list indices: final index 2 comes out as step 3.
    panel->GetPathParams(params);
    EXPECT_EQ(params.start_step, 0);
    EXPECT_EQ(params.final_step, 3);

    // A later start step keeps the final step and leaves the start box disabled.
    const int before = updater.calls;
    // The final list now begins at step 2, so step 3 moves from index 2 to index 1. The index must
    // change for the chosen step to stay the same.
    panel->start_step_index.Set(1);
    EXPECT_GT(updater.calls, before);
    EXPECT_EQ(PathListItems(panel->final_step_list), (std::vector<std::string>{"  2", "  3"}));
    EXPECT_EQ(panel->final_step_index.value, 1);
    // Steps 1, 2 and 3.
    EXPECT_EQ(Entries(), 3);
    EXPECT_FALSE(FindPathWidget<FXGroupBox>(panel, "Crack Starting Information")->isEnabled());
    EXPECT_FALSE(FindPathWidget<FXRadioButton>(panel, "Initial Crack Length")->isEnabled());
    // Going back to the first step enables the starting information again.
    panel->start_step_index.Set(0);
    EXPECT_TRUE(FindPathWidget<FXRadioButton>(panel, "Initial Crack Length")->isEnabled());

    // "Search from final front" belongs to the nearest-point type.
    FXCheckButton* search = FindPathWidget<FXCheckButton>(panel, "Search from final front");
    EXPECT_FALSE(search->isEnabled());
    panel->path_type.Set(1);
    EXPECT_TRUE(search->isEnabled());
}

// Two cracks start in step 0 but only one has a front in step 1. Choosing the other one must empty
// the final list without leaving an old path behind.
TEST_F(PathPanel, AStoppedCrackLeavesNoFinalStepAndNoPath)
{
    CrackGrowthData twoCracks;
    AddPathFront(twoCracks, 0, 0, 10, 0);
    AddPathFront(twoCracks, 0, 100, 110, 0);   // far away: it does not grow on
    AddPathFront(twoCracks, 1, 0, 10, 1);
    Open(twoCracks);
    panel->ResetPathType();
    EXPECT_EQ(Entries(), 2);
    // Two fronts in the start step make the list a real choice.
    EXPECT_TRUE(panel->start_front_list->isEnabled());

    panel->start_front.Set(1);
    EXPECT_TRUE(PathListItems(panel->final_step_list).empty());
    // The index falls back to 0 even though there is no final front, so it does not show by itself
    // that one exists.
    EXPECT_EQ(panel->final_front.value, 0);
    EXPECT_EQ(Entries(), 0);
    EXPECT_TRUE(panel->FinalFrontPoints().Count() == 0);
    ZTools::SifPathParams params;
    panel->GetPathParams(params);
    // With no final step to report, the parameters carry -1.
    EXPECT_EQ(params.final_step, -1);
}

// A plane path stays empty until a plane is accepted, loses it on a front change, and does not
// gain one from points that define none.
TEST_F(PathPanel, APlanePathWaitsForItsPlane)
{
    Open(PathSteps(4));
    panel->ResetPathType();
    panel->path_type.Set(2);
    // The type alone is not enough: without a plane there are neither entries nor data to display.
    EXPECT_EQ(Entries(), 0);
    Trivex start, end, normal;
    EXPECT_FALSE(panel->PlaneDisplayData(start, end, normal));

    // The defaults: through the start front's middle, along the direction to
    // the final front's middle, containing the crack normal: x = 5.
    AcceptPlane();
    DefinePlane();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(panel->plane_defined);
    // The normal may point either way along x, so only its size is checked.
    EXPECT_NEAR(std::abs(panel->plane_normal.x), 1.0, 1e-9);
    // The plane is stored as normal · point + D = 0.
    EXPECT_NEAR(Dot(panel->plane_normal, panel->plane_point) + panel->plane_D, 0.0, 1e-12);
    ASSERT_EQ(Entries(), 4);
    EXPECT_NEAR(panel->Path()->entries[3].point.x, 5.0, 1e-9);
    ASSERT_TRUE(panel->PlaneDisplayData(start, end, normal));
    // The display data ends on the final front, at y = 3.
    EXPECT_NEAR(end.y, 3.0, 1e-9);

    // Any front change drops the plane, even to the same value.
    panel->start_front.Set(0);
    EXPECT_FALSE(panel->plane_defined);
    EXPECT_EQ(Entries(), 0);

    // Three points on a line: refused with a message, no plane.
    std::vector<std::string> texts;
    std::string caption;
    // Runs while the plane dialog is open. Accepting it opens the error box, so the answer for
    // that second dialog has to be set up in here, before the accept.
    AcceptPlane([&texts, &caption](PlaneDefinition& definition) {
        definition.plane_method.Set(2);
        // Moves the third point onto the line through the other two, so the three no longer span a
        // plane.
        definition.point3[0].Set(2.0);
        definition.point3[1].Set(0.0);
        GuiTest::AnswerModal([&texts, &caption](FXWindow* error) {
            caption = static_cast<FXTopWindow*>(error)->getTitle().text();
            PathLabelTexts(error, texts);
            error->handle(nullptr, FXSEL(SEL_COMMAND, Z3DMessageBox::ID_CLICKED_OK), nullptr);
        });
    });
    // Taken just before the command, so that only a notification caused by the refused plane would
    // count.
    const int before = updater.calls;
    DefinePlane();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Colinear Points");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Input points are colinear, they must be adjusted."), texts.end());
    EXPECT_FALSE(panel->plane_defined);
    EXPECT_EQ(updater.calls, before);
    EXPECT_EQ(Entries(), 0);
}

// Accepts a plane at x = 4, then opens the dialog again, edits it and cancels. The second run must
// start from the accepted values, and its edit must not reach the panel.
TEST_F(PathPanel, CancelLeavesThePlaneAndTheNextRunShowsTheLastAcceptedValues)
{
    Open(PathSteps(3));
    panel->ResetPathType();
    panel->path_type.Set(2);
    AcceptPlane([](PlaneDefinition& definition) {
        definition.plane_method.Set(1);
        // With this method the plane is x = 4, so the normal is (1, 0, 0) and D is -4, as 1 * 4 -
        // 4 = 0.
        definition.point[0].Set(4.0);
    });
    DefinePlane();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    const Trivex normal = panel->plane_normal;
    EXPECT_EQ(normal, Trivex(1, 0, 0));
    EXPECT_DOUBLE_EQ(panel->plane_D, -4.0);
    ASSERT_EQ(Entries(), 3);

    // The starting values differ from the expected ones, so the checks fail if the answer does not
    // run.
    int shownMethod = -1;
    double shownPoint = 0.0;
    int shownFinal = -5;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* planes = dynamic_cast<DefPlanePanel*>(box->container->getFirst());
        ASSERT_NE(planes, nullptr);
        shownMethod = planes->definition.plane_method.value;
        shownPoint = planes->definition.point[0].value;
        shownFinal = planes->definition.final_step.value;
        // Had this been taken over, D would be -9.
        planes->definition.point[0].Set(9.0);
        box->handle(box->cancelButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    DefinePlane();
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(shownMethod, 1);
    EXPECT_EQ(shownPoint, 4.0);
    // The final step by its number: the last of three steps.
    EXPECT_EQ(shownFinal, 2);
    EXPECT_TRUE(panel->plane_defined);
    EXPECT_DOUBLE_EQ(panel->plane_D, -4.0);
    EXPECT_EQ(Entries(), 3);
}

// A single step has no later one to end in, so both lists stay empty and no path comes about.
TEST_F(PathPanel, OneCrackStepLeavesBothListsEmpty)
{
    Open(PathSteps(1));
    panel->ResetPathType();
    EXPECT_EQ(panel->start_step_list->getNumItems(), 0);
    EXPECT_EQ(panel->final_step_list->getNumItems(), 0);
    EXPECT_EQ(panel->start_front.value, 0);
    EXPECT_EQ(Entries(), 0);
    ZTools::SifPathParams params;
    panel->GetPathParams(params);
    // The start falls back to 0, while the missing final step is marked by -1.
    EXPECT_EQ(params.start_step, 0);
    EXPECT_EQ(params.final_step, -1);
}

} // namespace
