/*
 * Runs real FOX widgets on top of the observable models and checks both directions: a change in
 * the model must appear as cell text, and typing, clicks and commands must reach the model. The
 * fixture supplies the window and holds the models, each test builds its own widget, and Show
 * comes before steps that need a live window, such as editing or clicking. Typed input reaches the
 * model after a pause, so those tests pump events until the value arrives. Modal dialogs are
 * answered by a callback that is set up before the call that opens them.
 */
#include "gui/framework/DialogBox.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/MixedTable.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsgFloatTable.h"
#include "gui/framework/TableFileCommands.h"
#include "gui/framework/testing/GuiTest.h"

#include <fxkeys.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

List<String> Labels(std::initializer_list<const char*> texts)
{
    List<String> labels;
    for (const char* text : texts)
        labels.Append(String(text));
    return labels;
}

// getItemText returns a temporary FXString, so the characters are copied into a std::string before
// it goes away.
std::string CellText(const FXTable* table, int row, int column)
{
    return table->getItemText(row, column).text();
}

// The two lists grow together: cells[k] is the place where values[k] was stored.
struct ValueLog : ZTools::FloatTableObserver {
    void CellChanged(ZTools::ObsFloatTable*, int row, int col, double value) override
    {
        cells.emplace_back(row, col);
        values.push_back(value);
    }
    std::vector<std::pair<int, int>> cells;
    std::vector<double> values;
};

// The models outlive the widgets, which the fixture destroys with the window.
class TableWidgets : public GuiTest::GuiFixture {
protected:
    ZTools::ObsFloatTable line;
    // Three rows and two columns of empty cells, the same size the tests give the widget that
    // shows them.
    ObsMixedTable points{3, 2};
    ZTools::ObsCheckList<double> steps;
};

} // namespace

TEST_F(TableWidgets, FixedSizeTableWritesThePauseAndTheAcceptedInput)
{
    // The model gets its two rows of three before the widget is built, to match the three column
    // labels and two row labels.
    for (int r = 0; r < 2; ++r) {
        line.AppendRow();
        for (int c = 0; c < 3; ++c)
            line.SetValue(r, c, 0.0);
    }
    auto* table = new Z3DObsgFloatFixedSizeTable(window, &line, Labels({"x", "y", "z"}), Labels({"start", "end"}));
    Show();
    EXPECT_EQ(table->getColumnText(2), "z");
    EXPECT_EQ(table->getRowText(1), "end");
    EXPECT_EQ(CellText(table, 1, 2), "    0.000000");

    ValueLog log;
    line.AddObserver(&log);
    table->setCurrentItem(0, 1);
    table->startInput(0, 1);
    FXTextField* editor = table->Editor();
    ASSERT_NE(editor, nullptr);
    GuiTest::Type(editor, "1.5");
    // Right after the typing nothing has been written yet. The value arrives only while events are
    // pumped, once the pause has run out.
    EXPECT_TRUE(log.values.empty());
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !log.values.empty(); }, 5000));
    EXPECT_EQ(line.GetValue(0, 1), 1.5);
    ASSERT_EQ(table->Editor(), editor) << "the pause leaves the editor open";
    EXPECT_EQ(std::string(editor->getText().text()), "1.5");
    EXPECT_EQ(CellText(table, 0, 1), "    0.000000") << "no echo under the open editor";

    table->acceptInput(TRUE);
    EXPECT_EQ(table->Editor(), nullptr);
    EXPECT_EQ(CellText(table, 0, 1), "    1.500000");

    table->startInput(1, 0);
    table->Editor()->setText("abc");
    // The model gets 4.0 while the editor is open, so the 0 expected below can only come from
    // accepting "abc" and not from the initial fill.
    line.SetValue(1, 0, 4.0);
    table->acceptInput(TRUE);
    EXPECT_EQ(line.GetValue(1, 0), 0.0) << "a non-number stores 0";

    // A change from elsewhere shows at once; one outside the grid shows nothing.
    line.SetValue(1, 2, 2.5);
    EXPECT_EQ(CellText(table, 1, 2), "    2.500000");
    // Column 3 lies outside the three-column grid. The model's row grows to four cells, but the
    // widget keeps its size.
    line.SetValue(0, 3, 9.0);
    EXPECT_EQ(table->getNumColumns(), 3);

    struct Move {
        int row, column;
        FXSelector command;
        int toRow, toColumn;
    };
    // Moving right from the last column goes on to the first column of the next row, and from the
    // last cell back to (0, 0). Moving left is the mirror image. The last entry is a plain step
    // within a row.
    const Move moves[] = {{1, 2, FXTable::ID_MOVE_RIGHT, 0, 0},
                          {0, 0, FXTable::ID_MOVE_LEFT, 1, 2},
                          {0, 2, FXTable::ID_MOVE_RIGHT, 1, 0},
                          {1, 0, FXTable::ID_MOVE_LEFT, 0, 2},
                          {0, 1, FXTable::ID_MOVE_RIGHT, 0, 2}};
    for (const Move& move : moves) {
        SCOPED_TRACE(testing::Message() << move.row << "," << move.column);
        table->setCurrentItem(move.row, move.column);
        // The move is sent as a FOX command message, and the result 1 means that the table handled
        // it.
        EXPECT_EQ(table->handle(nullptr, FXSEL(SEL_COMMAND, move.command), nullptr), 1);
        EXPECT_EQ(table->getCurrentRow(), move.toRow);
        EXPECT_EQ(table->getCurrentColumn(), move.toColumn);
    }
    // The model belongs to the fixture and outlives this local log, so the log must be taken off
    // before it goes out of scope.
    line.RemoveObserver(&log);
}

