/*
 * Builds two grids for numbers: a free-standing input table, and a two-column list of tick boxes
 * and values tied to a model. In the input table the cells are the sole store: the panel sets its
 * size, each edit is reported to the table's target, and the panel reads the columns back when it
 * wants them. The tick list copies the model into its cells once, at construction, then writes
 * clicks and accepted edits straight to the model. It does not register as an observer, so changes
 * made elsewhere must be pushed in through SetChecked and ShowValue. Both grids work by overriding
 * FXTable's editing hooks and message handlers.
 */
#include "gui/framework/NumericTables.h"

#include "base/NumberText.h"
#include "gui/framework/Icons.h"
#include "gui/framework/UiText.h"

#include <vector>

using namespace FX;

// ---------------------------------------------------------------- numeric input table

FXIMPLEMENT(FloatTableItem, FXTableItem, nullptr, 0)

FloatTableItem::FloatTableItem(const FXString& text, FXIcon* icon, void* data) : FXTableItem(text, icon, data)
{
    setJustify(RIGHT | CENTER_Y);
}

// Called when the table opens an editor on this cell. The field copies the table's margins, font
// and colours so that it looks like the cell it covers.
FXWindow* FloatTableItem::getControlFor(FXTable* table)
{
    auto* field = new FXTextField(table, 1, nullptr, 0, TEXTFIELD_ENTER_ONLY | TEXTFIELD_REAL, 0, 0, 0, 0,
                                  table->getMarginLeft(), table->getMarginRight(), table->getMarginTop(),
                                  table->getMarginBottom());
    // Cell justification and text field justification are separate flag sets, so the horizontal
    // flags are translated one by one; CENTER_Y is not carried over.
    FXuint justify = 0;
    if (getJustify() & LEFT)
        justify |= JUSTIFY_LEFT;
    if (getJustify() & RIGHT)
        justify |= JUSTIFY_RIGHT;
    // The table's own window already exists when an edit starts, so the new child must be realized
    // here; FOX would not do it later by itself.
    field->create();
    field->setJustify(justify);
    field->setFont(table->getFont());
    field->setBackColor(table->getBackColor());
    field->setTextColor(table->getTextColor());
    field->setSelBackColor(table->getSelBackColor());
    field->setSelTextColor(table->getSelTextColor());
    field->setText(getText());
    // With the whole text selected, the first key typed replaces the old number.
    field->selectAll();
    return field;
}

// The cell editor reports to the table as ID_ACCEPT_INPUT; this entry picks up its SEL_CHANGED,
// while other messages fall through to FXTable's map.
FXDEFMAP(FloatTable) FloatTableMap[] = {
    FXMAPFUNC(SEL_CHANGED, FXTable::ID_ACCEPT_INPUT, FloatTable::onEditorChanged),
};
FXIMPLEMENT(FloatTable, FXTable, FloatTableMap, ARRAYNUMBER(FloatTableMap))

