#pragma once
// The growth plan wizard of an automatic growth analysis: how far each
// growth step goes (constant, linear or user-defined increments in the unit
// of the extension type) and, for fatigue growth, when the analysis stops.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class GrowthParams;
class GrowthPlan;
} // namespace ZTools

class Z3DFloatTable;

/// The page "Plan". Its values are its own; the wizard's accessors copy them
/// to and from a GrowthPlan.
class GrowthPlanPanel : public Z3DWizardPanel {
    FXDECLARE(GrowthPlanPanel)
protected:
    GrowthPlanPanel() = default;

public:
    enum { ID_DEFINE_STEPS = FX::FXHorizontalFrame::ID_LAST, ID_READ_STEPS, ID_LAST };

    GrowthPlanPanel(FX::FXComposite* parent, const ZTools::GrowthParams& params);
    ~GrowthPlanPanel() override;

    /// User-defined increments need at least one step.
    bool IsComplete() override;
    void SetPlan(const ZTools::GrowthPlan& plan);
    /// Writes the page's values into the plan; unticked limits keep the
    /// plan's values and max steps is only ever raised.
    void GetPlan(ZTools::GrowthPlan& plan) const;
    /// Shows the user steps in the read-only table in place of the buttons.
    void ShowStepTable();

    long onCmdDefineSteps(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReadSteps(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool> full_schedule{false};
    ZTools::ObsValue<bool> critical_k{false};
    ZTools::ObsValue<bool> threshold_k{false};
    ZTools::ObsValue<bool> extension_failure{false};
    ZTools::ObsValue<bool> use_max_steps{false};
    ZTools::ObsValue<bool> use_max_cycles{false};
    ZTools::ObsValue<bool> use_max_time{false};
    ZTools::ObsValue<bool> use_max_depth{false};
    ZTools::ObsValue<double> max_cycles{0.0};
    ZTools::ObsValue<double> max_time{0.0};
    ZTools::ObsValue<double> max_depth{0.0};
    ZTools::ObsValue<int> num_steps{0};
    ZTools::ObsValue<int> step_type{0};
    ZTools::ObsValue<double> const_step_size{0.0};
    ZTools::ObsValue<double> lin_step_start{0.0};
    ZTools::ObsValue<double> lin_step_inc{0.0};
    ZTools::List<double> user_steps;

    int extension_type = 0;
    int visible_rows = 10;
    /// The termination criteria's boxes, in the order of the grid; empty
    /// when the growth is not fatigue growth.
    ZTools::List<FX::FXCheckButton*> criteriaButtons;
    FX::FXGroupBox* criteriaGroup = nullptr;
    FX::FXGroupBox* incrementGroup = nullptr;
    FX::FXHorizontalFrame* buttonsRow = nullptr;
    FX::FXHorizontalFrame* tableRow = nullptr;
    Z3DFloatTable* stepTable = nullptr;
    FX::FXButton* defineButton = nullptr;
    FX::FXButton* readButton = nullptr;
    FX::FXButton* editButton = nullptr;
    std::unique_ptr<FX::FXIcon> icon;
};

/// One page, "Plan", finished with Finish.
class GrowthPlanWizard : public Z3DWizard {
    FXDECLARE(GrowthPlanWizard)
protected:
    GrowthPlanWizard() = default;

public:
    GrowthPlanWizard(FX::FXWindow* owner, const FX::FXString& title, const ZTools::GrowthParams& params);

    void SetPlan(const ZTools::GrowthPlan& plan) { panel->SetPlan(plan); }
    void GetPlan(ZTools::GrowthPlan& plan) const { panel->GetPlan(plan); }

    GrowthPlanPanel* panel = nullptr;
};
