#pragma once
// The editing parts of a two-variable function (a family of curves y(x), one
// per key): the observable function and the curve selector, point table,
// plot and change monitor that watch it. Every change is followed by one
// NotifyAll, after which each part rebuilds itself from the whole function.
#include "gui/framework/FloatTableWidgets.h"
#include "gui/plots/XYPlot.h"

#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

class ObsInterpFunc2D;

class InterpFunc2DObserver {
public:
    virtual ~InterpFunc2DObserver() = default;
    virtual void PointChanged(ObsInterpFunc2D* function, int curve, int point, double x, double key, double y) = 0;
    virtual void Cleared(ObsInterpFunc2D* function) = 0;
    virtual void BeginUpdate(ObsInterpFunc2D* function) = 0;
    virtual void EndUpdate(ObsInterpFunc2D* function) = 0;
};

class ObsInterpFunc2D {
public:
    void AddObserver(InterpFunc2DObserver* observer) { observers.Append(observer); }
    /// Takes out the first registration of the observer.
    void RemoveObserver(InterpFunc2DObserver* observer);
    /// Tells each observer the whole function (bracketed unless an update is open).
    void NotifyAll();
    void BeginUpdate();
    void EndUpdate();
    /// Removes every curve and key; the flags stay.
    void ClearCurves();
    /// Takes point `point` out of curve `curve`; the curve stays, even when empty.
    void RemovePoint(int curve, int point);

    ZTools::InterpFunc2D function;
    ZTools::List<InterpFunc2DObserver*> observers;
    bool updateOpen = false;
};

/// The curve chooser: "key = value" per curve and, while editing is allowed,
/// an item that asks for the key of a new curve and sends it to the target.
class Z3DObsgInterpFunc2DCombo : public FX::FXComboBox,
                                 public InterpFunc2DObserver,
                                 public ZTools::IntObserver,
                                 public ZTools::BoolObserver {
    FXDECLARE(Z3DObsgInterpFunc2DCombo)
protected:
    Z3DObsgInterpFunc2DCombo() = default;

public:
    /// The longest key label the new-key prompt shows.
    static constexpr int kPromptLabelLength = 26;

    Z3DObsgInterpFunc2DCombo(FX::FXComposite* parent, ObsInterpFunc2D* function, ZTools::ObsValue<int>* current,
                             ZTools::ObsValue<bool>* editable, const ZTools::String& keyLabel, int columns,
                             FX::FXObject* target = nullptr, FX::FXSelector selector = 0, FX::FXuint options = 0,
                             FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                             FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                             FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DObsgInterpFunc2DCombo() override;

    void Rebuild();
    void PointChanged(ObsInterpFunc2D*, int, int, double, double, double) override;
    void Cleared(ObsInterpFunc2D*) override;
    void BeginUpdate(ObsInterpFunc2D*) override { inUpdate = true; }
    void EndUpdate(ObsInterpFunc2D*) override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;
    long onListClicked(FX::FXObject*, FX::FXSelector, void*);

    ObsInterpFunc2D* function = nullptr;
    ZTools::ObsValue<int>* current = nullptr;
    ZTools::ObsValue<bool>* editable = nullptr;
    ZTools::String keyLabel;
    bool addItemPresent = false;
    bool inUpdate = false;

private:
    void AddKeyItems();
};

/// The current curve's points as (x, y) rows and an entry row for a new point.
class Z3DObsgInterpFunc2DTbl : public Z3DFloatTable, public InterpFunc2DObserver, public ZTools::IntObserver {
    FXDECLARE(Z3DObsgInterpFunc2DTbl)
protected:
    Z3DObsgInterpFunc2DTbl() = default;

public:
    Z3DObsgInterpFunc2DTbl(FX::FXComposite* parent, ObsInterpFunc2D* function, ZTools::ObsValue<int>* current,
                           const ZTools::String& xLabel, const ZTools::String& keyLabel,
                           const ZTools::String& yLabel, FX::FXObject* target = nullptr, FX::FXSelector selector = 0,
                           FX::FXuint options = 0);
    ~Z3DObsgInterpFunc2DTbl() override;

    void Refill();
    void acceptInput(FX::FXbool notify = FALSE) override;
    void PointChanged(ObsInterpFunc2D*, int, int, double, double, double) override {}
    void Cleared(ObsInterpFunc2D*) override {}
    void BeginUpdate(ObsInterpFunc2D*) override { inUpdate = true; }
    void EndUpdate(ObsInterpFunc2D*) override;
    void OnChange(int value, int id) override;

    ObsInterpFunc2D* function = nullptr;
    ZTools::ObsValue<int>* current = nullptr;
    ZTools::String xLabel;
    ZTools::String keyLabel;
    ZTools::String yLabel;
    bool inUpdate = false;
    /// 0 nothing pending, 1 an x was typed into the entry row, 2 a y.
    int entryState = 0;

private:
    /// The current curve, or null when the function has none.
    const ZTools::InterpFunc* CurrentCurve() const;
};

/// Every curve of the function, alike.
class Z3DObsgInterpFunc2DPlot : public Z3DMXYPlot, public InterpFunc2DObserver, public ZTools::IntObserver {
    FXDECLARE(Z3DObsgInterpFunc2DPlot)
protected:
    Z3DObsgInterpFunc2DPlot() = default;

public:
    Z3DObsgInterpFunc2DPlot(FX::FXComposite* parent, ObsInterpFunc2D* function, ZTools::ObsValue<int>* current,
                            const ZTools::String& xLabel, const ZTools::String& yLabel,
                            const ZTools::String& legendText, FX::FXuint options = 0, FX::FXint x = 0,
                            FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DObsgInterpFunc2DPlot() override;

    void Rebuild();
    void PointChanged(ObsInterpFunc2D*, int, int, double, double, double) override;
    void Cleared(ObsInterpFunc2D*) override;
    void BeginUpdate(ObsInterpFunc2D*) override { inUpdate = true; }
    void EndUpdate(ObsInterpFunc2D*) override;
    void OnChange(int, int) override { Rebuild(); }

    ObsInterpFunc2D* function = nullptr;
    ZTools::ObsValue<int>* current = nullptr;
    ZTools::String legendText;
    bool inUpdate = false;
};

class Z3DObsgInterpFunc2DMonitor : public InterpFunc2DObserver {
public:
    explicit Z3DObsgInterpFunc2DMonitor(ObsInterpFunc2D* function);
    ~Z3DObsgInterpFunc2DMonitor() override;
    void PointChanged(ObsInterpFunc2D*, int, int, double, double, double) override { changed = true; }
    void Cleared(ObsInterpFunc2D*) override { changed = true; }
    void BeginUpdate(ObsInterpFunc2D*) override {}
    void EndUpdate(ObsInterpFunc2D*) override {}

    ObsInterpFunc2D* function = nullptr;
    bool changed = false;
};
