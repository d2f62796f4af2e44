/*
 * Draws growth-rate curves in a plot panel and checks the labels, text lines, legends, curve
 * points and pixels that result. Each test prepares the model and options, builds the panel from
 * flags, and then changes an option to make the panel redraw. Input that cannot be plotted, such
 * as a temperature out of range or too many curves, has to leave the previous plot standing. The
 * panel holds plain pointers to the model and options, so both must outlive it.
 */
#include "gui/dialogs/materials/MatPlots.h"

#include "base/SettingsRegistry.h"
#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/tests/materials/MatPlotsTestSupport.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/XYPlot.h"
#include "records/CrackGrowthRate.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Units;

namespace mat_plots_test {

// Copies the list into standard strings, so that whole lists compare by content and a failed check
// prints them.
std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& text : list)
        out.emplace_back(text.CStr());
    return out;
}

class MatPlotPanels : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        model = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);
        // One parameter set, with C = 1e-10 and exponent 3; the curve test computes its expected
        // rates from these two numbers.
        model->SetParams(0, 0, {1e-10, 3, 5, 60});
        model->title = String("Paris steel");
        model->units = mat_plots_test_support::MetresMpaCelsius();
        // The plot panel is built without the parameter panel here, so the fixture supplies the
        // plot units itself.
        options.plotUnits.Set(model->units);
    }
    void TearDown() override
    {
        // The panel observes the options: it goes before them.
        delete panel;
        panel = nullptr;
        GuiFixture::TearDown();
    }
    // Options a test wants in the first drawing must be set before this call; later changes go
    // through the observers and redraw.
    void Build(int flags)
    {
        options.flags = flags;
        panel = new MatPlotsNPanel(window, model.get(), &options);
        Show(panel->getDefaultWidth(), panel->getDefaultHeight());
        GuiTest::Settle();
    }

    std::unique_ptr<ZTools::GrowthModelData> model;
    MatPlotOptions options;
    MatPlotsNPanel* panel = nullptr;
};

TEST_F(MatPlotPanels, AParisCurveIsDrawnOnLogarithmicAxes)
{
    Build(MP_CYCLES);
    Z3DMXYPlot* plot = panel->plot;
    EXPECT_EQ(plot->getWidth(), 512);
    EXPECT_EQ(plot->getHeight(), 512);
    EXPECT_STREQ(plot->settings.xLabel.CStr(), "$\\DK \\ \\ {\\rm (MPa \\sqrt{m})}$");
    EXPECT_STREQ(plot->settings.yLabel.CStr(), "$da/dN \\ \\ {\\rm (m/cycle)}$");
    ASSERT_GE(plot->settings.titles.Count(), 1);
    EXPECT_STREQ(plot->settings.titles[0].CStr(), "Paris steel");
    // No temperature mode and temperature 0: no temperature line.
    EXPECT_EQ(Texts(panel->textLines), (std::vector<std::string>{"Paris steel"}));
    EXPECT_TRUE(plot->axes.x.logarithmic);
    EXPECT_TRUE(plot->axes.y.logarithmic);
    EXPECT_FALSE(plot->settings.flags & Z3DMXYPlot::SHOW_LEGEND);

    ASSERT_EQ(panel->curves.Count(), 1);
    const List<ZTools::UPair<double>>& points = panel->curves[0];
    // The loop below skips the first and last points, so with two points or fewer it would check
    // nothing.
    ASSERT_GT(points.Count(), 2);
    // Between the corners every point lies on C dK^3.
    for (int k = 1; k + 1 < points.Count(); ++k)
        EXPECT_NEAR(points[k].second, 1e-10 * std::pow(points[k].first, 3), 1e-12 * points[k].second) << k;

    ASSERT_EQ(plot->curves.Count(), 1);
    // The expected colour is taken from the curve itself, so the test does not depend on a
    // palette.
    const FXColor colour = plot->curves[0].color;
    const GuiTest::Picture picture = GuiTest::Capture(plot);
    ASSERT_EQ(picture.width, 512);
    for (int k = 1; k + 1 < points.Count(); k += 10) {
        SCOPED_TRACE(k);
        // The axes are logarithmic and map exponents to pixels, so the point's log10 is passed,
        // not its value.
        const int px = plot->axes.XPixel(std::log10(points[k].first));
        const int py = plot->axes.YPixel(std::log10(points[k].second));
        // Counts curve-coloured pixels in a 5 by 5 square around the point, which allows for
        // rounding and line width; one hit is enough.
        int hits = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int cx = px + dx;
                const int cy = py + dy;
                // The square may stick out of the picture near an edge, so the bounds are tested
                // before the pixel is read. The mask drops the top byte and leaves just the three
                // colour channels to compare.
                if (cx >= 0 && cy >= 0 && cx < picture.width && cy < picture.height)
                    hits += (picture.At(cx, cy) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
            }
        EXPECT_GT(hits, 0);
    }
}

