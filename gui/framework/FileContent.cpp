/*
 * Shows rows of text fields as a scrollable table, either as a plain preview or with a list box
 * above each column for choosing which quantity the column holds. The views measure the rows, turn
 * the widths into column positions and hand these to the table box and, in the picker, to the
 * header. There are n + 1 positions for n columns, entry j being the left edge of column j and
 * entry j + 1 its right edge. Rows are borrowed and read again at each repaint, so they must
 * outlive their display or be replaced through SetData.
 */
#include "gui/framework/FileContent.h"

#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// Widths and positions of the monospaced layouts look at this many rows.
constexpr int kRowsMeasured = 201;

// Rows may differ in length, so the longest one sets the number of columns. Null or empty rows
// give 0.
int ColumnCount(const TextRows* rows)
{
    int count = 0;
    if (rows) {
        for (const TextRow& row : *rows)
            count = std::max(count, row.Count());
    }
    return count;
}

// The longest field of each column in characters, over the first rows.
List<int> ColumnLengths(const TextRows* rows, int columns)
{
    List<int> lengths(columns);
    for (int j = 0; j < columns; ++j)
        lengths.Append(0);
    if (!rows)
        return lengths;
    // Fields beyond the first 201 rows are not looked at, so a longer field further down does not
    // widen its column.
    const int count = std::min(rows->Count(), kRowsMeasured);
    for (int i = 0; i < count; ++i) {
        const TextRow& row = (*rows)[i];
        for (int j = 0; j < row.Count(); ++j)
            lengths[j] = std::max(lengths[j], row[j].Length());
    }
    return lengths;
}

bool DoubledTable()
{
    // Read once per run of the program; a later change of the setting does not reach tables built
    // afterwards.
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

} // namespace

// ---------------------------------------------------------------- table

FXDEFMAP(FileContentBox) FileContentBoxMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FileContentBox::onPaint),
};
FXIMPLEMENT(FileContentBox, FXCanvas, FileContentBoxMap, ARRAYNUMBER(FileContentBoxMap))

FileContentBox::FileContentBox(FXComposite* parent, FXuint options, bool equalWidths, int alignment)
    : FXCanvas(parent, nullptr, 0, options), equalWidths(equalWidths),
      font(std::make_unique<FXFont>(parent->getApp(), "courier", DoubledTable() ? 20 : 10, FXFont::Normal,
                                    FXFont::Straight)),
      alignment(alignment)
{
    backColor = FXRGB(255, 255, 255);
}

FileContentBox::~FileContentBox() = default;

void FileContentBox::create()
{
    FXCanvas::create();
    TableFont();
    created = true;
}

// Creates the font on first use, so text can be measured for the layout before the widget's own
// create() has run.
FXFont* FileContentBox::TableFont()
{
    if (!font->id())
        font->create();
    return font.get();
}

int FileContentBox::ZeroWidth()
{
    return TableFont()->getTextWidth("0", 1);
}

int FileContentBox::ZeroHeight()
{
    return TableFont()->getFontHeight();
}

// A fixed width wins. Otherwise the last position decides, plus one pixel for the right outline
// drawn exactly on it. With equalWidths every column counts as the widest: positions 0, 40, 100,
// 130 give 3 * 60 + 1 = 181 instead of 131.
FXint FileContentBox::getDefaultWidth()
{
    if (fixedWidth > 0)
        return fixedWidth;
    const int columns = columnPositions.Count() - 1;
    if (columns <= 0)
        return 0;
    if (!equalWidths)
        return columnPositions[-1] + 1;
    int widest = 0;
    for (int j = 0; j < columns; ++j)
        widest = std::max(widest, columnPositions[j + 1] - columnPositions[j]);
    return columnPositions[0] + columns * widest + 1;
}

