/*
 * Checks the plot widget at three levels: the layout numbers it computes, the pixels it draws into
 * an off-screen image, and the modal windows that contain it. Most tests get their plot from Make,
 * which gives it curves and lays it out, and then read its boxes, labels and axes directly. Draw
 * renders a plot at single or double size and reads the pixels back, for counting colours or
 * comparing with a stored picture. The window tests look at the plot from inside the modal call.
 */
#include "gui/plots/XYPlot.h"

#include "gui/framework/TopLevels.h"
#include "gui/plots/PlotWindows.h"

#include "gui/framework/testing/GuiTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::Pair;
using ZTools::String;

namespace {

// A curve left without a name gets a numbered one in the legend, such as "curve 2".
Z3DMXYPlot::Curve Line(std::vector<std::pair<double, double>> points, const char* name = "")
{
    Z3DMXYPlot::Curve curve;
    curve.name = String(name);
    for (const auto& [x, y] : points)
        curve.points.Append({x, y});
    return curve;
}

// The plot drawn into an image of its size (doubled when asked), read back.
GuiTest::Picture Draw(Z3DMXYPlot& plot, bool doubled)
{
    const int w = doubled ? 2 * plot.getWidth() : plot.getWidth();
    const int h = doubled ? 2 * plot.getHeight() : plot.getHeight();
    // IMAGE_KEEP keeps the pixel buffer on the client side, which getData() needs below.
    FXImage image(plot.getApp(), nullptr, IMAGE_KEEP, w, h);
    image.create();
    {
        // The inner block ends the drawing context before restore() copies the finished pixels
        // back from the display server.
        FXDCWindow dc(&image);
        if (doubled)
            plot.DrawDoubleSize(dc);
        else
            plot.DrawPlot(dc);
    }
    image.restore();
    GuiTest::Picture picture;
    picture.width = w;
    picture.height = h;
    // The pixels lie row by row without padding, w * h in all. The cast makes the product a
    // std::size_t before it is added to the pointer.
    picture.pixels.assign(image.getData(), image.getData() + static_cast<std::size_t>(w) * h);
    return picture;
}

// The rectangle is half open, so x1 and y1 are not counted, and it is cut to the picture, so
// callers may pass edges outside it. The alpha byte is masked out of both colours before they are
// compared.
int CountColour(const GuiTest::Picture& picture, FXColor colour, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, picture.height); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, picture.width); ++x)
            count += (picture.At(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    }
    return count;
}

class XYPlots : public GuiTest::GuiFixture {
protected:
    // The curves are put in after construction, so the layout and the placing of the items are run
    // by hand before a test reads them. The default size of 0 by 0 makes the plot take its own 512
    // by 400. The caller owns the plot, which leaves the window's child list when it is destroyed
    // at the end of the test.
    std::unique_ptr<Z3DMXYPlot> Make(const Z3DMXYPlot::Settings& settings, const List<Z3DMXYPlot::Curve>& curves,
                                     int width = 0, int height = 0)
    {
        auto plot = std::make_unique<Z3DMXYPlot>(window, settings, nullptr, 0, 0, 0, 0, width, height);
        plot->curves = curves;
        plot->UpdateLayout();
        plot->PlaceItems();
        return plot;
    }
};

TEST_F(XYPlots, DefaultSettingsAndSize)
{
    const Z3DMXYPlot::Settings settings;
    EXPECT_EQ(settings.flags, 0x14);
    EXPECT_EQ(settings.spacing, 5);
    EXPECT_STREQ(settings.titleFont.CStr(), "times");
    EXPECT_EQ(settings.tickFontSize, 10);
    EXPECT_EQ(settings.legendPlacement, 0x11);
    auto plot = Make(settings, {Line({{0, 0}, {1, 1}})});
    EXPECT_EQ(plot->getWidth(), 512);
    EXPECT_EQ(plot->getHeight(), 400);
    EXPECT_EQ(plot->getDefaultWidth(), 512);
    EXPECT_TRUE(plot->legendLabels.empty());
    EXPECT_TRUE(plot->infoLabels.empty());
    // The automatic axes are written back into the plot's settings copy.
    EXPECT_EQ(plot->settings.xMajorStep, 0.2);
    // Steps of 0.2 from 0 to 1 give six labels, 0.0 to 1.0, with both ends included.
    EXPECT_EQ(plot->xTickLabels.size(), 6u);
    EXPECT_STREQ(plot->xTickLabels.back().text.CStr(), "1.0");
    // No title: the area starts below the tick font's ascent.
    EXPECT_EQ(plot->area.y, 5 + plot->fonts->tick->getFontAscent());
    // The last tick label is centred on the right edge of the area, so half its width plus one
    // spacing of 5 has to fit beside it.
    EXPECT_EQ(plot->area.x + plot->area.width, 512 - plot->xTickLabels.back().width / 2 - 5);
}

