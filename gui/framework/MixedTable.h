#pragma once
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsMixedTable.h"

#include <memory>
#include <vector>

class Z3DDialogBox;
class Z3DDialogPanel;

/// What a cell dialog's panel hands back: a new table (columns of type 11) or
/// a new object (type 14), owned by the caller. Panels made by an editor
/// factory implement it.
class Z3DMixedCellResult {
public:
    virtual ~Z3DMixedCellResult() = default;
    virtual std::unique_ptr<ObsMixedTable> TakeTable() { return nullptr; }
    virtual std::unique_ptr<ObsMixedTable::Cloneable> TakeObject() { return nullptr; }
};

/// Makes the panel of the "Material Table" cell dialog for an entry.
class Z3DMixedCellEditorFactory {
public:
    virtual ~Z3DMixedCellEditorFactory() = default;
    virtual Z3DMixedCellEditorFactory* Clone() const = 0;
    /// A panel in the box's container that also implements Z3DMixedCellResult.
    virtual Z3DDialogPanel* CreatePanel(Z3DDialogBox* box, const MixedTableEntryBase* entry) = 0;
};

/// The mixed table's cell editor: the typing pause of Z3DTblTextField.
class Z3DMixedTblTextField : public Z3DTblTextField {
    FXDECLARE(Z3DMixedTblTextField)
protected:
    Z3DMixedTblTextField() = default;

public:
    using Z3DTblTextField::Z3DTblTextField;
};

/// A cell of a Z3DMixedTable: right-justified; the text-field options of its
/// editor, or a factory for the cell dialog.
class Z3DMixedTableItem : public FX::FXTableItem {
    FXDECLARE(Z3DMixedTableItem)
protected:
    Z3DMixedTableItem() = default;

public:
    Z3DMixedTableItem(const FX::FXString& text, FX::FXIcon* icon, void* data, int editorOptions = -1);
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    int editorOptions = -1;   ///< -1: no inline editor
};

class Z3DMixedIntTableItem : public Z3DMixedTableItem {
    FXDECLARE(Z3DMixedIntTableItem)
protected:
    Z3DMixedIntTableItem() = default;

public:
    Z3DMixedIntTableItem(const FX::FXString& text, FX::FXIcon* icon, void* data);
};

class Z3DMixedBoolTableItem : public Z3DMixedTableItem {
    FXDECLARE(Z3DMixedBoolTableItem)
protected:
    Z3DMixedBoolTableItem() = default;

public:
    Z3DMixedBoolTableItem(const FX::FXString& text, FX::FXIcon* icon, void* data);
};

class Z3DMixedFloatTableItem : public Z3DMixedTableItem {
    FXDECLARE(Z3DMixedFloatTableItem)
protected:
    Z3DMixedFloatTableItem() = default;

public:
    Z3DMixedFloatTableItem(const FX::FXString& text, FX::FXIcon* icon, void* data);
};

class Z3DMixedStringTableItem : public Z3DMixedTableItem {
    FXDECLARE(Z3DMixedStringTableItem)
protected:
    Z3DMixedStringTableItem() = default;

public:
    Z3DMixedStringTableItem(const FX::FXString& text, FX::FXIcon* icon, void* data);
};

/// A table-valued cell (column type 11 or 14): opens the cell dialog instead
/// of an inline editor and stores its result.
class Z3DMixedDialogTableItem : public Z3DMixedTableItem {
    FXDECLARE(Z3DMixedDialogTableItem)
protected:
    Z3DMixedDialogTableItem() = default;

public:
    Z3DMixedDialogTableItem(const FX::FXString& text, FX::FXIcon* icon, void* data, int columnType,
                            const Z3DMixedCellEditorFactory* factory);
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

private:
    int columnType = 11;
    std::unique_ptr<Z3DMixedCellEditorFactory> factory;
};

/// Shows an ObsMixedTable: each column's declared type decides the cell item,
/// the editor and how typed text is stored back. Number columns may choose
/// their decimals from their values; empty cells are stippled.
class Z3DMixedTable : public FX::FXTable, public MixedTableObserver {
    FXDECLARE(Z3DMixedTable)
protected:
    Z3DMixedTable() = default;

public:
    /// The model's entry of one table cell; the item data of the cell.
    struct Cell {
        int row = 0;
        int column = 0;
        MixedTableEntryBase* entry = nullptr;
        ObsMixedTable* model = nullptr;
    };

    /// How a column shows and stores its cells; the owner writes the fields.
    struct Column {
        ZTools::String name;
        ZTools::String caption;              ///< shown in cells of types 11, 13 and 14
        int decimals = 0;                    ///< 12 exponent form, else code - 3 decimals
        bool automaticDecimals = false;
        int type = 0;                        ///< an entry type code, or 11 for tables edited in the cell dialog
        std::unique_ptr<Z3DMixedCellEditorFactory> factory;
        Column() = default;
        Column(const Column& other);
        Column& operator=(const Column& other);
    };

    Z3DMixedTable(FX::FXComposite* parent, ObsMixedTable* model, FX::FXObject* target = nullptr,
                  FX::FXSelector selector = 0, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_MARGIN,
                  FX::FXint padRight = FX::DEFAULT_MARGIN, FX::FXint padTop = FX::DEFAULT_MARGIN,
                  FX::FXint padBottom = FX::DEFAULT_MARGIN);
    ~Z3DMixedTable() override;

    void create() override;
    void enable() override;
    void disable() override;
    void setTableSize(FX::FXint rows, FX::FXint columns, FX::FXbool notify = FALSE) override;
    void acceptInput(FX::FXbool notify = FALSE) override;
    void CellChanged(ObsMixedTable* table, int row, int column, MixedTableEntryBase* entry) override;

    /// Recomputes automatic decimals and rebuilds every cell's item and text.
    void Refresh();
    /// The descriptor of a column (after setTableSize gave the table its columns).
    Column& ColumnAt(int column) { return columns[static_cast<std::size_t>(column)]; }

    /// The open cell editor, or null.
    FX::FXWindow* Editor() const { return editor; }

    long TimerUpdate(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Mantissa digits of the exponent form.
    int exponentDigits = 6;

protected:
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* data) override;
    FX::FXWindow* getControlForItem(FX::FXint row, FX::FXint column) override;

private:
    int ColumnDecimals(int column) const;
    void UpdateCellText(int column, const Cell& cell);
    void StoreText(int row, int column, const FX::FXString& text, bool fromTimer);
    Cell* CellAt(int row, int column);

    ObsMixedTable* model = nullptr;
    std::vector<std::unique_ptr<Cell>> cells;
    std::vector<Column> columns;
    FX::FXColor savedColors[2][2] = {{0, 0}, {0, 0}};
    int itemType = 0;
    int itemColumn = 0;
};