FXint FileContentBox::getDefaultHeight()
{
    if (fixedHeight > 0)
        return fixedHeight;
    const int count = rows ? rows->Count() : 0;
    // Uses the same test as onPaint, so that the "..." line drawn there has a row of its own. The
    // 2 extra pixels hold the outline's top and bottom lines.
    const int shown = count >= maxRows ? maxRows + 1 : count;
    return TableFont()->getFontHeight() * shown + 2;
}

void FileContentBox::SetData(const TextRows* newRows, const List<int>& positions)
{
    rows = newRows;
    columnPositions = positions;
    recalc();
    update();
}

// Paints from back to front: background, header band, text, then the outlines. Before create()
// nothing is drawn, and without rows or columns only the background is.
long FileContentBox::onPaint(FXObject*, FXSelector, void* data)
{
    if (!created)
        return 1;
    FXDCWindow dc(this, static_cast<FXEvent*>(data));
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, width, height);
    const int columns = columnPositions.Count() - 1;
    if (!rows || columns <= 0)
        return 1;
    FXFont* tableFont = TableFont();
    const int fontHeight = tableFont->getFontHeight();
    const int ascent = tableFont->getFontAscent();
    const int zeroWidth = ZeroWidth();
    if (headerBand) {
        // The band lies behind the first row and starts one pixel down, below the outline's top
        // line, like the text.
        dc.setForeground(bandColor);
        dc.fillRectangle(0, 1, width, fontHeight);
    }
    dc.setFont(tableFont);
    dc.setForeground(FXRGB(0, 0, 0));
    const int drawn = std::min(rows->Count(), maxRows);
    for (int i = 0; i < drawn; ++i) {
        const TextRow& row = (*rows)[i];
        const int baseline = ascent + i * fontHeight + 1;
        // Fields beyond the known columns are skipped, which keeps columnPositions[j + 1] inside
        // the list.
        for (int j = 0; j < row.Count() && j < columns; ++j) {
            const String& field = row[j];
            if (field.Length() == 0)
                continue;
            // Right alignment needs no measuring because the font is monospaced: a right edge at
            // 100, a character width of 8 and five characters start the text at 60.
            const int x = alignment == 1 ? columnPositions[j + 1] - zeroWidth * field.Length() : columnPositions[j] + 1;
            dc.drawText(x, baseline, field.CStr(), static_cast<FXuint>(field.Length()));
        }
    }
    if (rows->Count() >= maxRows)
        dc.drawText(columnPositions[0] + 1, ascent + drawn * fontHeight + 1, "...", 3);
    // A sunken outline around every column.
    const FXColor shadow = getApp()->getShadowColor();
    const FXColor hilite = getApp()->getHiliteColor();
    const int bottom = height - 1;
    // Neighbouring columns share an edge. The next column's shadow line covers the light line
    // before it, so only the last column keeps a light right edge.
    for (int j = 0; j < columns; ++j) {
        const int left = columnPositions[j];
        const int right = columnPositions[j + 1];
        dc.setForeground(shadow);
        dc.drawLine(left, 0, right, 0);
        dc.drawLine(left, 0, left, bottom);
        dc.setForeground(hilite);
        dc.drawLine(left, bottom, right, bottom);
        dc.drawLine(right, 0, right, bottom);
    }
    return 1;
}

// ---------------------------------------------------------------- frame

FXDEFMAP(FileDataFrame) FileDataFrameMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FileDataFrame::onPaint),
};
FXIMPLEMENT(FileDataFrame, FXPacker, FileDataFrameMap, ARRAYNUMBER(FileDataFrameMap))

FileDataFrame::FileDataFrame(FXComposite* parent, bool white, FXuint options)
    : FXPacker(parent, options, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4), white(white)
{
}