TEST_F(XYPlots, CurveColoursLegendAndInformation)
{
    Z3DMXYPlot::Settings settings;
    settings.flags |= Z3DMXYPlot::SHOW_LEGEND | Z3DMXYPlot::SHOW_INFO;
    settings.infoLines = List<String>{String("first"), String(""), String("third")};
    List<Z3DMXYPlot::Curve> seven;
    for (int i = 0; i < 7; ++i)
        seven.Append(Line({{0, double(i)}, {1, double(i + 1)}}, i == 0 ? "stress" : ""));
    seven[3].flags = Z3DMXYPlot::OWN_LOOK;
    seven[3].color = FXRGB(1, 2, 3);
    auto plot = Make(settings, seven);
    EXPECT_EQ(plot->curves[0].color, FXRGB(0, 113, 188));
    EXPECT_EQ(plot->curves[1].color, FXRGB(216, 82, 24));
    EXPECT_EQ(plot->curves[3].color, FXRGB(1, 2, 3)) << "a curve with its own look keeps it";
    // Curve 3 brings its own colour but still uses up its place, so curve 4 gets the fifth colour
    // of the series and not the fourth.
    EXPECT_EQ(plot->curves[4].color, FXRGB(118, 171, 47)) << "colours go by position";
    ASSERT_EQ(plot->legendLabels.size(), 7u);
    EXPECT_STREQ(plot->legendLabels[0].text.CStr(), "stress");
    EXPECT_STREQ(plot->legendLabels[1].text.CStr(), "curve 2");

    // Empty information lines give no label and no height.
    ASSERT_EQ(plot->infoLabels.size(), 2u);
    // Integer division: half of the spacing 5 is 2.
    const int h = 5 / 2;
    // The empty second line leaves two labels with a gap of 2 above, between and below them, so
    // the box is 6 pixels taller than its text.
    EXPECT_EQ(plot->infoBox.height, h + plot->infoLabels[0].height + h + plot->infoLabels[1].height + h);
    // Information 0x42: centred, 2 spacings below the area top; legend 0x11:
    // 2 spacings from the area's right and bottom.
    EXPECT_EQ(plot->infoBox.y, plot->area.y + 10);
    EXPECT_EQ(plot->infoBox.x, plot->area.x + (plot->area.width - plot->infoBox.width) / 2);
    EXPECT_EQ(plot->legendBox.x + plot->legendBox.width, plot->area.x + plot->area.width - 10);
    EXPECT_EQ(plot->legendBox.y + plot->legendBox.height, plot->area.y + plot->area.height - 10);
    ASSERT_EQ(plot->legendCentres.Count(), 7);

    // Eight curves take the hue wheel.
    List<Z3DMXYPlot::Curve> eight = seven;
    eight.Append(Line({{0, 0}, {1, 1}}));
    plot->curves = eight;
    plot->UpdateLayout();
    // With eight curves the first seven change colour as well, since the wheel is divided by the
    // number of curves. Curve 3 still has its own look and is passed over.
    for (int i = 0; i < 8; ++i) {
        if (i == 3)
            continue;
        EXPECT_EQ(plot->curves[i].color, HueWheelColor(i, 8)) << i;
    }
    EXPECT_EQ(HueWheelColor(0, 8), FXRGB(0, 0, 208)) << "hue 240 at the darker value there";
}

TEST_F(XYPlots, MathTitlesBecomeImages)
{
    Z3DMXYPlot::Settings settings;
    settings.titles = List<String>{String("$K_I$"), String("K_I")};
    settings.yLabel = String("stress");
    auto plot = Make(settings, {Line({{0, 0}, {1, 1}})});
    ASSERT_EQ(plot->titleLabels.size(), 2u);
    ASSERT_NE(plot->titleLabels[0].image, nullptr);
    EXPECT_EQ(plot->titleLabels[0].width, plot->titleLabels[0].image->getWidth());
    // Without the dollar signs the same characters stay plain text and are measured as such, three
    // characters wide.
    EXPECT_EQ(plot->titleLabels[1].image, nullptr);
    EXPECT_EQ(plot->titleLabels[1].width, plot->fonts->title->getTextWidth("K_I", 3));
    // Two titles: their heights and a spacing each, then two more spacings.
    EXPECT_EQ(plot->area.y, plot->titleLabels[0].height + plot->titleLabels[1].height + 2 * 5 + 2 * 5);
    // The y title is turned to read upwards: taller than wide.
    ASSERT_NE(plot->yTitle.image, nullptr);
    // Turning by a quarter exchanges the sides: the image is as wide as the text is high. This
    // title has no dollar signs, so it is the turning that makes it an image.
    EXPECT_EQ(plot->yTitle.width, plot->fonts->label->getTextHeight("stress", 6));
    EXPECT_EQ(plot->yTitle.height, plot->fonts->label->getTextWidth("stress", 6));
}

