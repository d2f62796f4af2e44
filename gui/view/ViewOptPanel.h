#pragma once
// The side panel of an interactive 3-D view: the controller of its canvas. It
// owns the view state, shows the display switches, turns mouse events into
// camera steps, runs the box zoom, the measurement and the image capture and
// registers its home camera with the named-view registry.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/framework/GlPanels.h"
#include "gui/view/ViewBindings.h"
#include "gui/view/ViewHandlers.h"
#include "gui/view/ViewMngr.h"

#include <fx.h>

#include <memory>
#include <vector>

class Z3DPopupNonModal;
class Z3DNamedViews;

class Z3DViewOptPanel : public Z3DViewPanelBase,
                        public ZTools::BoolObserver,
                        public ::ViewResetObserver,
                        public Z3DView::MouseHandler,
                        public Z3DView::MouseHandlerStack,
                        public Z3DView::KeyHandler {
    FXDECLARE(Z3DViewOptPanel)
protected:
    Z3DViewOptPanel();

public:
    enum {
        ID_MARKERS = 55,
        ID_VECTORS,
        ID_POLYGONS,
        ID_TEXT,
        ID_AXES = 62,
        ID_FACE_COLORS,
        ID_FIT_RESET,
        ID_SAVE_CAMERA,
        ID_LOAD_CAMERA,
        ID_CLIPPING,
        ID_RECENTER,
        ID_VIEW_CUTS,
        ID_VIEW_OPTIONS,
        ID_ZOOM_BOX,
        ID_FIT_VIEW,
        ID_MESH,
        ID_FRONTS,
        ID_MEASURE,
        ID_CUTS_CLOSED,
        ID_CAPTURE,
        ID_OPTIONS_CLOSED,
    };

    /// Option bits above the frame's 20 layout bits.
    static constexpr FX::FXuint VIEWOPT_DISPLAY = 0x100000;
    static constexpr FX::FXuint VIEWOPT_MESH = 0x200000;
    static constexpr FX::FXuint VIEWOPT_FRONTS = 0x400000;
    static constexpr FX::FXuint VIEWOPT_NAMED_VIEWS = 0x800000;
    static constexpr FX::FXuint VIEWOPT_VIEW_OPTIONS = 0x1000000;
    static constexpr FX::FXuint VIEWOPT_RECENTER = 0x2000000;
    static constexpr FX::FXuint VIEWOPT_ZOOM_BOX = 0x4000000;
    static constexpr FX::FXuint VIEWOPT_MEASURE = 0x8000000;
    static constexpr FX::FXuint VIEWOPT_CLIPPING = 0x10000000;
    static constexpr FX::FXuint VIEWOPT_CAPTURE = 0x20000000;

    /// Tool modes.
    enum { TOOL_NONE, TOOL_ZOOM_ARMED, TOOL_ZOOM_DRAG, TOOL_MEASURE_ARMED, TOOL_MEASURE_DRAG };

    /// Controls the canvas; the display (may be null), the canvas and the
    /// handlers are not owned and outlive the panel.
    Z3DViewOptPanel(FX::FXComposite* parent, Z3DCanvas* canvas, const Z3DView::ViewState& state,
                    Z3DView::DisplayManager* display, MeshOnOffHandler* meshHandler, NodeCoordHandler* nodeHandler,
                    CrackFrontOnOffHandler* frontHandler, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                    FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_SPACING,
                    FX::FXint padRight = FX::DEFAULT_SPACING, FX::FXint padTop = FX::DEFAULT_SPACING,
                    FX::FXint padBottom = FX::DEFAULT_SPACING, FX::FXint hSpacing = FX::DEFAULT_SPACING,
                    FX::FXint vSpacing = FX::DEFAULT_SPACING);
    ~Z3DViewOptPanel() override;
    void create() override;

    /// The maker the framework builds its views' panels with.
    static Z3DViewPanelBase* Make(FX::FXComposite* parent, Z3DCanvas* canvas, const Z3DView::ViewState* state,
                                  Z3DView::DisplayManager* display, MeshOnOffHandler* mesh, NodeCoordHandler* nodes,
                                  CrackFrontOnOffHandler* fronts, FX::FXuint options, FX::FXint x, FX::FXint y,
                                  FX::FXint width, FX::FXint height, FX::FXint padLeft, FX::FXint padRight,
                                  FX::FXint padTop, FX::FXint padBottom, FX::FXint hSpacing, FX::FXint vSpacing);

    // Z3DViewPanelBase
    void AddDisplayToggle(const FX::FXString& label, ZTools::ObsValue<bool>& value) override;
    void ResetView(bool setReset) override;

    // Z3DView::ViewController
    void AttachDisplay(Z3DView::DisplayManager* display, bool redraw) override;
    void SetCamera(const Z3DView::Camera& camera) override;
    void SaveCamera(const Z3DView::Camera& camera) override;
    Z3DView::Camera GetCamera() const override { return state.current; }
    void SetViewState(const Z3DView::ViewState& newState) override;
    Z3DView::ViewState GetViewState() const override { return state; }
    void SetPerspective() override;
    void SetOrthographic() override;
    void SetStandardView(int kind) override;
    void SetWindowSize(int width, int height, Z3DView::Canvas* canvas) override;
    void Redraw(Z3DView::Canvas* canvas, FX::FXSelector message, void* event) override;
    void MousePress(int button, unsigned state, int x, int y, Z3DView::Canvas* canvas) override;
    void MouseMotion(int buttons, unsigned state, int x, int y, int dx, int dy, Z3DView::Canvas* canvas) override;
    void MouseRelease(int button, unsigned state, int x, int y, Z3DView::Canvas* canvas) override;
    void KeyPress(int code, unsigned state, Z3DView::Canvas* canvas) override;

    // The panel's own handlers, entry 0 of the two stacks.
    void MousePress(int button, unsigned state, int x, int y) override;
    void MouseMotion(int buttons, unsigned state, int x, int y, int dx, int dy) override;
    void MouseRelease(int button, unsigned state, int x, int y) override;
    void KeyPress(int, unsigned) override {}
    void KeyRelease(int, unsigned) override {}

    /// A display switch changed (observer id: its message id).
    void OnChange(bool value, int id) override;
    /// The registry reset the view: the centre marker goes.
    void OnChange(int id) override;

    /// Screen-fixed rubber lines over the view, in the toolkit's window
    /// pixels (y down); each clears the overlay first and draws.
    void DrawRubberBox(int x1, int y1, int x2, int y2);
    void DrawRubberArrow(int x1, int y1, int x2, int y2);
    void DrawRubberCircle(int x, int y, int radius);
    void ClearRubber();

    /// A dialog's handler takes the events until it is popped.
    void PushMouseHandler(Z3DView::MouseHandler* handler) override { mouseHandlers.Append(handler); }
    void PopMouseHandler() override;
    void PushKeyHandler(Z3DView::KeyHandler* handler) { keyHandlers.Append(handler); }
    void PopKeyHandler();

    long onCmdFitReset(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveCamera(FX::FXObject*, FX::FXSelector, void*);
    long onCmdLoadCamera(FX::FXObject*, FX::FXSelector, void*);
    long onCmdClipping(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRecenter(FX::FXObject*, FX::FXSelector, void*);
    long onCmdViewCuts(FX::FXObject*, FX::FXSelector, void*);
    long onCmdViewOptions(FX::FXObject*, FX::FXSelector, void*);
    long onCmdZoomBox(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFitView(FX::FXObject*, FX::FXSelector, void*);
    long onCmdMeasure(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCapture(FX::FXObject*, FX::FXSelector, void*);
    long onCutsClosed(FX::FXObject*, FX::FXSelector, void*);
    long onOptionsClosed(FX::FXObject*, FX::FXSelector, void*);

    Z3DView::ViewState state;
    Z3DView::DisplayManager* display = nullptr;
    int windowWidth = 0;
    int windowHeight = 0;
    double rotationStep = Z3DView::RotationStep;
    /// Model units per pixel of a pan or zoom, per unit of eye distance.
    double translationScale = 0.1;
    bool centreShown = false;
    ZTools::Trivex centrePoint{0.0, 0.0, 0.0};
    ZTools::ObsValue<bool> markers{true};
    ZTools::ObsValue<bool> vectors{true};
    ZTools::ObsValue<bool> polygons{true};
    ZTools::ObsValue<bool> text{true};
    ZTools::ObsValue<bool> mesh{false};
    ZTools::ObsValue<bool> fronts{false};
    Z3DCanvas* canvas = nullptr;
    FX::FXCursor* savedCursor = nullptr;
    Z3DPopupNonModal* optionsPopup = nullptr;
    /// The open View cut manager popups; they go with the panel.
    std::vector<Z3DPopupNonModal*> cutPopups;
    int toolMode = TOOL_NONE;
    FX::FXButton* activeToolButton = nullptr;
    Z3DView::ViewBindings bindings;
    Z3DView::BindingCache clickCache;
    Z3DView::BindingCache dragCache;
    int dragStartX = 0;
    int dragStartY = 0;
    int dragEndX = -1;
    int dragEndY = 0;
    ZTools::Trivex firstPoint{0.0, 0.0, 0.0};
    int firstNode = -1;
    std::unique_ptr<FX::FXCursor> zoomCursor;
    std::unique_ptr<FX::FXCursor> measureCursor;
    FX::FXGroupBox* displayGroup = nullptr;
    Z3DNamedViews* namedViews = nullptr;
    FX::FXButton* zoomButton = nullptr;
    FX::FXButton* measureButton = nullptr;
    FX::FXButton* clipButton = nullptr;
    std::unique_ptr<FX::FXIcon> zoomIcon;
    std::unique_ptr<FX::FXIcon> measureIcon;
    std::unique_ptr<FX::FXIcon> clipIcon;
    ZTools::List<Z3DView::MouseHandler*> mouseHandlers;
    ZTools::List<Z3DView::KeyHandler*> keyHandlers;
    MeshOnOffHandler* meshHandler = nullptr;
    CrackFrontOnOffHandler* frontHandler = nullptr;
    NodeCoordHandler* nodeHandler = nullptr;

private:
    /// SetViewState is setting the switches: the handlers were told already.
    bool applyingState = false;

    void BuildWidgets(FX::FXuint options);
    void ApplySwitchesAndPlanes();
    void DrawCentreMarker(const ZTools::Trivex& point);
    void ShowCamera();
    void Notify(FX::FXuint type, void* data);
    void Dispatch(bool press, int button, unsigned eventState, int x, int y, int dx, int dy);
    void Drag(const Z3DView::ViewBinding& binding, int dx, int dy);
    void PickCentre(int x, int y);
    void ShowCentre();
    void RestoreCentre();
    void ZoomToBox(int x1, int y1, int x2, int y2);
    void MeasurePress(int x, int y);
    void MeasureRelease(int x, int y);
    bool InsideWindow(int x, int y) const;
    void StartTool(FX::FXButton* button, FX::FXCursor* cursor, int mode);
    void EndTool();
    /// Pops the tool's button up and gives the canvas its cursor back.
    void DropTool();
    void RemoveOverlayAndDraw();
};
