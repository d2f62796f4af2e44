/*
 * Covers the choice of load steps: the display that shows a selection, the panel that picks one
 * step, and the table that sums several. A step map and a step list are handed in through SetData,
 * SetStep or SetSteps, and the result is read back from GetResult or from the display. Sub-steps
 * travel as numbers or as special codes such as SUB_FINAL, and much of the checking is that the
 * codes survive the trip through list entries and cell texts. The dialog tests register nested
 * modal answers before sending the command that opens the first dialog.
 */
#include "gui/dialogs/loads/LoadStepDisplay.h"

#include "gui/dialogs/loads/ExternalCFTPanel.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::LoadStepList;
using ZTools::LoadStepMap;
using ZTools::String;
using Item = LoadStepList::LoadStepItem;
using StepTexts = std::vector<std::string>;

namespace steps_test {

// Four steps; step 2 has sub-steps 1 to 5, step 3 carries outside tractions.
LoadStepMap FourSteps()
{
    // EnsureSteps takes the total wanted, not a number to add. Two steps are made, the outside one
    // is appended as step 3, and the last call brings the total to four. Another order would give
    // the outside step another number.
    LoadStepMap map;
    map.EnsureSteps(2);
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 5);
    map.AddCftLoadStep(2, String("m.cdb"), String("s.str"), 1, 0, false, -1);
    map.EnsureSteps(4);
    return map;
}

LoadStepList ListOf(std::initializer_list<Item> items)
{
    LoadStepList list;
    for (const Item& item : items)
        list.items.Append(item);
    return list;
}

StepTexts Row(FXTable* table, int row)
{
    // The three columns are the step, its sub-step and its multiplier.
    StepTexts out;
    for (int c = 0; c < 3; ++c)
        out.push_back(table->getItemText(row, c).text());
    return out;
}

Z3DDialogBox* Box(FXWindow* modal)
{
    // Gives null for a modal window that is no dialog box, which the handlers can assert on.
    return dynamic_cast<Z3DDialogBox*>(modal);
}

} // namespace steps_test

namespace {

using loading_test::Press;
using steps_test::Box;
using steps_test::FourSteps;
using steps_test::ListOf;

// Holds the map and the flag and builds the widget a test asks for. Unlike the display, the
// single-step panel is used here without any flag.
class LoadSteps : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Rebuilt for every test, since some tests change the map.
        map = FourSteps();
    }
    LoadStepDisplay* Display(FXuint options)
    {
        auto* display = new LoadStepDisplay(&changed, 2 | 4, window, options);
        // Widgets added to a FOX window need create before they can be used on screen, so it is
        // called after the new child is in place.
        window->create();
        return display;
    }
    LoadStepSinglePanel* Single(bool listMode, bool addCft, bool offerMax, const LoadStepList& list)
    {
        auto* panel = new LoadStepSinglePanel(window, 2);
        // Set before SetData, which fills the lists: list mode decides whether ALL is offered.
        panel->listMode = listMode;
        window->create();
        panel->SetData(list, map, 2, addCft, offerMax);
        return panel;
    }

    LoadStepMap map;
    ZTools::ObsValue<bool> changed{false};
};

