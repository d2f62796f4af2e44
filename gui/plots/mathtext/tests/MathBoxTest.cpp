/*
 * Checks how boxes grow as children are appended, how they are dumped as text, and how rules and
 * glyphs become coverage values in an image. Lengths are in 1/64 pixel and y grows downwards, so a
 * child at a negative y raises the box's height and one at a positive y its depth. The layout
 * tests use bare boxes with made-up sizes and need no font, while the drawing tests pass a font
 * and an image to Draw.
 */
#include "gui/plots/mathtext/MathBox.h"
#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathImage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// NULLB boxes carry only their measures, so the expected sums can be worked out by hand.
std::unique_ptr<Box> Sized(int left, int width, int right, int height, int depth)
{
    return std::make_unique<Box>(NULLB, left, width, right, height, depth);
}

TEST(MathBoxes, HorizBoxAppendsAfterTheAdvanceOrAtAPosition)
{
    HorizBox row;
    row.Append(Sized(10, 100, 20, 300, 50));
    row.Append(Sized(5, 200, 30, 400, 0), HorizBox::Unset, -64);
    // Without a position, a child starts where the one before it ends, right space included: 130 +
    // 5 + 200 + 30 = 365. The row's height is 400 + 64 from the raised child, its depth 90 + 64
    // from this lowered one.
    row.Append(Sized(7, 50, 40, 100, 90), HorizBox::Unset, 64);
    // Left spaces and widths of all three, the right spaces between them.
    EXPECT_EQ(row.width, 10 + 100 + 20 + 5 + 200 + 30 + 7 + 50);
    EXPECT_EQ(row.right, 40);
    EXPECT_EQ(row.children[0]->x, 0);
    EXPECT_EQ(row.children[1]->x, 130);
    EXPECT_EQ(row.children[2]->x, 365);
    EXPECT_EQ(row.height, 464);
    EXPECT_EQ(row.depth, 154);

    // A child placed inside the box leaves it as it is; one beyond it widens it.
    row.Append(Sized(0, 10, 99, 0, 0), 0, 0);
    // The child ends at 0 + 0 + 10, well short of 422, so even its right space of 99 is ignored.
    EXPECT_EQ(row.width, 422);
    EXPECT_EQ(row.right, 40);
    // This child ends at 100 + 3 + 500 = 603, beyond 422, so it sets the width and its own right
    // space replaces the 40.
    row.Append(Sized(3, 500, 11, 0, 0), 100, 0);
    EXPECT_EQ(row.width, 603);
    EXPECT_EQ(row.right, 11);

    // Children from index 1 on move by 64 and the width grows as much; the child at index 4 goes
    // from 100 to 164.
    row.Widen(1, 64);
    EXPECT_EQ(row.width, 667);
    EXPECT_EQ(row.children[0]->x, 0);
    EXPECT_EQ(row.children[1]->x, 194);
    EXPECT_EQ(row.children[4]->x, 164);
}

TEST(MathBoxes, VertBoxSpansItsChildren)
{
    VertBox stack;
    // The top lies 400 + 300 = 700 above the baseline.
    stack.Append(Sized(10, 100, 20, 300, 0), 0, -400);
    EXPECT_EQ(stack.left, 10);
    EXPECT_EQ(stack.width, 100);
    EXPECT_EQ(stack.right, 20);
    EXPECT_EQ(stack.height, 700);
    // The ink now runs from -20 + 5 = -15 to 185, which encloses the first child's 10 to 110,
    // hence the width of 200. The depth is 200 + 60; the height stays, as this child lies below
    // the baseline.
    stack.Append(Sized(5, 200, 30, 100, 60), -20, 200);
    EXPECT_EQ(stack.left, -15);
    EXPECT_EQ(stack.width, 200);
    EXPECT_EQ(stack.right, 30);
    EXPECT_EQ(stack.height, 700);
    EXPECT_EQ(stack.depth, 260);
    EXPECT_EQ(stack.children[1]->x, -20);
    EXPECT_EQ(stack.children[1]->y, 200);
}

TEST(MathBoxes, GridCellsAndDump)
{
    auto grid = std::make_unique<MtxBox>(2, 2);
    EXPECT_EQ(grid->cells.Count(), 4);
    auto rule = std::make_unique<RuleBox>(640, 64);
    rule->x = 128;
    // Cells are stored row by row, so row 1, column 0 of a two-column grid is index 1 * 2 + 0 = 2.
    grid->SetCell(std::move(rule), 1, 0);
    EXPECT_EQ(grid->cells[2]->kind, RULE);

    HorizBox row;
    row.Append(std::make_unique<KernBox>(64, 0));
    row.Append(std::make_unique<SymbolBox>(0x20, 'x', 0, 0, 320, 0, 448, 0, 0, "x"));
    // 1000 is no multiple of 64 on purpose: the dump truncates 1000 / 64 to lx 15 but adds the
    // origin first for gx, (64 + 1000) / 64 = 16. The empty grid still stretches the row to a
    // width of 1000.
    row.Append(std::move(grid), 1000, 128);
    std::ostringstream out;
    row.Dump(out, 64, 640, 0);
    EXPECT_EQ(out.str(), "HBOX gx:1 gy:10 lx:0 ly:0 w:15 h:7 d:2\n"
                         "    KERN gx:1 gy:10 lx:0 ly:0 w:1 h:0 d:0\n"
                         "    SYMB gx:2 gy:10 lx:1 ly:0 w:5 h:7 d:0 x\n"
                         "    MBOX gx:16 gy:12 lx:15 ly:2 w:0 h:0 d:0\n"
                         "        NULLB gx:16 gy:12 lx:0 ly:0 w:0 h:0 d:0\n"
                         "        NULLB gx:16 gy:12 lx:0 ly:0 w:0 h:0 d:0\n"
                         "        RULE gx:18 gy:12 lx:2 ly:0 w:10 h:1 d:0\n"
                         "        NULLB gx:16 gy:12 lx:0 ly:0 w:0 h:0 d:0\n");
}

