#include "gui/dialogs/loads/GrowthModPanel.h"

#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/dialogs/loads/GrowthModHelpers.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/dialogs/tests/materials/MatPlotsTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Icons.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/EquationWidgets.h"

#include <string>
#include <typeinfo>
#include <vector>

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;
using ZTools::MakeGrowthModelData;
using ZTools::String;

namespace growth_mod_panel_test {

// Equation and ratio codes of the catalogue.
constexpr int kParis = 0, kNasgro3 = 5, kNasgro4 = 6, kTerachi = 8, kTable = 9, kComet = 12, kUser = 13;
constexpr int kRatioNone = 0, kWalker = 1, kRatioTable = 3;

std::string CellText(FloatTable* table, int row, int column)
{
    return table->getItemText(row, column).text();
}

std::vector<double> Values(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

// The values as typed: the equation may append values it derives from them.
std::vector<double> Typed(const List<double>& list, int count)
{
    return std::vector<double>(list.begin(), list.begin() + (list.Count() < count ? list.Count() : count));
}

std::unique_ptr<GrowthModelData> Model(int rate, int equation, int ratio, int temperature)
{
    auto model = MakeGrowthModelData(rate, equation, ratio, temperature, 0, 0);
    model->units = mat_plots_test_support::MetresMpaCelsius();
    return model;
}

// A Paris model with an R table per temperature, given at two temperatures.
std::unique_ptr<GrowthModelData> ParisPerTemperature()
{
    auto model = Model(0, kParis, kRatioTable, 1);
    model->ResetTemperatures(List<double>{20.0, 200.0});
    for (int t = 0; t < 2; ++t)
        model->SetParams(t, 0, List<double>{1e-11, 3.0, 2.0, 60.0});
    model->title = "before";
    return model;
}

class GrowthModEditor : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        ZTools::InstallGrowthModels();
        Show();
        box = new Z3DDialogBox(window, "Growth rate model");
        panel = new GrowthModPanel(box->container);
        box->create();
    }
    void TearDown() override
    {
        delete box;
        GuiFixture::TearDown();
    }

    Z3DDialogBox* box = nullptr;
    GrowthModPanel* panel = nullptr;
};

TEST_F(GrowthModEditor, TheModelsKindAndFormsChooseItsLayout)
{
    struct Case {
        int rate, equation, ratio, temperature;
        const char* helper;
    };
    const Case cases[] = {
        {0, kNasgro3, kRatioNone, 1, typeid(TempNasHelper).name()},
        {0, kNasgro4, kRatioNone, 1, typeid(TempNasHelper).name()},
        {0, kTable, kRatioTable, 1, typeid(TempTableTableHelper).name()},
        {0, kTable, kRatioNone, 1, typeid(TempTableListHelper).name()},
        {0, kTable, kWalker, 1, typeid(TempTableListHelper).name()},
        {0, kParis, kRatioTable, 1, typeid(TempListTableHelper).name()},
        {0, kTable, kRatioTable, 0, typeid(NoTempTableTableHelper).name()},
        {1, kTable, kRatioTable, 0, typeid(NoTempTableTableHelper).name()},
        {0, kParis, kRatioNone, 0, typeid(NoTempListNoneHelper).name()},
        {0, kParis, kWalker, 0, typeid(NoTempListListHelper).name()},
        {0, kParis, kRatioTable, 0, typeid(NoTempListTableHelper).name()},
        {0, kTable, kRatioNone, 0, typeid(NoTempTableListHelper).name()},
        {0, kTable, kWalker, 0, typeid(NoTempTableListHelper).name()},
        {0, kParis, kRatioNone, 1, typeid(TempListNoneHelper).name()},
        {0, kParis, kWalker, 1, typeid(TempListListHelper).name()},
        {0, kComet, kRatioNone, 0, typeid(NoTempListNoneHelper).name()},
        {0, kUser, kRatioNone, 0, typeid(UserHelper).name()},
        {0, kUser, kRatioNone, 1, typeid(UserHelper).name()},
        {0, kComet, kRatioNone, 1, typeid(CometHelper).name()},
        {0, kNasgro4, kRatioNone, 0, typeid(NoTempNas4Helper).name()},
        {0, kNasgro3, kRatioNone, 0, typeid(NoTempNas3Helper).name()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.equation) + " ratio " + std::to_string(c.ratio) + " temp " +
                     std::to_string(c.temperature));
        auto model = Model(c.rate, c.equation, c.ratio, c.temperature);
        panel->SetModel(*model);
        const std::string chosen = panel->helper ? typeid(*panel->helper).name() : "";
        EXPECT_EQ(chosen, c.helper);
    }
}