TEST_F(TableWidgets, FloatTableColoursAndOutputColumns)
{
    auto* table = new Z3DFloatTable(window);
    table->setTableSize(2, 2);
    table->SetColumnFormat(1, String("FIXED2"));
    // The second format replaces the first: -0.5 shows as "1", where FIXED2 would give "-0.50".
    // The lower-case "fixed2" below is no keyword and leaves the default format.
    table->SetColumnFormat(1, String("FLAG"));
    table->SetColumnFormat(0, String("fixed2"));
    table->ShowValue(0, 0, 1.5);
    table->ShowValue(0, 1, -0.5);
    EXPECT_EQ(CellText(table, 0, 0), "    1.500000");
    EXPECT_EQ(CellText(table, 0, 1), "1");
    EXPECT_FALSE(table->AllCellsFilled());
    // A zero counts as filled. Before these two calls the second row was empty, which made the
    // check fail.
    table->ShowValue(1, 0, 0.0);
    table->ShowValue(1, 1, 0.0);
    EXPECT_TRUE(table->AllCellsFilled());

    auto* output = new Z3DOutputTable(window);
    List<List<double>> columns;
    columns.Append(List<double>());
    columns.Append(List<double>());
    for (double v : {1.0, 2.0, 3.0})
        columns[0].Append(v);
    // This column has five values and the first only three, so the table takes five rows and
    // leaves the last two cells of the first column blank. 2e7 is there for the exponent form.
    for (double v : {1.5, 2.5, 3.5, 4.5, 2e7})
        columns[1].Append(v);
    output->SetData(columns, Labels({"a", "b"}));
    Show();
    EXPECT_EQ(output->getNumRows(), 5);
    EXPECT_EQ(output->getRowText(4), "5");
    EXPECT_EQ(output->getColumnText(1), "b");
    EXPECT_EQ(CellText(output, 3, 0), "");
    EXPECT_EQ(CellText(output, 4, 0), "");
    EXPECT_FALSE(CellText(output, 0, 0).empty());
    EXPECT_FALSE(output->isEditable());

    // A fixed column format holds for its column only; huge values keep the exponent form.
    output->SetColumnFormat(0, 4);
    columns[0][1] = 2.0 / 3.0;
    // The data is set again after the format change, and the cells are then read in the new
    // format: 2.0 / 3.0 with four decimals is "0.6667".
    output->SetData(columns, Labels({"a", "b"}));
    EXPECT_EQ(CellText(output, 0, 0), "1.0000");
    EXPECT_EQ(CellText(output, 1, 0), "0.6667");
    EXPECT_NE(CellText(output, 0, 1), "1.5000");
    output->SetColumnFormat(1, 2);
    output->SetData(columns, Labels({"a", "b"}));
    EXPECT_NE(CellText(output, 4, 1), "20000000.00");

    // Disabling paints the cells in the application's base colour, and enabling brings back white.
    table->disable();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(table->getCellColor(r, c), app->getBaseColor());
    table->enable();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(table->getCellColor(r, c), FXRGB(255, 255, 255));
}

