/*
 * Controls one 3-D view: it holds the view state (camera, switches, clip planes, gains) and pushes
 * each change to the display manager, which draws it. Canvas events go to the last handler on a
 * stack whose bottom entry is the panel itself; there an active tool takes them, or a binding
 * turns them into a camera change. The home camera is mirrored in ViewMngrBase under the panel's
 * address, so every change of it must be registered and the destructor must withdraw it. The
 * display may be null, in which case the state still changes and AttachDisplay applies it later.
 */
#include "gui/view/ViewOptPanel.h"

#include "base/Logger.h"
#include "core/crop/SavedViews.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Icons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/view/CameraBuilders.h"
#include "gui/view/ClipCenterDialogs.h"
#include "gui/view/ViewControlPanels.h"
#include "gui/view/NamedViews.h"
#include "gui/view/SnapshotWriters.h"
#include "gui/view/ViewArt.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

using namespace FX;
using ZTools::String;
using ZTools::Trivex;

namespace {

// The options word carries layout flags and panel choices together. The base class gets only these
// low 20 bits, while BuildWidgets sees the whole word.
constexpr FXuint LayoutBits = 0xFFFFF;
// Drawing and deleting the centre marker must use the same group name, or an old marker would stay
// on screen.
const char* const CentreGroup = "center";
constexpr double CentreMarkerSize = 0.015;
constexpr double Pi = 3.14159265358979323846;

// ---------------------------------------------------------------- images

using Z3DView::Art;

// 16 by 16: a magnifier.
const Art ZoomArt{16, 16,
                  "................"
                  ".....####......."
                  "...##....##....."
                  "..#........#...."
                  "..#........#...."
                  ".#..........#..."
                  ".#..........#..."
                  ".#..........#..."
                  ".#..........#..."
                  "..#........#...."
                  "..#........#...."
                  "...##....###...."
                  ".....####.###..."
                  "...........###.."
                  "............###."
                  "................"};

// 16 by 16: a ruler.
const Art MeasureArt{16, 16,
                     "................"
                     "................"
                     "................"
                     "................"
                     "################"
                     "#o#o#o#o#o#o#o##"
                     "#o#ooo#ooo#ooo##"
                     "#ooooooooooooo##"
                     "#ooooooooooooo##"
                     "#ooooooooooooo##"
                     "################"
                     "................"
                     "................"
                     "................"
                     "................"
                     "................"};

// 16 by 16: a plane cutting a box.
const Art ClipArt{16, 16,
                  "................"
                  "........#......."
                  ".......##......."
                  "..#######oooo..."
                  "..#.....#...o..."
                  "..#.....#...o..."
                  "..#.....#...o..."
                  "..#.....#...o..."
                  "..#.....#...o..."
                  "..#.....#...o..."
                  "..#.....#...o..."
                  "..#######oooo..."
                  ".......##......."
                  "........#......."
                  "................"
                  "................"};

std::unique_ptr<FXIcon> MakeIcon(FXApp* app, const Art& art)
{
    return Z3DView::MakeArtIcon(app, art);
}

// 32 by 32 cursor: a zoom lens or a cross hair, with a white rim.
std::unique_ptr<FXCursor> MakeCursor(FXApp* app, bool lens, int hotX, int hotY)
{
    // One bit per pixel: 32 rows of 4 bytes make 128. Pixel (11, 4) is bit 3 of byte 17, as 4 * 4
    // + 11 / 8 = 17 and 11 % 8 = 3.
    unsigned char shape[128] = {};
    unsigned char mask[128] = {};
    auto set = [](unsigned char* bits, int x, int y) {
        // Pixels outside the grid are dropped, so a dot or its rim near the border cannot write
        // past the arrays.
        if (x >= 0 && x < 32 && y >= 0 && y < 32)
            bits[y * 4 + x / 8] |= static_cast<unsigned char>(1 << (x % 8));
    };
    auto dot = [&](int x, int y) {
        set(shape, x, y);
        // The mask also covers the eight neighbours of each dot. Where the mask is set and the
        // shape is not, the cursor shows its rim.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                set(mask, x + dx, y + dy);
    };
    if (lens) {
        // A circle of radius 7 is about 44 pixels round, so 64 steps of about 0.7 pixel leave no
        // gap after rounding.
        for (int k = 0; k < 64; ++k) {
            const double a = 2.0 * Pi * k / 64.0;
            dot(hotX + static_cast<int>(std::lround(7.0 * std::cos(a))),
                hotY + static_cast<int>(std::lround(7.0 * std::sin(a))));
        }
        // The handle starts at offset (5, 5), about 7.07 from the centre and so on the ring, and
        // is two dots wide.
        for (int k = 0; k < 10; ++k) {
            dot(hotX + 5 + k, hotY + 5 + k);
            dot(hotX + 6 + k, hotY + 5 + k);
        }
    } else {
        for (int k = -12; k <= 12; ++k) {
            // Skipping offsets -2 to 2 keeps the hot spot open, so the pixel being picked stays
            // visible between the arms.
            if (std::abs(k) < 3)
                continue;
            dot(hotX + k, hotY);
            dot(hotX, hotY + k);
        }
    }
    return std::make_unique<FXCursor>(app, shape, mask, 32, 32, hotX, hotY);
}

void RealiseWhenPossible(FXId* resource, FXWindow* window)
{
    // A FOX resource made after the window was realised missed the window's create() and needs its
    // own. Without a window id this does nothing, and a resource that already has an id is not
    // created twice.
    if (window->id() && !resource->id())
        resource->create();
}

// The same point within the ray's width where it lies along the ray.
bool SamePick(const Z3DView::PickRay& ray, const Trivex& previous, const Trivex& hit)
{
    const Trivex along = ray.farPoint - ray.nearPoint;
    const double length = along.Length();
    // A ray of no length has no direction to project on, and the division below would fail, so the
    // near width alone decides.
    if (length == 0.0)
        return (hit - previous).Length() <= ray.nearWidth;
    // Dividing the dot product twice by the length gives the fraction along the ray: 0 at the near
    // point, 1 at the far point.
    const double t = ((previous - ray.nearPoint).Dot(along) / length) / length;
    // The width is interpolated at the previous point's depth. With widths 1 and 3 and t = 0.5 the
    // two hits may lie 2 apart and still count as the same.
    const double tolerance = ray.nearWidth + t * (ray.farWidth - ray.nearWidth);
    return (hit - previous).Length() <= tolerance;
}

String PointText(const char* format, const Trivex& p)
{
    // The format must hold exactly three floating-point conversions, taken in the order x, y, z.
    return String::Format(UiText(format), p.x, p.y, p.z);
}

} // namespace