long FileDataFrame::onPaint(FXObject*, FXSelector, void* data)
{
    FXDCWindow dc(this, static_cast<FXEvent*>(data));
    dc.setForeground(white ? FXRGB(255, 255, 255) : backColor);
    dc.fillRectangle(0, 0, width, height);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// ---------------------------------------------------------------- list box

FXIMPLEMENT(FilePickListBox, FXListBox, nullptr, 0)

FilePickListBox::FilePickListBox(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x,
                                 FXint y, FXint width, FXint height)
    : FXListBox(parent, target, selector, options, x, y, width, height)
{
    // The quantity's name reads from the left edge of the coloured field.
    field->setJustify(JUSTIFY_LEFT | JUSTIFY_CENTER_Y);
}

void FilePickListBox::SetDisplayColor(FXColor color)
{
    field->setBackColor(color);
}

FXColor FilePickListBox::DisplayColor() const
{
    return field->getBackColor();
}

// ---------------------------------------------------------------- header

FXDEFMAP(FilePickHeader) FilePickHeaderMap[] = {
    FXMAPFUNCS(SEL_COMMAND, FilePickHeader::ID_FIRST_COLUMN, FilePickHeader::ID_LAST_COLUMN,
               FilePickHeader::onCmdPick),
};
FXIMPLEMENT(FilePickHeader, FXHorizontalFrame, FilePickHeaderMap, ARRAYNUMBER(FilePickHeaderMap))

FilePickHeader::FilePickHeader(FXComposite* parent, const TextQuantities& quantities, List<int>* picked)
    : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), quantities(quantities), picked(picked),
      warningIcon(std::make_unique<Z3DRleIcon>(parent->getApp(), kWarningRle))
{
    // columnsOf and warned run parallel to quantities. Together with quantityOf, columnsOf
    // describes one assignment from both sides, and a change to either must be made to both.
    for (int q = 0; q < quantities.Count(); ++q) {
        columnsOf.Append(List<int>());
        warned.Append(false);
    }
    // The caller's list is optional. It gets one entry per quantity, with -1 meaning that no
    // column holds it.
    if (picked) {
        picked->Clear();
        for (int q = 0; q < quantities.Count(); ++q)
            picked->Append(-1);
    }
}

// The list boxes borrow the icon; they go before it.
FilePickHeader::~FilePickHeader()
{
    for (FilePickListBox* box : listBoxes)
        delete box;
    listBoxes.Clear();
}

void FilePickHeader::create()
{
    FXHorizontalFrame::create();
    warningIcon->create();
    // From now on Rebuild has to create its new boxes itself, since FOX's create pass over the
    // children is over.
    created = true;
}

FXint FilePickHeader::getDefaultWidth()
{
    return positions.Count() > 0 ? positions[-1] + firstExtraWidth : 0;
}

FXint FilePickHeader::getDefaultHeight()
{
    int tallest = 0;
    for (FilePickListBox* box : listBoxes)
        tallest = std::max(tallest, box->getDefaultHeight());
    return tallest;
}

// Places the boxes over the table's columns instead of letting the horizontal frame pack them. The
// first one is wider than its column by firstExtraWidth.
void FilePickHeader::layout()
{
    for (int i = 0; i < listBoxes.Count() && i + 1 < positions.Count(); ++i) {
        const int extra = i == 0 ? firstExtraWidth : 0;
        listBoxes[i]->position(positions[i], 0, positions[i + 1] - positions[i] + extra, getDefaultHeight());
    }
    // Tells FOX that the layout is done; left set, the flag would keep the header marked for
    // another layout.
    flags &= ~FLAG_DIRTY;
}

// Measures with a temporary list box that holds every quantity name and has the same frame style
// as the real ones. It is not entered in listBoxes, and its destructor takes it out of the header
// again on return.
int FilePickHeader::ListBoxWidth()
{
    FilePickListBox probe(this, nullptr, 0, FRAME_SUNKEN | FRAME_THICK | LISTBOX_NORMAL, 0, 0, 0, 0);
    for (const TextQuantity& quantity : quantities)
        probe.appendItem(FXString(quantity.first.CStr()));
    return probe.getDefaultWidth();
}

