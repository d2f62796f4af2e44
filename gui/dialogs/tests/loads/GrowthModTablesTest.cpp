/*
 * Drives the growth rate table panels through their widgets and checks what they show and hand
 * back. A test builds its panel in a window that is already shown, fills it with values, cell
 * texts or a data file, and then compares the raw cell texts and the values read back. The small
 * converters turn the library's lists into standard vectors, so that one EXPECT_EQ covers a whole
 * table. A test that reads a file queues the answer to the modal wizard first and then presses the
 * button, since the press returns after the wizard has closed.
 */
#include "gui/dialogs/loads/GrowthModTables.h"

#include "gui/dialogs/tests/loads/DataFileTestSupport.h"
#include "gui/dialogs/tests/loads/GrowthModTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/Icons.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace growth_tables_test {

using Rows = std::vector<std::vector<double>>;

Rows AsRows(const List<List<double>>& lists)
{
    Rows out;
    for (const List<double>& list : lists)
        out.emplace_back(list.begin(), list.end());
    return out;
}

using growth_mod_test::AsPoints;
using growth_mod_test::Points;

std::vector<double> AsVector(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

// Gives the text as stored, leading blanks included. Numbers written by the panels are
// right-aligned to twelve characters, so an expected 0.5 is nine blanks and three characters.
std::string Cell(FloatTable* table, int row, int column)
{
    return table->getItemText(row, column).text();
}

void CancelWizard()
{
    // This queues the answer and opens nothing; the button is pressed afterwards. The cast is
    // unchecked, so the next modal window must be a Z3DWizardDBox.
    GuiTest::AnswerModal(
        [](FXWindow* first) { loading_test::Press(static_cast<Z3DWizardDBox*>(first)->cancelButton); });
}

// Stands in for the real dialog opener: it notes which cell asked, in call order, and opens no
// window.
class RecordingCreator : public DialogCreator {
public:
    void CreateDialog(int row, int column) override { calls.push_back({row, column}); }
    std::vector<std::pair<int, int>> calls;
};

class GrowthModTables : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // tested for here before the window is used.
        if (HasFatalFailure())
            return;
        Show();
    }
    template <class Panel>
    Panel* Created(Panel* panel)
    {
        // The window was created and shown in SetUp, and FOX does not create children added later
        // by itself, so the new panel needs its own create().
        panel->create();
        return panel;
    }
};

TEST_F(GrowthModTables, TheParameterPanelWritesCellsAndReadsThemBack)
{
    auto* panel = Created(new GrowthModParamPanel(window, List<String>{String("R"), String("C"), String("n")}));
    EXPECT_EQ(panel->rowCount.value, 5);
    EXPECT_EQ(panel->table->getNumRows(), 5);
    EXPECT_TRUE(Cell(panel->table, 0, 0).empty());
    EXPECT_STREQ(panel->table->getColumnText(2).text(), "n");
    EXPECT_FALSE(panel->IsComplete());

    const Rows given{{0.1, 1e-10, 3.0}, {0.5, 2.5e-9, 3.25}};
    // The row count follows the list, here from five down to two. The comparison below is exact,
    // which works because these values have few digits and lose nothing when written as text and
    // parsed again.
    panel->SetValues(List<List<double>>{List<double>{0.1, 1e-10, 3.0}, List<double>{0.5, 2.5e-9, 3.25}});
    EXPECT_EQ(panel->rowCount.value, 2);
    EXPECT_EQ(panel->table->getNumRows(), 2);
    EXPECT_EQ(Cell(panel->table, 0, 1), "       1e-10");
    EXPECT_EQ(Cell(panel->table, 1, 2), "        3.25");
    EXPECT_STREQ(panel->table->getColumnText(0).text(), "R");
    EXPECT_EQ(AsRows(panel->GetValues()), given);
    EXPECT_TRUE(panel->IsComplete());

    // An empty list leaves one empty row to type into, not the old values.
    panel->SetValues(List<List<double>>());
    EXPECT_EQ(panel->rowCount.value, 1);
    EXPECT_EQ(panel->table->getNumRows(), 1);
    EXPECT_TRUE(Cell(panel->table, 0, 1).empty());
    EXPECT_FALSE(panel->IsComplete());
    // A text that is not a number reads as 0.
    panel->table->setItemText(0, 0, "abc");
    // Parsing takes the leading number and drops the rest, so this cell gives 0.0025. The third
    // cell stays empty and reads as 0 as well.
    panel->table->setItemText(0, 1, "2.5e-3xyz");
    EXPECT_EQ(AsRows(panel->GetValues()), (Rows{{0.0, 2.5e-3, 0.0}}));
}

