// The constructions of the math layout: fractions, radicals, accents, bars,
// delimiters built from pieces and grids.
#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathLayout.h"
#include "gui/plots/mathtext/MathTables.h"

#include <algorithm>
#include <cmath>
#include <iostream>

using ZTools::String;

namespace {

// Glyph indices of the embedded font: the larger radical signs, the radical
// pieces and the largest vertical bars.
constexpr int kRadicalSizes[] = {3081, 3082, 3083, 3084};
// These are glyph indices, not character codes, so `GLYPH_INDEX_FLAG` is added before they are
// passed to the font.
constexpr int kRadicalBottom = 3078;
constexpr int kRadicalExtender = 3079;
constexpr int kRadicalTop = 3080;
constexpr int kBarGlyph = 2719;
constexpr int kDoubleBarGlyph = 2720;

constexpr int kMathFontWord = 6;

// Takes the box measures straight from the glyph, so the layout and the drawn bitmap agree.
// `shift` displaces only the bitmap, and `name` shows up only in dumps.
std::unique_ptr<SymbolBox> PieceBox(MathFont& font, int code, int level, int shift, const String& name)
{
    const GlyphMetrics& glyph = font.Glyph(kMathFontWord, code, level);
    return std::make_unique<SymbolBox>(kMathFontWord, code, level, glyph.left, glyph.width, glyph.right, glyph.height,
                                       glyph.depth, shift, name);
}

/// How many pieces of a height cover a length; none when nothing is left to cover.
int PieceCount(int length, int piece)
{
    // Also keeps a piece without height from causing a division by zero.
    if (length <= 0 || piece <= 0)
        return 0;
    // Rounds up, so the run may be longer than the gap but not shorter: a length of 250 with
    // pieces of 100 takes 3.
    return static_cast<int>(std::ceil(static_cast<double>(length) / piece));
}

/// The symbol an accent sits on: a symbol, or a braced group of one symbol
/// without scripts; null for anything else.
const SymbolField* AccentBase(const MathField* field)
{
    // A null field fails both casts and ends up as null, so callers need not check first.
    if (const auto* symbol = dynamic_cast<const SymbolField*>(field))
        return symbol;
    const auto* group = dynamic_cast<const ListField*>(field);
    if (!group || group->list->Count() != 1)
        return nullptr;
    const MathItem& only = *group->list->items[0];
    if (only.sup || only.sub)
        return nullptr;
    return dynamic_cast<const SymbolField*>(only.nucleus.get());
}

/// Items with scripts set them beside the construction and space as ORD.
std::unique_ptr<Box> WithScripts(MathItem& item, int style, MathFont& font, std::unique_ptr<Box> body,
                                 std::unique_ptr<Box> sup, std::unique_ptr<Box> sub)
{
    // Without scripts the item keeps its kind.
    if (!sup && !sub)
        return body;
    item.kind = ITEM_ORD;
    return AttachScripts(item, style, font, std::move(body), std::move(sup), std::move(sub), false);
}

// Codes are either characters or glyph indices with `GLYPH_INDEX_FLAG` added; both go to the font
// in the same way.
struct DelimiterPieces {
    int top;
    int extender;
    int middle;   ///< 0 when the delimiter has no middle piece
    int bottom;
    const char* name;
};

/// The pieces of a delimiter code; false for codes without a construction.
bool PiecesOf(int delimiter, DelimiterPieces& pieces)
{
    switch (delimiter) {
    case 0:
    case 2: pieces = {0x239B, 0x239C, 0, 0x239D, "("}; return true;
    case 1:
    case 3: pieces = {0x239E, 0x239F, 0, 0x23A0, ")"}; return true;
    case 6: pieces = {0x23A1, 0x23A2, 0, 0x23A3, "["}; return true;
    case 7: pieces = {0x23A4, 0x23A5, 0, 0x23A6, "]"}; return true;
    case 4: pieces = {0x23A7, 0x23AA, 0x23A8, 0x23A9, "{"}; return true;
    case 5: pieces = {0x23AB, 0x23AA, 0x23AC, 0x23AD, "}"}; return true;
    case 18: {
        const int bar = kBarGlyph + GLYPH_INDEX_FLAG;
        pieces = {bar, bar, 0, bar, "|"};
        return true;
    }
    case 19: {
        const int bar = kDoubleBarGlyph + GLYPH_INDEX_FLAG;
        pieces = {bar, bar, 0, bar, "|"};
        return true;
    }
    default: return false;
    }
}

} // namespace

