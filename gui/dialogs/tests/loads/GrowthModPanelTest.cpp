/*
 * Runs the editor for crack growth rate models through its layouts. SetModel copies the caller's
 * model, picks a helper by the model's equation, stress-ratio and temperature forms, and that
 * helper arranges the tables. Typed cells stay in the widgets until CanAccept writes them into the
 * panel's copy, which the caller then takes by a swap with ModelSlot. Data dialogs opened from a
 * row store their values when they are accepted, and lowering a temperature count cuts the copy at
 * once. The later fixtures build on the first one, adding dialogs opened from a row and then
 * dialogs opened from those.
 */
#include "gui/dialogs/loads/GrowthModPanel.h"

#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/dialogs/loads/GrowthModHelpers.h"
#include "gui/dialogs/loads/GrowthModPanels.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"
#include "gui/dialogs/tests/loads/GrowthModTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/dialogs/tests/materials/MatPlotsTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Icons.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/EquationWidgets.h"
#include "gui/plots/mathtext/MathParser.h"
#include "gui/plots/mathtext/MathRenderer.h"
#include "gui/plots/mathtext/MathText.h"
#include "gui/plots/mathtext/tests/CaptureStderr.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;
using ZTools::MakeGrowthModelData;
using ZTools::String;
using ZTools::UPair;
using growth_mod_test::AsPoints;
using growth_mod_test::Points;

namespace growth_mod_panel_test {

// Equation and ratio codes of the catalogue.
constexpr int kParis = 0, kNasgro3 = 5, kNasgro4 = 6, kTerachi = 8, kTable = 9, kComet = 12, kUser = 13;
constexpr int kRatioNone = 0, kWalker = 1, kRatioTable = 3;

// Loaded numbers are padded on the left to twelve characters, so 1.5e-11 has to be expected with
// five blanks in front.
std::string CellText(FloatTable* table, int row, int column)
{
    return table->getItemText(row, column).text();
}

// For lists whose whole content is known. Parameters that the equation may have extended are
// compared through Typed instead.
std::vector<double> Values(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

// The values as typed: the equation may append values it derives from them.
std::vector<double> Typed(const List<double>& list, int count)
{
    // The shorter length wins, so a list with too few values fails the comparison instead of being
    // read past its end.
    return std::vector<double>(list.begin(), list.begin() + (list.Count() < count ? list.Count() : count));
}

std::unique_ptr<GrowthModelData> Model(int rate, int equation, int ratio, int temperature)
{
    auto model = MakeGrowthModelData(rate, equation, ratio, temperature, 0, 0);
    // Units are set on every model made here because the editor does not complete while the time
    // unit is unset. A test that needs other units changes them afterwards.
    model->units = mat_plots_test_support::MetresMpaCelsius();
    return model;
}

// A Paris model with an R table per temperature, given at two temperatures.
std::unique_ptr<GrowthModelData> ParisPerTemperature()
{
    auto model = Model(0, kParis, kRatioTable, 1);
    // This comes first because it makes the two temperature sets that the loop then fills by
    // index.
    model->ResetTemperatures(List<double>{20.0, 200.0});
    for (int t = 0; t < 2; ++t)
        model->SetParams(t, 0, List<double>{1e-11, 3.0, 2.0, 60.0});
    // The title serves as a marker: it tells the caller's own model from the edited copy after a
    // swap.
    model->title = "before";
    return model;
}

// A NASGRO 4 parameter list the entry accepts: constraint factors and
// stress ratios inside their admissible ranges.
List<double> Nasgro4Values()
{
    // The loop gives 22 multiples of 1.5, from 1.5 to 33, and seven more values bring the list to
    // 29. Indexes 15 to 18 would hold 24, 25.5, 27 and 28.5, far too large for constraint factors
    // and stress ratios, so they are overwritten. The last value, 7 at index 28, is the one that
    // acceptance replaces by -1.
    List<double> values;
    for (int i = 0; i < 22; ++i)
        values.Append(1.5 * (i + 1));
    values[15] = 2.5;
    values[16] = 0.3;
    values[17] = 2.0;
    values[18] = 0.2;
    for (double v : {1.0, 2.0, 1.0, 0.0, 0.25, 1.0, 7.0})
        values.Append(v);
    return values;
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
        // The box goes while the window that owns it still exists, so the base class comes second.
        // If SetUp stopped early the pointer is still null, and deleting null does nothing.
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
    // Reads as a decision table. NASGRO 3 and 4 share one helper with temperatures and have one
    // each without. A rate table with Walker parameters uses the same helper as one without any
    // correction. A user model gets its helper whether or not it has temperatures, and a Comet
    // model has a layout of its own only with temperatures; without them it is treated like a
    // Paris model without correction.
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
        // One panel goes through all the cases, so every layout also has to replace the one before
        // it.
        panel->SetModel(*model);
        // The helper is dereferenced so that typeid names its dynamic type. A panel without a
        // helper yields an empty name and fails the comparison below.
        const std::string chosen = panel->helper ? typeid(*panel->helper).name() : "";
        EXPECT_EQ(chosen, c.helper);
    }
}

TEST_F(GrowthModEditor, HeadersAndStressRatioLabelFollowTheRateKind)
{
    // Rate kind 1 is growth per time, headed da/dt, and hides the stress-ratio label although the
    // model has a ratio name. Kind 0 is growth per cycle, headed da/dN, and shows it.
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
        // The command is sent to the box itself, as its button would do, and ends the execute()
        // below with FALSE.
        box->handle(box->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
    });
    EXPECT_FALSE(box->execute(PLACEMENT_OWNER));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(std::string(caller->title.CStr()), "before");

