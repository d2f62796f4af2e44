#include "gui/dialogs/loads/GrowthModelWizard.h"

#include "growth/rates/GrowthCatalogue.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/dialogs/tests/materials/MatPlotsTestSupport.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/UserAPI.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;

namespace growth_model_wizard_test {

constexpr int kParis = 0, kNasgro3 = 5, kPowerLaw = 7, kTerachi = 8, kTable = 9, kComet = 12, kTimeUser = 14;

Z3DWizardDBox* PageOf(GrowthModelWizard& wizard, FXWindow* panel)
{
    for (Z3DWizardDBox* page : wizard.pages)
        if (page->container->getFirst() == panel)
            return page;
    return nullptr;
}

void Next(GrowthModelWizard& wizard, FXWindow* panel)
{
    growth_records::Press(PageOf(wizard, panel)->nextButton);
}

// Whether the page's Next button is enabled once the page updated it.
bool NextEnabled(GrowthModelWizard& wizard, FXWindow* panel)
{
    Z3DWizardDBox* page = PageOf(wizard, panel);
    page->handle(page->nextButton, FXSEL(SEL_UPDATE, Z3DWizardDBox::ID_NEXT), nullptr);
    return page->nextButton->isEnabled() != 0;
}

class GrowthModelWizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        ZTools::InstallGrowthModels();
        Show();
        wizard = std::make_unique<GrowthModelWizard>(window, ZTools::String("Crack growth rate model"));
    }
    void TearDown() override
    {
        wizard.reset();
        GuiFixture::TearDown();
    }
    // The title of the page shown, then Next on it.
    void Expect(FXWindow* panel, std::vector<std::string>& shown, FXWindow* modal)
    {
        shown.push_back(static_cast<FXTopWindow*>(modal)->getTitle().text());
        EXPECT_EQ(modal, PageOf(*wizard, panel));
    }
    std::unique_ptr<GrowthModelWizard> wizard;
};

} // namespace growth_model_wizard_test

using namespace growth_model_wizard_test;

TEST_F(GrowthModelWizards, NeitherModelKeepsNextDisabledAndTimeOnlyGoesStraightToTheTimePage)
{
    std::vector<std::string> titles;
    GuiTest::AnswerModal([&](FXWindow* select) {
        Expect(wizard->typesPanel, titles, select);
        EXPECT_FALSE(NextEnabled(*wizard, wizard->typesPanel));
        wizard->data.makeTime.Set(true);
        EXPECT_TRUE(NextEnabled(*wizard, wizard->typesPanel));
        GuiTest::AnswerModal([&](FXWindow* time) {
            Expect(wizard->timePanel, titles, time);
            EXPECT_EQ(wizard->data.timeType.value, kPowerLaw);
            GuiTest::AnswerModal([&](FXWindow* temp) {
                Expect(wizard->timeTempPanel, titles, temp);
                GuiTest::AnswerModal([&](FXWindow* editor) {
                    Expect(wizard->timeEditPanel, titles, editor);
                    EXPECT_STREQ(PageOf(*wizard, wizard->timeEditPanel)->nextButton->getText().text(), "Finish");
                    ASSERT_NE(wizard->timeEditPanel->model, nullptr);
                    EXPECT_EQ(wizard->timeEditPanel->model->rateType, GrowthModelData::TIME);
                    growth_records::Press(PageOf(*wizard, wizard->timeEditPanel)->cancelButton);
                });
                Next(*wizard, wizard->timeTempPanel);
            });
            Next(*wizard, wizard->timePanel);
        });
        Next(*wizard, wizard->typesPanel);
    });
    EXPECT_FALSE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(titles, (std::vector<std::string>{"Growth model types", "Time dependent model", "Time dependent model",
                                                "Time dependent growth model"}));
    EXPECT_EQ(wizard->data.cyclesModel, nullptr);
}

