/*
 * Checks how crack growth steps are read from text and edited in a table. The reader tests feed
 * streams straight to ReadCrackSteps and look at the fault, the step list and the line number. The
 * StepsDialog tests build the panel in a dialog that is not run modally, change its step_count and
 * cells, and read the table back. The StepsRun tests go through DefineGrowthSteps and
 * ReadCrackStepsFile, which put up modal windows, so the answer to a window is queued before the
 * call that opens it.
 */
#include "gui/dialogs/growth/UserGrowthStepPanel.h"

#include "gui/dialogs/growth/CrackStepsFile.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackStepsFault;
using ZTools::List;
using ZTools::String;

namespace {

std::vector<double> StepValues(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

TEST(CrackStepsFile, ReadsOneIncrementPerLine)
{
    struct Case {
        const char* text;
        CrackStepsFault fault;
        std::vector<double> steps;
        // Counted from 1, and 0 goes with input that holds no increment. It is compared for faults
        // alone, so the -1 of the good cases is not looked at.
        int line;
    };
    const Case cases[] = {
        {"0.01\n\n0.02 \n  0.03\n", CrackStepsFault::NONE, {0.01, 0.02, 0.03}, -1},
        {"0.01\r\n\t\r\n0.02\r0.03", CrackStepsFault::NONE, {0.01, 0.02, 0.03}, -1},   // no end on the last line
        {"depth\n", CrackStepsFault::NONE, {0.0}, -1},                               // a word reads as 0
        {"-2.5e-1\n+4\n", CrackStepsFault::NONE, {-0.25, 4.0}, -1},
        {"0.01\n0.01 mm\n0.03\n", CrackStepsFault::FORMAT, {}, 2},
        {"0.02\t0.03\n", CrackStepsFault::FORMAT, {}, 1},
        {"", CrackStepsFault::EMPTY, {}, 0},
        {" \t\n\n\r\n", CrackStepsFault::EMPTY, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        List<double> steps;
        steps.Append(9.0);   // an earlier list, kept on a fault
        int line = -1;
        EXPECT_EQ(ZTools::ReadCrackSteps(in, "steps.txt", steps, &line), c.fault);
        if (c.fault == CrackStepsFault::NONE) {
            EXPECT_EQ(StepValues(steps), c.steps);
        } else {
            EXPECT_EQ(StepValues(steps), std::vector<double>{9.0});
            EXPECT_EQ(line, c.line);
        }
    }
}

TEST(CrackStepsFile, StartsAtTheBeginningOfAStreamAlreadyRead)
{
    std::istringstream in("0.5\n0.25\n");
    // The extraction takes "0.5" and leaves the stream behind it. A reader that went on from there
    // would return 0.25 alone, so getting both values shows that it rewinds first.
    std::string first;
    in >> first;
    List<double> steps;
    ASSERT_EQ(ZTools::ReadCrackSteps(in, "steps.txt", steps), CrackStepsFault::NONE);
    EXPECT_EQ(StepValues(steps), (std::vector<double>{0.5, 0.25}));
}

TEST(CrackStepsFile, ADirectoryIsUnreadableNotAThrow)
{
    std::ifstream in(".");
    // On Linux a directory opens as a stream and fails at the first read, so a check of the open
    // alone would not notice it. If the open fails, the case under test has not come up and the
    // test stops here.
    ASSERT_TRUE(in.is_open());
    List<double> steps;
    EXPECT_EQ(ZTools::ReadCrackSteps(in, ".", steps), CrackStepsFault::UNREADABLE);
    EXPECT_EQ(steps.Count(), 0);
}

// Holds the panel in a dialog box that is created but not executed, so tests can set values and
// read widgets in a straight line, with no modal loop to answer.
class StepsDialog : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        box = new Z3DDialogBox(window, "Define growth steps");
        panel = new UserGrowthStepPanel(box->container, box);
        Show();
        box->create();
    }
    std::vector<std::string> Cells() const
    {
        std::vector<std::string> cells;
        for (int r = 0; r < panel->table->getNumRows(); ++r)
            cells.push_back(panel->table->getItemText(r, 0).text());
        return cells;
    }
    std::vector<std::string> RowLabels() const
    {
        std::vector<std::string> labels;
        for (int r = 0; r < panel->table->getNumRows(); ++r)
            labels.push_back(panel->table->getRowText(r).text());
        return labels;
    }
    Z3DDialogBox* box = nullptr;
    UserGrowthStepPanel* panel = nullptr;
};

TEST_F(StepsDialog, OpensWithFiveEmptyRowsOrTheGivenSteps)
{
    panel->SetSteps(List<double>());
    EXPECT_EQ(panel->step_count.value, 5);
    EXPECT_EQ(std::string(panel->countField->getText().text()), "5");
    EXPECT_EQ(std::string(panel->table->getColumnText(0).text()), "Step");
    EXPECT_EQ(RowLabels(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // An empty list gives five rows whose cells are blank and not 0, and blank cells are why the
    // panel does not count as complete.
    EXPECT_EQ(Cells(), std::vector<std::string>(5, ""));
    EXPECT_FALSE(panel->IsComplete());

    List<double> steps;
    for (double v : {0.01, 0.02, 0.03})
        steps.Append(v);
    panel->SetSteps(steps);
    EXPECT_EQ(panel->step_count.value, 3);
    // The panel pads its numbers to twelve characters, here eight blanks and then 0.01, so the
    // comparison includes the blanks.
    EXPECT_EQ(Cells(), (std::vector<std::string>{"        0.01", "        0.02", "        0.03"}));
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_EQ(StepValues(panel->GetSteps()), (std::vector<double>{0.01, 0.02, 0.03}));
}

TEST_F(StepsDialog, ACountChangeKeepsTheSurvivingRows)
{
    panel->SetSteps(List<double>());
    for (int r = 0; r < 5; ++r)
        panel->table->setItemText(r, 0, FXString(String::Format("%d", r + 1).CStr()));
    EXPECT_TRUE(panel->IsComplete());

    panel->step_count.Set(3);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(panel->IsComplete());

    // Growing back to five does not bring back the 4 and 5 typed before: rows cut off by the
    // smaller count are lost and the new ones are blank.
    panel->step_count.Set(5);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"1", "2", "3", "", ""}));
    EXPECT_FALSE(panel->IsComplete());