    // The model is loaded again because the cancelled round left "typed" in the label field.
    panel->SetModel(*caller);
    ZTools::Units inches = caller->units;
    inches.Set(ZTools::Units::LengthField, ZTools::Units::LEN_INCH);
    // The callback runs inside execute(), so the locals it captures by reference are still alive.
    GuiTest::AnswerModal([&](FXWindow*) {
        panel->modelLabel.Set(String("edited"));
        panel->descriptionText->setText("first line\nsecond line");
        panel->units.Set(inches);
        panel->rateTable->setItemText(0, 0, "25");
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    EXPECT_TRUE(box->execute(PLACEMENT_OWNER));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The swap hands the edited copy to the caller and puts the caller's old model into the slot,
    // which is why the last check finds the title "before" there.
    std::swap(caller, *panel->ModelSlot());
    ASSERT_NE(caller, nullptr);
    EXPECT_EQ(std::string(caller->title.CStr()), "edited");
    EXPECT_EQ(GuiTest::Texts(caller->description), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(caller->units.word, inches.word);
    // The equation object carries units of its own, and they have to follow those of the model.
    EXPECT_EQ(caller->equation->units.word, inches.word);
    EXPECT_EQ(Values(caller->Temperatures()),
              (std::vector<double>{25.0, 200.0}));
    EXPECT_EQ(std::string((*panel->ModelSlot())->title.CStr()), "before");
}

TEST_F(GrowthModEditor, UnitsWithoutTimeKeepAcceptAndPlotDisabled)
{
    auto model = ParisPerTemperature();
    // The same model completes with its time unit in the test above, so the missing time is the
    // one thing that can hold it back here.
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
    // The copy grows with the rows: five sets exist before anything is typed, so that there is a
    // set for each row's data.
    EXPECT_EQ(panel->model->temperatureSets.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CellText(panel->rateTable, i, 1), "set values");
        EXPECT_NE(panel->rateTable->getItemIcon(i, 1), nullptr);
    }
    EXPECT_STREQ(panel->rateTable->getColumnText(0).text(), "Temperature");
    // Cells of the column given here open a data dialog instead of a text field. Layouts of plain
    // parameters have -1 here.
    EXPECT_EQ(panel->rateTable->dialogColumn, 1);
    EXPECT_FALSE(panel->fileButton->shown());
    EXPECT_TRUE(panel->interpGroup->shown());

    // Data for the first three rows, then the count is lowered to two.
    for (int t = 0; t < 3; ++t) {
        // The parameters go straight into the copy, past the table, in place of a data dialog.
        panel->model->SetParams(t, 0, List<double>{1e-11, 3.0, 2.0, 60.0});
        panel->rateTable->setItemText(t, 0, "100");
    }
    panel->rowCount.Set(2);
    // The third row's set is cut with the count and not later on acceptance. Its parameters are
    // therefore gone for good, and raising the count to 3 below cannot bring them back.
    EXPECT_EQ(panel->model->temperatureSets.Count(), 2);
    // SetParams did not touch this cell, so the change of the count has rewritten it from the
    // copy.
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
    // The second R is retyped from 0.3 to 0.5. Its curve belongs to the row and not to the old R,
    // so it is still there after acceptance.
    panel->rateTable->setItemText(1, 0, "0.5");
    ASSERT_TRUE(panel->IsComplete());
    // CanAccept is more than a question: it writes the rows into the copy. The R values 0, 0.3 and
    // 0.6 become 0 and 0.5, and the third set disappears.
    ASSERT_TRUE(panel->CanAccept());
    // Without temperatures a single temperature set holds all the R sets.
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
    // The helper keeps two parallel stores: rTables holds pairs of R and curve by temperature row,
    // and kcValues holds the Kc values at the same indexes. The second Kc is 40 + 1 = 41.
    ASSERT_EQ(helper->rTables[0].Count(), 2);
    EXPECT_EQ(helper->kcValues[0][1], 41.0);
    ASSERT_TRUE(panel->IsComplete());
    // Even with the model's sets emptied, acceptance rebuilds them from the rows.
    panel->model->temperatureSets[0].rSets[1].table.Clear();
    ASSERT_TRUE(panel->CanAccept());
    // The expected values are those loaded for k = 1: a last rate of 1e-5 * 2 = 2e-5, a Kc of 41
    // and an R of 0.5. They can only come from the helper's rows, since the table in the copy was
    // cleared.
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
    // The first model has to show this group, or finding it hidden after the second would prove
    // nothing.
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
    // A dialog creator left over from an earlier layout would make the cells of this plain
    // parameter table open a dialog.
    EXPECT_EQ(panel->rateTable->dialogCreator, nullptr);
}

TEST_F(GrowthModEditor, TheFirstUnforcedRelayoutOnlyArms)
{
    EXPECT_FALSE(panel->relayoutArmed);
    // An odd size makes a fit visible: the box is still 40 wide after the first call and has its
    // default width after the second.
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
    // Without temperatures and R values the table is one row with a column for each constant.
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
    // The caller receives the copy with n changed from 3.0 to 3.5 and the other three constants as
    // loaded.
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
    // The six columns do not include the yield stress, which has a row of its own and is stored as
    // a seventh parameter at index 6.
    ASSERT_EQ(panel->rateTable->getNumColumns(), 6);
    EXPECT_STREQ(panel->rateTable->getColumnText(5).text(), "Kc");
    EXPECT_TRUE(panel->yieldRow->shown());
    EXPECT_EQ(panel->yieldEditButton->getIcon(), static_cast<FXIcon*>(panel->setValuesIcon.get()));
    for (int j = 0; j < 6; ++j)
        panel->rateTable->setItemText(0, j, "1");

    // Mode 0 takes the constant. A yield stress of 0 counts as missing, and 300 completes the
    // model and lands at index 6.
    panel->yieldMode.Set(0);
    panel->yieldStress.Set(0.0);
    EXPECT_FALSE(panel->IsComplete());
    panel->yieldStress.Set(300.0);
    EXPECT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[0].params.Count(), 7);
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[0].params[6], 300.0);