// The display has three pages: 0 for no selection, 1 for a single step, 2 for a list.
TEST_F(LoadSteps, TheDisplayShowsOneStepOrTheListOfSeveral)
{
    LoadStepDisplay* display = Display(0);
    EXPECT_EQ(display->getCurrent(), 0);

    // Step 3 carries outside tractions, hence the prefix, and has no sub-steps, so that field is
    // dashed and greyed.
    display->SetStep(Item(3, LoadStepList::SUB_NONE, 1.5, 1.0, 0.0), map, 2);
    EXPECT_EQ(display->getCurrent(), 1);
    EXPECT_STREQ(display->stepValue->getText().text(), "(CFT) 3");
    EXPECT_STREQ(display->subStepValue->getText().text(), "----");
    EXPECT_FALSE(display->subStepValue->isEnabled());
    EXPECT_STREQ(display->multiplierValue->getText().text(), String::Format("%10.4g", 1.5).CStr());

    display->SetStep(Item(2, 4, 0.123456, 1.0, 0.0), map, 2);
    EXPECT_STREQ(display->stepValue->getText().text(), "2");
    EXPECT_STREQ(display->subStepValue->getText().text(), "4");
    EXPECT_TRUE(display->subStepValue->isEnabled());
    // The multiplier is shown ten characters wide with four significant digits: 0.123456 becomes
    // 0.1235 after four blanks. The stored value is not touched by this.
    EXPECT_STREQ(display->multiplierValue->getText().text(), "    0.1235");

    // The list text names the steps and sub-steps only; the multiplier of 2 on step 1 does not
    // appear. A step without sub-steps is written as its bare number.
    display->SetSteps(ListOf({Item(1, LoadStepList::SUB_NONE, 2.0, 1.0, 0.0), Item(2, LoadStepList::SUB_FINAL, 1, 1, 0),
                              Item(3, LoadStepList::SUB_ALL, 1, 1, 0), Item(4, 7, 1, 1, 0)}),
                       map, 2);
    EXPECT_EQ(display->getCurrent(), 2);
    EXPECT_STREQ(display->listValue->getText().text(), "1, 2:FINAL, 3:ALL, 4:7");
    EXPECT_FALSE(changed.value);

    // A step below 1 selects nothing.
    display->SetStep(Item(), map, 2);
    EXPECT_EQ(display->getCurrent(), 0);
}

// The two switches of the panel, with the sub-step entries they should produce for step 2.
struct SubStepCase {
    bool listMode;
    bool offerMax;
    StepTexts entries;
    int lastCode;   // the code of the entry after FINAL, or 0 when there is none
};

TEST_F(LoadSteps, TheSingleStepPanelListsTheSubStepsAndGivesTheirCodes)
{
    // List mode adds ALL, offerMax adds MAX, and with neither the entries end at FINAL.
    const SubStepCase cases[] = {
        {true, false, {"1", "2", "3", "4", "5", "FINAL", "ALL"}, LoadStepList::SUB_ALL},
        {false, true, {"1", "2", "3", "4", "5", "FINAL", "MAX"}, LoadStepList::SUB_MAX},
        {false, false, {"1", "2", "3", "4", "5", "FINAL"}, 0},
    };
    for (const SubStepCase& c : cases) {
        SCOPED_TRACE(c.entries.back());
        LoadStepSinglePanel* panel = Single(c.listMode, false, c.offerMax, LoadStepList());
        EXPECT_EQ(loads_test::Items(panel->stepList), (StepTexts{"1", "2", "(CFT) 3", "4"}));
        // Entry 1 is step 2, counting from 0. TRUE makes the list notify its target, without which
        // the sub-step list would not follow.
        panel->stepList->setCurrentItem(1, TRUE);
        EXPECT_EQ(loads_test::Items(panel->subStepList), c.entries);
        EXPECT_TRUE(panel->subStepList->isEnabled());

        // Entry 2 is sub-step 3, since entries count from 0. After the five numbers, entry 5 is
        // FINAL, which gives a code and not the number 6.
        panel->subStepList->setCurrentItem(2, TRUE);
        EXPECT_EQ(panel->GetResult()->first->subStep, 3);
        panel->subStepList->setCurrentItem(5, TRUE);
        EXPECT_EQ(panel->GetResult()->first->subStep, LoadStepList::SUB_FINAL);
        if (c.lastCode != 0) {
            // Entry 6 exists only when ALL or MAX is offered.
            panel->subStepList->setCurrentItem(6, TRUE);
            EXPECT_EQ(panel->GetResult()->first->subStep, c.lastCode);
        }
        EXPECT_EQ(panel->GetResult()->first->step, 2);

        // A step without sub-steps shows "--", disabled, and gives -1.
        panel->stepList->setCurrentItem(0, TRUE);
        EXPECT_EQ(loads_test::Items(panel->subStepList), StepTexts{"--"});
        EXPECT_FALSE(panel->subStepList->isEnabled());
        EXPECT_EQ(panel->GetResult()->first->subStep, LoadStepList::SUB_NONE);
        // Deleted so that the next case starts without this panel in the window.
        delete panel;
    }
}

