#pragma once
#include "base/List.h"
#include "base/String.h"

#include <iosfwd>
#include <memory>

// The parsed math text: a list of items, each with up to three fields
// (nucleus, superscript, subscript); a field is a symbol, a nested list or an
// empty box. Every node owns what hangs below it; nothing points back up.

/// Item kinds; the layout may change an item's kind while it builds boxes.
enum MathItemKind {
    ITEM_NULL,
    ITEM_ORD,
    ITEM_BIN,
    ITEM_REL,
    ITEM_OP,
    ITEM_OPEN,
    ITEM_CLOSE,
    ITEM_MID,
    ITEM_PUNCT,
    ITEM_INNER,
    ITEM_ACC,
    ITEM_RAD,
    ITEM_UNDER,
    ITEM_OVER,
    ITEM_FRONT,
    ITEM_BDRY,
    ITEM_LIST,
    ITEM_KERN,
    ITEM_FRAC,
    ITEM_STYLE,
    ITEM_MTX,
    ITEM_CHOICE
};

/// Field kinds.
enum MathFieldKind { FIELD_SYMBOL, FIELD_LIST, FIELD_BOX };

class Box;
class MathFont;
class MathItemList;

/// Base of the fields; a plain MathField is the empty field, which the parser
/// puts where a field cannot be parsed.
class MathField {
public:
    explicit MathField(int kind = FIELD_SYMBOL) : kind(kind) {}
    virtual ~MathField() = default;
    /// Writes the field's lines at the indent of `level` (four spaces each); the empty field writes nothing.
    virtual void Dump(std::ostream& out, int level) const;
    /// The field's box at a style; nothing for the empty field.
    virtual std::unique_ptr<Box> MakeBox(int style, MathFont& font);

    int kind;
};

/// One symbol: a font word and a code point (or a glyph index plus GLYPH_INDEX_FLAG).
class SymbolField : public MathField {
public:
    SymbolField(int font, int code, const ZTools::String& text);
    void Dump(std::ostream& out, int level) const override;
    std::unique_ptr<Box> MakeBox(int style, MathFont& font) override;

    int font;
    int code;
    ZTools::String text;   ///< the symbol as written, for dumps
};

/// A nested list of items.
class ListField : public MathField {
public:
    explicit ListField(std::unique_ptr<MathItemList> list);
    ~ListField() override;
    void Dump(std::ostream& out, int level) const override;
    /// Lays the items out side by side and spaces them; the items' kinds
    /// may change and items that make no box leave the list.
    std::unique_ptr<Box> MakeBox(int style, MathFont& font) override;

    std::unique_ptr<MathItemList> list;
};

/// An empty box.
class BoxField : public MathField {
public:
    BoxField() : MathField(FIELD_BOX) {}
    void Dump(std::ostream& out, int level) const override;
    std::unique_ptr<Box> MakeBox(int style, MathFont& font) override;
};

/// A delimiter built from pieces to cover a height (made by the layout).
class DelimField : public MathField {
public:
    DelimField(int delimiter, int height) : MathField(FIELD_BOX), delimiter(delimiter), height(height) {}
    void Dump(std::ostream& out, int level) const override;
    /// The delimiter stacked from its pieces, centred on the math axis.
    std::unique_ptr<Box> MakeBox(int style, MathFont& font) override;

    int delimiter;
    int height;   ///< height plus depth to cover
};

/// Base of the items.
class MathItem {
public:
    explicit MathItem(int kind) : kind(kind) {}
    virtual ~MathItem() = default;
    /// Whether the parser may hang a script on the item (every item class may).
    virtual bool AcceptsScripts() const { return true; }
    /// Writes the kind name and each present field under "Nucleus:", "Super:" or "Sub:".
    virtual void Dump(std::ostream& out, int level) const;
    /// The item's box at a style, or nothing; `context` is the list holding
    /// the item with its cursor on it, so that an item can change the kind of
    /// the one before it.
    virtual std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context);

    std::unique_ptr<MathField> nucleus;
    std::unique_ptr<MathField> sup;   ///< superscript; a fraction's numerator
    std::unique_ptr<MathField> sub;   ///< subscript; a fraction's denominator
    int kind;
};

/// The name of an item kind in dumps; "" outside the known kinds.
const char* MathItemKindName(int kind);

/// A list of items with the cursor that receives the next script.
class MathItemList {
public:
    /// Appends the item and moves the cursor onto it.
    void Append(std::unique_ptr<MathItem> item);
    /// The item at the cursor; the list must not be empty.
    MathItem& AtCursor();
    int Count() const { return items.Count(); }

