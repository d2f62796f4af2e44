/*
 * Builds the tool panels of a 3-D view out of widgets bound to observable values. In the
 * cutting-plane, gain and option panels a widget changes its ObsValue, which calls OnChange with
 * the id given to AddObserver, and OnChange writes to the caller's record; the plane and option
 * panels then update the display and draw it. The rotation-centre panel instead gathers a centre
 * in x, y and z and moves its own view's camera when Recenter is pressed. Each panel deletes its
 * child widgets in its destructor, before the values and icons they point to go.
 */
#include "gui/view/ViewControlPanels.h"

#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/ClipCenterDialogs.h"
#include "gui/view/ViewArt.h"
#include "gui/view/ViewHandlers.h"

using namespace FX;
using ZTools::String;
using ZTools::Trivex;

namespace ViewControlArt {

// 16 by 16: a square whose left half is filled, the side a cut keeps.
const char* const KeepLow = "................"
                            "................"
                            "..############.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..######.....#.."
                            "..############.."
                            "................"
                            "................";
const char* const KeepHigh = "................"
                             "................"
                             "..############.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..#.....######.."
                             "..############.."
                             "................"
                             "................";
// 15 by 9: a small raised knob on a horizontal line.
const char* const ResetKnob = "..............."
                              "......###......"
                              "......#o#......"
                              "......#o#......"
                              "###############"
                              "......#o#......"
                              "......#o#......"
                              "......###......"
                              "...............";

} // namespace ViewControlArt

// ---------------------------------------------------------------- rotation centre

FXDEFMAP(ViewCenterPanel) ViewCenterPanelMap[] = {
    FXMAPFUNC(Z3DView::SEL_CENTER_PICKED, ViewCenterPanel::ID_CENTER_PICKED, ViewCenterPanel::onCenterPicked),
    FXMAPFUNC(SEL_COMMAND, ViewCenterPanel::ID_RECENTER_VIEW, ViewCenterPanel::onCmdRecenter),
};
FXIMPLEMENT(ViewCenterPanel, Z3DGlDialogPanel, ViewCenterPanelMap, ARRAYNUMBER(ViewCenterPanelMap))

