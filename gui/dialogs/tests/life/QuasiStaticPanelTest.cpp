/*
 * Runs the quasi-static page within the growth parameter wizard and checks what Finish requires,
 * what it writes and which fields are enabled. A record goes in through SetParams, the page is
 * changed through its widgets and the wizard's data targets, and GetParams writes the result into
 * a record. The fixture owns the growth data and load step map that the wizards point to. Tests
 * that run the wizard reach the page through nested modal handlers, one for the kink page and one
 * for the quasi-static page.
 */
#include "gui/dialogs/life/QuasiStaticPanel.h"

#include "gui/dialogs/life/GrowthParamWizard.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/CrackGrowthData.h"

#include <memory>

using namespace FX;
using ZTools::GrowthParams;
using ZTools::LoadStepList;
using ZTools::LoadStepMap;
using Item = LoadStepList::LoadStepItem;

namespace {

class QuasiStatic : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Installs the load schedule factory, which is shared by the whole process; TearDown sets
        // it back to null so that later tests do not inherit it.
        ZTools::InstallLoadSchedule();
        Show();
        growth.EnsureStepFront(0, 0);
        // The model has three load steps, and step 2 gets sub steps 1 and 4. The expected selector
        // rows and step counts below depend on this.
        stepMap.EnsureSteps(3);
        stepMap.AddSubStep(2, 1);
        stepMap.AddSubStep(2, 4);
    }
    void TearDown() override
    {
        ZTools::FatigueLoadScheduleBase::InstallFactory(nullptr);
        GuiFixture::TearDown();
    }
    std::unique_ptr<GrowthParamWizard> MakeWizard()
    {
        // The wizard receives the addresses of the fixture's members, which outlive it because the
        // tests hold it in a local variable.
        return std::make_unique<GrowthParamWizard>(window, 2 | 4, 4, &growth, &stepMap, true, false);
    }
    // A quasi-static record whose load step map is the model's.
    GrowthParams Record()
    {
        GrowthParams record = growth_records::CompleteSubcritical();
        record.growthType = GrowthParams::QUASI_STATIC;
        // The record gets its own map object, as it owns what it holds.
        record.loadStepMap = std::make_unique<LoadStepMap>(stepMap);
        return record;
    }
    // Runs the wizard through the kink page to the quasi-static page, where
    // `onPage` acts and says whether to press Finish.
    template <class OnPage>
    bool RunToQuasiStatic(GrowthParamWizard& wizard, OnPage onPage)
    {
        // Handlers are nested in page order. The inner one is set before Next is pressed on the
        // kink page, because that press brings up the page it has to answer. It copies onPage and
        // so does not depend on the outer handler.
        GuiTest::AnswerModal([&wizard, onPage](FXWindow* kink) {
            GuiTest::AnswerModal([&wizard, onPage](FXWindow* page) {
                auto* dialog = static_cast<Z3DWizardDBox*>(page);
                if (onPage(dialog))
                    growth_records::Press(dialog->nextButton);
                else
                    growth_records::Press(dialog->cancelButton);
            });
            growth_records::Press(static_cast<Z3DWizardDBox*>(kink)->nextButton);
        });
        // Returns once the wizard has closed, with true for Finish and false for Cancel.
        const bool finished = wizard.Execute();
        EXPECT_TRUE(GuiTest::ModalAnswered());
        return finished;
    }

    ZTools::CrackGrowthData growth;
    LoadStepMap stepMap;
};

TEST_F(QuasiStatic, FinishNeedsALoadStep)
{
    auto wizard = MakeWizard();
    wizard->SetParams(Record());
    QuasiStaticPanel* panel = wizard->quasiStaticPanel;
    // The record has no quasi-static load step, so the page is incomplete even though the selector
    // stands on its first row.
    EXPECT_FALSE(panel->IsComplete());
    EXPECT_EQ(panel->loadSteps->getCurrent(), 0);

    GrowthParams withStep = Record();
    withStep.quasiStaticLoads.items.Append(Item(2, LoadStepList::SUB_FINAL, 1.5, 1.0, 0.0));
    wizard->SetParams(withStep);
    EXPECT_TRUE(panel->IsComplete());
    // Rows count from 0 and load steps from 1, so step 2 is row 1.
    EXPECT_EQ(panel->loadSteps->getCurrent(), 1);
    EXPECT_STREQ(panel->loadSteps->subStepValue->getText().text(), "FINAL");

    // Without a step Finish stays disabled on the page.
    wizard->SetParams(Record());
    const bool finished = RunToQuasiStatic(*wizard, [](Z3DWizardDBox* page) {
        // FOX sends update messages when the application is idle. They are sent by hand here so
        // that the button's state is current when it is read.
        page->nextButton->handle(page->nextButton, FXSEL(SEL_UPDATE, 0), nullptr);
        page->handle(page->nextButton, FXSEL(SEL_UPDATE, page->nextButton->getSelector()), nullptr);
        EXPECT_FALSE(page->nextButton->isEnabled());
        return false;
    });
    EXPECT_FALSE(finished);
}

