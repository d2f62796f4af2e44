/*
 * Provides the common frame of the mesh viewers: a canvas with its view panel, a control column,
 * and the redraw cycle that ties the controls to the picture. Construction lays out the widgets,
 * create() builds the surface and geometry once and draws, and from then on a change of an
 * observed value runs Redraw, which the derived viewer supplies, followed by a draw. Registrations
 * are recorded as they are made so that Teardown can undo them before the widgets and values go
 * away.
 */
#include "gui/dialogs/model/MeshViewerFrame.h"

#include "base/String.h"
#include "femodel/FemModel.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"
#include "topology/GeomRecon.h"

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

FXDEFMAP(MeshViewerFrame) MeshViewerFrameMap[] = {
    FXMAPFUNC(SEL_PAINT, MeshViewerFrame::ID_CANVAS, MeshViewerFrame::onCanvasPaint),
    FXMAPFUNC(SEL_COMMAND, MeshViewerFrame::ID_CENTER_ON_NODE, MeshViewerFrame::onCmdCenterOnNode),
};
FXIMPLEMENT_ABSTRACT(MeshViewerFrame, FXHorizontalFrame, MeshViewerFrameMap, ARRAYNUMBER(MeshViewerFrameMap))

const ZTools::FemModel& MeshViewerFrame::EmptyModel()
{
    // Built on the first call and kept until the program ends, so the reference handed to the
    // protected default constructor's MeshDisplayer base stays valid.
    static const ZTools::FemModel empty;
    return empty;
}

MeshViewerFrame::MeshViewerFrame(FXComposite* parent, const Z3DView::ViewState& state, const ZTools::FemModel& shown,
                                 int canvasSize, FXuint options)
    : FXHorizontalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      MeshDisplayer(shown), viewState(state)
{
    // The MeshDisplayer base is already constructed here, so `display` can be used. The canvas
    // must be made before the option panel, which takes both the canvas and the display.
    auto* left = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* sunken = new FXPacker(left, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                4, 4, 4, 4);
    canvas = new Z3DCanvas(sunken, getApp(), this, ID_CANVAS, LAYOUT_FILL_X | LAYOUT_FILL_Y, canvasSize, canvasSize);
    auto* side = new FXVerticalFrame(left, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    optPanel = new Z3DViewOptPanel(side, canvas, viewState, display.get(), nullptr, nullptr, nullptr,
                                   Z3DViewPanelBase::kAllParts);
    display->SetCanvas(canvas);
    controls = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4);
}

MeshViewerFrame::~MeshViewerFrame()
{
    // A derived viewer may already have called Teardown; this second call then finds empty lists
    // and no children left, and does nothing.
    Teardown();
}

void MeshViewerFrame::Teardown()
{
    // The enable groups refer to both widgets and observed values, so they are dropped while both
    // still exist.
    enableGroups.Clear();
    for (ZTools::ObsValue<bool>* value : observedBools)
        value->RemoveObserver(this);
    for (ZTools::ObsValue<int>* value : observedInts)
        value->RemoveObserver(this);
    for (ZTools::ObsValue<double>* value : observedDoubles)
        value->RemoveObserver(this);
    observedBools.Clear();
    observedInts.Clear();
    observedDoubles.Clear();
    // The bound widgets observe this frame's values: they go first.
    while (getFirst())
        delete getFirst();
}

void MeshViewerFrame::Observe(ZTools::ObsValue<bool>& value, int id)
{
    // The address is kept for Teardown to unregister from, so the value must still exist when
    // Teardown runs. That is why a viewer that observes members of its own calls Teardown in its
    // own destructor, before those members are destroyed.
    value.AddObserver(this, id);
    observedBools.Append(&value);
}

void MeshViewerFrame::Observe(ZTools::ObsValue<int>& value, int id)
{
    value.AddObserver(this, id);
    observedInts.Append(&value);
}

void MeshViewerFrame::Observe(ZTools::ObsValue<double>& value, int id)
{
    value.AddObserver(this, id);
    observedDoubles.Append(&value);
}