    // Mode 1 takes the depth table instead. An empty table is incomplete and a single point is
    // enough. Index 6 then holds -1 in place of a stress.
    panel->yieldMode.Set(1);
    panel->model->temperatureSets[0].rSets[0].table.Clear();
    EXPECT_FALSE(panel->IsComplete());
    panel->model->SetTable(0, 0, List<ZTools::UPair<double>>{{0.0, 250.0}});
    // The set stays one of parameters and the table merely accompanies it, so its kind is put back
    // after SetTable.
    panel->model->temperatureSets[0].rSets[0].kind = GrowthModelData::PerRParams::PARAMETERS;
    EXPECT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[0].params[6], -1.0);
    EXPECT_EQ(panel->model->YieldStressProfile().Count(), 1);
}

TEST_F(GrowthModEditor, AModelSetOnAShownEditorPaintsItsIcons)
{
    // A Paris model first, then the Terachi one whose yield-stress "Edit"
    // button shows the set-values icon: every icon a shown editor paints
    // has been created.
    panel->SetModel(*Model(0, kParis, kRatioNone, 0));
    box->show(PLACEMENT_OWNER);
    GuiTest::Settle();
    panel->SetModel(*Model(0, kTerachi, kRatioNone, 0));
    FXIcon* icon = panel->yieldEditButton->getIcon();
    ASSERT_EQ(icon, static_cast<FXIcon*>(panel->setValuesIcon.get()));
    // FOX gives an icon or a window a nonzero id when it is created. The box was created and shown
    // before this model arrived, so whatever SetModel puts in afterwards has to be created by the
    // panel itself.
    EXPECT_NE(icon->id(), 0U);
    for (FXWindow* child = panel->getFirst(); child; child = child->getNext())
        EXPECT_NE(child->id(), 0U);
    box->layout();
    GuiTest::Settle();
    box->hide();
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
    // Seven columns are the temperature, the four Paris constants and the two Walker parameters.
    // Row 2 therefore shows 0.5 + 0.1 * 2 = 0.7 in column 5.
    ASSERT_EQ(panel->rateTable->getNumColumns(), 7);
    EXPECT_EQ(CellText(panel->rateTable, 2, 0), "         300");
    EXPECT_EQ(CellText(panel->rateTable, 2, 5), "         0.7");
    EXPECT_EQ(CellText(panel->rateTable, 2, 6), "         0.2");
    EXPECT_TRUE(panel->IsComplete());
    panel->rowCount.Set(2);
    EXPECT_EQ(panel->model->temperatureSets.Count(), 2);
    panel->rowCount.Set(3);
    // This cell held n = 5 for the third temperature. After the cut to two rows the returning row
    // has nothing left to show.
    EXPECT_TRUE(CellText(panel->rateTable, 2, 2).empty());
    EXPECT_FALSE(panel->IsComplete());
    panel->rowCount.Set(2);
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(Values(panel->model->Temperatures()), (std::vector<double>{20.0, 100.0}));
    // The second temperature was loaded with n = 3.0 + 1 = 4, so the cut took the last row and
    // left this one in place.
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
    // Kc and both Walker parameters have to be present. They are given one at a time, and the
    // table stays incomplete until the last of them.
    panel->scalarValue.Set(70.0);
    EXPECT_FALSE(panel->IsComplete());
    panel->ratioTable->setItemText(0, 0, "0.5");
    EXPECT_FALSE(panel->IsComplete());
    panel->ratioTable->setItemText(0, 1, "0.25");
    EXPECT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    // The Kc of a rate table is stored as a parameter of the set, so the set has both parameters
    // and a curve.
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
    // There is nothing on show that could be typed to change this, so the editor does not accept a
    // user model.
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
    // An empty Comet model opens with three temperature rows, where the other temperature layouts
    // open five, and the copy has one set for each of them.
    EXPECT_EQ(panel->secondCount.value, 3);
    EXPECT_EQ(panel->model->temperatureSets.Count(), 3);
    ASSERT_EQ(panel->rateTable->getNumColumns(), 5);
    EXPECT_STREQ(panel->rateTable->getColumnText(0).text(), "A");
    EXPECT_TRUE(panel->computedNote->shown());
    EXPECT_FALSE(panel->IsComplete());
    const char* shared[] = {"2", "3", "4", "5", "60"};
    for (int j = 0; j < 5; ++j)
        panel->rateTable->setItemText(0, j, shared[j]);
    // The second table gives every row its temperature and one value of its own: 100 and 1, then
    // 200 and 2, then 300 and 3.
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
        // A set starts with the row's own value and continues with the five shared ones. For i = 1
        // that is 2, followed by 2, 3, 4, 5 and 60.
        EXPECT_EQ(Typed(panel->model->temperatureSets[i].rSets[0].params, 6),
                  (std::vector<double>{double(i + 1), 2.0, 3.0, 4.0, 5.0, 60.0}));
    }
    panel->OnNext();
    EXPECT_FALSE(panel->secondBlock->shown());
}

