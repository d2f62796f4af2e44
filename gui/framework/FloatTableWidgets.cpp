/*
 * Number tables for the GUI: an editable one whose cells format and edit real numbers, and a
 * read-only one for result columns. The editable table creates its own item type, that item
 * creates the cell editor, and the editor restarts a timer on typed text so that its target hears
 * of a pause rather than of every key. Values reach the cells as text through a formatter picked
 * by column. Both tables take their sizes from a doubling flag that is read once per table kind,
 * so they share the sizing code but not the flag.
 */
#include "gui/framework/FloatTableWidgets.h"

#include "base/NumberFormat.h"
#include "gui/framework/Icons.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace FX;

// ---------------------------------------------------------------- editor

FXDEFMAP(Z3DTblTextField) Z3DTblTextFieldMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_INSERT_STRING, Z3DTblTextField::onTyped),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_OVERST_STRING, Z3DTblTextField::onTyped),
    FXMAPFUNC(SEL_TIMEOUT, Z3DTblTextField::ID_TIMER, Z3DTblTextField::onPause),
};
FXIMPLEMENT(Z3DTblTextField, FXTextField, Z3DTblTextFieldMap, ARRAYNUMBER(Z3DTblTextFieldMap))

Z3DTblTextField::Z3DTblTextField(FXComposite* parent, FXint columns, FXObject* target, FXSelector message,
                                 FXuint options, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXTextField(parent, columns, target, message, options, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom)
{
}

Z3DTblTextField::~Z3DTblTextField()
{
    // The application would otherwise still hold the pending timer and send its message to a
    // deleted field.
    getApp()->removeTimeout(this, ID_TIMER);
}

long Z3DTblTextField::onTyped(FXObject* sender, FXSelector selector, void* data)
{
    // Restarting the timer merges a burst of typing into one report: with the delay of 800, text
    // entered at 0 and again at 500 gives a single timeout at 1300.
    getApp()->removeTimeout(this, ID_TIMER);
    // Both map entries lead here, so the selector's ID decides which base handler does the
    // editing. The field keeps its normal behaviour and return value; only the timer is added.
    const long handled = FXSELID(selector) == ID_INSERT_STRING ? FXTextField::onCmdInsertString(sender, selector, data)
                                                               : FXTextField::onCmdOverstString(sender, selector, data);
    getApp()->addTimeout(this, ID_TIMER, kPauseDelay);
    return handled;
}

long Z3DTblTextField::onPause(FXObject*, FXSelector, void*)
{
    // Without a target the pause passes silently. The pointer sent is the field's own text buffer,
    // so a receiver that needs the text after the call, or after changing the field, has to copy
    // it.
    if (target != nullptr)
        target->tryHandle(this, FXSEL(SEL_TIMEOUT, message), const_cast<FXchar*>(contents.text()));
    return 1;
}

void Z3DTblTextField::SetUpFor(const FXTable* table, FXuint itemJustify, const FXString& text)
{
    // Item flags and text-field flags are different bit sets, so they are translated one by one.
    // Centring has no bit of its own in the result: RIGHT | CENTER_Y becomes plain JUSTIFY_RIGHT.
    FXuint justify = 0;
    if (itemJustify & FXTableItem::LEFT)
        justify |= JUSTIFY_LEFT;
    if (itemJustify & FXTableItem::RIGHT)
        justify |= JUSTIFY_RIGHT;
    if (itemJustify & FXTableItem::TOP)
        justify |= JUSTIFY_TOP;
    if (itemJustify & FXTableItem::BOTTOM)
        justify |= JUSTIFY_BOTTOM;
    // The editor is built while the table may already be on screen, and a FOX window made that
    // late has no window-system counterpart until create() is called.
    create();
    setJustify(justify);
    setFont(table->getFont());
    setBackColor(table->getBackColor());
    setTextColor(table->getTextColor());
    setSelBackColor(table->getSelBackColor());
    setSelTextColor(table->getSelTextColor());
    // Setting the text this way does not pass through the insert or overstrike commands, so
    // opening an editor starts no pause timer.
    setText(text);
    // With everything selected, the first typed character replaces the old value instead of adding
    // to it.
    selectAll();
}

// ---------------------------------------------------------------- item

FXIMPLEMENT(Z3DFloatTableItem, FXTableItem, nullptr, 0)

Z3DFloatTableItem::Z3DFloatTableItem(const FXString& text, FXIcon* icon, void* data) : FXTableItem(text, icon, data)
{
    setJustify(RIGHT | CENTER_Y);
}

// The field becomes a child of the table and takes over the table's margins, so the text keeps its
// place when editing starts. It is made without a target; pauses are reported only after someone
// sets one, for instance through Editor().
FXWindow* Z3DFloatTableItem::getControlFor(FXTable* table)
{
    auto* field = new Z3DTblTextField(table, 1, nullptr, 0, TEXTFIELD_ENTER_ONLY | TEXTFIELD_REAL, table->getMarginLeft(),
                                      table->getMarginRight(), table->getMarginTop(), table->getMarginBottom());
    field->SetUpFor(table, getJustify(), getText());
    return field;
}

// ---------------------------------------------------------------- table

namespace {

bool& FloatTableDoubled()
{
    // The setting is read at the first call and kept until the program ends, so a later change
    // does not mix two sizes among tables of this kind.
    static bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

bool& OutputTableDoubled()
{
    static bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

// FXTable keeps four cell colours, chosen by odd or even row and column. Setting all four gives a
// uniform background without touching single cells.
void SetCellColors(FXTable* table, FXColor color)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            table->setCellColor(r, c, color);
}

} // namespace

void ApplyTableSizing(FXTable* table, bool doubled)
{
    // The order matters, because the header height is taken from the row height after doubling: a
    // default of 20 becomes 40 for rows and header alike, while an undoubled table gets a header
    // of 21. Call this once per table, since a second doubling would turn 20 into 80.
    if (doubled) {
        table->setDefColumnWidth(2 * table->getDefColumnWidth());
        table->setDefRowHeight(2 * table->getDefRowHeight());
        table->setColumnHeaderHeight(table->getDefRowHeight());
    } else {
        table->setColumnHeaderHeight(table->getDefRowHeight() + 1);
    }
}

FXIMPLEMENT(Z3DFloatTable, FXTable, nullptr, 0)

Z3DFloatTable::Z3DFloatTable(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x,
                             FXint y, FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                             FXint padBottom)
    : FXTable(parent, target, selector, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    ApplyTableSizing(this, Doubled());
}

Z3DFloatTable::~Z3DFloatTable() = default;

bool Z3DFloatTable::Doubled()
{
    return FloatTableDoubled();
}

void Z3DFloatTable::enable()
{
    FXTable::enable();
    SetCellColors(this, FXRGB(255, 255, 255));
}

void Z3DFloatTable::disable()
{
    FXTable::disable();
    SetCellColors(this, getApp()->getBaseColor());
}

// FXTable calls this hook when it needs a new cell, which is how cells get the right justification
// and the real-only editor.
FXTableItem* Z3DFloatTable::createItem(const FXString& text, FXIcon* icon, void* data)
{
    return new Z3DFloatTableItem(text, icon, data);
}

void Z3DFloatTable::SetColumnFormat(int column, const ZTools::String& keyword)
{
    // The dictionary is created with the first column format; until then a null pointer means that
    // all columns use the default formatter.
    if (!columnFormatters)
        columnFormatters = std::make_unique<ZTools::Dict<int, std::unique_ptr<CellFormatter>>>();
    columnFormatters->Set(column, ZTools::MakeCellFormatter(keyword));
}

void Z3DFloatTable::FormatCell(int column, double value, int size, char* buffer) const
{
    // Find yields a pointer to the stored unique_ptr, or null for a column without an entry, hence
    // the double dereference below.
    const std::unique_ptr<CellFormatter>* own = columnFormatters ? columnFormatters->Find(column) : nullptr;
    if (own != nullptr)
        (*own)->Format(value, size, buffer);
    else
        defaultFormatter.Format(value, size, buffer);
}

void Z3DFloatTable::ShowValue(int row, int column, double value)
{
    char buffer[kCellTextSize];
    FormatCell(column, value, kCellTextSize, buffer);
    setItemText(row, column, buffer, FALSE);
}

void Z3DFloatTable::FitColumnsToText()
{
    FXFont* cellFont = getFont();
    FXFont* headerFont = getColumnHeaderFont();
    // Text can be measured reliably only with a font that has been created, and this may run
    // before the table itself is.
    cellFont->create();
    headerFont->create();
    // The header's item draws its text inside its own padding and a frame.
    const FXint headerPad = 2 * (getColumnHeader()->getPadLeft() + getColumnHeader()->getPadRight()) + 4;
    for (int c = 0; c < getNumColumns(); ++c) {
        // The header sets the minimum, so a column without cells still fits its title. A title 50
        // wide with header padding of 4 on each side needs 50 + 2 * 8 + 4 = 70.
        FXint width = headerFont->getTextWidth(getColumnText(c)) + headerPad;
        for (int r = 0; r < getNumRows(); ++r) {
            const FXTableItem* item = getItem(r, c);
            // Cells that were never filled have no item and do not affect the width.
            if (item)
                width = std::max(width, item->getWidth(this) + getMarginLeft() + getMarginRight());
        }
        setColumnWidth(c, width);
    }
}

FXTextField* Z3DFloatTable::Editor() const
{
    // The cast gives null both when no edit is open and when the open editor is not a text field.
    return dynamic_cast<FXTextField*>(editor);
}

bool Z3DFloatTable::AllCellsFilled() const
{
    const FXTextField* field = Editor();
    for (int r = 0; r < getNumRows(); ++r) {
        for (int c = 0; c < getNumColumns(); ++c) {
            // During an edit the item still holds the old text, so the field's text decides for
            // this one cell. A table without cells counts as filled.
            if (field != nullptr && r == input.fm.row && c == input.fm.col) {
                if (field->getText().empty())
                    return false;
                continue;
            }
            if (getItemText(r, c).empty())
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- output table

FXDEFMAP(Z3DOutputTable) Z3DOutputTableMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FXTable::onPaint),
};
FXIMPLEMENT(Z3DOutputTable, FXTable, Z3DOutputTableMap, ARRAYNUMBER(Z3DOutputTableMap))

Z3DOutputTable::Z3DOutputTable(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height,
                               FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXTable(parent, nullptr, 0, options | TABLE_NO_COLSELECT | TABLE_NO_ROWSELECT, x, y, width, height, padLeft,
              padRight, padTop, padBottom)
{
    setEditable(FALSE);
    ApplyTableSizing(this, Doubled());
}

bool Z3DOutputTable::Doubled()
{
    return OutputTableDoubled();
}

// The display form is chosen per column, in this order: missing values, large values, fixed
// digits, significant digits. The first that applies wins, so a column set to 2 digits but holding
// 1500000 is not written in fixed notation.
void Z3DOutputTable::SetData(const ZTools::List<ZTools::List<double>>& columns,
                             const ZTools::List<ZTools::String>& names)
{
    const int n = columns.Count();
    int rows = 0;
    for (const auto& column : columns)
        rows = column.Count() > rows ? column.Count() : rows;
    // Resizing drops the old cells, so no text of an earlier fill survives. Columns shorter than
    // the longest one simply leave their lower cells empty.
    setTableSize(rows, n, FALSE);
    setRowHeaderWidth(Doubled() ? 60 : 30);
    // There may be fewer names than columns; the remaining columns get no title here.
    for (int c = 0; c < n && c < names.Count(); ++c) {
        setColumnText(c, names[c].CStr());
        setColumnJustify(c, FXHeaderItem::CENTER_X);
    }
    for (int r = 0; r < rows; ++r) {
        setRowText(r, FXStringVal(r + 1));
        setRowJustify(r, FXHeaderItem::CENTER_X);
    }
    for (int c = 0; c < n; ++c) {
        const ZTools::List<double>& values = columns[c];
        bool noValue = false;
        bool large = false;
        for (double value : values) {
            // The largest finite double marks a missing value.
            if (value == DBL_MAX) {
                noValue = true;
                break;
            }
            // DBL_MAX would pass this test too, so the missing-value test has to come first.
            if (std::fabs(value) >= 1000000.0) {
                large = true;
                break;
            }
        }
        // One missing value marks the whole column, down to the table's last row rather than the
        // column's own: {1.5, DBL_MAX} in a table of three rows shows NoValue three times.
        if (noValue) {
            for (int r = 0; r < rows; ++r)
                setItemText(r, c, "NoValue", FALSE);
            continue;
        }
        if (large) {
            for (int r = 0; r < values.Count(); ++r)
                setItemText(r, c, ZTools::formatSignificant(values[r], 4, 2, 11).CStr(), FALSE);
            continue;
        }
        // Columns past the end of fixedDigits and columns with a negative entry fall through to
        // the significant-digit form. With 2 digits, 3.14159 shows as 3.14.
        if (c < fixedDigits.Count() && fixedDigits[c] >= 0) {
            for (int r = 0; r < values.Count(); ++r)
                setItemText(r, c, ZTools::String::Format("%.*f", fixedDigits[c], values[r]).CStr(), FALSE);
            continue;
        }
        const ZTools::List<ZTools::String> texts = ZTools::FormatSignificantList(values, 5, 11);
        for (int r = 0; r < texts.Count(); ++r)
            setItemText(r, c, texts[r].CStr(), FALSE);
    }
}

void Z3DOutputTable::SetColumnFormat(int column, int digits)
{
    if (column < 0)
        return;
    // The gap up to the column is filled with -1, so setting column 2 on an empty list gives -1,
    // -1, digits. A negative digits value takes a format away again.
    while (fixedDigits.Count() <= column)
        fixedDigits.Append(-1);
    fixedDigits[column] = digits;
}
