#pragma once
// The load interaction (retardation) model of subcritical growth: the
// generalized or the modified generalized Willenborg model with its one
// parameter, and the yield stress its plastic zone needs, constant or against
// temperature. The panel shows the model's equations beside the fields.
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

class Z3DEnableGroupObs;

/// The panel of the "Load sequence parameters" dialog.
class LoadSequenceOpts : public Z3DDialogPanel {
    FXDECLARE(LoadSequenceOpts)
protected:
    LoadSequenceOpts() = default;

public:
    enum { ID_EDIT_YIELD = 54 };

    explicit LoadSequenceOpts(FX::FXComposite* parent);
    ~LoadSequenceOpts() override;

    /// Loads the panel: algorithm 2 chooses the modified model, any other the
    /// generalized one; a yield stress of one point is its constant value
    /// (the temperature is dropped), of two or more a temperature table.
    void SetParams(int sequenceAlgorithm, double shutoffRatio, double phi0, const ZTools::InterpFunc& yieldStress);
    /// Reads the panel back: algorithm 1 or 2, both model parameters, and the
    /// table or the single point (1.0, constant yield stress).
    void GetParams(int& sequenceAlgorithm, double& shutoffRatio, double& phi0, ZTools::InterpFunc& yieldStress);
    /// A constant yield stress above 0, or a temperature table of at least one point.
    bool IsComplete() override;

    /// "Set/Edit": the yield stress table in the "Yield stress" dialog.
    long OnCmdEditYield(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// 0 generalized Willenborg, 1 modified generalized Willenborg.
    ZTools::ObsValue<int> willenborgModel{0};
    /// 0 constant yield stress, 1 temperature dependent.
    ZTools::ObsValue<int> yieldMode{0};
    ZTools::ObsValue<double> phi0{0.0};
    ZTools::ObsValue<double> shutoffRatio{0.0};
    ZTools::ObsValue<double> constantYield{0.0};
    /// (temperature, yield stress) points.
    ZTools::List<ZTools::UPair<double>> yieldTable;
    std::unique_ptr<Z3DEnableGroupObs> generalizedGroup;
    std::unique_ptr<Z3DEnableGroupObs> modifiedGroup;
    std::unique_ptr<Z3DEnableGroupObs> constantGroup;
    std::unique_ptr<Z3DEnableGroupObs> temperatureGroup;
    FX::FXButton* editYieldButton = nullptr;
};