TEST_F(GrowthModEditor, ANasgro4ModelAcceptedUnchangedKeepsItsValuesAndEndsWithTheMarker)
{
    const List<double> values = Nasgro4Values();
    auto model = Model(0, kNasgro4, kRatioNone, 0);
    model->SetParams(0, 0, values);
    panel->SetModel(*model);
    EXPECT_TRUE(panel->nasgro4Entry->shown());
    EXPECT_FALSE(panel->nasgro3Entry->shown());
    ASSERT_TRUE(panel->CanAccept());
    const List<double>& accepted = panel->model->temperatureSets[0].rSets[0].params;
    // The equation may append derived values, so the list can be longer than the 29 that were
    // loaded.
    ASSERT_GE(accepted.Count(), 29);
    std::vector<double> expected(values.begin(), values.end());
    // The 7 loaded at index 28 is replaced by the marker -1 on acceptance. The 28 values before it
    // have to come back unchanged.
    expected[28] = -1.0;
    EXPECT_EQ(Typed(accepted, 29), expected);
}

const List<UPair<double>> kCurve{{5.0, 1e-9}, {50.0, 1e-5}};

// The table needs at least as many rows as there are points, so callers set the count first or
// rely on the five rows a new panel has. Rows beyond the points keep what they hold. The %g format
// writes six significant digits, which is enough for the numbers used here.
void FillCurve(FloatTable* table, const Points& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        table->setItemText(int(i), 0, String::Format("%g", points[i].first).CStr());
        table->setItemText(int(i), 1, String::Format("%g", points[i].second).CStr());
    }
}

// The "Enter/Edit data" dialogs that the data cells of the row layouts open.
class DataDialogs : public GrowthModEditor {
protected:
    // Opens the data dialog of the row, hands its panel to `edit` and then
    // accepts or cancels it; fails when no "Enter/Edit data" box came up.
    template <class Panel>
    void OpenRow(FloatTable* table, int row, bool accept, const std::function<void(Panel*)>& edit)
    {
        bool seen = false;
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* dialog = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(dialog->getTitle().text(), "Enter/Edit data");
            auto* content = dynamic_cast<Panel*>(dialog->Panel());
            // These checks are EXPECT and not ASSERT for a reason: leaving the callback early
            // would skip the accept or cancel below, and the dialog's modal loop would go on.
            EXPECT_NE(content, nullptr);
            if (content) {
                seen = true;
                edit(content);
            }
            if (accept)
                dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            else
                dialog->handle(dialog->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
        });
        // Starting input in column 1, the data column, opens the dialog. The call comes back after
        // the callback has closed it, so the captured references stay valid.
        table->startInput(row, 1);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_TRUE(seen);
    }
};

