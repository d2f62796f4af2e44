#pragma once
// The quasi-static page of the growth parameter wizard: the power-law
// exponent, the mixed-mode equivalent K and the load steps whose
// stress-intensity factors drive the growth.
#include "base/ObsValue.h"
#include "gui/dialogs/life/GrowthParamWizardData.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

class LoadStepDisplay;
class Z3DEnableGroupObs;

/// The page "qs": complete once at least one load step is selected.
class QuasiStaticPanel : public Z3DWizardPanel {
    FXDECLARE(QuasiStaticPanel)
protected:
    QuasiStaticPanel() = default;

public:
    /// allowCftSteps: the selector offers "Add CFT"; availableSolvers: the
    /// codes it offers for outside steps.
    QuasiStaticPanel(FX::FXComposite* parent, GrowthParamWizardData* data, bool allowCftSteps, int availableSolvers);
    ~QuasiStaticPanel() override;

    /// At least one load step is selected.
    bool IsComplete() override;

    GrowthParamWizardData* data = nullptr;
    ZTools::ObsValue<bool> stepsChanged{false};
    int availableSolvers = 0;
    LoadStepDisplay* loadSteps = nullptr;
    std::unique_ptr<Z3DEnableGroupObs> equivGroup;
};
