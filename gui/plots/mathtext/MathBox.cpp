/*
 * Paints laid-out math text into a coverage image and writes its tree as indented text. Containers
 * are filled through `Append` or `SetCell`, which take ownership of the child. `Draw` and `Dump`
 * then walk the tree from the root, and a container adds its own x and y to the origin it hands
 * down, so moving one box moves everything in it. Only glyphs and rules write pixels, and
 * positions stay in 1/64 pixel until they do.
 */
#include "gui/plots/mathtext/MathBox.h"

#include "base/Assert.h"
#include "gui/plots/mathtext/MathDump.h"
#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathImage.h"

#include <algorithm>
#include <iostream>

using ZTools::String;

namespace {

void DrawAll(const ZTools::List<std::unique_ptr<Box>>& boxes, int originX, int originY, MathFont& font,
             CoverageImage& image)
{
    for (const auto& box : boxes)
        box->Draw(originX, originY, font, image);
}

void DumpAll(const ZTools::List<std::unique_ptr<Box>>& boxes, std::ostream& out, int originX, int originY, int level)
{
    for (const auto& box : boxes)
        box->Dump(out, originX, originY, level);
}

} // namespace

const char* BoxKindName(int kind)
{
    // Indexed by `BoxKind`, so the names must stay in the order of that enum; a new kind needs its
    // name here and a look at the range check below.
    static const char* const names[] = {"NULLB", "SYMB", "KERN", "GLUE", "RULE", "HBOX", "VBOX", "MBOX"};
    if (kind < NULLB || kind > MBOX)
        return "";
    return names[kind];
}

Box::Box(int kind, int left, int width, int right, int height, int depth)
    : left(left), width(width), right(right), height(height), depth(depth), kind(kind)
{
}

void Box::Draw(int, int, MathFont&, CoverageImage&) const {}

// Ends without a newline so that `SymbolBox::Dump` can add the glyph name to the same line. The
// division by 64 truncates toward zero while drawing rounds down, so a box at -32 is listed at 0
// but drawn at pixel -1.
void Box::DumpLine(std::ostream& out, int originX, int originY, int level) const
{
    DumpIndent(out, level);
    out << BoxKindName(kind) << " gx:" << (originX + x) / 64 << " gy:" << (originY + y) / 64 << " lx:" << x / 64
        << " ly:" << y / 64 << " w:" << width / 64 << " h:" << height / 64 << " d:" << depth / 64;
}

void Box::Dump(std::ostream& out, int originX, int originY, int level) const
{
    DumpLine(out, originX, originY, level);
    out << "\n";
}

SymbolBox::SymbolBox(int font, int code, int sizeLevel, int left, int width, int right, int height, int depth,
                     int shift, const String& name)
    : Box(SYMB, left, width, right, height, depth), font(font), code(code), sizeLevel(sizeLevel), shift(shift),
      name(name)
{
}

// The bitmap comes from the font, while the position comes from the measures stored in the box.
// The bitmap's top row lies `height` above the baseline: with y at 640 and a height of 448, row is
// 192 >> 6 = 3. `shift` moves the bitmap only and leaves the advance alone.
void SymbolBox::Draw(int originX, int originY, MathFont& mathFont, CoverageImage& image) const
{
    const GlyphMetrics& glyph = mathFont.Glyph(font, code, sizeLevel);
    const int column = (originX + x + left + shift) >> 6;
    const int row = (originY + y - height) >> 6;
    for (int r = 0; r < glyph.bitmapRows; ++r) {
        for (int c = 0; c < glyph.bitmapWidth; ++c)
            image.SetPixel(column + c, row + r, glyph.bitmap[static_cast<std::size_t>(r * glyph.bitmapWidth + c)]);
    }
}

void SymbolBox::Dump(std::ostream& out, int originX, int originY, int level) const
{
    DumpLine(out, originX, originY, level);
    out << " " << name << "\n";
}

void RuleBox::Draw(int originX, int originY, MathFont&, CoverageImage& image) const
{
    // Edge pixels get the share of the pixel the rule covers.
    const long long leftEdge = static_cast<long long>(originX) + x + left;
    // The edges are summed in 64 bits so that large offsets cannot overflow. A rule from 96 to 224
    // has l = 1 and r = 3 with shares fl = 0.5 and fr = 0.5, leaving column 2 fully covered. The
    // shift and the mask both round down, so they agree for negative edges too.
    const long long rightEdge = leftEdge + width;
    const long long topEdge = static_cast<long long>(originY) + y - height;
    const long long bottomEdge = static_cast<long long>(originY) + y;
    const int l = static_cast<int>(leftEdge >> 6), r = static_cast<int>(rightEdge >> 6);
    const int t = static_cast<int>(topEdge >> 6), b = static_cast<int>(bottomEdge >> 6);
    const double fl = 1.0 - static_cast<double>(leftEdge & 63) / 64.0;
    const double fr = static_cast<double>(rightEdge & 63) / 64.0;
    const double ft = 1.0 - static_cast<double>(topEdge & 63) / 64.0;
    const double fb = static_cast<double>(bottomEdge & 63) / 64.0;
    auto put = [&image](int column, int row, double share) {
        image.SetPixel(column, row, static_cast<int>(255.0 * share));
    };

    put(l, t, ft * fl);
    put(r, t, ft * fr);
    put(l, b, fb * fl);
    put(r, b, fb * fr);
    // Only the part inside the image is walked; writes outside would be dropped.
    const int firstColumn = std::max(l + 1, 0), lastColumn = std::min(r - 1, image.width - 1);
    const int firstRow = std::max(t + 1, 0), lastRow = std::min(b - 1, image.height - 1);
    // The top and bottom rows between the corners; the corners were written above with the product
    // of two shares.
    for (int column = firstColumn; column <= lastColumn; ++column) {
        put(column, t, ft);
        put(column, b, fb);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        put(l, row, fl);
        put(r, row, fr);
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column)
            image.SetPixel(column, row, 255);
    }
}