// FOX finds the handler by message type and id. The two SEL_CLOSE rows are reached through the
// target and selector that the popup commands set; a message without a row here goes on to the
// base class's map.
FXDEFMAP(Z3DViewOptPanel) Z3DViewOptPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_FIT_RESET, Z3DViewOptPanel::onCmdFitReset),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_SAVE_CAMERA, Z3DViewOptPanel::onCmdSaveCamera),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_LOAD_CAMERA, Z3DViewOptPanel::onCmdLoadCamera),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_CLIPPING, Z3DViewOptPanel::onCmdClipping),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_RECENTER, Z3DViewOptPanel::onCmdRecenter),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_CUTS, Z3DViewOptPanel::onCmdViewCuts),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_VIEW_OPTIONS, Z3DViewOptPanel::onCmdViewOptions),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX, Z3DViewOptPanel::onCmdZoomBox),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_FIT_VIEW, Z3DViewOptPanel::onCmdFitView),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_MEASURE, Z3DViewOptPanel::onCmdMeasure),
    FXMAPFUNC(SEL_COMMAND, Z3DViewOptPanel::ID_CAPTURE, Z3DViewOptPanel::onCmdCapture),
    FXMAPFUNC(SEL_CLOSE, Z3DViewOptPanel::ID_CUTS_CLOSED, Z3DViewOptPanel::onCutsClosed),
    FXMAPFUNC(SEL_CLOSE, Z3DViewOptPanel::ID_OPTIONS_CLOSED, Z3DViewOptPanel::onOptionsClosed),
};
FXIMPLEMENT(Z3DViewOptPanel, Z3DViewPanelBase, Z3DViewOptPanelMap, ARRAYNUMBER(Z3DViewOptPanelMap))

Z3DViewOptPanel::Z3DViewOptPanel() = default;