TEST_F(GrowthModTables, TheRatePanelNeedsAPositiveKc)
{
    // The second argument picks the headings: 0 gives delta K and da/dN, while 1 gives K and da/dt
    // in the next test.
    auto* panel = Created(new GrowthModRatePanel(window, 0, List<String>{String("p"), String("q")}));
    EXPECT_STREQ(panel->table->getColumnText(0).text(), "delta K");
    EXPECT_STREQ(panel->table->getColumnText(1).text(), "da/dN");
    ASSERT_NE(panel->ratioTable, nullptr);
    EXPECT_EQ(panel->ratioTable->getNumRows(), 1);
    EXPECT_STREQ(panel->ratioTable->getColumnText(1).text(), "q");

    // Both tables are full here, so the zero Kc is the one thing that keeps the panel incomplete.
    panel->SetValues(List<UPair<double>>{{10.0, 1e-8}, {20.0, 1e-6}}, 0.0, List<double>{0.5, 0.25});
    EXPECT_EQ(panel->table->getNumRows(), 2);
    EXPECT_TRUE(panel->table->IsComplete());
    EXPECT_TRUE(panel->ratioTable->IsComplete());
    EXPECT_FALSE(panel->IsComplete());
    panel->kc.Set(60.0);
    EXPECT_TRUE(panel->IsComplete());
    // A lone "-" counts as missing although the cell is not empty. Kc is still 60, so the ratio
    // table alone makes the panel incomplete.
    panel->ratioTable->setItemText(0, 1, "-");
    EXPECT_FALSE(panel->IsComplete());
    panel->ratioTable->setItemText(0, 1, "0.25");

    // The outputs start with other values to show that GetValues replaces their contents and does
    // not append to them.
    List<UPair<double>> pairs{{1.0, 1.0}};
    List<double> ratio{9.0};
    double kc = 0.0;
    panel->GetValues(pairs, kc, ratio);
    EXPECT_EQ(AsPoints(pairs), (Points{{10.0, 1e-8}, {20.0, 1e-6}}));
    EXPECT_EQ(kc, 60.0);
    EXPECT_EQ(AsVector(ratio), (std::vector<double>{0.5, 0.25}));

    // Kc is positive this time, so the panel is incomplete because of the one empty row that an
    // empty list leaves.
    panel->SetValues(List<UPair<double>>(), 30.0);
    EXPECT_EQ(panel->rowCount.value, 1);
    EXPECT_EQ(panel->table->getNumRows(), 1);
    EXPECT_TRUE(Cell(panel->table, 0, 0).empty());
    EXPECT_FALSE(panel->IsComplete());
}

TEST_F(GrowthModTables, ATimeRatePanelWithoutRatioNamesHasNoRatioBlock)
{
    auto* panel = Created(new GrowthModRatePanel(window, 1, List<String>()));
    EXPECT_STREQ(panel->table->getColumnText(0).text(), "K");
    EXPECT_STREQ(panel->table->getColumnText(1).text(), "da/dt");
    EXPECT_EQ(panel->ratioTable, nullptr);
    EXPECT_EQ(panel->ratioCaption, nullptr);
    // A ratio value is passed although there is no table for it. It is dropped, and GetValues then
    // empties the list that came in holding 3.0.
    panel->SetValues(List<UPair<double>>{{5.0, 2e-5}}, 40.0, List<double>{1.0});
    List<UPair<double>> pairs;
    List<double> ratio{3.0};
    double kc = 0.0;
    panel->GetValues(pairs, kc, ratio);
    EXPECT_EQ(AsPoints(pairs), (Points{{5.0, 2e-5}}));
    EXPECT_EQ(ratio.Count(), 0);
    EXPECT_TRUE(panel->IsComplete());
}