// The numerator is held in `sup` and the denominator in `sub`, so a fraction does not pass them to
// `AttachScripts` as scripts. Both are stacked around a rule centred on the math axis.
std::unique_ptr<Box> FractionItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    const bool display = style == 6 || style == 7;
    int numeratorStyle = SuperscriptStyle(style);
    int denominatorStyle = SubscriptStyle(style);
    // In display style both parts get the same style, 5 from 7 and 4 from 6, instead of script
    // styles.
    if (display)
        numeratorStyle = denominatorStyle = style == 7 ? 5 : 4;
    const int level = SizeLevel(style);
    auto metric = [&font, level](MathConstant constant) { return font.Metric(constant, level); };
    const int shiftUp = metric(display ? FractionNumeratorDisplayStyleShiftUp : FractionNumeratorShiftUp);
    const int shiftDown = metric(display ? FractionDenominatorDisplayStyleShiftDown : FractionDenominatorShiftDown);
    const int numeratorGap = metric(display ? FractionNumDisplayStyleGapMin : FractionNumeratorGapMin);
    const int denominatorGap = metric(display ? FractionDenomDisplayStyleGapMin : FractionDenominatorGapMin);
    const int thickness = metric(FractionRuleThickness);
    const int half = thickness / 2;
    const int axis = metric(AxisHeight);

    std::unique_ptr<Box> numerator = BoxOrEmpty(sup ? sup->MakeBox(numeratorStyle, font) : nullptr);
    std::unique_ptr<Box> denominator = BoxOrEmpty(sub ? sub->MakeBox(denominatorStyle, font) : nullptr);
    // The widths are read here because the boxes are moved into the stack below. They include the
    // side spaces, so the rule spans the full advance of the wider part.
    const int numeratorWidth = numerator->Advance();
    const int denominatorWidth = denominator->Advance();
    const int widest = std::max(numeratorWidth, denominatorWidth);

    int up = shiftUp;
    // The left side is the space between the bottom of the numerator and the top of the rule. With
    // a shift of 400, depth 100, half 20 and axis 250 it is 30; if the minimum is 60, `up` becomes
    // 100 + 20 + 60 + 250 = 430, which leaves exactly 60.
    if (up - numerator->depth - half - axis < numeratorGap)
        up = numerator->depth + half + numeratorGap + axis;
    int down = shiftDown;
    // The mirror case below the rule. The axis enters with the opposite sign because the rule lies
    // above the baseline and the denominator's shift is measured downwards.
    if (down - denominator->height - half + axis < denominatorGap)
        down = denominator->height - axis + half + denominatorGap;

    auto result = std::make_unique<VertBox>();
    // Centres the narrower part: a numerator of 200 over a widest part of 300 starts at 50.
    // Offsets grow downwards, hence the minus before `up`.
    result->Append(std::move(numerator), widest / 2 - numeratorWidth / 2, -up);
    // A rule stands on its y, so adding half the thickness puts its middle on the axis.
    result->Append(std::make_unique<RuleBox>(widest, thickness), 0, half - axis);
    result->Append(std::move(denominator), widest / 2 - denominatorWidth / 2, down);
    kind = ITEM_INNER;
    return result;
}

