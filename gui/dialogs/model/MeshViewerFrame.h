#pragma once
// What the two result viewers share: the 3-D view left, the control column
// right, the "Mesh overlay" group, the life cycle (surface and geometry built
// once at create, a redraw on every change of an observed control) and
// "Center on node".
#include "base/ObsValue.h"
#include "gui/dialogs/model/MeshDisplayer.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ViewInterfaces.h"

#include <fx.h>

#include <memory>

class Z3DCanvas;
class Z3DViewOptPanel;

class MeshViewerFrame : public FX::FXHorizontalFrame,
                        public ZTools::BoolObserver,
                        public ZTools::IntObserver,
                        public ZTools::DoubleObserver,
                        public MeshDisplayer {
    FXDECLARE_ABSTRACT(MeshViewerFrame)
protected:
    MeshViewerFrame() : MeshDisplayer(EmptyModel()) {}

public:
    enum { ID_CANVAS = 60, ID_CENTER_ON_NODE = 62, ID_LAST_VIEWER = 63 };

    /// The canvas of the given default size and the view panel over a copy of
    /// the view state; `controls` is the right-hand column the viewer fills.
    MeshViewerFrame(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const ZTools::FemModel& model,
                    int canvasSize, FX::FXuint options);
    ~MeshViewerFrame() override;

    /// Builds the surface and the geometry, draws, and from then on redraws on changes.
    void create() override;
    /// Clears and refills the display from the controls.
    virtual void Redraw() = 0;
    /// Redraw and draw, once created.
    virtual void Update();

    void OnChange(bool value, int id) override;
    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;

    /// Moves the camera, keeping its direction and distance, onto the drawn id of
    /// the node field; says so when that id is not drawn.
    long onCmdCenterOnNode(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCanvasPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DView::ViewState viewState;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* optPanel = nullptr;
    FX::FXVerticalFrame* controls = nullptr;
    FX::FXGroupBox* meshGroup = nullptr;
    FX::FXButton* centerButton = nullptr;
    ZTools::ObsValue<bool> meshOverlay{true};
    ZTools::ObsValue<bool> nodeIds{false};
    ZTools::ObsValue<int> nodeId{0};
    bool created = false;

protected:
    bool redrawing = false;
    /// The "Mesh overlay" group: overlay switch, then indented node ids, mesh
    /// colour and "Center on node" rows; returns the group for further rows.
    FX::FXGroupBox* BuildMeshOverlayGroup();
    /// Registers the viewer with the values (id -1 unless given), removed again at destruction.
    void Observe(ZTools::ObsValue<bool>& value, int id = -1);
    void Observe(ZTools::ObsValue<int>& value, int id = -1);
    void Observe(ZTools::ObsValue<double>& value, int id = -1);
    /// Runs after the first redraw of create: the traction viewer draws, the
    /// response viewer fits the camera.
    virtual void AfterFirstRedraw();

    /// Drops the enable groups and registrations, then the widgets (which
    /// observe the viewer's values); a viewer with values of its own calls it
    /// first in its destructor.
    void Teardown();

    ZTools::List<std::unique_ptr<Z3DEnableGroupBase>> enableGroups;

private:
    static const ZTools::FemModel& EmptyModel();
    ZTools::List<ZTools::ObsValue<bool>*> observedBools;
    ZTools::List<ZTools::ObsValue<int>*> observedInts;
    ZTools::List<ZTools::ObsValue<double>*> observedDoubles;
};