TEST_F(GrowthModTables, StressRatioRowsKeepTheirStateThroughCountChanges)
{
    RecordingCreator creator;
    auto* panel = Created(new GrowthModTablePanel(window, &creator));
    FloatTable* table = panel->table;
    EXPECT_STREQ(table->getColumnText(0).text(), "R");
    EXPECT_STREQ(table->getColumnText(1).text(), "data");
    ASSERT_EQ(table->getNumRows(), 5);
    EXPECT_EQ(Cell(table, 4, 1), "set values");
    EXPECT_EQ(table->getItemIcon(4, 1), static_cast<FXIcon*>(panel->setValuesIcon.get()));

    // Unlike the parameter panel, which keeps one empty row, this panel goes down to no rows at
    // all for an empty list.
    panel->SetRValues(List<double>());
    EXPECT_EQ(panel->rowCount.value, 0);
    EXPECT_EQ(table->getNumRows(), 0);
    EXPECT_TRUE(panel->GetRValues().Count() == 0);

    panel->SetRValues(List<double>{0.1, 0.5});
    EXPECT_EQ(Cell(table, 1, 0), "         0.5");
    EXPECT_EQ(Cell(table, 1, 1), "view/edit values");
    EXPECT_EQ(table->getItemIcon(1, 1), static_cast<FXIcon*>(nullptr));
    EXPECT_TRUE(panel->IsComplete());

    // Raised rows still need their data.
    panel->rowCount.Set(4);
    EXPECT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(Cell(table, 0, 1), "view/edit values");
    EXPECT_EQ(Cell(table, 3, 1), "set values");
    EXPECT_EQ(table->getItemIcon(3, 1), static_cast<FXIcon*>(panel->setValuesIcon.get()));
    // The R cells are filled so that the missing data of rows 2 and 3 is what keeps the panel
    // incomplete until MarkRowSet.
    table->setItemText(2, 0, "0.7");
    table->setItemText(3, 0, "0.8");
    EXPECT_FALSE(panel->IsComplete());
    panel->MarkRowSet(2);
    panel->MarkRowSet(3);
    EXPECT_EQ(Cell(table, 3, 1), "view/edit values");
    EXPECT_EQ(table->getItemIcon(3, 1), static_cast<FXIcon*>(nullptr));
    EXPECT_TRUE(panel->IsComplete());

    // Lowered and raised again, a row keeps its state; a new row starts unset.
    panel->rowCount.Set(1);
    panel->rowCount.Set(5);
    EXPECT_EQ(Cell(table, 3, 1), "view/edit values");
    EXPECT_EQ(Cell(table, 4, 1), "set values");
    // The data state outlives a lowered count but the R texts do not: 0.5, 0.7 and 0.8 were in
    // rows 1 to 3 and now read as 0, while row 0 keeps 0.1.
    EXPECT_EQ(AsVector(panel->GetRValues()), (std::vector<double>{0.1, 0.0, 0.0, 0.0, 0.0}));

    // A click into the data column asks the creator instead of editing.
    table->startInput(4, 1);
    EXPECT_EQ(table->Editor(), nullptr);
    // The whole call list is compared, so this also shows that the count changes and MarkRowSet
    // before did not ask the creator.
    EXPECT_EQ(creator.calls, (std::vector<std::pair<int, int>>{{4, 1}}));
}

TEST_F(GrowthModTables, ARateTableIsReadFromADataFile)
{
    auto* panel = Created(new GrowthModRatePanel(window, 0, List<String>()));
    const std::string path = loading_test::WriteFile("rates.txt", "1.5 100\n2 -999\n3 300\n");
    loads_test::FinishDataWizard(path, "Data file");
    loading_test::Press(panel->fileButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->rowCount.value, 3);
    ASSERT_EQ(panel->table->getNumRows(), 3);
    EXPECT_EQ(Cell(panel->table, 0, 0), "         1.5");
    List<UPair<double>> pairs;
    List<double> ratio;
    double kc = 0.0;
    panel->GetValues(pairs, kc, ratio);
    // The -999 of the second line arrives as 0, and the row itself is kept, so the count stays at
    // three.
    EXPECT_EQ(AsPoints(pairs), (Points{{1.5, 100.0}, {2.0, 0.0}, {3.0, 300.0}}));

    // A cancelled wizard leaves count and cells alone.
    CancelWizard();
    loading_test::Press(panel->fileButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->rowCount.value, 3);
    EXPECT_EQ(Cell(panel->table, 2, 1), "         300");
}

TEST_F(GrowthModTables, ParametersReadFromAFileAreRoundedToSixDigits)
{
    auto* panel = Created(new GrowthModParamPanel(window, List<String>{String("R"), String("C")}));
    // The limit is on significant digits, not decimals: 1.23456789 becomes 1.23457, while 4e-10 is
    // kept and does not turn into 0.
    const std::string path = loading_test::WriteFile("params.csv", "1.23456789,4e-10\n-,abc\n");
    loads_test::FinishDataWizard(path, "Data file");
    loading_test::Press(panel->fileButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(panel->rowCount.value, 2);
    EXPECT_EQ(Cell(panel->table, 0, 0), "     1.23457");
    EXPECT_EQ(Cell(panel->table, 0, 1), "       4e-10");
    // A "-" field and a text that is no number become 0.
    EXPECT_EQ(Cell(panel->table, 1, 0), "           0");
    EXPECT_EQ(Cell(panel->table, 1, 1), "           0");
}

} // namespace growth_tables_test
