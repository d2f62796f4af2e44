/*
 * Builds the tree of parsed math items and writes it out as indented text. Items own their fields,
 * and list fields own further items, so a dump descends by alternating between the two, one level
 * deeper at each step. Delimiters and fractions fill their fields on construction, while a grid is
 * filled by adding cells and ending each row in turn.
 */
#include "gui/plots/mathtext/MathItem.h"

#include "base/Assert.h"
#include "gui/plots/mathtext/MathDump.h"
#include "gui/plots/mathtext/MathTables.h"

#include <iostream>
#include <utility>

using ZTools::String;

namespace {

/// The nucleus of a delimiter item: the table's code for the size, or none
/// for the null delimiter and for codes without a row.
std::unique_ptr<MathField> DelimiterNucleus(int delimiter, int size, const String& text)
{
    const int code = DelimiterGlyph(delimiter, size);
    if (code < 0)
        return nullptr;
    // Font word 6 has no family of its own: MathFont treats it as upright roman.
    return std::make_unique<SymbolField>(6, code, text);
}

/// A fraction's part: the nucleus of a lone item without scripts, else the list.
std::unique_ptr<MathField> FractionPart(std::unique_ptr<MathItemList> list)
{
    // The nucleus is moved out, and the rest of the list is destroyed on return. An item with a
    // script keeps its list, since the nucleus alone would lose the script.
    if (list->Count() == 1) {
        MathItem& item = *list->items[0];
        if (!item.sup && !item.sub)
            return std::move(item.nucleus);
    }
    return std::make_unique<ListField>(std::move(list));
}

} // namespace

void MathField::Dump(std::ostream&, int) const {}

SymbolField::SymbolField(int font, int code, const String& text)
    : MathField(FIELD_SYMBOL), font(font), code(code), text(text)
{
}

void SymbolField::Dump(std::ostream& out, int level) const
{
    DumpIndent(out, level);
    out << "SYMBOL " << text << "\n";
}

ListField::ListField(std::unique_ptr<MathItemList> list) : MathField(FIELD_LIST), list(std::move(list)) {}

// Defined here because MathItemList is still incomplete where the header declares this class, and
// unique_ptr needs the complete type to delete it.
ListField::~ListField() = default;

void ListField::Dump(std::ostream& out, int level) const
{
    DumpIndent(out, level);
    out << "LIST\n";
    for (const auto& item : list->items)
        item->Dump(out, level + 1);
}

void BoxField::Dump(std::ostream& out, int level) const
{
    DumpIndent(out, level);
    out << "BOX\n";
}

void DelimField::Dump(std::ostream& out, int level) const
{
    DumpIndent(out, level);
    out << "DELIM\n";
}

const char* MathItemKindName(int kind)
{
    // The names are indexed by MathItemKind, so their order must follow the enum. The range test
    // relies on ITEM_CHOICE being its last value.
    static const char* const names[] = {"NULL",  "ORD",  "BIN",  "REL",   "OP",    "OPEN", "CLOSE", "MID",
                                        "PUNCT", "INNER", "ACC", "RAD",   "UNDER", "OVER", "FRONT", "BDRY",
                                        "LIST",  "KERN", "FRAC", "STYLE", "MTX",   "CHOICE"};
    if (kind < 0 || kind > ITEM_CHOICE)
        return "";
    return names[kind];
}

void MathItem::Dump(std::ostream& out, int level) const
{
    DumpIndent(out, level);
    out << MathItemKindName(kind) << "\n";
    // The labels are the same for all kinds, so a fraction's numerator appears under "Super:" and
    // its denominator under "Sub:".
    const std::pair<const char*, const MathField*> fields[] = {
        {"Nucleus:", nucleus.get()}, {"Super:", sup.get()}, {"Sub:", sub.get()}};
    for (const auto& [label, field] : fields) {
        if (!field)
            continue;
        DumpIndent(out, level);
        out << label << "\n";
        field->Dump(out, level + 1);
    }
}

void MathItemList::Append(std::unique_ptr<MathItem> item)
{
    items.Append(std::move(item));
    cursor = items.Count() - 1;
}

MathItem& MathItemList::AtCursor()
{
    // The check also catches an empty list, where the cursor is 0 and so is the count.
    ZASSERT(cursor >= 0 && cursor < items.Count());
    return *items[cursor];
}

OpenItem::OpenItem(int delimiter, int size, const String& text) : MathItem(ITEM_OPEN)
{
    nucleus = DelimiterNucleus(delimiter, size, text);
}

CloseItem::CloseItem(int delimiter, int size, const String& text) : MathItem(ITEM_CLOSE)
{
    nucleus = DelimiterNucleus(delimiter, size, text);
}

MidItem::MidItem(int delimiter, int size, const String& text) : MathItem(ITEM_MID)
{
    nucleus = DelimiterNucleus(delimiter, size, text);
    // The kind is changed after the base constructor, so a dump shows this item as "REL".
    kind = ITEM_REL;
}

FractionItem::FractionItem(std::unique_ptr<MathItemList> numerator, std::unique_ptr<MathItemList> denominator)
    : MathItem(ITEM_FRAC)
{
    sup = FractionPart(std::move(numerator));
    sub = FractionPart(std::move(denominator));
}

void GridItem::AddCell(std::unique_ptr<MathItemList> cell)
{
    // The first row may grow freely, as the column count is unknown until EndRow. After a first
    // row of two cells, a third cell in a later row is dropped, and its contents are freed with
    // the parameter.
    if (rows >= 1 && cellsInRow >= columns) {
        std::cerr << tooManyCells << "\n";
        return;
    }
    cells.Append(std::make_unique<ListField>(std::move(cell)));
    ++cellsInRow;
}

void GridItem::EndRow()
{
    // The count must be taken before it is reset below. Later rows leave the column count alone.
    if (rows == 0)
        columns = cellsInRow;
    cellsInRow = 0;
    ++rows;
}