// Tries the ordinary radical sign, then the larger ones, and finally builds a sign from pieces. In
// each case the sign goes into the row first, because the body is appended without an x and so
// lands right after it.
std::unique_ptr<Box> RadicalItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    const int level = SizeLevel(style);
    const int gap = font.Metric(style == 6 || style == 7 ? RadicalDisplayStyleVerticalGap : RadicalVerticalGap, level);
    const int thickness = font.Metric(RadicalRuleThickness, level);
    const int ascender = font.Metric(RadicalExtraAscender, level);
    const int bar = RoundPixel(thickness);
    const String name("Rad");

    std::unique_ptr<Box> radicand = BoxOrEmpty(nucleus ? nucleus->MakeBox(Cramped(style), font) : nullptr);
    const int height = radicand->height;
    const int depth = radicand->depth;
    const GlyphMetrics plain = font.Glyph(kMathFontWord, 0x221A, level);
    const int need = CeilPixel(height + depth + 2 * gap);

    auto result = std::make_unique<HorizBox>();
    auto body = std::make_unique<VertBox>();
    kind = ITEM_ORD;
    // The ordinary sign is measured by its depth alone. The depth beyond the radicand is split in
    // two: a sign of 1280 around a radicand of 700 and 200 gives an `extra` of 190.
    if (plain.depth >= need) {
        const int extra = (plain.depth - height - depth) / 2;
        result->Append(PieceBox(font, 0x221A, level, plain.italic, name), 0,
                       thickness - height - plain.height - extra - 64);
        const int barLevel = CeilPixel(height + thickness + extra);
        const int barWidth = radicand->left + radicand->width;
        // The kern draws nothing; it only makes the box taller, to keep blank space above the bar.
        body->Append(std::make_unique<KernBox>(barWidth, ascender), 0, -(barLevel + ascender));
        body->Append(std::make_unique<RuleBox>(barWidth, bar), 0, -barLevel);
        body->Append(std::move(radicand), 0, 0);
        result->Append(std::move(body));
        return result;
    }
    for (const int index : kRadicalSizes) {
        const int code = index + GLYPH_INDEX_FLAG;
        const GlyphMetrics sign = font.Glyph(kMathFontWord, code, level);
        // The first sign that is tall enough wins, so the table must run from small to large.
        if (FloorPixel(sign.depth + sign.height - thickness) < need)
            continue;
        // Lowering y by `bar` raises the sign by the thickness of the rule.
        result->Append(PieceBox(font, code, level, sign.italic, name), 0, -bar);
        const int barWidth = radicand->left + radicand->width;
        body->Append(std::make_unique<RuleBox>(barWidth, bar), 0, -FloorPixel(sign.height));
        body->Append(std::move(radicand), 0, 0);
        result->Append(std::move(body));
        return result;
    }

    // Taller than the largest sign: a bottom, extenders and a top.
    const GlyphMetrics bottom = font.Glyph(kMathFontWord, kRadicalBottom + GLYPH_INDEX_FLAG, level);
    const GlyphMetrics extender = font.Glyph(kMathFontWord, kRadicalExtender + GLYPH_INDEX_FLAG, level);
    const GlyphMetrics top = font.Glyph(kMathFontWord, kRadicalTop + GLYPH_INDEX_FLAG, level);
    // The difference `middle - centre` amounts to the radicand's depth, up to rounding: a height
    // of 900 and a depth of 300 give 600 - 300 = 300. The bottom piece therefore stands `gap`
    // below the radicand.
    const int centre = (height - depth) / 2;
    const int middle = (height + depth) / 2;
    result->Append(PieceBox(font, kRadicalBottom + GLYPH_INDEX_FLAG, level, bottom.italic, name), 0,
                   gap + middle - centre);
    result->Append(PieceBox(font, kRadicalTop + GLYPH_INDEX_FLAG, level, top.italic, name), 0,
                   -CeilPixel(gap + height - top.height + thickness));
    // `need` 2000 with a top of 400, a bottom of 500 and extenders of 300 leaves 1100, so 4 are
    // used and the surplus overlaps the top piece.
    const int count = PieceCount(need - top.height - bottom.height, extender.height);
    // The first extender starts 64 units, one pixel, below the upper edge of the bottom piece, so
    // the two overlap and no seam shows. The others go upwards from there.
    int y = gap + 64 + middle - bottom.height - centre;
    for (int i = 0; i < count; ++i, y -= extender.height)
        result->Append(PieceBox(font, kRadicalExtender + GLYPH_INDEX_FLAG, level, extender.italic, name), 0, y);
    // The rule reaches one pixel back over the sign to close the joint. This gives the body a left
    // of -64, which cancels the extra 64 of width when the row adds it up, so the row does not get
    // wider.
    body->Append(std::make_unique<RuleBox>(radicand->width + 64, bar), -64, -CeilPixel(gap + height));
    body->Append(std::move(radicand), 0, 0);
    result->Append(std::move(body));
    return result;
}

std::unique_ptr<Box> AccentItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    FieldBoxSet boxes = FieldBoxes(*this, style, font);
    std::unique_ptr<Box> base = BoxOrEmpty(std::move(boxes.nucleus));
    const SymbolField* symbol = AccentBase(nucleus.get());
    // Without a single symbol the accent is dropped and the base is still laid out, with its
    // scripts if it has them. The message is written only for a braced group.
    if (!symbol) {
        if (nucleus && nucleus->kind == FIELD_LIST)
            std::cerr << "Can only do accents over single symbols\n";
        if (!boxes.sup && !boxes.sub)
            return base;
        return AttachScripts(*this, style, font, std::move(base), std::move(boxes.sup), std::move(boxes.sub), false);
    }
    const int level = SizeLevel(style);
    const GlyphMetrics accentGlyph = font.Glyph(symbol->font, accent, level);
    const GlyphMetrics& glyph = font.Glyph(symbol->font, symbol->code, level);
    const int baseHeight = font.Metric(AccentBaseHeight, level);
    // Zero or negative, so it only ever raises the accent. With a base height of 450, a symbol 700
    // high gives -250, while one 400 high leaves the accent where the font draws it.
    const int lift = glyph.height < baseHeight ? 0 : baseHeight - glyph.height;

    auto stack = std::make_unique<VertBox>();
    // The side spaces are passed as 0 so that the accent is centred by its width alone. For a
    // symbol 400 wide with italic 20 and an accent 200 wide, x is (40 - 200 + 400) / 2 = 120: the
    // centred 100 plus the italic correction.
    stack->Append(std::make_unique<SymbolBox>(symbol->font, accent, level, 0, accentGlyph.width, 0,
                                              accentGlyph.height, accentGlyph.depth, 0, text),
                  (2 * glyph.italic - accentGlyph.width + glyph.width) / 2, lift);
    stack->Append(std::move(base), 0, 0);
    return WithScripts(*this, style, font, std::move(stack), std::move(boxes.sup), std::move(boxes.sub));
}

