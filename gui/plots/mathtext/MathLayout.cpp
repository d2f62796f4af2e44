/*
 * Turns parsed math lists into positioned boxes. ListField::MakeBox drives the work: LayoutList
 * asks the items for their boxes from left to right, items settle their own kind or their left
 * neighbour's on the way, and ApplySpacing then reads the final kinds to widen the gaps. A list
 * that opens with a boundary item goes on to LayoutLeftRight, which needs the height and depth of
 * that first layout to size the delimiters. Layout changes the list as it runs: it removes items,
 * rewrites kinds and moves the cursor, which must stand on the item whose MakeBox is being called.
 */
#include "gui/plots/mathtext/MathLayout.h"

#include "gui/plots/mathtext/MathFont.h"
#include "gui/plots/mathtext/MathTables.h"

#include <algorithm>

namespace {

// Indexed by style. Cramped and uncramped partners share a level, and text and display share level
// 0, so styles 4 to 7 differ in placement but not in glyph size.
constexpr int kLevels[10] = {2, 2, 1, 1, 0, 0, 0, 0, 3, 4};

/// Position of a kind in the spacing table; -1 for kinds that take no space.
int SpacingIndex(int kind)
{
    // The numbers are both the row and the column in kSpacing, so their order has to match that
    // table.
    switch (kind) {
    case ITEM_ORD: return 0;
    case ITEM_OP: return 1;
    case ITEM_BIN: return 2;
    case ITEM_REL: return 3;
    case ITEM_OPEN: return 4;
    case ITEM_CLOSE: return 5;
    case ITEM_PUNCT: return 6;
    case ITEM_INNER: return 7;
    default: return -1;
    }
}

// Space between neighbours: 1 thin, 2 medium, 3 thick; negative amounts apply
// only in text and display styles.
constexpr int kSpacing[8][8] = {
    // ORD OP BIN REL OPEN CLOSE PUNCT INNER
    {0, 1, -2, -3, 0, 0, 0, -1},       // ORD
    {1, 1, 0, -3, 0, 0, 0, -1},        // OP
    {-2, -2, 0, 0, -2, 0, 0, -2},      // BIN
    {-3, -3, 0, 0, -3, 0, 0, -3},      // REL
    {0, 0, 0, 0, 0, 0, 0, 0},          // OPEN
    {0, 1, -2, -3, 0, 0, 0, -1},       // CLOSE
    {-1, -1, 0, -1, -1, -1, -1, -1},   // PUNCT
    {-1, 1, -2, -3, -1, 0, -1, -1},    // INNER
};

/// The symbol of a nucleus, when the nucleus is one.
const SymbolField* NucleusSymbol(const MathItem& item) { return dynamic_cast<const SymbolField*>(item.nucleus.get()); }

// A null result covers both a missing field and a field that makes no box, so callers need to test
// only the box.
std::unique_ptr<Box> FieldBox(const std::unique_ptr<MathField>& field, int style, MathFont& font)
{
    return field ? field->MakeBox(style, font) : nullptr;
}

/// The base rule: the nucleus, with the scripts beside it when it has any.
std::unique_ptr<Box> BaseBox(const MathItem& item, int style, MathFont& font)
{
    FieldBoxSet boxes = FieldBoxes(item, style, font);
    // Without scripts the nucleus box is passed on even when it is null, which lets LayoutList
    // drop the item.
    if (!boxes.sup && !boxes.sub)
        return std::move(boxes.nucleus);
    // AttachScripts reads the nucleus's measures without a null test, hence the empty box in place
    // of a missing one.
    return AttachScripts(item, style, font, BoxOrEmpty(std::move(boxes.nucleus)), std::move(boxes.sup),
                         std::move(boxes.sub), false);
}

/// A relation, closing delimiter or punctuation turns a binary operator
/// before it into an ordinary symbol.
void OrdBeforeMe(MathItemList& context)
{
    // The cursor is the position of the item now making its box, so cursor - 1 is its left
    // neighbour; the first item has none.
    if (context.cursor > 0 && context.cursor <= context.Count()) {
        MathItem& before = *context.items[context.cursor - 1];
        if (before.kind == ITEM_BIN)
            before.kind = ITEM_ORD;
    }
}

} // namespace