TEST_F(GrowthModEditor, HeadersAndStressRatioLabelFollowTheRateKind)
{
    auto time = Model(1, kTable, kRatioTable, 0);
    time->ratioModelName = "Table";
    panel->SetModel(*time);
    EXPECT_EQ(std::string(panel->columnHeaders[0].CStr()), "K");
    EXPECT_EQ(std::string(panel->columnHeaders[1].CStr()), "da/dt");
    EXPECT_FALSE(panel->ratioLabel->shown());

    auto cycles = Model(0, kTable, kRatioTable, 0);
    cycles->ratioModelName = "";
    panel->SetModel(*cycles);
    EXPECT_EQ(std::string(panel->columnHeaders[1].CStr()), "da/dN");
    EXPECT_TRUE(panel->ratioLabel->shown());
    EXPECT_STREQ(panel->ratioLabel->getText().text(), "No stress ratio effects: ");
    EXPECT_FALSE(static_cast<FXWindow*>(panel->ratioEquation)->shown());
}

TEST_F(GrowthModEditor, AcceptHandsTheEditedCopyOutAndCancelLeavesTheCallersModel)
{
    std::unique_ptr<GrowthModelData> caller = ParisPerTemperature();
    panel->SetModel(*caller);
    EXPECT_EQ(panel->rowCount.value, 2);
    EXPECT_EQ(CellText(panel->rateTable, 1, 0), "         200");
    EXPECT_EQ(CellText(panel->rateTable, 0, 1), "view/edit values");
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_TRUE(panel->plotButton->isEnabled());

    // Cancel: the caller's model keeps every value, whatever was typed.
    GuiTest::AnswerModal([this](FXWindow*) {
        panel->modelLabel.Set(String("typed"));
        box->handle(box->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
    });
    EXPECT_FALSE(box->execute(PLACEMENT_OWNER));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(std::string(caller->title.CStr()), "before");

    panel->SetModel(*caller);
    ZTools::Units inches = caller->units;
    inches.Set(ZTools::Units::LengthField, ZTools::Units::LEN_INCH);
    GuiTest::AnswerModal([&](FXWindow*) {
        panel->modelLabel.Set(String("edited"));
        panel->descriptionText->setText("first line\nsecond line");
        panel->units.Set(inches);
        panel->rateTable->setItemText(0, 0, "25");
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    EXPECT_TRUE(box->execute(PLACEMENT_OWNER));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    std::swap(caller, *panel->ModelSlot());
    ASSERT_NE(caller, nullptr);
    EXPECT_EQ(std::string(caller->title.CStr()), "edited");
    EXPECT_EQ(GuiTest::Texts(caller->description), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(caller->units.word, inches.word);
    EXPECT_EQ(caller->equation->units.word, inches.word);
    EXPECT_EQ(Values(caller->Temperatures()),
              (std::vector<double>{25.0, 200.0}));
    EXPECT_EQ(std::string((*panel->ModelSlot())->title.CStr()), "before");
}

TEST_F(GrowthModEditor, UnitsWithoutTimeKeepAcceptAndPlotDisabled)
{
    auto model = ParisPerTemperature();
    model->units.Set(ZTools::Units::TimeField, ZTools::Units::TIME_UNKNOWN);
    panel->SetModel(*model);
    EXPECT_FALSE(panel->IsComplete());
    EXPECT_FALSE(panel->completeFlag.value);
    EXPECT_FALSE(panel->plotButton->isEnabled());
}

TEST_F(GrowthModEditor, ATemperatureLayoutWithoutTemperaturesOpensFiveRowsAndLoweringCutsTheCopy)
{
    auto model = Model(0, kParis, kRatioTable, 1);
    panel->SetModel(*model);
    ASSERT_EQ(panel->rowCount.value, 5);
    EXPECT_EQ(panel->model->temperatureSets.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CellText(panel->rateTable, i, 1), "set values");
        EXPECT_NE(panel->rateTable->getItemIcon(i, 1), nullptr);
    }
    EXPECT_STREQ(panel->rateTable->getColumnText(0).text(), "Temperature");
    EXPECT_EQ(panel->rateTable->dialogColumn, 1);
    EXPECT_FALSE(panel->fileButton->shown());
    EXPECT_TRUE(panel->interpGroup->shown());

    // Data for the first three rows, then the count is lowered to two.
    for (int t = 0; t < 3; ++t) {
        panel->model->SetParams(t, 0, List<double>{1e-11, 3.0, 2.0, 60.0});
        panel->rateTable->setItemText(t, 0, "100");
    }
    panel->rowCount.Set(2);
    EXPECT_EQ(panel->model->temperatureSets.Count(), 2);
    EXPECT_EQ(CellText(panel->rateTable, 1, 1), "view/edit values");
    EXPECT_TRUE(panel->IsComplete());
    // Raising it again brings rows without data: incomplete.
    panel->rowCount.Set(3);
    EXPECT_EQ(CellText(panel->rateTable, 2, 1), "set values");
    EXPECT_FALSE(panel->model->HasParams(2, 0));
    EXPECT_FALSE(panel->IsComplete());
}

TEST_F(GrowthModEditor, LoweringTheRCountLeavesExactlyThatManyRSetsAfterAccept)
{
    auto model = Model(0, kTable, kRatioTable, 0);
    model->SetRList(0, List<double>{0.0, 0.3, 0.6});
    for (int k = 0; k < 3; ++k)
        model->SetTable(0, k, List<ZTools::UPair<double>>{{5.0, 1e-9}, {50.0, 1e-5}});
    panel->SetModel(*model);
    EXPECT_STREQ(panel->countLabel->getText().text(), "Number of R values: ");
    EXPECT_EQ(CellText(panel->rateTable, 2, 1), "view/edit data");
    EXPECT_FALSE(panel->interpGroup->shown());
    panel->rowCount.Set(2);
    panel->rateTable->setItemText(1, 0, "0.5");
    ASSERT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    ASSERT_EQ(panel->model->temperatureSets.Count(), 1);
    EXPECT_EQ(Values(panel->model->RValues(0)),
              (std::vector<double>{0.0, 0.5}));
    EXPECT_TRUE(panel->model->HasTable(0, 1));
}

TEST_F(GrowthModEditor, TheRateTableLayoutKeepsItsRowsInTheHelperUntilAccept)
{
    auto model = Model(0, kTable, kRatioTable, 1);
    model->ResetTemperatures(List<double>{20.0});
    model->SetRList(0, List<double>{0.1, 0.5});
    for (int k = 0; k < 2; ++k) {
        model->SetParams(0, k, List<double>{40.0 + k});
        model->SetTable(0, k, List<ZTools::UPair<double>>{{5.0, 1e-9}, {50.0, 1e-5 * (k + 1)}});
    }
    panel->SetModel(*model);
    auto* helper = dynamic_cast<TempTableTableHelper*>(panel->helper.get());
    ASSERT_NE(helper, nullptr);
    ASSERT_EQ(helper->rTables.Count(), 1);
    ASSERT_EQ(helper->rTables[0].Count(), 2);
    EXPECT_EQ(helper->kcValues[0][1], 41.0);
    ASSERT_TRUE(panel->IsComplete());
    // Even with the model's sets emptied, acceptance rebuilds them from the rows.
    panel->model->temperatureSets[0].rSets[1].table.Clear();
    ASSERT_TRUE(panel->CanAccept());
    const GrowthModelData& accepted = *panel->model;
    ASSERT_TRUE(accepted.HasTable(0, 1));
    EXPECT_EQ(accepted.temperatureSets[0].rSets[1].table[1].second, 2e-5);
    EXPECT_EQ(accepted.temperatureSets[0].rSets[1].params[0], 41.0);
    EXPECT_EQ(accepted.temperatureSets[0].rSets[1].R, 0.5);
}

TEST_F(GrowthModEditor, ASecondModelStartsFromTheConstructionLayout)
{
    auto temperatures = Model(0, kParis, kRatioTable, 1);
    panel->SetModel(*temperatures);
    ASSERT_TRUE(panel->interpGroup->shown());
    auto ratios = Model(0, kTable, kRatioTable, 0);
    panel->SetModel(*ratios);
    EXPECT_FALSE(panel->interpGroup->shown());
    EXPECT_FALSE(panel->extrapGroup->shown());
    EXPECT_FALSE(panel->nasgro3Entry->shown());
    EXPECT_FALSE(panel->nasgro4Entry->shown());
    EXPECT_TRUE(panel->valueArea->shown());
    // A NASGRO entry takes the place of the earlier value area.
    auto nasgro = Model(0, kNasgro4, kRatioNone, 0);
    panel->SetModel(*nasgro);
    EXPECT_FALSE(panel->valueArea->shown());
    EXPECT_TRUE(panel->nasgro4Entry->shown());
    auto paris = Model(0, kParis, kRatioNone, 0);
    panel->SetModel(*paris);
    EXPECT_FALSE(panel->nasgro4Entry->shown());
    EXPECT_TRUE(panel->valueArea->shown());
    EXPECT_EQ(panel->rateTable->dialogCreator, nullptr);
}

TEST_F(GrowthModEditor, TheFirstUnforcedRelayoutOnlyArms)
{
    EXPECT_FALSE(panel->relayoutArmed);
    box->resize(40, 30);
    panel->Relayout(false);
    EXPECT_TRUE(panel->relayoutArmed);
    EXPECT_EQ(box->getWidth(), 40);
    panel->Relayout(false);
    EXPECT_EQ(box->getWidth(), box->getDefaultWidth());
}

TEST_F(GrowthModEditor, AParisModelIsTypedIntoOneRowAndHandedOutWithTitleLinesAndUnits)
{
    auto caller = Model(0, kParis, kRatioNone, 0);
    caller->SetParams(0, 0, List<double>{1.5e-11, 3.0, 2.0, 60.0});
    panel->SetModel(*caller);
    EXPECT_STREQ(panel->rateLabel->getText().text(), "Paris growth model: ");
    ASSERT_EQ(panel->rateTable->getNumColumns(), 4);
    EXPECT_EQ(GuiTest::Texts(List<String>{String(panel->rateTable->getColumnText(0).text()),
                                          String(panel->rateTable->getColumnText(1).text()),
                                          String(panel->rateTable->getColumnText(2).text()),
                                          String(panel->rateTable->getColumnText(3).text())}),
              (std::vector<std::string>{"C", "n", "DKth", "Kc"}));
    EXPECT_EQ(CellText(panel->rateTable, 0, 0), "     1.5e-11");
    EXPECT_EQ(panel->rateTable->dialogColumn, -1);
    EXPECT_TRUE(panel->IsComplete());

    panel->rateTable->setItemText(0, 1, "3.5");
    panel->modelLabel.Set(String("steel"));
    panel->descriptionText->setText("from tests");
    ASSERT_TRUE(panel->CanAccept());
    std::swap(caller, *panel->ModelSlot());
    EXPECT_EQ(Typed(caller->temperatureSets[0].rSets[0].params, 4), (std::vector<double>{1.5e-11, 3.5, 2.0, 60.0}));
    EXPECT_EQ(std::string(caller->title.CStr()), "steel");
    EXPECT_EQ(GuiTest::Texts(caller->description), (std::vector<std::string>{"from tests"}));
    EXPECT_EQ(caller->equation->units.word, mat_plots_test_support::MetresMpaCelsius().word);
}

TEST_F(GrowthModEditor, TheTerachiYieldStressIsAConstantOrTheDepthTable)
{
    auto model = Model(0, kTerachi, kRatioNone, 0);
    panel->SetModel(*model);
    ASSERT_EQ(panel->rateTable->getNumColumns(), 6);
    EXPECT_STREQ(panel->rateTable->getColumnText(5).text(), "Kc");
    EXPECT_TRUE(panel->yieldRow->shown());
    EXPECT_EQ(panel->yieldEditButton->getIcon(), static_cast<FXIcon*>(panel->setValuesIcon.get()));
    for (int j = 0; j < 6; ++j)
        panel->rateTable->setItemText(0, j, "1");

    panel->yieldMode.Set(0);
    panel->yieldStress.Set(0.0);
    EXPECT_FALSE(panel->IsComplete());
    panel->yieldStress.Set(300.0);
    EXPECT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[0].params.Count(), 7);
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[0].params[6], 300.0);

    panel->yieldMode.Set(1);
    panel->model->temperatureSets[0].rSets[0].table.Clear();
    EXPECT_FALSE(panel->IsComplete());
    panel->model->SetTable(0, 0, List<ZTools::UPair<double>>{{0.0, 250.0}});
    panel->model->temperatureSets[0].rSets[0].kind = GrowthModelData::PerRParams::PARAMETERS;
    EXPECT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[0].params[6], -1.0);
    EXPECT_EQ(panel->model->YieldStressProfile().Count(), 1);
}