TEST_F(TableWidgets, MixedTableDecimalsStippleAndTypingPause)
{
    auto* table = new Z3DMixedTable(window, &points);
    table->setTableSize(3, 2);
    table->ColumnAt(0).name = String("x");
    table->ColumnAt(0).type = ObsMixedTable::TYPE_FLOAT;
    // With automatic decimals the whole column shares one number form, set by its most demanding
    // value: next to 2.25, the 1.5 is shown as "1.50".
    table->ColumnAt(0).automaticDecimals = true;
    table->ColumnAt(1).name = String("front");
    table->ColumnAt(1).type = ObsMixedTable::TYPE_INT;
    Show();
    EXPECT_EQ(table->getColumnText(1), "front");
    EXPECT_EQ(table->getRowText(2), "3");
    // The stipple marks a cell without a value. It goes when a value is set and returns when the
    // cell is cleared.
    EXPECT_EQ(table->getItemStipple(0, 0), STIPPLE_16);

    points.SetFloat(0, 0, 1.5);
    points.SetFloat(1, 0, 2.25);
    EXPECT_EQ(CellText(table, 0, 0), "1.50");
    EXPECT_EQ(CellText(table, 1, 0), "2.25");
    EXPECT_EQ(table->getItemStipple(0, 0), STIPPLE_NONE);
    // 1e-9 does not fit into six decimals, so the whole column changes to the exponent form.
    // Clearing that cell below brings "1.50" back, so the form is worked out again when a value
    // goes.
    points.SetFloat(2, 0, 1e-9);
    EXPECT_EQ(CellText(table, 0, 0), "0.150000E+01");
    EXPECT_EQ(CellText(table, 1, 0), "0.225000E+01");
    EXPECT_EQ(CellText(table, 2, 0), "0.100000E-08");
    points.ClearCell(2, 0);
    EXPECT_EQ(CellText(table, 0, 0), "1.50");
    EXPECT_EQ(table->getItemStipple(2, 0), STIPPLE_16);

    table->setCurrentItem(0, 1);
    table->startInput(0, 1);
    auto* editor = dynamic_cast<FXTextField*>(table->Editor());
    ASSERT_NE(editor, nullptr);
    GuiTest::Type(editor, "12");
    // The type is checked first, because the cell stays empty until the pause writes it and GetInt
    // is meant for an int entry.
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] { return points.GetEntry(0, 1)->type == ObsMixedTable::TYPE_INT && points.GetInt(0, 1) == 12; }, 5000));
    EXPECT_EQ(table->Editor(), editor) << "the editor stays open";
    // This number is larger than an int can hold, whose maximum is 2147483647.
    editor->setText("99999999999");
    table->acceptInput(TRUE);
    EXPECT_EQ(points.GetInt(0, 1), 2147483647) << "clamped to int";
    EXPECT_EQ(CellText(table, 0, 1), "2147483647");
}

