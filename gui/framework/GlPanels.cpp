/*
 * Dialog and wizard panels that show a 3-D view beside their controls. The view panel and the
 * display object come from registered maker functions, so both makers have to be set before a
 * panel that needs them is built. One shared helper builds the canvas and view panel for both
 * kinds, and the panels pass themselves in as handlers for the mesh and crack-front switches.
 * Wizard pages hand the view state on through the wizard, while a dialog panel gets its state
 * once, at construction.
 */
#include "gui/framework/GlPanels.h"

#include <stdexcept>

using namespace FX;

namespace {

int& ProcessBaseValue()
{
    // A function-local static exists from its first use, so the value is ready whenever a mixin is
    // constructed, even during static initialisation.
    static int value = 0;
    return value;
}

Z3DViewPanelBase::Maker& PanelMaker()
{
    // Null means that nothing has been registered yet; Make tests for that before calling.
    static Z3DViewPanelBase::Maker maker = nullptr;
    return maker;
}

DisplayObjectMaker& DisplayMaker()
{
    static DisplayObjectMaker maker = nullptr;
    return maker;
}

// The two groups are alternatives, so exactly one of them is switched on. The display must not be
// null here; both callers test it first.
void ShowMesh(Z3DView::DisplayManager* display, bool showMesh)
{
    display->SetGroupVisible(ZTools::String("mesh"), showMesh);
    display->SetGroupVisible(ZTools::String("solid"), !showMesh);
}

void ShowFronts(Z3DView::DisplayManager* display, bool show, bool redraw)
{
    // The null test sits here so that the panels' SetFrontDisplay methods can forward without one
    // of their own.
    if (!display)
        return;
    display->SetGroupVisible(ZTools::String("fronts"), show);
    if (redraw)
        display->Draw();
}

// The view frame right of a panel's controls: a sunken canvas, then the view
// option panel over it.
struct View {
    Z3DCanvas* canvas;
    Z3DViewPanelBase* panel;
};

View BuildViewFrame(FXComposite* parent, const Z3DView::ViewState* viewState, Z3DView::DisplayManager* display,
                    MeshOnOffHandler* mesh, NodeCoordHandler* nodes, CrackFrontOnOffHandler* fronts)
{
    auto* frame = new FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0,
                                        4, 4);
    auto* packer = new FXPacker(frame, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                4, 4, 4, 4, 4, 4);
    // The canvas has to exist before the view panel, because the panel's maker receives it. Both
    // belong to the widget tree, and the returned struct only points to them.
    auto* canvas = new Z3DCanvas(packer, parent->getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    Z3DViewPanelBase* panel = Z3DViewPanelBase::Make(frame, canvas, viewState, display, mesh, nodes, fronts,
                                                   Z3DViewPanelBase::kAllParts);
    return {canvas, panel};
}

} // namespace

Z3DBaseMixin::Z3DBaseMixin() : baseValue(ProcessBaseValue()) {}

FXIMPLEMENT_ABSTRACT(Z3DViewPanelBase, FXVerticalFrame, nullptr, 0)

Z3DViewPanelBase::Z3DViewPanelBase(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height,
                                 FXint padLeft, FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing,
                                 FXint vSpacing)
    : FXVerticalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing)
{
}

Z3DViewPanelBase::Maker Z3DViewPanelBase::SetMaker(Maker maker)
{
    // The previous maker is returned so that a caller can put it back after a temporary
    // replacement. Passing null removes the registration.
    Maker old = PanelMaker();
    PanelMaker() = maker;
    return old;
}

Z3DViewPanelBase* Z3DViewPanelBase::Make(FXComposite* parent, Z3DCanvas* canvas, const Z3DView::ViewState* viewState,
                                       Z3DView::DisplayManager* display, MeshOnOffHandler* mesh, NodeCoordHandler* nodes,
                                       CrackFrontOnOffHandler* fronts, FXuint options)
{
    // A missing registration is a mistake in program setup, so it is reported with an exception
    // that names the cause instead of a call through a null pointer.
    if (!PanelMaker())
        throw std::logic_error("no maker of 3-D view panels is registered (the view library registers it)");
    return PanelMaker()(parent, canvas, viewState, display, mesh, nodes, fronts, options, 0, 0, 0, 0, 0, 0, 0, 0, 4,
                        4);
}

DisplayObjectMaker SetDisplayObjectMaker(DisplayObjectMaker maker)
{
    DisplayObjectMaker old = DisplayMaker();
    DisplayMaker() = maker;
    return old;
}

std::unique_ptr<Z3DView::DisplayManager> MakeDisplayObject()
{
    // Same rule as for the view panels, but with a separate registration: setting one maker does
    // not provide the other.
    if (!DisplayMaker())
        throw std::logic_error("no maker of display objects is registered (the view library registers it)");
    return DisplayMaker()();
}

// ---------------------------------------------------------------- dialog panel

FXIMPLEMENT(Z3DGlDialogPanel, Z3DDialogPanel, nullptr, 0)

