/*
 * Tests how columns of load factors are tied to load steps: the labels, the table, the panel that
 * chooses a step, and the wizard that reads factors from a file. A column's step is a pair of step
 * and sub-step, where {-1, -1} is an unused column and a sub-step of -1 or -2 names no numbered
 * sub-step. The fixtures share a map of five steps, which decides what the chooser offers and
 * which file lines count as labels. Wizard tests pass two callbacks that look at the delimiter
 * page and the table page while the wizard runs.
 */
#include "gui/dialogs/materials/LoadFactorTable.h"
#include "gui/dialogs/materials/LoadFactorWizard.h"

#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsChoices.h"
#include "records/LoadStepMap.h"

#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::LoadStepMap;
using ZTools::String;
using loading_test::Press;

namespace {

using Steps = std::vector<std::pair<int, int>>;
using ValueRows = std::vector<std::vector<double>>;

// Plain pairs let a whole list of column steps be compared, and printed on failure, in one
// expectation.
Steps StepsOf(const List<ColumnStep>& steps)
{
    Steps out;
    for (const ColumnStep& step : steps)
        out.emplace_back(step.first, step.second);
    return out;
}

// Each row keeps its own length, so a short row that was not filled up would show as a difference.
ValueRows ValuesOf(const List<List<double>>& rows)
{
    ValueRows out;
    for (const List<double>& row : rows)
        out.emplace_back(row.begin(), row.end());
    return out;
}

std::vector<std::string> Headers(FXTable* table)
{
    std::vector<std::string> out;
    for (int c = 0; c < table->getNumColumns(); ++c)
        out.push_back(table->getColumnText(c).text());
    return out;
}

std::vector<std::string> Items(FXListBox* box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->getNumItems(); ++i)
        out.push_back(box->getItemText(i).text());
    return out;
}

// Five steps; step 2 has sub-steps 1 to 5.
LoadStepMap FiveSteps()
{
    LoadStepMap map;
    map.EnsureSteps(5);
    // Adding sub-steps 1 and 5 is enough: the numbers between them are offered too, as the chooser
    // test below expects "1" to "5" for this step.
    map.AddSubStep(2, 1);
    map.AddSubStep(2, 5);
    return map;
}

class LoadFactors : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure())
            return;
        map = FiveSteps();
    }
    // The user picks the item in a chooser.
    static void Pick(Z3DIntListBoxObs* chooser, int index) { chooser->setCurrentItem(index, TRUE); }

    LoadStepMap map;
};

} // namespace

TEST_F(LoadFactors, ColumnLabelsNameTheStep)
{
    // Steps count from 1, so step 0 is unused even with a sub-step. Sub-steps -1 and -2 are both
    // left out of the label, which is why {4, -2} reads "Step 4".
    const std::pair<ColumnStep, const char*> cases[] = {
        {{3, -1}, "Step 3"}, {{3, 2}, "Step 3:2"}, {{-1, -1}, "Unused"}, {{4, -2}, "Step 4"}, {{0, 2}, "Unused"},
    };
    for (const auto& [step, label] : cases) {
        SCOPED_TRACE(label);
        EXPECT_STREQ(StepLabelText(step).CStr(), label);
    }
}