std::unique_ptr<Box> OverItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    const int level = SizeLevel(style);
    const int gap = font.Metric(OverbarVerticalGap, level);
    const int thickness = font.Metric(OverbarRuleThickness, level);
    const int ascender = font.Metric(OverbarExtraAscender, level);
    FieldBoxSet boxes = FieldBoxes(*this, style, font);
    std::unique_ptr<Box> base = BoxOrEmpty(std::move(boxes.nucleus));

    auto stack = std::make_unique<VertBox>();
    // The base's sizes are read in this and the next line, so the base may be moved into the stack
    // only after them. The kern is blank and adds height above the bar.
    stack->Append(std::make_unique<KernBox>(base->width, ascender), 0, -(base->height + gap + thickness + ascender));
    stack->Append(std::make_unique<RuleBox>(base->width, thickness), 0, -(base->height + gap + thickness));
    stack->Append(std::move(base), 0, 0);
    return WithScripts(*this, style, font, std::move(stack), std::move(boxes.sup), std::move(boxes.sub));
}

std::unique_ptr<Box> UnderItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    const int level = SizeLevel(style);
    const int gap = font.Metric(UnderbarVerticalGap, level);
    const int thickness = font.Metric(UnderbarRuleThickness, level);
    const int descender = font.Metric(UnderbarExtraDescender, level);
    FieldBoxSet boxes = FieldBoxes(*this, style, font);
    std::unique_ptr<Box> base = BoxOrEmpty(std::move(boxes.nucleus));
    // Copied out because the base moves into the stack before the bar is placed.
    const int width = base->width;
    const int left = base->left;
    const int depth = base->depth;

    auto stack = std::make_unique<VertBox>();
    stack->Append(std::move(base), 0, 0);
    stack->Append(std::make_unique<RuleBox>(width, thickness), left, depth + gap);
    stack->Append(std::make_unique<KernBox>(width, descender), 0, depth + thickness + gap);
    return WithScripts(*this, style, font, std::move(stack), std::move(boxes.sup), std::move(boxes.sub));
}

std::unique_ptr<Box> DelimField::MakeBox(int style, MathFont& font)
{
    DelimiterPieces pieces{};
    // An unknown code yields an empty box rather than null, so callers can use the result
    // directly.
    if (!PiecesOf(delimiter, pieces))
        return std::make_unique<Box>(NULLB, 0, 0, 0, 0, 0);
    const int level = SizeLevel(style);
    const int axis = font.Metric(AxisHeight, level);
    const String name(pieces.name);
    // The whole extent to cover, half above the axis and half below it.
    const int h = height;
    // A piece's extent is its height and depth together. The bracket pieces
    // stand on the baseline; the bar glyphs hang below it, so every piece is
    // raised by its depth to put its bottom where the stack wants it.
    auto extent = [&](int code) {
        const GlyphMetrics& glyph = font.Glyph(kMathFontWord, code, level);
        return glyph.height + glyph.depth;
    };
    auto stack = std::make_unique<VertBox>();
    // Here y is where the bottom edge of the piece goes, whatever its split into height and depth.
    auto place = [&](int code, int y) {
        const int depth = font.Glyph(kMathFontWord, code, level).depth;
        stack->Append(PieceBox(font, code, level, 0, name), 0, y - depth);
    };
    const int top = extent(pieces.top);
    const int bottom = extent(pieces.bottom);
    const int e = extent(pieces.extender);
    // Puts the upper edge h / 2 above the axis. With h = 2000, axis 250 and a top piece of 600, y
    // is -650 and the edge is at -1250; the bottom piece ends at 750, and the middle of the two is
    // -250, on the axis.
    place(pieces.top, top - h / 2 - axis);
    place(pieces.bottom, h / 2 - axis);
    // Stacks upwards, so y is the bottom of the lowest extender.
    auto run = [&](int count, int y) {
        for (int i = 0; i < count; ++i, y -= e)
            place(pieces.extender, y);
    };
    if (pieces.middle) {
        const int middle = extent(pieces.middle);
        place(pieces.middle, middle / 2 - axis);
        // The gap between the middle piece and an end piece. It is worked out from the top piece
        // and used for both halves, which relies on the top and bottom pieces having the same
        // extent.
        const int rest = h / 2 - middle / 2 - top;
        const int count = PieceCount(rest, e);
        if (count > 0) {
            // The lower half comes first, then the upper. Each run is centred on its gap, so the
            // surplus is shared by both ends: h 2000, middle 400 and top 300 leave 500, which 3
            // pieces of 200 cover with 50 over at each end.
            run(count, (e * count) / 2 + rest / 2 - axis + middle / 2);
            run(count, (e * count) / 2 - middle / 2 - rest / 2 - axis);
        }
    } else {
        // Bars use the same glyph for every piece, so this covers them too.
        const int count = PieceCount(h - bottom - top, e);
        // Centred on the axis. If the end pieces already cover h, the count is 0 and they simply
        // overlap.
        run(count, (e * count) / 2 - axis);
    }
    return stack;
}