ViewCenterPanel::ViewCenterPanel(FXComposite* parent, Z3DDialogBox* box, const Z3DView::ViewState& state,
                                 Z3DView::DisplayManager* display, NodeCoordHandler* nodeHandler)
    : Z3DGlDialogPanel(parent, box, display, state), nodeHandler(nodeHandler)
{
    // The view opens on the caller's camera; it is not fitted anew.
    painted = true;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new Z3DRadioButtonObs(&method, CENTER_INTERACTIVE, column, UiLabel("Interactive"));
    // Without a handler there is nothing to look a node up with, so the choice is left out and the
    // widgets offer only the interactive and coordinate methods.
    if (nodeHandler) {
        new Z3DRadioButtonObs(&method, CENTER_BY_NODE, column, UiLabel("By node:"));
        auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        auto* label = new FXLabel(row, UiLabel("Node ID:"));
        auto* field = new Z3DIntFieldObs(&nodeId, row, 8);
        Z3DEnableGroupBase* nodeGroup = AddEnableGroup(&method, CENTER_BY_NODE);
        nodeGroup->AddWidget(label);
        nodeGroup->AddWidget(field);
    }
    new Z3DRadioButtonObs(&method, CENTER_BY_COORDINATES, column, UiLabel("By coordinates:"));
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    auto* grid = new FXMatrix(row, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    Z3DEnableGroupBase* coordinateGroup = AddEnableGroup(&method, CENTER_BY_COORDINATES);
    const char* const names[] = {"x", "y", "z"};
    ZTools::ObsValue<double>* values[] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        coordinateGroup->AddWidget(new FXLabel(grid, UiLabel(names[i])));
        coordinateGroup->AddWidget(new Z3DFloatFieldObs(values[i], grid, 8));
    }
    new FXHorizontalSeparator(column, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* buttons = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    recenterButton = new FXButton(buttons, UiLabel("Recenter"), nullptr, this, ID_RECENTER_VIEW,
                                  FXuint(BUTTON_NORMAL));

    method.Set(CENTER_INTERACTIVE);
    // The fields start at the view's present centre, so pressing Recenter by coordinates without
    // editing them shifts the camera by zero.
    const Trivex centre = viewPanel->GetCamera().target;
    x.Set(centre.x);
    y.Set(centre.y);
    z.Set(centre.z);
    // A centre picked in the panel's own view fills the coordinates.
    viewPanel->setTarget(this);
    // The message map matches on both type and id: the view panel's SEL_CENTER_PICKED message
    // reaches onCenterPicked only with this id.
    viewPanel->setSelector(ID_CENTER_PICKED);
}

// The radio buttons and fields hold the addresses of method, nodeId, x, y and z. Members are
// destroyed before the base class, whose teardown would otherwise delete the child windows last,
// so the children have to go here, while the values still exist.
ViewCenterPanel::~ViewCenterPanel()
{
    enableGroups.Clear();
    DeleteChildren(this);
}

// Takes the new centre from the message data into the coordinate fields; a message without data
// leaves them as they are. The camera is not touched here.
long ViewCenterPanel::onCenterPicked(FXObject*, FXSelector, void* data)
{
    if (const auto* point = static_cast<const Trivex*>(data)) {
        x.Set(point->x);
        y.Set(point->y);
        z.Set(point->z);
    }
    return 1;
}

// Finds the centre by the chosen method and then shifts the camera to it. All methods end in x, y
// and z: coordinates use what the fields hold, the other two overwrite the fields first. If the
// interactive dialog is cancelled or the node is not found, the fields keep their values and the
// shift still runs with them.
long ViewCenterPanel::onCmdRecenter(FXObject*, FXSelector, void*)
{
    if (method.value == CENTER_INTERACTIVE) {
        // The cast keeps the division from truncating: 640 by 600 gives 1.067, not 1. A canvas
        // without height counts as square.
        const double aspect = canvas->getHeight() > 0 ? double(canvas->getWidth()) / canvas->getHeight() : 1.0;
        Z3DSetcenterDialog dialog(this, display, viewPanel->GetViewState(), aspect);
        if (dialog.execute(PLACEMENT_CURSOR)) {
            // Only receives the camera ComputeCenter fills in; what is used is the dialog's
            // centre, and the panel's own camera is fetched anew below.
            Z3DView::Camera camera;
            dialog.ComputeCenter(camera);
            x.Set(dialog.centre[0]);
            y.Set(dialog.centre[1]);
            z.Set(dialog.centre[2]);
        }
    } else if (method.value == CENTER_BY_NODE && nodeHandler) {
        Trivex point;
        if (nodeHandler->GetNodeCoord(nodeId.value, point)) {
            x.Set(point.x);
            y.Set(point.y);
            z.Set(point.z);
        } else {
            ShowErrorBox(this, String(UiText("No node")),
                         String::Format(UiText("No node ID (%d) in the current model"), nodeId.value));
        }
    }
    // Only the translation changes: eye and centre move alike.
    Z3DView::Camera camera = viewPanel->GetCamera();
    const Trivex centre(x.value, y.value, z.value);
    // The eye must move first, because the shift is measured from the old target. With the eye at
    // (0, 0, 10), the target at the origin and a centre of (1, 2, 0), the eye goes to (1, 2, 10),
    // so direction and distance stay the same.
    camera.eye += centre - camera.target;
    camera.target = centre;
    viewPanel->SetCamera(camera);
    return 1;
}

FXIMPLEMENT(ViewCenterDialog, Z3DDialogBox, nullptr, 0)

ViewCenterDialog::ViewCenterDialog(FXWindow* owner, const Z3DView::ViewState& state,
                                   Z3DView::DisplayManager* display, NodeCoordHandler* nodeHandler)
    : Z3DDialogBox(owner, UiLabel("Set rotation center"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10,
                   10, 10, 10, 10, 10),
      displayCopy(display->Clone())
{
    panel = new ViewCenterPanel(container, this, state, displayCopy.get(), nodeHandler);
    panel->SetCanvasSize(640, 600);
    panel->canvas->width = 640;
    panel->canvas->height = 600;
}

// Members are destroyed before the base class, so leaving the panel to the window teardown would
// let it outlive displayCopy. Deleting a FOX window also unlinks it from its parent, which
// therefore does not delete it again.
ViewCenterDialog::~ViewCenterDialog()
{
    // The view goes before the display copy it shows.
    delete panel;
    panel = nullptr;
}

Z3DView::Camera ViewCenterDialog::Camera() const
{
    return panel->viewPanel->GetCamera();
}

// ---------------------------------------------------------------- cutting planes

FXIMPLEMENT(ViewCutsPanel, FXVerticalFrame, nullptr, 0)

ViewCutsPanel::ViewCutsPanel(FXComposite* parent, Z3DView::DisplayManager* display, Z3DView::ClipPlane* planes,
                             FXuint options, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXVerticalFrame(parent, options, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom), display(display),
      planes(planes)
{
    keepLowIcon = Z3DView::MakeArtIcon(getApp(), Z3DView::Art{16, 16, ViewControlArt::KeepLow});
    keepHighIcon = Z3DView::MakeArtIcon(getApp(), Z3DView::Art{16, 16, ViewControlArt::KeepHigh});
    // Five columns filled row by row: the order of creation sets the layout, first the header
    // cells and then five widgets for each axis. A widget added to one row alone would push all
    // later ones out of their columns.
    auto* grid = new FXMatrix(this, 5, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(grid, " ");
    new FXLabel(grid, " ");
    new FXLabel(grid, FXString::null, keepLowIcon.get(), FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    new FXLabel(grid, FXString::null, keepHighIcon.get(), FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    new FXLabel(grid, UiLabel("Position"));
    const char* const labels[] = {"X - plane", "Y - plane", "Z - plane"};
    for (int axis = 0; axis < 3; ++axis) {
        // Writes value directly, before this axis has a widget or an observer, so the widgets
        // start from the caller's planes and nothing is sent to the display.
        enabled[axis].value = planes[axis].on;
        side[axis].value = planes[axis].side;
        position[axis].value = planes[axis].position;
        new Z3DCheckButtonObs(&enabled[axis], grid, FXString::null);
        new FXLabel(grid, UiLabel(labels[axis]));
        // Each radio button stands for one value of side: 0 under the keep-low icon and 1 under
        // the keep-high icon.
        new Z3DRadioButtonObs(&side[axis], 0, grid, FXString::null, nullptr, 0,
                              FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_X);
        new Z3DRadioButtonObs(&side[axis], 1, grid, FXString::null, nullptr, 0,
                              FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_X);
        new Z3DFloatFieldObs(&position[axis], grid, 8, nullptr, 0, FXuint(JUSTIFY_RIGHT));
    }
    // The widgets show the record; only now do changes reach the display.
    for (int axis = 0; axis < 3; ++axis) {
        // The panel is three kinds of observer, one for each value type, and the cast names the
        // base meant. The axis goes along as the id and comes back as the second argument of
        // OnChange, whose overload follows the type of the first.
        enabled[axis].AddObserver(static_cast<ZTools::BoolObserver*>(this), axis);
        side[axis].AddObserver(static_cast<ZTools::IntObserver*>(this), axis);
        position[axis].AddObserver(static_cast<ZTools::DoubleObserver*>(this), axis);
    }
}

ViewCutsPanel::~ViewCutsPanel()
{
    DeleteChildren(this);
}

void ViewCutsPanel::create()
{
    FXVerticalFrame::create();
    keepLowIcon->create();
    keepHighIcon->create();
}

// Brings the display in line with one plane's record. An X plane that is on, with side 1 and
// position 2.5, becomes SetClipPlane(0, false, 2.5). A plane that is off is cleared, but its side
// and position stay in the record and return when it is switched on again.
void ViewCutsPanel::Apply(int axis)
{
    if (planes[axis].on)
        display->SetClipPlane(axis, planes[axis].side == 0, planes[axis].position);
    else
        display->ClearClipPlane(axis);
    display->Draw();
}

// The three overloads store first and then call Apply, because Apply takes the whole plane from
// the record and not from the argument.
void ViewCutsPanel::OnChange(bool on, int axis)
{
    planes[axis].on = on;
    Apply(axis);
}

void ViewCutsPanel::OnChange(int keptSide, int axis)
{
    planes[axis].side = keptSide;
    Apply(axis);
}

void ViewCutsPanel::OnChange(double at, int axis)
{
    planes[axis].position = at;
    Apply(axis);
}

// ---------------------------------------------------------------- gains

FXDEFMAP(ViewGainPanel) ViewGainPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, ViewGainPanel::ID_RESET_ROTATION, ViewGainPanel::ID_RESET_SPIN,
               ViewGainPanel::onCmdResetGain),
};
// The map's one entry covers the ids from ID_RESET_ROTATION to ID_RESET_SPIN inclusive, so these
// must stay consecutive.
FXIMPLEMENT(ViewGainPanel, FXVerticalFrame, ViewGainPanelMap, ARRAYNUMBER(ViewGainPanelMap))

ViewGainPanel::ViewGainPanel(FXComposite* parent, double& rotation, double& translation, double& zoom,
                             double& spin, FXuint options, FXint padLeft, FXint padRight, FXint padTop,
                             FXint padBottom)
    : FXVerticalFrame(parent, options, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom),
      callerGains{&rotation, &translation, &zoom, &spin}
{
    resetIcon = Z3DView::MakeArtIcon(getApp(), Z3DView::Art{15, 9, ViewControlArt::ResetKnob});
    for (int i = 0; i < 4; ++i)
        gains[i].value = *callerGains[i];
    // By rows, the matrix fills downwards, so each loop of four makes one column: name, low mark,
    // slider, high mark and reset button. A position in one column means the same gain in the
    // others.
    auto* grid = new FXMatrix(this, 4, MATRIX_BY_ROWS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    const char* const names[] = {"Rotation", "Translation", "Zoom", "Spin"};
    for (const char* name : names)
        new FXLabel(grid, UiLabel(name));
    for (int i = 0; i < 4; ++i)
        new FXLabel(grid, UiLabel(".1x"));
    for (auto& gain : gains)
        new Z3DRealSliderObs(&gain, -1.0, 1.0, grid, nullptr, 0,
                             FXuint(REALSLIDER_NORMAL) | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y, 0, 0, 100, 0);
    for (int i = 0; i < 4; ++i)
        new FXLabel(grid, UiLabel("2x"));
    // The button's id carries its gain's index: the zoom button sends ID_RESET_ROTATION + 2, which
    // is ID_RESET_ZOOM.
    for (int i = 0; i < 4; ++i)
        new FXButton(grid, FXString::null, resetIcon.get(), this, ID_RESET_ROTATION + i,
                     FXuint(BUTTON_TOOLBAR) | FRAME_RAISED);
    for (int i = 0; i < 4; ++i)
        gains[i].AddObserver(this, i);
}

ViewGainPanel::~ViewGainPanel()
{
    DeleteChildren(this);
}

void ViewGainPanel::create()
{
    FXVerticalFrame::create();
    resetIcon->create();
}

void ViewGainPanel::OnChange(double value, int id)
{
    // The gain enters the next drag; nothing to redraw.
    if (id >= 0 && id < 4)
        *callerGains[id] = value;
}

long ViewGainPanel::onCmdResetGain(FXObject*, FXSelector selector, void*)
{
    // For ID_RESET_ZOOM, 56 less 54 gives index 2. Going through Set rather than value lets
    // OnChange store the 0 in the caller's zoom as well.
    gains[FXSELID(selector) - ID_RESET_ROTATION].Set(0.0);
    return 1;
}

// ---------------------------------------------------------------- view options

FXIMPLEMENT(ViewExtraOptionsPanel, FXVerticalFrame, nullptr, 0)

ViewExtraOptionsPanel::ViewExtraOptionsPanel(FXComposite* parent, Z3DView::DisplayManager* display, bool& showAxes,
                                             bool& frontBackColors, Z3DView::ClipPlane* planes, double& rotation,
                                             double& translation, double& zoom, double& spin, FXuint options,
                                             FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXVerticalFrame(parent, options, 0, 0, 0, 0, padLeft, padRight, padTop, padBottom), display(display),
      showAxes(&showAxes), frontBackColors(&frontBackColors)
{
    const FXuint groupStyle = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X;
    auto* switches = new FXGroupBox(this, UiLabel("Options"), groupStyle);
    auto* row = new FXHorizontalFrame(switches, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&axes, row, UiLabel("Show Axes\tTurn On/Off Cartesian axes\tTurn On/Off Cartesian axes."));
    new Z3DCheckButtonObs(&faceColors, row,
                          UiLabel("Different Front/Back Colors\tTurn On/Off front and back polygon colors\tTurn "
                                  "On/Off front and back polygon colors."));
    auto* speed = new FXGroupBox(this, UiLabel("Set Speed"), groupStyle);
    gainPanel = new ViewGainPanel(speed, rotation, translation, zoom, spin);
    auto* cuts = new FXGroupBox(this, UiLabel("Cutting Planes"), groupStyle);
    cutsPanel = new ViewCutsPanel(cuts, display, planes);
    // OnChange tells the two switches apart by the ids 0 and 1. Both observers are in place before
    // the Set calls below, so that the stored values can reach the display through OnChange.
    axes.AddObserver(this, 0);
    faceColors.AddObserver(this, 1);
    // Opening the popup applies the stored switches at once.
    axes.Set(showAxes);
    // frontBackColors here is the constructor's parameter, a reference to the caller's bool, and
    // not the pointer member of the same name.
    faceColors.Set(frontBackColors);
}

ViewExtraOptionsPanel::~ViewExtraOptionsPanel()
{
    DeleteChildren(this);
}

void ViewExtraOptionsPanel::OnChange(bool value, int id)
{
    if (id == 0) {
        *showAxes = value;
        display->SetShowAxes(value);
    } else if (id == 1) {
        *frontBackColors = value;
        display->SetDiffFaceSides(value);
    }
    display->Draw();
}