// Puts a selection in and reads it out again without touching the lists.
TEST_F(LoadSteps, AReopenedSelectionKeepsItsSubStepCode)
{
    // Two codes and one plain number, as each is found again in a different way among the entries.
    const int codes[] = {LoadStepList::SUB_FINAL, LoadStepList::SUB_ALL, 4};
    for (int code : codes) {
        SCOPED_TRACE(code);
        Item item(2, code, 1.0, 1.0, 0.0);
        LoadStepSinglePanel* panel = Single(true, false, false, ListOf({item}));
        EXPECT_EQ(panel->GetResult()->first->subStep, code);
        delete panel;
    }
    // SUB_MAX has to come back even though this panel is opened with offerMax false.
    Item max(2, LoadStepList::SUB_MAX, 1.0, 1.0, 0.0);
    max.maxChoice = 1;
    LoadStepSinglePanel* panel = Single(false, false, false, ListOf({max}));
    EXPECT_EQ(panel->GetResult()->first->subStep, LoadStepList::SUB_MAX);
}

TEST_F(LoadSteps, APendingLastStepIsNotListedAndAnEmptyListGivesNothing)
{
    // With step 4 pending the list goes from step 3 straight to the entry for adding an outside
    // step.
    map.SetPending(4);
    LoadStepSinglePanel* panel = Single(false, true, false, LoadStepList());
    EXPECT_EQ(loads_test::Items(panel->stepList), (StepTexts{"1", "2", "(CFT) 3", "Add CFT"}));
    delete panel;

    map = LoadStepMap();
    panel = Single(false, false, false, LoadStepList());
    EXPECT_EQ(panel->stepList->getNumItems(), 0);
    // With no steps there is nothing to select, so the result is empty and must be tested before
    // its members are read.
    EXPECT_FALSE(panel->GetResult());
}

