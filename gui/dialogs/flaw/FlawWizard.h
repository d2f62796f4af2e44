#pragma once
// The modal wizard through which the user defines one flaw: its kind, shape
// and parameters, its placement in the model and its crack-front template.
// Every page shares one record; the caller primes the wizard with Init, runs
// it and reads the flaw once with GetFlawDefinition.
#include "base/List.h"
#include "base/String.h"
#include "flaws/FlawPlacement.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"

#include <fx.h>

#include <memory>

struct FlawWizardData;
class FlawOrientPanel;
class SymFlawOrientPanel;
class FlawTemplatePanel;
class GetNodeCoordClass;

namespace ZTools {
class FemModel;
class FlawGeometry;
class GeoSearchTree;
class GeomRecon;
} // namespace ZTools

class FlawWizard : public Z3DGlWizard {
    FXDECLARE(FlawWizard)
protected:
    FlawWizard() = default;

public:
    using FlawList = ZTools::List<std::unique_ptr<ZTools::FlawGeometry>>;

    /// The display and reconstruction may be null; the tree, node source and
    /// model are the caller's and outlive the wizard.
    FlawWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
               const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
               ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes, ZTools::FemModel* model,
               bool showFileOption);
    ~FlawWizard() override;

    /// The meshing and template parameters, the symmetry and bi-material
    /// choices and further flaws to draw beside the new one (may be null).
    void Init(const Msh3D::MeshParams& meshParams, const ZTools::TemplateParams& templateParams, bool symmetryFlag,
              bool biMaterialFlag, double biMaterialAngle, const FlawList* otherFlaws);
    /// The flaw as defined, in its own coordinates, with its template and
    /// options; its placement, the meshing parameters and the refinement level.
    std::unique_ptr<ZTools::FlawGeometry> GetFlawDefinition(ZTools::FlawOrient& placement,
                                                            Msh3D::MeshParams& meshParams, int& refinementLevel);

    FlawWizardData& Record() { return *record; }

    std::unique_ptr<Z3DView::DisplayManager> orientDisplay;
    std::unique_ptr<ZTools::GeomRecon> orientReconstruction;
    std::unique_ptr<Z3DView::DisplayManager> symOrientDisplay;
    std::unique_ptr<ZTools::GeomRecon> symOrientReconstruction;
    std::unique_ptr<Z3DView::DisplayManager> templateDisplay;
    std::unique_ptr<Z3DView::DisplayManager> shapeDisplays[16];
    std::unique_ptr<FlawWizardData> record;
    Z3DView::ViewState shapeViewState;
    ZTools::FemModel* model = nullptr;
    FlawOrientPanel* orientPage = nullptr;
    SymFlawOrientPanel* symOrientPage = nullptr;
    FlawTemplatePanel* templatePage = nullptr;
    ZTools::String feInput;
    /// The other flaws as the orientation pages draw them.
    ZTools::List<const ZTools::FlawGeometry*> otherFlawViews;

private:
    void BuildPages(const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                    ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes, bool showFileOption);
};
