/*
 * Drives the growth plan wizard in a live window and checks both what its panel shows for a plan
 * and what it hands back. A test builds the wizard for one growth and extension type, loads a plan
 * with SetPlan or works the panel's widgets, then looks at the panel directly or through GetPlan.
 * GetPlan writes into a plan the caller supplies, so some tests preset its fields to see which
 * ones survive. The dialogs are modal, so an answer has to be registered before the command that
 * opens the dialog.
 */
#include "gui/dialogs/growth/GrowthPlanWizard.h"

#include "gui/dialogs/growth/UserGrowthStepPanel.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::GrowthParams;
using ZTools::GrowthPlan;
using ZTools::List;

namespace {

// SetUp shows the window but builds no wizard, because the growth type given at construction
// decides which groups the panel has. A test must call Make before it touches `wizard` or `panel`,
// which are null until then.
class PlanWizard : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked again before going on to show the window.
        if (HasFatalFailure())
            return;
        Show();
    }
    void Make(int growthType, int extendType = GrowthParams::DIST)
    {
        GrowthParams params;
        params.growthType = growthType;
        params.extendType = extendType;
        wizard = std::make_unique<GrowthPlanWizard>(window, "Growth plan", params);
        wizard->create();
        // Borrowed from the wizard, which the fixture owns, so the pointer is good only as long as
        // that wizard lives.
        panel = wizard->panel;
    }
    bool FinishEnabled()
    {
        // The update handler sets the state of the button passed as sender. Sending the message by
        // hand gives the current answer without waiting for the toolkit's idle-time update.
        wizard->handle(wizard->finishButton, FXSEL(SEL_UPDATE, FXDialogBox::ID_ACCEPT), nullptr);
        return wizard->finishButton->isEnabled() != 0;
    }
    std::vector<std::string> TableCells() const
    {
        std::vector<std::string> cells;
        for (int r = 0; r < panel->stepTable->getNumRows(); ++r)
            cells.push_back(panel->stepTable->getItemText(r, 0).text());
        return cells;
    }
    void WriteFile(const std::string& name, const char* text)
    {
        // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end
        // of the statement, so the file is complete before a dialog reads it.
        std::ofstream(GuiTest::HomeDirectory() + "/" + name, std::ios::binary) << text;
    }
    std::unique_ptr<GrowthPlanWizard> wizard;
    GrowthPlanPanel* panel = nullptr;
};

// The labels or fields of a criteria row: the button's next siblings.
FXWindow* CriteriaRowWidget(FXWindow* button, int k)
{
    // With k = 0 this is the button itself, with 1 the row's label and with 2 its field. Each step
    // goes through the previous sibling, so k must stay within the row.
    FXWindow* w = button;
    for (int i = 0; i < k; ++i)
        w = w->getNext();
    return w;
}

TEST_F(PlanWizard, FatigueGrowthWithTheDefaultCriteria)
{
    Make(GrowthParams::SUBCRITICAL);
    const GrowthPlan defaults;
    wizard->SetPlan(defaults);
    ASSERT_EQ(panel->criteriaButtons.Count(), 8);
    // The first three criteria are ticked and greyed, so the user cannot take them away; row 3 is
    // the first that can be changed.
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(panel->criteriaButtons[k]->getCheck());
        EXPECT_FALSE(panel->criteriaButtons[k]->isEnabled());
    }
    EXPECT_EQ(std::string(panel->criteriaButtons[3]->getText().text()), "Crack front extension failure");
    EXPECT_TRUE(panel->criteriaButtons[3]->getCheck());
    EXPECT_TRUE(panel->criteriaButtons[3]->isEnabled());
    for (int k = 4; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(panel->criteriaButtons[k]->getCheck());
        EXPECT_TRUE(panel->criteriaButtons[k]->isEnabled());
        EXPECT_FALSE(CriteriaRowWidget(panel->criteriaButtons[k], 1)->isEnabled());   // label
        EXPECT_FALSE(CriteriaRowWidget(panel->criteriaButtons[k], 2)->isEnabled());   // field
    }
    GrowthPlan back;
    // Nothing was edited since SetPlan, so this is the default plan's set of criteria after a
    // round trip through the check boxes.
    wizard->GetPlan(back);
    EXPECT_EQ(back.stopCriteria, 0x1035);

    // Ticking a limit enables its row.
    panel->use_max_time.Set(true);
    EXPECT_TRUE(CriteriaRowWidget(panel->criteriaButtons[6], 2)->isEnabled());
}

