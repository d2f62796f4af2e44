#pragma once
// The crack growth parameter wizard: growth type, kink angle model, then the
// subcritical or the quasi-static growth parameters, each on its own modal
// page. The openers load it from a growth parameter record, run it and copy
// the result back only when it finished.
#include "gui/dialogs/life/GrowthParamWizardData.h"
#include "gui/framework/Wizard.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <fx.h>

class LifePanel;
class QuasiStaticPanel;

namespace ZTools {
class CrackGrowthData;
}

/// The growth parameter wizard.
class GrowthParamWizard : public Z3DVsWizard {
public:
    /// availableSolvers: bits 2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 Sierra, 32
    /// Tarmek, passed on to the pages. allowCftSteps: the load step choosers
    /// may add a step of outside crack-face tractions. showTypePage: start on
    /// the growth type page.
    GrowthParamWizard(FX::FXWindow* owner, int availableSolvers, int solverCode, ZTools::CrackGrowthData* crackData,
                      const ZTools::LoadStepMap* stepMap, bool allowCftSteps, bool showTypePage);
    /// Destroys the pages before the record their widgets observe.
    ~GrowthParamWizard() override;

    /// Loads a record into the pages.
    void SetParams(const ZTools::GrowthParams& params);
    /// Writes the choices into a record; items the chosen kind of growth does
    /// not set keep their values.
    void GetParams(ZTools::GrowthParams& params);

    /// Every front of the latest crack step lies on a symmetry plane (also
    /// without crack steps or fronts).
    static bool AllFrontsSymmetric(const ZTools::CrackGrowthData* crackData);

    ZTools::LoadStepMap stepMap;
    int solverCode = 0;
    GrowthParamWizardData data;
    ZTools::CrackGrowthData* crackData = nullptr;
    bool allowCftSteps = false;
    LifePanel* lifePanel = nullptr;
    QuasiStaticPanel* quasiStaticPanel = nullptr;
    bool allSymmetric = true;
};
