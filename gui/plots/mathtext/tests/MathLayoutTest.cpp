/*
 * Checks the geometry of laid-out formulas by parsing a text, making its box and comparing
 * positions with font metrics. Lengths are in 1/64 pixel and y grows downwards from the baseline,
 * so a box reaches from y - height to y + depth and a raised box has a negative y. The fixture
 * fixes size and resolution, which the literal numbers depend on. Layout also rewrites the kinds
 * of the parsed items, so several tests look at the tree after the box is made.
 */
#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathLayout.h"
#include "gui/plots/mathtext/MathParser.h"
#include "gui/plots/mathtext/MathRenderer.h"
#include "gui/plots/mathtext/MathTables.h"
#include "gui/plots/mathtext/tests/CaptureStderr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using ZTools::String;

namespace {

/// A parsed text and its laid-out box; the tree stays alive so that the kinds
/// the layout gave its items can be read.
struct Laid {
    // Item() and Child() index the same formula from its two sides, before and after layout.
    // Child() casts without a check and is valid just for an outermost box that is a row.
    std::unique_ptr<ListField> tree;
    std::unique_ptr<Box> box;
    // Parse() may replace this start value: 7 is display style, and a text beginning with a single
    // "$" turns it into 5.
    int style = 7;

    MathItem& Item(int i) const { return *tree->list->items[i]; }
    Box& Child(int i) const { return *static_cast<HorizBox&>(*box).children[i]; }
};

// Casts a box to the type a test expects. A mismatch throws with the name of the actual kind,
// which ends that test instead of letting it read through a null pointer. The reference is valid
// as long as the box it came from.
template <class T>
T& As(Box& box)
{
    T* typed = dynamic_cast<T*>(&box);
    if (!typed)
        throw std::logic_error(std::string("unexpected box of kind ") + BoxKindName(box.kind));
    return *typed;
}

/// The first symbol of a box, looking into the first child of containers.
SymbolBox& FirstSymbol(Box& box)
{
    // An empty container falls through to As<SymbolBox>, which throws and names the kind that was
    // found.
    if (auto* row = dynamic_cast<HorizBox*>(&box); row && row->children.Count() > 0)
        return FirstSymbol(*row->children[0]);
    if (auto* stack = dynamic_cast<VertBox*>(&box); stack && stack->children.Count() > 0)
        return FirstSymbol(*stack->children[0]);
    return As<SymbolBox>(box);
}

/// The math font as the math-text object sets it up: 12 points at 100 dpi.
class MathLayoutTest : public ::testing::Test {
protected:
    MathLayoutTest()
    {
        font().SetResolution(100);
        // The base size is given in 1/64 point, so 12 points are 768.
        font().SetBaseSize(12 * 64);
    }

    MathFont& font() { return renderer.Font(); }

    Laid Layout(const char* text)
    {
        Laid laid;
        // The parser must run first, because it can change the style that MakeBox then lays out
        // with.
        laid.tree = renderer.Parser().Parse(String(text), laid.style);
        laid.box = laid.tree->MakeBox(laid.style, font());
        return laid;
    }

    // Looks up the metrics of an item's nucleus at a size level. The nucleus must be a single
    // symbol, otherwise the cast throws.
    const GlyphMetrics& Glyph(const MathItem& item, int level)
    {
        const auto& symbol = dynamic_cast<const SymbolField&>(*item.nucleus);
        return font().Glyph(symbol.font, symbol.code, level);
    }

    int Metric(MathConstant constant, int level = 0) { return font().Metric(constant, level); }