// Throws away all boxes and earlier picks and starts again with a default assignment. An empty
// position list gives a column count of -1, so no box is made.
void FilePickHeader::Rebuild(const List<int>& newPositions, int firstExtra)
{
    for (FilePickListBox* box : listBoxes)
        delete box;
    listBoxes.Clear();
    positions = newPositions;
    firstExtraWidth = firstExtra;
    const int count = quantities.Count();
    for (int q = 0; q < count; ++q) {
        columnsOf[q].Clear();
        // New boxes carry no icons, so the record of shown warnings has to start from false as
        // well, or UpdateWarnings would skip icons that are needed.
        warned[q] = false;
    }
    quantityOf.Clear();
    const int columns = positions.Count() - 1;
    for (int i = 0; i < columns; ++i) {
        // The message id carries the column number, which onCmdPick gets back by subtracting
        // ID_FIRST_COLUMN.
        auto* box = new FilePickListBox(this, this, static_cast<FXSelector>(ID_FIRST_COLUMN + i),
                                        FRAME_SUNKEN | FRAME_THICK | LISTBOX_NORMAL | LAYOUT_FIX_X | LAYOUT_FIX_WIDTH,
                                        0, 0, 0, 0);
        for (const TextQuantity& quantity : quantities)
            box->appendItem(FXString(quantity.first.CStr()));
        box->setNumVisible(count);
        // Column i starts with quantity i + 1, and columns left over get quantity 0. Four
        // quantities and five columns give 1, 2, 3, 0, 0.
        const int q = i + 1 < count ? i + 1 : 0;
        if (count > 0)
            box->setCurrentItem(q);
        // No quantity above 0 is handed out twice here, so the colour for a single column is right
        // without counting.
        if (q > 0)
            box->SetDisplayColor(kSingleColor);
        quantityOf.Append(q);
        if (count > 0)
            columnsOf[q].Append(i);
        listBoxes.Append(box);
        if (created)
            box->create();
    }
    UpdateWarnings();
    UpdatePicked();
    recalc();
}

// The column lists are kept in ascending order, so the first entry is the leftmost column. An
// unknown or unassigned quantity gives -1.
int FilePickHeader::FirstColumn(int q) const
{
    return q >= 0 && q < columnsOf.Count() && columnsOf[q].Count() > 0 ? columnsOf[q][0] : -1;
}

// A quantity whose second member is true needs exactly one column; two are as incomplete as none.
// Quantity 0 is left out of the test, as it may stand on any number of columns.
bool FilePickHeader::IsComplete() const
{
    for (int q = 1; q < quantities.Count(); ++q) {
        if (quantities[q].second && columnsOf[q].Count() != 1)
            return false;
    }
    return true;
}

// Colours all columns that now share the quantity, not just the changed one, because a second
// column also changes the state of the first. With no column left there is nothing to colour.
void FilePickHeader::ColourAfterChange(int q)
{
    const List<int>& columns = columnsOf[q];
    if (columns.Count() == 1) {
        listBoxes[columns[0]]->SetDisplayColor(q == 0 ? FXRGB(255, 255, 255) : kSingleColor);
    } else if (columns.Count() > 1) {
        for (const int column : columns)
            listBoxes[column]->SetDisplayColor(q == 0 ? kIgnoredColor : kSharedColor);
    }
}

// Moves one column from its old quantity to the new one. If columns 1 and 4 both hold quantity 2
// and column 4 goes to quantity 3, then quantity 2 keeps column 1, which gets its single colour
// back, and quantity 3 gains column 4. Picking the same quantity again removes and re-adds the
// column, with no net change.
long FilePickHeader::onCmdPick(FXObject*, FXSelector selector, void*)
{
    const int column = static_cast<int>(FXSELID(selector)) - ID_FIRST_COLUMN;
    if (column < 0 || column >= listBoxes.Count())
        return 1;
    const int newQuantity = listBoxes[column]->getCurrentItem();
    if (newQuantity < 0 || newQuantity >= quantities.Count())
        return 1;
    const int oldQuantity = quantityOf[column];
    quantityOf[column] = newQuantity;
    List<int>& oldColumns = columnsOf[oldQuantity];
    for (int k = 0; k < oldColumns.Count(); ++k) {
        if (oldColumns[k] == column) {
            oldColumns.RemoveAt(k);
            break;
        }
    }
    // Only the drop to one column changes the colour of those left; with two or more they are
    // still shared.
    if (oldColumns.Count() == 1)
        ColourAfterChange(oldQuantity);
    List<int>& newColumns = columnsOf[newQuantity];
    newColumns.Append(column);
    // Restores the ascending order that FirstColumn relies on.
    std::sort(newColumns.begin(), newColumns.end());
    ColourAfterChange(newQuantity);
    UpdateWarnings();
    UpdatePicked();
    return 1;
}