TEST_F(TableWidgets, NumericTableKeepsTextsAndJudgesCompleteness)
{
    auto* table = new FloatTable(window);
    table->setTableSize(3, 2);
    table->setColumnText(0, "a");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            table->setItemText(r, c, FXStringVal(r * 10 + c));
    // Growing keeps the texts and the column titles, and the new rows are numbered but empty, so
    // the table is no longer complete.
    table->SetSize(5);
    EXPECT_EQ(table->getNumRows(), 5);
    EXPECT_EQ(CellText(table, 2, 1), "21");
    EXPECT_EQ(CellText(table, 3, 0), "");
    EXPECT_EQ(table->getRowText(4), "5");
    EXPECT_EQ(table->getColumnText(0), "a");
    EXPECT_FALSE(table->IsComplete());
    table->SetSize(2);
    EXPECT_EQ(CellText(table, 1, 1), "11");

    struct Case {
        const char* text;
        bool complete;
    };
    // Only cell (1, 1) varies while the other three hold numbers, so it alone decides the answer.
    // In these cases a text passes once it contains a digit: "1e" does, "e" does not.
    const Case cases[] = {{"-", false}, {"e", false}, {".", false}, {"", false}, {"-1", true}, {"1e", true}, {"7", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        table->setItemText(1, 1, c.text);
        EXPECT_EQ(table->IsComplete(), c.complete);
    }
    // The outer list runs over columns and the inner one over rows. Two rows are left after
    // SetSize(2).
    const List<List<double>> columns = table->GetColumns();
    ASSERT_EQ(columns.Count(), 2);
    EXPECT_EQ(columns[1].Count(), 2);
    EXPECT_EQ(columns[1][0], 1.0);
}

namespace {

struct CheckLog : ZTools::CheckListObserver<double> {
    void OnCheckListChange(ZTools::ObsCheckList<double>*, int kind, int index, const double*, bool checked) override
    {
        kinds.push_back(kind);
        rows.push_back(index);
        states.push_back(checked);
    }
    std::vector<int> kinds;
    std::vector<int> rows;
    std::vector<bool> states;
};

} // namespace

TEST_F(TableWidgets, CheckListSelectAllAndClicks)
{
    // Rows 1 and 3 start ticked, so selecting all has just three rows left to change: 0, 2 and 4.
    for (int k = 0; k < 5; ++k)
        steps.Append(k * 0.5, k == 1 || k == 3);
    auto* list = new Z3DChkFloatList(&steps, Labels({"1", "2", "3", "4", "5"}), String("Use"), String("Step"), window);
    Show();
    EXPECT_EQ(CellText(list->core, 1, 1), "    0.500000");
    CheckLog log;
    steps.AddObserver(&log);
    GuiTest::Click(list->selectAllButton, 3, 3);
    GuiTest::Settle();
    // One begin notice, one change for each row that was not yet ticked, and one end notice. Rows
    // 1 and 3 are not told again.
    EXPECT_EQ(log.kinds, (std::vector<int>{4, 1, 1, 1, 5}));
    EXPECT_EQ(log.rows, (std::vector<int>{-1, 0, 2, 4, -1}));
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(steps.checks[k]);

    // Assigning a fresh log empties the lists while the object stays at the same address, so its
    // registration with the model remains valid.
    log = CheckLog();
    list->core->UnselectAll();
    list->core->UnselectAll();
    // The first call unticks five rows between 4 and 5. The second finds nothing to change but
    // still sends the begin and end notices.
    EXPECT_EQ(log.kinds, (std::vector<int>{4, 1, 1, 1, 1, 1, 5, 4, 5}));

    // A click on a tick box toggles it and opens no editor.
    log = CheckLog();
    FXTable* core = list->core;
    // The click point is the middle of the tick column in row 2: past the row header across, and
    // past the column header and two rows down. Row 0 gives the height for both of those rows.
    const int x = core->getRowHeaderWidth() + core->getColumnWidth(0) / 2;
    const int y = core->getColumnHeaderHeight() + 2 * core->getRowHeight(0) + core->getRowHeight(2) / 2;
    GuiTest::Click(core, x, y);
    // A single click sends one plain change, without the begin and end notices around it.
    EXPECT_EQ(log.kinds, (std::vector<int>{1}));
    EXPECT_EQ(log.rows, (std::vector<int>{2}));
    EXPECT_TRUE(steps.checks[2]);
    EXPECT_TRUE(list->core->IsChecked(2));
    core->disable();
    GuiTest::Click(core, x, y);
    EXPECT_TRUE(steps.checks[2]) << "a disabled list changes nothing";
    steps.RemoveObserver(&log);
}

namespace {

// The cell dialog's panel: hands back a one-cell table holding 7.
class SevenPanel : public Z3DDialogPanel, public Z3DMixedCellResult {
public:
    SevenPanel(Z3DDialogBox* box, int entryType) : Z3DDialogPanel(box->container, box), entryType(entryType) {}
    // Each call builds a new table and passes its ownership to the caller.
    std::unique_ptr<ObsMixedTable> TakeTable() override
    {
        auto table = std::make_unique<ObsMixedTable>(1, 1);
        table->SetFloat(0, 0, 7.0);
        return table;
    }
    int entryType;
};

struct SevenFactory : Z3DMixedCellEditorFactory {
    // The copy shares the seenTypes pointer, so panels made by a clone report to the same vector.
    // That vector has to outlive the factory and its clones.
    Z3DMixedCellEditorFactory* Clone() const override { return new SevenFactory(*this); }
    Z3DDialogPanel* CreatePanel(Z3DDialogBox* box, const MixedTableEntryBase* entry) override
    {
        // The pointer is used without a check, so seenTypes must be set before a panel is created.
        seenTypes->push_back(entry->type);
        return new SevenPanel(box, entry->type);
    }
    std::vector<int>* seenTypes = nullptr;
};

} // namespace

TEST_F(TableWidgets, TableCellOpensTheCellDialogAndStoresItsTable)
{
    auto* table = new Z3DMixedTable(window, &points);
    table->setTableSize(3, 2);
    std::vector<int> seen;
    auto factory = std::make_unique<SevenFactory>();
    factory->seenTypes = &seen;
    table->ColumnAt(1).type = 11;
    table->ColumnAt(1).caption = String("Edit...");
    // The column takes ownership of the factory. The test can still follow it through the local
    // vector seen.
    table->ColumnAt(1).factory = std::move(factory);
    Show();
    std::string title;
    // The answer must be in place before startInput, because a modal dialog keeps the call from
    // returning until it is closed. The callback reads the title and then sends the accept
    // command.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    table->startInput(1, 1);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Material Table");
    // The panel was asked for once and got an entry of type 0: the cell was still empty, although
    // its column is of type 11.
    EXPECT_EQ(seen, (std::vector<int>{0}));
    EXPECT_EQ(table->Editor(), nullptr) << "no inline editor";
    ASSERT_EQ(points.GetEntry(1, 1)->type, ObsMixedTable::TYPE_TABLE);
    EXPECT_EQ(static_cast<ObsMixedTable::ObsMixedTableEntry*>(points.GetEntry(1, 1))->value->GetFloat(0, 0), 7.0);
    // The cell shows the column's caption and not the contents of the stored table.
    EXPECT_EQ(CellText(table, 1, 1), "Edit...");
}

TEST_F(TableWidgets, CancelledTableFileDialogsChangeNothing)
{
    Show();
    ZTools::TableGrid grid;
    grid.rowKeys.Append(1.0);
    // These local points hide the fixture's mixed table of the same name.
    ZTools::TablePoints points;
    points.x.Append(2.0);
    points.y.Append(3.0);
    std::vector<std::string> titles;
    // The title is noted before the cancel command goes out. Three titles at the end prove that
    // each call really opened a dialog and did not return false early.
    const auto cancel = [&](FXWindow* box) {
        titles.emplace_back(static_cast<FXTopWindow*>(box)->getTitle().text());
        box->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    };
    GuiTest::AnswerModal(cancel);
    EXPECT_FALSE(AskReadGridTable(window, grid));
    GuiTest::AnswerModal(cancel);
    EXPECT_FALSE(AskReadCurvePoints(window, points));
    GuiTest::AnswerModal(cancel);
    EXPECT_FALSE(AskSaveScatterPoints(window, points));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(titles.size(), 3u);
    // The values put in at the start must still be there: a cancelled read may neither clear nor
    // extend what the caller passed in.
    EXPECT_EQ(grid.rowKeys.Count(), 1);
    EXPECT_EQ(points.x.Count(), 1);
    EXPECT_EQ(points.x[0], 2.0);
}
