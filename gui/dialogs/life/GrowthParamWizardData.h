#pragma once
// The record the pages of the crack growth parameter wizard edit; the pages
// see the record, not the wizard that shows them.
#include "base/List.h"
#include "base/ObsValue.h"
#include "records/GrowthParams.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"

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