Z3DGlDialogPanel::Z3DGlDialogPanel(FXComposite* parent, Z3DDialogBox* owner, const Z3DView::ViewState& viewState,
                                   FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                   FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DDialogPanel(parent, owner, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight,
                     padTop, padBottom, hSpacing, vSpacing),
      ownDisplay(MakeDisplayObject())
{
    // This constructor owns its display through ownDisplay, and display is the plain pointer used
    // everywhere else. It must be set before BuildView, which passes it to the view panel.
    display = ownDisplay.get();
    BuildView(viewState);
}

Z3DGlDialogPanel::Z3DGlDialogPanel(FXComposite* parent, Z3DDialogBox* owner, Z3DView::DisplayManager* display,
                                   const Z3DView::ViewState& viewState, FXuint options, FXint x, FXint y, FXint width,
                                   FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom,
                                   FXint hSpacing, FXint vSpacing)
    : Z3DDialogPanel(parent, owner, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight,
                     padTop, padBottom, hSpacing, vSpacing),
      display(display)
{
    // Here ownDisplay stays empty and the display belongs to the caller, who must keep it alive as
    // long as the panel.
    BuildView(viewState);
}

Z3DGlDialogPanel::~Z3DGlDialogPanel()
{
    // The groups are cleared while the widgets still exist. The children are then deleted here
    // rather than in the base destructor, which runs only after this class's members, an owned
    // display among them, are gone. Each deleted child unlinks itself from its parent, so the loop
    // ends.
    enableGroups.Clear();
    while (getFirst())
        delete getFirst();
}

void Z3DGlDialogPanel::BuildView(const Z3DView::ViewState& viewState)
{
    // The panel is its own message target, under the view-panel ID.
    setTarget(this);
    setSelector(ID_VIEW_PANEL);
    setFocus();
    // The panel handles the mesh and crack-front switches itself; the null means that dialogs have
    // no handler for node coordinates.
    const View view = BuildViewFrame(this, &viewState, display, this, nullptr, this);
    canvas = view.canvas;
    viewPanel = view.panel;
}

void Z3DGlDialogPanel::SetCanvasSize(int width, int height)
{
    canvas->setWidth(width);
    canvas->setHeight(height);
    canvas->width = width;
    canvas->height = height;
}

void Z3DGlDialogPanel::AddViewToggle(const FXString& label, ZTools::ObsValue<bool>* value)
{
    // The pointer is dereferenced without a test, so value must not be null.
    viewPanel->AddDisplayToggle(label, *value);
}

long Z3DGlDialogPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXPacker::onPaint(sender, selector, data);
    // Filling the display and resetting the view wait for the first paint, when the window really
    // exists; doing it in the constructor would be too early. The content must be there before the
    // view is reset. Later paints only redraw.
    if (!painted) {
        UpdateDisplay();
        viewPanel->ResetView(true);
        painted = true;
    } else if (display) {
        display->Draw();
    }
    return 1;
}

void Z3DGlDialogPanel::SetMeshDisplay(bool showMesh, bool redraw)
{
    if (!display)
        return;
    ShowMesh(display, showMesh);
    // A caller that changes several settings can pass false for all but the last and so draw only
    // once.
    if (redraw)
        display->Draw();
}

void Z3DGlDialogPanel::SetFrontDisplay(bool show, bool redraw)
{
    ShowFronts(display, show, redraw);
}

// ---------------------------------------------------------------- wizard

FXIMPLEMENT(Z3DGlWizard, Z3DWizard, nullptr, 0)

Z3DGlWizard::Z3DGlWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                         FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                         FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DWizard(owner, title, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                vSpacing),
      viewState(viewState)
{
}

FXDEFMAP(Z3DGlWizardPanel) Z3DGlWizardPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DGlWizardPanel::onPaint),
};
FXIMPLEMENT(Z3DGlWizardPanel, Z3DWizardPanel, Z3DGlWizardPanelMap, ARRAYNUMBER(Z3DGlWizardPanelMap))

Z3DGlWizardPanel::Z3DGlWizardPanel(FXComposite* parent, Z3DView::DisplayManager* display, Z3DGlWizard* wizard,
                                   NodeCoordHandler* nodeHandler, FXuint options, FXint x, FXint y, FXint width,
                                   FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom,
                                   FXint hSpacing, FXint vSpacing)
    : Z3DWizardPanel(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight, padTop,
                     padBottom, hSpacing, vSpacing),
      display(display), wizard(wizard)
{
    setTarget(this);
    setSelector(ID_VIEW_PANEL);
    setFocus();
    // The view gets a column of its own on the right, which leaves the remaining space of the page
    // to its controls.
    viewColumn = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_RIGHT, 0, 0, 0, 0, DEFAULT_SPACING,
                                     DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    // The view starts from the state kept in the wizard, so wizard must not be null. Unlike the
    // dialog panel, a page can be given a handler for node coordinates.
    const View view = BuildViewFrame(viewColumn, &wizard->viewState, display, this, nodeHandler, this);
    canvas = view.canvas;
    viewPanel = view.panel;
}

// Takes over the state that the page left before had stored. OnNext and OnBack save it and OnEnter
// loads it, so a view changed on one page looks the same on the next.
void Z3DGlWizardPanel::OnEnter()
{
    viewPanel->SetViewState(wizard->viewState);
}

void Z3DGlWizardPanel::OnNext()
{
    wizard->viewState = viewPanel->GetViewState();
}

void Z3DGlWizardPanel::OnBack()
{
    // Going back saves as well; otherwise the earlier page would return with the view from before
    // this page was opened.
    wizard->viewState = viewPanel->GetViewState();
}

void Z3DGlWizardPanel::SetMeshDisplay(bool showMesh, bool redraw)
{
    if (!display)
        return;
    ShowMesh(display, showMesh);
    // Besides switching the groups, a wizard page also changes the display mode, 1 with the mesh
    // and 2 without; the dialog panel leaves the mode alone. This comes before the redraw so that
    // the drawing already uses it.
    display->SetDisplayMode(showMesh ? 1 : 2);
    if (redraw)
        display->Draw();
}

void Z3DGlWizardPanel::SetFrontDisplay(bool show, bool redraw)
{
    ShowFronts(display, show, redraw);
}