TEST_F(GrowthModEditor, LoweringTheTemperatureCountOfAParameterLayoutCutsTheCopyAtOnce)
{
    auto model = Model(0, kParis, kWalker, 1);
    model->ResetTemperatures(List<double>{20.0, 100.0, 300.0});
    for (int t = 0; t < 3; ++t)
        model->SetParams(t, 0, List<double>{1e-11, 3.0 + t, 2.0, 60.0});
    for (int t = 0; t < 3; ++t)
        model->temperatureSets[t].ratioParams = List<double>{0.5 + 0.1 * t, 0.2};
    panel->SetModel(*model);
    ASSERT_EQ(panel->rateTable->getNumColumns(), 7);
    EXPECT_EQ(CellText(panel->rateTable, 2, 0), "         300");
    EXPECT_EQ(CellText(panel->rateTable, 2, 5), "         0.7");
    EXPECT_EQ(CellText(panel->rateTable, 2, 6), "         0.2");
    EXPECT_TRUE(panel->IsComplete());
    panel->rowCount.Set(2);
    EXPECT_EQ(panel->model->temperatureSets.Count(), 2);
    panel->rowCount.Set(3);
    EXPECT_TRUE(CellText(panel->rateTable, 2, 2).empty());
    EXPECT_FALSE(panel->IsComplete());
    panel->rowCount.Set(2);
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(Values(panel->model->Temperatures()), (std::vector<double>{20.0, 100.0}));
    EXPECT_EQ(Typed(panel->model->temperatureSets[1].rSets[0].params, 4), (std::vector<double>{1e-11, 4.0, 2.0, 60.0}));
    EXPECT_EQ(Values(panel->model->temperatureSets[1].ratioParams), (std::vector<double>{0.6, 0.2}));
}