TEST_F(PlanWizard, LimitsAndMaxSteps)
{
    Make(GrowthParams::SUBCRITICAL);
    GrowthPlan plan;
    // Only one bit of the extension failure pair is given here. The box has no half state, so
    // GetPlan further down returns the whole FAILED_GROWTH.
    plan.stopCriteria = GrowthPlan::FULL_SCHED | GrowthPlan::MAX_STEPS | GrowthPlan::MAX_CYCLES | 0x20;
    plan.numSteps = 12;
    plan.maxCycles = 1e6;
    plan.maxTime = 7.5;
    wizard->SetPlan(plan);
    EXPECT_FALSE(panel->critical_k.value);   // unticked, and still greyed
    EXPECT_FALSE(panel->criteriaButtons[1]->isEnabled());
    EXPECT_TRUE(panel->extension_failure.value);   // one of the two bits ticks it
    EXPECT_DOUBLE_EQ(panel->max_cycles.value, 1e6);
    EXPECT_DOUBLE_EQ(panel->max_time.value, 0.0);   // an unticked limit is not loaded

    // The result matches the larger of the caller's maxSteps and the 12 steps loaded above: 20
    // against 12 stays 20, while 0 against 12 becomes 12.
    for (const auto& [maxSteps, expected] : {std::pair{20, 20}, std::pair{0, 12}}) {
        GrowthPlan back;
        back.maxSteps = maxSteps;
        // These two values belong to limits whose boxes are unticked. GetPlan must leave them
        // alone, so they are preset to numbers that the panel does not hold.
        back.maxTime = 3.0;
        back.maxDepth = 0.25;
        panel->max_time.Set(99.0);   // typed, but the box stays unticked
        wizard->GetPlan(back);
        EXPECT_EQ(back.maxSteps, expected);
        EXPECT_EQ(back.stopCriteria, GrowthPlan::FULL_SCHED | GrowthPlan::MAX_STEPS | GrowthPlan::MAX_CYCLES |
                                         GrowthPlan::FAILED_GROWTH);
        EXPECT_DOUBLE_EQ(back.maxCycles, 1e6);
        EXPECT_DOUBLE_EQ(back.maxTime, 3.0);
        EXPECT_DOUBLE_EQ(back.maxDepth, 0.25);
    }

    // A plan without criteria leaves the boxes as they were.
    GrowthPlan none;
    none.stopCriteria = 0;
    wizard->SetPlan(none);
    // Both boxes were ticked by the first plan, so a SetPlan that cleared them on zero criteria
    // would show up here.
    EXPECT_TRUE(panel->use_max_steps.value);
    EXPECT_TRUE(panel->use_max_cycles.value);
}

TEST_F(PlanWizard, QuasiStaticHasNoCriteriaAndKeepsAComputedStepType)
{
    // For quasi-static growth the criteria group is never made, so its pointer stays null; the
    // extension type still chooses the caption of the increment group.
    Make(GrowthParams::QUASI_STATIC, GrowthParams::CYCLES);
    EXPECT_EQ(panel->criteriaGroup, nullptr);
    EXPECT_EQ(std::string(panel->incrementGroup->getText().text()), "Specified cycles crack growth steps");
    GrowthPlan plan;
    plan.stopCriteria = GrowthPlan::MAX_STEPS;
    plan.numSteps = 7;
    plan.maxSteps = 3;
    plan.stepType = GrowthPlan::COMPUTED_STEPS;
    wizard->SetPlan(plan);
    // The count row: the label and the field showing num_steps.
    auto* countRow = static_cast<FXComposite*>(panel->incrementGroup->getFirst()->getFirst());
    // The row is found by its position in the widget tree. If the layout changes, the cast gives
    // null and the assertion stops the test before the label is used.
    auto* label = dynamic_cast<FXLabel*>(countRow->getFirst());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getText().text()), "Number of Crack Growth Steps = ");
    EXPECT_EQ(std::string(static_cast<FXTextField*>(label->getNext())->getText().text()), "7");
    EXPECT_TRUE(FinishEnabled());
    // Starting from a copy gives GetPlan a stop criteria value to preserve, since this panel has
    // no boxes to build one from.
    GrowthPlan back = plan;
    wizard->GetPlan(back);
    EXPECT_EQ(back.stepType, 3);
    EXPECT_EQ(back.stopCriteria, GrowthPlan::MAX_STEPS);
    // The plan came in with maxSteps 3 but 7 steps, and the limit is raised to 7 even though there
    // are no criteria on the panel.
    EXPECT_EQ(back.maxSteps, 7);
}

TEST_F(PlanWizard, UnknownExtensionTypeLeavesTheTextsEmpty)
{
    // 9 is an extension type for which the panel has no wording. The wizard must still be built,
    // with a blank group caption.
    Make(GrowthParams::SUBCRITICAL, 9);
    EXPECT_EQ(std::string(panel->incrementGroup->getText().text()), "");
}

