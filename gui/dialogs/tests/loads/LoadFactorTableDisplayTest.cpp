/*
 * Drives a LoadFactorTableDisplay through its save, read and edit buttons and compares the
 * resulting columns, rows and files with literal values. The fixture puts the display in a test
 * window and Fill() loads it with three columns and two rows. The buttons open modal dialogs that
 * block until closed, so a test queues its answer with GuiTest::AnswerModal before the press, and
 * the wizard's later pages are queued from inside the answer to the page before.
 */
#include "gui/dialogs/loads/LoadFactorTableDisplay.h"

#include "gui/dialogs/materials/LoadFactorTable.h"
#include "gui/dialogs/materials/LoadFactorWizard.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/LoadStepMap.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::LoadStepList;
using ZTools::LoadStepMap;
using loading_test::Press;

namespace factors_test {

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string, which then fails against the expected text.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Turns the columns into standard pairs, so that EXPECT_EQ can compare two displays by value.
std::vector<std::pair<int, int>> ColumnsOf(const List<ZTools::UPair<int>>& columns)
{
    std::vector<std::pair<int, int>> out;
    for (const ZTools::UPair<int>& column : columns)
        out.emplace_back(column.first, column.second);
    return out;
}

std::vector<std::vector<double>> RowsOf(const List<List<double>>& rows)
{
    std::vector<std::vector<double>> out;
    for (const List<double>& row : rows)
        out.emplace_back(row.begin(), row.end());
    return out;
}

} // namespace factors_test

namespace {

class FactorDisplays : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before the window is used.
        if (HasFatalFailure())
            return;
        map.EnsureSteps(3);
        // Step 2 gets sub-steps because Fill() has a column for 2:1.
        map.AddSubStep(2, 1);
        map.AddSubStep(2, 3);
        // Built before Show(), unlike the reader further down, which is added to a window already
        // shown and has to call create() itself.
        display = new LoadFactorTableDisplay(&modified, window);
        Show();
    }
    // Columns unused, 3 (final), 2:1 and two rows.
    void Fill()
    {
        List<LoadStepList> lists;
        // A step of -1 marks an unused column and a sub-step of -1 a step without one; the three
        // pairs are saved as "unused", "3" and "2:1".
        for (auto [step, sub] : {std::pair{-1, -1}, std::pair{3, -1}, std::pair{2, 1}}) {
            LoadStepList list;
            list.items.Append(LoadStepList::LoadStepItem(step, sub, 2.0, 1.0, 0.0));
            lists.Append(list);
        }
        List<List<double>> rows;
        // A row holds one value per column, in column order. 0.1234567 has more digits than a
        // saved file keeps: it is written as 0.123457.
        rows.Append(List<double>{1.5, 0.1234567, -2.0});
        rows.Append(List<double>{1e-7, 250000.0, 3.0});
        display->SetSteps(lists, rows, map);
    }
    // Saves through the file dialog under the name, with the file type of
    // its extension chosen.
    std::string Save(const std::string& name)
    {
        const std::string home = GuiTest::HomeDirectory();
        const std::string path = home + "/" + name;
        // The test is case sensitive and takes the last three characters, so the name must have at
        // least three. "factors.CSV" is not "txt" and gets the *.csv pattern.
        const bool text = name.substr(name.size() - 3) == "txt";
        // The captures are copies, because the answer is stored now and runs later, inside the
        // Press below.
        GuiTest::AnswerModal([home, name, text](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->getTitle().text(), "Load Factor File");
            auto* files = loads_test::FindChild<Z3DFilePanel>(box);
            ASSERT_NE(files, nullptr);
            files->fileList->setPattern(text ? "*.txt" : "*.csv");
            files->path.Set(ZTools::String(home.c_str()));
            files->fileName.Set(ZTools::String(name.c_str()));
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
        Press(display->saveButton);
        // Fails here if the button opened no dialog, before the caller reads a file that was never
        // written.
        EXPECT_TRUE(GuiTest::ModalAnswered());
        return path;
    }

    LoadStepMap map;
    // Shared with the second display that the read-back test creates, so that test has to reset it
    // before it checks it.
    ZTools::ObsValue<bool> modified{false};
    LoadFactorTableDisplay* display = nullptr;
};

// Page 0 stands for no columns and page 1 for the table. Loading through SetSteps is not an edit,
// so the modified flag stays false.
TEST_F(FactorDisplays, ShowsTheTablePageOnlyWithColumnsAndGivesOneListPerColumn)
{
    EXPECT_EQ(display->getCurrent(), 0);
    Fill();
    EXPECT_EQ(display->getCurrent(), 1);
    EXPECT_FALSE(modified.value);
    const List<LoadStepList> lists = display->StepLists();
    ASSERT_EQ(lists.Count(), 3);
    EXPECT_EQ(lists[2].items[0].step, 2);
    EXPECT_EQ(lists[2].items[0].subStep, 1);
    EXPECT_DOUBLE_EQ(lists[2].items[0].scale, 1.0);
    EXPECT_DOUBLE_EQ(lists[2].items[0].tempMult, 0.0);
    display->SetSteps(List<LoadStepList>(), List<List<double>>(), map);
    EXPECT_EQ(display->getCurrent(), 0);
}