TEST_F(DataDialogs, AnRRowsRateCurveGoesIntoItsSetOnAcceptAndCancelLeavesCellAndModel)
{
    auto model = Model(0, kTable, kRatioTable, 0);
    model->SetRList(0, List<double>{0.0, 0.3, 0.6});
    panel->SetModel(*model);
    // Loaded rows say "view/edit data" even without data; their dialogs
    // show the panel's defaults.
    ASSERT_EQ(CellText(panel->rateTable, 2, 1), "view/edit data");

    OpenRow<GrowthModRatePanel>(panel->rateTable, 2, false, [](GrowthModRatePanel* rates) {
        EXPECT_EQ(rates->kc.value, 0.0);
        EXPECT_EQ(rates->rowCount.value, 5);
        rates->kc.Set(70.0);
        FillCurve(rates->table, {{5, 1e-9}});
    });
    EXPECT_EQ(CellText(panel->rateTable, 2, 1), "view/edit data");
    EXPECT_FALSE(panel->model->HasTable(0, 2));

    OpenRow<GrowthModRatePanel>(panel->rateTable, 2, true, [](GrowthModRatePanel* rates) {
        // Each R value has a curve of its own in this layout, so the dialog offers no table for
        // correction parameters.
        EXPECT_EQ(rates->ratioTable, nullptr);
        rates->kc.Set(70.0);
        rates->rowCount.Set(2);
        FillCurve(rates->table, {{5, 1e-9}, {50, 1e-5}});
        EXPECT_TRUE(rates->IsComplete());
    });
    EXPECT_EQ(CellText(panel->rateTable, 2, 1), "view/edit values");
    EXPECT_EQ(panel->rateTable->getItemIcon(2, 1), nullptr);
    ASSERT_TRUE(panel->model->HasTable(0, 2));
    EXPECT_EQ(AsPoints(panel->model->temperatureSets[0].rSets[2].table), (Points{{5, 1e-9}, {50, 1e-5}}));
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[2].params[0], 70.0);
    // Only row 2 was accepted, and its neighbour still has no data.
    EXPECT_FALSE(panel->model->HasTable(0, 1));

    // Opened again, the dialog shows what was stored.
    OpenRow<GrowthModRatePanel>(panel->rateTable, 2, false, [](GrowthModRatePanel* rates) {
        EXPECT_EQ(rates->kc.value, 70.0);
        EXPECT_EQ(rates->rowCount.value, 2);
        EXPECT_EQ(CellText(rates->table, 1, 0), "          50");
    });
}

TEST_F(DataDialogs, ATemperatureRowsParameterDialogSetsItsRSets)
{
    auto model = Model(0, kParis, kRatioTable, 1);
    model->ResetTemperatures(List<double>{20.0});
    model->SetRList(0, List<double>{0.1});
    // Fewer values than the four names (stored as a file may give them).
    model->SetParams(0, 0, List<double>{1e-11, 3.0, 2.0, 60.0});
    model->temperatureSets[0].rSets[0].params = List<double>{1e-11, 3.0};
    panel->SetModel(*model);
    // The new second row has no data of its own and serves for the dialog opened further down.
    panel->rowCount.Set(2);

    // A stored set with fewer values fills only those; the rest stay empty.
    OpenRow<GrowthModParamPanel>(panel->rateTable, 0, false, [](GrowthModParamPanel* params) {
        EXPECT_EQ(GuiTest::Texts(params->columnNames), (std::vector<std::string>{"R", "C", "n", "DKth", "Kc"}));
        EXPECT_EQ(params->rowCount.value, 1);
        EXPECT_EQ(CellText(params->table, 0, 0), "         0.1");
        EXPECT_EQ(CellText(params->table, 0, 2), "           3");
        EXPECT_TRUE(CellText(params->table, 0, 3).empty());
        EXPECT_FALSE(params->IsComplete());
    });

    // A row without data opens with the panel's defaults, nothing of row 0.
    OpenRow<GrowthModParamPanel>(panel->rateTable, 1, true, [](GrowthModParamPanel* params) {
        EXPECT_EQ(params->rowCount.value, 5);
        EXPECT_TRUE(CellText(params->table, 0, 0).empty());
        params->rowCount.Set(2);
        params->extrapolation.Set(1);
        // The columns follow columnNames, R first and then the four constants. The second line
        // therefore becomes the R set 0.5 with the parameters 2e-11, 3.2, 1.5 and 60.
        const char* rows[2][5] = {{"0.1", "1e-11", "3", "2", "60"}, {"0.5", "2e-11", "3.2", "1.5", "60"}};
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 5; ++j)
                params->table->setItemText(i, j, rows[i][j]);
    });
    EXPECT_EQ(CellText(panel->rateTable, 1, 1), "view/edit values");
    // The extrapolation choice is made in the dialog of one row but stored on the model, so it is
    // not kept per temperature.
    EXPECT_EQ(panel->model->ratioCapped, 1);
    ASSERT_EQ(panel->model->temperatureSets[1].rSets.Count(), 2);
    EXPECT_EQ(Values(panel->model->RValues(1)), (std::vector<double>{0.1, 0.5}));
    EXPECT_EQ(Typed(panel->model->temperatureSets[1].rSets[1].params, 4), (std::vector<double>{2e-11, 3.2, 1.5, 60}));
    // Row 0 is untouched.
    EXPECT_EQ(Typed(panel->model->temperatureSets[0].rSets[0].params, 2), (std::vector<double>{1e-11, 3.0}));
}

