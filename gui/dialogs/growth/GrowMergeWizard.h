#pragma once
// The grow-and-merge wizard: grows the fronts of the newest crack step by
// one step and merges the fronts that grow into each other into one new
// front. Page "Disp" computes the growth, merges and previews; page "Templ"
// previews the crack-front template along the merged (and the one unmerged)
// front and edits the template and meshing parameters. The wizard works on
// copies of the caller's display, crack data and front fitter; its task
// command reads the result back and hands it to the core.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/dialogs/growth/GrowMergeDisplayPanel.h"
#include "gui/dialogs/growth/TemplateDisplayPanel.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/FitFrontParams.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class CrackGrowthData;
class FemModel;
class FlawFront;
class FlawGeometry;
} // namespace ZTools
namespace ZCore {
struct FrontMergeDescription;
}

/// Page "Templ": the template page of the growth wizards, drawing the
/// template along the merged (and the one unmerged) front instead of along
/// every fitted front, without the surface checks.
class MergeTemplateDisplayPanel : public TemplateDisplayPanel {
    FXDECLARE(MergeTemplateDisplayPanel)
protected:
    MergeTemplateDisplayPanel() = default;

public:
    MergeTemplateDisplayPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                              NodeCoordHandler* nodeHandler, const ZTools::CrackGrowthData* crackData,
                              ZTools::FlawFront* fitter);

    /// Takes the mean increment of the step; the first entry sets the
    /// radius (a fifth of the increment as a length, or 20 %), every entry
    /// one radius per front.
    void OnEnter() override;
    /// The templates along the merged and the unmerged front.
    void BuildPreview() override;
    /// The length a radius value stands for: a percentage of the increment
    /// with "% of crack increment", else the value.
    double RadiusLength(double value) const;

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Mean crack increment of the step.
    double increment = 0.0;

private:
    void DrawFrontTemplate(const ZTools::List<ZTools::Trivex>& centres, const ZTools::List<ZTools::Trivex>& normals,
                           double value);
};

class GrowMergeWizard : public Z3DGlWizard {
    FXDECLARE(GrowMergeWizard)
protected:
    GrowMergeWizard() = default;

public:
    /// Copies the display (twice, one per page) and the crack data, takes
    /// the fitter; starts from the named view "(crack)" when there is one.
    /// The FE model (may be null) is borrowed.
    GrowMergeWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::DisplayManager* display,
                    const Z3DView::ViewState& viewState, NodeCoordHandler* nodeHandler, const ZTools::FemModel* model,
                    const ZTools::CrackGrowthData* crackData, std::unique_ptr<ZTools::FlawFront> fitter,
                    int loadSteps);
    ~GrowMergeWizard() override;

    /// Loads both pages and computes the growth of the newest step (the fit
    /// list is not used). Throws ZTools::ExceptBase 182, 183 or 184 when the
    /// growth cannot be computed.
    void SetGrowthInput(const ZTools::List<ZTools::FitFrontParams::FitData>& fits, const ZTools::GrowthParams& params,
                        const ZTools::GrowthVariables& variables, const Msh3D::MeshParams& meshParams,
                        const ZTools::TemplateParams& templates, const ZTools::Units& units,
                        const ZTools::List<bool>& closedFronts);
    /// The flaw whose patches "Crk Geom" draws (borrowed; may be null).
    void SetFlawGeometry(const ZTools::FlawGeometry* flaw);
    /// Reads the finished wizard: growth parameters, the step values and
    /// front multipliers into the variables, meshing and template
    /// parameters, units and the merge (the fit list is not touched).
    void GetGrowthResult(ZTools::List<ZTools::FitFrontParams::FitData>& fits, ZTools::GrowthParams& params,
                         ZTools::GrowthVariables& variables, Msh3D::MeshParams& meshParams,
                         ZTools::TemplateParams& templates, ZTools::Units& units,
                         ZCore::FrontMergeDescription& merge);

    std::unique_ptr<Z3DView::DisplayManager> display_disp;
    std::unique_ptr<Z3DView::DisplayManager> display_templ;
    std::unique_ptr<ZTools::CrackGrowthData> crack_data;
    std::unique_ptr<ZTools::FlawFront> fitter;
    GrowMergeDisplayPanel* display_page = nullptr;
    MergeTemplateDisplayPanel* template_page = nullptr;
    double template_radius = 0.0;
    int load_steps = 0;
};