TEST_F(MatPlotPanels, TimeRateTitlesAndTheSingleCurveLines)
{
    Units units = mat_plots_test_support::MetresMpaCelsius();
    units.Set(Units::LengthField, Units::LEN_MM);
    units.Set(Units::TimeField, Units::TIME_HOUR);
    options.plotUnits.Set(units);
    // The upper limit of 500 admits the 20 degrees set next and rules out the 600 tried at the
    // end.
    options.tempHigh.Set(500.0);
    options.temperature.Set(20.0);
    options.rRatio.Set(5.0);   // a single curve is drawn for any R
    Build(MP_TIME | MP_RATIO);
    EXPECT_STREQ(panel->plot->settings.xLabel.CStr(), "$K \\ \\ {\\rm (MPa \\sqrt{mm})}$");
    EXPECT_STREQ(panel->plot->settings.yLabel.CStr(), "$da/dt \\ \\ {\\rm (mm/hour)}$");
    EXPECT_EQ(Texts(panel->textLines),
              (std::vector<std::string>{"Paris steel", "Temperature = 20 (C)", "R Ratio = 5"}));
    EXPECT_EQ(panel->curves.Count(), 1);
    // A temperature outside the range leaves the last good plot.
    options.temperature.Set(600.0);
    // The plot's own titles are read here, since they show what is still drawn after the refused
    // temperature.
    EXPECT_EQ(Texts(panel->plot->settings.titles),
              (std::vector<std::string>{"Paris steel", "Temperature = 20 (C)", "R Ratio = 5"}));
}

TEST_F(MatPlotPanels, AnRFamilyHasOneLegendPerCurve)
{
    Build(MP_CYCLES | MP_RATIO);
    options.plotKind.Set(2);
    // Four curves split the range from 0 to 0.5 into three equal steps of 0.5 / 3 = 0.166667, with
    // both ends included.
    const std::vector<std::string> legends{"R = 0", "R = 0.166667", "R = 0.333333", "R = 0.5"};
    EXPECT_EQ(Texts(panel->legends), legends);
    ASSERT_EQ(panel->plot->curves.Count(), 4);
    std::vector<std::string> names;
    for (const Z3DMXYPlot::Curve& curve : panel->plot->curves)
        names.emplace_back(curve.name.CStr());
    EXPECT_EQ(names, legends);
    EXPECT_TRUE(panel->plot->settings.flags & Z3DMXYPlot::SHOW_LEGEND);
    // Every member spans the family's common range.
    EXPECT_EQ(panel->curves[0][0].first, panel->curves[3][0].first);

    // Counts outside 2 to 4 leave the previous plot.
    for (int count : {5, 1}) {
        // Four is the starting count, so the fourth curve can still be read after either refused
        // value.
        SCOPED_TRACE(count);
        options.numRCurves.Set(count);
        EXPECT_EQ(panel->plot->curves.Count(), 4);
        EXPECT_STREQ(panel->plot->curves[3].name.CStr(), "R = 0.5");
    }
    // Two curves leave just the ends of the range, so the second one is R = 0.5.
    options.numRCurves.Set(2);
    EXPECT_EQ(panel->plot->curves.Count(), 2);
    EXPECT_STREQ(panel->plot->curves[1].name.CStr(), "R = 0.5");
}

TEST_F(MatPlotPanels, ATemperatureFamilyTakesTheModelTemperaturesWhenAsked)
{
    // The temperatures are laid out first, as the parameter sets below are stored by temperature
    // index.
    model->ResetTemperatures({20, 300, 500});
    for (int i = 0; i < 3; ++i)
        model->SetParams(i, 0, {1e-10 * (i + 1), 3, 5, 60});
    model->temperatureCode = 1;
    options.tempHigh.Set(500.0);
    options.maxTemp.Set(500.0);
    Build(MP_CYCLES | MP_TEMPS);
    options.plotKind.Set(1);
    // Evenly spaced from 0 to 500 in steps of 166.67, shown as whole degrees: 167 and 333.
    EXPECT_EQ(Texts(panel->legends),
              (std::vector<std::string>{"Temp = 0 (C)", "Temp = 167 (C)", "Temp = 333 (C)", "Temp = 500 (C)"}));
    // A count of 9 has no effect once the model's own temperatures are used: three temperatures
    // give three curves.
    options.numTempCurves.Set(9);
    options.useModelTemps.Set(true);
    EXPECT_EQ(Texts(panel->legends),
              (std::vector<std::string>{"Temp = 20 (C)", "Temp = 300 (C)", "Temp = 500 (C)"}));
    EXPECT_EQ(panel->plot->curves.Count(), 3);
}

TEST_F(MatPlotPanels, AModelWithoutSetsDrawsNothingAndDoesNotFail)
{
    // The model is swapped before Build, because the panel keeps the raw pointer it is given
    // there.
    model = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);
    Build(MP_CYCLES);
    EXPECT_EQ(panel->plot->curves.Count(), 0);
    // The option change asks for a second drawing, which has to cope with the empty model as the
    // first did.
    options.rRatio.Set(0.1);
    EXPECT_EQ(panel->plot->curves.Count(), 0);
}

TEST_F(MatPlotPanels, DoubleSizeAndThePlotFontComeFromTheSettings)
{
    ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    // The registry is shared by the whole process, so each entry is written just before the step
    // that reads it and deleted right after, ahead of the checks. Doubling turns the usual 512
    // pixels into 1024.
    settings.WriteString("SETTINGS", "doublesize", "true");
    settings.WriteString("prog_defs", "plot font", "helvetica");
    Build(MP_CYCLES);
    settings.DeleteEntry("SETTINGS", "doublesize");
    EXPECT_EQ(panel->plot->getWidth(), 1024);
    EXPECT_EQ(panel->plot->getHeight(), 1024);
    EXPECT_STREQ(panel->plot->settings.titleFont.CStr(), "helvetica");
    // A redraw reads the font again.
    settings.WriteString("prog_defs", "plot font", "courier");
    // Any observed option would do; changing the ratio merely triggers the redraw that reads the
    // new font.
    options.rRatio.Set(0.2);
    settings.DeleteEntry("prog_defs", "plot font");
    EXPECT_STREQ(panel->plot->settings.titleFont.CStr(), "courier");
    EXPECT_STREQ(panel->plot->settings.labelFont.CStr(), "courier");
}

} // namespace mat_plots_test
