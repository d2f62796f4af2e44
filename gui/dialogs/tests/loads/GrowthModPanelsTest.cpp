/*
 * Exercises the panels that collect crack growth data, checking that what goes in through
 * SetValues comes back through GetValues and reaches the entry members or table cells in between.
 * The Nasgro panel flattens one entry into a list of doubles whose slot positions carry the
 * meaning, so the tests pin individual indexes to members. The table panel trades pairs instead
 * and is also driven through its file button, while the equations panel is checked only for the
 * labels it builds. The tests share a fixture that shows the window and supplies the units object.
 */
#include "gui/dialogs/loads/GrowthModPanels.h"

#include "growth/rates/NasgroEntryData.h"
#include "gui/dialogs/loads/GrowthModTables.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"
#include "gui/dialogs/tests/loads/DataFileTestSupport.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/EquationWidgets.h"
#include "records/Units.h"

#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace growth_panels_test {

// Copies the list into a standard vector so that whole rows can be compared with one EXPECT_EQ.
std::vector<double> Values(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

class GrowthModPanels : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check
        // Show would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        Show();
    }
    // Panels are given the address of this object, and the version 3 entry keeps that same
    // pointer.
    ZTools::Units units;
};

TEST_F(GrowthModPanels, ANasgro4RowGoesOutAndComesBackAsOneList)
{
    auto* panel = new GrowthModNasgroPanel(window, 4, &units);
    panel->create();
    ASSERT_NE(panel->entry4, nullptr);
    EXPECT_EQ(panel->entry3, nullptr);
    List<double> values = panel->GetValues();
    ASSERT_EQ(values.Count(), GrowthModNasgroPanel::kNasgro4Count);
    EXPECT_EQ(values[28], -1.0);
    EXPECT_EQ(values[0], panel->nasgro4->UTS.value);
    EXPECT_EQ(values[14], panel->nasgro4->Cth_m.value);
    EXPECT_EQ(values[27], panel->nasgro4->C2.value);

    values[0] = 1234.0;
    values[8] = 3.5e-9;
    values[19] = 0.125;
    values[22] = 2.7;   // the toughness choice is an integer
    values[26] = 6.5;
    values[27] = 0.75;
    panel->SetValues(values);
    EXPECT_EQ(panel->nasgro4->Kc_opt.value, 2);
    EXPECT_EQ(panel->nasgro4->Fth_p.value, 0.125);
    // Comparing the whole row also catches a slot that moved without being edited. Only slot 22
    // needs adjusting, because 2.7 is stored as the integer 2 and reads back as 2.0.
    std::vector<double> expected = Values(values);
    expected[22] = 2.0;
    EXPECT_EQ(Values(panel->GetValues()), expected);

    // Slot 25 is a flag: a nonzero number such as 3.0 switches it on, and it reads back as 1.0, so
    // the original number is not kept.
    values[25] = 3.0;
    panel->SetValues(values);
    EXPECT_TRUE(panel->nasgro4->SuppressClosure.value);
    EXPECT_EQ(panel->GetValues()[25], 1.0);
    EXPECT_EQ(panel->IsComplete(), panel->nasgro4->IsValid());
}

TEST_F(GrowthModPanels, ANasgro3RowHasSeventeenValues)
{
    auto* panel = new GrowthModNasgroPanel(window, 3, &units);
    panel->create();
    ASSERT_NE(panel->entry3, nullptr);
    EXPECT_EQ(panel->entry4, nullptr);
    EXPECT_EQ(panel->entry3->units, &units);
    List<double> values = panel->GetValues();
    ASSERT_EQ(values.Count(), GrowthModNasgroPanel::kNasgro3Count);
    values[11] = 4.5;    // DK0
    values[15] = -1.9;   // the K critical choice, truncated toward zero
    values[16] = 2.5;    // thickness
    panel->SetValues(values);
    EXPECT_EQ(panel->nasgro3->DK0.value, 4.5);
    // The value -1.9 separates truncation from rounding or flooring, which would both give -2.
    EXPECT_EQ(panel->nasgro3->Kc_opt.value, -1);
    EXPECT_EQ(panel->nasgro3->Thickness.value, 2.5);
    // A shorter list leaves the members past its end alone.
    panel->SetValues(List<double>{700.0});
    EXPECT_EQ(panel->nasgro3->UTS.value, 700.0);
    EXPECT_EQ(panel->nasgro3->Thickness.value, 2.5);
    EXPECT_EQ(panel->IsComplete(), panel->nasgro3->IsValid());
}

