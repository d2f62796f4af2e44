/*
 * Drives two FOX editors, one for a curve of x/y rows and one for a two-key table, through their
 * cells, messages and file dialogs. Each change is checked in up to three places: the cell texts,
 * the plotted curves, and the function or table the editor hands back. Dialogs block until closed,
 * so a test queues its answer first and then triggers the action that opens the dialog. The free
 * helpers turn editor and library containers into standard vectors and strings that the test
 * macros can compare directly.
 */
#include "gui/dialogs/materials/InterpFuncEditor.h"

#include "gui/dialogs/tests/materials/FunctionEditorTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/XYPlot.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace FX;
using ZTools::String;
using function_editor_test::EditCell;
using loading_test::Press;
using loading_test::WriteFile;

// A named namespace: the test files are compiled together.
namespace interp_editor_test {

using Rows = std::vector<std::pair<std::string, std::string>>;
using Points = std::vector<std::pair<double, double>>;

// Keeps the cells as text, so an empty cell stays different from a "0".
Rows RowTexts(FXTable* table)
{
    Rows rows;
    for (int r = 0; r < table->getNumRows(); ++r)
        rows.emplace_back(table->getItemText(r, 0).text(), table->getItemText(r, 1).text());
    return rows;
}

Points PointsOf(const ZTools::InterpFunc& function)
{
    Points out;
    for (const auto& point : function.Points())
        out.emplace_back(point.first, point.second);
    return out;
}

// The curve index is used as it is, so the caller must know that the plot has that curve.
Points CurvePoints(const Z3DMXYPlot* plot, int curve)
{
    Points out;
    for (const auto& point : plot->curves[curve].points)
        out.emplace_back(point.first, point.second);
    return out;
}

std::vector<double> Values(const ZTools::List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

// Binary mode keeps the bytes as written, so line ends and delimiters compare exactly. A file that
// cannot be opened gives an empty string, which then fails the caller's comparison.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers the next file dialog with the path.
void AnswerFileDialog(const std::string& path, std::string* title = nullptr)
{
    // The lambda runs later, when the dialog is up, so path is captured by value. The title is
    // captured as a pointer, and its string must still exist when the dialog opens.
    GuiTest::AnswerModal([path, title](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        if (title)
            *title = box->getTitle().text();
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        loading_test::ChooseFile(browser, path);
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

// Answers the next save dialog with the file in the test's home, saved as the
// type of the given line of the type box (the dialog adds that type's
// extension when the name does not already carry it).
void AnswerSaveDialog(const std::string& name, int type = 0)
{
    GuiTest::AnswerModal([name, type](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        browser->fileTypeBox->setCurrentItem(type);
        // The pattern lives in a local string because the message below passes a bare pointer to
        // its characters.
        const FXString pattern = browser->fileTypeBox->getItemText(type);
        // Setting the current item without the notify flag only changes the box, so the command a
        // user's choice would cause is sent by hand.
        browser->handle(browser->fileTypeBox, FXSEL(SEL_COMMAND, Z3DFilePanel::ID_FILE_TYPE),
                        const_cast<char*>(pattern.text()));
        browser->path.Set(String(GuiTest::HomeDirectory().c_str()));
        browser->fileName.Set(String(name.c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

// Answers the next message box with OK, keeping its title.
void AnswerMessage(std::string* title)
{
    // The title is written without a null check, unlike in AnswerFileDialog, so the caller must
    // pass a string that outlives the message box.
    GuiTest::AnswerModal([title](FXWindow* box) {
        *title = static_cast<FXTopWindow*>(box)->getTitle().text();
        box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
    });
}

class CurveEditor : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the editor is built as a child of the fixture's
        // window. The raw pointer does not own the editor: a FOX parent window deletes its
        // children.
        GuiFixture::SetUp();
        editor = new Z3DInterpFunc(window, String("distance"), String("stress"), String("1D Radial Distribution"),
                                   LAYOUT_FILL_X | LAYOUT_FILL_Y);
        Show();
    }
    void SetRows(const Rows& rows)
    {
        // The count is set first so that the rows exist before their cells are filled. The texts
        // are set without the notify flag, so this is not seen as a user's edit; tests that need
        // the edit check go through EditCell.
        editor->pointCount.Set(static_cast<int>(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r) {
            editor->table->setItemText(static_cast<int>(r), 0, rows[r].first.c_str());
            editor->table->setItemText(static_cast<int>(r), 1, rows[r].second.c_str());
        }
    }
    Z3DInterpFunc* editor = nullptr;
};

// A file with a single point is filled up to two rows: "3 7" gives the rows 3/7 and 0/0, and the
// plotted curve has the added point as well.
TEST_F(CurveEditor, AFileIsShownLockedAndGrey)
{
    const std::string path = WriteFile("one.txt", "3 7\n");
    AnswerFileDialog(path);
    Press(editor->readButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(RowTexts(editor->table), (Rows{{"3", "7"}, {"0", "0"}}));
    EXPECT_EQ(editor->pointCount.value, 2);
    EXPECT_TRUE(editor->readOnly.value);
    EXPECT_FALSE(editor->table->isEnabled());
    EXPECT_FALSE(editor->countField->isEnabled());
    // Two opposite corners stand for the whole table, including the row that was filled in.
    EXPECT_EQ(editor->table->getCellColor(0, 0), FXRGB(240, 240, 240));
    EXPECT_EQ(editor->table->getCellColor(1, 1), FXRGB(240, 240, 240));
    EXPECT_TRUE(editor->HasData());
    EXPECT_EQ(CurvePoints(editor->plot, 0), (Points{{3, 7}, {0, 0}}));

    // Turned off again, the table opens and turns white.
    editor->readOnly.Set(false);
    EXPECT_TRUE(editor->table->isEnabled());
    EXPECT_TRUE(editor->countField->isEnabled());
    EXPECT_EQ(editor->table->getCellColor(0, 1), FXRGB(255, 255, 255));
}

// Row 3 starts empty, and y is typed before x. Once x becomes 2 it is below the 3 above it, so the
// message appears and the rows are sorted to 1, 2, 3, with each y staying beside its x.
TEST_F(CurveEditor, AnEditOutOfOrderIsReportedAndReordered)
{
    SetRows({{"1", "10"}, {"3", "30"}, {"", ""}});
    std::string title;
    AnswerMessage(&title);
    EditCell(editor->table, 2, 1, "20"); // an empty x is not compared: no message yet
    EditCell(editor->table, 2, 0, "2");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Data Will Be Reordered");
    EXPECT_EQ(RowTexts(editor->table), (Rows{{"1", "10"}, {"2", "20"}, {"3", "30"}}));
    EXPECT_EQ(CurvePoints(editor->plot, 0), (Points{{1, 10}, {2, 20}, {3, 30}}));
}

TEST_F(CurveEditor, AnEmptyRowBetweenIsNotReorderedAndEqualXKeepTheLastY)
{
    SetRows({{"5", "1"}, {"", ""}, {"3", "2"}});
    EditCell(editor->table, 2, 1, "2"); // no message: row 3 is compared with the empty row's 0
    EXPECT_EQ(RowTexts(editor->table), (Rows{{"5", "1"}, {"", ""}, {"3", "2"}}));
    // The function is sorted by x although the cells are not, and the empty row counts as the
    // point 0/0. The rows 5, empty, 3 therefore come back as 0, 3, 5.
    EXPECT_EQ(PointsOf(editor->GetFunction()), (Points{{0, 0}, {3, 2}, {5, 1}}));

    // Both rows have x = 1, so they make one point, and the 9 of the later row replaces the 4.
    SetRows({{"1", "4"}, {"1", "9"}});
    EXPECT_EQ(PointsOf(editor->GetFunction()), (Points{{1, 9}}));
}

TEST_F(CurveEditor, HasDataNeedsAnXOfZeroOrMore)
{
    SetRows({{"-1", "4"}, {"-2", "9"}});
    // The result is dropped on purpose. SetRows does not notify the editor, so this call has the
    // new rows read before HasData is asked.
    editor->GetFunction();
    EXPECT_FALSE(editor->HasData());
    SetRows({{"", ""}, {"", ""}, {"", ""}});
    // Three empty rows all read as 0/0 and fall together into one point. Its x is 0, which is
    // enough for HasData.
    EXPECT_EQ(PointsOf(editor->GetFunction()), (Points{{0, 0}}));
    EXPECT_TRUE(editor->HasData());
}

TEST_F(CurveEditor, PointCountResizesAndANegativeCountIsNoRows)
{
    SetRows({{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}});
    // Shrinking to 3 discards the texts of rows 4 and 5. Growing back to 5 adds empty rows and
    // does not bring the old values back.
    editor->pointCount.Set(3);
    editor->pointCount.Set(5);
    EXPECT_EQ(RowTexts(editor->table), (Rows{{"1", "1"}, {"2", "2"}, {"3", "3"}, {"", ""}, {"", ""}}));
    editor->pointCount.Set(-4);
    EXPECT_EQ(editor->table->getNumRows(), 0);
    EXPECT_TRUE(PointsOf(editor->GetFunction()).empty());
    EXPECT_FALSE(editor->HasData());
    editor->pointCount.Set(0);
    EXPECT_EQ(editor->table->getNumRows(), 0);
}

// A function set by code leaves the editor unlocked, in contrast to one read from a file.
TEST_F(CurveEditor, SetFunctionAndSaveWriteTheRows)
{
    ZTools::InterpFunc function;
    function.AddPoint(1, 2);
    function.AddPoint(3, 4);
    editor->SetFunction(function);
    EXPECT_EQ(RowTexts(editor->table), (Rows{{"1", "2"}, {"3", "4"}}));
    EXPECT_FALSE(editor->readOnly.value);
    EXPECT_EQ(CurvePoints(editor->plot, 0), (Points{{1, 2}, {3, 4}}));

    const std::string path = GuiTest::HomeDirectory() + "/out.txt";
    AnswerSaveDialog("out.txt");
    Press(editor->saveButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    // One line per point, x and y separated by a single blank, with a line end after the last
    // point too.
    EXPECT_EQ(ReadAll(path), "1 2\n3 4\n");
}

// Three windows follow one another here: the save dialog, a question, and the error message. Each
// answer is queued from inside the one before it, so that it meets the right window.
TEST_F(CurveEditor, AFailedSaveIsReported)
{
    std::string title;
    GuiTest::AnswerModal([&title](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        // On Linux /dev/full can be opened, but writes to it fail for lack of space. That makes
        // the save fail after a file was chosen, whatever rights the test runs with.
        browser->path.Set(String("/dev"));
        browser->fileName.Set(String("full"));
        // With the all-files pattern the name stays "full"; an added extension would name a
        // different file.
        browser->handle(browser->fileTypeBox, FXSEL(SEL_COMMAND, Z3DFilePanel::ID_FILE_TYPE),
                        const_cast<char*>("All Files (*)"));
        // This must be queued before the accept below, because the question opens while that
        // accept is still being handled.
        GuiTest::AnswerModal([&title](FXWindow* question) {
            question->handle(question, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            AnswerMessage(&title);
        });
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    Press(editor->saveButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "File Save Error");
}

class TableEditor : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        editor = new Z3DInterpTable(window, String("Axial"), String("Radial"), String("Traction"), String("corner"),
                                    String());
        Show();
    }
    // The read command goes straight to the editor, without a button. The assertion at the end
    // leaves only this helper when it fails; the calling test carries on.
    void Read(const std::string& name, const std::string& text)
    {
        AnswerFileDialog(WriteFile(name, text));
        editor->handle(nullptr, FXSEL(SEL_COMMAND, Z3DInterpTable::ID_READ_FILE), nullptr);
        ASSERT_TRUE(GuiTest::ModalAnswered());
    }
    std::vector<std::string> ColumnHeaders()
    {
        std::vector<std::string> out;
        for (int c = 0; c < editor->table->getNumColumns(); ++c)
            out.emplace_back(editor->table->getColumnText(c).text());
        return out;
    }
    Z3DInterpTable* editor = nullptr;
};

TEST_F(TableEditor, CommaAndTabFilesGiveTheSameKeysAndShortRowsReadZero)
{
    // Both texts hold the same grid. The leading delimiter stands for the empty corner cell, so 1,
    // 2, 3 become column keys and 0.5 and 1.5 become row keys.
    for (const char* text : {",1,2,3\n0.5,10,20\n1.5,30\n", "\t1\t2\t3\n0.5\t10\t20\n1.5\t30\n"}) {
        SCOPED_TRACE(text);
        Read("grid.txt", text);
        EXPECT_EQ(ColumnHeaders(), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(editor->table->getNumRows(), 2);
        EXPECT_STREQ(editor->table->getRowText(1).text(), "1.5");
        EXPECT_STREQ(editor->table->getItemText(1, 1).text(), "0");
        EXPECT_STREQ(editor->table->getItemText(0, 1).text(), "20");
        // There is one curve per row, drawn over the column keys. Curve 1 is the row 1.5, whose
        // missing values are plotted as 0 and not left out.
        EXPECT_EQ(CurvePoints(editor->plot, 1), (Points{{1, 30}, {2, 0}, {3, 0}}));
        EXPECT_FALSE(editor->table->isEnabled());
    }
}

// The delimiter follows the exact spelling of the extension: "t.csv" is written with commas,
// "T.CSV" with tabs, although both are saved with the same line of the type box. Reading has to
// recover the same table from either file.
TEST_F(TableEditor, SavedTablesReadBackWithTheirDelimiter)
{
    // The value 6e-07 checks that exponent notation survives being written and read.
    Read("grid.txt", ",1,2.5\n0.1,3,4\n0.2,5,6e-07\n");
    const ZTools::InterpTable before = editor->GetTable();

    const std::string lower = GuiTest::HomeDirectory() + "/t.csv";
    AnswerSaveDialog("t.csv", 1);
    editor->OnSaveAs(nullptr, 0, nullptr);
    const std::string upper = GuiTest::HomeDirectory() + "/T.CSV";
    AnswerSaveDialog("T.CSV", 1);
    editor->OnSave(nullptr, 0, nullptr);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(ReadAll(lower), ",1,2.5\n0.1,3,4\n0.2,5,6e-07\n");
    EXPECT_EQ(ReadAll(upper), "\t1\t2.5\n0.1\t3\t4\n0.2\t5\t6e-07\n");

    for (const std::string& path : {lower, upper}) {
        SCOPED_TRACE(path);
        // The editor is emptied before each read, so that values left from the previous table
        // cannot make a failed read look right.
        editor->SetTable(ZTools::InterpTable());
        AnswerFileDialog(path);
        editor->OnReadFile(nullptr, 0, nullptr);
        ASSERT_TRUE(GuiTest::ModalAnswered());
        const ZTools::InterpTable after = editor->GetTable();
        // x holds the row keys 0.1 and 0.2, y the column keys 1 and 2.5, which is why two by two
        // values are compared below.
        EXPECT_EQ(Values(after.xValues), Values(before.xValues));
        EXPECT_EQ(Values(after.yValues), Values(before.yValues));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ(after.zValues.Get({i, j}), before.zValues.Get({i, j}));
    }
}

TEST_F(TableEditor, LargeTablesScrollAndSmallerOnesDropStaleCurves)
{
    ZTools::InterpTable big;
    for (int i = 0; i < 18; ++i)
        big.xValues.Append(i);
    for (int j = 0; j < 6; ++j)
        big.yValues.Append(j);
    // Each value names its own place: row 17, column 5 holds 17 * 10 + 5 = 175, the text looked up
    // below.
    for (int i = 0; i < 18; ++i)
        for (int j = 0; j < 6; ++j)
            big.zValues.Set({i, j}, i * 10.0 + j);
    editor->SetTable(big);
    // The table has 18 rows and 6 columns, one more than is shown in each direction, so both
    // scroll bars must be on.
    EXPECT_EQ(editor->table->getVisibleRows(), 17);
    EXPECT_EQ(editor->table->getVisibleColumns(), 5);
    EXPECT_TRUE(editor->table->getScrollStyle() & VSCROLLER_ALWAYS);
    EXPECT_TRUE(editor->table->getScrollStyle() & HSCROLLER_ALWAYS);
    EXPECT_STREQ(editor->table->getItemText(17, 5).text(), "175");
    EXPECT_EQ(editor->plot->curves.Count(), 18);

    // The same editor now goes from 18 rows to one. The visible rows, the forced scroll bar and
    // the 17 surplus curves all have to go.
    Read("small.txt", "\t1\t2\n7\t8\t9\n");
    EXPECT_EQ(editor->table->getVisibleRows(), 1);
    EXPECT_FALSE(editor->table->getScrollStyle() & VSCROLLER_ALWAYS);
    EXPECT_EQ(editor->plot->curves.Count(), 1);
    EXPECT_EQ(CurvePoints(editor->plot, 0), (Points{{1, 8}, {2, 9}}));
}

} // namespace interp_editor_test