// Clamping keeps the table index in range: style -1 gives level 2 and style 12 gives level 4.
int SizeLevel(int style) { return kLevels[std::clamp(style, 0, 9)]; }

// Spelled out rather than tested by parity, because style 8 is even but not cramped.
bool IsCramped(int style) { return style == 0 || style == 2 || style == 4 || style == 6; }

// Turns 7 into 6 and 1 into 0; even styles and the large-operator style 9 come back unchanged.
int Cramped(int style)
{
    if (style == 1 || style == 3 || style == 5 || style == 7)
        return style - 1;
    return style;
}

// Keeps crampedness while going down a size: 7 gives 3, 6 gives 2, 3 gives 1. Styles 0 and 1 are
// the smallest and stay as they are.
int SuperscriptStyle(int style)
{
    switch (style) {
    case 2: return 0;
    case 3: return 1;
    case 4:
    case 6: return 2;
    case 5:
    case 7: return 3;
    default: return style;
    }
}

int SubscriptStyle(int style) { return style < 4 ? 0 : 2; }

int ApplyStyleItem(int style, const MathItem& item)
{
    const auto* change = dynamic_cast<const StyleItem*>(&item);
    if (!change)
        return style;
    const int next = change->style;
    // Only the uncramped styles 1, 3, 5 and 7 are accepted; another number leaves the current
    // style alone. With style 6 current, an item asking for 5 yields 4.
    if (next != 1 && next != 3 && next != 5 && next != 7)
        return style;
    return IsCramped(style) ? next - 1 : next;
}

std::unique_ptr<Box> BoxOrEmpty(std::unique_ptr<Box> box)
{
    if (box)
        return box;
    return std::make_unique<Box>(NULLB, 0, 0, 0, 0, 0);
}

FieldBoxSet FieldBoxes(const MathItem& item, int style, MathFont& font)
{
    FieldBoxSet boxes;
    boxes.nucleus = FieldBox(item.nucleus, style, font);
    boxes.sup = FieldBox(item.sup, SuperscriptStyle(style), font);
    boxes.sub = FieldBox(item.sub, SubscriptStyle(style), font);
    return boxes;
}