// Works in two passes, since a cell's place depends on the largest cells of its row and column:
// the first lays out and measures, the second positions.
std::unique_ptr<Box> GridItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    // Cells are never set in display style; 6 and 7 become 5.
    const int cellStyle = std::min(style, 5);
    // Reads `kind` before it is overwritten at the end.
    std::unique_ptr<MtxBox> grid = kind == ITEM_CHOICE ? std::make_unique<ChoiceBox>(rows, columns)
                                                       : std::make_unique<MtxBox>(rows, columns);
    const int em = font.Em(SizeLevel(cellStyle));
    const int rowGap = em / 4;
    ZTools::List<int> rowHeight, rowDepth, columnWidth;
    for (int j = 0; j < rows; ++j) {
        rowHeight.Append(0);
        rowDepth.Append(0);
    }
    for (int k = 0; k < columns; ++k)
        columnWidth.Append(0);
    // A grid cut short lays its missing cells out as empty boxes.
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < columns; ++k) {
            const int index = j * columns + k;
            std::unique_ptr<Box> cell =
                BoxOrEmpty(index < cells.Count() && cells[index] ? cells[index]->MakeBox(cellStyle, font) : nullptr);
            rowHeight[j] = std::max(rowHeight[j], cell->height);
            rowDepth[j] = std::max(rowDepth[j], cell->depth);
            columnWidth[k] = std::max(columnWidth[k], cell->width);
            grid->SetCell(std::move(cell), j, k);
        }
    }
    int totalWidth = 0;
    // Gaps go only between columns: widths 300 and 200 with an em of 100 make 600.
    for (int k = 0; k < columns; ++k)
        totalWidth += columnWidth[k] + (k > 0 ? em : 0);
    int extent = 0;
    for (int j = 0; j < rows; ++j)
        extent += rowHeight[j] + rowDepth[j] + (j > 0 ? rowGap : 0);

    // Taken at the style of the surroundings, not of the cells, so that the grid is centred on the
    // axis of the formula around it.
    const int axis = font.Metric(AxisHeight, SizeLevel(style));
    // Two rows of height 300 and depth 100 with a gap of 200 have an extent of 1000. With axis 250
    // the first row starts at -750, and the baselines fall at -450 and 150.
    int rowTop = -axis - extent / 2;
    for (int j = 0; j < rows; ++j) {
        const int baseline = rowTop + rowHeight[j];
        int x = 0;
        for (int k = 0; k < columns; ++k) {
            // The grid owns the cells by now, so they are positioned through it.
            Box& cell = *grid->cells[j * columns + k];
            cell.x = x;
            cell.y = baseline;
            x += columnWidth[k] + em;
        }
        rowTop = baseline + rowDepth[j] + rowGap;
    }
    // `SetCell` measures nothing, so the sizes are set here. Height and depth add up to `extent`;
    // when it is odd, the unit lost in halving goes to the depth.
    grid->width = totalWidth;
    grid->height = axis + extent / 2;
    grid->depth = extent - axis - extent / 2;
    kind = ITEM_INNER;
    return grid;
}
