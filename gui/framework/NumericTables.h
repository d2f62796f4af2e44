#pragma once
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsCheckList.h"

#include <fx.h>

/// Opens a panel's dialog for a cell of a FloatTable's dialog column.
class DialogCreator {
public:
    virtual ~DialogCreator() = default;
    virtual void CreateDialog(int row, int column) = 0;
};

/// A right-justified cell whose editor is the toolkit's text field, real only.
class FloatTableItem : public FX::FXTableItem {
    FXDECLARE(FloatTableItem)
protected:
    FloatTableItem() = default;

public:
    FloatTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* data = nullptr);
    FX::FXWindow* getControlFor(FX::FXTable* table) override;
};

/// A plain table for typing columns of numbers into panels that keep no
/// model: the panel sizes it, reads the columns back and asks whether every
/// cell holds a usable number. Every keystroke of a cell editor reaches the
/// table's target as SEL_CHANGED with the editor's text. One column may open
/// a dialog of the panel instead of an inline editor.
class FloatTable : public FX::FXTable {
    FXDECLARE(FloatTable)
protected:
    FloatTable() = default;

public:
    FloatTable(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector selector = 0,
               FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
               FX::FXint padLeft = FX::DEFAULT_MARGIN, FX::FXint padRight = FX::DEFAULT_MARGIN,
               FX::FXint padTop = FX::DEFAULT_MARGIN, FX::FXint padBottom = FX::DEFAULT_MARGIN);
    ~FloatTable() override;

    void SetCornerText(const ZTools::String& text);
    /// Changes the number of rows, keeping the columns, texts and headers.
    void SetSize(int rows);
    /// One list per column, each cell read as atof reads it.
    ZTools::List<ZTools::List<double>> GetColumns() const;
    /// Every cell holds a usable number text: not empty and not one of "-",
    /// ".", "E", "e" alone; the open editor's text stands for its cell.
    bool IsComplete() const;
    void startInput(FX::FXint row, FX::FXint column) override;
    static bool Doubled();
    /// The open cell editor, or null.
    FX::FXWindow* Editor() const { return editor; }

    long onEditorChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    int dialogColumn = -1;
    DialogCreator* dialogCreator = nullptr;
    bool ownsCreator = false;
    int maxVisibleRows = 10;

protected:
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* data) override;

private:
    ZTools::String cornerText;
};

/// A check-box cell: draws a 13 × 13 box, ticked when checked.
class Z3DCheckTableItem : public FX::FXTableItem {
    FXDECLARE(Z3DCheckTableItem)
protected:
    Z3DCheckTableItem() = default;
    void drawContent(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                     FX::FXint h) const override;

public:
    explicit Z3DCheckTableItem(bool checked);
    bool checked = false;
};

/// The table of a Z3DChkFloatList: column 0 the tick boxes, column 1 the values.
class Z3DChkFloatListCore : public Z3DFloatTable {
    FXDECLARE(Z3DChkFloatListCore)
protected:
    Z3DChkFloatListCore() = default;

public:
    Z3DChkFloatListCore(FX::FXComposite* parent, ZTools::ObsCheckList<double>* model,
                        const ZTools::List<ZTools::String>& rowLabels, const ZTools::String& checkCaption,
                        const ZTools::String& valueCaption, FX::FXObject* target, FX::FXSelector selector,
                        FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height,
                        FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom);

    void SelectAll();
    void UnselectAll();
    /// Sets the row's box without telling the model.
    void SetChecked(int row, bool checked);
    bool IsChecked(int row) const;
    void acceptInput(FX::FXbool notify = FALSE) override;
    FX::FXint getDefaultWidth() override;

    long onLeftPress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onLeftRelease(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onIgnore(FX::FXObject* sender, FX::FXSelector selector, void* data);

private:
    Z3DCheckTableItem* CheckItem(int row) const;

    ZTools::ObsCheckList<double>* model = nullptr;
    bool pressed = false;
};

/// An observable list of numbers with a tick box each, and "Select all" and
/// "Unselect all" buttons below.
class Z3DChkFloatList : public FX::FXVerticalFrame {
    FXDECLARE(Z3DChkFloatList)
protected:
    Z3DChkFloatList() = default;

public:
    enum { ID_CHECK_ALL = FX::FXVerticalFrame::ID_LAST + 1, ID_UNCHECK_ALL, ID_LAST };

    Z3DChkFloatList(ZTools::ObsCheckList<double>* model, const ZTools::List<ZTools::String>& rowLabels,
                    const ZTools::String& checkCaption, const ZTools::String& valueCaption, FX::FXComposite* parent,
                    FX::FXObject* target = nullptr, FX::FXSelector selector = 0, FX::FXuint options = 0,
                    FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                    FX::FXint padLeft = FX::DEFAULT_SPACING, FX::FXint padRight = FX::DEFAULT_SPACING,
                    FX::FXint padTop = FX::DEFAULT_SPACING, FX::FXint padBottom = FX::DEFAULT_SPACING);

    void SetChecked(int row, bool checked) { core->SetChecked(row, checked); }
    void ShowValue(int row, double value) { core->ShowValue(row, 1, value); }

    long onCheckAll(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUncheckAll(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DChkFloatListCore* core = nullptr;
    FX::FXButton* selectAllButton = nullptr;
    FX::FXButton* unselectAllButton = nullptr;
};