std::unique_ptr<HorizBox> AttachScripts(const MathItem& item, int style, MathFont& font, std::unique_ptr<Box> nucleus,
                                        std::unique_ptr<Box> sup, std::unique_ptr<Box> sub, bool integral)
{
    // Operators may pass style 8 or 9 here. The placement constants are then taken at level 0,
    // while the glyph lookup below uses the real style, so it measures the enlarged symbol.
    const int level = SizeLevel(std::min(style, 7));
    auto metric = [&font, level](MathConstant constant) { return font.Metric(constant, level); };

    auto result = std::make_unique<HorizBox>();
    // The measures are copied now because the nucleus is moved into the result just below.
    const int advance = nucleus->Advance();
    const int nucleusHeight = nucleus->height;
    const int nucleusDepth = nucleus->depth;
    result->Append(std::move(nucleus));

    GlyphMetrics glyph;
    const SymbolField* symbol = NucleusSymbol(item);
    if (symbol)
        glyph = font.Glyph(symbol->font, symbol->code, SizeLevel(style));

    int supX = advance;
    int shift = 0;
    if (sup) {
        // A slanted symbol leans over its right edge, so the superscript moves out by the italic
        // correction. With left 10, width 300, right 20 and italic 100 it starts at 430, or at 360
        // for an integral.
        if (symbol)
            supX = glyph.left + glyph.width + glyph.right
                   + (integral ? static_cast<int>(0.3 * glyph.italic) : glyph.italic);
        // Here shift counts upwards from the baseline and only grows: first the style's normal
        // shift, then enough to keep the script's bottom above a minimum, then enough to keep its
        // baseline near the top of a tall nucleus.
        shift = metric(IsCramped(style) ? SuperscriptShiftUpCramped : SuperscriptShiftUp);
        shift = std::max(shift, sup->depth + metric(SuperscriptBottomMin));
        if (nucleusHeight != 0)
            shift = std::max(shift, nucleusHeight - metric(SuperscriptBaselineDropMax));
        sup->width += metric(SpaceAfterScript);
        // A negative right bearing is raised to 0 so that it does not eat into the space just
        // added after the script.
        sup->right = std::max(sup->right, 0);
    }
    int subX = advance;
    int drop = 0;
    if (sub) {
        // The subscript tucks in under the slant instead: with advance 330 and italic 100 it
        // starts at 230, or at 280 for an integral.
        if (symbol)
            subX -= integral ? glyph.italic / 2 : glyph.italic;
        // Here drop counts downwards. It is raised until the script's top is no higher than the
        // allowed maximum and its baseline lies far enough below the nucleus's depth.
        drop = metric(SubscriptShiftDown);
        drop = std::max(drop, sub->height - metric(SubscriptTopMax));
        drop = std::max(drop, nucleusDepth + metric(SubscriptBaselineDropMin));
        sub->width += metric(SpaceAfterScript);
        sub->right = std::max(sub->right, 0);
    }
    if (sup && sub) {
        const int gapMin = metric(SubSuperscriptGapMin);
        // The first term is how far the subscript's top lies below the baseline, the second how
        // far the superscript's bottom lies above it. Drop 200 with height 300, and shift 350 with
        // depth 50, give -100 + 300 = 200.
        const int gap = (drop - sub->height) + (shift - sup->depth);
        if (gap < gapMin) {
            shift += gapMin - gap;
            const int bottomMax = metric(SuperscriptBottomMaxWithSubscript);
            // The superscript takes the whole correction unless that lifts its bottom past the
            // limit; the subscript then takes the rest. Continuing those numbers with a minimum
            // gap of 250 and a limit of 320, shift goes to 400, back to 370, and drop becomes 230,
            // which makes the gap exactly 250.
            if (shift - sup->depth > bottomMax) {
                shift = sup->depth + bottomMax;
                drop = sub->height - shift + sup->depth + gapMin;
            }
        }
    }
    if (sup)
        result->Append(std::move(sup), supX, -shift);
    if (sub)
        result->Append(std::move(sub), subX, drop);
    return result;
}

std::unique_ptr<VertBox> AttachLimits(MathItem& item, int style, MathFont& font, std::unique_ptr<Box> nucleus,
                                      std::unique_ptr<Box> sup, std::unique_ptr<Box> sub)
{
    const int level = SizeLevel(style);
    int italic = 0;
    if (const SymbolField* symbol = NucleusSymbol(item))
        italic = font.Glyph(symbol->font, symbol->code, level).italic;
    // The widest of the three boxes sets the width in which the others are centred.
    int widest = nucleus->width;
    if (sup)
        widest = std::max(widest, sup->width);
    if (sub)
        widest = std::max(widest, sub->width);

    auto result = std::make_unique<VertBox>();
    const int nucleusHeight = nucleus->height;
    const int nucleusDepth = nucleus->depth;
    if (sup) {
        // The rise is measured from the nucleus's top to the superscript's baseline, so the
        // script's depth is added to the minimum gap to keep the two apart.
        const int rise = std::max(font.Metric(UpperLimitBaselineRiseMin, level),
                                  sup->depth + font.Metric(UpperLimitGapMin, level));
        // The limits follow the symbol's slant, the upper one moving right and the lower one left
        // by half the italic correction. With widest 600, scripts 200 wide and italic 40, they
        // start at 220 and 180.
        const int x = (widest - sup->width) / 2 + italic / 2;
        result->Append(std::move(sup), x, -(nucleusHeight + rise));
    }
    const int nucleusX = (widest - nucleus->width) / 2;
    result->Append(std::move(nucleus), nucleusX, 0);
    if (sub) {
        const int dropBelow = std::max(font.Metric(LowerLimitBaselineDropMin, level),
                                       sub->height + font.Metric(LowerLimitGapMin, level));
        const int x = (widest - sub->width) / 2 - italic / 2;
        result->Append(std::move(sub), x, nucleusDepth + dropBelow);
    }
    // ApplySpacing runs after the boxes are made, so this operator is spaced by the INNER row and
    // column instead of OP.
    item.kind = ITEM_INNER;
    return result;
}