// The separator follows the exact spelling of the extension and not the chosen file type:
// "factors.CSV" is saved under the *.csv pattern and still gets blanks. Values are written with
// six significant digits, so 1e-7 appears as 1e-07 and 250000 stays plain.
TEST_F(FactorDisplays, SavedFilesUseCommasOnlyForLowerCaseCsv)
{
    Fill();
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"factors.csv", "unused,3,2:1\n1.5,0.123457,-2\n1e-07,250000,3\n"},
        {"factors.CSV", "unused 3 2:1\n1.5 0.123457 -2\n1e-07 250000 3\n"},
        {"factors.txt", "unused 3 2:1\n1.5 0.123457 -2\n1e-07 250000 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(factors_test::ReadAll(Save(c.name)), c.text);
    }
    EXPECT_FALSE(modified.value);

    std::ostringstream empty;
    // Without columns or rows the heading line is still ended, which leaves a single newline.
    WriteLoadFactorFile(empty, List<ZTools::UPair<int>>(), List<List<double>>(), ',');
    EXPECT_EQ(empty.str(), "\n");
}

TEST_F(FactorDisplays, ASavedFileReadsBackWithTheSameColumnsAndRows)
{
    Fill();
    for (const char* name : {"back.csv", "back.CSV", "back.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = Save(name);
        // A fresh display reads the file through the load factor wizard.
        auto* reader = new LoadFactorTableDisplay(&modified, window);
        reader->create();
        // Starts the reader empty, on page 0, so that page 1 after the wizard can only come from
        // the file.
        reader->SetSteps(List<LoadStepList>(), List<List<double>>(), map);
        // The previous pass left the flag true; without this reset the check after reading would
        // prove nothing.
        modified.Set(false);
        const bool capitalised = std::string(name) == "back.CSV";
        GuiTest::AnswerModal([path, capitalised](FXWindow* first) {
            auto* select = loads_test::FindChild<SelectLoadFactorFilePanel>(first);
            ASSERT_NE(select, nullptr);
            loading_test::ChooseFile(select->filePanel, path);
            GuiTest::AnswerModal([capitalised](FXWindow* second) {
                auto* delimiter = loads_test::FindChild<LoadFactorDelimiterPanel>(second);
                ASSERT_NE(delimiter, nullptr);
                // The reader presets commas for "CSV"; this file has blanks.
                if (capitalised)
                    delimiter->delimiter->Set(0);
                // The first line of the file holds labels such as "2:1", and the page is expected
                // to have the label option on without help from the test.
                EXPECT_TRUE(delimiter->useLabels.value);
                GuiTest::AnswerModal(
                    [](FXWindow* third) { Press(static_cast<Z3DWizardDBox*>(third)->nextButton); });
                Press(static_cast<Z3DWizardDBox*>(second)->nextButton);
            });
            Press(static_cast<Z3DWizardDBox*>(first)->nextButton);
        });
        Press(reader->readButton);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_TRUE(modified.value);
        EXPECT_EQ(reader->getCurrent(), 1);
        EXPECT_EQ(factors_test::ColumnsOf(reader->columns), factors_test::ColumnsOf(display->columns));
        // Compared with the rounded literals, not with display->rows: the file holds 0.123457
        // where the first display still has 0.1234567.
        EXPECT_EQ(factors_test::RowsOf(reader->rows),
                  (std::vector<std::vector<double>>{{1.5, 0.123457, -2}, {1e-07, 250000, 3}}));
        delete reader;
    }
}

TEST_F(FactorDisplays, AnAcceptedEditIsStoredAndACancelledOneIsNot)
{
    Fill();
    // Cancel has to come first. Accepting leaves modified true and 9 in the cell, and a cancel
    // after that could no longer find false and 1.5.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        GuiTest::AnswerModal([accept](FXWindow* modal) {
            auto* box = dynamic_cast<Z3DDialogBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->getTitle().text(), "Load Factors");
            auto* table = loads_test::FindChild<LoadFactorTable>(box);
            ASSERT_NE(table, nullptr);
            // Changes the dialog's table; the display's own row keeps 1.5 until the dialog is
            // accepted.
            table->table->setItemText(0, 0, "9");
            if (accept)
                box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            else
                Press(box->cancelButton);
        });
        Press(display->editButton);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(modified.value, accept);
        EXPECT_DOUBLE_EQ(display->rows[0][0], accept ? 9.0 : 1.5);
    }
}

} // namespace