TEST_F(DataDialogs, ATemperatureRateCurveCarriesItsStressRatioValuesOnlyWithARatioModel)
{
    auto walker = Model(0, kTable, kWalker, 1);
    walker->ResetTemperatures(List<double>{20.0});
    walker->SetParams(0, 0, List<double>{80.0});
    walker->SetTable(0, 0, kCurve);
    walker->temperatureSets[0].ratioParams = List<double>{0.5, 0.2};
    panel->SetModel(*walker);
    OpenRow<GrowthModRatePanel>(panel->rateTable, 0, true, [](GrowthModRatePanel* rates) {
        // A failing ASSERT leaves only this callback, and OpenRow still closes the dialog.
        ASSERT_NE(rates->ratioTable, nullptr);
        EXPECT_EQ(rates->kc.value, 80.0);
        EXPECT_EQ(CellText(rates->ratioTable, 0, 0), "         0.5");
        // One of the two ratio values and the Kc are changed. The other ratio value and the curve
        // have to come back as loaded.
        rates->ratioTable->setItemText(0, 1, "0.3");
        rates->kc.Set(90.0);
    });
    // The reference points into the panel's copy and must not be used after the next SetModel,
    // which puts another model there.
    const GrowthModelData::PerTempParams& set = panel->model->temperatureSets[0];
    EXPECT_EQ(Values(set.ratioParams), (std::vector<double>{0.5, 0.3}));
    EXPECT_EQ(set.ratioDataKind, 1);
    EXPECT_EQ(set.rSets[0].params[0], 90.0);
    EXPECT_EQ(AsPoints(set.rSets[0].table), AsPoints(kCurve));
    EXPECT_EQ(set.rSets[0].kind, GrowthModelData::PerRParams::TABLE);

    auto plain = Model(0, kTable, kRatioNone, 1);
    panel->SetModel(*plain);
    // Row 3 exists without any temperatures loaded because an empty temperature layout opens five
    // rows.
    OpenRow<GrowthModRatePanel>(panel->rateTable, 3, false,
                                [](GrowthModRatePanel* rates) { EXPECT_EQ(rates->ratioTable, nullptr); });
}

TEST_F(DataDialogs, ANasgro4TemperatureRowAcceptedUnchangedEndsWithTheMarker)
{
    const List<double> values = Nasgro4Values();
    auto model = Model(0, kNasgro4, kRatioNone, 1);
    model->ResetTemperatures(List<double>{20.0, 300.0});
    model->SetParams(0, 0, values);
    panel->SetModel(*model);
    ASSERT_NE(dynamic_cast<TempNasHelper*>(panel->helper.get()), nullptr);

    OpenRow<GrowthModNasgroPanel>(panel->rateTable, 0, true, [](GrowthModNasgroPanel* nasgro) {
        EXPECT_EQ(nasgro->version, 4);
        // The loaded values pass the entry's own checks as they stand, so the dialog can be
        // accepted without typing anything.
        EXPECT_TRUE(nasgro->IsComplete());
    });
    const List<double>& accepted = panel->model->temperatureSets[0].rSets[0].params;
    ASSERT_GE(accepted.Count(), 29);
    std::vector<double> expected(values.begin(), values.end());
    // The row dialog ends the values in the same way as the layout without temperatures: index 28
    // turns from 7 into -1.
    expected[28] = -1.0;
    EXPECT_EQ(Typed(accepted, 29), expected);

    // The other row's dialog shows the entry's defaults; Cancel stores nothing.
    OpenRow<GrowthModNasgroPanel>(panel->rateTable, 1, false, [](GrowthModNasgroPanel* nasgro) {
        EXPECT_EQ(nasgro->version, 4);
        EXPECT_FALSE(nasgro->IsComplete());
    });
    EXPECT_FALSE(panel->model->HasParams(1, 0));
    EXPECT_EQ(CellText(panel->rateTable, 1, 1), "view/edit values");   // loaded with temperatures
}

// Works on rate tables by temperature and R. A temperature row opens a table of R rows, and an R
// row opens a curve dialog. OpenRow is therefore nested: the second call runs inside the edit
// callback of the first, while the first dialog is still open.
class TwoLevels : public DataDialogs {
protected:
    // Accepts the rate curve of R row `row` in the second level.
    void SetRCurve(GrowthModTablePanel* rs, int row, double kc, const Points& points, bool accept = true)
    {
        OpenRow<GrowthModRatePanel>(rs->table, row, accept, [&](GrowthModRatePanel* rates) {
            rates->kc.Set(kc);
            // The count comes before the cells so that the table has exactly one row per point and
            // no empty row keeps it incomplete.
            rates->rowCount.Set(int(points.size()));
            FillCurve(rates->table, points);
        });
    }
    // Gives null when the panel has chosen another layout. It is called after SetModel, because
    // that is what picks the helper.
    TempTableTableHelper* Helper() { return dynamic_cast<TempTableTableHelper*>(panel->helper.get()); }
};