std::unique_ptr<HorizBox> LayoutList(MathItemList& list, int style, MathFont& font,
                                     ZTools::List<const MathItem*>& spaced)
{
    auto result = std::make_unique<HorizBox>();
    int current = style;
    for (list.cursor = 0; list.cursor < list.Count(); ++list.cursor) {
        MathItem& item = *list.items[list.cursor];
        if (item.kind == ITEM_BDRY && dynamic_cast<BoundaryItem*>(&item))
            continue;
        if (item.kind == ITEM_STYLE && dynamic_cast<StyleItem*>(&item)) {
            current = ApplyStyleItem(current, item);
            // A style item is removed once applied, so that cursor - 1 finds the real neighbour
            // for the next item. Stepping the cursor back cancels the loop's increment, which
            // would otherwise skip an item.
            list.items.RemoveAt(list.cursor);
            --list.cursor;
            continue;
        }
        std::unique_ptr<Box> box = item.MakeBox(current, font, list);
        if (!box) {
            list.items.RemoveAt(list.cursor);
            --list.cursor;
            continue;
        }
        // Item and box are appended together, so spaced[i] describes child i; ApplySpacing depends
        // on this pairing. The pointers do not own the items.
        spaced.Append(&item);
        result->Append(std::move(box));
    }
    list.cursor = std::max(list.Count() - 1, 0);
    return result;
}

void ApplySpacing(const ZTools::List<const MathItem*>& spaced, HorizBox& box, int style, MathFont& font)
{
    const int count = std::min(spaced.Count(), box.children.Count());
    if (count < 2)
        return;
    const double em = font.Em(SizeLevel(style));
    // Rounded to the nearest unit: an em of 1152 gives 128, 256 and 640.
    const int amounts[4] = {0, static_cast<int>(em / 9 + 0.5), static_cast<int>(2 * em / 9 + 0.5),
                            static_cast<int>(5 * em / 9 + 0.5)};
    for (int i = 1; i < count; ++i) {
        const int previous = SpacingIndex(spaced[i - 1]->kind);
        const int next = SpacingIndex(spaced[i]->kind);
        // A kind outside the table gets no automatic space on either side, and the space is not
        // carried across it to the next item.
        if (previous < 0 || next < 0)
            continue;
        int code = kSpacing[previous][next];
        // An ordinary symbol before a relation has code -3, which means thick space at style 5 and
        // none at style 3.
        if (code < 0)
            code = style >= 4 ? -code : 0;
        const int amount = amounts[code];
        if (amount <= 0)
            continue;
        // Side bearings count towards the space. With bearings of 30 and 20 and an amount of 128,
        // the gap grows by 78; a gap already wide enough is left alone.
        const int gap = box.children[i]->left + box.children[i - 1]->right;
        if (gap < amount)
            box.Widen(i, amount - gap);
    }
}

void SizeBoundary(BoundaryItem& item, bool isLeft, int height, int depth, int style, MathFont& font)
{
    // Dropping the BDRY kind also means that a later layout of the same list no longer takes the
    // boundary branch and does not group the items again.
    item.kind = isLeft ? ITEM_OPEN : ITEM_CLOSE;
    if (item.delimiter < 0 || item.delimiter >= DELIMITER_CODES) {
        // The null delimiter, and a name that is no delimiter, draw nothing.
        item.nucleus.reset();
        return;
    }
    const int need = height + depth;
    const int level = SizeLevel(style);
    // Sizes are tried in index order and the first that fits wins: for a need of 900, sizes
    // measuring 600 and 1000 lead to the second. If none fits, the delimiter is built for the
    // exact need.
    for (int size = 0; size < DELIMITER_SIZES; ++size) {
        const int code = DelimiterGlyph(item.delimiter, size);
        const GlyphMetrics& glyph = font.Glyph(6, code, level);
        if (glyph.height + glyph.depth >= need) {
            item.nucleus = std::make_unique<SymbolField>(6, code, item.text);
            return;
        }
    }
    item.nucleus = std::make_unique<DelimField>(item.delimiter, need);
}

