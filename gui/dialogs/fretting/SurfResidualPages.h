#pragma once
// The surface residual stress pages of the fretting nucleation wizard: the
// residual stress as a function of the distance from the treated surface,
// and the model surfaces that carry it, picked in a 3-D view.
#include "base/InterpFunc.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

namespace ZTools {
class FemModel;
}
namespace Z3DView {
struct ViewState;
}
class SelectSurface;
class Z3DInterpFunc;

/// "SelectResidual": the stress over distance, kept as "surf_dist_func".
class SurfResidualPanel : public Z3DWizardPanel {
    FXDECLARE(SurfResidualPanel)
protected:
    SurfResidualPanel() = default;

public:
    SurfResidualPanel(FX::FXComposite* parent, Z3DWizard* wizard);

    /// The editor shows the kept function, when it has points.
    void OnEnter() override;
    /// The editor holds a point at a distance of 0 or more.
    bool IsComplete() override;
    /// The editor's function is kept.
    void OnNext() override;

    Z3DWizard* wizard = nullptr;
    ZTools::InterpFunc function;
    Z3DInterpFunc* editor = nullptr;
};

/// "SelectResidualSurface": the treated faces, picked with Shift+click; the
/// faces wholly on the cut node sets cannot be picked.
class SurfResidualSelectPanel : public Z3DWizardPanel {
    FXDECLARE(SurfResidualSelectPanel)
protected:
    SurfResidualSelectPanel() = default;

public:
    SurfResidualSelectPanel(FX::FXComposite* parent, Z3DWizard* wizard, const Z3DView::ViewState& viewState,
                            const ZTools::FemModel* model);

    /// The wizard's message line tells how to pick; the view takes the keys.
    void OnEnter() override;
    void OnNext() override;
    void OnBack() override;
    /// 1 ("NucleationScale") for averaged stresses, else 0 ("Contour").
    int SuccessorIndex() override;

    /// The picked faces as element id × 10 + local face number; the list is emptied first.
    void SelectedFaceCodes(ZTools::List<int>& codes) const;

    Z3DWizard* wizard = nullptr;
    SelectSurface* view = nullptr;

private:
    void Leave();
};
