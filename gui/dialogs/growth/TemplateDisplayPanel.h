#pragma once
// The template page of the growth wizards: the model with the crack-front
// template the next remeshing inserts along every new front, drawn as a tube
// of rings, and the template radius group. Every rebuild checks the
// templates against the model surface; what it finds goes to the log and,
// once per page, to a warning box.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/dialogs/growth/TemplateOptions.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/MeshParams.h"

#include <fx.h>

namespace ZTools {
class CrackGrowthData;
class FlawFront;
class FlawGeometry;
class GeomRecon;
} // namespace ZTools

/// The centres and normals of a closed front's preview end on its first
/// point (a last point that only nears it is moved onto it), so that the
/// drawn tube is closed; an open front's are kept.
void CloseTemplateLoop(bool closedFront, ZTools::List<ZTools::Trivex>& centres,
                       ZTools::List<ZTools::Trivex>& normals);

class TemplateDisplayPanel : public Z3DGlWizardPanel,
                             public TemplateOptionsMixin,
                             public ZTools::DoubleObserver,
                             public ZTools::BoolObserver,
                             public ZTools::IntObserver {
    FXDECLARE(TemplateDisplayPanel)
protected:
    TemplateDisplayPanel() = default;

public:
    /// Over the wizard's own copy of the model display; the growth data and
    /// the fitter are the wizard's copies (none owned). The wizard's data
    /// record may name the growth page's "crack_growth_factors".
    TemplateDisplayPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                         NodeCoordHandler* nodeHandler, const ZTools::GeomRecon* geomRecon,
                         const ZTools::CrackGrowthData* growthData, ZTools::FlawFront* fitter);
    ~TemplateDisplayPanel() override;

    /// Restores a template: meshing parameters, the template record and one
    /// closed flag per front; the radius shown is then kept on entry.
    void SetTemplate(const Msh3D::MeshParams& meshParams, const ZTools::TemplateParams& templateParams,
                     const ZTools::List<bool>& closed);
    /// The current flaw (not owned): its front count and symmetry flag.
    void SetFlaw(const ZTools::FlawGeometry* flawGeometry) { flaw = flawGeometry; }

    void create() override;
    /// Fills missing radii, proposes a radius on the first entry and rebuilds.
    void OnEnter() override;
    /// Next and Finish need a radius above 0.
    bool IsComplete() override;
    void OnNext() override {}

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;

    /// Deletes and rebuilds the preview groups, then draws; nothing before
    /// the window exists or while the page sets its own values.
    void UpdatePreview();
    /// Draws the templates of the fitted fronts and checks them against the
    /// model surface. The grow-and-merge page draws its own.
    virtual void BuildPreview();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMeshParams(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdConfigTemplate(FX::FXObject* sender, FX::FXSelector selector, void* data);

    const ZTools::GeomRecon* geomRecon = nullptr;
    const ZTools::CrackGrowthData* growthData = nullptr;
    ZTools::FlawFront* fitter = nullptr;
    Msh3D::MeshParams mesh_params;
    ZTools::List<bool> closedFronts;
    const ZTools::FlawGeometry* flaw = nullptr;
    bool initialised = false;
    bool active = false;
    bool guard = false;
    bool warningsAllowed = true;
    bool extrapolationWarned = false;
    bool growthWarned = false;

private:
    int LastStepFronts() const;
    void SetAllRadii(double value);
};