TEST_F(GrowthModPanels, AnUnknownNasgroVersionShowsNothingAndIsNeverComplete)
{
    auto* panel = new GrowthModNasgroPanel(window, 5, &units);
    panel->create();
    EXPECT_EQ(panel->entry3, nullptr);
    EXPECT_EQ(panel->entry4, nullptr);
    EXPECT_EQ(panel->numChildren(), 0);
    EXPECT_EQ(panel->GetValues().Count(), 0);
    // With no entry to receive the values, this call only has to return without failing.
    panel->SetValues(List<double>(3));
    EXPECT_FALSE(panel->IsComplete());
}

TEST_F(GrowthModPanels, TheEquationsPanelShowsOneLabelPerEquation)
{
    auto* empty = new EquationsPanel(window, List<String>());
    // The panel is not created first, since child widgets are already counted once constructed.
    EXPECT_EQ(empty->frame->numChildren(), 0);
    auto* panel = new EquationsPanel(window, List<String>{String("$da/dN = C \\DK^n$"), String("$K = S \\sqrt{a}$")});
    panel->create();
    ASSERT_EQ(panel->equations.Count(), 2);
    EXPECT_EQ(panel->frame->numChildren(), 2);
    // The labels follow the order of the list, so the first child is the first equation.
    EXPECT_EQ(panel->frame->getFirst(), panel->equations[0]);
    EXPECT_NE(panel->equations[1]->getIcon(), nullptr);
}

TEST_F(GrowthModPanels, TheTwoColumnTableSetsReadsAndResizesItsDialog)
{
    auto* dialog = new FXDialogBox(window, "Yield stress table");
    auto* frame = new FXVerticalFrame(dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* panel = new SimpleTablePanel(frame, String("depth"), String("yield stress"));
    dialog->create();
    EXPECT_EQ(panel->table->getNumRows(), 5);
    EXPECT_STREQ(panel->table->getColumnText(1).text(), "yield stress");
    // Building the panel did not resize the dialog; the next change does.
    EXPECT_TRUE(panel->relayoutArmed);
    // A deliberately wrong size, so that matching the default size afterwards shows that SetValues
    // triggered the resize.
    dialog->resize(40, 30);
    panel->SetValues(List<UPair<double>>{{0.0, 215.0}, {2.5, 180.0}});
    EXPECT_EQ(dialog->getWidth(), dialog->getDefaultWidth());
    EXPECT_EQ(dialog->getHeight(), dialog->getDefaultHeight());
    // Cells hold text padded on the left to 12 characters: nine spaces and then 180.
    EXPECT_STREQ(panel->table->getItemText(1, 1).text(), "         180");
    const List<UPair<double>> back = panel->GetValues();
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[1].first, 2.5);
    EXPECT_EQ(back[1].second, 180.0);
    EXPECT_TRUE(panel->IsComplete());

    // An empty list is valid input: the rows go, the column headings stay, and the panel still
    // counts as complete.
    panel->SetValues(List<UPair<double>>());
    EXPECT_EQ(panel->rowCount.value, 0);
    EXPECT_EQ(panel->table->getNumRows(), 0);
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_STREQ(panel->table->getColumnText(0).text(), "depth");
    // Deleting the dialog also deletes its child windows, so frame and panel must not be used
    // after this.
    delete dialog;
}

TEST_F(GrowthModPanels, TheTwoColumnTableReadsTwoCellsPerFileRow)
{
    auto* panel = new SimpleTablePanel(window, String("depth"), String("yield stress"));
    panel->create();
    // The first line has a field too many and the second one too few; the 9 is ignored, leaving
    // two rows of two cells.
    const std::string path = loading_test::WriteFile("profile.txt", "0 215 9\n0.5\n");
    // The wizard's answers are arranged before the button is pressed, because a modal dialog holds
    // up the caller until it closes.
    loads_test::FinishDataWizard(path, "Data File");
    loading_test::Press(panel->fileButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(panel->table->getNumRows(), 2);
    EXPECT_STREQ(panel->table->getItemText(0, 1).text(), "         215");
    // The short line's missing field is written as 0, not left empty.
    EXPECT_STREQ(panel->table->getItemText(1, 0).text(), "         0.5");
    EXPECT_STREQ(panel->table->getItemText(1, 1).text(), "           0");
    EXPECT_TRUE(panel->IsComplete());
}

} // namespace growth_panels_test
