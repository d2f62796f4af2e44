/*
 * Builds crack growth histories by hand, opens the panel on them and counts the line segments in
 * the display's "front" group. Each count uses a new dialog, because the history is handed over
 * when the panel is constructed. The view makers are registered in SetUp, ahead of the first
 * panel.
 */
#include "gui/dialogs/sif/PlotFrontPanel.h"

#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

using namespace FX;
using namespace ZTools;

namespace {

class PlotFrontPanelTest : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    // The number of segments the panel draws for the history.
    int Segments(const CrackGrowthData& data)
    {
        auto* box = new Z3DDialogBox(window, "Crack fronts");
        auto* panel = new PlotFrontPanel(box->container, box, Z3DView::ViewState(), data);
        auto* display = dynamic_cast<DisplayObject*>(panel->display);
        EXPECT_NE(display, nullptr);
        const DisplayObject::Group* group = display ? display->FindGroup("front") : nullptr;
        EXPECT_NE(group, nullptr);
        const int count = group && group->vectors ? group->vectors->Count() : 0;
        // Deleting the box takes the panel inside it along, so the next count starts afresh.
        delete box;
        return count;
    }
};

TEST_F(PlotFrontPanelTest, FrontsAreDrawnFromStartThroughThePointsToStop)
{
    CrackGrowthData data;
    EXPECT_EQ(Segments(data), 0);

    // The last argument is an index, so 2 makes points 0 to 2. Start, three points and stop are
    // five places joined by four segments.
    data.EnsureStepFrontPoint(0, 0, 2);   // three points
    data.SetStart(0, 0, Trivex(-1, 0, 0));
    data.SetStop(0, 0, Trivex(3, 0, 0));
    for (int i = 0; i < 3; ++i)
        data.steps[0].fronts[0].points[i].Coord = Trivex(i, 0, 0);
    EXPECT_EQ(Segments(data), 4);

    // One point and no ends draws nothing; ends without points draw nothing.
    data.EnsureStepFrontPoint(1, 0, 0);
    data.SetStart(1, 1, Trivex(0, 1, 0));
    data.SetStop(1, 1, Trivex(0, 2, 0));
    EXPECT_EQ(Segments(data), 4);
}

} // namespace
