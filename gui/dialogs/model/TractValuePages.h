#pragma once
// The constant-pressure and polynomial pages of the crack-face traction
// wizards: a single pressure on the whole crack face, and a traction along a
// force direction that varies as a polynomial along a second direction.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

class Z3DRleIcon;

/// "ConstP": registers press_value.
class ConstPressPanel : public Z3DWizardPanel {
    FXDECLARE(ConstPressPanel)
protected:
    ConstPressPanel() = default;

public:
    ConstPressPanel(FX::FXComposite* parent, Z3DVsWizard* wizard);
    ~ConstPressPanel() override;
    /// "Temp" for a new load step of a model with temperatures, else the end.
    int SuccessorIndex() override;

    Z3DVsWizard* wizard = nullptr;
    ZTools::ObsValue<double> pressure{0.0};
};

/// "Poly1D": t = b/|b| (a0 + a1 u + ...), u = c/|c| . (x - x0). Registers
/// the nine vector components, the order and the coefficient list.
class Polynomial1DPressPanel : public Z3DWizardPanel, public ZTools::IntObserver {
    FXDECLARE(Polynomial1DPressPanel)
protected:
    Polynomial1DPressPanel() = default;

public:
    Polynomial1DPressPanel(FX::FXComposite* parent, Z3DVsWizard* wizard);
    ~Polynomial1DPressPanel() override;

    /// The table shows the stored coefficients again (typed cells that were
    /// not committed are dropped).
    void OnEnter() override;
    /// b and c are not zero, the order lies in 0 to 30 and every row is
    /// filled; the warning icons show what is missing.
    bool IsComplete() override;
    /// Stores one coefficient per row (a text that is no number reads 0).
    void OnNext() override;
    int SuccessorIndex() override;
    /// The order changed: the table takes its rows, keeping the typed texts.
    void OnOrderChanged(int order);
    void OnChange(int value, int id) override { (void)id; OnOrderChanged(value); }
    /// Sizes and labels the table for the current order; the cells are emptied.
    void RebuildTable();
    /// The rows the table has for the current order (at most 31).
    int RowCount() const;

    Z3DVsWizard* wizard = nullptr;
    ZTools::ObsValue<double> forceX{0.0}, forceY{0.0}, forceZ{0.0};
    ZTools::ObsValue<double> variationX{0.0}, variationY{0.0}, variationZ{0.0};
    ZTools::ObsValue<double> originX{0.0}, originY{0.0}, originZ{0.0};
    ZTools::ObsValue<int> order{0};
    ZTools::List<double> coefficients;
    FX::FXTable* table = nullptr;
    FX::FXLabel* forceWarning = nullptr;
    FX::FXLabel* variationWarning = nullptr;
    FX::FXLabel* tableWarning = nullptr;

private:
    std::unique_ptr<Z3DRleIcon> warningIcon;
    bool orderChangedBefore = false;
};