TEST_F(XYPlots, SegmentsAreClippedToTheView)
{
    auto plot = Make(Z3DMXYPlot::Settings(), {Line({{0, 0}, {1, 1}})});
    ASSERT_EQ(plot->axes.x.viewMax, 1.0);
    // Out of the top and back: two clipped parts.
    double x0 = 0.2, y0 = 0.5, x1 = 0.4, y1 = 1.5;
    // ClipSegment moves the end points in place. Here y rises from 0.5 to 1.5 and meets the view's
    // top 1.0 halfway, so x stops halfway between 0.2 and 0.4, at 0.3.
    ASSERT_TRUE(plot->ClipSegment(x0, y0, x1, y1));
    EXPECT_DOUBLE_EQ(x1, 0.3);
    EXPECT_DOUBLE_EQ(y1, 1.0);
    x0 = 0.4, y0 = 1.5, x1 = 0.6, y1 = 0.5;
    ASSERT_TRUE(plot->ClipSegment(x0, y0, x1, y1));
    EXPECT_DOUBLE_EQ(x0, 0.5);
    EXPECT_DOUBLE_EQ(y0, 1.0);
    // Beyond the lower-left corner nothing remains.
    x0 = -0.5, y0 = 0.25, x1 = 0.25, y1 = -0.5;
    // The codes 1 (left) and 4 (below) share no bit, so they cannot rule the segment out alone.
    // The line x + y = -0.25 meets x = 0 only at y = -0.25, below the view, so clipping has to
    // find that nothing is left.
    EXPECT_EQ(plot->OutCode(x0, y0), 1);
    EXPECT_EQ(plot->OutCode(x1, y1), 4);
    EXPECT_FALSE(plot->ClipSegment(x0, y0, x1, y1));
    // Right of and above the view at once: the bits 2 and 8 add up to 10.
    EXPECT_EQ(plot->OutCode(2.0, 2.0), 10);
}

TEST_F(XYPlots, DrawnCurvesStayInsideTheArea)
{
    Z3DMXYPlot::Settings settings;
    settings.flags = 0x400 | 0x800; // fixed y limits, no grids
    settings.yMin = 0.0;
    settings.yMax = 1.0;
    // The peak at 3.0 lies well above the fixed maximum of 1.0, so the curve leaves through the
    // top and comes back.
    Z3DMXYPlot::Curve peak = Line({{0, 0.5}, {0.5, 3.0}, {1.0, 0.5}});
    peak.flags = Z3DMXYPlot::OWN_LOOK;
    peak.color = FXRGB(255, 0, 0);
    peak.lineWidth = 1;
    auto plot = Make(settings, {peak}, 200, 150);
    const GuiTest::Picture picture = Draw(*plot, false);
    const Z3DMXYPlot::Box& a = plot->area;
    EXPECT_GT(CountColour(picture, FXRGB(255, 0, 0), a.x, a.y, a.x + a.width, a.y + a.height), 20);
    // The lower bound is exclusive, so the row just above the area is left out of the count.
    EXPECT_EQ(CountColour(picture, FXRGB(255, 0, 0), 0, 0, picture.width, a.y - 1), 0);

    // An empty plot shows its message only.
    Z3DMXYPlot empty(window, settings, nullptr, 0, 0, 0, 0, 200, 150);
    empty.emptyMessage = String("Nothing yet");
    const GuiTest::Picture blank = Draw(empty, false);
    EXPECT_GT(CountColour(blank, FXRGB(0, 0, 0), 0, 0, 200, 150), 10);
    // No black in the top third shows that neither a frame nor labels are drawn, only the message
    // further down.
    EXPECT_EQ(CountColour(blank, FXRGB(0, 0, 0), 0, 0, 200, 50), 0);
}

TEST_F(XYPlots, PointsWithoutALogarithmAreNotDrawn)
{
    Z3DMXYPlot::Settings settings;
    // Assigned and not added, so the default flags 0x14 are gone.
    settings.flags = PlotAxisSettings::LOG_X;
    Z3DMXYPlot::Curve dots = Line({{-1.0, 0.5}, {0.0, 0.5}, {2.0, 0.5}, {5.0, 0.5}});
    // Style 2 draws symbols without a joining line; a line in the same colour would spoil the
    // exact pixel count below.
    dots.style = 2;
    dots.flags = Z3DMXYPlot::OWN_LOOK;
    dots.color = FXRGB(255, 0, 0);
    auto plot = Make(settings, {dots}, 200, 150);
    EXPECT_TRUE(plot->axes.x.logarithmic);
    // The axis limits are exponents: the points 2 and 5 lie between 10^0 and 10^1, and -1 and 0
    // take no part in the range.
    EXPECT_EQ(plot->axes.x.tickMin, 0.0);
    EXPECT_EQ(plot->axes.x.tickMax, 1.0);
    const GuiTest::Picture picture = Draw(*plot, false);
    // Two whole symbols of 6 by 6 pixels: the points at 2 and 5.
    EXPECT_EQ(CountColour(picture, FXRGB(255, 0, 0), 0, 0, picture.width, picture.height), 2 * 36);
}