namespace {

bool& NumericTableDoubled()
{
    // Read at the first call and kept for the rest of the run, so a later change of the setting
    // has no effect on tables made afterwards.
    static bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

// Tells a number from one that is just begun: "-" alone fails, while "7" and "-5" pass. Text of
// two or more characters is accepted without being parsed.
bool Usable(const FXString& text)
{
    if (text.empty())
        return false;
    if (text.length() == 1) {
        const char c = text[0];
        return c != '-' && c != '.' && c != 'E' && c != 'e';
    }
    return true;
}

} // namespace

FloatTable::FloatTable(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x, FXint y,
                       FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXTable(parent, target, selector, options, x, y, width, height, padLeft, padRight, padTop, padBottom)
{
    // In FXTable the corner button selects the whole table; without a target it serves as a plain
    // label for SetCornerText.
    cornerButton->setTarget(nullptr);
    cornerButton->setSelector(0);
    if (Doubled()) {
        setDefColumnWidth(2 * getDefColumnWidth());
        setDefRowHeight(2 * getDefRowHeight());
        // Uses the row height that was doubled just above, so it must not be doubled again: a
        // default of 20 gives rows and header of 40.
        setColumnHeaderHeight(getDefRowHeight());
    }
}

// The creator is deleted just when ownsCreator is set; otherwise whoever assigned it keeps
// ownership and must keep it alive while the table can be clicked.
FloatTable::~FloatTable()
{
    if (ownsCreator)
        delete dialogCreator;
}

bool FloatTable::Doubled()
{
    return NumericTableDoubled();
}

// FXTable calls this when it needs an item for a cell, which is how cells filled through
// setItemText get the right-justified item and its numeric editor.
FXTableItem* FloatTable::createItem(const FXString& text, FXIcon* icon, void* data)
{
    return new FloatTableItem(text, icon, data);
}

// Does not change the row header's width. SetSize measures the stored text, so call this first.
void FloatTable::SetCornerText(const ZTools::String& text)
{
    cornerText = text;
    cornerButton->setText(text.CStr());
}

// setTableSize discards the items and header texts, so everything is copied out first and put back
// afterwards. Shrinking drops the rows past the new end; added rows start without items, which
// IsComplete counts as unfilled.
void FloatTable::SetSize(int rows)
{
    const int columns = getNumColumns();
    const int oldRows = getNumRows();
    std::vector<FXString> headers;
    for (int c = 0; c < columns; ++c)
        headers.push_back(getColumnText(c));
    // Row by row, so cell (r, c) sits at r * columns + c: with 2 columns, row 1, column 1 is entry
    // 3.
    std::vector<FXString> texts;
    for (int r = 0; r < oldRows; ++r)
        for (int c = 0; c < columns; ++c)
            texts.push_back(getItemText(r, c));
    setTableSize(rows, columns, FALSE);
    // With the default limit of 10, 12 rows show 10 and a scroll bar, while 10 rows show all of
    // them without one.
    if (rows > maxVisibleRows)
        setScrollStyle(VSCROLLER_ALWAYS | HSCROLLER_NEVER);
    else
        setScrollStyle(VSCROLLER_NEVER | HSCROLLER_NEVER);
    setVisibleRows(rows < maxVisibleRows ? rows : maxVisibleRows);
    setVisibleColumns(columns);
    setColumnHeaderMode(0);
    // Without a corner text the row header sizes itself to the row numbers; with one it gets a
    // fixed width, the text's width plus 12 pixels.
    if (cornerText.Length() == 0)
        setRowHeaderMode(0);
    else
        setRowHeaderWidth(cornerButton->getFont()->getTextWidth(cornerText.CStr(), cornerText.Length()) + 12);
    for (int r = 0; r < rows; ++r) {
        setRowText(r, FXStringVal(r + 1));
        setRowJustify(r, FXHeaderItem::CENTER_X);
    }
    // Stops at the smaller of the old and new row counts; FALSE keeps the refill from notifying
    // the target.
    for (int r = 0; r < oldRows && r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            setItemText(r, c, texts[static_cast<std::size_t>(r * columns + c)], FALSE);
    for (int c = 0; c < columns; ++c) {
        setColumnText(c, headers[static_cast<std::size_t>(c)]);
        setColumnJustify(c, FXHeaderItem::CENTER_X);
    }
}

// Reads the stored cells, so text still being typed in an open editor shows up here after it has
// been accepted. A table of 3 rows and 2 columns gives 2 lists of 3 numbers.
ZTools::List<ZTools::List<double>> FloatTable::GetColumns() const
{
    ZTools::List<ZTools::List<double>> out;
    for (int c = 0; c < getNumColumns(); ++c) {
        ZTools::List<double> column;
        for (int r = 0; r < getNumRows(); ++r)
            column.Append(ZTools::LeadingDouble(getItemText(r, c).text()));
        out.Append(std::move(column));
    }
    return out;
}

bool FloatTable::IsComplete() const
{
    // Null when no editor is open or the editor is not a text field; then the stored cells alone
    // decide.
    const auto* field = dynamic_cast<const FXTextField*>(editor);
    if (field != nullptr && !Usable(field->getText()))
        return false;
    for (int r = 0; r < getNumRows(); ++r) {
        for (int c = 0; c < getNumColumns(); ++c) {
            // This cell's stored text is out of date while it is being edited, and the editor's
            // text has already been checked above.
            if (field != nullptr && r == input.fm.row && c == input.fm.col)
                continue;
            if (getItem(r, c) == nullptr || !Usable(getItemText(r, c)))
                return false;
        }
    }
    return true;
}

// Stands between FXTable and its inline editor. A negative position or an editor already open ends
// the call at once.
void FloatTable::startInput(FXint row, FXint column)
{
    if (row < 0 || column < 0 || editor != nullptr)
        return;
    // The default dialogColumn of -1 matches no column, as negative columns were turned away
    // above. Without a creator, cells of the dialog column do not open at all.
    if (column == dialogColumn) {
        if (dialogCreator != nullptr)
            dialogCreator->CreateDialog(row, column);
        return;
    }
    FXTable::startInput(row, column);
}

// Passes the editor's change on under the table's own message number, with the table as sender, so
// the panel need not know about the temporary text field.
long FloatTable::onEditorChanged(FXObject*, FXSelector, void* data)
{
    if (target != nullptr)
        target->tryHandle(this, FXSEL(SEL_CHANGED, message), data);
    return 1;
}

// ---------------------------------------------------------------- check list

FXIMPLEMENT(Z3DCheckTableItem, FXTableItem, nullptr, 0)

Z3DCheckTableItem::Z3DCheckTableItem(bool checked) : FXTableItem(FXString()), checked(checked)
{
    setJustify(RIGHT | CENTER_Y);
}

void Z3DCheckTableItem::drawContent(const FXTable* table, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const
{
    // Centres the box: with x = 0 and w = 80 it covers pixels 34 to 46, with 40 in the middle.
    const FXint bx = x + w / 2 - 6;
    const FXint by = y + h / 2 - 6;
    FXApp* app = table->getApp();
    // The table set the cell's background as the foreground before the content.
    const FXColor interior = dc.getForeground();
    dc.fillRectangle(bx + 2, by + 2, 9, 9);
    dc.setForeground(app->getShadowColor());
    dc.fillRectangle(bx, by, 12, 1);
    dc.fillRectangle(bx, by, 1, 12);
    dc.setForeground(app->getBorderColor());
    dc.fillRectangle(bx + 1, by + 1, 10, 1);
    dc.fillRectangle(bx + 1, by + 1, 1, 10);
    dc.setForeground(app->getHiliteColor());
    dc.fillRectangle(bx, by + 12, 13, 1);
    dc.fillRectangle(bx + 12, by, 1, 13);
    dc.setForeground(app->getBaseColor());
    dc.fillRectangle(bx + 1, by + 11, 11, 1);
    dc.fillRectangle(bx + 11, by + 1, 1, 11);
    if (checked) {
        dc.setForeground(app->getForeColor());
        // The tick is one stroke, down to (5, 7) and up to (10, 2), drawn three times, each a
        // pixel lower, to make it 3 pixels thick.
        dc.drawLine(bx + 3, by + 5, bx + 5, by + 7);
        dc.drawLine(bx + 3, by + 6, bx + 5, by + 8);
        dc.drawLine(bx + 3, by + 7, bx + 5, by + 9);
        dc.drawLine(bx + 5, by + 7, bx + 10, by + 2);
        dc.drawLine(bx + 5, by + 8, bx + 10, by + 3);
        dc.drawLine(bx + 5, by + 9, bx + 10, by + 4);
    }
    // Hands the drawing context back with the foreground it came with, for whatever the table
    // draws next.
    dc.setForeground(interior);
}

// Selection commands from headers, keys and the corner button end in onIgnore before FXTable's own
// handlers are reached, so they select nothing.
FXDEFMAP(Z3DChkFloatListCore) Z3DChkFloatListCoreMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Z3DChkFloatListCore::onLeftPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, Z3DChkFloatListCore::onLeftRelease),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_SELECT_COLUMN_INDEX, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_SELECT_ROW_INDEX, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_SELECT_COLUMN, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_SELECT_ROW, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_SELECT_CELL, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_COMMAND, FXTable::ID_SELECT_ALL, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_UPDATE, FXTable::ID_SELECT_COLUMN, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_UPDATE, FXTable::ID_SELECT_ROW, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_UPDATE, FXTable::ID_SELECT_CELL, Z3DChkFloatListCore::onIgnore),
    FXMAPFUNC(SEL_UPDATE, FXTable::ID_SELECT_ALL, Z3DChkFloatListCore::onIgnore),
};
FXIMPLEMENT(Z3DChkFloatListCore, Z3DFloatTable, Z3DChkFloatListCoreMap, ARRAYNUMBER(Z3DChkFloatListCoreMap))

Z3DChkFloatListCore::Z3DChkFloatListCore(FXComposite* parent, ZTools::ObsCheckList<double>* model,
                                         const ZTools::List<ZTools::String>& rowLabels,
                                         const ZTools::String& checkCaption, const ZTools::String& valueCaption,
                                         FXObject* target, FXSelector selector, FXuint options, FXint x, FXint y,
                                         FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                         FXint padBottom)
    : Z3DFloatTable(parent, target, selector, options, x, y, width, height, padLeft, padRight, padTop, padBottom),
      model(model)
{
    setVisibleColumns(2);
    setRowHeaderWidth(100);
    // The labels set the number of rows, and the model may be shorter: with 5 labels and 3
    // entries, rows 3 and 4 get an unticked box and no value. The sizing must precede the texts
    // and items, since it clears the table.
    setTableSize(rowLabels.Count(), 2, FALSE);
    setColumnText(0, checkCaption.CStr());
    setColumnText(1, valueCaption.CStr());
    for (int i = 0; i < rowLabels.Count(); ++i) {
        setRowText(i, rowLabels[i].CStr());
        if (i < model->Count()) {
            char buffer[kCellTextSize];
            FormatCell(1, model->values[i], kCellTextSize, buffer);
            setItemText(i, 1, buffer, FALSE);
        }
        // The table takes ownership of the item. The count is tested first so that checks is not
        // read past its end.
        setItem(i, 0, new Z3DCheckTableItem(i < model->Count() && model->checks[i]), FALSE);
    }
}

// Gives null if the cell holds no item or one of another type. The row must lie inside the table,
// as FXTable::getItem demands.
Z3DCheckTableItem* Z3DChkFloatListCore::CheckItem(int row) const
{
    return dynamic_cast<Z3DCheckTableItem*>(getItem(row, 0));
}

bool Z3DChkFloatListCore::IsChecked(int row) const
{
    const Z3DCheckTableItem* item = CheckItem(row);
    return item != nullptr && item->checked;
}

// Since the model is not told, an observer of the model can call this without starting another
// change.
void Z3DChkFloatListCore::SetChecked(int row, bool checked)
{
    Z3DCheckTableItem* item = CheckItem(row);
    if (item != nullptr && item->checked != checked) {
        item->checked = checked;
        updateItem(row, 0);
    }
}

// Visits just the unticked rows and leaves the model entries of the others alone. The BeginUpdate
// must be matched by the EndUpdate below, so do not return from inside the loop.
void Z3DChkFloatListCore::SelectAll()
{
    model->BeginUpdate();
    for (int row = 0; row < getNumRows(); ++row) {
        Z3DCheckTableItem* item = CheckItem(row);
        if (item == nullptr || item->checked)
            continue;
        // Set before the model is told: if the change comes back through SetChecked, the box
        // already agrees and nothing more happens.
        item->checked = true;
        if (row < model->Count())
            model->SetCheck(row, true);
        updateItem(row, 0);
    }
    model->EndUpdate();
}

// Mirror of SelectAll, clearing the ticked rows and telling the model through Uncheck.
void Z3DChkFloatListCore::UnselectAll()
{
    model->BeginUpdate();
    for (int row = 0; row < getNumRows(); ++row) {
        Z3DCheckTableItem* item = CheckItem(row);
        if (item == nullptr || !item->checked)
            continue;
        item->checked = false;
        if (row < model->Count())
            model->Uncheck(row);
        updateItem(row, 0);
    }
    model->EndUpdate();
}

void Z3DChkFloatListCore::acceptInput(FXbool notify)
{
    // The base call closes the editor and resets the input range, so both are noted beforehand.
    const FXTableRange range = input;
    const bool editing = editor != nullptr;
    Z3DFloatTable::acceptInput(notify);
    if (!editing)
        return;
    // Reads the cells after the base call has stored the editor's text: "2.5" accepted in row 3
    // becomes SetValue(3, 2.5). Rows past the model's end stay in the table alone.
    for (int i = range.fm.row; i <= range.to.row; ++i)
        for (int j = range.fm.col; j <= range.to.col; ++j)
            if (i >= 0 && j >= 0 && i < model->Count())
                model->SetValue(i, ZTools::LeadingDouble(getItemText(i, j).text()));
}

FXint Z3DChkFloatListCore::getDefaultWidth()
{
    FXint width = getRowHeaderWidth() + getColumnWidth(0) + getColumnWidth(1);
    if (isVertGridShown())
        width += 1;
    if (!(options & VSCROLLER_NEVER))
        width += verticalScrollBar()->getDefaultWidth();
    return width;
}

// Takes over clicks in the tick column, where the box flips on the press; other columns go to the
// base class for selecting and editing.
long Z3DChkFloatListCore::onLeftPress(FXObject* sender, FXSelector selector, void* data)
{
    const auto* event = static_cast<const FXEvent*>(data);
    const int column = colAtX(event->win_x);
    const int row = rowAtY(event->win_y);
    if (column != 0)
        return Z3DFloatTable::onLeftBtnPress(sender, selector, data);
    if (isEnabled() && row >= 0 && row < getNumRows()) {
        Z3DCheckTableItem* item = CheckItem(row);
        if (item != nullptr) {
            // Tells onLeftRelease that the matching release belongs to a box, so the base class
            // does not get a release whose press it did not see.
            pressed = true;
            item->checked = !item->checked;
            if (row < model->Count())
                model->SetCheck(row, item->checked);
            updateItem(row, 0);
        }
    }
    return 1;
}

long Z3DChkFloatListCore::onLeftRelease(FXObject* sender, FXSelector selector, void* data)
{
    if (pressed) {
        pressed = false;
        return 1;
    }
    return Z3DFloatTable::onLeftBtnRelease(sender, selector, data);
}

// Returning 1 marks the message as handled.
long Z3DChkFloatListCore::onIgnore(FXObject*, FXSelector, void*)
{
    return 1;
}

FXDEFMAP(Z3DChkFloatList) Z3DChkFloatListMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DChkFloatList::ID_CHECK_ALL, Z3DChkFloatList::onCheckAll),
    FXMAPFUNC(SEL_COMMAND, Z3DChkFloatList::ID_UNCHECK_ALL, Z3DChkFloatList::onUncheckAll),
};
FXIMPLEMENT(Z3DChkFloatList, FXVerticalFrame, Z3DChkFloatListMap, ARRAYNUMBER(Z3DChkFloatListMap))

