#pragma once
#include "base/List.h"
#include "base/String.h"

#include <climits>
#include <iosfwd>
#include <memory>

class CoverageImage;
class MathFont;

// The laid-out math text: a tree of boxes in 1/64 pixel, y growing downwards.
// A box's origin is on its baseline at the left edge of its left space.

/// Box kinds.
enum BoxKind { NULLB, SYMB, KERN, GLUE, RULE, HBOX, VBOX, MBOX };

/// Base of the boxes; a plain Box is an empty box.
class Box {
public:
    Box(int kind, int left, int width, int right, int height, int depth);
    virtual ~Box() = default;
    /// Draws the box with its origin at (originX + x, originY + y).
    virtual void Draw(int originX, int originY, MathFont& font, CoverageImage& image) const;
    /// Writes the box's line (kind, position and sizes in whole pixels) at the indent of `level`.
    virtual void Dump(std::ostream& out, int originX, int originY, int level) const;

    /// left + width + right.
    int Advance() const { return left + width + right; }

    int x = 0;
    int y = 0;
    int left;
    int width;
    int right;
    int height;
    int depth;
    int kind;

protected:
    void DumpLine(std::ostream& out, int originX, int originY, int level) const;
};

/// The name of a box kind in dumps.
const char* BoxKindName(int kind);

/// One glyph of the math font.
class SymbolBox : public Box {
public:
    SymbolBox(int font, int code, int sizeLevel, int left, int width, int right, int height, int depth, int shift,
              const ZTools::String& name);
    void Draw(int originX, int originY, MathFont& font, CoverageImage& image) const override;
    void Dump(std::ostream& out, int originX, int originY, int level) const override;

    int font;
    int code;
    int sizeLevel;
    int shift;              ///< extra x offset of the bitmap
    ZTools::String name;
};

/// Blank space: `width` and `height` carry it.
class KernBox : public Box {
public:
    KernBox(int width, int height) : Box(KERN, 0, width, 0, height, 0) {}
};

/// A filled rectangle of width by height standing on the baseline.
class RuleBox : public Box {
public:
    RuleBox(int width, int height) : Box(RULE, 0, width, 0, height, 0) {}
    void Draw(int originX, int originY, MathFont& font, CoverageImage& image) const override;
};

/// Children side by side.
class HorizBox : public Box {
public:
    /// The position a child takes when none is given.
    static constexpr int Unset = INT_MIN;

    HorizBox() : Box(HBOX, 0, 0, 0, 0, 0) {}
    /// Appends a child after the others (x unset) or at x, on the baseline
    /// shifted down by y, growing the box to hold it.
    void Append(std::unique_ptr<Box> child, int childX = Unset, int childY = Unset);
    /// Widens the box and moves the children from `first` on right by the amount.
    void Widen(int first, int amount);
    void Draw(int originX, int originY, MathFont& font, CoverageImage& image) const override;
    void Dump(std::ostream& out, int originX, int originY, int level) const override;

    ZTools::List<std::unique_ptr<Box>> children;
};

/// Children stacked at given positions.
class VertBox : public Box {
public:
    VertBox() : Box(VBOX, 0, 0, 0, 0, 0) {}
    /// Places a child at (x, y), growing the box to hold it.
    void Append(std::unique_ptr<Box> child, int childX, int childY);
    void Draw(int originX, int originY, MathFont& font, CoverageImage& image) const override;
    void Dump(std::ostream& out, int originX, int originY, int level) const override;

    ZTools::List<std::unique_ptr<Box>> children;
};

/// A grid of rows × columns cells, row-major, each an empty box at first.
class MtxBox : public Box {
public:
    MtxBox(int rows, int columns);
    /// Replaces the cell at (row, column).
    void SetCell(std::unique_ptr<Box> cell, int row, int column);
    void Draw(int originX, int originY, MathFont& font, CoverageImage& image) const override;
    void Dump(std::ostream& out, int originX, int originY, int level) const override;

    int rows;
    int columns;
    ZTools::List<std::unique_ptr<Box>> cells;
};

/// The grid of a "\choice".
class ChoiceBox : public MtxBox {
public:
    ChoiceBox(int rows, int columns) : MtxBox(rows, columns) {}
};
