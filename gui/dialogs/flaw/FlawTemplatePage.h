#pragma once
// The last page of the flaw wizards: the crack-front template radius with a
// preview of the flaw and its template, the meshing parameters and the
// template configuration. Entering proposes a radius from the flaw's shape;
// Finish fixes the template type and the flaw's refinement level.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"

#include <fx.h>

#include <memory>

struct FlawWizardData;
class Z3DFloatFieldObs;

namespace ZTools {
class FemModel;
class FlawGeometry;
} // namespace ZTools

class FlawTemplatePanel : public Z3DGlWizardPanel, public ZTools::DoubleObserver, public ZTools::BoolObserver {
    FXDECLARE(FlawTemplatePanel)
protected:
    FlawTemplatePanel() = default;

public:
    enum { ID_MESH_PARAMS = 57, ID_CONFIGURE = 58 };
    using FlawList = ZTools::List<std::unique_ptr<ZTools::FlawGeometry>>;

    /// The from-file wizards pass no model.
    FlawTemplatePanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                      FlawWizardData* record, const ZTools::FemModel* model);
    ~FlawTemplatePanel() override;

    void SetParams(const Msh3D::MeshParams& meshing, const ZTools::TemplateParams& templates,
                   const FlawList* otherFlaws);
    /// The template of a flaw read from a file; unless fromFile the radii are
    /// proposed anew.
    void SetFileTemplate(bool fromFile, const ZTools::TemplateParams& templates);
    void GetParams(Msh3D::MeshParams& meshing, ZTools::TemplateParams& templates);

    void OnEnter() override;
    bool IsComplete() override;
    void OnNext() override;
    void OnBack() override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;

    void UpdateTemplate();
    /// Raises the shape flaw's refinement count by one when its patches are
    /// coarse for the template radius in force, in place of the raise an
    /// earlier radius made.
    void RefineForTemplate();
    void DrawFlaws();
    void DrawTemplates();
    /// The flaw and template groups drawn anew.
    void Redraw();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdMeshParams(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdConfigure(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Msh3D::MeshParams mesh_params;
    FlawWizardData* data = nullptr;
    const ZTools::FemModel* model = nullptr;
    int max_template_segments = 0;
    Z3DView::Camera saved_camera;
    const FlawList* other_flaws = nullptr;
    ZTools::ObsValue<double> radius_value;
    bool drawn = false;
    bool updates_enabled = true;
    bool odd_circ_warned = false;
    ZTools::List<double> radii_on_enter;
    /// The flaw whose count RefineForTemplate set last, the count it found
    /// (less its own raise) and the count it left.
    const ZTools::FlawGeometry* template_pass_flaw = nullptr;
    int template_pass_base = 0;
    int template_pass_level = 0;
    bool use_file_template = false;
    Z3DFloatFieldObs* radius_field = nullptr;
    FX::FXButton* mesh_button = nullptr;
    FX::FXButton* configure_button = nullptr;
};
