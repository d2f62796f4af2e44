#pragma once
// The grow crack wizard: grows the current crack by one step. Its first page
// previews the extension and the fitted new fronts, its second the
// crack-front template along them. Both pages work on the wizard's own
// copies of the model display, the geometry reconstruction, the crack
// growth history and the front fitter; the task that runs it reads the
// chosen settings back and grows the crack through the core.
#include "base/List.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/FitFrontParams.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class CrackGrowthData;
class FemModel;
class FemResults;
class FlawFront;
class FlawGeometry;
class GeomRecon;
class GrowthParams;
class GrowthVariables;
} // namespace ZTools
class GrowthDialogWriteCallback;
class GrowthDisplayPanel;
class GrowthWizardApplication;
class TemplateDisplayPanel;

class GrowNowWizard : public Z3DGlWizard {
    FXDECLARE(GrowNowWizard)
protected:
    GrowNowWizard() = default;

public:
    using FitData = ZTools::FitFrontParams::FitData;

    /// Copies the display (once per page), the geometry reconstruction (once
    /// per page) and the growth data; takes the fitter and the callback. Opens
    /// on the saved view "(crack)" when there is one.
    GrowNowWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                  const Z3DView::DisplayManager& modelDisplay, NodeCoordHandler* nodeHandler,
                  const ZTools::GeomRecon* geomRecon, const ZTools::FemModel* femModel,
                  const ZTools::FemResults* femResults, const ZTools::CrackGrowthData& growthData,
                  std::unique_ptr<ZTools::FlawFront> fitter, GrowthWizardApplication* app,
                  std::unique_ptr<GrowthDialogWriteCallback> writeCallback, int numLoadSteps, bool appFlag);
    ~GrowNowWizard() override;

    /// Loads both pages and computes the extensions; false when none result
    /// (the engineer has been told why). Growth-model errors pass on as
    /// ExceptBase codes 182, 183 and 184.
    bool SetGrowthInput(const ZTools::List<FitData>& fits, const ZTools::GrowthParams& params,
                        const ZTools::GrowthVariables& variables, const Msh3D::MeshParams& meshParams,
                        const ZTools::TemplateParams& templateParams, int unitsWord,
                        const ZTools::List<bool>& closedFronts);
    /// The current crack (not owned); it must outlive the run.
    void SetFlawGeometry(const ZTools::FlawGeometry* flaw);
    /// The settings chosen, after a finished run. The variables keep what the
    /// caller passed but for the step values the page edits.
    void GetGrowthResult(ZTools::List<FitData>& fits, ZTools::GrowthParams& params,
                         ZTools::GrowthVariables& variables, Msh3D::MeshParams& meshParams,
                         ZTools::TemplateParams& templateParams, int& unitsWord);

    std::unique_ptr<Z3DView::DisplayManager> firstDisplay;
    std::unique_ptr<ZTools::GeomRecon> firstGeomRecon;
    std::unique_ptr<Z3DView::DisplayManager> secondDisplay;
    std::unique_ptr<ZTools::GeomRecon> secondGeomRecon;
    std::unique_ptr<ZTools::CrackGrowthData> growthData;
    std::unique_ptr<ZTools::FlawFront> fitter;
    GrowthDisplayPanel* displayPage = nullptr;
    TemplateDisplayPanel* templatePage = nullptr;
};