    MathRenderer renderer;
};

TEST_F(MathLayoutTest, ConstantsAtTwelvePointsAndHundredDpi)
{
    EXPECT_EQ(Metric(AxisHeight), 267);
    EXPECT_EQ(Metric(FractionRuleThickness), 43);
    EXPECT_EQ(Metric(FractionNumeratorDisplayStyleShiftUp), 722);
    EXPECT_EQ(Metric(FractionDenominatorDisplayStyleShiftDown), 732);
    EXPECT_EQ(Metric(SuperscriptShiftUp), 387);
    EXPECT_EQ(Metric(SpaceAfterScript), 60);
    EXPECT_EQ(Metric(RadicalDisplayStyleVerticalGap), 158);
    // 12 points at 100 dpi are 12 * 100 / 72 = 16.67 pixels, times 64 and rounded 1067. Other
    // tests use this number as the em, and 267, 43 and 158 from above as literals.
    EXPECT_EQ(font().Em(0), 1067);
}

TEST_F(MathLayoutTest, StyleFunctions)
{
    struct Row {
        int style, level;
        bool cramped;
        int cramp, super, sub;
    };
    // Styles 0 to 7 come in pairs whose even member is the cramped one. A superscript keeps the
    // crampedness, so 7 gives 3 and 6 gives 2, while a subscript is cramped in any case, so 7
    // gives 2. Styles 8 and 9 have size levels of their own, are left alone by Cramped() and
    // SuperscriptStyle(), and give subscripts style 2.
    const Row rows[] = {
        {0, 2, true, 0, 0, 0},  {1, 2, false, 0, 1, 0}, {2, 1, true, 2, 0, 0},  {3, 1, false, 2, 1, 0},
        {4, 0, true, 4, 2, 2},  {5, 0, false, 4, 3, 2}, {6, 0, true, 6, 2, 2},  {7, 0, false, 6, 3, 2},
        {8, 3, false, 8, 8, 2}, {9, 4, false, 9, 9, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        EXPECT_EQ(SizeLevel(row.style), row.level);
        EXPECT_EQ(IsCramped(row.style), row.cramped);
        EXPECT_EQ(Cramped(row.style), row.cramp);
        EXPECT_EQ(SuperscriptStyle(row.style), row.super);
        EXPECT_EQ(SubscriptStyle(row.style), row.sub);
    }
    // A style item keeps the crampedness of the style it changes.
    EXPECT_EQ(ApplyStyleItem(6, StyleItem(3)), 2);
    EXPECT_EQ(ApplyStyleItem(7, StyleItem(3)), 3);
    // The pair comes from the item and the low bit from the current style: item 4 applied to 5
    // stays 5. An item that is no style item changes nothing.
    EXPECT_EQ(ApplyStyleItem(5, StyleItem(4)), 5);
    EXPECT_EQ(ApplyStyleItem(5, OrdItem()), 5);
}

TEST_F(MathLayoutTest, SuperscriptRisesAndStartsAfterTheNucleus)
{
    const Laid laid = Layout("x^2");
    auto& scripts = As<HorizBox>(laid.Child(0));
    ASSERT_EQ(scripts.children.Count(), 2);
    const Box& nucleus = *scripts.children[0];
    const Box& sup = *scripts.children[1];
    const GlyphMetrics& x = Glyph(laid.Item(0), 0);
    EXPECT_EQ(x.italic, 0);
    // Without italic correction the script starts exactly at the advance: left bearing, ink width
    // and right bearing added up.
    EXPECT_EQ(sup.x, x.left + x.width + x.right);
    // The rise is the largest of three lower limits: the font's shift of 387, one that keeps the
    // bottom of a deep script 115 above the baseline, and one that follows a tall nucleus, its
    // height less 267.
    EXPECT_EQ(-sup.y, std::max({387, sup.depth + 115, nucleus.height - 267}));
    // The superscript is set one size down and carries the space after a script.
    EXPECT_EQ(As<SymbolBox>(*scripts.children[1]).sizeLevel, 1);
    const auto& two = dynamic_cast<SymbolField&>(*laid.Item(0).sup);
    // The 60 is SpaceAfterScript, added to the width of the box so that whatever follows keeps its
    // distance.
    EXPECT_EQ(sup.width, font().Glyph(two.font, two.code, 1).width + 60);
}

TEST_F(MathLayoutTest, ItalicCorrectionMovesScriptsApart)
{
    const Laid sup = Layout("f^2");
    const Laid sub = Layout("f_2");
    const GlyphMetrics& f = Glyph(sup.Item(0), 0);
    EXPECT_EQ(f.italic, 96);
    const int advance = f.left + f.width + f.right;
    // The correction pushes the superscript right and pulls the subscript left by the same 96, so
    // the two starts differ by 192 for this letter.
    EXPECT_EQ(As<HorizBox>(sup.Child(0)).children[1]->x, advance + 96);
    EXPECT_EQ(As<HorizBox>(sub.Child(0)).children[1]->x, advance - 96);
}

TEST_F(MathLayoutTest, BothScriptsKeepTheirGap)
{
    // Tall scripts on both sides: the superscript rises first, then the gap
    // is held at its minimum.
    for (const char* text : {"x_2^2", "x_{\\frac{a}{b}}^{\\frac{a}{b}}", "x^{\\sum_a^b}_{\\matrix{a\\cr b\\cr c\\cr}}"}) {
        SCOPED_TRACE(text);
        const Laid laid = Layout(text);
        auto& scripts = As<HorizBox>(laid.Child(0));
        ASSERT_EQ(scripts.children.Count(), 3);
        const Box& sup = *scripts.children[1];
        const Box& sub = *scripts.children[2];
        // The gap runs from the bottom edge of the superscript to the top edge of the subscript; a
        // negative value would mean overlap.
        const int gap = (sub.y - sub.height) - (sup.y + sup.depth);
        EXPECT_GE(gap, Metric(SubSuperscriptGapMin));
        EXPECT_GE(sub.y, Metric(SubscriptShiftDown));
        // The superscript's bottom edge lies -sup.y - sup.depth above the baseline. Widening the
        // gap may lift it up to this limit, beyond which the subscript has to move down instead.
        if (-sup.y - sup.depth > Metric(SuperscriptBottomMaxWithSubscript))
            ADD_FAILURE() << "superscript bottom too high";
    }
}

TEST_F(MathLayoutTest, FractionInDisplayAndTextStyle)
{
    const Laid display = Layout("\\frac{a}{b}");
    // The parser makes an ITEM_FRAC; layout turns it into ITEM_INNER, the kind seen here.
    EXPECT_EQ(display.Item(0).kind, ITEM_INNER);
    auto& stack = As<VertBox>(display.Child(0));
    ASSERT_EQ(stack.children.Count(), 3);
    EXPECT_EQ(stack.children[0]->y, -722);
    EXPECT_EQ(stack.children[1]->kind, RULE);
    EXPECT_EQ(stack.children[1]->height, 43);
    EXPECT_EQ(stack.children[1]->y, 21 - 267);
    EXPECT_EQ(stack.children[2]->y, 732);
    EXPECT_EQ(FirstSymbol(*stack.children[0]).sizeLevel, 0);
    // Both parts are centred over the rule.
    const int widest = std::max(stack.children[0]->Advance(), stack.children[2]->Advance());
    EXPECT_EQ(stack.children[1]->width, widest);
    // Both halves are divided separately, as in the expected value; halving the difference instead
    // could be off by one unit.
    EXPECT_EQ(stack.children[0]->x, widest / 2 - stack.children[0]->Advance() / 2);

    const Laid text = Layout("$\\frac{a}{b}$");
    ASSERT_EQ(text.style, 5);
    auto& small = As<VertBox>(text.Child(0));
    // In text style the numerator is set in style 3 and the denominator in the cramped style 2.
    // Both have size level 1, whereas display style kept level 0.
    EXPECT_EQ(FirstSymbol(*small.children[0]).sizeLevel, SizeLevel(3));
    EXPECT_EQ(FirstSymbol(*small.children[2]).sizeLevel, SizeLevel(2));
    // The numerator rises by the font's shift, or further if its depth, half the rule and the
    // minimum gap above the axis need more room.
    EXPECT_EQ(small.children[0]->y, -std::max(Metric(FractionNumeratorShiftUp),
                                               small.children[0]->depth + 21 + Metric(FractionNumeratorGapMin) + 267));
}

TEST_F(MathLayoutTest, MissingFieldsLayOutAsEmptyBoxes)
{
    // Most of these texts are malformed and may print, so the output is held back. It is not
    // compared, because the point is that layout still returns a box.
    CaptureStderr messages;
    for (const char* text : {"\\frac", "\\frac{a}", "\\sqrt", "x^", "\\hat", "\\overline", "\\underline",
                             "\\matrix{a&b\\cr c\\cr}", "\\left(", "\\left\\foo x \\right)", "a\\right)"}) {
        SCOPED_TRACE(text);
        const Laid laid = Layout(text);
        ASSERT_NE(laid.box, nullptr);
    }
    // The missing cell of a short row is an empty box in its place.
    const Laid grid = Layout("\\matrix{a&b\\cr c\\cr}");
    auto& cells = As<MtxBox>(grid.Child(0));
    // Three cells were parsed, but the box holds rows times columns, 2 * 2, so that index 3 is the
    // gap in the second row.
    ASSERT_EQ(cells.cells.Count(), 4);
    EXPECT_EQ(cells.cells[3]->kind, NULLB);
    EXPECT_EQ(cells.cells[3]->x, cells.cells[1]->x);
}

/// Which sign a radical drew: 0 the plain sign, 1 to 4 the larger forms, 5 the pieces.
int RadicalForm(const HorizBox& radical)
{
    // A single sign and the body make two children; more mean that the sign was assembled. A
    // larger sign is numbered by its glyph index, so 3082 with the flag gives form 2.
    if (radical.children.Count() > 2)
        return 5;
    const auto& sign = dynamic_cast<const SymbolBox&>(*radical.children[0]);
    if (sign.code == 0x221A)
        return 0;
    return sign.code - GLYPH_INDEX_FLAG - 3080;
}

TEST_F(MathLayoutTest, RadicalSignsGrowInOrder)
{
    const Laid plain = Layout("\\sqrt{x}");
    EXPECT_EQ(plain.Item(0).kind, ITEM_ORD);
    auto& radical = As<HorizBox>(plain.Child(0));
    EXPECT_EQ(RadicalForm(radical), 0);
    auto& body = As<VertBox>(*radical.children[1]);
    // With the plain sign the bar is the second child of the body. In the pieces form further down
    // it is the first, but the radicand is the last child in both, which is why the loop reaches
    // it with index -1.
    ASSERT_EQ(body.children.Count(), 3);
    EXPECT_EQ(body.children[1]->kind, RULE);
    EXPECT_EQ(body.children[1]->y % 64, 0) << "the bar sits on a whole pixel";
    EXPECT_EQ(body.children[1]->height % 64, 0);
    const GlyphMetrics& sign = font().Glyph(6, 0x221A, 0);
    // The sign must cover the radicand plus a gap of 158 counted twice, rounded up to a whole
    // pixel.
    EXPECT_GE(sign.depth, CeilPixel(body.children[2]->height + body.children[2]->depth + 2 * 158));

    // Ever taller radicands take the forms in order and end with the pieces.
    std::string rows;
    int last = 0;
    bool sawPieces = false;
    // The rows accumulate, so the radicand grows by one line per round. Forms may be skipped, but
    // going back to a smaller one fails the test.
    for (int n = 1; n <= 14; ++n) {
        rows += "a\\cr ";
        const std::string text = "\\sqrt{\\matrix{" + rows + "}}";
        SCOPED_TRACE(text);
        const Laid laid = Layout(text.c_str());
        auto& box = As<HorizBox>(laid.Child(0));
        const int form = RadicalForm(box);
        EXPECT_GE(form, last);
        last = form;
        const Box& radicand = *As<VertBox>(*box.children[-1]).children[-1];
        const int need = CeilPixel(radicand.height + radicand.depth + 2 * 158);
        if (form >= 1 && form <= 4) {
            const GlyphMetrics& g = font().Glyph(6, 3080 + form + GLYPH_INDEX_FLAG, 0);
            // The thickness of the rule is taken off the glyph before the comparison, and the rest
            // is rounded down, so the glyph has to be large enough even after rounding.
            EXPECT_GE(FloorPixel(g.height + g.depth - Metric(RadicalRuleThickness)), need);
        }
        if (form == 5) {
            sawPieces = true;
            // The bar starts one pixel before the radicand.
            const Box& bar = *As<VertBox>(*box.children[-1]).children[0];
            EXPECT_EQ(bar.x, -64);
            // The extra pixel in the width makes up for the earlier start, so the right end does
            // not move.
            EXPECT_EQ(bar.width, radicand.width + 64);
            // The pieces reach from the top of the bar to below the radicand.
            int top = 0, bottom = 0;
            // The last child is the body and is left out. Starting from 0 includes the baseline in
            // the extent.
            for (int i = 0; i + 1 < box.children.Count(); ++i) {
                top = std::min(top, box.children[i]->y - box.children[i]->height);
                bottom = std::max(bottom, box.children[i]->y + box.children[i]->depth);
            }
            EXPECT_LE(top - bottom, -(radicand.height + radicand.depth));
        }
    }
    // The checks on the pieces run under a condition; without this line they could be skipped in
    // each round and the test would still pass.
    EXPECT_TRUE(sawPieces);
}

TEST_F(MathLayoutTest, LeftRightDelimitersCoverTheirContent)
{
    const Laid laid = Layout("\\left(\\frac{a}{b}\\right)");
    auto& group = As<HorizBox>(laid.Child(0));
    ASSERT_EQ(group.children.Count(), 3);
    const Box& content = *group.children[1];
    const int need = content.height + content.depth;
    for (int side : {0, 2}) {
        SCOPED_TRACE(side);
        auto& paren = As<SymbolBox>(*group.children[side]);
        const int delimiter = side == 0 ? 0 : 1;
        int expected = -1;
        // Repeats the choice the layout should make: the first size whose height and depth
        // together reach the content. If no size fits, expected stays -1 and the comparison fails.
        for (int size = 0; size < DELIMITER_SIZES && expected < 0; ++size) {
            const GlyphMetrics& g = font().Glyph(6, DelimiterGlyph(delimiter, size), 0);
            if (g.height + g.depth >= need)
                expected = DelimiterGlyph(delimiter, size);
        }
        EXPECT_EQ(paren.code, expected);
        EXPECT_NE(paren.code, DelimiterGlyph(delimiter, 0)) << "a fraction needs more than the plain parenthesis";
    }
    // The group's items: OPEN, the content as INNER, CLOSE.
    const auto& inner = dynamic_cast<ListField&>(*laid.Item(0).nucleus);
    ASSERT_EQ(inner.list->Count(), 3);
    EXPECT_EQ(inner.list->items[0]->kind, ITEM_OPEN);
    EXPECT_EQ(inner.list->items[1]->kind, ITEM_INNER);
    EXPECT_EQ(inner.list->items[2]->kind, ITEM_CLOSE);

    // "." draws nothing on its side.
    const Laid open = Layout("\\left.\\frac{a}{b}\\right)");
    // The content and the right parenthesis remain; the null delimiter leaves no empty box behind,
    // so the indices shift by one.
    EXPECT_EQ(As<HorizBox>(open.Child(0)).children.Count(), 2);
}

TEST_F(MathLayoutTest, TallDelimitersAreBuiltFromPiecesOnTheAxis)
{
    std::string rows;
    for (int i = 0; i < 16; ++i)
        rows += "a\\cr ";
    const std::string text = "\\left(\\matrix{" + rows + "}\\right)";
    const Laid laid = Layout(text.c_str());
    auto& group = As<HorizBox>(laid.Child(0));
    ASSERT_EQ(group.children.Count(), 3);
    const Box& content = *group.children[1];
    const int need = content.height + content.depth;
    // In each row the top hook comes first, then the extension, then the bottom hook. The stack
    // holds them as top, bottom, extensions, hence index 2 is compared with its second child.
    const int pieces[2][3] = {{0x239B, 0x239C, 0x239D}, {0x239E, 0x239F, 0x23A0}};
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        auto& stack = As<VertBox>(*group.children[side * 2]);
        ASSERT_GE(stack.children.Count(), 3);
        EXPECT_EQ(As<SymbolBox>(*stack.children[0]).code, pieces[side][0]);
        EXPECT_EQ(As<SymbolBox>(*stack.children[1]).code, pieces[side][2]);
        for (int i = 2; i < stack.children.Count(); ++i)
            EXPECT_EQ(As<SymbolBox>(*stack.children[i]).code, pieces[side][1]);
        EXPECT_GE(stack.height + stack.depth, need);
        // Centred on the math axis, to within a rounding unit or two.
        EXPECT_NEAR((stack.height - stack.depth) / 2, 267, 2);
    }
}

TEST_F(MathLayoutTest, BuiltBarsOverlapWhenShort)
{
    // Delimiter 18 is the vertical bar. Even 100 units, less than two pixels, take both end
    // pieces, which then overlap; a height of 20000 needs extensions as well.
    DelimField bar(18, 100);
    const auto box = bar.MakeBox(7, font());
    auto& stack = As<VertBox>(*box);
    EXPECT_EQ(stack.children.Count(), 2);
    DelimField tall(18, 20000);
    // The temporary box lives until the end of this statement, so the reference from As() must not
    // be kept beyond it.
    EXPECT_GT(As<VertBox>(*tall.MakeBox(7, font())).children.Count(), 2);
    // Delimiter 10 gives an empty box even when a large size is asked for.
    DelimField none(10, 20000);
    EXPECT_EQ(none.MakeBox(7, font())->kind, NULLB);
}

/// The blank between two neighbouring boxes of a list.
int Gap(const HorizBox& row, int i)
{
    const Box& a = *row.children[i - 1];
    const Box& b = *row.children[i];
    return b.x + b.left - (a.x + a.left + a.width);
}

TEST_F(MathLayoutTest, SpacingBetweenItems)
{
    const Laid text = Layout("$a+b$");
    auto& row = As<HorizBox>(*text.box);
    ASSERT_EQ(row.children.Count(), 3);
    EXPECT_EQ(text.Item(1).kind, ITEM_BIN);
    EXPECT_GE(Gap(row, 1), 237);
    EXPECT_GE(Gap(row, 2), 237);
    // The space is a minimum and not an addition: bearings that add up to more than 237 are left
    // as they are, and smaller ones are widened to 237.
    EXPECT_EQ(std::max(237, row.children[0]->right + row.children[1]->left), Gap(row, 1));

    // The same list in a superscript (script style) gets no space.
    const Laid script = Layout("$x^{a+b}$");
    auto& scripts = As<HorizBox>(script.Child(0));
    auto& small = As<HorizBox>(*scripts.children[1]);
    ASSERT_EQ(small.children.Count(), 3);
    // Here the gap is nothing but the right bearing of one box and the left bearing of the next.
    EXPECT_EQ(Gap(small, 1), small.children[0]->right + small.children[1]->left);
    EXPECT_EQ(Gap(small, 2), small.children[1]->right + small.children[2]->left);

    // A "+" first in its list, after a relation, or before one is ordinary.
    struct Row {
        const char* text;
        int item;
    };
    // In these places the sign has no operand on one side, so layout changes its kind from
    // ITEM_BIN to ITEM_ORD, and the space around a binary operator goes with it.
    for (const Row& r : {Row{"$+a$", 0}, Row{"$a=+b$", 2}, Row{"$a+=b$", 1}}) {
        SCOPED_TRACE(r.text);
        const Laid laid = Layout(r.text);
        EXPECT_EQ(laid.Item(r.item).kind, ITEM_ORD);
    }
    const Laid start = Layout("$+a$");
    EXPECT_EQ(Gap(As<HorizBox>(*start.box), 1),
              start.Child(0).right + start.Child(1).left);
}

TEST_F(MathLayoutTest, KernWidths)
{
    struct Row {
        const char* text;
        int width;
    };
    const GlyphMetrics& space = font().Glyph(0, ' ', 0);
    for (const Row& r : {Row{"\\!", -177}, Row{"\\,", 177}, Row{"\\quad", 1067}, Row{"\\qquad", 2134},
                         Row{"\\ ", space.left + space.width + space.right}}) {
        SCOPED_TRACE(r.text);
        const Laid laid = Layout(r.text);
        ASSERT_EQ(As<HorizBox>(*laid.box).children.Count(), 1);
        EXPECT_EQ(laid.Child(0).kind, KERN);
        EXPECT_EQ(laid.Child(0).width, r.width);
    }
}

TEST_F(MathLayoutTest, LimitsStackInDisplayStyleOnly)
{
    const Laid display = Layout("\\sum_a^b");
    EXPECT_EQ(display.Item(0).kind, ITEM_INNER);
    auto& stack = As<VertBox>(display.Child(0));
    ASSERT_EQ(stack.children.Count(), 3);
    const Box& sup = *stack.children[0];
    const Box& sign = *stack.children[1];
    const Box& sub = *stack.children[2];
    // A display-style sum uses size level 3, an integral level 4 further down; in text style the
    // sum keeps the level 0 of its surroundings.
    EXPECT_EQ(As<SymbolBox>(*stack.children[1]).sizeLevel, 3);
    // The operator's baseline is the origin of the stack, so its own top is at -height. The limits
    // have to stay clear of it on both sides.
    EXPECT_LT(sup.y + sup.depth, -sign.height);
    EXPECT_GT(sub.y - sub.height, sign.depth);
    // The middles are compared, not the left edges, because the limits and the sign differ in
    // width; each is halved as an integer.
    EXPECT_NEAR(sup.x + sup.width / 2, sign.x + sign.width / 2, 2);

    const Laid text = Layout("$\\sum_a^b$");
    EXPECT_EQ(text.Item(0).kind, ITEM_OP);
    auto& beside = As<HorizBox>(text.Child(0));
    ASSERT_EQ(beside.children.Count(), 3);
    EXPECT_EQ(As<SymbolBox>(*beside.children[0]).sizeLevel, 0);
    EXPECT_GE(beside.children[1]->x, beside.children[0]->width);

    // Integrals keep their scripts at the side, moved by parts of the italic correction.
    const Laid integral = Layout("\\int_a^b");
    auto& side = As<HorizBox>(integral.Child(0));
    ASSERT_EQ(side.children.Count(), 3);
    EXPECT_EQ(As<SymbolBox>(*side.children[0]).sizeLevel, 4);
    const GlyphMetrics& g = Glyph(integral.Item(0), 4);
    const int advance = g.left + g.width + g.right;
    // The superscript moves right by three tenths of the italic correction, cut to an integer, and
    // the subscript left by half of it. Ordinary letters use the full correction for both.
    EXPECT_EQ(side.children[1]->x, advance + static_cast<int>(0.3 * g.italic));
    EXPECT_EQ(side.children[2]->x, advance - g.italic / 2);
}

TEST_F(MathLayoutTest, MatrixInDisplayStyleIsSetInTextStyleOnTheAxis)
{
    const Laid laid = Layout("\\matrix{\\frac{a}{b}&c\\cr d&e\\cr}");
    EXPECT_EQ(laid.Item(0).kind, ITEM_INNER);
    auto& grid = As<MtxBox>(laid.Child(0));
    ASSERT_EQ(grid.cells.Count(), 4);
    // A fraction in text style sets its numerator a size down.
    auto& fraction = As<VertBox>(*As<HorizBox>(*grid.cells[0]).children[0]);
    // In display style the numerator would have level 0, so level 1 shows that the cells are set
    // in text style.
    EXPECT_EQ(FirstSymbol(*fraction.children[0]).sizeLevel, 1);
    // Cells are stored row by row, so 0 and 2 form the first column. The second starts one em
    // after the wider of them.
    EXPECT_EQ(grid.cells[1]->x, std::max(grid.cells[0]->width, grid.cells[2]->width) + 1067);
    EXPECT_EQ(grid.cells[2]->x, 0);
    // This pair measures the gap between the rows because the fraction is the deepest cell of the
    // first row and "d" the tallest of the second.
    const int rowGap = (grid.cells[2]->y - grid.cells[2]->height) - (grid.cells[0]->y + grid.cells[0]->depth);
    EXPECT_EQ(rowGap, 1067 / 4);
    // Centring on the axis means (height - depth) / 2 = 267; comparing the doubled value avoids
    // the halving.
    EXPECT_NEAR(grid.height - grid.depth, 2 * 267, 1);
    EXPECT_EQ(grid.cells[0]->y - grid.cells[0]->height, -grid.height);
}

TEST_F(MathLayoutTest, AccentsAndBars)
{
    for (const char* text : {"\\hat a", "\\hat{a}"}) {
        SCOPED_TRACE(text);
        const Laid hat = Layout(text);
        auto& accent = As<VertBox>(hat.Child(0));
        ASSERT_EQ(accent.children.Count(), 2);
        EXPECT_EQ(As<SymbolBox>(*accent.children[0]).code, 0x0302);
        EXPECT_EQ(hat.Item(0).kind, ITEM_ACC);
        // The accent rises by the base's excess over the accent base height.
        const int height = accent.children[1]->height;
        const int base = Metric(AccentBaseHeight);
        // A base lower than AccentBaseHeight leaves the accent at 0. One that is 100 units higher
        // gives y = -100, which is 100 upwards.
        EXPECT_EQ(accent.children[0]->y, height < base ? 0 : base - height);
    }
    const Laid tall = Layout("\\hat K");
    const GlyphMetrics& k = Glyph(tall.Item(0), 0);
    // No case for a low base is needed here, so this also requires the capital to be at least as
    // high as AccentBaseHeight.
    EXPECT_EQ(As<VertBox>(tall.Child(0)).children[0]->y, Metric(AccentBaseHeight) - k.height);
    // With a script attached, layout no longer leaves the item as ITEM_ACC.
    EXPECT_EQ(Layout("\\hat{a}^2").Item(0).kind, ITEM_ORD);

    {
        CaptureStderr messages;
        const Laid group = Layout("\\hat{ab}");
        EXPECT_EQ(messages.Text(), "Can only do accents over single symbols\n");
        // After the message the content is returned as a plain row, without the accent.
        EXPECT_EQ(group.Child(0).kind, HBOX);
    }

    const Laid over = Layout("\\overline{a}");
    auto& bar = As<VertBox>(over.Child(0));
    ASSERT_EQ(bar.children.Count(), 3);
    EXPECT_EQ(bar.children[1]->kind, RULE);
    // The content comes last under an overline and first above an underline, while the rule is the
    // middle child in both.
    EXPECT_LT(bar.children[1]->y, -bar.children[2]->height);
    const Laid under = Layout("\\underline{a}");
    auto& line = As<VertBox>(under.Child(0));
    EXPECT_EQ(line.children[1]->kind, RULE);
    EXPECT_GT(line.children[1]->y, line.children[0]->depth);
}

} // namespace
