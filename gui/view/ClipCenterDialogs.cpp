/*
 * Runs two dialogs that show a camera's view volume from the side and let handles on that picture
 * change the camera. MakeSideView fixes the scale: the canvas width stands for `depth` units along
 * the line of sight, so depths become pixels by W / depth and handle positions go back by depth /
 * W. The clipping dialog keeps its working camera in the side panel; every change is written there
 * and UpdateOverview then reads it back to redraw. The centre dialog keeps pixel positions instead
 * (centreLineX, crossX, crossY), and ComputeCenter turns them into a point when asked. In both,
 * create() must run before handles are used, because it sets the depth they are converted with.
 */
#include "gui/view/ClipCenterDialogs.h"

#include "base/Vec2D.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace FX;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Vec2D;

namespace Z3DView {

void OverviewSize(double aspect, int& width, int& height)
{
    // A view of no size has no shape: it gets the square.
    if (!std::isfinite(aspect) || aspect <= 0.0)
        aspect = 1.0;
    // A sliver of a window would ask for canvases wider than any screen.
    aspect = std::clamp(aspect, 0.05, 20.0);
    // The longer side is 400: an aspect of 0.5 gives 200 × 400, and 1.1 gives 400 × 363.
    if (aspect > 1.0) {
        width = 400;
        height = static_cast<int>(400.0 / aspect);
        // A wide view keeps a usable height.
        if (height < 350) {
            // The width is recomputed from the raised height to keep the shape, so it can pass
            // 400: an aspect of 2 gives 200 rows at first, then 700 × 350.
            height = 350;
            width = static_cast<int>(350.0 * aspect);
        }
    } else {
        height = 400;
        width = static_cast<int>(400.0 * aspect);
    }
}

// Width and height must be positive, as their ratio divides. The side camera is always parallel,
// whatever the projection of the camera it shows, so equal depths stay equally far apart on the
// canvas.
SideView MakeSideView(const Camera& camera, const Trivex& sphereCentre, double r, double width, double height)
{
    SideView side;
    const Trivex dir = (camera.target - camera.eye).Normalized();
    // Signed: a sphere centre behind the eye gives a negative value.
    side.toCentre = (sphereCentre - camera.eye).Dot(dir);
    // Deep enough for both the sphere and the far plane. The factor 1.02 keeps the far plane off
    // the right edge: at far = 100 the depth is at least 102, so on 400 pixels the plane is drawn
    // at 392 or further left.
    side.depth = std::max(side.toCentre + 1.1 * r, 1.02 * camera.farDistance);
    // A camera with nothing ahead of it still gets a depth to draw.
    if (!std::isfinite(side.depth) || side.depth <= 0.0)
        side.depth = std::max(1.0, (camera.target - camera.eye).Length() * 2.0);
    const Trivex middle = camera.eye + dir * (side.depth / 2.0);
    const Trivex across = dir.Cross(camera.up).Normalized();
    // Half the world height the canvas covers is (depth / 2) / (width / height), and h is the
    // distance at which that makes 0.32 of the distance. A depth of 100 on a square canvas gives
    // 50 / 0.32 = 156.25.
    const double h = (side.depth / 2.0) / (width / height) / 0.32;
    side.camera.eye = middle + across * h;
    side.camera.target = middle;
    side.camera.up = camera.up;
    side.camera.nearDistance = 0.0;
    // The middle plane is h away, so the side view reaches as far behind the line of sight as in
    // front of it.
    side.camera.farDistance = 2.0 * h;
    side.camera.perspective = false;
    side.camera.fieldOfView = 35.0;
    if (camera.perspective) {
        side.h0 = 0.0;
        // 0.0087266 is π / 360, which turns the full angle in degrees into half of it in radians.
        // The depth cancels out between world height and pixel scale: 35 degrees on 400 pixels
        // gives about 126.
        side.h1 = std::tan(camera.fieldOfView * 0.0087266) * width;
    } else {
        // A parallel volume has the same height all along. With the eye 50 from the target, h =
        // 156.25 and a height of 400, that is 50 * 200 / 156.25 = 64 pixels.
        side.h0 = side.h1 = (camera.target - camera.eye).Length() * (height / 2.0) / h;
    }
    return side;
}

SideViewController::SideViewController(const ViewState& viewState, const DisplayManager& display, double aspect)
    : state(viewState)
{
    // Taken once, here: later side views reuse this sphere, even if the caller's scene changes
    // meanwhile.
    display.GetBoundingSphere(sphereCentre, sphereR);
    // Nothing visible gives no sphere: the side view then shows the camera's
    // own volume about its centre.
    if (!std::isfinite(sphereR) || sphereR < 0.0 || !std::isfinite(sphereCentre.x) ||
        !std::isfinite(sphereCentre.y) || !std::isfinite(sphereCentre.z)) {
        sphereCentre = state.current.target;
        // With no radius the sphere term in MakeSideView shrinks to the distance from eye to
        // target.
        sphereR = 0.0;
    }
    // MakeSideView expects the radius already scaled. The scaling comes after the check so that a
    // fallback radius of 0 stays 0.
    sphereR *= std::sqrt(3.0);
    int w = 0;
    int h = 0;
    OverviewSize(aspect, w, h);
    viewWidth = w;
    viewHeight = h;
}

// Uses the present canvas size, so the result must be taken anew after that size changes.
SideView SideViewController::SideOf(const Camera& camera) const
{
    return MakeSideView(camera, sphereCentre, sphereR, viewWidth, viewHeight);
}

} // namespace Z3DView

