/*
 * Checks how the controls of a growth-rate plot are built and how they follow their shared
 * options. Each test fills a growth model, then builds the plot and its parameter panel from a set
 * of flags, and compares the radio buttons, fields and option values with what the flags and model
 * temperatures call for. After that the tests change the options directly, as the widgets would,
 * and look at which fields are enabled, converted or valid. The model has to be filled before the
 * build, because the expected rows and temperature limits depend on it.
 */
#include "gui/dialogs/materials/MatPlotParams.h"

#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/framework/ObsFields.h"
#include "gui/dialogs/tests/materials/MatPlotsTestSupport.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/CrackGrowthRate.h"

#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Units;

namespace mat_plot_params_test {

// Walks the widget tree depth first, parent before children, so the texts come out in the order
// the buttons were created. The tests rely on that order when they compare whole lists.
void CollectRadioTexts(FXWindow* window, std::vector<std::string>& out)
{
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* radio = dynamic_cast<FXRadioButton*>(child))
            out.emplace_back(radio->getText().text());
        CollectRadioTexts(child, out);
    }
}

std::vector<std::string> RadioTexts(FXWindow* window)
{
    std::vector<std::string> out;
    CollectRadioTexts(window, out);
    return out;
}

class MatPlotParams : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the derived one
        // has to ask before it goes on.
        if (HasFatalFailure())
            return;
        model = ZTools::MakeGrowthModelData(0, 0, 0, 1, 0, 0);
        model->units = mat_plots_test_support::MetresMpaCelsius();
    }
    void TearDown() override
    {
        // The panels observe the options: they go before them.
        delete plots;
        plots = nullptr;
        GuiFixture::TearDown();
    }
    // Replaces the model's temperatures and gives each one the same parameter set, since the tests
    // here care only how many temperatures there are and which are lowest and highest. Call it
    // before Build.
    void Temperatures(const List<double>& temperatures)
    {
        model->ResetTemperatures(temperatures);
        for (int i = 0; i < temperatures.Count(); ++i)
            model->SetParams(i, 0, {1e-10, 3, 5, 60});
    }
    // The flags go into the options first, because the constructor is handed the options and
    // chooses its controls from them. The returned panel belongs to `plots`, which TearDown
    // deletes.
    MatPlotParamPanelN* Build(int flags)
    {
        options.flags = flags;
        plots = new MatPlotsN(window, model.get(), &options);
        Show();
        return plots->paramPanel;
    }

    std::unique_ptr<ZTools::GrowthModelData> model;
    MatPlotOptions options;
    MatPlotsN* plots = nullptr;
};

TEST_F(MatPlotParams, AModelWithNothingToChooseShowsOnlyThePlotUnits)
{
    Temperatures({20});
    MatPlotParamPanelN* panel = Build(MP_CYCLES);
    EXPECT_FALSE(panel->full);
    EXPECT_TRUE(RadioTexts(panel).empty());
    ASSERT_NE(panel->unitsDisplay, nullptr);
    // The caption is reached by position, as the first child of the panel's first child, so a
    // widget added ahead of it breaks this check.
    auto* caption = dynamic_cast<FXLabel*>(panel->getFirst()->getFirst());
    ASSERT_NE(caption, nullptr);
    EXPECT_STREQ(caption->getText().text(), "Plot units:");
    // The controls sit under the plot.
    EXPECT_EQ(plots->plotPanel->getParent(), panel->getParent());
    EXPECT_EQ(plots->plotPanel->getNext(), panel);
    EXPECT_EQ(options.plotUnits.value.word, model->units.word);
    // With 20 as the sole temperature, the allowed range shrinks to a single point: both limits
    // are 20.
    EXPECT_EQ(options.tempLow.value, 20.0);
    EXPECT_EQ(options.tempHigh.value, 20.0);
}

TEST_F(MatPlotParams, ThePlotKindsFollowTheModelFlags)
{
    Temperatures({20, 300, 500});
    MatPlotParamPanelN* panel = Build(MP_CYCLES | MP_TEMPS | MP_RATIO);
    // The buttons' order is not the order of the plotKind values: the R-ratio family is listed
    // second but has value 2, and the temperature family is listed third but has value 1.
    EXPECT_EQ(RadioTexts(panel), (std::vector<std::string>{"Single R-ratio and temperature", "Multiple R-ratios",
                                                            "Multiple temperatures"}));
    EXPECT_TRUE(options.severalTemps.value);
    EXPECT_EQ(options.minTemp.value, 20.0);
    EXPECT_EQ(options.maxTemp.value, 500.0);
    EXPECT_NE(panel->singleTemp.field, nullptr);
    EXPECT_NE(panel->familyRTemp.field, nullptr);
    EXPECT_NE(panel->modelTempsButton, nullptr);
    // The controls sit beside the plot.
    EXPECT_NE(plots->plotPanel->getParent(), panel->getParent());
}