// Both passes use the same display, the cancelled one first, so the second also shows that the
// cancel left it usable.
TEST_F(LoadSteps, AddCftCancelledChangesNothingAndAcceptedAddsAnOutsideStep)
{
    // With these options the dialog has no plain accept button, which the handler checks.
    LoadStepDisplay* display = Display(LOADSTEP_ADD_CFT | LOADSTEP_SINGLE_ONLY);
    // The solver code 4 given here is the one the outside mesh panel must start with.
    display->SetStep(Item(1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0), map, 4);
    for (bool acceptOutside : {false, true}) {
        SCOPED_TRACE(acceptOutside);
        GuiTest::AnswerModal([acceptOutside](FXWindow* modal) {
            Z3DDialogBox* box = Box(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->plainAcceptButton, nullptr);
            auto* panel = dynamic_cast<LoadStepSinglePanel*>(box->container->getFirst());
            ASSERT_NE(panel, nullptr);
            // The entry for adding is the last one. Choosing it opens nothing yet; the outside
            // dialog comes with the accept button, so its answer is registered in between.
            panel->stepList->setCurrentItem(panel->stepList->getNumItems() - 1, TRUE);
            GuiTest::AnswerModal([acceptOutside](FXWindow* outside) {
                Z3DDialogBox* cftBox = Box(outside);
                ASSERT_NE(cftBox, nullptr);
                EXPECT_STREQ(cftBox->getTitle().text(), "Select external mesh information");
                auto* cft = dynamic_cast<ExternalCFTPanel*>(cftBox->container->getFirst());
                ASSERT_NE(cft, nullptr);
                EXPECT_EQ(cft->solverChoice.value, 4);
                if (!acceptOutside) {
                    Press(cftBox->cancelButton);
                    return;
                }
                // Both file names are entered before accepting, as the new step is made from them.
                cft->meshFile.Set("part.inp");
                cft->resultFile.Set("part.dtp");
                Press(cftBox->acceptButton);
            });
            Press(box->acceptButton);
        });
        // The select button is passed as sender and the command sent directly, in place of a
        // click.
        display->handle(display->selectButton, FXSEL(SEL_COMMAND, LoadStepDisplay::ID_EDIT_STEP), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        if (!acceptOutside) {
            EXPECT_FALSE(changed.value);
            // The map still has four steps and step 1 stays selected.
            EXPECT_EQ(display->StepMap().NumLoadSteps(), 4);
            EXPECT_EQ(display->Steps().items[0].step, 1);
            continue;
        }
        EXPECT_TRUE(changed.value);
        // The new step goes to the end, 4 + 1 = 5, and becomes the selection at once.
        EXPECT_EQ(display->StepMap().NumLoadSteps(), 5);
        EXPECT_EQ(display->Steps().items[0].step, 5);
        EXPECT_TRUE(display->StepMap().HasCft(5));
        EXPECT_STREQ(display->stepValue->getText().text(), "(CFT) 5");
    }
}

// Opens the choice with nothing selected and goes on to the table, where the rows are accepted as
// offered.
TEST_F(LoadSteps, TheSumDialogStartsWithOneRowPerStepOfTheMap)
{
    LoadStepDisplay* display = Display(0);
    display->SetSteps(LoadStepList(), map, 2);
    GuiTest::AnswerModal([](FXWindow* modal) {
        Z3DDialogBox* box = Box(modal);
        ASSERT_NE(box, nullptr);
        // In this dialog the accept button carries another label, and pressing it leads to the sum
        // table.
        EXPECT_STREQ(box->acceptButton->getText().text(), "Sum multiple steps");
        GuiTest::AnswerModal([](FXWindow* second) {
            Z3DDialogBox* sumBox = Box(second);
            ASSERT_NE(sumBox, nullptr);
            EXPECT_STREQ(sumBox->getTitle().text(), "Select load steps");
            auto* sum = dynamic_cast<LoadStepSumPanel*>(sumBox->container->getFirst());
            ASSERT_NE(sum, nullptr);
            ASSERT_EQ(sum->table->getNumRows(), 4);
            // A step without sub-steps starts with dashes and one with sub-steps starts at FINAL,
            // as step 2 does. Each multiplier starts at 1, padded to ten characters.
            EXPECT_EQ(steps_test::Row(sum->table, 0), (StepTexts{"1", "----", "         1"}));
            EXPECT_EQ(steps_test::Row(sum->table, 1), (StepTexts{"2", "FINAL", "         1"}));
            EXPECT_EQ(steps_test::Row(sum->table, 2), (StepTexts{"(CFT) 3", "----", "         1"}));
            // The default rows are all valid, so they can be accepted without an edit.
            EXPECT_TRUE(sum->IsComplete());
            Press(sumBox->acceptButton);
        });
        Press(box->acceptButton);
    });
    display->handle(display->selectButton, FXSEL(SEL_COMMAND, LoadStepDisplay::ID_SELECT), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(changed.value);
    EXPECT_EQ(display->getCurrent(), 2);
    // Even with default multipliers the accepted rows are shown as a list, with the sub-step named
    // only for step 2.
    EXPECT_STREQ(display->listValue->getText().text(), "1, 2:FINAL, 3, 4");
}

// Neither list nor map offers a step here, so the panel falls back to three rows to be filled in.
TEST_F(LoadSteps, ASumPanelWithoutStepsMarksThreeRowsAndStaysIncomplete)
{
    auto* box = new Z3DDialogBox(window, "Select load steps");
    auto* sum = new LoadStepSumPanel(box->container, 2, box);
    // The window and the box are created before SetData fills the table.
    window->create();
    box->create();
    sum->SetData(LoadStepList(), LoadStepMap(), 2, false);
    ASSERT_EQ(sum->table->getNumRows(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(sum->table->getItemIcon(r, 0), nullptr) << r;
    EXPECT_FALSE(sum->IsComplete());
    // FOX sends this update when the application is idle. No event loop runs here, so it is sent
    // by hand to let the button follow the panel's state.
    box->handle(box->acceptButton, FXSEL(SEL_UPDATE, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    EXPECT_FALSE(box->acceptButton->isEnabled());

    // A negative number of steps counts as none.
    sum->numberOfSteps.Set(-2);
    EXPECT_EQ(sum->table->getNumRows(), 0);
}

// Shrinks the table and grows it again, then edits some cells and leaves others.
TEST_F(LoadSteps, FewerRowsAndBackKeepTheFirstRowsAndTheirFullValues)
{
    auto* box = new Z3DDialogBox(window, "Select load steps");
    auto* sum = new LoadStepSumPanel(box->container, 2, box);
    window->create();
    box->create();
    // These values have more digits than the table shows, so a result read back from the cell text
    // would differ: 1.23456789 would come back as 1.235.
    Item precise(1, LoadStepList::SUB_NONE, 1.23456789, 2.5, -0.000123456);
    sum->SetData(ListOf({precise, Item(2, 3, 2.0, 1.0, 0.0), Item(3, LoadStepList::SUB_NONE, 1, 1, 0),
                         Item(4, LoadStepList::SUB_NONE, 1, 1, 0)}),
                 map, 2, false);
    ASSERT_EQ(sum->table->getNumRows(), 4);
    // Rows 3 and 4 are dropped here, and growing back to 4 brings empty rows, not the old steps.
    sum->numberOfSteps.Set(2);
    EXPECT_EQ(sum->table->getNumRows(), 2);
    EXPECT_TRUE(sum->IsComplete());
    sum->numberOfSteps.Set(4);
    ASSERT_EQ(sum->table->getNumRows(), 4);
    EXPECT_EQ(steps_test::Row(sum->table, 1), (StepTexts{"2", "3", "         2"}));
    // Only the two regrown rows carry the mark, and they hold the panel incomplete.
    EXPECT_NE(sum->table->getItemIcon(2, 0), nullptr);
    EXPECT_NE(sum->table->getItemIcon(3, 0), nullptr);
    EXPECT_FALSE(sum->IsComplete());

    // Unedited cells keep the stored values; an edited one takes its text.
    sum->table->setItemText(1, 2, "0.5");
    // The prefix is skipped when the cell is read, which leaves step 7. The dashes below read as
    // SUB_NONE.
    sum->table->setItemText(2, 0, "(CFT) 7");
    sum->table->setItemText(2, 1, "----");
    const LoadStepList& result = *sum->GetResult().first;
    EXPECT_DOUBLE_EQ(result.items[0].scale, 1.23456789);
    EXPECT_DOUBLE_EQ(result.items[0].tempMult, 2.5);
    EXPECT_DOUBLE_EQ(result.items[0].tempOffset, -0.000123456);
    // The new text replaces the stored multiplier of 2, while the sub-step of the same row stays
    // 3.
    EXPECT_DOUBLE_EQ(result.items[1].scale, 0.5);
    EXPECT_EQ(result.items[1].subStep, 3);
    EXPECT_EQ(result.items[2].step, 7);
    EXPECT_EQ(result.items[2].subStep, LoadStepList::SUB_NONE);
}

// Starts from a single step, so the table has something to carry over.
TEST_F(LoadSteps, AnEditedSingleStepTurnedIntoSeveralStartsWithTwoRows)
{
    LoadStepDisplay* display = Display(LOADSTEP_MULTIPLE);
    display->SetStep(Item(2, 4, 1.0, 1.0, 0.0), map, 2);
    GuiTest::AnswerModal([](FXWindow* modal) {
        Z3DDialogBox* box = Box(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->getTitle().text(), "Edit load step");
        EXPECT_STREQ(box->acceptButton->getText().text(), "Multiple steps");
        GuiTest::AnswerModal([](FXWindow* second) {
            auto* sum = dynamic_cast<LoadStepSumPanel*>(Box(second)->container->getFirst());
            ASSERT_NE(sum, nullptr);
            // The first row takes the current step with its sub-step and is not marked. The second
            // is empty and marked, since a sum wants another step.
            ASSERT_EQ(sum->table->getNumRows(), 2);
            EXPECT_EQ(steps_test::Row(sum->table, 0), (StepTexts{"2", "4", "         1"}));
            EXPECT_EQ(sum->table->getItemIcon(0, 0), nullptr);
            EXPECT_NE(sum->table->getItemIcon(1, 0), nullptr);
            Press(Box(second)->cancelButton);
        });
        Press(box->acceptButton);
    });
    // The command goes straight to the display and returns once both dialogs have been answered.
    display->handle(display, FXSEL(SEL_COMMAND, LoadStepDisplay::ID_EDIT_STEP), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The table was cancelled: the selection stays.
    EXPECT_EQ(display->getCurrent(), 1);
    EXPECT_EQ(display->Steps().items[0].subStep, 4);
}

} // namespace