namespace ClipCenterDetail {

// A window position as an int pixel, whatever the double: far-off values are
// held at a million pixels, NaN at 0.
int Pixel(double value)
{
    // std::clamp does not catch NaN, and converting NaN or a value beyond the int range to int is
    // undefined behaviour, so both are dealt with before the cast.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1e6, 1e6));
}

const Z3DView::Color White{1.0F, 1.0F, 1.0F, 1.0F};
const Z3DView::Color CentreBlue{0.0F, 0.0F, 0.75F, 1.0F};

// The view volume's two edges and the regions outside them, greyed.
void DrawVolume(Z3DView::DisplayManager& display, double W, double H, double h0, double h1)
{
    // Both edges lie symmetrically about the middle row H / 2. With h0 = 0, h1 = 126 and a 400 ×
    // 400 canvas they run from (0, 200) to (400, 326) and to (400, 74).
    display.AddVector2D(Vec2D(0, H / 2 + h0), Vec2D(W, H / 2 + h1));
    display.AddVector2D(Vec2D(0, H / 2 - h0), Vec2D(W, H / 2 - h1));
    display.AddQuad2D(Vec2D(0, H / 2 + h0), Vec2D(W, H / 2 + h1), Vec2D(W, H), Vec2D(0, H));
    display.AddQuad2D(Vec2D(0, 0), Vec2D(W, 0), Vec2D(W, H / 2 - h1), Vec2D(0, H / 2 - h0));
}

// The buttons send FXDialogBox's own accept and cancel messages to the target, which must
// therefore be a dialog box for them to end its modal run. The parent window owns the widgets made
// here.
FXButton* ButtonRow(FXComposite* parent, FXObject* target)
{
    new FXHorizontalSeparator(parent, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* row = new FXHorizontalFrame(parent, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0);
    // The cast to FXuint makes the options, which come from different enums, combine as plain
    // integers.
    const FXuint style = FXuint(BUTTON_NORMAL) | BUTTON_DEFAULT;
    auto* accept = new FXButton(row, UiLabel("&Accept"), nullptr, target, FXDialogBox::ID_ACCEPT,
                                style | BUTTON_INITIAL);
    new FXButton(row, UiLabel("&Cancel"), nullptr, target, FXDialogBox::ID_CANCEL, style);
    return accept;
}

// The padding is zero, so the frame adds nothing but its border around the canvas placed in it.
FXVerticalFrame* Sunken(FXComposite* parent)
{
    return new FXVerticalFrame(parent, FRAME_SUNKEN | FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0);
}

} // namespace ClipCenterDetail

// ---------------------------------------------------------------- clipping

FXDEFMAP(Z3DClippingDialog) Z3DClippingDialogMap[] = {
    FXMAPFUNC(SEL_CHANGED, Z3DClippingDialog::ID_PREVIEW, Z3DClippingDialog::onPreviewChanged),
};
// Messages that the map above does not list, such as accept and cancel, go on to FXDialogBox.
FXIMPLEMENT(Z3DClippingDialog, FXDialogBox, Z3DClippingDialogMap, ARRAYNUMBER(Z3DClippingDialogMap))

Z3DClippingDialog::Z3DClippingDialog(FXWindow* owner, Z3DView::DisplayManager* display,
                                     const Z3DView::ViewState& viewState, double aspect)
    : FXDialogBox(owner, UiLabel("Clipping view"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      SideViewController(viewState, *display, aspect), overview(display->Clone()), preview(display->Clone())
{
    // The canvases get exactly the size the side view is computed for, so a handle's x is also an
    // x of the 2D drawing.
    const int w = static_cast<int>(viewWidth);
    const int h = static_cast<int>(viewHeight);
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    overviewCanvas = new Z3DAdjCanvas(ClipCenterDetail::Sunken(row), *overview, *this, nullptr, ID_OVERVIEW,
                                      Z3DAdjCanvas::ADJ_LEFT | Z3DAdjCanvas::ADJ_RIGHT, w, h);
    overviewCanvas->dragHandler = this;
    previewCanvas = new Z3DCanvas(ClipCenterDetail::Sunken(row), getApp(), this, ID_PREVIEW,
                                  LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, w, h);
    // The panel is given pointers to the dialog's own copy of the view state and to the preview
    // display, so both must outlive it.
    panel = Z3DViewPanelBase::Make(row, previewCanvas, &state, preview.get(), nullptr, nullptr, nullptr, 0);
    // The padding of a side panel made on its own.
    panel->setPadLeft(DEFAULT_SPACING);
    panel->setPadRight(DEFAULT_SPACING);
    panel->setPadTop(DEFAULT_SPACING);
    panel->setPadBottom(DEFAULT_SPACING);
    panel->setHSpacing(DEFAULT_SPACING);
    panel->setVSpacing(DEFAULT_SPACING);
    // With this target and selector, a change the panel reports as SEL_CHANGED arrives in
    // onPreviewChanged.
    panel->setTarget(this);
    panel->setSelector(ID_PREVIEW);
    // The panel comes from a registered maker, so its mouse interfaces can only be found at run
    // time. Both are needed: one to put the dialog in front of the panel's handling, the other to
    // pass events on to it.
    panelMouse = dynamic_cast<Z3DView::MouseHandler*>(panel);
    auto* mouse = dynamic_cast<Z3DView::MouseHandlerStack*>(panel);
    if (!panelMouse || !mouse)
        throw std::logic_error("the registered side panel takes no mouse handlers");
    mouse->PushMouseHandler(this);
    acceptButton = ClipCenterDetail::ButtonRow(this, this);
}

// Deleting a child unlinks it from its parent, so getFirst() moves on until none is left. Left to
// the base class destructor, the children would go only after the unique_ptr members had freed the
// displays.
Z3DClippingDialog::~Z3DClippingDialog()
{
    // The views go before the display copies they show.
    while (getFirst())
        delete getFirst();
}

// Reads the panel, so it must be called before the dialog is destroyed.
Z3DView::Camera Z3DClippingDialog::PreviewCamera() const
{
    return panel->GetCamera();
}

// Draws the fixed part of the overview once, outside any group, so that UpdateOverview can replace
// its own group without touching it. h0 and h1 must be set before that call, which draws with
// them.
void Z3DClippingDialog::create()
{
    FXDialogBox::create();
    const Z3DView::SideView side = SideOf(state.current);
    h0 = side.h0;
    h1 = side.h1;
    overview->ClearSecondLists();
    overview->PushPolyColor(ClipCenterDetail::White);
    overview->PushOpacity(0.7);
    ClipCenterDetail::DrawVolume(*overview, viewWidth, viewHeight, h0, h1);
    overview->PopOpacity();
    overview->PopPolyColor();
    UpdateOverview();
}

// Called after each change of the preview's camera. The depth is computed anew each time, so the
// scale of the picture can change and both lines may shift even when one distance changed.
void Z3DClippingDialog::UpdateOverview()
{
    const Z3DView::Camera camera = panel->GetCamera();
    const Z3DView::SideView side = SideOf(camera);
    depth = side.depth;
    toCentre = side.toCentre;
    overviewCamera = side.camera;
    overview->SetCamera(overviewCamera);
    const String group("frtbck");
    // Removing the group first replaces the lines of the previous call; otherwise they would pile
    // up.
    overview->DeleteGroup(group);
    overview->PushGroup(group);
    const double W = viewWidth;
    const double H = viewHeight;
    // Depth to pixels: near 20 at a depth of 100 on 400 pixels gives x = 80.
    const double xn = camera.nearDistance * W / depth;
    const double xf = camera.farDistance * W / depth;
    overview->AddVector2D(Vec2D(xn, 0), Vec2D(xn, H));
    overview->AddVector2D(Vec2D(xf, 0), Vec2D(xf, H));
    overview->PushPolyColor(ClipCenterDetail::White);
    overview->PushOpacity(0.7);
    ZTools::List<Vec2D> front;
    ZTools::List<Vec2D> back;
    // The projection drawn is the one the dialog opened with.
    if (state.current.perspective) {
        // The perspective volume widens evenly from 0 at the eye to h1 at the right edge, so its
        // half-height at x is x * h1 / W: for x = 80 and h1 = 126 about 25. Front covers the part
        // before the near plane, back the part behind the far plane.
        front = {Vec2D(0, H / 2), Vec2D(xn, H / 2 - xn * h1 / W), Vec2D(xn, H / 2 + xn * h1 / W)};
        back = {Vec2D(xf, H / 2 - xf * h1 / W), Vec2D(W, H / 2 - h1), Vec2D(W, H / 2 + h1),
                Vec2D(xf, H / 2 + xf * h1 / W)};
    } else {
        front = {Vec2D(0, H / 2 - h0), Vec2D(xn, H / 2 - h0), Vec2D(xn, H / 2 + h0), Vec2D(0, H / 2 + h0)};
        back = {Vec2D(xf, H / 2 - h0), Vec2D(W, H / 2 - h0), Vec2D(W, H / 2 + h0), Vec2D(xf, H / 2 + h0)};
    }
    overview->AddPolygon2D(front);
    overview->AddPolygon2D(back);
    overview->PopOpacity();
    overview->PopPolyColor();
    overview->PopGroup();
    overview->Draw();
    // Puts the handles back on the lines just drawn, which matters when a new depth has moved
    // them.
    overviewCanvas->SetLeftRightHandles(ClipCenterDetail::Pixel(xn), ClipCenterDetail::Pixel(xf));
}

// The reverse of the scaling in UpdateOverview, using the depth of its last run: x = 80 at a depth
// of 100 on 400 pixels gives near = 20. The camera goes to the panel first, because UpdateOverview
// reads it from there.
void Z3DClippingDialog::LeftHandleMoved(Z3DAdjCanvas*, int x)
{
    Z3DView::Camera camera = panel->GetCamera();
    camera.nearDistance = x * depth / viewWidth;
    panel->SetCamera(camera);
    UpdateOverview();
}

void Z3DClippingDialog::RightHandleMoved(Z3DAdjCanvas*, int x)
{
    Z3DView::Camera camera = panel->GetCamera();
    camera.farDistance = x * depth / viewWidth;
    panel->SetCamera(camera);
    UpdateOverview();
}

// The stored size must follow the canvas, as every conversion between pixels and depth divides or
// multiplies by it.
void Z3DClippingDialog::SetWindowSize(int w, int h, Z3DView::Canvas*)
{
    overview->SetWindowSize(w, h);
    viewWidth = w;
    viewHeight = h;
}

void Z3DClippingDialog::Redraw(Z3DView::Canvas*, FXSelector, void*)
{
    overview->Draw();
}

// The dialog sits on the panel's handler stack and passes the event on; without this the panel's
// own handling would not see it.
void Z3DClippingDialog::MousePress(int button, unsigned eventState, int x, int y)
{
    panelMouse->MousePress(button, eventState, x, y);
}

void Z3DClippingDialog::MouseMotion(int buttons, unsigned eventState, int x, int y, int dx, int dy)
{
    // The panel goes first: it may change the camera that UpdateOverview then reads.
    panelMouse->MouseMotion(buttons, eventState, x, y, dx, dy);
    UpdateOverview();
}

void Z3DClippingDialog::MouseRelease(int button, unsigned eventState, int x, int y)
{
    panelMouse->MouseRelease(button, eventState, x, y);
}

long Z3DClippingDialog::onPreviewChanged(FXObject*, FXSelector, void*)
{
    UpdateOverview();
    // Nonzero tells FOX that the message was handled.
    return 1;
}

// ---------------------------------------------------------------- set centre

FXDEFMAP(Z3DSetcenterDialog) Z3DSetcenterDialogMap[] = {
    FXMAPFUNC(SEL_CHANGED, Z3DSetcenterDialog::ID_MAIN_VIEW, Z3DSetcenterDialog::onMainChanged),
};
FXIMPLEMENT(Z3DSetcenterDialog, FXDialogBox, Z3DSetcenterDialogMap, ARRAYNUMBER(Z3DSetcenterDialogMap))

Z3DSetcenterDialog::Z3DSetcenterDialog(FXWindow* owner, Z3DView::DisplayManager* display,
                                       const Z3DView::ViewState& viewState, double aspect)
    : FXDialogBox(owner, UiLabel("Setcenter view"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      SideViewController(viewState, *display, aspect), sideView(display->Clone()), mainView(display->Clone())
{
    // The main view keeps the working camera here; ComputeCenter starts from what it returns.
    mainView->SetCamera(state.current);
    const int w = static_cast<int>(viewWidth);
    const int h = static_cast<int>(viewHeight);
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    sideCanvas = new Z3DAdjCanvas(ClipCenterDetail::Sunken(row), *sideView, *this, nullptr, ID_SIDE_VIEW,
                                  Z3DAdjCanvas::ADJ_MIDDLE, w, h);
    sideCanvas->dragHandler = this;
    // Unlike the side canvas, this one has the dialog as its message target, so its SEL_CHANGED
    // reaches onMainChanged.
    mainCanvas = new Z3DAdjCanvas(ClipCenterDetail::Sunken(row), *mainView, *this, this, ID_MAIN_VIEW,
                                  Z3DAdjCanvas::ADJ_MIDDLE | Z3DAdjCanvas::ADJ_SIDE, w, h);
    mainCanvas->dragHandler = this;
    // The crosshair starts in the middle of the view and create() puts the centre line at the
    // target's depth, so an untouched dialog marks the old centre to within pixel rounding.
    crossX = w / 2;
    crossY = h / 2;
    acceptButton = ClipCenterDetail::ButtonRow(this, this);
}

Z3DSetcenterDialog::~Z3DSetcenterDialog()
{
    // The canvases refer to the display copies and so must go before those members are freed.
    while (getFirst())
        delete getFirst();
}

void Z3DSetcenterDialog::create()
{
    FXDialogBox::create();
    const Z3DView::Camera& camera = state.current;
    const Z3DView::SideView side = SideOf(camera);
    depth = side.depth;
    toCentre = side.toCentre;
    h0 = side.h0;
    h1 = side.h1;
    sideCamera = side.camera;
    // Must be set before DrawCrosshair, whose ray is projected through this camera.
    sideView->SetCamera(sideCamera);
    // A target 50 from the eye at a depth of 100 on 400 pixels gives x = 200.
    centreLineX = ClipCenterDetail::Pixel((camera.target - camera.eye).Length() / depth * viewWidth);
    const double W = viewWidth;
    const double H = viewHeight;
    sideView->ClearSecondLists();
    sideView->PushPolyColor(Z3DView::Color{1.0F, 1.0F, 1.0F, 0.7F});
    ClipCenterDetail::DrawVolume(*sideView, W, H, h0, h1);
    // The clipping planes: the volume's edges up to the near plane and from
    // the far plane on, and the two planes across it.
    const double xn = camera.nearDistance * W / depth;
    const double xf = camera.farDistance * W / depth;
    // Half-heights of the volume at the two planes: proportional to x in perspective, constant in
    // a parallel view, where h0 equals h1.
    const double hn = camera.perspective ? xn * h1 / W : h0;
    const double hf = camera.perspective ? xf * h1 / W : h0;
    // One pass for each of the two edges, mirrored about the middle row. The stretch between the
    // planes is left out.
    for (double sign : {-1.0, 1.0}) {
        sideView->AddVector2D(Vec2D(0, H / 2 + sign * h0), Vec2D(xn, H / 2 + sign * hn));
        sideView->AddVector2D(Vec2D(xf, H / 2 + sign * hf), Vec2D(W, H / 2 + sign * h1));
    }
    sideView->AddVector2D(Vec2D(xn, H / 2 - hn), Vec2D(xn, H / 2 + hn));
    sideView->AddVector2D(Vec2D(xf, H / 2 - hf), Vec2D(xf, H / 2 + hf));
    sideView->PopPolyColor();
    sideView->Draw();
    DrawCentreLine();
    DrawCrosshair();
}

// Replaces the line's group and sets the handle to the same x, so line and handle stay together
// whether the move came from a drag or from create().
void Z3DSetcenterDialog::DrawCentreLine()
{
    const String group("center");
    sideView->DeleteGroup(group);
    sideView->PushGroup(group);
    sideView->PushVectorColor(ClipCenterDetail::CentreBlue);
    sideView->AddVector2D(Vec2D(centreLineX, 0), Vec2D(centreLineX, viewHeight));
    sideView->PopVectorColor();
    sideView->PopGroup();
    sideView->Draw();
    sideCanvas->SetMiddleHandle(centreLineX);
}

void Z3DSetcenterDialog::DrawCrosshair()
{
    const String group("updwn");
    mainView->DeleteGroup(group);
    mainView->PushGroup(group);
    mainView->PushVectorColor(ClipCenterDetail::CentreBlue);
    mainView->AddVector2D(Vec2D(crossX, 0), Vec2D(crossX, viewHeight));
    mainView->AddVector2D(Vec2D(0, crossY), Vec2D(viewWidth, crossY));
    mainView->PopVectorColor();
    mainView->PopGroup();
    mainView->Draw();
    // Moving the crosshair selects another ray, so the side view has to be redrawn as well.
    DrawRay();
    mainCanvas->SetMiddleHandle(crossX);
    mainCanvas->SetSideHandle(crossY);
}

void Z3DSetcenterDialog::DrawRay()
{
    // The crosshair's y and the y of PixelToRay run in opposite directions: 100 in a height of 400
    // becomes 300. Negative values are held at 0, since the cast to unsigned would make them huge.
    const int pixelY = std::max(0, static_cast<int>(viewHeight) - crossY);
    const Z3DView::PickRay ray = mainView->PixelToRay(static_cast<unsigned>(std::max(crossX, 0)),
                                                      static_cast<unsigned>(pixelY), 1);
    const Z3DView::WindowPoint far = sideView->Project(ray.farPoint);
    const String group("vline");
    sideView->DeleteGroup(group);
    sideView->PushGroup(group);
    sideView->PushVectorColor(ClipCenterDetail::CentreBlue);
    // From the eye through the far point's side-view pixel to the right edge.
    const double H = viewHeight;
    const double px = far.x;
    // Flipped back into the direction the 2D drawing uses.
    const double py = H - far.y;
    // A point at or left of the eye's edge gives no usable slope; the old line is already deleted,
    // so none is shown.
    if (px > 0.0) {
        // For a height and width of 400 and a point at (392, 150) the slope is -50 / 392, and the
        // line ends at about y = 149.
        const double slope = (py - H / 2) / px;
        sideView->AddVector2D(Vec2D(0, H / 2), Vec2D(viewWidth, H / 2 + slope * viewWidth));
    }
    sideView->PopVectorColor();
    sideView->PopGroup();
    sideView->Draw();
}

void Z3DSetcenterDialog::MiddleHandleMoved(Z3DAdjCanvas* canvas, int x)
{
    // Both canvases report here: the side view's handle sets the depth of the new centre, the main
    // view's the column of the crosshair.
    if (canvas == sideCanvas) {
        centreLineX = x;
        DrawCentreLine();
    } else {
        crossX = x;
        DrawCrosshair();
    }
}

// Only the main canvas was made with a side handle, so the canvas need not be checked.
void Z3DSetcenterDialog::SideHandleMoved(Z3DAdjCanvas*, int y)
{
    crossY = y;
    DrawCrosshair();
}

void Z3DSetcenterDialog::SetWindowSize(int w, int h, Z3DView::Canvas* canvas)
{
    // sideCanvas is null until its constructor has returned, hence the test before it is used.
    // viewWidth and viewHeight keep the size chosen at construction.
    if (sideCanvas && canvas == sideCanvas->canvas)
        sideView->SetWindowSize(w, h);
    else
        mainView->SetWindowSize(w, h);
}

void Z3DSetcenterDialog::Redraw(Z3DView::Canvas* canvas, FXSelector, void*)
{
    if (sideCanvas && canvas == sideCanvas->canvas)
        sideView->Draw();
    else
        mainView->Draw();
}

long Z3DSetcenterDialog::onMainChanged(FXObject*, FXSelector, void*)
{
    DrawCentreLine();
    return 1;
}

// The argument is output only; its old value is overwritten at once. The eye stays where it is:
// the target moves to the marked point and the up vector is adjusted to the new line of sight.
void Z3DSetcenterDialog::ComputeCenter(Z3DView::Camera& camera)
{
    camera = mainView->GetCamera();
    const int pixelY = std::max(0, static_cast<int>(viewHeight) - crossY);
    const Z3DView::PickRay ray = mainView->PixelToRay(static_cast<unsigned>(std::max(crossX, 0)),
                                                      static_cast<unsigned>(pixelY), 1);
    const Trivex p = ray.nearPoint;
    const Trivex dir = (camera.target - camera.eye).Normalized();
    // The near point's depth along the line of sight, the measure the centre line uses too.
    const double along = (p - camera.eye).Dot(dir);
    // A camera whose matrices give no ray (no depth between near and far)
    // keeps its centre.
    Trivex point = camera.target;
    if (along != 0.0 && std::isfinite(along)) {
        // Stretches the vector from the eye to the near point until its depth equals the marked
        // one: pixel 200 of 400 at a depth of 100 means 50, so a near point at depth 20 gives t =
        // 2.5.
        const double t = (centreLineX * depth / viewWidth) / along;
        const Trivex onRay = camera.eye + (p - camera.eye) * t;
        if (std::isfinite(onRay.x) && std::isfinite(onRay.y) && std::isfinite(onRay.z))
            point = onRay;
    }
    camera.target = point;
    const Trivex sight = (camera.target - camera.eye).Normalized();
    // Takes out the part of up that lies along the new sight: sight (0, 0, -1) and up (0, 1, -1)
    // give (0, 1, 0). If nothing remains, up was parallel to the sight and is kept.
    const Trivex up = camera.up - sight * camera.up.Dot(sight);
    if (up.Length() > 0.0)
        camera.up = up.Normalized();
    // Without a usable ray this is the old target.
    centre[0] = point.x;
    centre[1] = point.y;
    centre[2] = point.z;
}