TEST_F(LoadFactors, TheTableScrollsPastSixColumnsAndThirtyRows)
{
    auto* table = new LoadFactorTable(window, nullptr);
    // The first case is one over the limit in both directions, the second exactly on it. Both go
    // through the same table, so the second also checks that the scroll bars are switched off
    // again.
    for (const auto& [columns, rows, scroll] :
         {std::tuple{7, 31, FXuint(HSCROLLER_ALWAYS | VSCROLLER_ALWAYS)},
          std::tuple{6, 30, FXuint(HSCROLLER_NEVER | VSCROLLER_NEVER)}}) {
        SCOPED_TRACE(columns);
        List<ColumnStep> steps;
        for (int c = 0; c < columns; ++c)
            steps.Append({c % 2 ? 3 : -1, -1});
        List<List<double>> values;
        for (int r = 0; r < rows; ++r)
            values.Append(List<double>(columns));
        table->SetData(steps, values, map);
        // In FOX each of these masks covers both the ALWAYS and the NEVER bit of its direction.
        // Other style bits are ignored, and having both set would fail.
        EXPECT_EQ(table->table->getScrollStyle() & (HSCROLLING_OFF | VSCROLLING_OFF), scroll);
        // The visible size stays at 6 by 30 in both cases; only the real row and column counts
        // follow the data.
        EXPECT_EQ(table->table->getVisibleColumns(), 6);
        EXPECT_EQ(table->table->getVisibleRows(), 30);
        EXPECT_EQ(table->table->getNumColumns(), columns);
        EXPECT_EQ(table->table->getNumRows(), rows);
        // Row labels count from 1, so the label of the last row equals the number of rows.
        EXPECT_STREQ(table->table->getRowText(rows - 1).text(), std::to_string(rows).c_str());
    }
}

TEST_F(LoadFactors, CellsShowSixDigitsAndReadBackAsNumbers)
{
    auto* table = new LoadFactorTable(window, nullptr);
    table->SetData({{3, -1}, {3, 2}, {-1, -1}, {4, -2}}, {{1234.56789, -0.5, 2.0, 1e-7}}, map);
    EXPECT_EQ(Headers(table->table), (std::vector<std::string>{"Step 3", "Step 3:2", "Unused", "Step 4"}));
    // Numbers are right-aligned to ten characters with six significant digits: 1234.56789 becomes
    // "1234.57" with three blanks in front.
    EXPECT_STREQ(table->table->getItemText(0, 0).text(), "   1234.57");
    EXPECT_STREQ(table->table->getItemText(0, 1).text(), "      -0.5");
    EXPECT_STREQ(table->table->getItemText(0, 3).text(), "     1e-07");
    table->table->setItemText(0, 2, "abc");
    // The values are read back from the cell texts, so 1234.57 returns without its lost digits,
    // and the text "abc" reads as 0.
    EXPECT_EQ(ValuesOf(table->Values()), (ValueRows{{1234.57, -0.5, 0.0, 1e-7}}));
    // The pairs are kept beside the labels. {4, -2} survives although its header shows no
    // sub-step.
    EXPECT_EQ(StepsOf(table->columnSteps), (Steps{{3, -1}, {3, 2}, {-1, -1}, {4, -2}}));
}

TEST_F(LoadFactors, TheStepChooserLeavesOutAReservedLastStep)
{
    LoadStepMap reserved;
    reserved.EnsureSteps(3);
    // Step 3 is the last one and is marked pending, so the chooser offers 1 and 2 only, followed
    // by "Unused".
    reserved.SetPending(3);
    auto* panel = new LoadStepSelectPanel(window, nullptr);
    panel->SetStep({-1, -1}, reserved);
    EXPECT_EQ(Items(panel->stepChooser), (std::vector<std::string>{"1", "2", "Unused"}));
    // An unused column starts on the first step.
    EXPECT_EQ(panel->stepIndex.value, 0);
    // A step without sub-steps shows a single "--" in a disabled box, and GetStep then gives -1 as
    // the sub-step.
    EXPECT_EQ(Items(panel->subStepChooser), std::vector<std::string>{"--"});
    EXPECT_FALSE(panel->subStepChooser->isEnabled());
    EXPECT_EQ(panel->GetStep(), (ColumnStep{1, -1}));
    Pick(panel->stepChooser, 2);
    EXPECT_EQ(panel->GetStep(), (ColumnStep{-1, -1}));

    // A map without steps offers "Unused" only.
    LoadStepMap none;
    // Step 2 does not exist in an empty map, so the request for it ends as an unused column.
    panel->SetStep({2, -1}, none);
    EXPECT_EQ(Items(panel->stepChooser), std::vector<std::string>{"Unused"});
    EXPECT_EQ(panel->GetStep(), (ColumnStep{-1, -1}));
}

