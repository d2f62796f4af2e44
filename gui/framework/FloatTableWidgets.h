#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/TableNumberText.h"

#include <fx.h>

#include <memory>

/// The cell editor of the number tables: typed or pasted text (the insert and
/// overstrike commands) arms a pause timer; when it fires the field sends its
/// target SEL_TIMEOUT with its message and its text. Deleting arms nothing.
class Z3DTblTextField : public FX::FXTextField {
    FXDECLARE(Z3DTblTextField)
protected:
    Z3DTblTextField() = default;

public:
    enum { ID_TIMER = FX::FXTextField::ID_LAST, ID_LAST };
    /// The typing pause of the table cell editors.
    static constexpr FX::FXuint kPauseDelay = 800;

    Z3DTblTextField(FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target, FX::FXSelector message,
                    FX::FXuint options, FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom);
    /// Removes a pending pause timer.
    ~Z3DTblTextField() override;

    long onTyped(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onPause(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Sets the editor up as the toolkit's default cell editor does: the
    /// item's justification, the table's font and colours, the text selected.
    void SetUpFor(const FX::FXTable* table, FX::FXuint itemJustify, const FX::FXString& text);
};

/// A right-justified text cell whose editor is a real-only Z3DTblTextField.
class Z3DFloatTableItem : public FX::FXTableItem {
    FXDECLARE(Z3DFloatTableItem)
protected:
    Z3DFloatTableItem() = default;

public:
    Z3DFloatTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* data = nullptr);
    FX::FXWindow* getControlFor(FX::FXTable* table) override;
};

/// The base of every table of numbers: one cell formatter per column (the
/// default formatter for the others), right-justified cells, a real-only cell
/// editor that reports typing pauses, white cells while enabled and base-colour
/// cells while disabled.
class Z3DFloatTable : public FX::FXTable {
    FXDECLARE(Z3DFloatTable)
protected:
    Z3DFloatTable() = default;

public:
    using CellFormatter = ZTools::CellFormatter;
    using DefaultFormatter = ZTools::DefaultFormatter;
    using Fixed0Formatter = ZTools::Fixed0Formatter;
    using Fixed2Formatter = ZTools::Fixed2Formatter;
    using Fixed4Formatter = ZTools::Fixed4Formatter;
    using Float4Formatter = ZTools::Float4Formatter;
    using FlagFormatter = ZTools::FlagFormatter;
    using WholeFormatter = ZTools::WholeFormatter;

    /// The buffer size every caller of FormatCell passes.
    static constexpr int kCellTextSize = 22;

    Z3DFloatTable(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector selector = 0,
                  FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                  FX::FXint padLeft = FX::DEFAULT_MARGIN, FX::FXint padRight = FX::DEFAULT_MARGIN,
                  FX::FXint padTop = FX::DEFAULT_MARGIN, FX::FXint padBottom = FX::DEFAULT_MARGIN);
    ~Z3DFloatTable() override;

    void enable() override;
    void disable() override;

    /// Gives the column the formatter of the keyword ("FIXED0", "FIXED2",
    /// "FIXED4", "FLOAT4", "FLAG", "WHOLE"; any other text the default),
    /// replacing one set before.
    void SetColumnFormat(int column, const ZTools::String& keyword);
    /// The column's text of the value, at most size - 1 characters.
    void FormatCell(int column, double value, int size, char* buffer) const;
    /// Shows the value in the cell in its column's format, without notification.
    void ShowValue(int row, int column, double value);
    /// False when a cell's text is empty; the cell being edited counts by the
    /// editor's text.
    bool AllCellsFilled() const;
    /// Whether the doubling setting was on when the first table was made.
    static bool Doubled();
    /// Sizes every column to its widest text, its header's or a cell's, so
    /// that no number runs into the next column or is cut.
    void FitColumnsToText();
    /// The open editor's text field, or null.
    FX::FXTextField* Editor() const;

protected:
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* data) override;

private:
    DefaultFormatter defaultFormatter;
    std::unique_ptr<ZTools::Dict<int, std::unique_ptr<CellFormatter>>> columnFormatters;
};

/// Applies the doubling setting and the column-header height rule to a table.
void ApplyTableSizing(FX::FXTable* table, bool doubled);

/// A read-only table of result columns: each inner list of SetData is one
/// column, formatted as a whole with the significant-digit formatter.
class Z3DOutputTable : public FX::FXTable {
    FXDECLARE(Z3DOutputTable)
protected:
    Z3DOutputTable() = default;

public:
    Z3DOutputTable(FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_MARGIN,
                   FX::FXint padRight = FX::DEFAULT_MARGIN, FX::FXint padTop = FX::DEFAULT_MARGIN,
                   FX::FXint padBottom = FX::DEFAULT_MARGIN);

    /// Sizes the table to the longest column and fills it; names head the columns.
    void SetData(const ZTools::List<ZTools::List<double>>& columns, const ZTools::List<ZTools::String>& names);
    /// Later fills write the column in fixed notation with that many digits
    /// after the point (values of 1e6 or more and missing values as before).
    void SetColumnFormat(int column, int digits);
    static bool Doubled();

    /// Digits of the fixed format per column; -1 (or no entry) for none.
    ZTools::List<int> fixedDigits;
};