TEST_F(GrowthModEditor, ARateTableNeedsAPositiveKcAndItsRatioParameters)
{
    auto model = Model(0, kTable, kWalker, 0);
    model->SetTable(0, 0, List<ZTools::UPair<double>>{{5.0, 1e-9}, {50.0, 1e-5}});
    panel->SetModel(*model);
    EXPECT_EQ(panel->rowCount.value, 2);
    EXPECT_STREQ(panel->rateTable->getColumnText(0).text(), "delta K");
    EXPECT_STREQ(panel->countLabel->getText().text(), "Number of K values:");
    EXPECT_STREQ(panel->scalarLabel->getText().text(), "Kc: ");
    ASSERT_TRUE(panel->ratioBlock->shown());
    EXPECT_FALSE(panel->IsComplete());
    panel->scalarValue.Set(70.0);
    EXPECT_FALSE(panel->IsComplete());
    panel->ratioTable->setItemText(0, 0, "0.5");
    EXPECT_FALSE(panel->IsComplete());
    panel->ratioTable->setItemText(0, 1, "0.25");
    EXPECT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_TRUE(panel->model->HasParams(0, 0));
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[0].table.Count(), 2);
    EXPECT_EQ(Values(panel->model->temperatureSets[0].ratioParams), (std::vector<double>{0.5, 0.25}));
}