TEST_F(LoadFactors, SubStepsOfTheChosenStepEndInFinal)
{
    map.SetExternalCft(4, 2, String("m.db"), String("m.rst"), 1, 1, false, -1);
    map.AddSubStep(4, 1);
    map.AddSubStep(4, 2);
    // Step 1 carries tractions of the model's own: it is a CFT step as much
    // as the one with outside tractions.
    map.FlagCftStep(1);
    auto* panel = new LoadStepSelectPanel(window, nullptr);
    panel->SetStep({2, 3}, map);
    EXPECT_EQ(Items(panel->stepChooser),
              (std::vector<std::string>{"(CFT) 1", "2", "3", "(CFT) 4", "5", "Unused"}));
    EXPECT_EQ(Items(panel->subStepChooser), (std::vector<std::string>{"1", "2", "3", "4", "5", "FINAL"}));
    EXPECT_TRUE(panel->subStepChooser->isEnabled());
    // Sub-step 3 is the third line of the box, hence index 2.
    EXPECT_EQ(panel->subStepIndex.value, 2);
    EXPECT_EQ(panel->GetStep(), (ColumnStep{2, 3}));

    // No sub-step given: "FINAL", which comes back as -2.
    panel->SetStep({2, -1}, map);
    EXPECT_EQ(panel->subStepIndex.value, 5);
    EXPECT_EQ(panel->GetStep(), (ColumnStep{2, -2}));

    // Another step keeps the chosen number where it has it.
    panel->SetStep({2, 2}, map);
    // Index 3 is step 4. It has sub-steps 1 and 2, so the chosen 2 stays.
    Pick(panel->stepChooser, 3);
    EXPECT_EQ(Items(panel->subStepChooser), (std::vector<std::string>{"1", "2", "FINAL"}));
    EXPECT_EQ(panel->GetStep(), (ColumnStep{4, 2}));
    // Step 1 has no sub-steps, so the chosen number is lost here. Going back to step 2 afterwards
    // therefore lands on "FINAL", not on 2.
    Pick(panel->stepChooser, 0);
    EXPECT_FALSE(panel->subStepChooser->isEnabled());
    EXPECT_EQ(panel->GetStep(), (ColumnStep{1, -1}));
    Pick(panel->stepChooser, 1);
    EXPECT_EQ(panel->GetStep(), (ColumnStep{2, -2}));
}

TEST_F(LoadFactors, AHeaderClickAssignsTheColumnAnotherStep)
{
    auto* table = new LoadFactorTable(window, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->SetData({{-1, -1}, {1, -1}}, {{1.0, 2.0}}, map);
    // The click positions below come from the header's item offsets and sizes, so the window is
    // shown and laid out first.
    Show(500, 300);
    FXHeader* header = table->header;
    // Sends a left button press to the middle of the column's header item, as the mouse would, and
    // returns the handler's result; 1 means it was handled.
    auto click = [header](int column) {
        FXEvent event{};
        event.type = SEL_LEFTBUTTONPRESS;
        event.win_x = header->getItemOffset(column) + header->getItemSize(column) / 2;
        event.win_y = 2;
        event.code = LEFTBUTTON;
        return header->handle(header, FXSEL(SEL_LEFTBUTTONPRESS, 0), &event);
    };
    // Accept: column 2 gets step 2, sub-step 4.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->getTitle().text(), "Load Step");
        auto* panel = dynamic_cast<LoadStepSelectPanel*>(box->Panel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetStep(), (ColumnStep{1, -1}));
        // The step is picked before the sub-step, because picking a step refills the sub-step box.
        // Index 3 is then sub-step 4.
        Pick(panel->stepChooser, 1);
        Pick(panel->subStepChooser, 3);
        Press(box->acceptButton);
    });
    EXPECT_EQ(click(1), 1);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(StepsOf(table->columnSteps), (Steps{{-1, -1}, {2, 4}}));
    EXPECT_EQ(Headers(table->table), (std::vector<std::string>{"Unused", "Step 2:4"}));
    // The dialog opens while the press is still being handled; the header item must not stay
    // pressed afterwards.
    EXPECT_FALSE(header->isItemPressed(1));

    // Cancel leaves pair and label.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        // Step 5 is picked before cancelling, so that there is a changed choice for the table to
        // ignore.
        Pick(dynamic_cast<LoadStepSelectPanel*>(box->Panel())->stepChooser, 4);
        Press(box->cancelButton);
    });
    click(0);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(StepsOf(table->columnSteps), (Steps{{-1, -1}, {2, 4}}));
    EXPECT_EQ(Headers(table->table), (std::vector<std::string>{"Unused", "Step 2:4"}));
}