TEST_F(TwoLevels, TheSecondLevelStoresCurvesAndTheFirstAcceptsOnlyWhenEveryRowIsSet)
{
    auto model = Model(0, kTable, kRatioTable, 1);
    panel->SetModel(*model);
    TempTableTableHelper* helper = Helper();
    ASSERT_NE(helper, nullptr);

    OpenRow<GrowthModTablePanel>(panel->rateTable, 1, true, [&](GrowthModTablePanel* rs) {
        // While a first-level dialog is open the helper holds its panel and its row, which tell
        // where an accepted curve belongs. The pointer is cleared once the dialog has closed.
        EXPECT_EQ(helper->activeTablePanel, rs);
        EXPECT_EQ(helper->activeRow, 1);
        rs->rowCount.Set(2);
        rs->table->setItemText(0, 0, "0.1");
        rs->table->setItemText(1, 0, "0.5");
        SetRCurve(rs, 0, 60.0, {{5, 1e-9}, {50, 1e-5}});
        EXPECT_EQ(CellText(rs->table, 0, 1), "view/edit values");
        // A cancelled second level leaves its row and the stores alone.
        SetRCurve(rs, 1, 61.0, {{6, 2e-9}}, false);
        EXPECT_EQ(CellText(rs->table, 1, 1), "set values");
        // The accepted curve of row 0 is the single entry. The cancelled one of row 1 has added
        // nothing, and so the panel is still incomplete.
        ASSERT_EQ(helper->rTables[1].Count(), 1);
        EXPECT_FALSE(rs->IsComplete());
        SetRCurve(rs, 1, 62.0, {{6, 2e-9}, {60, 2e-5}});
        EXPECT_TRUE(rs->IsComplete());
    });
    EXPECT_EQ(helper->activeTablePanel, nullptr);
    EXPECT_EQ(CellText(panel->rateTable, 1, 1), "view/edit values");
    EXPECT_EQ(Values(panel->model->RValues(1)), (std::vector<double>{0.1, 0.5}));
    EXPECT_EQ(AsPoints(panel->model->temperatureSets[1].rSets[1].table), (Points{{6, 2e-9}, {60, 2e-5}}));
    // The second Kc is the accepted 62 and not the 61 of the cancelled dialog.
    EXPECT_EQ(Values(helper->kcValues[1]), (std::vector<double>{60.0, 62.0}));

    // The Kc values reach the model with the layout's acceptance.
    for (int i = 0; i < 5; ++i)
        panel->rateTable->setItemText(i, 0, std::to_string(100 * i).c_str());
    // Only the first two temperatures will have curves, so the three empty rows have to go before
    // the layout can be complete.
    panel->rowCount.Set(2);
    // Row 0 is emptied in the copy and filled in the helper instead, in the form that accepted
    // curves leave there: one R of 0 with its curve and a Kc of 50. Acceptance has to build the
    // model's sets from these stores.
    panel->model->temperatureSets[0].rSets.Clear();
    helper->rTables[0] = List<TempTableTableHelper::RTable>{{0.0, kCurve}};
    helper->kcValues[0] = List<double>{50.0};
    ASSERT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(panel->model->temperatureSets[1].rSets[1].params[0], 62.0);
    EXPECT_EQ(panel->model->temperatureSets[1].rSets[0].R, 0.1);
}

TEST_F(TwoLevels, CancellingTheFirstLevelDropsCurvesOnlyOfARowThatHadNone)
{
    auto model = Model(0, kTable, kRatioTable, 1);
    model->ResetTemperatures(List<double>{20.0});
    model->SetRList(0, List<double>{0.1});
    model->SetParams(0, 0, List<double>{40.0});
    model->SetTable(0, 0, kCurve);
    panel->SetModel(*model);
    panel->rowCount.Set(2);
    TempTableTableHelper* helper = Helper();
    ASSERT_NE(helper, nullptr);

    OpenRow<GrowthModTablePanel>(panel->rateTable, 1, false, [&](GrowthModTablePanel* rs) {
        rs->table->setItemText(0, 0, "0.2");
        // The curve dialog itself is accepted, so the helper holds its curve although the first
        // level is cancelled afterwards.
        SetRCurve(rs, 0, 55.0, {{5, 1e-9}});
        EXPECT_EQ(helper->rTables[1].Count(), 1);
    });
    // Both stores of the row are emptied together. They are matched by index, so a Kc left behind
    // would be paired with a later curve.
    EXPECT_EQ(helper->rTables[1].Count(), 0);
    EXPECT_EQ(helper->kcValues[1].Count(), 0);
    EXPECT_EQ(CellText(panel->rateTable, 1, 1), "set values");

    // A pre-filled row keeps what its second level stored.
    OpenRow<GrowthModTablePanel>(panel->rateTable, 0, false, [&](GrowthModTablePanel* rs) {
        EXPECT_EQ(rs->rowCount.value, 1);
        EXPECT_TRUE(rs->IsComplete());
        SetRCurve(rs, 0, 45.0, {{7, 3e-9}, {70, 3e-5}});
    });
    ASSERT_EQ(helper->rTables[0].Count(), 1);
    // The first level was cancelled, yet the curve accepted below it replaces the loaded one, and
    // its Kc is 45 instead of 40.
    EXPECT_EQ(AsPoints(helper->rTables[0][0].second), (Points{{7, 3e-9}, {70, 3e-5}}));
    EXPECT_EQ(helper->kcValues[0][0], 45.0);
}

