#pragma once
// The crack growth parameter wizard: growth type, kink angle model, then the
// subcritical or the quasi-static growth parameters, each on its own modal
// page. The openers load it from a growth parameter record, run it and copy
// the result back only when it finished.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/Wizard.h"
#include "records/GrowthParams.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"

#include <fx.h>

class LifePanel;
class QuasiStaticPanel;

namespace ZTools {
class CrackGrowthData;
}

/// The record the wizard's pages edit.
struct GrowthParamWizardData {
    /// A loaded user extension defines on_new_point.
    ZTools::ObsValue<bool> userGrowthAvailable{false};
    /// 0 subcritical, 1 quasi-static, 2 user defined.
    ZTools::ObsValue<int> growthType{0};
    /// 1 MTS, 2 MSS, 3 generalized, 4 strain energy release rate, 5 planar, 6 user; 0 unset.
    ZTools::ObsValue<int> kinkCriterion{0};
    /// 0 delta K, 1 Kmax.
    ZTools::ObsValue<int> kinkParameter{0};
    /// A loaded user extension defines on_kink_angle.
    ZTools::ObsValue<bool> userKinkAvailable{false};
    ZTools::ObsValue<double> etaII{0.0};
    ZTools::ObsValue<double> etaIII{0.0};
    /// The crack growth resistance is anisotropic.
    ZTools::ObsValue<bool> anisoTough{false};
    /// The toughness values, in the order of the toughness dialog's rows.
    ZTools::List<double> anisoValues;
    ZTools::ObsValue<double> quasiStaticN{0.0};
    ZTools::ObsValue<int> equivType{0};
    ZTools::ObsValue<int> equivSign{0};
    ZTools::ObsValue<double> gammaII{0.0};
    ZTools::ObsValue<double> gammaIII{0.0};
    ZTools::LoadStepList quasiStaticLoads;
    /// A complete parameter file was read: Finish hands back fileParams unchanged.
    bool readFromFile = false;
    /// The parameters last read from a file on the growth type page.
    ZTools::GrowthParams fileParams;
    /// The load step map of quasiStaticLoads.
    ZTools::LoadStepMap quasiStaticStepMap;
    /// The kink angle is limited.
    ZTools::ObsValue<bool> kinkLimit{false};
    /// The limit in degrees (the record keeps radians).
    ZTools::ObsValue<double> maxKinkAngle{0.0};
};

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