void FilePickHeader::UpdateWarnings()
{
    if (created && !warningIcon->id())
        warningIcon->create();
    for (int q = 0; q < quantities.Count(); ++q) {
        const bool needs = quantities[q].second && columnsOf[q].Count() != 1;
        // Icons are touched only when the state flips. The icon belongs to the quantity's entry,
        // so it is set or removed in every box.
        if (needs == warned[q])
            continue;
        for (FilePickListBox* box : listBoxes)
            box->setItemIcon(q, needs ? warningIcon.get() : nullptr);
        warned[q] = needs;
    }
}

void FilePickHeader::UpdatePicked()
{
    if (!picked)
        return;
    // Indexed by quantity, with quantity 0 included, unlike the list that GetPicked fills.
    for (int q = 0; q < picked->Count() && q < quantities.Count(); ++q)
        (*picked)[q] = FirstColumn(q);
}

// ---------------------------------------------------------------- scrolling view

FXIMPLEMENT(FileTableView, FXScrollArea, nullptr, 0)

FileTableView::FileTableView(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FXScrollArea(parent, options | HSCROLLER_ALWAYS | VSCROLLER_ALWAYS, x, y, width, height)
{
}

// Header and table scroll sideways as one, so the wider of them sets the range.
FXint FileTableView::getContentWidth()
{
    return std::max(box->getDefaultWidth(), HeaderWidth());
}

FXint FileTableView::getContentHeight()
{
    return box->getDefaultHeight() + HeaderHeight();
}

FXint FileTableView::getDefaultWidth()
{
    if (!rows || rows->Count() == 0)
        return 10;
    int result = getContentWidth();
    // Room for the vertical bar is added before the cap at maxWidth; getDefaultHeight makes the
    // same sum to find out whether a horizontal bar will be needed.
    if (rows->Count() > rowsShown)
        result += vertical->getDefaultWidth();
    return std::min(result, maxWidth);
}

FXint FileTableView::getDefaultHeight()
{
    if (!rows || rows->Count() == 0)
        return 10;
    int wide = getContentWidth();
    if (rows->Count() > rowsShown)
        wide += vertical->getDefaultWidth();
    int result = box->ZeroHeight() * std::min(rows->Count(), rowsShown) + 2 + HeaderHeight();
    if (wide > maxWidth)
        result += horizontal->getDefaultHeight();
    return result;
}

// Decides itself which bars to show, sets their ranges, brings the scroll offset back into range
// and only then places the contents and the bars.
void FileTableView::layout()
{
    const int contentWidth = getContentWidth();
    const int contentHeight = getContentHeight();
    const int barHeight = horizontal->getDefaultHeight();
    const int barWidth = vertical->getDefaultWidth();
    bool showHorizontal = contentWidth > width;
    int viewHeight = height - (showHorizontal ? barHeight : 0);
    const bool showVertical = contentHeight > viewHeight;
    const int viewWidth = width - (showVertical ? barWidth : 0);
    // A vertical bar takes width and can make a horizontal one necessary. With width 100, content
    // 95 and a bar of 15, only 85 remain, so both appear. The vertical bar is already on in that
    // case and needs no second test.
    if (!showHorizontal && contentWidth > viewWidth) {
        showHorizontal = true;
        viewHeight = height - barHeight;
    }
    viewport_w = std::max(viewWidth, 0);
    viewport_h = std::max(viewHeight, 0);

    horizontal->setRange(contentWidth);
    horizontal->setPage(viewport_w);
    horizontal->setLine(std::max(box->ZeroWidth(), 1));
    vertical->setRange(contentHeight);
    vertical->setPage(viewport_h);
    vertical->setLine(std::max(box->ZeroHeight(), 1));
    // Offsets are zero or negative. Content 500 wide in a viewport of 200 allows -300 to 0;
    // content that fits allows only 0. The scroll bars count upwards, hence the changed sign
    // below.
    pos_x = std::clamp(pos_x, std::min(viewport_w - contentWidth, 0), 0);
    pos_y = std::clamp(pos_y, std::min(viewport_h - contentHeight, 0), 0);
    horizontal->setPosition(-pos_x);
    vertical->setPosition(-pos_y);

    PlaceContents();
    // The bars lie above the content frames.
    if (showHorizontal) {
        horizontal->position(0, viewport_h, viewport_w, barHeight);
        horizontal->show();
        horizontal->raise();
    } else {
        horizontal->hide();
    }
    if (showVertical) {
        vertical->position(viewport_w, 0, barWidth, viewport_h);
        vertical->show();
        vertical->raise();
    } else {
        vertical->hide();
    }
    if (showHorizontal && showVertical) {
        corner->position(viewport_w, viewport_h, barWidth, barHeight);
        corner->show();
        corner->raise();
    } else {
        corner->hide();
    }
    flags &= ~FLAG_DIRTY;
}

// Called by the scroll area when a bar moves; the frames are shifted as child windows, so there is
// nothing to scroll by hand.
void FileTableView::moveContents(FXint x, FXint y)
{
    pos_x = x;
    pos_y = y;
    PlaceContents();
}

void FileTableView::PlaceContents()
{
    // Frames are never smaller than the viewport, so their background covers the space beside and
    // below a small table.
    const int contentWidth = std::max(getContentWidth(), viewport_w);
    int top = pos_y;
    if (headerFrame) {
        const int headerHeight = HeaderHeight();
        headerFrame->position(pos_x, top, contentWidth, headerHeight);
        top += headerHeight;
    }
    // The difference top - pos_y is the header's height, or 0 without one: a viewport 300 high
    // with a header of 24 gives the table at least 276.
    const int tableHeight = std::max(box->getDefaultHeight(), viewport_h - (top - pos_y));
    tableFrame->position(pos_x, top, contentWidth, tableHeight);
}

// ---------------------------------------------------------------- preview

FXIMPLEMENT(Z3DFileContent, FileTableView, nullptr, 0)

Z3DFileContent::Z3DFileContent(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FileTableView(parent, options, x, y, width, height)
{
    tableFrame = new FileDataFrame(this, true);
    box = new FileContentBox(tableFrame, FRAME_SUNKEN | FRAME_THICK);
}

// Measures the real text width of every field in all rows, where SetDataMonospaced multiplies
// character counts from the first rows only.
void Z3DFileContent::SetData(const TextRows* newRows)
{
    rows = newRows;
    const int columns = ColumnCount(rows);
    List<int> widths(columns);
    for (int j = 0; j < columns; ++j)
        widths.Append(0);
    FXFont* font = box->TableFont();
    if (rows) {
        for (const TextRow& row : *rows) {
            for (int j = 0; j < row.Count(); ++j)
                widths[j] =
                    std::max(widths[j], font->getTextWidth(row[j].CStr(), static_cast<FXuint>(row[j].Length())));
        }
    }
    List<int> positions(columns + 1);
    positions.Append(0);
    for (int j = 0; j < columns; ++j)
        positions.Append(positions[j] + widths[j] + box->cellMargin);
    box->columnLengths = ColumnLengths(rows, columns);
    // Zero switches the box back to computed sizes, in case SetDataMonospaced had fixed them
    // before.
    box->fixedWidth = box->fixedHeight = 0;
    box->SetData(rows, columns > 0 ? positions : List<int>());
    recalc();
    update();
}

// With a character width of 8 and longest fields of 4 and 10 characters, the positions are 1, 35
// and 117, and the fixed width is 118.
void Z3DFileContent::SetDataMonospaced(const TextRows* newRows, bool headerBand)
{
    rows = newRows;
    const int columns = ColumnCount(rows);
    const List<int> lengths = ColumnLengths(rows, columns);
    const int zeroWidth = box->ZeroWidth();
    List<int> positions(columns + 1);
    positions.Append(1);
    for (int j = 0; j < columns; ++j)
        positions.Append(positions[j] + zeroWidth * lengths[j] + 2);
    box->columnLengths = lengths;
    box->headerBand = headerBand;
    const int shownRows = rows ? std::min(rows->Count(), kRowsMeasured) : 0;
    // The list always holds its starting entry, so reading the last one is valid even with no
    // columns. Sizes must be set before the box's SetData, which asks for the new layout.
    box->fixedWidth = positions[-1] + 1;
    box->fixedHeight = (box->ZeroHeight() + 1) * shownRows + 1;
    box->SetData(rows, columns > 0 ? positions : List<int>());
    recalc();
    update();
}

void Z3DFileContent::SetHeaderBand(bool on)
{
    box->headerBand = on;
    // The band does not affect any size, so a repaint is enough.
    box->update();
}

// ---------------------------------------------------------------- picker

FXIMPLEMENT(Z3DPickColumns, FileTableView, nullptr, 0)

Z3DPickColumns::Z3DPickColumns(const TextQuantities& quantities, List<int>* picked, FXComposite* parent,
                               FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FileTableView(parent, options, x, y, width, height), quantities(quantities)
{
    headerFrame = new FileDataFrame(this, false);
    header = new FilePickHeader(headerFrame, quantities, picked);
    tableFrame = new FileDataFrame(this, true);
    // The table is right-aligned and asks for equal column widths.
    box = new FileContentBox(tableFrame, FRAME_SUNKEN | FRAME_THICK, true, 1);
}

// Each column is at least as wide as a list box, so the header's boxes fit over the table. With a
// box width of 90, a character width of 8 and longest fields of 5 and 20 characters, the positions
// are 0, 90 and 252. The extra width for the first box is set only when the first column's text is
// wider than a box.
void Z3DPickColumns::SetData(const TextRows* newRows, bool headerBand)
{
    rows = newRows;
    const int columns = ColumnCount(rows);
    const List<int> lengths = ColumnLengths(rows, columns);
    const int zeroWidth = box->ZeroWidth();
    const int listWidth = header->ListBoxWidth();
    List<int> positions(columns + 1);
    positions.Append(0);
    int firstExtra = 0;
    for (int j = 0; j < columns; ++j) {
        const int textWidth = zeroWidth * lengths[j] + 2;
        if (j == 0 && textWidth > listWidth)
            firstExtra = 4;
        positions.Append(positions[j] + std::max(textWidth, listWidth));
    }
    if (columns == 0)
        positions.Clear();
    // The header gets the same positions as the table, which keeps both aligned. This also resets
    // the user's picks.
    header->Rebuild(positions, firstExtra);
    box->columnLengths = lengths;
    box->headerBand = headerBand;
    box->SetData(rows, positions);
    recalc();
    update();
}

void Z3DPickColumns::GetPicked(List<int>& out) const
{
    out.Clear();
    // Skips quantity 0, so out[0] belongs to quantity 1. A quantity without a column gives -1, and
    // one with several gives the leftmost.
    for (int q = 1; q < quantities.Count(); ++q)
        out.Append(header->FirstColumn(q));
}

bool Z3DPickColumns::IsComplete() const
{
    return header->IsComplete();
}

int Z3DPickColumns::HeaderHeight()
{
    return headerFrame->getDefaultHeight();
}

int Z3DPickColumns::HeaderWidth()
{
    return headerFrame->getDefaultWidth();
}