// ---------------------------------------------------------------- wizard

class LoadFactorWizards : public LoadFactors {
protected:
    void SetUp() override
    {
        LoadFactors::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        // The wizard is built after the base set-up because it takes both the window and the
        // filled map.
        wizard = std::make_unique<ReadLoadFactorsWizard>(window, map);
    }
    void TearDown() override
    {
        // The wizard goes before the base class tears down, since it was built on the fixture's
        // window.
        wizard.reset();
        LoadFactors::TearDown();
    }
    // Writes the text to a file and takes the wizard through it. Second and third are called on
    // the delimiter page and the table page; the result tells whether the wizard finished.
    template <class Second, class Third>
    bool Run(const std::string& name, const std::string& text, Second second, Third third)
    {
        const std::string path = loading_test::WriteFile(name, text);
        return loading_test::RunWizard(*wizard, wizard->selectPanel->filePanel, path, second, third);
    }
    std::unique_ptr<ReadLoadFactorsWizard> wizard;
};

TEST_F(LoadFactorWizards, PagesAreTitledInOrder)
{
    // This is an assertion because the lines below index the pages.
    ASSERT_EQ(wizard->pages.Count(), 3);
    EXPECT_STREQ(wizard->pages[0]->getTitle().text(), "Select a load factor file");
    EXPECT_STREQ(wizard->pages[1]->getTitle().text(), "Load factor file delimiter");
    EXPECT_STREQ(wizard->pages[2]->getTitle().text(), "Load factor table");
}

TEST_F(LoadFactorWizards, ALabelLineNamesTheColumnsSteps)
{
    LoadFactorDelimiterPanel* delimiter = wizard->delimiterPanel;
    const bool finished = Run(
        "factors.txt", "unused 1 2:3 4:final\n1 2 3 4\n5 6\n",
        [&] {
            EXPECT_EQ(wizard->delimiter.value, 0);
            EXPECT_TRUE(delimiter->labelsFound.value);
            EXPECT_TRUE(delimiter->useLabels.value);
            EXPECT_TRUE(delimiter->checkButton->isEnabled());
            // The words are turned into pairs: "unused" gives {-1, -1}, "2:3" gives {2, 3}, and
            // "4:final" gives {4, -1}, the same as a step without a sub-step.
            EXPECT_EQ(StepsOf(wizard->columnSteps), (Steps{{-1, -1}, {1, -1}, {2, 3}, {4, -1}}));
            return true;
        },
        [&] {
            FXTable* table = wizard->viewPanel->table->table;
            EXPECT_EQ(Headers(table), (std::vector<std::string>{"Unused", "Step 1", "Step 2:3", "Step 4"}));
            EXPECT_EQ(table->getNumRows(), 2);
            return true;
        });
    EXPECT_TRUE(finished);
    EXPECT_EQ(StepsOf(wizard->columnSteps), (Steps{{-1, -1}, {1, -1}, {2, 3}, {4, -1}}));
    // The short row reads 0 for the values it lacks.
    EXPECT_EQ(ValuesOf(wizard->values), (ValueRows{{1, 2, 3, 4}, {5, 6, 0, 0}}));
}

