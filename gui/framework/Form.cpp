/*
 * A grid container that sizes and positions its children from recorded cells and moves the
 * keyboard focus between them by position. Placements are stored by window address, and recording
 * one marks the measured grid as stale. The size queries and the layout first bring the
 * measurement up to date, so they can be called in any order. Focus movement ignores the grid and
 * compares the children's actual coordinates, so it depends on a layout having been done.
 */
#include "gui/framework/Form.h"

#include <algorithm>

using namespace FX;

std::int32_t DictHash(const Z3DFormKey& key)
{
    // The low four bits say little because of allocation alignment, so they are dropped, and the
    // high part of a 64-bit address is folded in. For 0x7f1234567890 this is 0x23456789 ^ 0x7f1 =
    // 0x23456078.
    auto bits = reinterpret_cast<std::uintptr_t>(key.window);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 4) ^ static_cast<std::uint32_t>(bits >> 36));
}

FXDEFMAP(Z3DForm) Z3DFormMap[] = {
    FXMAPFUNC(SEL_FOCUS_UP, 0, Z3DForm::onFocusUp),
    FXMAPFUNC(SEL_FOCUS_DOWN, 0, Z3DForm::onFocusDown),
    FXMAPFUNC(SEL_FOCUS_LEFT, 0, Z3DForm::onFocusLeft),
    FXMAPFUNC(SEL_FOCUS_RIGHT, 0, Z3DForm::onFocusRight),
};
FXIMPLEMENT(Z3DForm, FXPacker, Z3DFormMap, ARRAYNUMBER(Z3DFormMap))