    // A negative count is refused: marked invalid, the rows stay, no Accept.
    panel->step_count.Set(-2);
    EXPECT_EQ(panel->countField->getBackColor(), kInvalidColor);
    EXPECT_EQ(Cells(), (std::vector<std::string>{"1", "2", "3", "", ""}));
    EXPECT_FALSE(panel->IsComplete());
    // An empty list comes back both for the refused count and for the valid count 0 below.
    // IsComplete tells them apart: false here, true there.
    EXPECT_TRUE(panel->GetSteps().Count() == 0);

    panel->step_count.Set(0);
    EXPECT_EQ(panel->table->getNumRows(), 0);
    EXPECT_TRUE(panel->IsComplete());
    EXPECT_EQ(panel->GetSteps().Count(), 0);
}

TEST_F(StepsDialog, ScrollsOnlyBeyondTenRows)
{
    // Ten rows is the limit, so 12 rows still show 10. The FXuint casts give both tuples one type,
    // which the braced list needs to be deduced.
    for (const auto& [rows, visible, scroller] :
         {std::tuple{12, 10, FXuint(VSCROLLER_ALWAYS)}, std::tuple{10, 10, FXuint(VSCROLLER_NEVER)}}) {
        panel->step_count.Set(rows);
        EXPECT_EQ(panel->table->getNumRows(), rows);
        EXPECT_EQ(panel->table->getVisibleRows(), visible);
        EXPECT_EQ(panel->table->getScrollStyle() & (VSCROLLER_ALWAYS | VSCROLLER_NEVER), scroller);
    }
}

class StepsRun : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
    }
};

TEST_F(StepsRun, AcceptGivesTheTableAndCancelNothing)
{
    List<double> start;
    start.Append(0.5);
    start.Append(0.25);
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(std::string(dialog->getTitle().text()), "Define growth steps");
        auto* panel = dynamic_cast<UserGrowthStepPanel*>(dialog->Panel());
        ASSERT_NE(panel, nullptr);
        // Raising the count from 2 to 3 keeps 0.5 and 0.25 and adds a blank row at index 2. The
        // next line fills it, since a blank row would leave the panel incomplete.
        panel->step_count.Set(3);
        panel->table->setItemText(2, 0, "1e-3");
        dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    List<double> accepted;
    ASSERT_TRUE(DefineGrowthSteps(window, start, accepted));
    EXPECT_EQ(StepValues(accepted), (std::vector<double>{0.5, 0.25, 0.001}));

    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* dialog = static_cast<Z3DDialogBox*>(modal);
        dialog->handle(dialog->cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
    });
    List<double> untouched;
    // The list starts with 7.0, so a cancel that cleared or filled it would show.
    untouched.Append(7.0);
    EXPECT_FALSE(DefineGrowthSteps(window, start, untouched));
    EXPECT_EQ(StepValues(untouched), std::vector<double>{7.0});
}

TEST_F(StepsRun, ABadFileIsReportedUnderFileFormatError)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"0.01 mm\n", "Format error in file (bad.txt)"},
                 {"", "No crack increments read from file (bad.txt)"}};
    for (const auto& c : cases) {
        growth_testing::Message seen;
        growth_testing::AnswerMessage(&seen);
        std::istringstream in(c.text);
        List<double> steps;
        steps.Append(1.0);
        EXPECT_FALSE(ReadCrackStepsFile(window, in, "bad.txt", steps));
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen.caption, "File Format Error");
        EXPECT_EQ(seen.text, c.message);
        EXPECT_EQ(StepValues(steps), std::vector<double>{1.0});
    }
}

} // namespace
