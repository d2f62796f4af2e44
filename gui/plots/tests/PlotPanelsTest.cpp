/*
 * Sets observable values on the axis, position and label panels and checks both the widgets'
 * enabled states and the plot behind them. Panels are first loaded with SetValues; axis edits then
 * go straight to the plot, while GetValues writes a panel's state into variables or a settings
 * copy that the caller supplies.
 */
#include "gui/plots/PlotOptionPanels.h"

#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/testing/GuiTest.h"

#include <memory>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

class PlotPanels : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Z3DMXYPlot::Curve curve;
        // The points lie on y = 3x for x from 0 to 1, so the automatic y maximum is 3.0, which the
        // axis tests rely on.
        for (const double x : {0.0, 0.5, 1.0})
            curve.points.Append({x, 3.0 * x});
        plot = new Z3DMXYPlot(window, Z3DMXYPlot::Settings(), curve);
    }
    // The enabled states of the panel's widgets of the given class, in the order made.
    template <class Widget>
    static std::vector<bool> Enabled(FXWindow* window)
    {
        std::vector<bool> states;
        // The cast also accepts classes derived from Widget. The window itself is tested before
        // its children, which makes the walk depth first.
        if (dynamic_cast<Widget*>(window))
            states.push_back(window->isEnabled() != 0);
        for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
            const std::vector<bool> more = Enabled<Widget>(child);
            states.insert(states.end(), more.begin(), more.end());
        }
        return states;
    }
    Z3DMXYPlot* plot = nullptr;
};

TEST_F(PlotPanels, AxisPanelLoadsTheDefaultsAsAutomatic)
{
    // Created as a child of the test window, which deletes it, so the tests never delete a panel.
    auto* panel = new AxisOptions(window, plot, String("X axis"), true);
    EXPECT_EQ(plot->settings.flags, 0x14);
    panel->SetValues(plot->settings);
    EXPECT_EQ(panel->maxMode.value, 0);
    EXPECT_EQ(panel->minMode.value, 0);
    EXPECT_EQ(panel->majorMode.value, 0);
    EXPECT_TRUE(panel->majorLines.value);
    EXPECT_FALSE(panel->minorLines.value);
    // The number fields are editable only while "Fixed" is chosen.
    for (const bool on : Enabled<Z3DFloatFieldObs>(panel))
        EXPECT_FALSE(on);

    // Any accepted axis keeps the user's minor count from then on.
    Z3DMXYPlot::Settings accepted = plot->settings;
    // GetValues adds its bit to the flags already there: 0x4000 for the x axis and 0x8000 for the
    // y axis, with the 0x14 kept.
    panel->GetValues(accepted);
    EXPECT_EQ(accepted.flags, 0x14 | 0x4000);
    auto* yPanel = new AxisOptions(window, plot, String("Y axis"), false);
    yPanel->SetValues(plot->settings);
    Z3DMXYPlot::Settings y = plot->settings;
    yPanel->GetValues(y);
    EXPECT_EQ(y.flags, 0x14 | 0x8000);
}

TEST_F(PlotPanels, AxisEditsReachThePlotAtOnce)
{
    auto* panel = new AxisOptions(window, plot, String("Y axis"), false);
    panel->SetValues(plot->settings);
    EXPECT_DOUBLE_EQ(plot->settings.yMax, 3.0);

    panel->maxMode.Set(1);
    panel->maxValue.Set(5.0);
    EXPECT_TRUE(plot->settings.flags & 0x800);
    // The computed axis has changed as well as the settings, so the edit has already gone through
    // the plot's layout.
    EXPECT_DOUBLE_EQ(plot->axes.y.viewMax, 5.0);
    // Only the maximum is fixed, and its field is the first one made.
    EXPECT_EQ(Enabled<Z3DFloatFieldObs>(panel), (std::vector<bool>{true, false, false}));

    // Back to "Auto": the plot chooses its maximum and the field shows it.
    panel->maxMode.Set(0);
    EXPECT_FALSE(plot->settings.flags & 0x800);
    EXPECT_DOUBLE_EQ(panel->maxValue.value, 3.0);
    EXPECT_DOUBLE_EQ(plot->settings.yMax, 3.0);

    panel->minorLines.Set(true);
    EXPECT_TRUE(plot->settings.flags & 0x20);
    // Editing the count sets the 0x8000 bit by itself, without GetValues being called.
    panel->minorCount.Set(2);
    EXPECT_EQ(plot->settings.yMinorCount, 2);
    EXPECT_TRUE(plot->settings.flags & 0x8000);
}

TEST_F(PlotPanels, PositionsFollowTheShownBox)
{
    auto* panel = new InfoLegend(window, plot, String("Display legend"));
    // The placement is loaded although the box is off; its nine position icons are merely disabled
    // until the box is shown.
    panel->SetValues(false, 0x11);
    std::vector<bool> states = Enabled<Z3DRadioIconObs>(panel);
    ASSERT_EQ(states.size(), 9u);
    for (const bool on : states)
        EXPECT_FALSE(on);
    panel->shown.Set(true);
    for (const bool on : Enabled<Z3DRadioIconObs>(panel))
        EXPECT_TRUE(on);
    panel->placement.Set(0x42);
    bool shown = false;
    int placement = 0;
    panel->GetValues(shown, placement);
    EXPECT_TRUE(shown);
    EXPECT_EQ(placement, 0x42);

    auto* labels = new EditLabels(window, plot);
    labels->SetValues(String(), String("a"), String("$K_I$"));
    // The title starts as "x" to show that GetValues overwrites it even when the panel's text is
    // empty.
    String title("x"), xTitle, yTitle;
    labels->GetValues(title, xTitle, yTitle);
    EXPECT_STREQ(title.CStr(), "");
    EXPECT_STREQ(xTitle.CStr(), "a");
    EXPECT_STREQ(yTitle.CStr(), "$K_I$");
}

} // namespace
