#pragma once
// The editor of one crack growth-rate model: its equation, label,
// description and units, and a value area laid out by a helper chosen from
// the model's kind and forms. The panel edits a copy; the caller takes the
// edited copy through ModelSlot after acceptance, so a cancelled edit never
// touches the caller's model.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/loads/GrowthModState.h"
#include "gui/framework/Wizard.h"
#include "records/CrackGrowthRate.h"

#include <fx.h>

#include <memory>

class GrowthModHelper;
class Z3DEnableGroupBase;

class GrowthModPanel : public Z3DWizardPanel, public ZTools::IntObserver, public GrowthModState {
    FXDECLARE(GrowthModPanel)
protected:
    GrowthModPanel() = default;

public:
    enum {
        ID_TABLE = 54,
        ID_PLOT = 55,
        ID_FULL_EQUATIONS = 56,
        ID_EDIT_YIELD_STRESS = 59,
        ID_READ_FILE = 60,
    };
    /// Observer ids of the two row counts.
    static constexpr int kRowCountId = 57;
    static constexpr int kSecondCountId = 61;

    explicit GrowthModPanel(FX::FXComposite* parent);
    ~GrowthModPanel() override;

    /// Edits a copy of the model (which must have an equation) in the layout
    /// its kind and forms choose; an earlier copy and layout are dropped.
    void SetModel(const ZTools::GrowthModelData& source);
    /// The panel's owning pointer: after acceptance the caller swaps it with
    /// its own, so the edited model moves out and the caller's old one dies.
    std::unique_ptr<ZTools::GrowthModelData>* ModelSlot() { return &model; }
    /// Writes the widgets into the working copy; false without a model.
    bool CopyToModel();
    /// The FE model's units: a line under the units says how they are
    /// converted while the model's units differ from them.
    void SetReferenceUnits(const ZTools::Units& femUnits);
    /// Resizes the dialog holding the panel; the first unforced request only
    /// arms the resizing, so building a layout does not jump the window.
    void Relayout(bool force);

    bool IsComplete() override;
    void OnNext() override;
    void OnBack() override;
    bool CanAccept() override;
    void OnChange(int value, int id) override;

    long OnPlot(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnFullEquations(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnEditYieldStress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnReadDataFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    // GrowthModState
    FX::FXWindow* Window() override { return this; }

    // The layout helper, the dialog resizing and the enable groups; the
    // rest of what the layouts work on is the GrowthModState part.
    std::unique_ptr<GrowthModHelper> helper;
    bool relayoutArmed = false;
    // After the values they observe, so that they leave them first.
    std::unique_ptr<Z3DEnableGroupBase> plotGroup;
    std::unique_ptr<Z3DEnableGroupBase> yieldConstantGroup;
    std::unique_ptr<Z3DEnableGroupBase> yieldTableGroup;

private:
    /// Every widget group as the constructor left it, so that a layout never
    /// inherits what an earlier model's layout showed.
    void ResetGroups();
};