std::unique_ptr<HorizBox> LayoutLeftRight(MathItemList& list, const HorizBox& content, int style, MathFont& font)
{
    // [left, items …, right] becomes [left, inner group of the items, right];
    // a group cut off by the end of the text has no right boundary.
    std::unique_ptr<MathItem> left = std::move(list.items[0]);
    std::unique_ptr<MathItem> right;
    int end = list.Count();
    // Item 0 has been moved out and is null by now, so the end > 1 test must come before the last
    // item is looked at.
    if (end > 1 && list.items[end - 1]->kind == ITEM_BDRY && dynamic_cast<BoundaryItem*>(list.items[end - 1].get())) {
        right = std::move(list.items[end - 1]);
        --end;
    }
    auto between = std::make_unique<MathItemList>();
    for (int i = 1; i < end; ++i)
        between->Append(std::move(list.items[i]));
    auto inner = std::make_unique<InnerItem>();
    inner->nucleus = std::make_unique<ListField>(std::move(between));
    list.items.Clear();
    list.items.Append(std::move(left));
    list.items.Append(std::move(inner));
    // Remembered before the move below, which leaves the pointer null.
    const bool closed = right != nullptr;
    if (closed)
        list.items.Append(std::move(right));

    // The casts are unchecked: ListField::MakeBox has verified the first item, and the test above
    // the last. After regrouping, the right boundary can only be at index 2.
    SizeBoundary(static_cast<BoundaryItem&>(*list.items[0]), true, content.height, content.depth, style, font);
    if (closed)
        SizeBoundary(static_cast<BoundaryItem&>(*list.items[2]), false, content.height, content.depth, style, font);

    auto result = std::make_unique<HorizBox>();
    ZTools::List<const MathItem*> spaced;
    for (list.cursor = 0; list.cursor < list.Count(); ++list.cursor) {
        MathItem& item = *list.items[list.cursor];
        // The items are laid out again inside the new inner group; the earlier content box served
        // only for its height and depth.
        if (std::unique_ptr<Box> box = item.MakeBox(style, font, list)) {
            spaced.Append(&item);
            result->Append(std::move(box));
        }
    }
    list.cursor = list.Count() - 1;
    ApplySpacing(spaced, *result, style, font);
    return result;
}

// Makes no box, so a field the parser could not read behaves like a missing one.
std::unique_ptr<Box> MathField::MakeBox(int, MathFont&) { return nullptr; }

std::unique_ptr<Box> SymbolField::MakeBox(int style, MathFont& mathFont)
{
    const int level = SizeLevel(style);
    const GlyphMetrics& glyph = mathFont.Glyph(font, code, level);
    return std::make_unique<SymbolBox>(font, code, level, glyph.left, glyph.width, glyph.right, glyph.height,
                                       glyph.depth, 0, text);
}

std::unique_ptr<Box> ListField::MakeBox(int style, MathFont& font)
{
    ZTools::List<const MathItem*> spaced;
    std::unique_ptr<HorizBox> content = LayoutList(*list, style, font, spaced);
    // Tested after the layout because LayoutList may have removed every item, as with a list of
    // style items alone. The first item is read only after this.
    if (list->Count() == 0)
        return content;
    if (list->items[0]->kind == ITEM_BDRY && dynamic_cast<BoundaryItem*>(list->items[0].get()))
        return LayoutLeftRight(*list, *content, style, font);
    ApplySpacing(spaced, *content, style, font);
    return content;
}