FXGroupBox* MeshViewerFrame::BuildMeshOverlayGroup()
{
    meshGroup = new FXGroupBox(controls, UiLabel("Mesh overlay"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new Z3DCheckButtonObs(&meshOverlay, meshGroup, UiLabel("Display mesh overlay"));
    auto* indent = new FXHorizontalFrame(meshGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // An empty frame with a left padding of 25 pixels; it does nothing but indent the rows beside
    // it.
    new FXFrame(indent, FRAME_NONE, 0, 0, 0, 0, 25, 0, 0, 0);
    auto* rows = new FXVerticalFrame(indent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* idButton = new Z3DCheckButtonObs(&nodeIds, rows, UiLabel("Show mesh node ID's"));
    auto* colourRow = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* colourLabel = new FXLabel(colourRow, UiLabel("Mesh color:"));
    auto* black = new Z3DRadioButtonObs(&meshColor, 0, colourRow, UiLabel("Black"));
    auto* white = new Z3DRadioButtonObs(&meshColor, 1, colourRow, UiLabel("White"));
    auto* nodeRow = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    centerButton = new FXButton(nodeRow, UiLabel("Center on node"), nullptr, this, ID_CENTER_ON_NODE);
    auto* nodeLabel = new FXLabel(nodeRow, UiLabel(" Node ID:"));
    auto* nodeField = new Z3DIntFieldObs(&nodeId, nodeRow, 10);

    // Two independent groups: the overlay switch governs the id switch and the colour choice,
    // while the id switch governs the "Center on node" row, which needs drawn ids to search.
    auto overlayGroup = std::make_unique<Z3DEnableGroupObs>(&meshOverlay);
    for (FXWindow* widget : {static_cast<FXWindow*>(idButton), static_cast<FXWindow*>(colourLabel),
                             static_cast<FXWindow*>(black), static_cast<FXWindow*>(white)})
        overlayGroup->AddWidget(widget);
    auto idGroup = std::make_unique<Z3DEnableGroupObs>(&nodeIds);
    for (FXWindow* widget : {static_cast<FXWindow*>(centerButton), static_cast<FXWindow*>(nodeLabel),
                             static_cast<FXWindow*>(nodeField)})
        idGroup->AddWidget(widget);
    // Brings the widgets in line with the current values at once, without waiting for a first
    // change. With the defaults the colour row starts enabled and the centering row disabled.
    overlayGroup->SetEnabled(meshOverlay.value);
    idGroup->SetEnabled(nodeIds.value);
    enableGroups.Append(std::move(overlayGroup));
    enableGroups.Append(std::move(idGroup));

    // nodeId is left out on purpose of effect: typing a number does not redraw, and the value is
    // read only when the button is pressed.
    Observe(meshOverlay);
    Observe(nodeIds);
    Observe(meshColor);
    return meshGroup;
}

void MeshViewerFrame::create()
{
    FXHorizontalFrame::create();
    // The order matters: the geometry is reconstructed from the surface faces, and Redraw draws
    // from both. `created` is set last, so changes arriving before then are ignored by Update.
    BuildSurface();
    BuildGeometry();
    Redraw();
    AfterFirstRedraw();
    created = true;
}

void MeshViewerFrame::AfterFirstRedraw()
{
    display->Draw();
}

void MeshViewerFrame::Update()
{
    // A redraw that resets a control of its own must not start another.
    if (!created || redrawing)
        return;
    // While this is set, changes reported by controls are dropped, not queued; the running Redraw
    // has to take their effect into account itself.
    redrawing = true;
    Redraw();
    display->Draw();
    redrawing = false;
}

void MeshViewerFrame::OnChange(bool, int)
{
    // The new value and the id are not needed, because Redraw reads the current state of the
    // controls. The overloads for int and double work the same way.
    Update();
}

void MeshViewerFrame::OnChange(int, int)
{
    Update();
}

void MeshViewerFrame::OnChange(double, int)
{
    Update();
}

long MeshViewerFrame::onCanvasPaint(FXObject*, FXSelector, void*)
{
    // Draws nothing; in FOX a return of 0 means the message was not handled.
    return 0;
}

long MeshViewerFrame::onCmdCenterOnNode(FXObject*, FXSelector, void*)
{
    // Looks for the number among the texts in the display, not in the model, so a node is found
    // only if its id is currently drawn.
    const List<Trivex> found = display->FindTextPositions(String(nodeId.value));
    if (found.Count() == 0) {
        ShowErrorBox(this, String(UiText("Node Error")),
                     String::FormatUnbounded(UiText("No surface node with id (%d) found."), nodeId.value));
        return 1;
    }
    Z3DView::Camera camera = optPanel->GetCamera();
    const Trivex& p = found[0];
    // The eye must move before the target is replaced, as the shift is measured from the old
    // target. With eye (0,0,10), target (0,0,0) and p (2,1,0) the eye becomes (2,1,10), so the
    // offset (0,0,10) is kept. In the reverse order the shift would be zero and the view would
    // turn instead.
    camera.eye = camera.eye + (p - camera.target);
    camera.target = p;
    optPanel->SetCamera(camera);
    return 1;
}