Z3DChkFloatList::Z3DChkFloatList(ZTools::ObsCheckList<double>* model, const ZTools::List<ZTools::String>& rowLabels,
                                 const ZTools::String& checkCaption, const ZTools::String& valueCaption,
                                 FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x,
                                 FXint y, FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                 FXint padBottom)
    : FXVerticalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, 4, 4)
{
    auto* inner = new FXVerticalFrame(this, FRAME_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // The caller's target and selector go to the table, while the buttons below report to this
    // frame. FOX parents delete their children, so the member pointers need no cleanup.
    core = new Z3DChkFloatListCore(inner, model, rowLabels, checkCaption, valueCaption, target, selector, options, x, y,
                                   width, height, padLeft, padRight, padTop, padBottom);
    auto* buttons = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    selectAllButton = new FXButton(buttons, UiLabel("Select all"), nullptr, this, ID_CHECK_ALL,
                                   FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    unselectAllButton = new FXButton(buttons, UiLabel("Unselect all"), nullptr, this, ID_UNCHECK_ALL,
                                     FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X | LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2, 2);
}

long Z3DChkFloatList::onCheckAll(FXObject*, FXSelector, void*)
{
    core->SelectAll();
    return 1;
}

long Z3DChkFloatList::onUncheckAll(FXObject*, FXSelector, void*)
{
    core->UnselectAll();
    return 1;
}
