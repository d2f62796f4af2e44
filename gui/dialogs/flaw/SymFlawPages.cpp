/*
 * Runs the two wizard steps that put a crack on a symmetry plane of the model. The first step
 * offers the planes the model reports and stores the chosen surface's name, type, normal and nodes
 * in the shared record. The second turns that normal and those nodes into a plane equation, a
 * default position and rotations, then lets the user move the flaw while the translation is solved
 * back onto the plane. Widgets write straight into the record's observable values, whose observers
 * correct the position and redraw. The busy flag, the re-entry guard and the first-paint flag keep
 * those callbacks quiet while several values change together.
 */
#include "gui/dialogs/flaw/SymFlawPages.h"

#include "femodel/FemModel.h"
#include "geometry/GeoSearchTree.h"
#include "gui/dialogs/analysis/DefineCoordSys.h"
#include "gui/dialogs/analysis/GetNodeCoordClass.h"
#include "gui/dialogs/flaw/AnchorAtNodePanel.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/model/SelectSymSurface.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace FX;
using ZTools::Dict;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr double kSymDegreesPerRadian = 57.29577951308232;
constexpr double kSymPi = 3.14159265358979323846;
/// A normal this close to a global axis is that axis.
constexpr double kSymAxisSnap = 0.99985;
/// A normal component below this is zero: never divided by.
constexpr double kSymZeroComponent = 0.001;

// Keeps an argument of asin or acos inside its domain: rounding can turn a ratio of 1 into
// 1.0000000000000002, for which both return NaN.
double Clamp(double x)
{
    return std::max(-1.0, std::min(1.0, x));
}

// Gives loops access to the three translation values by number; axis must be 0, 1 or 2, as it
// indexes the array unchecked.
ZTools::ObsValue<double>* Translation(FlawWizardData& d, int axis)
{
    ZTools::ObsValue<double>* values[3] = {&d.trans_x, &d.trans_y, &d.trans_z};
    return values[axis];
}

Trivex TranslationOf(const FlawWizardData& d)
{
    return Trivex(d.trans_x.value, d.trans_y.value, d.trans_z.value);
}

// Sets three values one after another, so an observer called between them sees a mix of old and
// new coordinates. The callers here hold busy for that reason.
void SetTranslation(FlawWizardData& d, const Trivex& p)
{
    d.trans_x.Set(p.x);
    d.trans_y.Set(p.y);
    d.trans_z.Set(p.z);
}

/// The face codes of the model's surface set of that name.
Dict<int, int> SurfaceFaceCodes(const ZTools::FemModel& model, const String& name)
{
    // Stays empty when no set has the name; when several share it, the first one found counts. The
    // codes are the keys, and the stored 0 carries nothing.
    Dict<int, int> codes;
    for (auto entry : model.surfSets) {
        if (!(entry.value.name == name))
            continue;
        ZTools::Fem::SetIter it = entry.value.Begin();
        for (it.First(); it.More(); it.Advance())
            codes.Set(it.Current(), 0);
        break;
    }
    return codes;
}

// Adds two cells, label then field, which is why the matrices that use it have two columns. The
// field edits the passed value directly, so that value must outlive the widget.
Z3DFloatFieldObs* FieldRow(FXComposite* matrix, const char* label, ZTools::ObsValue<double>* value, int columns)
{
    new FXLabel(matrix, label);
    return new Z3DFloatFieldObs(value, matrix, columns, nullptr, 0,
                                FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
}

// These two shapes come with coordinates of their own. The placement therefore keeps their
// position and rotations, and the page locks its rotation and local shift fields for them.
bool IsUserCrack(const FlawWizardData& d)
{
    return d.crack_type.value == FlawWizardData::UserPointsShape ||
           d.crack_type.value == FlawWizardData::UserMeshShape;
}

} // namespace

// ---------------------------------------------------------------- SymSurfPanel

FXIMPLEMENT(SymSurfPanel, Z3DWizardPanel, nullptr, 0)

