#pragma once
// The fretting nucleation wizard: the criterion, its parameters and the
// stress averaging, an optional surface residual stress, the averaging
// length and the preview of the nucleation contours, over the command's
// copies of the model, its results and the core's fretting record.
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/fretting/NucleationPages.h"
#include "gui/framework/GlPanels.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class FemModel;
class FemResults;
class GeomRecon;
class MeshTools;
} // namespace ZTools
namespace ZCore {
struct FrettingState;
}
namespace Z3DView {
class DisplayManager;
}
class Z3DRadioButtonObs;
class EquivalentStressPanel;
class CriticalShearStressPanel;
class SmithWatsonTopperPanel;
class RuizPanel;
class ModifiedSWTPanel;
class SurfResidualPanel;
class SurfResidualSelectPanel;
class NucleationScalePanel;
class FrettingContourPanel;

/// "NucleationPanel": which of the five criteria ("nucleation_model") and
/// the report file ("save_to_file").
class NucleationModelPanel : public Z3DWizardPanel {
    FXDECLARE(NucleationModelPanel)
protected:
    NucleationModelPanel() = default;

public:
    /// The criteria the results cannot feed are disabled: without nodal
    /// strain the two SWT ones, without nodal stress all but Ruiz-Chen,
    /// which is then chosen.
    NucleationModelPanel(FX::FXComposite* parent, Z3DWizard* wizard, const ZTools::FemResults* results);

    /// The chosen criterion leads to its page.
    int SuccessorIndex() override;
    /// The model type (5 for a value outside 0 to 4) and the report file.
    void GetModel(int& modelType, ZTools::String& saveFile) const;

    ZTools::ObsValue<int> nucleation_model;
    ZTools::ObsValue<ZTools::String> save_to_file;
    /// In model type order.
    Z3DRadioButtonObs* buttons[5] = {};
};

class FrettingNucleationWizard : public Z3DGlWizard, public NucleationSource {
    FXDECLARE(FrettingNucleationWizard)
protected:
    FrettingNucleationWizard() = default;

public:
    /// Builds every page; the display and the geometry are cloned for the
    /// two 3-D pages (the clones die with the wizard), the rest is borrowed.
    FrettingNucleationWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                             const Z3DView::DisplayManager& display, const ZTools::GeomRecon* geometry,
                             const ZTools::FemModel* model, const ZTools::FemResults* results,
                             ZTools::MeshTools* tools, ZCore::FrettingState* state);
    ~FrettingNucleationWizard() override;

    /// The model type and report file, the averaging kind (0, 1 or 2), the
    /// criterion page's parameters and always "scale" and "rotate", and the
    /// residual flag.
    NucleationSettings GetSettings() const override;
    /// The residual stress over depth and the picked faces' codes (the list
    /// emptied first).
    void GetResidual(ZTools::InterpFunc& function, ZTools::List<int>& faceCodes) const override;
    Z3DGlWizard* Wizard() override { return this; }

    double initial_length_scale = 0.001;
    ZTools::ObsValue<int> do_averaging;
    ZTools::ObsValue<bool> add_residual;

    ZCore::FrettingState* state = nullptr;
    std::unique_ptr<Z3DView::DisplayManager> scaleDisplay;
    std::unique_ptr<Z3DView::DisplayManager> contourDisplay;
    std::unique_ptr<ZTools::GeomRecon> scaleGeometry;
    std::unique_ptr<ZTools::GeomRecon> contourGeometry;

    NucleationModelPanel* modelPanel = nullptr;
    EquivalentStressPanel* equivalentStress = nullptr;
    CriticalShearStressPanel* criticalShear = nullptr;
    SmithWatsonTopperPanel* smithWatsonTopper = nullptr;
    RuizPanel* ruiz = nullptr;
    ModifiedSWTPanel* modifiedSwt = nullptr;
    SurfResidualPanel* residualPanel = nullptr;
    SurfResidualSelectPanel* residualSelectPanel = nullptr;
    NucleationScalePanel* scalePanel = nullptr;
    FrettingContourPanel* contourPanel = nullptr;
};
