#pragma once
// The two pages of a crack in a symmetry plane of the model: the page on
// which the user picks the symmetry surface among the model's candidates,
// and the placement page that keeps the flaw on that plane, its own z axis
// along the plane normal, sliding along the plane, turning about the normal
// or anchored at a node of the surface.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/dialogs/flaw/FlawOrientPage.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ViewInterfaces.h"

#include <fx.h>

struct FlawWizardData;
class GetNodeCoordClass;
class SelectSymSurface;
class Z3DFloatFieldObs;
class Z3DRadioButtonObs;

namespace ZTools {
class FemModel;
class GeoSearchTree;
} // namespace ZTools

/// "SymSurf": the symmetry surface picked with Shift+click.
class SymSurfPanel : public Z3DWizardPanel {
    FXDECLARE(SymSurfPanel)
protected:
    SymSurfPanel() = default;

public:
    SymSurfPanel(FX::FXComposite* parent, FlawWizardData* record, Z3DWizard* wizard,
                 const Z3DView::ViewState& viewState, ZTools::FemModel* model);

    /// Offers the model's candidates; without any, says so and ends the wizard.
    void OnEnter() override;
    /// A candidate is picked.
    bool IsComplete() override;
    /// The picked surface's name, kind, normal and nodes into the record.
    void OnNext() override;
    void OnBack() override;

    FlawWizardData* record = nullptr;
    Z3DWizard* wizard = nullptr;
    ZTools::FemModel* model = nullptr;
    Z3DView::ViewState viewState;
    SelectSymSurface* picker = nullptr;
};

/// "SymOrient": the flaw placed on the symmetry plane.
class SymFlawOrientPanel : public Z3DGlWizardPanel,
                           public FlawOrientHelper,
                           public ZTools::DoubleObserver,
                           public ZTools::IntObserver,
                           public ZTools::BoolObserver {
    FXDECLARE(SymFlawOrientPanel)
protected:
    SymFlawOrientPanel() : FlawOrientHelper(nullptr, nullptr) {}

public:
    enum { ID_ANCHOR_AT_NODE = 56, ID_RESET = 57 };

    /// The reconstruction is the caller's and not used; in from-file mode the
    /// page only slides the flaw along the plane.
    SymFlawOrientPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                       void* reconstruction, ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes,
                       FlawWizardData* record, ZTools::FemModel* model, bool fromFile);
    ~SymFlawOrientPanel() override;

    void OnEnter() override;
    /// Warns when an open crack front ends inside or on the model surface.
    void OnNext() override;
    /// Keeps the view where it is.
    void OnBack() override {}

    void OnChange(double value, int id) override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    /// Snaps the normal, puts the flaw on the plane and turns it onto the normal.
    void SetDefaultPlacement();
    /// For a flaw read from a file, placed by the user: snaps the normal and
    /// fixes the coordinate the plane decides, without moving or turning the flaw.
    void InitFromSymmetryPlane();
    /// A normal within the snapping tolerance of a global axis becomes that
    /// axis; sets the plane code.
    void SnapSymmetryNormal();
    /// Zero local offsets and axes, the display switches, refinement 1, the
    /// fixed coordinate and the remembered position.
    void FinishPlacement();
    /// Solves one translation from the plane equation after another changed.
    void KeepOnPlane();
    /// Counts the normal's components that are zero and fixes the coordinate
    /// the plane decides (hiding the choice when the plane decides it).
    void ApplyZeroComponents();
    void UpdatePreview();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAnchorAtNode(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReset(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::FemModel* model = nullptr;
    ZTools::GeoSearchTree* surfaceTree = nullptr;
    GetNodeCoordClass* nodes = nullptr;
    bool drawnOnce = false;
    bool busy = false;
    bool fromFile = false;
    /// 0 X, 1 Y, 2 Z: the global coordinate the plane rule never changes.
    ZTools::ObsValue<int> fixedCoordinate;
    int lastFixedCoordinate = 0;
    ZTools::ObsValue<bool> localAxes;
    int resetAxes[3] = {0, 1, 2};
    int resetFrames[3] = {0, 0, 1};
    double resetAngles[3] = {0.0, 0.0, 0.0};
    int zeroCount = 0;
    bool zeroComponent[3] = {false, false, false};
    ZTools::Trivex lastPosition;
    bool onPlaneGuard = false;

    Z3DFloatFieldObs* globalFields[3] = {nullptr, nullptr, nullptr};
    Z3DFloatFieldObs* localFields[3] = {nullptr, nullptr, nullptr};
    FX::FXGroupBox* fixedGroup = nullptr;
    Z3DRadioButtonObs* fixedButtons[3] = {nullptr, nullptr, nullptr};
    Z3DFloatFieldObs* angleField = nullptr;
    FX::FXButton* anchorButton = nullptr;
};
