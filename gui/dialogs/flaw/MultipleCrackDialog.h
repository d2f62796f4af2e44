#pragma once
// Several flaws defined one after another with the flaw insertion wizard and
// inserted together: the list, the check that they may be combined, their
// display in the model, and the mode of insertion.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "flaws/FlawPlacement.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ViewInterfaces.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class GetNodeCoordClass;
class MultipleCrackPanel;
class Z3DIntListObs;

namespace ZTools {
class FemModel;
class FlawGeometry;
class GeoSearchTree;
class GeomRecon;
} // namespace ZTools

class MultipleCrackDialog : public Z3DDialogBox {
    FXDECLARE(MultipleCrackDialog)
protected:
    MultipleCrackDialog() = default;

public:
    /// Everything but the title and view state is the caller's and outlives the dialog.
    MultipleCrackDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                        const DisplayObject* display, const ZTools::GeomRecon* reconstruction,
                        ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes, ZTools::FemModel* model);

    MultipleCrackPanel* panel = nullptr;
};

class MultipleCrackPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(MultipleCrackPanel)
protected:
    MultipleCrackPanel() = default;

public:
    enum { ID_ADD = 54, ID_DELETE, ID_DISPLAY };
    using FlawList = ZTools::List<std::unique_ptr<ZTools::FlawGeometry>>;

    MultipleCrackPanel(FX::FXComposite* parent, MultipleCrackDialog* dialog, const Z3DView::ViewState& viewState,
                       const DisplayObject* display, const ZTools::GeomRecon* reconstruction,
                       ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes, ZTools::FemModel* model);
    ~MultipleCrackPanel() override;

    void SetParams(const Msh3D::MeshParams& meshing, const ZTools::TemplateParams& templates);
    /// Hands the flaws over, each with the first flaw's template settings and
    /// its own first radius on every front; once, after Accept.
    void GetFlaws(FlawList& flawsOut, ZTools::List<ZTools::FlawOrient>& placementsOut,
                  ZTools::List<int>& levelsOut, Msh3D::MeshParams& meshing);
    void FillList();

    /// One flaw, or flaws that may be combined.
    bool IsComplete() override;
    /// Flaws of coarse patches get more refinement passes.
    void OnNext() override;
    void OnChange(int value, int id) override;

    long onCmdAdd(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDelete(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDisplay(FX::FXObject* sender, FX::FXSelector selector, void* data);

    MultipleCrackDialog* dialog = nullptr;
    Z3DView::ViewState viewState;
    const DisplayObject* display = nullptr;
    const ZTools::GeomRecon* reconstruction = nullptr;
    ZTools::GeoSearchTree* surfaceTree = nullptr;
    GetNodeCoordClass* nodes = nullptr;
    ZTools::FemModel* model = nullptr;
    int first_kind = 0;
    bool first_symmetric = false;
    ZTools::String symmetry_surf_name;
    int symmetry_surf_type = 0;
    bool first_bi_material = false;
    double bi_material_angle = 0.0;
    bool first_user_mesh = false;
    ZTools::String user_mesh_file_name;
    FlawList flaws;
    ZTools::List<ZTools::FlawOrient> placements;
    ZTools::List<int> refinement_levels;
    Msh3D::MeshParams mesh_params;
    ZTools::TemplateParams template_params;
    ZTools::List<double> first_radii;
    ZTools::ObsValue<int> add_mode;
    ZTools::ObsValue<int> selected_flaw{-1};
    Z3DIntListObs* list = nullptr;
    FX::FXButton* delete_button = nullptr;
    FX::FXButton* display_button = nullptr;

private:
    /// The listed flaws placed, except the one at `skip`.
    FlawList PlacedFlaws(int skip) const;
    /// Logs what keeps the newest flaw from the first one's company; true when it blocks.
    bool CheckNewFlaw() const;
};
