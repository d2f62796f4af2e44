#pragma once
#include "base/Dict.h"
#include "base/List.h"

#include <fx.h>

#include <cstdint>

/// A child window as a key of the form's placement table (by identity).
struct Z3DFormKey {
    const FX::FXWindow* window = nullptr;
    bool operator==(const Z3DFormKey& other) const { return window == other.window; }
};
std::int32_t DictHash(const Z3DFormKey& key);

/// A composite that places each child in a cell of a grid: column and row,
/// spans, and an alignment inside the cell. All rows share one height (the
/// tallest child's, divided by its row span); each column is as wide as its
/// widest child (a spanning child shares its width among its columns).
class Z3DForm : public FX::FXPacker {
    FXDECLARE(Z3DForm)
protected:
    Z3DForm() = default;

public:
    /// The cell of a placed child; alignments: 0 left/top, 1 right/bottom,
    /// 2 centred (other values act as 0).
    struct Placement {
        int column = 0;
        int row = 0;
        int columnSpan = 1;
        int rowSpan = 1;
        int hAlign = 0;
        int vAlign = 0;
    };

    Z3DForm(FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
            FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0,
            FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);

    /// Places the form's most recently created child; a second placement of
    /// a child replaces the first. True when the child had no placement yet.
    bool Place(int column, int row, int columnSpan, int rowSpan, int hAlign, int vAlign);
    /// The placement of a child, or null when it has none.
    const Placement* PlacementOf(const FX::FXWindow* child) const;

    /// Sum of the column widths and (columns + 1) horizontal gaps.
    FX::FXint getDefaultWidth() override;
    /// Rows times the row height and (rows + 1) vertical gaps.
    FX::FXint getDefaultHeight() override;
    /// Positions every shown, placed child in its cell.
    void layout() override;

    long onFocusUp(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onFocusDown(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onFocusLeft(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onFocusRight(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::Dict<Z3DFormKey, Placement> placements;
    /// The grid sizes below are valid.
    bool measured = false;
    int columnCount = 0;
    int rowCount = 0;
    ZTools::List<int> columnWidths;
    int rowHeight = 0;
    int hSpacing = 4;
    int vSpacing = 4;

private:
    void MeasureIfNeeded();
    void Measure();
    // Moves the focus to the nearest shown child before (direction -1) or
    // after (+1) the focused one along x (horizontal) or y.
    long MoveFocus(FX::FXSelector selector, void* data, bool horizontal, int direction);
    // The number of children at the last measurement: a child added or
    // removed since makes the grid stale.
    int measuredChildren = -1;
};