TEST_F(PlanWizard, UserStepsFromAFile)
{
    Make(GrowthParams::SUBCRITICAL);
    panel->step_type.Set(GrowthPlan::USER_STEPS);
    // User steps are selected but none exist yet, so Finish stays off until a file or the define
    // dialog supplies some.
    EXPECT_FALSE(FinishEnabled());
    EXPECT_TRUE(panel->defineButton->isEnabled());

    // A blank line, a trailing space and leading spaces are all accepted, and the file yields
    // three steps.
    WriteFile("steps.txt", "0.01\n\n0.02 \n  0.03\n");
    growth_testing::AnswerOpenFile("steps.txt");
    growth_records::Press(panel->readButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Cells are padded on the left to twelve characters, so the four of "0.01" follow eight
    // spaces.
    EXPECT_EQ(TableCells(), (std::vector<std::string>{"        0.01", "        0.02", "        0.03"}));
    EXPECT_TRUE(panel->tableRow->shown());
    EXPECT_FALSE(panel->buttonsRow->shown());
    EXPECT_EQ(panel->num_steps.value, 3);
    EXPECT_TRUE(FinishEnabled());

    // The first text begins with a valid number and fails on what follows it; the second is empty
    // and has its own message.
    const struct {
        const char* text;
        const char* message;
    } bad[] = {{"0.01 mm\n", "Format error in file (%s)"}, {"", "No crack increments read from file (%s)"}};
    for (const auto& c : bad) {
        SCOPED_TRACE(c.message);
        WriteFile("bad.txt", c.text);
        growth_testing::Message seen;
        growth_testing::AnswerOpenFile("bad.txt", [&seen] { growth_testing::AnswerMessage(&seen); });
        panel->handle(panel, FXSEL(SEL_COMMAND, GrowthPlanPanel::ID_READ_STEPS), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen.caption, "File Format Error");
        const std::string path = GuiTest::HomeDirectory() + "/bad.txt";
        EXPECT_EQ(seen.text, ZTools::String::FormatUnbounded(c.message, path.c_str()).CStr());
        // The three steps read earlier survive a failed read, so "0.01 mm" must not leave its
        // leading 0.01 behind.
        EXPECT_EQ(panel->user_steps.Count(), 3);
        EXPECT_EQ(panel->num_steps.value, 3);
    }
    // A directory chosen in the file dialog opens; reading it fails.
    growth_testing::Message seen;
    growth_testing::AnswerOpenFile("", [&seen] { growth_testing::AnswerMessage(&seen); });
    growth_records::Press(panel->readButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(seen.caption, "File read Error");
    EXPECT_EQ(panel->user_steps.Count(), 3);

    GrowthPlan back;
    // After three failed reads the plan still receives the numbers of the first file, in file
    // order.
    wizard->GetPlan(back);
    EXPECT_EQ(back.numSteps, 3);
    EXPECT_EQ(std::vector<double>(back.userSteps.begin(), back.userSteps.end()),
              (std::vector<double>{0.01, 0.02, 0.03}));
}

TEST_F(PlanWizard, DefineStepsAndEdit)
{
    Make(GrowthParams::SUBCRITICAL, GrowthParams::TIME);
    panel->step_type.Set(GrowthPlan::USER_STEPS);
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = static_cast<Z3DDialogBox*>(modal);
        auto* steps = dynamic_cast<UserGrowthStepPanel*>(dialog->Panel());
        ASSERT_NE(steps, nullptr);
        // The count comes first because the table needs its eleven rows before row 10 can be
        // written.
        steps->step_count.Set(11);
        for (int r = 0; r < 11; ++r)
            steps->table->setItemText(r, 0, FXString(ZTools::String::Format("%d", r + 1).CStr()));
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    growth_records::Press(panel->defineButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->num_steps.value, 11);
    // Eleven steps are one more than the ten rows the table shows, so the vertical scroll bar is
    // forced on.
    EXPECT_EQ(panel->stepTable->getVisibleRows(), 10);
    EXPECT_EQ(panel->stepTable->getScrollStyle() & VSCROLLER_ALWAYS, FXuint(VSCROLLER_ALWAYS));

    // Edit opens the dialog on the steps; accepting an empty list sets the count to 0.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = static_cast<Z3DDialogBox*>(modal);
        auto* steps = static_cast<UserGrowthStepPanel*>(dialog->Panel());
        // A count of 11 shows that the dialog was filled from the panel's steps and did not start
        // empty.
        EXPECT_EQ(steps->step_count.value, 11);
        steps->step_count.Set(0);
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    growth_records::Press(panel->editButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->num_steps.value, 0);
    EXPECT_EQ(panel->user_steps.Count(), 0);
    EXPECT_FALSE(FinishEnabled());
}

TEST_F(PlanWizard, FinishingReturnsTrue)
{
    Make(GrowthParams::SUBCRITICAL);
    wizard->SetPlan(GrowthPlan());
    // execute blocks in its own event loop until the accept command ends it, so the answer is
    // registered first.
    GuiTest::AnswerModal([this](FXWindow*) {
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    EXPECT_TRUE(wizard->execute(PLACEMENT_OWNER));
}

} // namespace
