#pragma once
// The scatter data editor: (x, y) points in the order given, shown in a table
// beside a plot, read and written as text, with seven curve fits whose form
// and coefficients the caller takes back.
#include "gui/dialogs/materials/ObsFunctions.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/MenuedDialog.h"
#include "gui/plots/XYPlot.h"

#include "base/String.h"

#include <fx.h>

#include <memory>

/// Tells every observer that the points changed, inside one update bracket.
void NotifyScatterChanged(ObsScatterFunc* data);
/// Tells every observer that the point was appended.
void NotifyScatterAdded(ObsScatterFunc* data, const ZTools::UPair<double>& point);
void NotifyScatterBegin(ObsScatterFunc* data);
void NotifyScatterEnd(ObsScatterFunc* data);

/// The points as (x, y) rows, with an entry row for a new point.
class Z3DObsgScatterFuncTbl : public Z3DFloatTable, public ScatterFuncObserver {
    FXDECLARE(Z3DObsgScatterFuncTbl)
protected:
    Z3DObsgScatterFuncTbl() = default;

public:
    Z3DObsgScatterFuncTbl(FX::FXComposite* parent, ObsScatterFunc* data, const ZTools::String& xLabel,
                          const ZTools::String& yLabel, FX::FXObject* target = nullptr, FX::FXSelector selector = 0,
                          FX::FXuint options = 0);
    ~Z3DObsgScatterFuncTbl() override;

    void Refill();
    void acceptInput(FX::FXbool notify = FALSE) override;
    void PointChanged(ObsScatterFunc*, int index, const ZTools::UPair<double>& point) override;
    void PointAdded(ObsScatterFunc*, const ZTools::UPair<double>& point) override;
    void BeginUpdate(ObsScatterFunc*) override { inUpdate = true; }
    void EndUpdate(ObsScatterFunc*) override;

    ObsScatterFunc* data = nullptr;
    ZTools::String xLabel;
    ZTools::String yLabel;
    bool inUpdate = false;
    /// 0 nothing pending, 1 an x was typed into the entry row, 2 a y.
    int entryState = 0;
};

/// Curve 0 shows the points as markers; curve 1 holds a fitted curve.
class Z3DObsgScatterFuncPlot : public Z3DMXYPlot, public ScatterFuncObserver {
    FXDECLARE(Z3DObsgScatterFuncPlot)
protected:
    Z3DObsgScatterFuncPlot() = default;

public:
    Z3DObsgScatterFuncPlot(FX::FXComposite* parent, ObsScatterFunc* data, const ZTools::String& xLabel,
                           const ZTools::String& yLabel, const ZTools::String& legendText, FX::FXuint options = 0,
                           FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DObsgScatterFuncPlot() override;

    void PointChanged(ObsScatterFunc*, int, const ZTools::UPair<double>&) override;
    void PointAdded(ObsScatterFunc*, const ZTools::UPair<double>&) override;
    void BeginUpdate(ObsScatterFunc*) override { inUpdate = true; }
    void EndUpdate(ObsScatterFunc*) override;
    void Rebuild();

    ObsScatterFunc* data = nullptr;
    bool inUpdate = false;
};

class Z3DObsgScatterFuncMonitor : public ScatterFuncObserver {
public:
    explicit Z3DObsgScatterFuncMonitor(ObsScatterFunc* data);
    ~Z3DObsgScatterFuncMonitor() override;
    void PointChanged(ObsScatterFunc*, int, const ZTools::UPair<double>&) override { changed = true; }
    void PointAdded(ObsScatterFunc*, const ZTools::UPair<double>&) override { changed = true; }
    void BeginUpdate(ObsScatterFunc*) override {}
    void EndUpdate(ObsScatterFunc*) override {}

    ObsScatterFunc* data = nullptr;
    bool changed = false;
};

class Z3DScatterFunc : public Z3DMenuedDialog {
    FXDECLARE(Z3DScatterFunc)
protected:
    Z3DScatterFunc() = default;

public:
    enum {
        ID_OPEN = FX::FXDialogBox::ID_LAST,
        ID_SAVE,
        ID_SAVE_AS,
        ID_TOGGLE_EDIT,
        ID_ACCEPT_ASKING,
        ID_FIT_LINEAR,
        ID_FIT_QUADRATIC,
        ID_FIT_CUBIC,
        ID_FIT_POWER,
        ID_FIT_POWER_PLUS_C,
        ID_FIT_POWER2,
        ID_FIT_EXPONENTIAL,
        ID_LAST
    };
    /// Option bits 1 and 2 make the plot's x and y axes logarithmic.
    static constexpr FX::FXuint kLogX = 1;
    static constexpr FX::FXuint kLogY = 2;

    Z3DScatterFunc(ObsScatterFunc* data, FX::FXWindow* owner, const ZTools::String& xLabel,
                   const ZTools::String& yLabel, const ZTools::String& legendText, const ZTools::String& title,
                   bool withPlot = true, FX::FXuint options = FX::DECOR_TITLE | FX::DECOR_BORDER, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 10,
                   FX::FXint padRight = 10, FX::FXint padTop = 10, FX::FXint padBottom = 10,
                   FX::FXint hSpacing = 10, FX::FXint vSpacing = 10);
    ~Z3DScatterFunc() override;

    /// The points of the plot's data curve (the edited points); needs a plot.
    const ZTools::List<ZTools::Pair<double, double>>& PlotPoints() const;
    /// Repeats the fit named by FitFamily and FitForm; any other pair does nothing.
    void Refit();

    long OnOpen(FX::FXObject*, FX::FXSelector, void*);
    long OnSave(FX::FXObject*, FX::FXSelector, void*);
    long OnSaveAs(FX::FXObject*, FX::FXSelector, void*);
    long OnToggleEdit(FX::FXObject*, FX::FXSelector, void*);
    long OnAccept(FX::FXObject*, FX::FXSelector, void*);
    long OnFit(FX::FXObject*, FX::FXSelector, void*);

    ObsScatterFunc* data = nullptr;
    bool editable = true;
    ZTools::String currentFileName;
    Z3DObsgScatterFuncTbl* table = nullptr;
    Z3DObsgScatterFuncPlot* plot = nullptr;
    std::unique_ptr<Z3DObsgScatterFuncMonitor> monitor;
    bool withPlot = false;
    /// -1 no fit, 0 polynomial, 1 nonlinear.
    int FitFamily = -1;
    /// Polynomial: 0 linear, 1 quadratic, 2 cubic; nonlinear: 0 power law,
    /// 1 power law + c, 2 two-term power law, 3 exponential + c; -1 none or failed.
    int FitForm = -1;
    ZTools::List<double> FitCoefficients;
    int FitCoefficientCount = 0;

private:
    void FitPolynomial(int order, const char* label);
    void FitNonlinear(int form);
    void ShowFit(const ZTools::List<ZTools::UPair<double>>& samples, const char* label, double r);
    void ShowFitError(const char* label);
};
