#pragma once
// The widgets that observe an observable curve or table, and the value-list
// dialog built from them. Several widgets over one function stay consistent
// because every edit goes through the function, which tells all of them.
#include "gui/dialogs/materials/ObsFunctions.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/MenuedDialog.h"
#include "gui/plots/XYPlot.h"

#include "base/String.h"

#include <fx.h>

#include <memory>

/// Remembers whether the function was changed since it was last cleared.
class Z3DObsgInterpFuncMonitor : public InterpFuncObserver {
public:
    explicit Z3DObsgInterpFuncMonitor(ObsInterpFunc* function);
    ~Z3DObsgInterpFuncMonitor() override;
    void PointChanged(ObsInterpFunc*, int, const ZTools::UPair<double>&) override { changed = true; }
    void PointAdded(ObsInterpFunc*, const ZTools::UPair<double>&) override { changed = true; }
    void BeginUpdate(ObsInterpFunc*) override {}
    void EndUpdate(ObsInterpFunc*) override {}

    ObsInterpFunc* function = nullptr;
    bool changed = false;
};

/// Draws the function's points as curve 0.
class Z3DObsgInterpFuncPlot : public Z3DMXYPlot, public InterpFuncObserver {
    FXDECLARE(Z3DObsgInterpFuncPlot)
protected:
    Z3DObsgInterpFuncPlot() = default;

public:
    Z3DObsgInterpFuncPlot(FX::FXComposite* parent, ObsInterpFunc* function, const Settings& settings,
                          FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                          FX::FXint height = 0);
    ~Z3DObsgInterpFuncPlot() override;

    void PointChanged(ObsInterpFunc*, int, const ZTools::UPair<double>&) override;
    void PointAdded(ObsInterpFunc*, const ZTools::UPair<double>&) override;
    void BeginUpdate(ObsInterpFunc*) override { suspended = true; }
    void EndUpdate(ObsInterpFunc*) override;
    void Rebuild();

    ObsInterpFunc* function = nullptr;
    bool suspended = false;
};

/// The function's points as (x, y) rows, with an entry row for a new point.
class Z3DObsgInterpFuncTbl : public Z3DFloatTable, public InterpFuncObserver {
    FXDECLARE(Z3DObsgInterpFuncTbl)
protected:
    Z3DObsgInterpFuncTbl() = default;

public:
    Z3DObsgInterpFuncTbl(FX::FXComposite* parent, ObsInterpFunc* function, const ZTools::String& xTitle,
                         const ZTools::String& yTitle, FX::FXObject* target = nullptr, FX::FXSelector selector = 0,
                         FX::FXuint options = 0);
    ~Z3DObsgInterpFuncTbl() override;

    void Refill();
    void acceptInput(FX::FXbool notify = FALSE) override;
    void PointChanged(ObsInterpFunc*, int index, const ZTools::UPair<double>& point) override;
    void PointAdded(ObsInterpFunc*, const ZTools::UPair<double>&) override;
    void BeginUpdate(ObsInterpFunc*) override { suspended = true; }
    void EndUpdate(ObsInterpFunc*) override;
    long onIgnoredTimer(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    ObsInterpFunc* function = nullptr;
    bool suspended = false;
    ZTools::String xTitle;
    ZTools::String yTitle;
    /// 0 nothing pending, 1 an x was typed into the entry row, 2 a y.
    int entryState = 0;
};

/// The function's y values as one column; point k is (k, value k).
class Z3DObsgScalarTbl : public Z3DFloatTable, public InterpFuncObserver {
    FXDECLARE(Z3DObsgScalarTbl)
protected:
    Z3DObsgScalarTbl() = default;

public:
    Z3DObsgScalarTbl(FX::FXComposite* parent, ObsInterpFunc* function, const ZTools::String& title,
                     FX::FXObject* target = nullptr, FX::FXSelector selector = 0, FX::FXuint options = 0);
    ~Z3DObsgScalarTbl() override;