TEST_F(TwoLevels, LoweringTheRCountInTheFirstLevelLeavesThatManyRSetsAfterAccept)
{
    auto model = Model(0, kTable, kRatioTable, 1);
    model->ResetTemperatures(List<double>{20.0});
    model->SetRList(0, List<double>{0.1, 0.4, 0.7});
    for (int k = 0; k < 3; ++k) {
        model->SetParams(0, k, List<double>{40.0 + k});
        model->SetTable(0, k, kCurve);
    }
    panel->SetModel(*model);
    OpenRow<GrowthModTablePanel>(panel->rateTable, 0, true, [](GrowthModTablePanel* rs) {
        EXPECT_EQ(rs->rowCount.value, 3);
        rs->rowCount.Set(2);
    });
    TempTableTableHelper* helper = Helper();
    ASSERT_NE(helper, nullptr);
    // Accepting the first level trims both stores to two entries. A third one left in them, R 0.7
    // with a Kc of 42, would return when the layout's acceptance rebuilds the sets.
    EXPECT_EQ(helper->rTables[0].Count(), 2);
    EXPECT_EQ(helper->kcValues[0].Count(), 2);
    ASSERT_TRUE(panel->IsComplete());
    ASSERT_TRUE(panel->CanAccept());
    EXPECT_EQ(Values(panel->model->RValues(0)), (std::vector<double>{0.1, 0.4}));
    // The second set keeps its own Kc of 40 + 1 = 41, so the cut took the last R and did not shift
    // the others.
    EXPECT_EQ(panel->model->temperatureSets[0].rSets[1].params[0], 41.0);
}

// The rate-table layout with a stress-ratio correction of parameters: the
// ratio table shows the correction's names left-placed, whatever an earlier
// model left on it, with both headers sized to their texts.
TEST_F(GrowthModEditor, TheRatioTableTitlesAreTheCorrectionsNamesPlacedAnew)
{
    auto model = Model(0, kTable, kWalker, 0);
    const int names = model->ratioParameterNames.Count();
    ASSERT_GT(names, 0);
    panel->SetModel(*model);
    ASSERT_TRUE(panel->ratioBlock->shown());
    // The first SetModel built the table. Justification and header modes are now changed by hand,
    // so the second one has to put each of them back; on an untouched table the defaults alone
    // could pass the checks below.
    for (int j = 0; j < names; ++j)
        panel->ratioTable->setColumnJustify(j, FXHeaderItem::RIGHT);
    panel->ratioTable->setColumnHeaderMode(LAYOUT_FIX_HEIGHT);
    panel->ratioTable->setRowHeaderMode(LAYOUT_FIX_WIDTH);
    panel->SetModel(*model);
    ASSERT_EQ(panel->ratioTable->getNumColumns(), names);
    for (int j = 0; j < names; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(String(panel->ratioTable->getColumnText(j).text()), model->ratioParameterNames[j]);
        EXPECT_EQ(panel->ratioTable->getColumnJustify(j), FXuint(FXHeaderItem::LEFT | FXHeaderItem::CENTER_Y));
    }
    // Mode 0 has neither of the fixed-size flags set above, so FOX sizes the headers by their
    // texts.
    EXPECT_EQ(panel->ratioTable->getColumnHeaderMode(), 0u);
    EXPECT_EQ(panel->ratioTable->getRowHeaderMode(), 0u);
    EXPECT_STREQ(panel->ratioTable->getRowText(0).text(), "1");
}

// Every formula a growth model shows (its equation, its stress-ratio
// correction, the further lines of the weighted temperature rate) is math
// text the equation widgets can parse: a formula they cannot is drawn as
// nothing but an error on the console.
TEST(GrowthModelFormulas, EveryOneParsesWithoutAMessage)
{
    // The renderer the widgets draw with, which knows the quantity macros (\DK ...).
    MathRenderer& renderer = MathText::Instance().Renderer();
    // The loops cover 2 * 15 * 4 = 120 combinations, and MakeGrowthModelData has to return a model
    // for each of them, since it is used at once.
    for (int rateType = 0; rateType <= 1; ++rateType) {
        for (int equation = 0; equation <= 14; ++equation) {
            for (int ratio = 0; ratio <= 3; ++ratio) {
                const auto model = MakeGrowthModelData(rateType, equation, ratio, 0, 0, 0);
                // The list is a copy, so appending the equation and the ratio correction to it
                // leaves the model's own lines as they are.
                List<String> formulas = model->formulaLines;
                formulas.Append(model->equationFormula);
                formulas.Append(model->ratioModelFormula);
                for (const String& formula : formulas) {
                    if (formula.IsEmpty())
                        continue;
                    SCOPED_TRACE(formula.CStr());
                    // The capture starts before the parse and ends with this turn, so a message
                    // belongs to the one formula named in the trace.
                    CaptureStderr capture;
                    int style = 7;
                    EXPECT_NE(renderer.Parser().Parse(formula, style), nullptr);
                    EXPECT_EQ(capture.Text(), "");
                }
            }
        }
    }
}

} // namespace growth_mod_panel_test