TEST_F(GrowthModelWizards, AParisWalkerModelMadeOnTheTemperaturePageIsEditedAndHandedBack)
{
    GuiTest::AnswerModal([&](FXWindow*) {
        wizard->data.makeCycles.Set(true);
        GuiTest::AnswerModal([&](FXWindow* cycles) {
            EXPECT_EQ(cycles, PageOf(*wizard, wizard->selectPanel));
            EXPECT_EQ(wizard->data.rateType.value, kParis);
            EXPECT_EQ(wizard->data.ratioType.value, 0);
            wizard->data.ratioType.Set(1);
            GuiTest::AnswerModal([&](FXWindow*) {
                GuiTest::AnswerModal([&](FXWindow* editor) {
                    EXPECT_EQ(editor, PageOf(*wizard, wizard->cyclesPanel));
                    GrowthModelWizPanel* page = wizard->cyclesPanel;
                    // The model was made on leaving the temperature page.
                    EXPECT_NE(wizard->data.cyclesModel, nullptr);
                    if (!page->model) {
                        ADD_FAILURE() << "no model in the editor";
                        growth_records::Press(PageOf(*wizard, page)->cancelButton);
                        return;
                    }
                    EXPECT_EQ(page->model->RatioCode(), 1);
                    // Without units nothing can be finished.
                    EXPECT_FALSE(NextEnabled(*wizard, page));
                    page->units.Set(mat_plots_test_support::MetresMpaCelsius());
                    // The Paris values, then the Walker exponents in the same row.
                    const char* rate[] = {"2e-11", "3", "2", "60"};
                    for (int j = 0; j < page->rateTable->getNumColumns(); ++j)
                        page->rateTable->setItemText(0, j, j < 4 ? rate[j] : "0.5");
                    for (int j = 0; j < page->ratioTable->getNumColumns(); ++j)
                        page->ratioTable->setItemText(0, j, "0.5");
                    page->modelLabel.Set(ZTools::String("wizard steel"));
                    const bool complete = NextEnabled(*wizard, page);
                    EXPECT_TRUE(complete) << page->rateTable->getNumColumns() << " rate columns, "
                                          << page->ratioTable->getNumColumns() << " ratio columns";
                    // An incomplete page would keep the wizard open.
                    growth_records::Press(complete ? PageOf(*wizard, page)->nextButton
                                                   : PageOf(*wizard, page)->cancelButton);
                });
                Next(*wizard, wizard->cyclesTempPanel);
            });
            Next(*wizard, wizard->selectPanel);
        });
        Next(*wizard, wizard->typesPanel);
    });
    ASSERT_TRUE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    const GrowthModelData* model = wizard->data.cyclesModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rateType, GrowthModelData::CYCLES);
    ASSERT_NE(model->equation, nullptr);
    EXPECT_EQ(model->equation->Kind(), kParis);
    EXPECT_EQ(model->RatioCode(), 1);
    EXPECT_EQ(model->temperatureCode, GrowthModelData::TEMP_NONE);
    EXPECT_STREQ(model->title.CStr(), "wizard steel");
    EXPECT_EQ(model->units.word, mat_plots_test_support::MetresMpaCelsius().word);
    ASSERT_EQ(model->temperatureSets.Count(), 1);
    ASSERT_GE(model->temperatureSets[0].rSets[0].params.Count(), 4);
    EXPECT_DOUBLE_EQ(model->temperatureSets[0].rSets[0].params[0], 2e-11);
    EXPECT_DOUBLE_EQ(model->temperatureSets[0].rSets[0].params[3], 60.0);
    EXPECT_EQ(wizard->data.timeModel, nullptr);
}

TEST_F(GrowthModelWizards, TimeModelsOfFixedTemperatureHandlingSkipTheTemperaturePage)
{
    wizard->data.makeTime.Set(true);
    const struct {
        int choice;
        int successor;   // 0 "ttemp", 1 "tpanel", 2 end
        int equation;
        int temperatureCode;
    } cases[] = {{kPowerLaw, 0, -1, 0}, {kTable, 0, -1, 0}, {kTerachi, 1, kTerachi, 0}, {kComet, 1, kComet, 1},
                 {13, 2, kTimeUser, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        wizard->data.timeModel.reset();
        wizard->data.timeType.Set(c.choice);
        EXPECT_EQ(wizard->timePanel->SuccessorIndex(), c.successor);
        wizard->timePanel->OnNext();
        if (c.equation < 0) {
            EXPECT_EQ(wizard->data.timeModel, nullptr);
            continue;
        }
        ASSERT_NE(wizard->data.timeModel, nullptr);
        EXPECT_EQ(wizard->data.timeModel->equation->Kind(), c.equation);
        EXPECT_EQ(wizard->data.timeModel->temperatureCode, c.temperatureCode);
    }
}

TEST_F(GrowthModelWizards, FormsChooseTheCyclicEquationAndTheUserModelsNeedTheirHooks)
{
    const ZTools::UserAPI& api = ZTools::UserAPI::Instance();
    const bool cyclesHook = api.IsLoaded() && (api.DefinedHooks() & ZTools::UserAPI::ON_CYCLES_GROWTH_RATE);
    const bool timeHook = api.IsLoaded() && (api.DefinedHooks() & ZTools::UserAPI::ON_TIME_GROWTH_RATE);
    ASSERT_FALSE(cyclesHook || timeHook) << "a user file is loaded in the test program";
    EXPECT_FALSE(wizard->selectPanel->userButton->isEnabled());
    EXPECT_FALSE(wizard->timePanel->userButton->isEnabled());
    EXPECT_EQ(wizard->selectPanel->crystalButton, nullptr);

    // Each form, through the select and the temperature pages.
    const struct {
        int form;
        int equation;
    } forms[] = {{1, 6}, {2, kNasgro3}, {3, 11}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        wizard->data.cyclesForm.Set(f.form);
        EXPECT_TRUE(wizard->selectPanel->IsComplete());
        wizard->selectPanel->OnNext();
        wizard->data.tempModel.Set(1);
        wizard->cyclesTempPanel->OnNext();
        ASSERT_NE(wizard->data.cyclesModel, nullptr);
        EXPECT_EQ(wizard->data.cyclesModel->equation->Kind(), f.equation);
        EXPECT_EQ(wizard->data.cyclesModel->temperatureCode, 1);
    }
    // The paired radios show Paris again after another form.
    wizard->data.cyclesForm.Set(0);
    EXPECT_EQ(wizard->data.rateType.value, kParis);
    wizard->data.rateType.Set(kTable);
    wizard->data.cyclesForm.Set(2);
    wizard->data.cyclesForm.Set(0);
    EXPECT_EQ(wizard->data.rateType.value, kTable);

    // A library material must be chosen before the XML route goes on.
    wizard->data.cyclesForm.Set(1);
    wizard->selectPanel->nasgroSource.Set(1);
    EXPECT_FALSE(wizard->selectPanel->IsComplete());

    // The user defined model ends the wizard on the select page.
    wizard->data.cyclesForm.Set(5);
    EXPECT_EQ(wizard->selectPanel->SuccessorIndex(), 1);
    wizard->selectPanel->OnNext();
    ASSERT_NE(wizard->data.cyclesModel, nullptr);
    EXPECT_EQ(wizard->data.cyclesModel->equation->Kind(), 13);
}