SymSurfPanel::SymSurfPanel(FXComposite* parent, FlawWizardData* record, Z3DWizard* wizard,
                           const Z3DView::ViewState& viewState, ZTools::FemModel* model)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), record(record), wizard(wizard), model(model),
      viewState(viewState)
{
    picker = new SelectSymSurface(this, this->viewState, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void SymSurfPanel::OnEnter()
{
    // Filled as parallel lists: entry k of each one describes the same plane.
    List<Dict<int, int>> planeNodes;
    List<int> planeKinds, setKinds;
    List<Trivex> normals;
    List<String> names;
    // Without a model the lists stay empty, and the page takes the same error path as a model that
    // has no symmetry plane.
    if (model)
        model->SymmetryPlanes(planeNodes, planeKinds, normals, names, setKinds);
    if (names.Count() == 0) {
        ShowErrorBox(this, String(UiText("No Symmetry Surface Found")),
                     String(UiText("No surface suitable for use for a symmetry crack was found\n\n"
                                   "There must be at least one surface or node set that has all\n"
                                   "nodes on a plane and a zero displacement boundary condition\n"
                                   "applied normal to the plane.  There should be no other boundary\n"
                                   "conditions applied to that surface or node set.")));
        // There is nothing to pick, so the wizard is asked to stop, and the picker is left without
        // a model.
        wizard->abortRequested = true;
        return;
    }
    if (wizard->hintLabel)
        wizard->hintLabel->setText(UiLabel("Shift+Click to select symmetry crack surface"));
    picker->SetModel(model);
    for (int k = 0; k < names.Count(); ++k) {
        // Kind 2 is looked up by name as a surface set and shown by its faces; other kinds are
        // shown by the plane's nodes. The model pointer cannot be null here, since names are
        // filled through it alone.
        if (setKinds[k] == 2)
            picker->AddFaceCodeSurface(SurfaceFaceCodes(*model, names[k]), names[k]);
        else
            picker->AddNodeSurface(planeNodes[k], names[k]);
    }
    setFocus();
}

bool SymSurfPanel::IsComplete()
{
    return picker->HasSelection();
}

void SymSurfPanel::OnNext()
{
    // The hint label belongs to the wizard, so its text would stay on the following page if it
    // were not cleared on leaving.
    if (wizard->hintLabel)
        wizard->hintLabel->setText(FXString());
    FlawWizardData& d = *record;
    // The orientation page builds on this selection: sym_normal gives the direction of the plane,
    // and anchor_candidates gives its offset and the default centre.
    picker->GetSelected(d.symmetry_surf_name, d.symmetry_surf_type, d.sym_normal, d.anchor_candidates);
}

void SymSurfPanel::OnBack()
{
    if (wizard->hintLabel)
        wizard->hintLabel->setText(FXString());
}

// ---------------------------------------------------------- SymFlawOrientPanel

FXDEFMAP(SymFlawOrientPanel) SymFlawOrientPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, SymFlawOrientPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, SymFlawOrientPanel::ID_ANCHOR_AT_NODE, SymFlawOrientPanel::onCmdAnchorAtNode),
    FXMAPFUNC(SEL_COMMAND, SymFlawOrientPanel::ID_RESET, SymFlawOrientPanel::onCmdReset),
};
FXIMPLEMENT(SymFlawOrientPanel, Z3DGlWizardPanel, SymFlawOrientPanelMap, ARRAYNUMBER(SymFlawOrientPanelMap))