// An empty box rather than null, which gives scripts without a base something to attach to.
std::unique_ptr<Box> BoxField::MakeBox(int, MathFont&) { return std::make_unique<Box>(NULLB, 0, 0, 0, 0, 0); }

std::unique_ptr<Box> MathItem::MakeBox(int style, MathFont& font, MathItemList&) { return BaseBox(*this, style, font); }

// The sign is binary only with a suitable left neighbour, whose kind is already settled. In "a + -
// b" the minus sees BIN and becomes ordinary; in "+ + b" the first plus is ordinary because it
// leads the list, so the second stays binary.
std::unique_ptr<Box> BinItem::MakeBox(int style, MathFont& font, MathItemList& context)
{
    std::unique_ptr<Box> box = BaseBox(*this, style, font);
    if (context.cursor == 0) {
        kind = ITEM_ORD;
    } else {
        const int before = context.items[context.cursor - 1]->kind;
        if (before == ITEM_BIN || before == ITEM_REL || before == ITEM_OP || before == ITEM_OPEN
            || before == ITEM_PUNCT)
            kind = ITEM_ORD;
    }
    return box;
}

std::unique_ptr<Box> RelItem::MakeBox(int style, MathFont& font, MathItemList& context)
{
    std::unique_ptr<Box> box = BaseBox(*this, style, font);
    // In "a + = b" the plus has nothing to join on its right, so it becomes ordinary before
    // ApplySpacing reads its kind.
    OrdBeforeMe(context);
    return box;
}

std::unique_ptr<Box> CloseItem::MakeBox(int style, MathFont& font, MathItemList& context)
{
    std::unique_ptr<Box> box = BaseBox(*this, style, font);
    OrdBeforeMe(context);
    return box;
}

std::unique_ptr<Box> PunctItem::MakeBox(int style, MathFont& font, MathItemList& context)
{
    std::unique_ptr<Box> box = BaseBox(*this, style, font);
    OrdBeforeMe(context);
    return box;
}

std::unique_ptr<Box> OpItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    int nucleusStyle = style;
    // Only display styles enlarge the operator. The scripts below still take their size from the
    // original style, not from 8 or 9.
    if ((style == 6 || style == 7) && (sizeMode == 1 || sizeMode == 2))
        nucleusStyle = sizeMode == 1 ? 8 : 9;
    std::unique_ptr<Box> nucleusBox = FieldBox(nucleus, nucleusStyle, font);
    std::unique_ptr<Box> supBox = FieldBox(sup, SuperscriptStyle(style), font);
    std::unique_ptr<Box> subBox = FieldBox(sub, SubscriptStyle(style), font);
    if (!supBox && !subBox)
        return nucleusBox;
    // Limits go above and below only in display styles; in smaller ones the same operator gets its
    // scripts beside it.
    if (limits && style >= 6)
        return AttachLimits(*this, style, font, BoxOrEmpty(std::move(nucleusBox)), std::move(supBox),
                            std::move(subBox));
    return AttachScripts(*this, nucleusStyle, font, BoxOrEmpty(std::move(nucleusBox)), std::move(supBox),
                         std::move(subBox), sizeMode == 2);
}

std::unique_ptr<Box> KernItem::MakeBox(int style, MathFont& font, MathItemList&)
{
    const int level = SizeLevel(style);
    const int em = font.Em(level);
    int width = 0;
    // Amounts 0 and 1 are markers: the width of a space glyph, and a step back of about a sixth of
    // an em. Other amounts are fractions of an em in units of 1/65536, so 32768 with an em of 1152
    // gives 576.
    if (amount == 0) {
        const GlyphMetrics& space = font.Glyph(0, ' ', level);
        width = space.left + space.width + space.right;
    } else if (amount == 1) {
        width = static_cast<int>(em * -0.1667);
    } else {
        width = static_cast<int>(amount / 65536.0 * em);
    }
    return std::make_unique<KernBox>(width, 0);
}