Z3DForm::Z3DForm(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height,
                 FXint padLeft, FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : FXPacker(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      hSpacing(hSpacing), vSpacing(vSpacing)
{
}

bool Z3DForm::Place(int column, int row, int columnSpan, int rowSpan, int hAlign, int vAlign)
{
    // New FOX children are appended to the list, so the last one is the one just created. Call
    // this right after creating a child; once a sibling has been added, the cell would go to the
    // sibling.
    FXWindow* child = getLast();
    if (!child)
        return false;
    measured = false;
    // Clearing the flag refreshes only the form's own numbers; recalc() also tells the toolkit
    // that the layout is out of date.
    recalc();
    return placements.Set(Z3DFormKey{child}, Placement{column, row, columnSpan, rowSpan, hAlign, vAlign});
}

const Z3DForm::Placement* Z3DForm::PlacementOf(const FXWindow* child) const
{
    return placements.Find(Z3DFormKey{child});
}

void Z3DForm::MeasureIfNeeded()
{
    if (measuredChildren != numChildren()) {
        // A removed child's placement must not pass to a new child that
        // happens to get its address.
        ZTools::Dict<Z3DFormKey, Placement> kept;
        for (FXWindow* child = getFirst(); child; child = child->getNext()) {
            if (const Placement* placement = PlacementOf(child))
                kept.Set(Z3DFormKey{child}, *placement);
        }
        placements = std::move(kept);
        measured = false;
    }
    if (!measured)
        Measure();
}

// Rebuilds the grid from all placed children, hidden ones included, so hiding a child does not
// shrink its column. Children without a placement are ignored. Columns and rows must not be
// negative, as the column is used as an index.
void Z3DForm::Measure()
{
    columnCount = 0;
    rowCount = 0;
    rowHeight = 0;
    columnWidths.Clear();
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        const Placement* placement = PlacementOf(child);
        if (!placement)
            continue;
        const int columnSpan = std::max(placement->columnSpan, 1);
        const int rowSpan = std::max(placement->rowSpan, 1);
        columnCount = std::max(columnCount, placement->column + columnSpan);
        rowCount = std::max(rowCount, placement->row + rowSpan);
        // The list has to reach the child's last column before the widths are raised below.
        while (columnWidths.Count() < columnCount)
            columnWidths.Append(0);
        int w = child->getDefaultWidth();
        int h = child->getDefaultHeight();
        // FXWindow reports a default size of 1 when a class computes none, so the child's current
        // size is used instead.
        if (w == 1)
            w = child->getWidth();
        if (h == 1)
            h = child->getHeight();
        // The share is an integer division: a child 101 wide over two columns asks for 50 in each.
        // Gaps between the spanned columns are not deducted.
        for (int c = placement->column; c < placement->column + columnSpan; ++c)
            columnWidths[c] = std::max(columnWidths[c], w / columnSpan);
        rowHeight = std::max(rowHeight, h / rowSpan);
    }
    measured = true;
    measuredChildren = numChildren();
}

FXint Z3DForm::getDefaultWidth()
{
    MeasureIfNeeded();
    int width = 0;
    for (int w : columnWidths)
        width += w;
    // Two columns of 40 and 60 with a spacing of 4 give 100 + 3 * 4 = 112. The packer's padding is
    // not included.
    return width + (columnCount + 1) * hSpacing;
}

FXint Z3DForm::getDefaultHeight()
{
    MeasureIfNeeded();
    return rowCount * rowHeight + (rowCount + 1) * vSpacing;
}

void Z3DForm::layout()
{
    MeasureIfNeeded();
    for (FXWindow* child = getFirst(); child; child = child->getNext()) {
        if (!child->shown())
            continue;
        const Placement* placement = PlacementOf(child);
        if (!placement)
            continue;
        const int columnSpan = std::max(placement->columnSpan, 1);
        const int rowSpan = std::max(placement->rowSpan, 1);
        int w = child->getDefaultWidth();
        int h = child->getDefaultHeight();
        const FXuint hints = child->getLayoutHints();
        // A gap precedes each column, the first included. With widths 40 and 60 and a spacing of
        // 4, column 1 starts at 2 * 4 + 40 = 48.
        int x = (placement->column + 1) * hSpacing;
        for (int c = 0; c < placement->column; ++c)
            x += columnWidths[c];
        // A spanning child also covers the gaps inside its span: both columns of that example give
        // 4 + 40 + 60 = 104.
        int cellWidth = (columnSpan - 1) * hSpacing;
        for (int c = placement->column; c < placement->column + columnSpan; ++c)
            cellWidth += columnWidths[c];
        int y = placement->row * rowHeight + (placement->row + 1) * vSpacing;
        const int cellHeight = rowSpan * rowHeight + (rowSpan - 1) * vSpacing;
        // A fill hint overrides the alignment. Otherwise the spare space moves the child: 40 wide
        // in a cell of 60, it shifts by 20 for right and by 10 for centred.
        if (hints & LAYOUT_FILL_X)
            w = cellWidth;
        else if (placement->hAlign == 1)
            x += cellWidth - w;
        else if (placement->hAlign == 2)
            x += (cellWidth - w) / 2;
        if (hints & LAYOUT_FILL_Y)
            h = cellHeight;
        else if (placement->vAlign == 1)
            y += cellHeight - h;
        else if (placement->vAlign == 2)
            y += (cellHeight - h) / 2;
        child->position(x, y, w, h);
    }
    // Clearing the flag tells the toolkit that the pending layout is done.
    flags &= ~FLAG_DIRTY;
}

long Z3DForm::MoveFocus(FXSelector selector, void* data, bool horizontal, int direction)
{
    auto coordinate = [horizontal](FXWindow* child) { return horizontal ? child->getX() : child->getY(); };
    // The child is first asked to take the focus itself; if it declines, it gets the arrow
    // message, so that a container can pass it on to its own children.
    auto offer = [this, selector, data](FXWindow* child) {
        return child->handle(this, FXSEL(SEL_FOCUS_SELF, 0), data) || child->handle(this, selector, data);
    };
    FXWindow* focused = getFocus();
    // With no focused child, the focus enters from the side it comes from: the last child when
    // moving backwards, the first when moving forwards.
    if (!focused) {
        if (direction < 0) {
            for (FXWindow* child = getLast(); child; child = child->getPrev()) {
                if (child->shown() && offer(child))
                    return 1;
            }
        } else {
            for (FXWindow* child = getFirst(); child; child = child->getNext()) {
                if (child->shown() && offer(child))
                    return 1;
            }
        }
        return 0;
    }
    int from = coordinate(focused);
    while (true) {
        FXWindow* best = nullptr;
        int bestAt = direction < 0 ? -10000000 : 10000000;
        for (FXWindow* child = getFirst(); child; child = child->getNext()) {
            if (!child->shown())
                continue;
            const int at = coordinate(child);
            // The comparison with the start is strict, so children at the same coordinate as the
            // focused one are passed over. Among several equally near ones the first in child
            // order is taken.
            if (direction < 0 ? (at < from && at > bestAt) : (at > from && at < bestAt)) {
                best = child;
                bestAt = at;
            }
        }
        if (!best)
            return 0;
        if (offer(best))
            return 1;
        // A refusal moves the search on from that child. With focus at 10 and children at 50 and
        // 90, moving right offers 50, then 90, then returns 0; the start moves strictly one way,
        // so the loop ends.
        from = bestAt;
    }
}

long Z3DForm::onFocusUp(FXObject*, FXSelector selector, void* data)
{
    return MoveFocus(selector, data, false, -1);
}

long Z3DForm::onFocusDown(FXObject*, FXSelector selector, void* data)
{
    return MoveFocus(selector, data, false, +1);
}

long Z3DForm::onFocusLeft(FXObject*, FXSelector selector, void* data)
{
    return MoveFocus(selector, data, true, -1);
}

long Z3DForm::onFocusRight(FXObject*, FXSelector selector, void* data)
{
    return MoveFocus(selector, data, true, +1);
}