Z3DViewOptPanel::Z3DViewOptPanel(FXComposite* parent, Z3DCanvas* canvas, const Z3DView::ViewState& initial,
                                 Z3DView::DisplayManager* display, MeshOnOffHandler* meshHandler,
                                 NodeCoordHandler* nodeHandler, CrackFrontOnOffHandler* frontHandler, FXuint options,
                                 FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                                 FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DViewPanelBase(parent, options & LayoutBits, x, y, width, height, padLeft, padRight, padTop, padBottom,
                       hSpacing, vSpacing),
      display(display), canvas(canvas), meshHandler(meshHandler), frontHandler(frontHandler),
      nodeHandler(nodeHandler)
{
    if (canvas) {
        // The canvas needs its controller to deliver events, and the display needs the canvas to
        // draw into. Either pointer may be null at this point.
        canvas->SetController(this);
        // The canvas's remembered size until its first layout reports the real one.
        windowWidth = canvas->width;
        windowHeight = canvas->height;
        if (display)
            display->SetCanvas(canvas);
    }
    zoomCursor = MakeCursor(getApp(), true, 11, 11);
    // The default camera is registered first so that the registry has an entry for this panel
    // while the widgets are built. SetViewState below replaces it with the home camera of the
    // initial state.
    state.home = state.current;
    ViewMngrBase::Instance().SetResetCamera(this, state.home);
    ViewMngrBase::Instance().AddViewResetObserver(this, 0);
    BuildWidgets(options);
    bindings = Z3DView::ReadViewBindings();
    // The panel is the bottom entry of both stacks. The event methods index the last entry without
    // a check, so these must be in place before any event arrives.
    mouseHandlers.Append(this);
    keyHandlers.Append(this);
    // Comes last because it sets the observed values and updates the named views, which
    // BuildWidgets has to have created and connected by then.
    SetViewState(initial);
}

Z3DViewOptPanel::~Z3DViewOptPanel()
{
    // The registry keeps no camera of a panel that is gone: a later panel
    // at the same address would take it for its own.
    ViewMngrBase::Instance().RemoveViewResetObserver(this);
    ViewMngrBase::Instance().RemoveController(this);
    // The popups edit this panel's record and display: they go first.
    delete optionsPopup;
    // Popups still in this list are open. One that closed by itself was taken out by onCutsClosed,
    // so it is not deleted a second time here.
    for (Z3DPopupNonModal* popup : cutPopups)
        delete popup;
    // The canvas is not touched: in the views' frames it goes first.
    // The switches' buttons observe this panel's values: they go before them.
    while (getFirst())
        delete getFirst();
}

void Z3DViewOptPanel::create()
{
    Z3DViewPanelBase::create();
    // The zoom cursor was made in the constructor, before there was a window, so it is realised
    // here. The measuring cursor is made on first use and realised there.
    zoomCursor->create();
    if (canvas)
        savedCursor = canvas->getDefaultCursor();
}

Z3DViewPanelBase* Z3DViewOptPanel::Make(FXComposite* parent, Z3DCanvas* canvas, const Z3DView::ViewState* initial,
                                        Z3DView::DisplayManager* display, MeshOnOffHandler* mesh,
                                        NodeCoordHandler* nodes, CrackFrontOnOffHandler* fronts, FXuint options,
                                        FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight,
                                        FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
{
    // A null initial state means the defaults. The constructor copies the state it is given, so
    // this local may end with the call.
    const Z3DView::ViewState fallback;
    return new Z3DViewOptPanel(parent, canvas, initial ? *initial : fallback, display, mesh, nodes, fronts, options,
                               x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing);
}

// ---------------------------------------------------------------- widgets

void Z3DViewOptPanel::BuildWidgets(FXuint options)
{
    if (options & VIEWOPT_DISPLAY) {
        displayGroup = new FXGroupBox(this, UiLabel("Display"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
        struct Switch {
            ZTools::ObsValue<bool>* value;
            const char* label;
            int id;
            FXuint needs;
        };
        // A switch whose needs field is 0 appears whenever the display group does. Mesh and Fronts
        // also require their own option bit.
        const Switch switches[] = {
            {&markers, "Markers\tTurn On/Off Markers\tTurn On/Off the Display of Markers.", ID_MARKERS, 0},
            {&vectors, "Vectors\tTurn On/Off Vectors\tTurn On/Off the Display of Vectors.", ID_VECTORS, 0},
            {&polygons, "Polygons\tTurn On/Off Polygons\tTurn On/Off the Display of Polygons.", ID_POLYGONS, 0},
            {&text, "Text\tTurn On/Off Text\tTurn On/Off the Display of Text.", ID_TEXT, 0},
            {&mesh, "Mesh\tTurn On/Off Mesh Display\tTurn On/Off Mesh Overlay.", ID_MESH, VIEWOPT_MESH},
            {&fronts, "Fronts\tTurn On/Off Crack Fronts Display\tTurn On/Off Crack Fronts Overlay.", ID_FRONTS,
             VIEWOPT_FRONTS},
        };
        for (const Switch& entry : switches) {
            if (entry.needs && !(options & entry.needs))
                continue;
            // The button and the panel share one observed value: a click changes the value, and
            // OnChange receives it with the id registered on the next line.
            new Z3DCheckButtonObs(entry.value, displayGroup, UiLabel(entry.label));
            entry.value->AddObserver(this, entry.id);
        }
    }
    if (options & VIEWOPT_NAMED_VIEWS)
        namedViews = new Z3DNamedViews(this, this, !state.current.perspective);
    const FXuint buttonStyle = FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X;
    if (options & VIEWOPT_VIEW_OPTIONS)
        new FXButton(this, UiLabel("View options"), nullptr, this, ID_VIEW_OPTIONS, buttonStyle);
    if (options & VIEWOPT_RECENTER)
        new FXButton(this, UiLabel("Recenter"), nullptr, this, ID_RECENTER, buttonStyle);
    if (options & VIEWOPT_CAPTURE)
        new FXButton(this, UiLabel("Capture image"), nullptr, this, ID_CAPTURE, buttonStyle);
    // The row is made only if at least one of its three buttons is wanted, so no empty frame takes
    // up space.
    if (options & (VIEWOPT_ZOOM_BOX | VIEWOPT_MEASURE | VIEWOPT_CLIPPING)) {
        auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        const FXuint iconStyle = FXuint(FRAME_RAISED) | FRAME_THICK | BUTTON_TOOLBAR;
        if (options & VIEWOPT_ZOOM_BOX) {
            // FOX buttons do not own their icons, so the panel's member holds the icon for as long
            // as the button uses it.
            zoomIcon = MakeIcon(getApp(), ZoomArt);
            zoomButton = new FXButton(row, UiLabel("\tZoom by click and drag\tZoom by click and drag"), zoomIcon.get(),
                                      this, ID_ZOOM_BOX, iconStyle, 0, 0, 0, 0, 2, 2, 2, 2);
        }
        if (options & VIEWOPT_MEASURE) {
            measureIcon = MakeIcon(getApp(), MeasureArt);
            measureButton = new FXButton(row, UiLabel("\tPoint and distance info\tPoint and distance info"),
                                         measureIcon.get(), this, ID_MEASURE, iconStyle, 0, 0, 0, 0, 2, 2, 2, 2);
        }
        if (options & VIEWOPT_CLIPPING) {
            clipIcon = MakeIcon(getApp(), ClipArt);
            clipButton = new FXButton(row, UiLabel("\tClipping plane dialog\tClipping plane dialog"), clipIcon.get(),
                                      this, ID_CLIPPING, iconStyle, 0, 0, 0, 0, 2, 2, 2, 2);
        }
    }
}

void Z3DViewOptPanel::AddDisplayToggle(const FXString& label, ZTools::ObsValue<bool>& value)
{
    // A panel built without the group gets it on the first owner's switch.
    if (!displayGroup) {
        displayGroup = new FXGroupBox(this, UiLabel("Display"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
        // FOX realises children in the parent's create(). A widget added after that has to be
        // created by hand, while one added earlier is picked up by the parent.
        if (id())
            displayGroup->create();
    }
    // The button keeps the address of the value, so the owner must keep the value alive for as
    // long as the button exists.
    auto* button = new Z3DCheckButtonObs(&value, displayGroup, label, nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2,
                                         2, 2, 2);
    if (id())
        button->create();
}

// ---------------------------------------------------------------- view state

void Z3DViewOptPanel::ShowCamera()
{
    // Without a display only the state has changed; AttachDisplay sends the camera once there is
    // one.
    if (!display)
        return;
    display->SetCamera(state.current);
    display->Draw();
}

void Z3DViewOptPanel::DrawCentreMarker(const Trivex& point)
{
    // Each push has its pop in reverse order, so the red colour and the group do not leak into
    // what is added next. The display must not be null, and an older marker has to be deleted by
    // the caller.
    display->PushMarkerColor(Z3DView::Color{1.0F, 0.0F, 0.0F, 1.0F});
    display->PushGroup(String(CentreGroup));
    display->AddFixed(point, CentreMarkerSize);
    display->PopGroup();
    display->PopMarkerColor();
}

// Sends the whole state except the camera. Callers check the display first and redraw afterwards.
void Z3DViewOptPanel::ApplySwitchesAndPlanes()
{
    display->SetShowMarkers(state.markers);
    display->SetShowVectors(state.vectors);
    display->SetShowPolygons(state.polygons);
    display->SetShowText(state.text);
    display->SetShowAxes(state.axes);
    display->SetDiffFaceSides(state.differentFaceSides);
    for (int i = 0; i < 3; ++i) {
        // Each of the three planes is cleared before it is set, so a plane that the new state has
        // switched off does not stay active in the display.
        display->ClearClipPlane(i);
        const Z3DView::ClipPlane& plane = state.clipPlanes[i];
        if (plane.on)
            display->SetClipPlane(i, plane.side == 0, plane.position);
    }
    // The old marker goes first in any case; it is drawn again only while the state is centred, so
    // there is never more than one.
    display->DeleteGroup(String(CentreGroup));
    if (state.centred)
        DrawCentreMarker(centrePoint);
}

void Z3DViewOptPanel::AttachDisplay(Z3DView::DisplayManager* newDisplay, bool redraw)
{
    // Detaching leaves the view with nothing to draw until the next display.
    display = newDisplay;
    if (!display)
        return;
    if (canvas)
        display->SetCanvas(canvas);
    // A new display knows none of the earlier events, so window size, switches, planes and camera
    // are all sent again.
    display->SetWindowSize(windowWidth, windowHeight);
    ApplySwitchesAndPlanes();
    // The handlers are called even though the values did not change, because the new display has
    // not received their overlays yet.
    if (meshHandler)
        meshHandler->SetMeshDisplay(mesh.value, redraw);
    if (frontHandler)
        frontHandler->SetFrontDisplay(fronts.value, redraw);
    display->SetCamera(state.current);
    if (redraw)
        display->Draw();
}

void Z3DViewOptPanel::SetViewState(const Z3DView::ViewState& newState)
{
    state = newState;
    // A state stored while centred already carries the camera to go back to. Marking the centre as
    // shown keeps ShowCentre from overwriting state.saved on the next pick.
    if (state.centred) {
        centreShown = true;
        centrePoint = state.pickedCentre;
    } else {
        centreShown = false;
    }
    if (display) {
        ApplySwitchesAndPlanes();
        ShowCamera();
    }
    // The registry keeps its own copy of the home camera, which has to follow the state that was
    // just loaded.
    ViewMngrBase::Instance().SetResetCamera(this, state.home);
    if (namedViews)
        namedViews->ShowProjection(state.current.perspective);
    // The comparison needs the old mesh.value, so it has to run before mesh.Set below; after that
    // the two would be equal and the handler would not be called.
    if (meshHandler && state.mesh != mesh.value)
        meshHandler->SetMeshDisplay(state.mesh, true);
    if (frontHandler && state.crackFronts != fronts.value)
        frontHandler->SetFrontDisplay(state.crackFronts, true);
    // The handlers were told already: the values only follow for the buttons.
    applyingState = true;
    markers.Set(state.markers);
    vectors.Set(state.vectors);
    polygons.Set(state.polygons);
    text.Set(state.text);
    mesh.Set(state.mesh);
    fronts.Set(state.crackFronts);
    applyingState = false;
}

// Each case stores the value in the state even without a display, so a later AttachDisplay picks
// it up. Mesh and fronts go through their handlers instead of a display switch.
void Z3DViewOptPanel::OnChange(bool value, int id)
{
    switch (id) {
    case ID_MARKERS:
        state.markers = value;
        if (display)
            display->SetShowMarkers(value);
        break;
    case ID_VECTORS:
        state.vectors = value;
        if (display)
            display->SetShowVectors(value);
        break;
    case ID_POLYGONS:
        state.polygons = value;
        if (display)
            display->SetShowPolygons(value);
        break;
    case ID_TEXT:
        state.text = value;
        if (display)
            display->SetShowText(value);
        break;
    case ID_AXES:
        state.axes = value;
        if (display)
            display->SetShowAxes(value);
        break;
    case ID_FACE_COLORS:
        state.differentFaceSides = value;
        if (display)
            display->SetDiffFaceSides(value);
        break;
    case ID_MESH:
        state.mesh = value;
        if (meshHandler && !applyingState)
            meshHandler->SetMeshDisplay(value, true);
        break;
    case ID_FRONTS:
        state.crackFronts = value;
        if (frontHandler && !applyingState)
            frontHandler->SetFrontDisplay(value, true);
        break;
    default:
        // An unknown id leaves without the redraw at the end.
        return;
    }
    if (display)
        display->Draw();
}

// Runs when the registry resets a view. It needs no redraw of its own, since
// ViewMngrBase::ResetView applies the camera afterwards and that draws.
void Z3DViewOptPanel::OnChange(int)
{
    if (display)
        display->DeleteGroup(String(CentreGroup));
    centreShown = false;
}

// ---------------------------------------------------------------- cameras

void Z3DViewOptPanel::SetCamera(const Z3DView::Camera& camera)
{
    state.current = camera;
    ShowCamera();
}

void Z3DViewOptPanel::SaveCamera(const Z3DView::Camera& camera)
{
    // Sets the camera to reset to, not the current one, so nothing is redrawn. The registry's copy
    // must change with it, because that copy is what ViewMngrBase::ResetView applies.
    state.home = camera;
    ViewMngrBase::Instance().SetResetCamera(this, state.home);
}

void Z3DViewOptPanel::SetPerspective()
{
    // Already in perspective, so there is nothing to show or redraw.
    if (state.current.perspective)
        return;
    state.current.perspective = true;
    if (namedViews)
        namedViews->ShowProjection(true);
    ShowCamera();
}

void Z3DViewOptPanel::SetOrthographic()
{
    if (!state.current.perspective)
        return;
    // The projection is only a flag of the camera; eye, target and clip distances stay as they
    // are.
    state.current.perspective = false;
    if (namedViews)
        namedViews->ShowProjection(false);
    ShowCamera();
}

void Z3DViewOptPanel::SetStandardView(int kind)
{
    Z3DView::Camera& camera = state.current;
    const Trivex c = camera.target;
    // The distance is taken before the eye moves, so a standard view turns the camera about its
    // target without zooming.
    const double d = (camera.eye - camera.target).Length();
    // This is 1 divided by the square root of 3, which gives (k, k, k) unit length, so the
    // diagonal views keep the distance too.
    const double k = 0.5773502691896258;
    struct Direction {
        Trivex eye;
        Trivex up;
    };
    static const Direction directions[] = {
        {{-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, -1}},
        {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}, {{k, k, k}, {-k, k, -k}}, {{-k, -k, -k}, {k, -k, k}},
    };
    // With the target at the origin and a distance of 10, kind 1 puts the eye at (10, 0, 0). A
    // kind outside 0 to 7 leaves the camera alone and only redraws.
    if (kind >= 0 && kind < 8) {
        camera.eye = c + d * directions[kind].eye;
        camera.up = directions[kind].up;
    }
    ShowCamera();
}

void Z3DViewOptPanel::ResetView(bool setReset)
{
    if (!display)
        return;
    Trivex centre;
    double radius = 0.0;
    display->GetBoundingSphere(centre, radius);
    // Nothing visible gives no sphere (an inverted box): the camera stays.
    if (std::isfinite(radius) && radius > 0.0 && std::isfinite(centre.x) && std::isfinite(centre.y) &&
        std::isfinite(centre.z)) {
        // The current projection is kept here, unlike in onCmdFitReset, which always switches to
        // perspective.
        state.current = Z3DView::MakeSphereCamera(centre, radius, state.current.perspective);
        display->SetCamera(state.current);
        // Without the flag the fit is temporary: the home camera, and so the next reset, stays as
        // it was.
        if (setReset) {
            state.home = state.current;
            ViewMngrBase::Instance().SetResetCamera(this, state.home);
        }
    }
    ShowCamera();
}

// ---------------------------------------------------------------- canvas events

void Z3DViewOptPanel::SetWindowSize(int width, int height, Z3DView::Canvas*)
{
    // Kept even without a display, since InsideWindow, the overlay drawing and AttachDisplay read
    // these values.
    windowWidth = width;
    windowHeight = height;
    if (display)
        display->SetWindowSize(width, height);
    // A window 400 pixels high gives 0.01 per pixel. A height of 0 keeps the former scale instead
    // of dividing by zero.
    if (height != 0)
        translationScale = 4.0 / height;
}

void Z3DViewOptPanel::Redraw(Z3DView::Canvas*, FXSelector, void*)
{
    if (display)
        display->Draw();
}

void Z3DViewOptPanel::MousePress(int button, unsigned eventState, int x, int y, Z3DView::Canvas*)
{
    // The last handler gets the event alone; nothing is passed down to those below it. The stack
    // is never empty, because PopMouseHandler leaves the first entry.
    mouseHandlers[mouseHandlers.Count() - 1]->MousePress(button, eventState, x, y);
}

void Z3DViewOptPanel::MouseMotion(int buttons, unsigned eventState, int x, int y, int dx, int dy, Z3DView::Canvas*)
{
    mouseHandlers[mouseHandlers.Count() - 1]->MouseMotion(buttons, eventState, x, y, dx, dy);
}

void Z3DViewOptPanel::MouseRelease(int button, unsigned eventState, int x, int y, Z3DView::Canvas*)
{
    mouseHandlers[mouseHandlers.Count() - 1]->MouseRelease(button, eventState, x, y);
}

void Z3DViewOptPanel::KeyPress(int code, unsigned eventState, Z3DView::Canvas*)
{
    keyHandlers[keyHandlers.Count() - 1]->KeyPress(code, eventState);
}

void Z3DViewOptPanel::PopMouseHandler()
{
    // The panel's own handler stays.
    if (mouseHandlers.Count() > 1)
        mouseHandlers.RemoveAt(mouseHandlers.Count() - 1);
}

void Z3DViewOptPanel::PopKeyHandler()
{
    // As with the mouse handlers, the first entry stays, so KeyPress can index the last one
    // without a check.
    if (keyHandlers.Count() > 1)
        keyHandlers.RemoveAt(keyHandlers.Count() - 1);
}

// ---------------------------------------------------------------- mouse

void Z3DViewOptPanel::Notify(FXuint type, void* data)
{
    if (FXObject* receiver = getTarget())
        receiver->tryHandle(this, FXSEL(type, getSelector()), data);
}

bool Z3DViewOptPanel::InsideWindow(int x, int y) const
{
    // The upper bounds are exclusive: in a window 800 wide, x = 799 is inside and x = 800 is not.
    return x >= 0 && x < windowWidth && y >= 0 && y < windowHeight;
}

void Z3DViewOptPanel::MousePress(int button, unsigned eventState, int x, int y)
{
    // An armed tool swallows the press even when there is no display, so the click cannot also
    // trigger a binding.
    if (toolMode == TOOL_ZOOM_ARMED) {
        if (display) {
            toolMode = TOOL_ZOOM_DRAG;
            dragStartX = x;
            dragStartY = y;
            // -1 means that the pointer has not moved yet. On release this tells a plain click
            // from a drag, and whether a rubber shape was drawn at all.
            dragEndX = -1;
        }
        return;
    }
    if (toolMode == TOOL_MEASURE_ARMED) {
        if (display)
            MeasurePress(x, y);
        return;
    }
    Dispatch(true, button, eventState, x, y, 0, 0);
}

void Z3DViewOptPanel::MouseMotion(int buttons, unsigned eventState, int x, int y, int dx, int dy)
{
    if (toolMode == TOOL_ZOOM_DRAG || toolMode == TOOL_MEASURE_DRAG) {
        // Outside the window the last shape stays as it is, and dragEndX and dragEndY keep the
        // last inside point.
        if (!InsideWindow(x, y))
            return;
        dragEndX = x;
        dragEndY = y;
        if (toolMode == TOOL_ZOOM_DRAG)
            DrawRubberBox(dragStartX, dragStartY, x, y);
        else
            DrawRubberArrow(dragStartX, dragStartY, x, y);
        return;
    }
    Dispatch(false, buttons, eventState, x, y, dx, dy);
}

void Z3DViewOptPanel::MouseRelease(int, unsigned, int x, int y)
{
    if (toolMode == TOOL_ZOOM_DRAG) {
        // DropTool resets the button, cursor and mode but not the drag coordinates, so these can
        // still be read below.
        DropTool();
        if (dragEndX >= 0)
            ClearRubber();
        // Letting go outside the window cancels the zoom; the overlay is removed either way.
        if (InsideWindow(x, y))
            ZoomToBox(dragStartX, dragStartY, x, y);
        RemoveOverlayAndDraw();
    } else if (toolMode == TOOL_MEASURE_DRAG) {
        MeasureRelease(x, y);
    }
}

void Z3DViewOptPanel::Dispatch(bool press, int button, unsigned eventState, int x, int y, int dx, int dy)
{
    // Button and modifier state are folded into one code. Clicks and drags are looked up in
    // separate tables, so one button may have a binding in each.
    const int code = Z3DView::BindingCode(button, eventState);
    const Z3DView::ViewBinding* binding =
        press ? clickCache.Find(bindings.clicks, code) : dragCache.Find(bindings.drags, code);
    if (!binding)
        return;
    if (press) {
        if (binding->action == Z3DView::ViewAction::PickCentre)
            PickCentre(x, y);
    } else {
        Drag(*binding, dx, dy);
    }
    // Sent whenever a binding matched; an event without a binding returns earlier and is not
    // reported.
    Notify(SEL_CHANGED, &state);
}

void Z3DViewOptPanel::Drag(const Z3DView::ViewBinding& binding, int dx, int dy)
{
    using Z3DView::ViewAction;
    Z3DView::Camera& camera = state.current;
    const double distance = (camera.target - camera.eye).Length();
    // Reversal affects only the actions driven by vertical movement: zoom, front clip and back
    // clip.
    const int amount = binding.reversed ? -dy : dy;
    const double zoomFactor = Z3DView::GainFactor(state.zoomGain);
    auto spin = [&] { Z3DView::SpinCamera(camera, Z3DView::GainFactor(state.spinGain) * dx * rotationStep * 0.5); };
    auto zoom = [&] { Z3DView::ZoomCamera(camera, zoomFactor * amount, translationScale); };
    switch (binding.action) {
    case ViewAction::Rotate:
        Z3DView::RotateCamera(camera, dx, dy, Z3DView::GainFactor(state.rotateGain) * rotationStep);
        break;
    case ViewAction::Pan:
        // Scaling by the distance lets the model follow the pointer at a similar rate near and
        // far. At distance 50 in a window 400 pixels high the scale is 50 * 0.01 = 0.5, times the
        // gain factor.
        Z3DView::PanCamera(camera, dx, dy, Z3DView::GainFactor(state.panGain) * distance * translationScale);
        break;
    case ViewAction::Zoom:
        zoom();
        break;
    case ViewAction::Spin:
        spin();
        break;
    case ViewAction::ZoomOrSpin:
        // The larger movement decides: dx = 5 with dy = 3 spins, dx = 3 with dy = 5 zooms, and a
        // tie zooms.
        if (std::abs(dy) < std::abs(dx))
            spin();
        else
            zoom();
        break;
    case ViewAction::FrontClip:
        Z3DView::FrontClipCamera(camera, zoomFactor * amount, translationScale);
        break;
    case ViewAction::BackClip:
        Z3DView::BackClipCamera(camera, zoomFactor * amount, translationScale);
        break;
    default:
        // An action that is not a drag, such as PickCentre, changes no camera and so skips the
        // redraw.
        return;
    }
    ShowCamera();
}

void Z3DViewOptPanel::PickCentre(int x, int y)
{
    if (!display)
        return;
    // Coordinates are raised to 0 first, because a negative value cast to unsigned would become a
    // huge pixel number.
    const Z3DView::PickRay ray =
        display->PixelToRay(static_cast<unsigned>(std::max(x, 0)), static_cast<unsigned>(std::max(y, 0)), 1);
    Trivex hit = ray.farPoint;
    int item = -1;
    if (!display->Pick(ray, hit, item)) {
        // Empty space undoes a centring; without one there is nothing to undo.
        if (state.centred || centreShown) {
            // The flag is cleared before RestoreCentre, which brings back the camera from before
            // the centring and takes the marker away.
            state.centred = false;
            RestoreCentre();
        }
    } else if (!state.centred) {
        state.centred = true;
        // Stored on the first centring only. Picking another point later moves the centre but not
        // this camera, so undoing goes back to the view before the first pick.
        state.saved = state.current;
        state.pickedCentre = hit;
        ShowCentre();
        display->Draw();
    } else if (SamePick(ray, state.pickedCentre, hit)) {
        // Picking the same point again works as a toggle and undoes the centring.
        state.centred = false;
        RestoreCentre();
    } else {
        state.pickedCentre = hit;
        ShowCentre();
        display->Draw();
    }
    // Sent after every pick made with a display, whether it set, moved, undid or left the centre,
    // with the resulting target.
    Notify(Z3DView::SEL_CENTER_PICKED, &state.current.target);
}

void Z3DViewOptPanel::ShowCentre()
{
    // While a centre is shown, the current camera is already a shifted one and must not replace
    // the saved camera.
    if (!centreShown)
        state.saved = state.current;
    if (display) {
        display->DeleteGroup(String(CentreGroup));
        DrawCentreMarker(state.pickedCentre);
        // Eye and target move by the same vector, which keeps direction and distance. With target
        // (0, 0, 0), eye (0, 0, 10) and pick (1, 2, 0) the eye goes to (1, 2, 10). The eye must be
        // moved first, as the old target is needed for the vector.
        state.current.eye += state.pickedCentre - state.current.target;
        state.current.target = state.pickedCentre;
        display->SetCamera(state.current);
    }
    centreShown = true;
    centrePoint = state.pickedCentre;
}

void Z3DViewOptPanel::RestoreCentre()
{
    // The whole saved camera returns, so rotations and zooms made while centred are undone as
    // well.
    state.current = state.saved;
    if (display) {
        display->DeleteGroup(String(CentreGroup));
        ShowCamera();
    }
    centreShown = false;
}

void Z3DViewOptPanel::ZoomToBox(int x1, int y1, int x2, int y2)
{
    // The work is done on a copy, so each early return below leaves the current camera unchanged.
    Z3DView::Camera camera = state.current;
    // A box of no size, or a camera without a field of view, has no zoom.
    if ((x1 == x2 && y1 == y2) || !(camera.fieldOfView > 0.0))
        return;
    const Z3DView::PickRay centreRay =
        display->PixelToRay(static_cast<unsigned>((x1 + x2) / 2), static_cast<unsigned>((y1 + y2) / 2), 1);
    const Trivex d0 = centreRay.farPoint - centreRay.nearPoint;
    if (d0.Dot(d0) == 0.0)
        return;
    // Projects the old target onto the ray through the middle of the box. The nearest point on
    // that ray becomes the new target, which keeps its depth close to the old one.
    const double t = (camera.target - centreRay.nearPoint).Dot(d0) / d0.Dot(d0);
    const Trivex newCentre = centreRay.nearPoint + t * d0;
    // The eye is first shifted along with the target, so the viewing direction does not change;
    // the actual zoom happens along that direction further down.
    const Trivex shiftedEye = camera.eye + (newCentre - camera.target);
    const Z3DView::PickRay cornerRay = display->PixelToRay(static_cast<unsigned>(x2), static_cast<unsigned>(y2), 1);
    const Trivex d1 = cornerRay.farPoint - cornerRay.nearPoint;
    const Trivex v = (newCentre - shiftedEye).Normalized();
    // A corner ray parallel to the plane through the new target never meets it, and a zero view
    // direction defines no plane; either would spoil the division below.
    if (v.Dot(d1) == 0.0 || v.Dot(v) == 0.0)
        return;
    // Finds where the corner ray crosses the plane through the new target at right angles to the
    // view direction, so that the box can be measured in model units.
    const double s = (v.Dot(newCentre) - v.Dot(cornerRay.nearPoint)) / v.Dot(d1);
    const Trivex corner = cornerRay.nearPoint + s * d1;
    double half = 0.0;
    // The longer side of the box sets the zoom. A wide box is measured along the sideways vector,
    // view direction cross up; a tall or square one along the up vector.
    if (std::abs(y2 - y1) < std::abs(x2 - x1))
        half = std::fabs((newCentre - shiftedEye).Cross(camera.up).Normalized().Dot(newCentre - corner));
    else
        half = std::fabs(camera.up.Dot(newCentre - corner));
    // The factor turns degrees into radians. With a half size of 5 and a field of view of 90
    // degrees, the distance is 5 / tan(45 degrees) = 5.
    const double distance = half / std::tan(camera.fieldOfView * 0.5 * 0.017453293);
    // Written as a negated comparison so that NaN is rejected too, along with zero and infinity.
    if (!(distance > 0.0) || !std::isfinite(distance))
        return;
    const Trivex newEye = newCentre - v * distance;
    const double moved = (newEye - shiftedEye).Length();
    const double newDistance = (newCentre - newEye).Length();
    // The near distance counts from the eye. Moving in by 30 with a near distance of 40 leaves 10,
    // so the plane keeps its place in the model.
    camera.nearDistance -= moved;
    // The near distance must stay positive, so a plane that the eye has passed is put at half a
    // percent of the new viewing distance.
    if (camera.nearDistance <= 0.0)
        camera.nearDistance = 0.005 * newDistance;
    if (camera.farDistance <= 0.0)
        camera.farDistance = 0.005 * newDistance;
    camera.eye = newEye;
    camera.target = newCentre;
    state.current = camera;
    ShowCamera();
}

void Z3DViewOptPanel::MeasurePress(int x, int y)
{
    toolMode = TOOL_MEASURE_DRAG;
    dragStartX = x;
    dragStartY = y;
    dragEndX = -1;
    const Z3DView::PickRay ray =
        display->PixelToRay(static_cast<unsigned>(std::max(x, 0)), static_cast<unsigned>(std::max(y, 0)), 5);
    Trivex hit = ray.farPoint;
    int item = -1;
    if (display->Pick(ray, hit, item)) {
        firstPoint = hit;
        firstNode = item;
        // The arrow starts at the projection of the point that was actually hit, which may be some
        // pixels away from the click.
        const Z3DView::WindowPoint start = display->Project(hit);
        dragStartX = start.x;
        dragStartY = start.y;
        return;
    }
    ShowInfoBox(this, String(UiText("Measurement")), String(UiText("Selected point is not on a surface.")));
    // A miss ends the measurement, so the following motion and release are no longer taken as a
    // measuring drag.
    DropTool();
}

void Z3DViewOptPanel::MeasureRelease(int x, int y)
{
    // Runs before the message box, so no tool is active while that is open.
    DropTool();
    if (InsideWindow(x, y)) {
        const Z3DView::PickRay ray = display->PixelToRay(static_cast<unsigned>(x), static_cast<unsigned>(y), 5);
        Trivex hit = ray.farPoint;
        int item = -1;
        String report;
        if (!display->Pick(ray, hit, item)) {
            report = UiText("Ending point is not in the model.");
        } else if (dragEndX < 0) {
            // The pointer never moved inside the window, so only the first point is reported. A
            // negative item means that there is no node id to print.
            if (firstNode >= 0)
                report += String::Format(UiText("Node ID: %d\n"), firstNode);
            report += PointText("Selected Point: (%g, %g, %g)\n", firstPoint);
        } else {
            const Z3DView::WindowPoint end = display->Project(hit);
            // Draws the arrow once more, to the projection of the second hit instead of the raw
            // pointer position.
            DrawRubberArrow(dragStartX, dragStartY, end.x, end.y);
            const Trivex span = hit - firstPoint;
            const double length = span.Length();
            // Two equal points give a zero direction instead of a division by zero. A span of (3,
            // 4, 0) gives length 5 and direction (0.6, 0.8, 0).
            const Trivex direction = length > 0.0 ? span / length : Trivex(0.0, 0.0, 0.0);
            report += String::Format(UiText("Length: %g\n"), length);
            if (firstNode >= 0)
                report += String::Format(UiText("First Node ID: %d\n"), firstNode);
            report += PointText("First Point: (%g, %g, %g)\n", firstPoint);
            if (item >= 0)
                report += String::Format(UiText("Second Node ID: %d\n"), item);
            report += PointText("Second Point: (%g, %g, %g)\n", hit);
            report += PointText("Direction: (%g, %g, %g)", direction);
        }
        // The overlay is cleared only after this call, so the arrow can still be seen next to the
        // reported numbers.
        ShowInfoBox(this, String(UiText("Measurement")), report);
    }
    if (dragEndX >= 0)
        ClearRubber();
    RemoveOverlayAndDraw();
}

// ---------------------------------------------------------------- overlay

void Z3DViewOptPanel::RemoveOverlayAndDraw()
{
    if (!display)
        return;
    // Rubber shapes live in the second lists, apart from the model, so they can be dropped without
    // rebuilding the scene.
    display->ClearSecondLists();
    display->Draw();
}

void Z3DViewOptPanel::DrawRubberBox(int x1, int y1, int x2, int y2)
{
    if (!display)
        return;
    const int h = windowHeight;
    // Clearing first replaces the previous shape. Mouse y counts down from the top and overlay y
    // up from the bottom, hence h - y: in a window 400 high, y = 100 becomes 300.
    display->ClearSecondLists();
    display->AddVector2D(x1, h - y1, x2, h - y1);
    display->AddVector2D(x2, h - y1, x2, h - y2);
    display->AddVector2D(x2, h - y2, x1, h - y2);
    display->AddVector2D(x1, h - y2, x1, h - y1);
    display->Draw();
}

void Z3DViewOptPanel::DrawRubberArrow(int x1, int y1, int x2, int y2)
{
    if (!display)
        return;
    const int h = windowHeight;
    const double p1x = x1, p1y = h - y1, p2x = x2, p2y = h - y2;
    // atan2 copes with vertical arrows and gives 0 when both ends coincide, where a quotient would
    // divide by zero.
    const double angle = std::atan2(p2y - p1y, p2x - p1x);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    auto line = [this](double ax, double ay, double bx, double by) {
        display->AddVector2D(static_cast<int>(ax), static_cast<int>(ay), static_cast<int>(bx), static_cast<int>(by));
    };
    display->ClearSecondLists();
    line(p1x, p1y, p2x, p2y);
    // Both ends get a head whose strokes run 10 along the shaft and 4 to each side. For a
    // horizontal arrow starting at (0, 0) they end at (10, 4) and (10, -4).
    line(p1x, p1y, p1x + 10 * c - 4 * s, p1y + 10 * s + 4 * c);
    line(p1x, p1y, p1x + 10 * c + 4 * s, p1y + 10 * s - 4 * c);
    line(p2x, p2y, p2x - (10 * c + 4 * s), p2y - (10 * s - 4 * c));
    line(p2x, p2y, p2x - (10 * c - 4 * s), p2y - (10 * s + 4 * c));
    display->Draw();
}

void Z3DViewOptPanel::DrawRubberCircle(int x, int y, int radius)
{
    if (!display)
        return;
    const int h = windowHeight;
    display->ClearSecondLists();
    // The number of segments grows with the square root of the radius: 25 gives 50 and 100 gives
    // 100. A radius of 0 or less only clears the overlay.
    const int segments = radius > 0 ? static_cast<int>(10.0 * std::sqrt(double(radius))) : 0;
    if (segments > 0) {
        const double step = 2.0 * Pi / segments;
        auto vertex = [&](int k, int& vx, int& vy) {
            vx = static_cast<int>(x + radius * std::cos(k * step));
            vy = static_cast<int>(h - (y + radius * std::sin(k * step)));
        };
        int ax = 0, ay = 0;
        vertex(0, ax, ay);
        // Runs up to and including segments, whose angle is a full turn, so the last line closes
        // the circle. Each end point is carried over as the next start.
        for (int k = 1; k <= segments; ++k) {
            int bx = 0, by = 0;
            vertex(k, bx, by);
            display->AddVector2D(ax, ay, bx, by);
            ax = bx;
            ay = by;
        }
    }
    display->Draw();
}

void Z3DViewOptPanel::ClearRubber()
{
    RemoveOverlayAndDraw();
}

// ---------------------------------------------------------------- tools

void Z3DViewOptPanel::StartTool(FXButton* button, FXCursor* cursor, int mode)
{
    // Changing directly from one tool to another releases the first tool's button here, since
    // DropTool is not called in between.
    if (activeToolButton)
        activeToolButton->setState(STATE_UP);
    // The cursor is saved only when no tool is active; otherwise the other tool's cursor would be
    // stored and later restored as the normal one.
    if (toolMode == TOOL_NONE && canvas)
        savedCursor = canvas->getDefaultCursor();
    activeToolButton = button;
    if (button)
        button->setState(STATE_DOWN);
    if (canvas) {
        canvas->setDefaultCursor(cursor);
        canvas->setFocus();
    }
    toolMode = mode;
}

void Z3DViewOptPanel::DropTool()
{
    // Leaves the keyboard focus and the drag coordinates alone. The mouse handlers depend on this,
    // as they drop the tool first and then use the coordinates.
    if (activeToolButton)
        activeToolButton->setState(STATE_UP);
    if (toolMode != TOOL_NONE && canvas && savedCursor)
        canvas->setDefaultCursor(savedCursor);
    activeToolButton = nullptr;
    toolMode = TOOL_NONE;
}

void Z3DViewOptPanel::EndTool()
{
    // Unlike DropTool alone, this also takes the focus from the canvas. Most command handlers call
    // it first, so that an armed tool does not catch clicks meant for what they open.
    DropTool();
    if (canvas)
        canvas->killFocus();
}

long Z3DViewOptPanel::onCmdZoomBox(FXObject*, FXSelector, void*)
{
    // Pressing the button of the armed tool again cancels it.
    if (toolMode == TOOL_ZOOM_ARMED)
        EndTool();
    else
        StartTool(zoomButton, zoomCursor.get(), TOOL_ZOOM_ARMED);
    return 1;
}

long Z3DViewOptPanel::onCmdMeasure(FXObject*, FXSelector, void*)
{
    // Made on first use, when the panel has usually been realised already, so the cursor has to be
    // realised separately.
    if (!measureCursor) {
        measureCursor = MakeCursor(getApp(), false, 15, 15);
        RealiseWhenPossible(measureCursor.get(), this);
    }
    if (toolMode == TOOL_MEASURE_ARMED)
        EndTool();
    else
        StartTool(measureButton, measureCursor.get(), TOOL_MEASURE_ARMED);
    return 1;
}

// ---------------------------------------------------------------- commands

long Z3DViewOptPanel::onCmdFitReset(FXObject*, FXSelector, void*)
{
    EndTool();
    if (!display)
        return 1;
    Trivex centre;
    double radius = 0.0;
    display->GetBoundingSphere(centre, radius);
    if (std::isfinite(radius) && radius > 0.0) {
        // The last argument forces perspective whatever projection was in use.
        state.current = Z3DView::MakeSphereCamera(centre, radius, true);
    } else {
        // Nothing to fit: the camera stays, in perspective all the same.
        state.current.perspective = true;
    }
    // The home camera is replaced even when there was nothing to fit, so later resets use the
    // perspective version.
    state.home = state.current;
    ShowCamera();
    ViewMngrBase::Instance().SetResetCamera(this, state.home);
    return 1;
}

long Z3DViewOptPanel::onCmdSaveCamera(FXObject*, FXSelector, void*)
{
    EndTool();
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(this, String("cam"), String("Camera"), out, fileName))
        return 1;
    Z3DView::WriteCameraText(out, state.current);
    // Closing flushes the buffered text, so the stream is tested afterwards; a full disk may show
    // up only at this point.
    out.close();
    if (out.fail())
        ShowWriteError(this, fileName);
    return 1;
}

long Z3DViewOptPanel::onCmdLoadCamera(FXObject*, FXSelector, void*)
{
    EndTool();
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("cam"), String("default"), in, fileName))
        return 1;
    // The numbers are read into a local camera, so a malformed file leaves the current view
    // untouched.
    Z3DView::Camera camera;
    const bool read = Z3DView::ReadCameraNumbers(in, camera);
    in.close();
    if (!read) {
        ShowErrorBox(this, String(UiText("File Error")),
                     String::FormatUnbounded(UiText("Cannot read camera file: %s"), fileName.CStr()));
        return 1;
    }
    // Only the current camera changes; a reset still goes to the former home camera.
    state.current = camera;
    ShowCamera();
    return 1;
}

long Z3DViewOptPanel::onCmdClipping(FXObject*, FXSelector, void*)
{
    EndTool();
    if (!display)
        return 1;
    // The cast avoids integer division: 800 by 600 gives 1.333 and not 1. Without a height the
    // aspect falls back to 1.
    const double aspect = windowHeight > 0 ? double(windowWidth) / windowHeight : 1.0;
    Z3DClippingDialog dialog(this, display, state, aspect);
    // The previewed camera is taken over only when the dialog is accepted.
    if (dialog.execute(PLACEMENT_CURSOR)) {
        state.current = dialog.PreviewCamera();
        ShowCamera();
    }
    return 1;
}

long Z3DViewOptPanel::onCmdRecenter(FXObject*, FXSelector, void*)
{
    EndTool();
    if (!display)
        return 1;
    // The node handler is passed through as it is and may be whatever the panel was built with.
    ViewCenterDialog dialog(this, state, display, nodeHandler);
    if (dialog.execute(PLACEMENT_CURSOR)) {
        state.current = dialog.Camera();
        ShowCamera();
    }
    return 1;
}

long Z3DViewOptPanel::onCmdViewCuts(FXObject*, FXSelector, void*)
{
    EndTool();
    // Refused while the options popup is open, because that popup is given the same clip planes.
    if (!display || optionsPopup)
        return 1;
    auto* popup = new Z3DPopupNonModal(this, UiLabel("View cut manager"));
    popup->content->setPadLeft(10);
    popup->content->setPadRight(10);
    popup->content->setPadTop(10);
    popup->content->setPadBottom(10);
    new ViewCutsPanel(popup->content, display, state.clipPlanes);
    // Target and selector make the popup's closing message arrive at onCutsClosed, which takes it
    // off the list.
    popup->setTarget(this);
    popup->setSelector(ID_CUTS_CLOSED);
    cutPopups.push_back(popup);
    // The panel is already on screen, so the popup and its content must be created explicitly
    // before they can be shown.
    popup->create();
    popup->show(PLACEMENT_CURSOR);
    return 1;
}

long Z3DViewOptPanel::onCmdViewOptions(FXObject*, FXSelector, void*)
{
    EndTool();
    // The pointer doubles as the mark of an open popup, so a second one is not opened until
    // onOptionsClosed clears it.
    if (!display || optionsPopup)
        return 1;
    optionsPopup = new Z3DPopupNonModal(this, UiLabel("View Options"));
    optionsPopup->content->setPadLeft(10);
    optionsPopup->content->setPadRight(10);
    optionsPopup->content->setPadTop(10);
    optionsPopup->content->setPadBottom(10);
    new ViewExtraOptionsPanel(optionsPopup->content, display, state.axes, state.differentFaceSides, state.clipPlanes,
                              state.rotateGain, state.panGain, state.zoomGain, state.spinGain);
    optionsPopup->setTarget(this);
    optionsPopup->setSelector(ID_OPTIONS_CLOSED);
    optionsPopup->create();
    optionsPopup->show(PLACEMENT_CURSOR);
    return 1;
}

// The popups close themselves: 0 lets a close by the window manager go on.
long Z3DViewOptPanel::onCutsClosed(FXObject* sender, FXSelector, void*)
{
    // The sender identifies which of possibly several cut popups has closed; the others stay in
    // the list for the destructor.
    cutPopups.erase(std::remove(cutPopups.begin(), cutPopups.end(), sender), cutPopups.end());
    return 0;
}

long Z3DViewOptPanel::onOptionsClosed(FXObject*, FXSelector, void*)
{
    // Without this the destructor would delete a popup that has already closed itself, and the
    // options button would stay without effect.
    optionsPopup = nullptr;
    return 0;
}

long Z3DViewOptPanel::onCmdFitView(FXObject*, FXSelector, void*)
{
    EndTool();
    if (display)
        ZTools::Logger::Instance().Info("Fit View stub");
    return 1;
}

long Z3DViewOptPanel::onCmdCapture(FXObject*, FXSelector, void*)
{
    if (!display)
        return 1;
    String fileName;
    const ZTools::List<String> extensions{String("png"), String("jpg")};
    const ZTools::List<String> typeNames{String(UiText("png file")), String(UiText("jpeg file"))};
    // Cancelling the file dialog ends the command before any pixels are read.
    if (!AskSaveFile(this, extensions, typeNames, fileName))
        return 1;
    Z3DView::PixelImage image;
    display->ReadPixels(image);
    // The extension alone picks the format: "jpg" writes a JPEG, anything else a PNG.
    if (std::string(fileName.PathExtension().CStr()) == "jpg")
        WriteJpegImage(fileName, image);
    else
        WritePngImage(fileName, image);
    return 1;
}