TEST_F(MatPlotParams, OneTemperatureLeavesTheTemperatureRowsOut)
{
    Temperatures({20});
    MatPlotParamPanelN* panel = Build(MP_CYCLES | MP_RATIO);
    EXPECT_EQ(RadioTexts(panel), (std::vector<std::string>{"Single R-ratio", "Multiple R-ratios"}));
    EXPECT_EQ(panel->singleTemp.field, nullptr);
    EXPECT_EQ(panel->familyRTemp.field, nullptr);
    // A row that was left out has a null field pointer, so code that uses these rows must test for
    // null first.
    EXPECT_EQ(panel->tempMin.field, nullptr);
    ASSERT_NE(panel->singleR.field, nullptr);
    EXPECT_TRUE(panel->singleR.field->isEnabled());
    EXPECT_FALSE(panel->familyRMin.field->isEnabled());
    // Setting the option without touching a radio button shows that the fields observe the option
    // itself.
    options.plotKind.Set(2);
    EXPECT_FALSE(panel->singleR.field->isEnabled());
    EXPECT_TRUE(panel->familyRMin.field->isEnabled());
    EXPECT_TRUE(panel->familyRCount.count->isEnabled());
}

TEST_F(MatPlotParams, TheTemperatureFamilySectionFollowsItsSwitches)
{
    Temperatures({20, 300, 500});
    MatPlotParamPanelN* panel = Build(MP_CYCLES | MP_TEMPS | MP_RATIO);
    FXWindow* values[] = {panel->tempMin.field, panel->tempMax.field, panel->tempCount.count, panel->tempR.field};
    EXPECT_TRUE(panel->singleTemp.field->isEnabled());
    EXPECT_FALSE(panel->modelTempsButton->isEnabled());
    for (FXWindow* field : values)
        EXPECT_FALSE(field->isEnabled());

    options.plotKind.Set(1);
    EXPECT_FALSE(panel->singleTemp.field->isEnabled());
    EXPECT_TRUE(panel->modelTempsButton->isEnabled());
    for (FXWindow* field : values)
        EXPECT_TRUE(field->isEnabled());

    // The switch turns off the four fields it makes redundant but stays enabled itself, or the
    // user could not switch it off again.
    options.useModelTemps.Set(true);
    EXPECT_TRUE(panel->modelTempsButton->isEnabled());
    for (FXWindow* field : values)
        EXPECT_FALSE(field->isEnabled());

    // Leaving the temperature family disables the whole section, the switch included, even though
    // the switch no longer blocks the fields.
    options.useModelTemps.Set(false);
    options.plotKind.Set(2);
    EXPECT_FALSE(panel->modelTempsButton->isEnabled());
    for (FXWindow* field : values)
        EXPECT_FALSE(field->isEnabled());
}

TEST_F(MatPlotParams, ChangingThePlotUnitsConvertsValuesAndBounds)
{
    // No temperatures are set here; the range flag gives limits of 0 to 1400 instead, and there is
    // no button for the model's own temperatures.
    MatPlotParamPanelN* panel = Build(MP_CYCLES | MP_TEMPS | MP_YIELD | MP_TEMP_RANGE);
    EXPECT_EQ(options.tempLow.value, 0.0);
    EXPECT_EQ(options.tempHigh.value, 1400.0);
    EXPECT_EQ(panel->modelTempsButton, nullptr);
    EXPECT_EQ(options.yieldStress.value, 215.0);

    Units ksi = options.plotUnits.value;
    ksi.Set(Units::StressField, Units::STR_KSI);
    // A copy taken before the change: the next line overwrites the option, and the old units are
    // still needed to work out the expected value.
    const Units mpa = options.plotUnits.value;
    options.plotUnits.Set(ksi);
    EXPECT_DOUBLE_EQ(options.yieldStress.value, mpa.ConvertStress(215.0, ksi));
    EXPECT_NEAR(options.yieldStress.value, 31.18, 0.01);
    EXPECT_EQ(options.ysLow.value, 0.0);
    EXPECT_EQ(options.ysHigh.value, 150.0);

    options.temperature.Set(100.0);
    Units kelvin = ksi;
    kelvin.Set(Units::TemperatureField, Units::TEMP_K);
    options.plotUnits.Set(kelvin);
    EXPECT_DOUBLE_EQ(options.temperature.value, ksi.ConvertTemperature(100.0, kelvin));
    // The limits are whole kelvins: 0 C becomes 273 and 1400 C becomes 1673.
    EXPECT_EQ(options.tempLow.value, 273.0);
    EXPECT_EQ(options.tempHigh.value, 1673.0);

    // After a units change the single temperature may lie half a degree out.
    struct Case {
        double temperature;
        bool valid;
    };
    // Both ends allow half a degree: 1673.4 is 0.4 above 1673 and passes, 1673.6 is 0.6 above and
    // fails; 272.6 and 272.4 do the same below 273.
    for (const Case& c : {Case{1673.4, true}, Case{1673.6, false}, Case{272.6, true}, Case{272.4, false}}) {
        SCOPED_TRACE(c.temperature);
        options.temperature.Set(c.temperature);
        EXPECT_EQ(panel->singleTemp.field->IsValid(), c.valid);
    }
}

TEST_F(MatPlotParams, CurveCountsRunFromTwoToTheLargestAllowed)
{
    Temperatures({20});
    MatPlotParamPanelN* panel = Build(MP_CYCLES | MP_RATIO);
    Z3DIntFieldObs* count = panel->familyRCount.count;
    for (const auto& [value, valid] : {std::pair{1, false}, std::pair{2, true}, std::pair{4, true},
                                       std::pair{5, false}}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(count->validity.Holds(value), valid);
    }
    // Raising the limit on the built panel makes 5 valid at once, so the rule reads the option
    // whenever it is asked and keeps no copy of the starting limit of 4.
    options.maxRCurves.Set(6);
    EXPECT_TRUE(count->validity.Holds(5));
}

} // namespace mat_plot_params_test
