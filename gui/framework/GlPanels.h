#pragma once
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

/// Shows or hides the mesh (the display group "mesh", else "solid").
class MeshOnOffHandler {
public:
    virtual ~MeshOnOffHandler() = default;
    virtual void SetMeshDisplay(bool showMesh, bool redraw) = 0;
};

/// Shows or hides the crack fronts (the display group "fronts").
class CrackFrontOnOffHandler {
public:
    virtual ~CrackFrontOnOffHandler() = default;
    virtual void SetFrontDisplay(bool show, bool redraw) = 0;
};

/// The coordinates of a node of the current model.
class NodeCoordHandler {
public:
    virtual ~NodeCoordHandler() = default;
    /// False when the id is unknown.
    virtual bool GetNodeCoord(int nodeId, ZTools::Trivex& out) = 0;
};

/// A one-int mixin of the windows with a 3-D view: every one holds the
/// process-wide base value, 0.
class Z3DBaseMixin {
public:
    Z3DBaseMixin();
    int baseValue = 0;
};

/// What the framework knows of the side panel of a 3-D view over a canvas, a
/// view state and a display: the view controller of its canvas. The view
/// library's Z3DViewOptPanel derives from it and is registered through
/// SetMaker; the framework only builds and asks it.
class Z3DViewPanelBase : public FX::FXVerticalFrame, public Z3DView::ViewController {
    FXDECLARE_ABSTRACT(Z3DViewPanelBase)
protected:
    Z3DViewPanelBase() = default;

public:
    Z3DViewPanelBase(FX::FXComposite* parent, FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width,
                    FX::FXint height, FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom,
                    FX::FXint hSpacing, FX::FXint vSpacing);

    /// Adds a check button bound to the value to the panel's toggles.
    virtual void AddDisplayToggle(const FX::FXString& label, ZTools::ObsValue<bool>& value) = 0;
    /// Fits the camera to the display; with keep set it also becomes the saved view.
    virtual void ResetView(bool keep) = 0;

    /// Option bits 20 to 29: every part of the panel.
    static constexpr FX::FXuint kAllParts = 0x3FF00000;

    using Maker = Z3DViewPanelBase* (*)(FX::FXComposite* parent, Z3DCanvas* canvas,
                                       const Z3DView::ViewState* viewState, Z3DView::DisplayManager* display,
                                       MeshOnOffHandler* mesh, NodeCoordHandler* nodes,
                                       CrackFrontOnOffHandler* fronts, FX::FXuint options, FX::FXint x, FX::FXint y,
                                       FX::FXint width, FX::FXint height, FX::FXint padLeft, FX::FXint padRight,
                                       FX::FXint padTop, FX::FXint padBottom, FX::FXint hSpacing,
                                       FX::FXint vSpacing);
    /// Registers the maker of real panels; returns the one it replaces.
    static Maker SetMaker(Maker maker);
    /// A new panel from the registered maker; throws std::logic_error without one.
    static Z3DViewPanelBase* Make(FX::FXComposite* parent, Z3DCanvas* canvas, const Z3DView::ViewState* viewState,
                                 Z3DView::DisplayManager* display, MeshOnOffHandler* mesh, NodeCoordHandler* nodes,
                                 CrackFrontOnOffHandler* fronts, FX::FXuint options);
};

/// Makes empty display objects; the view library registers the real one.
using DisplayObjectMaker = std::unique_ptr<Z3DView::DisplayManager> (*)();
/// Registers the maker; returns the one it replaces.
DisplayObjectMaker SetDisplayObjectMaker(DisplayObjectMaker maker);
/// A new empty display object; throws std::logic_error without a maker.
std::unique_ptr<Z3DView::DisplayManager> MakeDisplayObject();

/// A dialog panel with a 3-D view of its own right of its controls.
class Z3DGlDialogPanel : public Z3DDialogPanel,
                         public MeshOnOffHandler,
                         public CrackFrontOnOffHandler,
                         public Z3DBaseMixin {
    FXDECLARE(Z3DGlDialogPanel)
protected:
    Z3DGlDialogPanel() = default;

public:
    enum { ID_VIEW_PANEL = 55 };
    /// With a display of its own, deleted with the panel.
    Z3DGlDialogPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const Z3DView::ViewState& viewState,
                     FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                     FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                     FX::FXint padBottom = 0, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    /// Over a display its creator keeps.
    Z3DGlDialogPanel(FX::FXComposite* parent, Z3DDialogBox* owner, Z3DView::DisplayManager* display,
                     const Z3DView::ViewState& viewState, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0,
                     FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);
    /// The view's widgets go before the display they show.
    ~Z3DGlDialogPanel() override;

    /// Rebuilds the panel's own display groups; runs at the first paint.
    virtual void UpdateDisplay() {}

    /// The canvas's preferred size.
    void SetCanvasSize(int width, int height);
    /// A check button bound to the value among the view panel's toggles.
    void AddViewToggle(const FX::FXString& label, ZTools::ObsValue<bool>* value);
    /// Paints the frame; the first paint fills and fits the view, later ones redraw it.
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    void SetMeshDisplay(bool showMesh, bool redraw) override;
    void SetFrontDisplay(bool show, bool redraw) override;

    Z3DCanvas* canvas = nullptr;
    Z3DViewPanelBase* viewPanel = nullptr;
    Z3DView::DisplayManager* display = nullptr;
    std::unique_ptr<Z3DView::DisplayManager> ownDisplay;
    bool painted = false;

private:
    void BuildView(const Z3DView::ViewState& viewState);
};

/// A wizard whose pages share one view state, so the camera stays where the
/// user left it from page to page.
class Z3DGlWizard : public Z3DWizard {
    FXDECLARE(Z3DGlWizard)
protected:
    Z3DGlWizard() = default;

public:
    Z3DGlWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                FX::FXuint options = FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE, FX::FXint x = 0,
                FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 10,
                FX::FXint padRight = 10, FX::FXint padTop = 10, FX::FXint padBottom = 10, FX::FXint hSpacing = 10,
                FX::FXint vSpacing = 10);

    Z3DView::ViewState viewState;
};

/// A wizard page with a 3-D view right of its controls; the view state
/// travels with the wizard.
class Z3DGlWizardPanel : public Z3DWizardPanel,
                         public MeshOnOffHandler,
                         public CrackFrontOnOffHandler,
                         public Z3DBaseMixin {
    FXDECLARE(Z3DGlWizardPanel)
protected:
    Z3DGlWizardPanel() = default;

public:
    enum { ID_VIEW_PANEL = 55 };
    Z3DGlWizardPanel(FX::FXComposite* parent, Z3DView::DisplayManager* display, Z3DGlWizard* wizard,
                     NodeCoordHandler* nodeHandler, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0,
                     FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 4, FX::FXint vSpacing = 4);

    /// Restores the wizard's view state.
    void OnEnter() override;
    /// Keep the view state for the next page.
    void OnNext() override;
    void OnBack() override;

    /// Also sets the display mode (1 mesh, 2 solid) before drawing.
    void SetMeshDisplay(bool showMesh, bool redraw) override;
    void SetFrontDisplay(bool show, bool redraw) override;

    FX::FXVerticalFrame* viewColumn = nullptr;
    Z3DCanvas* canvas = nullptr;
    Z3DViewPanelBase* viewPanel = nullptr;
    Z3DView::DisplayManager* display = nullptr;
    Z3DGlWizard* wizard = nullptr;
};