TEST_F(QuasiStatic, FinishWritesTheQuasiStaticItemsAndLeavesTheRest)
{
    auto wizard = MakeWizard();
    GrowthParams record = Record();
    record.quasiStaticN = -1.0;   // unset: the page shows 2
    // These plain pointers only observe. Comparing them at the end shows that the record still
    // holds the very same objects and not equal copies.
    const ZTools::FatigueLoadScheduleBase* schedule = record.loadSchedule.get();
    const ZTools::CrackGrowthRate* rate = record.CurrentGrowthRate();
    wizard->SetParams(record);
    EXPECT_DOUBLE_EQ(wizard->data.quasiStaticN.value, 2.0);

    const bool finished = RunToQuasiStatic(*wizard, [&wizard](Z3DWizardDBox*) {
        QuasiStaticPanel* panel = wizard->quasiStaticPanel;
        // The user picks steps and the page's values.
        LoadStepMap map = panel->loadSteps->StepMap();
        // The map taken from the selector has steps 1 to 3, and this adds step 4. One of the
        // picked items refers to step 4, so the extended map has to be handed to SetSteps along
        // with the picks.
        map.AddCftLoadStep(2, "m.cdb", "s.str", 1, 0, false, -1);
        LoadStepList picked;
        picked.items.Append(Item(2, 3, 0.75, 1.0, 0.0));
        picked.items.Append(Item(4, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        panel->loadSteps->SetSteps(picked, map, 4);
        wizard->data.quasiStaticN.Set(3.5);
        wizard->data.equivType.Set(1);
        wizard->data.equivSign.Set(4);
        wizard->data.gammaII.Set(0.8);
        wizard->data.gammaIII.Set(0.6);
        return true;
    });
    ASSERT_TRUE(finished);
    // Writes into the record that was loaded, so fields the page does not handle can be checked
    // for having stayed as they were.
    wizard->GetParams(record);
    EXPECT_EQ(record.growthType, GrowthParams::QUASI_STATIC);
    EXPECT_DOUBLE_EQ(record.quasiStaticN, 3.5);
    ASSERT_EQ(record.quasiStaticLoads.items.Count(), 2);
    EXPECT_EQ(record.quasiStaticLoads.items[0].step, 2);
    EXPECT_EQ(record.quasiStaticLoads.items[0].subStep, 3);
    EXPECT_DOUBLE_EQ(record.quasiStaticLoads.items[0].scale, 0.75);
    EXPECT_EQ(record.quasiStaticLoads.items[1].step, 4);
    EXPECT_EQ(record.equivType, 1);
    EXPECT_EQ(record.signSource, 4);
    EXPECT_DOUBLE_EQ(record.gammaII, 0.8);
    EXPECT_DOUBLE_EQ(record.gammaIII, 0.6);
    ASSERT_TRUE(record.loadStepMap);
    // Three model steps and the added one make 4.
    EXPECT_EQ(record.loadStepMap->NumLoadSteps(), 4);
    EXPECT_TRUE(record.loadStepMap->HasCft(4));
    EXPECT_EQ(record.loadSchedule.get(), schedule);
    EXPECT_EQ(record.CurrentGrowthRate(), rate);
}

TEST_F(QuasiStatic, OnlyTheSquareRootEquivalenceEnablesTheGammasAndTheSign)
{
    auto wizard = MakeWizard();
    wizard->SetParams(Record());
    QuasiStaticPanel* panel = wizard->quasiStaticPanel;
    // With an empty group the loop below would check nothing and still pass.
    ASSERT_FALSE(panel->equivGroup->widgets.Count() == 0);
    // The order enters and leaves type 1 from both neighbours, so the widgets must be switched off
    // again as well as on.
    for (int type : {0, 1, 2, 1, 0}) {
        SCOPED_TRACE(type);
        wizard->data.equivType.Set(type);
        for (FXWindow* widget : panel->equivGroup->widgets)
            EXPECT_EQ(widget->isEnabled() != 0, type == 1);
    }
}

TEST_F(QuasiStatic, TheSelectorOffersAddCftOnlyWhenAllowed)
{
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        // Whether a step may be added is fixed when the wizard is built, so each value needs a new
        // wizard.
        GrowthParamWizard wizard(window, 2, 2, &growth, &stepMap, allow, false);
        EXPECT_EQ(wizard.quasiStaticPanel->loadSteps->addCft, allow);
        EXPECT_EQ(wizard.quasiStaticPanel->loadSteps->solverCodes, 2);
    }
}

} // namespace