    int cursor = 0;
    ZTools::List<std::unique_ptr<MathItem>> items;
};

class NullItem : public MathItem {
public:
    NullItem() : MathItem(ITEM_NULL) {}
};
class OrdItem : public MathItem {
public:
    OrdItem() : MathItem(ITEM_ORD) {}
};
class BinItem : public MathItem {
public:
    BinItem() : MathItem(ITEM_BIN) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
};
class RelItem : public MathItem {
public:
    RelItem() : MathItem(ITEM_REL) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
};
class PunctItem : public MathItem {
public:
    PunctItem() : MathItem(ITEM_PUNCT) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
};
class InnerItem : public MathItem {
public:
    InnerItem() : MathItem(ITEM_INNER) {}
};
class RadicalItem : public MathItem {
public:
    RadicalItem() : MathItem(ITEM_RAD) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
};
class UnderItem : public MathItem {
public:
    UnderItem() : MathItem(ITEM_UNDER) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
};
class OverItem : public MathItem {
public:
    OverItem() : MathItem(ITEM_OVER) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
};

/// A large operator.
class OpItem : public MathItem {
public:
    OpItem(int sizeMode, bool limits) : MathItem(ITEM_OP), limits(limits), sizeMode(sizeMode) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;

    bool limits;    ///< scripts above and below in display style
    int sizeMode;   ///< 0, or 1 and 2 for the display sizes of styles 8 and 9
};

/// An opening delimiter of size 0 to 7; the null delimiter and an unaccepted
/// name (code -1) have no nucleus.
class OpenItem : public MathItem {
public:
    OpenItem(int delimiter, int size, const ZTools::String& text);
};
/// A closing delimiter, made like OpenItem.
class CloseItem : public MathItem {
public:
    CloseItem(int delimiter, int size, const ZTools::String& text);
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
};
/// A middle delimiter, spaced as a relation (its kind is ITEM_REL).
class MidItem : public MathItem {
public:
    MidItem(int delimiter, int size, const ZTools::String& text);
};

/// An accent over its nucleus.
class AccentItem : public MathItem {
public:
    AccentItem(int accent, const ZTools::String& text) : MathItem(ITEM_ACC), accent(accent), text(text) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;

    int accent;             ///< combining code point
    ZTools::String text;    ///< the command as written
};

/// One side of a "\left" … "\right" group.
class BoundaryItem : public MathItem {
public:
    BoundaryItem(int delimiter, const ZTools::String& text) : MathItem(ITEM_BDRY), delimiter(delimiter), text(text) {}

    int delimiter;          ///< delimiter code 0 to 20, -1 for an unaccepted name
    ZTools::String text;
};

/// A space of a spacing command's amount.
class KernItem : public MathItem {
public:
    explicit KernItem(int amount) : MathItem(ITEM_KERN), amount(amount) {}
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;

    int amount;
};

/// A fraction: numerator in `sup`, denominator in `sub`.
class FractionItem : public MathItem {
public:
    /// A one-item list whose item has no scripts gives that item's nucleus;
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;
    /// any other list becomes a ListField.
    FractionItem(std::unique_ptr<MathItemList> numerator, std::unique_ptr<MathItemList> denominator);
};

/// A change of style for the following items.
class StyleItem : public MathItem {
public:
    explicit StyleItem(int style) : MathItem(ITEM_STYLE), style(style) {}

    int style;
};

/// A grid of cells read row by row; the first row fixes the column count.
class GridItem : public MathItem {
public:
    /// Adds a cell; a cell beyond the first row's column count is reported and dropped.
    void AddCell(std::unique_ptr<MathItemList> cell);
    /// Ends the row being read.
    void EndRow();
    /// The cells in a grid centred on the math axis; display styles set them in text style.
    std::unique_ptr<Box> MakeBox(int style, MathFont& font, MathItemList& context) override;

    int columns = 0;
    int rows = 0;
    int cellsInRow = 0;
    ZTools::List<std::unique_ptr<MathField>> cells;   ///< one ListField per cell, row after row

protected:
    GridItem(int kind, const char* tooManyCells) : MathItem(kind), tooManyCells(tooManyCells) {}

private:
    const char* tooManyCells;
};

/// "\matrix".
class MatrixItem : public GridItem {
public:
    MatrixItem() : GridItem(ITEM_MTX, "Matrix specification error") {}
};
/// "\choice": laid out like a matrix, never above text style.
class ChoiceItem : public GridItem {
public:
    ChoiceItem() : GridItem(ITEM_CHOICE, "Choice specification error") {}
};