// "1 2 7" could be read as labels, but the map ends at step 5. One impossible step rejects the
// whole line, so columns 1 and 2 get no step either and the numbers stay in the table as factors.
TEST_F(LoadFactorWizards, ALineWithAStepBeyondTheMapIsData)
{
    LoadFactorDelimiterPanel* delimiter = wizard->delimiterPanel;
    const bool finished = Run(
        "factors.txt", "1 2 7\n3 4 5\n",
        [&] {
            EXPECT_FALSE(delimiter->labelsFound.value);
            EXPECT_FALSE(delimiter->useLabels.value);
            EXPECT_FALSE(delimiter->checkButton->isEnabled());
            return true;
        },
        [&] {
            EXPECT_EQ(Headers(wizard->viewPanel->table->table),
                      (std::vector<std::string>{"Unused", "Unused", "Unused"}));
            return true;
        });
    EXPECT_TRUE(finished);
    EXPECT_EQ(StepsOf(wizard->columnSteps), (Steps{{-1, -1}, {-1, -1}, {-1, -1}}));
    EXPECT_EQ(ValuesOf(wizard->values), (ValueRows{{1, 2, 7}, {3, 4, 5}}));
}

// The third line shows other spellings of labels: upper case, a numeric pair for an unused column,
// and "F" for the final sub-step.
TEST_F(LoadFactorWizards, IgnoredLinesCommasAndALabelLineReadAsData)
{
    LoadFactorDelimiterPanel* delimiter = wizard->delimiterPanel;
    const bool finished = Run(
        "factors.csv", "title\nsecond title\nUNUSED,-1:-1,4:F\n1,2,3\n",
        [&] {
            EXPECT_EQ(wizard->delimiter.value, 1);
            // With no lines skipped, the first line is "title", which is no label line.
            EXPECT_FALSE(delimiter->labelsFound.value);
            // Two title lines skipped: the third line is the label line.
            wizard->ignoreLines.Set(2);
            EXPECT_TRUE(delimiter->labelsFound.value);
            EXPECT_EQ(StepsOf(wizard->columnSteps), (Steps{{-1, -1}, {-1, -1}, {4, -1}}));
            // A negative count skips nothing.
            wizard->ignoreLines.Set(-3);
            // All four lines of the file are back in the rows, the two titles included.
            EXPECT_EQ(wizard->rows.Count(), 4);
            // The two titles are skipped again, as they would otherwise become rows of the table.
            wizard->ignoreLines.Set(2);
            // The user reads the label line as data.
            delimiter->useLabels.Set(false);
            return true;
        },
        [&] {
            EXPECT_EQ(Headers(wizard->viewPanel->table->table),
                      (std::vector<std::string>{"Unused", "Unused", "Unused"}));
            return true;
        });
    EXPECT_TRUE(finished);
    // As data, each cell gives the number it starts with: "UNUSED" reads as 0, "-1:-1" as -1 and
    // "4:F" as 4.
    EXPECT_EQ(ValuesOf(wizard->values), (ValueRows{{0, -1, 4}, {1, 2, 3}}));
}

// The wizard still runs to its end. The rows, column steps and values are all empty, and no page
// raises an error the test would have to answer.
TEST_F(LoadFactorWizards, AFileThatCannotBeOpenedGivesAnEmptyTable)
{
    const bool finished = loading_test::RunWizard(
        *wizard, wizard->selectPanel->filePanel, GuiTest::HomeDirectory() + "/missing.txt",
        [&] {
            EXPECT_EQ(wizard->rows.Count(), 0);
            return true;
        },
        [&] {
            EXPECT_EQ(wizard->viewPanel->table->table->getNumColumns(), 0);
            return true;
        });
    EXPECT_TRUE(finished);
    EXPECT_EQ(wizard->columnSteps.Count(), 0);
    EXPECT_EQ(wizard->values.Count(), 0);
}
