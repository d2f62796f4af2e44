#pragma once
// The two wizards that place a flaw read from a flaw file in the model and
// choose its crack-front template: the orientation page, then the template
// page. The symmetric one keeps the flaw on the symmetry plane the caller
// chose. Each works on a record of its own, filled from a copy of the file
// flaw, so that the shared pages treat it as a flaw "read from a file".
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "flaws/FlawPlacement.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"

#include <fx.h>

#include <memory>

struct FlawWizardData;
class FlawTemplatePanel;
class GetNodeCoordClass;
class SymFlawOrientPanel;

namespace ZTools {
class FemModel;
class FlawGeometry;
class GeoSearchTree;
class GeomRecon;
} // namespace ZTools

/// What the two from-file wizards share: the record, the displays, the
/// reconstruction and the template page.
class FileFlawWizard : public Z3DGlWizard {
    FXDECLARE(FileFlawWizard)
protected:
    FileFlawWizard() = default;
    /// The record holds a copy of the file flaw, flagged by its kind as read
    /// from a file; the display and reconstruction (either may be null) are copied.
    FileFlawWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                   const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                   const ZTools::FlawGeometry& fileFlaw);
    /// The template page, last, with the file flaw's template.
    void AddTemplatePage(const Z3DView::DisplayManager* display);

public:
    ~FileFlawWizard() override;

    /// Primes the template page with the meshing parameters and the file flaw's template.
    void SetMeshParams(const Msh3D::MeshParams& meshParams);
    /// After Finish: the placement, the meshing parameters and the template parameters.
    void GetResult(ZTools::FlawOrient& placement, Msh3D::MeshParams& meshParams,
                   ZTools::TemplateParams& templateParams);

    FlawWizardData& Record() { return *record; }

    std::unique_ptr<Z3DView::DisplayManager> orientDisplay;
    std::unique_ptr<ZTools::GeomRecon> reconstruction;
    std::unique_ptr<Z3DView::DisplayManager> templateDisplay;
    std::unique_ptr<FlawWizardData> record;
    FlawTemplatePanel* templatePage = nullptr;
};

/// Places an ordinary file flaw: "FlawOrient", then "Templates".
class FlawOrientWizard : public FileFlawWizard {
    FXDECLARE(FlawOrientWizard)
protected:
    FlawOrientWizard() = default;

public:
    /// The tree and node source are the caller's and outlive the wizard; the
    /// file flaw stays the caller's.
    FlawOrientWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                     const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                     ZTools::GeoSearchTree* surfaceTree, const ZTools::FlawGeometry& fileFlaw,
                     GetNodeCoordClass* nodes);
};

/// Places a symmetric file flaw on the chosen symmetry plane n . x + d = 0.
class SymFlawOrientWizard : public FileFlawWizard {
    FXDECLARE(SymFlawOrientWizard)
protected:
    SymFlawOrientWizard() = default;

public:
    /// surfaceType 1 for a surface, 0 for a node set.
    SymFlawOrientWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                        const Z3DView::DisplayManager* display, const ZTools::GeomRecon* reconstruction,
                        ZTools::GeoSearchTree* surfaceTree, const ZTools::FlawGeometry& fileFlaw,
                        GetNodeCoordClass* nodes, ZTools::FemModel* model, const ZTools::List<int>& surfaceNodes,
                        const ZTools::String& surfaceName, int surfaceType, const ZTools::Trivex& normal,
                        double planeOffset);

    SymFlawOrientPanel* orientPage = nullptr;
};