TEST_F(GrowthModEditor, AUserModelShowsNothingToEditAndNeverCompletes)
{
    auto model = Model(0, kUser, kRatioNone, 0);
    panel->SetModel(*model);
    EXPECT_FALSE(panel->labelGrid->shown());
    EXPECT_FALSE(panel->unitsRow->shown());
    EXPECT_FALSE(panel->valueArea->shown());
    EXPECT_FALSE(panel->IsComplete());
    // The next model gets its label and units back.
    auto paris = Model(0, kParis, kRatioNone, 0);
    panel->SetModel(*paris);
    EXPECT_TRUE(panel->labelGrid->shown());
    EXPECT_TRUE(panel->unitsRow->shown());
}

TEST_F(GrowthModEditor, ACometModelSharesFiveValuesOverItsTemperatureRows)
{
    auto model = Model(0, kComet, kRatioNone, 1);
    panel->SetModel(*model);
    EXPECT_EQ(panel->secondCount.value, 3);
    EXPECT_EQ(panel->model->temperatureSets.Count(), 3);
    ASSERT_EQ(panel->rateTable->getNumColumns(), 5);
    EXPECT_STREQ(panel->rateTable->getColumnText(0).text(), "A");
    EXPECT_TRUE(panel->computedNote->shown());
    EXPECT_FALSE(panel->IsComplete());
    const char* shared[] = {"2", "3", "4", "5", "60"};
    for (int j = 0; j < 5; ++j)
        panel->rateTable->setItemText(0, j, shared[j]);
    for (int i = 0; i < 3; ++i) {
        panel->secondTable->setItemText(i, 0, std::to_string(100 * (i + 1)).c_str());
        panel->secondTable->setItemText(i, 1, std::to_string(i + 1).c_str());
    }
    ASSERT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    ASSERT_EQ(panel->model->temperatureSets.Count(), 3);
    EXPECT_EQ(Values(panel->model->Temperatures()), (std::vector<double>{100.0, 200.0, 300.0}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Typed(panel->model->temperatureSets[i].rSets[0].params, 6),
                  (std::vector<double>{double(i + 1), 2.0, 3.0, 4.0, 5.0, 60.0}));
    }
    panel->OnNext();
    EXPECT_FALSE(panel->secondBlock->shown());
}

TEST_F(GrowthModEditor, ANasgro4ModelAcceptedUnchangedKeepsItsValuesAndEndsWithTheMarker)
{
    List<double> values;
    for (int i = 0; i < 22; ++i)
        values.Append(1.5 * (i + 1));
    // Constraint factors and stress ratios inside their admissible ranges.
    values[15] = 2.5;
    values[16] = 0.3;
    values[17] = 2.0;
    values[18] = 0.2;
    for (double v : {1.0, 2.0, 1.0, 0.0, 0.25, 1.0, 7.0})
        values.Append(v);
    auto model = Model(0, kNasgro4, kRatioNone, 0);
    model->SetParams(0, 0, values);
    panel->SetModel(*model);
    EXPECT_TRUE(panel->nasgro4Entry->shown());
    EXPECT_FALSE(panel->nasgro3Entry->shown());
    ASSERT_TRUE(panel->CanAccept());
    const List<double>& accepted = panel->model->temperatureSets[0].rSets[0].params;
    ASSERT_GE(accepted.Count(), 29);
    std::vector<double> expected(values.begin(), values.end());
    expected[28] = -1.0;
    EXPECT_EQ(Typed(accepted, 29), expected);
}

} // namespace growth_mod_panel_test