class MathRuleDrawing : public ::testing::Test {
protected:
    /// A 6 by 6 image whose pixels all hold 9, so that written zeros show.
    MathRuleDrawing()
    {
        image.Init(6, 6, 4);
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 6; ++column)
                image.SetPixel(column, row, 9);
        }
    }

    MathFont font;
    CoverageImage image;
};

TEST_F(MathRuleDrawing, WholePixelRuleFillsItsPixelsAndClearsTheEdgeBeyond)
{
    // The y given to Draw is the rule's bottom edge: 192 - 128 = 64, so it covers rows 1 and 2.
    // Column 3 and row 3, where its edges end exactly, are written with a share of 0.
    RuleBox(128, 128).Draw(64, 192, font, image);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
            int expected = 9;
            if (column >= 1 && column <= 2 && row >= 1 && row <= 2)
                expected = 255;
            else if ((column == 3 && row >= 1 && row <= 3) || (row == 3 && column >= 1 && column <= 3))
                expected = 0;
            EXPECT_EQ(image.GetPixel(column, row), expected);
        }
    }
}

TEST_F(MathRuleDrawing, PartialPixelsGetTheCoveredShare)
{
    // From x 1.25 to 3.5 pixels and y 1.5 to 3 pixels.
    RuleBox(144, 96).Draw(80, 192, font, image);
    // The shares of row and column multiply and the cast truncates: 255 * 0.5 * 0.75 = 95.6 gives
    // 95.
    EXPECT_EQ(image.GetPixel(1, 1), static_cast<int>(255.0 * 0.5 * 0.75));
    EXPECT_EQ(image.GetPixel(2, 1), static_cast<int>(255.0 * 0.5));
    EXPECT_EQ(image.GetPixel(3, 1), static_cast<int>(255.0 * 0.5 * 0.5));
    EXPECT_EQ(image.GetPixel(1, 2), static_cast<int>(255.0 * 0.75));
    EXPECT_EQ(image.GetPixel(2, 2), 255);
    EXPECT_EQ(image.GetPixel(3, 2), static_cast<int>(255.0 * 0.5));
    EXPECT_EQ(image.GetPixel(2, 3), 0);
    EXPECT_EQ(image.GetPixel(4, 2), 9);

    // Narrower than a pixel and inside one column: the last corner write stays.
    RuleBox(16, 128).Draw(64 * 5 + 16, 128 + 32, font, image);
    // The rule spans y 0.5 to 2.5, so rows 0 and 2 get half of row 1's value. The column factor of
    // 0.5 comes from the right end at x 5.5.
    EXPECT_EQ(image.GetPixel(5, 0), static_cast<int>(255.0 * 0.5 * 0.5));
    EXPECT_EQ(image.GetPixel(5, 1), static_cast<int>(255.0 * 0.5));
    EXPECT_EQ(image.GetPixel(5, 2), static_cast<int>(255.0 * 0.5 * 0.5));
}

TEST_F(MathRuleDrawing, RulesOutsideTheImageAreClipped)
{
    // The rule reaches 50000 pixels past the origin on all four sides, so the image must be full
    // up to its corners.
    RuleBox(64 * 100000, 64 * 100000).Draw(-64 * 50000, 64 * 50000, font, image);
    EXPECT_EQ(image.GetPixel(0, 0), 255);
    EXPECT_EQ(image.GetPixel(5, 5), 255);
}

TEST(MathBoxes, SymbolBoxCopiesTheGlyphBitmapAtItsInkCorner)
{
    MathFont font;
    font.SetResolution(100);
    const GlyphMetrics& glyph = font.Glyph(0x20, 'x', 0);
    // An empty bitmap would let the pixel loops below pass without comparing anything.
    ASSERT_GT(glyph.bitmapRows, 0);
    HorizBox row;
    row.Append(std::make_unique<KernBox>(3 * 64, 0));
    row.Append(std::make_unique<SymbolBox>(0x20, 'x', 0, glyph.left, glyph.width, glyph.right, glyph.height,
                                           glyph.depth, 64, "x"));
    CoverageImage image;
    image.Init(40, 40, 30);
    row.Draw(2 * 64, 30 * 64, font, image);
    // The origin, the kern, the glyph's left space and the symbol's own shift of 64 are summed
    // before the shift to whole pixels; rounding them one by one could land a column off.
    const int column = (2 * 64 + 3 * 64 + glyph.left + 64) >> 6;
    const int top = (30 * 64 - glyph.height) >> 6;
    for (int r = 0; r < glyph.bitmapRows; ++r) {
        for (int c = 0; c < glyph.bitmapWidth; ++c)
            ASSERT_EQ(image.GetPixel(column + c, top + r), glyph.bitmap[static_cast<std::size_t>(r * glyph.bitmapWidth + c)]);
    }
    // The column left of the ink keeps the zero of a fresh image.
    EXPECT_EQ(image.GetPixel(column - 1, top), 0);
}

} // namespace