TEST_F(XYPlots, DoubleSizeDrawingLeavesThePlotAsItWas)
{
    Z3DMXYPlot::Settings settings;
    settings.titles = List<String>{String("Growth")};
    settings.xLabel = String("a");
    settings.valueLabels.Append({0.5, String("mid")});
    Z3DMXYPlot::Curve curve = Line({{0, 0}, {0.5, 0.8}, {1, 0.6}});
    curve.style = 3;
    auto plot = Make(settings, {curve}, 160, 120);
    // A copy and not a reference, because the doubled drawing works with a different layout and
    // the original has to be there to compare.
    const Z3DMXYPlot::Box before = plot->area;
    ASSERT_EQ(plot->valueLabels.size(), 1u);
    const GuiTest::Picture picture = Draw(*plot, true);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 240);
    // ZORVA3D_TEST_DATA has to be a string literal, since it is joined to the file name at compile
    // time.
    EXPECT_TRUE(GuiTest::MatchesGolden(picture, ZORVA3D_TEST_DATA "/plot-double.png", 40, 300));
    // The layout, metrics and value labels are back.
    EXPECT_EQ(plot->area.x, before.x);
    EXPECT_EQ(plot->area.width, before.width);
    EXPECT_EQ(plot->area.height, before.height);
    EXPECT_EQ(plot->spacing, 5);
    EXPECT_FALSE(plot->drawingDouble);
    // One label in the layout and one in the settings: drawing twice as large must neither lose
    // nor repeat an entry.
    EXPECT_EQ(plot->valueLabels.size(), 1u);
    EXPECT_EQ(plot->settings.valueLabels.Count(), 1);
}

// The plot inside a modal plot window.
Z3DMXYPlot* PlotIn(FXWindow* modal)
{
    auto* window = dynamic_cast<Z3DModalTopLevel*>(modal);
    return window ? dynamic_cast<Z3DMXYPlot*>(window->content->getFirst()) : nullptr;
}

TEST_F(XYPlots, PlotWindowsShowTheirCurvesModally)
{
    const PlotPoints points{{1.0, 2.0}, {10.0, 3.0}, {100.0, 5.0}};
    // Runs while ShowPlotWindow is still waiting. The cancel message at the end closes the window
    // and lets that call return, so the checks on the plot have to come before it.
    GuiTest::AnswerModal([](FXWindow* modal) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(modal)->getTitle().text(), "XY Plot");
        Z3DMXYPlot* plot = PlotIn(modal);
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->getWidth(), 512);
        EXPECT_EQ(plot->getHeight(), 400);
        EXPECT_EQ(plot->curves.Count(), 1);
        EXPECT_TRUE(plot->axes.x.logarithmic);
        EXPECT_FALSE(plot->axes.y.logarithmic);
        EXPECT_STREQ(plot->settings.titleFont.CStr(), "times");
        ASSERT_EQ(plot->titleLabels.size(), 1u);
        EXPECT_STREQ(plot->xTitle.text.CStr(), "$N_i$");
        static_cast<Z3DModalTopLevel*>(modal)->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    // The two flags at the end choose logarithmic axes, x yes and y no, as the answer above
    // checks.
    ShowPlotWindow(app, points, String("$N_i$"), String("stress"), String("Model"), true, false);
    EXPECT_TRUE(GuiTest::ModalAnswered());

    // An empty second list and no title: one curve, the area below the tick font's ascent.
    GuiTest::AnswerModal([](FXWindow* modal) {
        Z3DMXYPlot* plot = PlotIn(modal);
        ASSERT_NE(plot, nullptr);
        // The empty second list is dropped rather than added as a curve without points.
        ASSERT_EQ(plot->curves.Count(), 1);
        EXPECT_EQ(plot->curves[0].style, 2);
        EXPECT_TRUE(plot->titleLabels.empty());
        EXPECT_EQ(plot->area.y, 5 + plot->fonts->tick->getFontAscent());
        static_cast<Z3DModalTopLevel*>(modal)->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ShowTwoCurvePlotWindow(app, points, false, true, PlotPoints(), true, false, String("x"), String("extension"),
                           String());
    EXPECT_TRUE(GuiTest::ModalAnswered());
}

} // namespace
