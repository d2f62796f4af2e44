/*
 * Builds a read-only table from columns of numbers and can write it out as delimited text. The
 * constructor sizes the table by the longest column, applies headers and formats, then fills and
 * aligns the cells. A press on the export button comes back to this object as a command, whose
 * handler asks for a file, takes the delimiter from its extension and hands the open stream to
 * Write. Write reads the text back from the table, so a file has the precision of the display, not
 * that of the numbers.
 */
#include "gui/dialogs/life/LifeDataTable.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <cctype>
#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;

FXDEFMAP(LifeDataTable) LifeDataTableMap[] = {
    FXMAPFUNC(SEL_COMMAND, LifeDataTable::ID_EXPORT, LifeDataTable::onCmdExport),
};
FXIMPLEMENT(LifeDataTable, FXHorizontalFrame, LifeDataTableMap, ARRAYNUMBER(LifeDataTableMap))

namespace {

constexpr int kMaxVisibleRows = 20;
constexpr int kWideColumns = 4;

} // namespace

LifeDataTable::LifeDataTable(FXComposite* parent, const List<List<double>>& columns, const List<String>& headers,
                             const List<String>& formats, FXObject* target, FXSelector selector, FXuint options,
                             FXint spacing)
    : FXHorizontalFrame(parent, options, 0, 0, 0, 0, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING,
                        DEFAULT_SPACING, spacing, spacing)
{
    setTarget(target);
    setSelector(selector);
    const bool doubled = ZTools::SettingsRegistry::Instance().ReadBool("SETTINGS", "doublesize", false);
    auto* buttons = new FXVerticalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    exportButton = new FXButton(buttons, UiLabel("Export"), nullptr, this, ID_EXPORT,
                                FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 12, 12, 2, 2);
    auto* frame = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0,
                                      0, 4, 4);

    int rows = 0;
    // Columns may differ in length, so the longest sets the row count; cells below a shorter
    // column's end get no value.
    for (const List<double>& column : columns)
        rows = std::max(rows, column.Count());
    const int count = columns.Count();
    FXuint scrolls = 0;
    // Columns scroll from 5 on and rows from 20 on: 6 columns show 5 and a scroller, 4 columns
    // show without one.
    scrolls |= count > kWideColumns ? FXuint(HSCROLLER_ALWAYS) : FXuint(HSCROLLER_NEVER);
    scrolls |= rows >= kMaxVisibleRows ? FXuint(VSCROLLER_ALWAYS) : FXuint(VSCROLLER_NEVER);
    table = new Z3DFloatTable(frame, nullptr, 0, FXuint(TABLE_READONLY) | LAYOUT_FILL_X | LAYOUT_FILL_Y | scrolls);
    table->setTableSize(rows, count);
    table->setVisibleRows(std::min(rows, kMaxVisibleRows));
    table->setVisibleColumns(count > kWideColumns ? 5 : count);
    // Headers and formats may be fewer or more than the columns; the smaller count ends each loop.
    for (int i = 0; i < std::min(count, headers.Count()); ++i)
        table->setColumnText(i, headers[i].CStr());
    if (formats.Count() == 0 && count > 0)
        table->SetColumnFormat(0, String("FIXED4"));
    for (int i = 0; i < std::min(count, formats.Count()); ++i)
        table->SetColumnFormat(i, formats[i]);
    table->setRowHeaderWidth(doubled ? 70 : 35);
    for (int r = 0; r < rows; ++r)
        table->setRowText(r, String::Format("%3d", r + 1).CStr());
    for (int c = 0; c < count; ++c)
        for (int r = 0; r < columns[c].Count(); ++r)
            table->ShowValue(r, c, columns[c][r]);
    // Runs over all rows, also past a column's last value, so that its blank cells are justified
    // too.
    for (int c = 0; c < count; ++c)
        for (int r = 0; r < rows; ++r)
            table->setItemJustify(r, c, FXTableItem::RIGHT);
    table->FitColumnsToText();
}

char LifeDataTable::DelimiterOf(const String& fileName)
{
    std::string extension = String(fileName).PathExtension().CStr();
    // tolower needs a value in the range of unsigned char, hence the lambda's parameter type.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "csv" ? ',' : '\t';
}

void LifeDataTable::Write(std::ostream& out, char delimiter) const
{
    // The delimiter goes before each cell but the first, so it never follows the last one.
    for (int c = 0; c < table->getNumColumns(); ++c)
        out << (c > 0 ? std::string(1, delimiter) : std::string()) << table->getColumnText(c).text();
    out << '\n';
    for (int r = 0; r < table->getNumRows(); ++r) {
        for (int c = 0; c < table->getNumColumns(); ++c)
            out << (c > 0 ? std::string(1, delimiter) : std::string()) << table->getItemText(r, c).text();
        out << '\n';
    }
}

long LifeDataTable::onCmdExport(FXObject*, FXSelector, void*)
{
    SaveFileStream out;
    String fileName;
    const List<String> extensions{String("txt"), String("csv")};
    const List<String> types{String(UiText("Tab Separated")), String(UiText("Comma Separated"))};
    if (!AskSaveFile(this, extensions, types, out, fileName))
        return 1;
    Write(out, DelimiterOf(fileName));
    // Closing comes before the test so that a failure while the last text is flushed is reported
    // too.
    out.close();
    if (!out)
        ShowWriteError(this, fileName);
    return 1;
}