void HorizBox::Append(std::unique_ptr<Box> child, int childX, int childY)
{
    // The old right space becomes part of the width once something follows it. With width 100 and
    // right 10, a child of left 5, width 50 and right 8 lands at x = 110, and the box ends with
    // width 165 and right 8.
    if (childX == Unset) {
        child->x = left + width + right;
        width += child->left + child->width + right;
        right = child->right;
    } else {
        child->x = childX;
        // A child at a given x may overlap the others; width and right change only if it reaches
        // past the present width.
        if (width < child->width + child->left + childX) {
            width = child->width + child->left + childX;
            right = child->right;
        }
    }
    // Must come before the height and depth lines, since subtracting `INT_MIN` would overflow.
    if (childY == Unset)
        childY = 0;
    child->y = childY;
    height = std::max(height, child->height - childY);
    depth = std::max(depth, child->depth + childY);
    children.Append(std::move(child));
}

// A `first` at or beyond the child count moves nothing but still widens the box.
void HorizBox::Widen(int first, int amount)
{
    width += amount;
    for (int i = std::max(first, 0); i < children.Count(); ++i)
        children[i]->x += amount;
}

void HorizBox::Draw(int originX, int originY, MathFont& font, CoverageImage& image) const
{
    DrawAll(children, originX + x, originY + y, font, image);
}

void HorizBox::Dump(std::ostream& out, int originX, int originY, int level) const
{
    Box::Dump(out, originX, originY, level);
    DumpAll(children, out, originX + x, originY + y, level + 1);
}

void VertBox::Append(std::unique_ptr<Box> child, int childX, int childY)
{
    child->x = childX;
    child->y = childY;
    // The first child sets the horizontal extent outright; a minimum against the initial left of 0
    // would lose a positive left space.
    if (children.Count() == 0) {
        left = child->left + childX;
        width = child->width;
        right = child->right;
    } else {
        const int newLeft = std::min(left, child->left + childX);
        const int inkEnd = std::max(left + width, child->left + childX + child->width);
        // Needs the old left and width, so those are updated afterwards. Extents 10 to 110 with
        // right 5, joined by a child from 20 to 140 without right space, give left 10, width 130
        // and right 0.
        right = std::max(left + width + right, child->left + childX + child->width + child->right) - inkEnd;
        width = inkEnd - newLeft;
        left = newLeft;
    }
    height = std::max(height, child->height - childY);
    depth = std::max(depth, child->depth + childY);
    children.Append(std::move(child));
}

void VertBox::Draw(int originX, int originY, MathFont& font, CoverageImage& image) const
{
    DrawAll(children, originX + x, originY + y, font, image);
}

void VertBox::Dump(std::ostream& out, int originX, int originY, int level) const
{
    Box::Dump(out, originX, originY, level);
    DumpAll(children, out, originX + x, originY + y, level + 1);
}

// Each cell starts as a real box, so drawing and dumping need no null checks. The grid's own sizes
// stay 0 until its builder sets them.
MtxBox::MtxBox(int rows, int columns) : Box(MBOX, 0, 0, 0, 0, 0), rows(rows), columns(columns)
{
    ZASSERT(rows >= 0 && columns >= 0);
    for (int i = 0; i < rows * columns; ++i)
        cells.Append(std::make_unique<Box>(NULLB, 0, 0, 0, 0, 0));
}

// Destroys the box that was there. Unlike the `Append` methods it neither positions the new cell
// nor grows the grid.
void MtxBox::SetCell(std::unique_ptr<Box> cell, int row, int column)
{
    ZASSERT(row >= 0 && row < rows && column >= 0 && column < columns);
    cells[column + row * columns] = std::move(cell);
}

void MtxBox::Draw(int originX, int originY, MathFont& font, CoverageImage& image) const
{
    DrawAll(cells, originX + x, originY + y, font, image);
}

void MtxBox::Dump(std::ostream& out, int originX, int originY, int level) const
{
    Box::Dump(out, originX, originY, level);
    DumpAll(cells, out, originX + x, originY + y, level + 1);
}