SymFlawOrientPanel::SymFlawOrientPanel(FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                                       void*, ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes,
                                       FlawWizardData* record, ZTools::FemModel* model, bool fromFile)
    : Z3DGlWizardPanel(parent, display, wizard, nullptr), FlawOrientHelper(record, display), model(model),
      surfaceTree(surfaceTree), nodes(nodes), fromFile(fromFile)
{
    // The parameter hides the member of the same name, so d refers to the wizard's record, which
    // the widgets below are bound to.
    FlawWizardData& d = *record;
    if (viewPanel) {
        viewPanel->AddDisplayToggle(UiLabel("Node Num\tTurn On/Off Node Numbers\tTurn On/Off the Display of Node "
                                            "Numbers."),
                                    d.show_node_numbers);
        // A flaw from a file gets global translation only. The local fields, the angle field and
        // the anchor button are then not created, so code that touches them must test fromFile
        // first.
        if (!fromFile) {
            viewPanel->AddDisplayToggle(UiLabel("Local Axes\tTurn On/Off Local Flaw Axes\tTurn On/Off the Local "
                                                "Flaw Axes."),
                                        localAxes);
            viewPanel->AddDisplayToggle(UiLabel("Crack Axes\tTurn On/Off Crack Axes\tTurn On/Off the Crack Axes."),
                                        d.show_flaw_axes);
        }
    }
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_Y), 0, 0, 0, 0, 0, 0, 0, 0);
    auto* translation = new FXGroupBox(column, UiLabel("Flaw translation"),
                                       FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* row = new FXHorizontalFrame(translation, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* global = new FXGroupBox(row, UiLabel("global"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE);
    auto* globalMatrix = new FXMatrix(global, 2, MATRIX_BY_COLUMNS);
    static const char* const globalLabels[3] = {"X:", "Y:", "Z:"};
    for (int k = 0; k < 3; ++k)
        globalFields[k] = FieldRow(globalMatrix, globalLabels[k], Translation(d, k), 10);
    if (!fromFile) {
        auto* local = new FXGroupBox(row, UiLabel("local"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_CENTER_X);
        auto* localMatrix = new FXMatrix(local, 2, MATRIX_BY_COLUMNS);
        localFields[0] = FieldRow(localMatrix, "X':", &d.local_trans_x, 10);
        localFields[1] = FieldRow(localMatrix, "Y':", &d.local_trans_y, 10);
        localFields[2] = FieldRow(localMatrix, "Z':", &d.local_trans_z, 10);
        // The flaw never leaves the plane.
        localFields[2]->disable();
    }
    fixedGroup = new FXGroupBox(column, UiLabel("fixed global coordinate"),
                                FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* fixedRow = new FXHorizontalFrame(fixedGroup, LAYOUT_FILL_X);
    static const char* const fixedLabels[3] = {"X: ", "Y: ", "Z: "};
    // The three buttons share one value, the number 0 to 2 of the axis whose global field is
    // locked while the other two are edited.
    for (int k = 0; k < 3; ++k)
        fixedButtons[k] = new Z3DRadioButtonObs(&fixedCoordinate, k, fixedRow, fixedLabels[k]);
    if (!fromFile) {
        auto* rotation = new FXGroupBox(column, UiLabel("Flaw rotation"),
                                        FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
        auto* rotationRow = new FXHorizontalFrame(rotation, LAYOUT_FILL_X);
        new FXLabel(rotationRow, UiLabel("Angle (deg)  "));
        angleField = new Z3DFloatFieldObs(&d.rot_angle_3, rotationRow, 12, nullptr, 0,
                                          FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
        // The only free rotation is about the flaw's own z axis, the plane normal.
        d.rot_frame_3.Set(1);
        d.rot_axis_3.Set(2);
        auto* buttons = new FXHorizontalFrame(column, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH);
        anchorButton = new FXButton(buttons, UiLabel("Anchor at Node"), nullptr, this, ID_ANCHOR_AT_NODE,
                                    FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
        new FXButton(buttons, UiLabel("Reset"), nullptr, this, ID_RESET, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    }

    // Observers are attached after the widgets exist, so the values set above do not call back
    // into a half-built page.
    auto* doubleObserver = static_cast<DoubleObserver*>(this);
    for (int k = 0; k < 3; ++k)
        Translation(d, k)->AddObserver(doubleObserver, -1);
    if (!fromFile) {
        d.local_trans_x.AddObserver(doubleObserver, -1);
        d.local_trans_y.AddObserver(doubleObserver, -1);
        d.rot_angle_3.AddObserver(doubleObserver, -1);
    }
    fixedCoordinate.AddObserver(static_cast<IntObserver*>(this), -1);
    // The ids tell the switches apart in OnChange(bool): 0 is the node number switch, the one that
    // also has to fetch data.
    d.show_node_numbers.AddObserver(static_cast<BoolObserver*>(this), 0);
    if (!fromFile) {
        localAxes.AddObserver(static_cast<BoolObserver*>(this), 1);
        d.show_flaw_axes.AddObserver(static_cast<BoolObserver*>(this), 2);
    }
}

// The record may outlive the page; the widgets bound to the page's own
// values go before those values.
SymFlawOrientPanel::~SymFlawOrientPanel()
{
    // The values in the record must drop their pointers to this page. localAxes and
    // fixedCoordinate are members and end with the page.
    FlawWizardData& d = *record;
    auto* doubleObserver = static_cast<DoubleObserver*>(this);
    for (ZTools::ObsValue<double>* value :
         {&d.trans_x, &d.trans_y, &d.trans_z, &d.local_trans_x, &d.local_trans_y, &d.rot_angle_3})
        value->RemoveObserver(doubleObserver);
    d.show_node_numbers.RemoveObserver(static_cast<BoolObserver*>(this));
    d.show_flaw_axes.RemoveObserver(static_cast<BoolObserver*>(this));
    // Left to the base class, the children would be deleted after this class's members are gone,
    // while their fields and buttons still refer to them.
    DeleteChildren(this);
}

void SymFlawOrientPanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    FlawWizardData& d = *record;
    if (!fromFile) {
        // A user crack already lies where its coordinates put it, so turning it, shifting it
        // locally and anchoring it are locked; the global fields are not affected here.
        const bool free = !IsUserCrack(d);
        for (FXWindow* widget : {static_cast<FXWindow*>(angleField), static_cast<FXWindow*>(localFields[0]),
                                 static_cast<FXWindow*>(localFields[1]), static_cast<FXWindow*>(anchorButton)}) {
            if (free)
                widget->enable();
            else
                widget->disable();
        }
    }
    // The defaults are computed as long as the record has no finished placement. KeepOnPlane sets
    // the flag, so coming back after an edit finds the user's values unchanged.
    if (!d.sym_orient_ready) {
        // The defaults set many observed values in turn; without busy each one would trigger a
        // correction and a redraw from a half-written placement.
        busy = true;
        d.rot_frame_3.Set(1);
        d.rot_axis_3.Set(2);
        SetDefaultPlacement();
        busy = false;
        // Before the first paint the view is not ready, and onPaint does the first drawing. On a
        // later visit no such first paint follows, so the page updates here.
        if (drawnOnce) {
            KeepOnPlane();
            UpdatePreview();
        }
    }
    onPlaneGuard = false;
}

// Takes a unit normal and files it under a plane code: 0, 1, 2 for +x, +y, +z, 4, 5, 6 for the
// opposite directions and 3 for an oblique plane. The limit 0.99985 is an angle of about one
// degree, so (0.9999, 0.01, 0) becomes exactly (1, 0, 0) with code 0. The exact zeros later decide
// which coordinates are free.
void SymFlawOrientPanel::SnapSymmetryNormal()
{
    FlawWizardData& d = *record;
    // A normal along a global axis is that axis exactly.
    Trivex n = d.sym_normal;
    struct Snap {
        double component;
        int code;
        Trivex axis;
    };
    const Snap snaps[6] = {{n.x, 0, Trivex(1, 0, 0)},  {-n.x, 4, Trivex(-1, 0, 0)}, {n.y, 1, Trivex(0, 1, 0)},
                           {-n.y, 5, Trivex(0, -1, 0)}, {n.z, 2, Trivex(0, 0, 1)},  {-n.z, 6, Trivex(0, 0, -1)}};
    d.sym_plane_code = 3;
    for (const Snap& snap : snaps)
        if (snap.component >= kSymAxisSnap) {
            d.sym_plane_code = snap.code;
            n = snap.axis;
            break;
        }
    d.sym_normal = n;
}

// Computes the whole default placement from the normal and the nodes. The order matters: the
// offset needs the snapped normal, the centre needs the offset, and the rotations need the plane
// code. Call it with busy set.
void SymFlawOrientPanel::SetDefaultPlacement()
{
    FlawWizardData& d = *record;
    // 1.
    SnapSymmetryNormal();
    const Trivex n = d.sym_normal;

    // 2. The plane through the surface's first node, and the box of its nodes.
    Trivex low, high;
    bool any = false;
    Trivex first;
    for (int id : d.anchor_candidates) {
        // Ids the model does not know are skipped, so neither the box nor the first point depends
        // on them.
        const ZTools::FemModel::Node* node = model ? model->nodes.Find(id) : nullptr;
        if (!node)
            continue;
        const Trivex& p = node->position;
        if (!any) {
            first = low = high = p;
            any = true;
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    // Makes the plane n.p + offset = 0. With n = (0, 0, 1) and a first node at (2, 3, 5) the
    // offset is -5.
    d.sym_plane_offset = -n.Dot(first);

    // 3. The box centre dropped onto the plane; user cracks stay where they are.
    if (IsUserCrack(d)) {
        SetTranslation(d, d.start_position);
    } else {
        // The middle of the box, unlike an average of the nodes, does not drift towards finely
        // meshed regions.
        const Trivex centre = (low + high) * 0.5;
        const double distance = n.Dot(centre) + d.sym_plane_offset;
        // Moves the centre along the unit normal by its signed distance. With n = (0, 0, 1) and
        // offset -5, a centre at (4, 1, 5.2) is 0.2 off and lands on (4, 1, 5).
        const Trivex onPlane = centre - n * distance;
        SetTranslation(d, onPlane);
        // Kept so that Reset can return to the same point.
        d.start_position = onPlane;
    }

    // 4. Rotations that carry the flaw's z axis onto the normal.
    if (!IsUserCrack(d)) {
        struct Turn {
            int axis1;
            double angle1;
            int axis2;
            double angle2;
            bool second;
        };
        // Index the plane code; code 3 is handled below.
        const Turn turns[7] = {{2, 90.0, 1, 90.0, true},  {2, 90.0, 0, -90.0, true}, {0, 0.0, 0, 0.0, false},
                               {0, 0.0, 0, 0.0, false},   {1, -90.0, 0, -90.0, true}, {0, 90.0, 1, -90.0, true},
                               {1, 180.0, 0, 0.0, false}};
        const int code = d.sym_plane_code;
        if (code == 3) {
            d.rot_axis_1.Set(1);
            d.rot_axis_2.Set(0);
            d.rot_axis_3.Set(2);
            d.rot_frame_1.Set(0);
            d.rot_frame_2.Set(0);
            d.rot_frame_3.Set(1);
            // A turn by angle1 about y and then angle2 about x takes z to (sin a1, -cos a1 sin a2,
            // cos a1 cos a2), so n.x alone gives the first angle. An x component near 1 was
            // snapped before, hence cos(angle1) is never near 0 as a divisor.
            const double a1 = std::asin(Clamp(n.x));
            double angle1 = 0.0, angle2 = 0.0;
            if (n.z >= 0.0) {
                // For n = (0, 0.6, 0.8) this gives angle1 = 0 and angle2 = -36.87 degrees, and the
                // z axis ends on (0, 0.6, 0.8).
                angle1 = a1;
                angle2 = -std::asin(Clamp(n.y / std::cos(angle1)));
            } else {
                angle1 = (n.x >= 0.0 ? kSymPi : -kSymPi) - a1;
                angle2 = std::acos(Clamp(n.z / std::cos(angle1)));
            }
            d.rot_angle_1.Set(angle1 * kSymDegreesPerRadian);
            d.rot_angle_2.Set(angle2 * kSymDegreesPerRadian);
            d.rot_angle_3.Set(0.0);
            resetAxes[0] = 1;
            resetAxes[1] = 0;
        } else {
            // For code 0 the turn of 90 degrees about z leaves the z axis alone, and the 90
            // degrees about y then take it to +x. Code 4 reaches -x with its first turn, and the
            // second, about x, spins the flaw within its plane.
            const Turn& turn = turns[code];
            if (code != 2) {
                d.rot_axis_1.Set(turn.axis1);
                d.rot_angle_1.Set(turn.angle1);
            }
            if (turn.second) {
                d.rot_axis_2.Set(turn.axis2);
                d.rot_angle_2.Set(turn.angle2);
            }
            resetAxes[0] = d.rot_axis_1.value;
            resetAxes[1] = d.rot_axis_2.value;
        }
        resetAxes[2] = 2;
        resetFrames[0] = 0;
        resetFrames[1] = 0;
        resetFrames[2] = 1;
        // Read back from the record after the branches above, so Reset restores exactly the angles
        // chosen here, whichever branch set them.
        resetAngles[0] = d.rot_angle_1.value;
        resetAngles[1] = d.rot_angle_2.value;
        resetAngles[2] = 0.0;
    }

    // 5. A user crack given in model coordinates faces the normal.
    if (IsUserCrack(d) && d.shape_flaw && d.shape_flaw->patches.Count() > 0 &&
        d.shape_flaw->flawKind == ZTools::FlawGeometry::Crack) {
        const Trivex facing = d.shape_flaw->patches[0].surface.Normal(0.5, 0.5).Normalized();
        // The small positive limit means that a crack nearly edge-on to the normal is reversed as
        // well as one facing away.
        if (facing.Dot(d.sym_normal.Normalized()) < 0.01) {
            if (d.crack_type.value == FlawWizardData::UserPointsShape) {
                List<Trivex> points;
                List<int> flags;
                // Running through the outline backwards flips its normal. The flags are reversed
                // in step, so each stays with its point: flags 1, 0, 2 of A, B, C become 2, 0, 1
                // of C, B, A.
                for (int k = d.user_points.Count() - 1; k >= 0; --k)
                    points.Append(d.user_points[k]);
                for (int k = d.user_point_flags.Count() - 1; k >= 0; --k)
                    flags.Append(d.user_point_flags[k]);
                d.user_points = points;
                d.user_point_flags = flags;
            } else {
                d.user_mesh_reverse = true;
            }
            try {
                d.shape_flaw = d.makeCrackGeometry();
            } catch (const std::exception&) {
                // The mesh was read once already; a file gone since keeps the
                // crack as it was, and the built flaw reports the error later.
            }
        }
    }

    // 6 to 8.
    FinishPlacement();
}

// Runs the snap and the common end without the steps between them; translation, plane offset and
// rotations stay as the record holds them.
void SymFlawOrientPanel::InitFromSymmetryPlane()
{
    SnapSymmetryNormal();
    FinishPlacement();
}

void SymFlawOrientPanel::FinishPlacement()
{
    FlawWizardData& d = *record;
    // The common end.
    d.local_trans_x.Set(0.0);
    d.local_trans_y.Set(0.0);
    d.local_trans_z.Set(0.0);
    d.local_x_axis = Trivex(1.0, 0.0, 0.0);
    d.local_y_axis = Trivex(0.0, 1.0, 0.0);
    d.show_node_numbers.Set(false);
    d.show_local_axes.Set(true);
    localAxes.Set(true);
    d.show_flaw_axes.Set(false);
    d.refinement_level = 1;

    ApplyZeroComponents();
    // The baseline against which KeepOnPlane finds out which coordinate was edited.
    lastPosition = TranslationOf(d);
    // Must follow ApplyZeroComponents, which may change the fixed coordinate. OnChange(int) later
    // unlocks the field this number names.
    lastFixedCoordinate = fixedCoordinate.value;
}

void SymFlawOrientPanel::ApplyZeroComponents()
{
    const Trivex& n = record->sym_normal;
    zeroCount = 0;
    for (int axis = 0; axis < 3; ++axis) {
        zeroComponent[axis] = std::fabs(n[axis]) < kSymZeroComponent;
        zeroCount += zeroComponent[axis] ? 1 : 0;
    }
    // An earlier normal may have locked other fields, so all of them are unlocked before the new
    // locks are set.
    for (int axis = 0; axis < 3; ++axis) {
        globalFields[axis]->enable();
        fixedButtons[axis]->enable();
    }
    const bool wasShown = fixedGroup->shown();
    // The plane is perpendicular to one axis, whose coordinate is constant. For n = (0, 1, 0) the
    // Y field is locked and X and Z are free, so there is nothing to choose.
    if (zeroCount == 2) {
        const int fixedAxis = !zeroComponent[0] ? 0 : !zeroComponent[1] ? 1 : 2;
        fixedCoordinate.Set(fixedAxis);
        fixedButtons[fixedAxis]->disable();
        globalFields[fixedAxis]->disable();
        fixedGroup->hide();
    } else if (zeroCount == 1) {
        fixedGroup->hide();
    } else {
        // On an oblique plane one edit leaves two coordinates open, so one of them must be held. X
        // is held at first.
        fixedCoordinate.Set(0);
        globalFields[0]->disable();
        fixedGroup->show();
    }
    if (wasShown != fixedGroup->shown())
        recalc();
}

// Finds the edited coordinate by comparing with lastPosition and recomputes one other so that the
// point satisfies the plane equation again. With two zero components it solves nothing, as the
// constant coordinate is locked.
void SymFlawOrientPanel::KeepOnPlane()
{
    // Setting the solved coordinate notifies this page again; without the guard that call would
    // start another correction inside this one.
    if (onPlaneGuard)
        return;
    onPlaneGuard = true;
    FlawWizardData& d = *record;
    const Trivex& n = d.sym_normal;
    const Trivex p = TranslationOf(d);
    const double offset = d.sym_plane_offset;
    // Solves the plane equation for one axis, whose normal component must not be zero. With n =
    // (0.6, 0.8, 0), offset -5 and X changed to 3, the sum is -5 + 1.8 = -3.2 and Y becomes 4.
    auto solve = [&](int axis) {
        const Trivex q = TranslationOf(d);
        double sum = offset;
        for (int k = 0; k < 3; ++k)
            if (k != axis)
                sum += n[k] * q[k];
        Translation(d, axis)->Set(-sum / n[axis]);
    };
    if (zeroCount == 1) {
        // The solved axis is one of the two with a nonzero component, and not the edited one,
        // which would undo the user's entry.
        if (p.x != lastPosition.x && !zeroComponent[0])
            solve(zeroComponent[1] ? 2 : 1);
        else if (p.y != lastPosition.y && !zeroComponent[1])
            solve(zeroComponent[0] ? 2 : 0);
        else if (!zeroComponent[2])
            solve(zeroComponent[1] ? 0 : 1);
    } else if (zeroCount == 0) {
        // Solves the coordinate that is neither edited nor held. With Y held, an edit of X gives Z
        // and an edit of Z gives X.
        const int fixed = fixedCoordinate.value;
        if (p.x != lastPosition.x)
            solve(fixed == 2 ? 1 : 2);
        else if (p.y == lastPosition.y)
            solve(fixed != 0 ? 0 : 1);
        else
            solve(fixed != 2 ? 2 : 0);
    }
    lastPosition = TranslationOf(d);
    // From here on OnEnter keeps the placement instead of computing the defaults again.
    d.sym_orient_ready = true;
    onPlaneGuard = false;
}

// After the base step, checks where the two ends of the crack front lie. Missing data, such as no
// placed flaw or no search tree, skips the check silently.
void SymFlawOrientPanel::OnNext()
{
    Z3DGlWizardPanel::OnNext();
    const int type = record->crack_type.value;
    const bool openFronts = type == 1 || type == 2 || type == 5 || type == 7;
    if (!openFronts || !record->placed_flaw || !surfaceTree)
        return;
    const ZTools::FlawGeometry& flaw = *record->placed_flaw;
    // The first and last fronts are indexed below, so the list and both of them must have at least
    // one curve.
    if (flaw.frontGeometry.Count() == 0 || flaw.frontGeometry[0].Count() == 0 ||
        flaw.frontGeometry[flaw.frontGeometry.Count() - 1].Count() == 0)
        return;
    const auto& firstFront = flaw.frontGeometry[0];
    const auto& lastFront = flaw.frontGeometry[flaw.frontGeometry.Count() - 1];
    const Trivex start = firstFront[0].curve.Evaluate(0.0);
    const Trivex end = lastFront[lastFront.Count() - 1].curve.Evaluate(1.0);
    // Equal ends mean a closed front, which has no ends to check.
    if (start == end)
        return;
    if (surfaceTree->PointInside(start, 0.0, false) != ZTools::GeoSearchTree::Outside ||
        surfaceTree->PointInside(end, 0.0, false) != ZTools::GeoSearchTree::Outside)
        WarnFrontEnds(this);
}

void SymFlawOrientPanel::OnChange(double, int)
{
    if (!drawnOnce || busy)
        return;
    // The correction comes first, so the preview shows the flaw on the plane and not at the raw
    // typed position.
    KeepOnPlane();
    UpdatePreview();
}

void SymFlawOrientPanel::OnChange(int value, int)
{
    // An unchanged value is ignored too. Otherwise the lock passes from the old axis to the new
    // one; the position itself does not change, so nothing is redrawn.
    if (!drawnOnce || busy || value == lastFixedCoordinate)
        return;
    globalFields[lastFixedCoordinate]->enable();
    globalFields[value]->disable();
    lastFixedCoordinate = value;
}

void SymFlawOrientPanel::OnChange(bool value, int id)
{
    if (!drawnOnce || busy)
        return;
    // Numbers are fetched when the switch goes on; switching it off needs just the redraw.
    if (id == 0 && value)
        FetchNodeNumbers(nodes);
    UpdatePreview();
}

void SymFlawOrientPanel::UpdatePreview()
{
    RedrawFlaw(localAxes.value);
}

long SymFlawOrientPanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    // A page that is not the current one must not draw its flaw.
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    if (!drawnOnce) {
        // Opens the gate for the OnChange handlers, which ignore changes until now. The wizard's
        // view state is applied once, so later paints keep the view the user has turned.
        drawnOnce = true;
        if (viewPanel)
            viewPanel->SetViewState(wizard->viewState);
    }
    UpdatePreview();
    return 1;
}

long SymFlawOrientPanel::onCmdAnchorAtNode(FXObject*, FXSelector, void*)
{
    FlawWizardData& d = *record;
    Z3DDialogBox box(this, UiLabel("Specify an anchor node"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* panel = new AnchorAtNodePanel(box.container, &box, &d.anchor_candidates);
    // Cancelling leaves the record untouched, as does a number the model has no node for.
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    const ZTools::FemModel::Node* node = model ? model->nodes.Find(panel->nodeNumber.value) : nullptr;
    if (!node)
        return 1;
    // The node's position is taken as it is. Without busy, the first coordinate set would count as
    // an edit and KeepOnPlane would alter another one halfway through.
    busy = true;
    d.anchor_node = panel->nodeNumber.value;
    SetTranslation(d, node->position);
    d.local_trans_x.Set(0.0);
    d.local_trans_y.Set(0.0);
    d.local_trans_z.Set(0.0);
    busy = false;
    // Makes the node the new baseline; otherwise the next edit of Z would look like a change of X
    // or Y and solve the wrong coordinate.
    lastPosition = TranslationOf(d);
    UpdatePreview();
    return 1;
}

// Puts back the rotations saved by SetDefaultPlacement and the start position, and clears local
// shifts, local axes and anchor nodes. busy holds back the callbacks, so one redraw at the end
// shows the complete result.
long SymFlawOrientPanel::onCmdReset(FXObject*, FXSelector, void*)
{
    FlawWizardData& d = *record;
    busy = true;
    ZTools::ObsValue<int>* axes[3] = {&d.rot_axis_1, &d.rot_axis_2, &d.rot_axis_3};
    ZTools::ObsValue<int>* frames[3] = {&d.rot_frame_1, &d.rot_frame_2, &d.rot_frame_3};
    ZTools::ObsValue<double>* angles[3] = {&d.rot_angle_1, &d.rot_angle_2, &d.rot_angle_3};
    for (int k = 0; k < 3; ++k) {
        axes[k]->Set(resetAxes[k]);
        frames[k]->Set(resetFrames[k]);
        angles[k]->Set(resetAngles[k]);
    }
    SetTranslation(d, d.start_position);
    d.local_trans_x.Set(0.0);
    d.local_trans_y.Set(0.0);
    d.local_trans_z.Set(0.0);
    d.local_origin = Trivex(0.0, 0.0, 0.0);
    d.local_x_axis = Trivex(1.0, 0.0, 0.0);
    d.local_y_axis = Trivex(0.0, 1.0, 0.0);
    d.coord_sys_def = CoordSysDef();
    d.show_node_numbers.Set(false);
    d.anchor_nodes = List<std::pair<int, Trivex>>();
    busy = false;
    lastPosition = TranslationOf(d);
    UpdatePreview();
    return 1;
}