    void Refill();
    void acceptInput(FX::FXbool notify = FALSE) override;
    void PointChanged(ObsInterpFunc*, int index, const ZTools::UPair<double>& point) override;
    void PointAdded(ObsInterpFunc*, const ZTools::UPair<double>& point) override;
    void BeginUpdate(ObsInterpFunc*) override { suspended = true; }
    void EndUpdate(ObsInterpFunc*) override;
    long onIgnoredTimer(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    ObsInterpFunc* function = nullptr;
    bool suspended = false;
    ZTools::String title;
};

/// A two-way table's values under its row and column values.
class Z3DObsgInterpTableTbl : public Z3DFloatTable, public InterpTableObserver {
    FXDECLARE(Z3DObsgInterpTableTbl)
protected:
    Z3DObsgInterpTableTbl() = default;

public:
    Z3DObsgInterpTableTbl(FX::FXComposite* parent, ObsInterpTable* table, const ZTools::String& cornerText,
                          FX::FXObject* target = nullptr, FX::FXSelector selector = 0, FX::FXuint options = 0);
    ~Z3DObsgInterpTableTbl() override;

    void Refill();
    void acceptInput(FX::FXbool notify = FALSE) override;
    void CellChanged(ObsInterpTable*, int row, int column, double value) override;
    void RowValueChanged(ObsInterpTable*, int row, double value) override;
    void ColumnValueChanged(ObsInterpTable*, int column, double value) override;
    void TableCleared(ObsInterpTable*) override {}
    void BeginUpdate(ObsInterpTable*) override { suspended = true; }
    void EndUpdate(ObsInterpTable*) override;
    long onIgnoredTimer(FX::FXObject*, FX::FXSelector, void*) { return 0; }

    ObsInterpTable* observed = nullptr;
    bool suspended = false;
    ZTools::String cornerText;
};

/// One curve per table column: (row value, value) over the rows.
class Z3DObsgInterpTablePlot : public Z3DMXYPlot, public InterpTableObserver {
    FXDECLARE(Z3DObsgInterpTablePlot)
protected:
    Z3DObsgInterpTablePlot() = default;

public:
    Z3DObsgInterpTablePlot(FX::FXComposite* parent, ObsInterpTable* table, const Settings& settings,
                           FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                           FX::FXint height = 0);
    ~Z3DObsgInterpTablePlot() override;

    void CellChanged(ObsInterpTable*, int, int, double) override;
    void RowValueChanged(ObsInterpTable*, int, double) override;
    void ColumnValueChanged(ObsInterpTable*, int, double) override;
    void TableCleared(ObsInterpTable*) override;
    void BeginUpdate(ObsInterpTable*) override { suspended = true; }
    void EndUpdate(ObsInterpTable*) override;
    void Rebuild();

    ObsInterpTable* observed = nullptr;
    bool suspended = false;
};

/// Edits a list of values (point k is (k, value k)) in a table beside an
/// optional plot, behind File and Edit menus. The function is the caller's.
class Z3DScalarFunc : public Z3DMenuedDialog {
    FXDECLARE(Z3DScalarFunc)
protected:
    Z3DScalarFunc() = default;

public:
    enum { ID_OPEN = FX::FXDialogBox::ID_LAST, ID_SAVE, ID_SAVE_AS, ID_ACCEPT_ASKING, ID_TOGGLE_EDIT, ID_LAST };
    /// Option bit 2 makes the plot's y axis logarithmic.
    static constexpr FX::FXuint kLogY = 2;

    Z3DScalarFunc(ObsInterpFunc* function, FX::FXWindow* owner, const ZTools::String& title,
                  const ZTools::String& legendText, const ZTools::String& caption, bool withPlot,
                  FX::FXuint options = FX::DECOR_TITLE | FX::DECOR_BORDER, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10,
                  FX::FXint padTop = 10, FX::FXint padBottom = 10, FX::FXint hSpacing = 10,
                  FX::FXint vSpacing = 10);
    ~Z3DScalarFunc() override;

    /// The points of the plot's curve (the function's points); needs a plot.
    const ZTools::List<ZTools::Pair<double, double>>& PlotPoints() const;

    long OnOpen(FX::FXObject*, FX::FXSelector, void*);
    long OnSave(FX::FXObject*, FX::FXSelector, void*);
    long OnSaveAs(FX::FXObject*, FX::FXSelector, void*);
    long OnAccept(FX::FXObject*, FX::FXSelector, void*);
    long OnToggleEdit(FX::FXObject*, FX::FXSelector, void*);

    ObsInterpFunc* function = nullptr;
    bool editable = true;
    ZTools::String currentFileName;
    Z3DObsgScalarTbl* table = nullptr;
    Z3DObsgInterpFuncPlot* plot = nullptr;
    std::unique_ptr<Z3DObsgInterpFuncMonitor> monitor;
    bool withPlot = false;
};
