/*
 * Places the shape flaw in the model and previews it. DrawFlaw builds placed_flaw from shape_flaw
 * and the placement values of the shared record, then draws it with its fronts and axes. The
 * widgets write into observable values, and the OnChange methods answer with a redraw through
 * UpdatePreview and RedrawFlaw. The drawnOnce flag holds those redraws back until the first paint,
 * and busy does so while a method sets many values in a row. OnEnter picks a starting position
 * while orient_ready is clear, Reset returns to it, and OnNext tests the ends of open fronts
 * against the surface tree.
 */
#include "gui/dialogs/flaw/FlawOrientPage.h"

#include "geometry/GeoSearchTree.h"
#include "gui/dialogs/analysis/DefineCoordSys.h"
#include "gui/dialogs/analysis/GetNodeCoordClass.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <array>
#include <cstdio>
#include <memory>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

const Trivex kOriginPoint(0.0, 0.0, 0.0);

/// Three axes of the given length from the origin, mapped, with their names at the ends.
template <class Map>
void DrawMappedAxes(Z3DView::DisplayManager* display, const char* group, double length, const char* const names[3],
                    Map map)
{
    // The group is emptied before drawing, so a second call with the same name replaces the axes
    // instead of adding another set.
    const String name(group);
    display->DeleteGroup(name);
    display->PushGroup(name);
    // The map is applied to points, not directions, so a translation in it carries the whole set
    // of axes along. With a length of 2 and a map that turns 90 degrees about z and then shifts by
    // 1 along x, the x axis runs from (1, 0, 0) to (1, 2, 0).
    const Trivex origin = map(kOriginPoint);
    const Trivex ends[3] = {map(Trivex(length, 0.0, 0.0)), map(Trivex(0.0, length, 0.0)),
                            map(Trivex(0.0, 0.0, length))};
    for (int k = 0; k < 3; ++k) {
        display->AddVector(origin, ends[k]);
        display->AddText(ends[k], String(names[k]));
    }
    display->PopGroup();
}

// The matrix has two columns and fills row by row, so each label must be created just before its
// field. The fields are bound to the values passed in, which have to live as long as the widgets.
FXMatrix* TranslationRows(FXComposite* parent, const char* title, const char* const labels[3],
                          ZTools::ObsValue<double>* values[3], FXuint layout)
{
    auto* group = new FXGroupBox(parent, UiLabel(title), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | layout);
    auto* matrix = new FXMatrix(group, 2, MATRIX_BY_COLUMNS);
    for (int k = 0; k < 3; ++k) {
        new FXLabel(matrix, labels[k]);
        new Z3DFloatFieldObs(values[k], matrix, 10, nullptr, 0,
                             FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    }
    return matrix;
}

/// The placement values whose change redraws the preview.
std::array<ZTools::ObsValue<double>*, 9> DoubleValues(FlawWizardData& d)
{
    // The constructor and the destructor both walk this list, so a value added here is observed
    // and released again without further edits. The array size in the return type has to grow with
    // it.
    return {&d.trans_x,       &d.trans_y,       &d.trans_z,     &d.local_trans_x, &d.local_trans_y,
            &d.local_trans_z, &d.rot_angle_1,   &d.rot_angle_2, &d.rot_angle_3};
}
std::array<ZTools::ObsValue<int>*, 6> IntValues(FlawWizardData& d)
{
    // The radio buttons store 0, 1 or 2 for the X, Y or Z axis, and 0 for the global or 1 for the
    // local frame.
    return {&d.rot_axis_1, &d.rot_axis_2, &d.rot_axis_3, &d.rot_frame_1, &d.rot_frame_2, &d.rot_frame_3};
}

} // namespace

// Clears the groups "local", "faxis" and "nnum" itself, but not "flaw" and "front": a caller that
// draws again must delete those two first, or the old surface stays beside the new one. Calling
// Draw on the display is also left to the caller.
void FlawOrientHelper::DrawFlaw(bool showLocalAxes)
{
    FlawWizardData& d = *record;
    Z3DView::DisplayManager* display = previewDisplay;
    const ZTools::FlawOrient orient = d.MakeFlawOrient();
    // The placement starts from the unplaced shape_flaw each time, so repeated redraws do not pile
    // one transformation on another. Without a shape flaw placed_flaw stays empty, and OnNext then
    // skips its check.
    d.placed_flaw.reset();
    if (d.shape_flaw)
        d.placed_flaw = d.shape_flaw->Transformed(orient.Transform());
    if (d.placed_flaw)
        DrawFlawSurface(*d.placed_flaw, display, String("flaw"), true);
    // The other flaws share the group of the current one, so one delete clears them together. They
    // are drawn as they stand, without the placement of this page.
    if (otherFlaws)
        for (const ZTools::FlawGeometry* other : *otherFlaws)
            DrawFlawSurface(*other, display, String("flaw"), false);

    // Flaw kinds from Void onward get no front lines.
    if (d.placed_flaw && d.placed_flaw->flawKind < ZTools::FlawGeometry::Void) {
        display->PushGroup(String("front"));
        display->PushVectorColor(Z3DView::Color{0.0F, 1.0F, 0.0F, 1.0F});
        display->PushLineWidth(3.0F);
        for (const auto& front : d.placed_flaw->frontGeometry)
            for (const auto& segment : front) {
                // The curve is sampled at the parameters 0, 0.1, 0.2 and so on up to 1 and drawn
                // as ten chords, each starting where the last one ended, so the line has no gaps.
                Trivex previous = segment.curve.Evaluate(0.0);
                for (int i = 1; i <= 10; ++i) {
                    const Trivex next = segment.curve.Evaluate(i / 10.0);
                    display->AddVector(previous, next);
                    previous = next;
                }
            }
        // Each push above needs its pop here, or the green colour and the wide line would stay in
        // force for whatever is drawn next.
        display->PopGroup();
        display->PopVectorColor();
        display->PopLineWidth();
    }

    // The axes reach a quarter beyond the flaw size: 2.5 for a size of 2.
    const double length = 1.25 * d.flaw_size;
    static const char* const localNames[3] = {"x'", "y'", "z'"};
    static const char* const flawNames[3] = {"x''", "y''", "z''"};
    // The delete does not depend on the switch, so axes that were turned off vanish at the next
    // redraw. The same holds for the two groups below.
    display->DeleteGroup(String("local"));
    if (showLocalAxes)
        DrawMappedAxes(display, "local", length, localNames, [&](const Trivex& p) { return orient.ApplyLocal(p); });
    display->DeleteGroup(String("faxis"));
    if (d.show_flaw_axes.value)
        DrawMappedAxes(display, "faxis", length, flawNames,
                       [&](const Trivex& p) { return orient.TransformPoint(p); });
    display->DeleteGroup(String("nnum"));
    if (d.show_node_numbers.value) {
        display->PushGroup(String("nnum"));
        for (const auto& [id, position] : d.anchor_nodes) {
            // Sixteen characters hold any 32-bit int: the longest, -2147483648, takes 11 and the
            // terminating zero.
            char text[16];
            std::snprintf(text, sizeof text, "%d", id);
            display->AddText(position, String(text));
        }
        display->PopGroup();
    }
}

// DrawFlaw adds to "flaw" and "front" without clearing them, so both are deleted here first.
void FlawOrientHelper::RedrawFlaw(bool showLocalAxes)
{
    previewDisplay->DeleteGroup(String("flaw"));
    previewDisplay->DeleteGroup(String("front"));
    DrawFlaw(showLocalAxes);
    previewDisplay->Draw();
}

// An empty list stands for nodes not yet fetched. onCmdReset empties it, so the next time the
// numbers are turned on the nodes are read again.
void FlawOrientHelper::FetchNodeNumbers(GetNodeCoordClass* nodes)
{
    if (record->anchor_nodes.Count() > 0 || !nodes)
        return;
    for (const auto& node : nodes->NodeCoordList())
        record->anchor_nodes.Append(std::pair<int, Trivex>(node.first, node.second));
}

void FlawOrientHelper::WarnFrontEnds(FXWindow* owner)
{
    Z3DMessages::Warning(owner, MBOX_OK, UiText("Crack warning"), "%s",
                          UiText("Crack front end points might be inside or close to model surface\n"
                                 "you might need to make the crack longer or wider or translate it."));
}

// Messages without an entry here go on to the map of Z3DGlWizardPanel, the base named in
// FXIMPLEMENT. The two commands come from buttons that exist outside from-file mode only.
FXDEFMAP(FlawOrientPanel) FlawOrientPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawOrientPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, FlawOrientPanel::ID_REDEFINE_LOCAL_AXES, FlawOrientPanel::onCmdRedefineLocalAxes),
    FXMAPFUNC(SEL_COMMAND, FlawOrientPanel::ID_RESET, FlawOrientPanel::onCmdReset),
};
FXIMPLEMENT(FlawOrientPanel, Z3DGlWizardPanel, FlawOrientPanelMap, ARRAYNUMBER(FlawOrientPanelMap))

FlawOrientPanel::FlawOrientPanel(FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                                 void*, ZTools::GeoSearchTree* surfaceTree, GetNodeCoordClass* nodes,
                                 FlawWizardData* record, bool fromFile)
    : Z3DGlWizardPanel(parent, display, wizard, nullptr), FlawOrientHelper(record, display),
      surfaceTree(surfaceTree), nodes(nodes), fromFile(fromFile)
{
    FlawWizardData& d = *record;
    // The node number and crack axes switches work on the record, while the local axes switch
    // works on the page's own localAxes, which OnEnter fills from show_local_axes.
    if (!fromFile && viewPanel) {
        viewPanel->AddDisplayToggle(UiLabel("Node Num\tTurn On/Off Node Numbers\tTurn On/Off the Display of Node "
                                            "Numbers."),
                                    d.show_node_numbers);
        viewPanel->AddDisplayToggle(UiLabel("Local Axes\tTurn On/Off Local Flaw Axes\tTurn On/Off the Local Flaw "
                                            "Axes."),
                                    localAxes);
        viewPanel->AddDisplayToggle(UiLabel("Crack Axes\tTurn On/Off Crack Axes\tTurn On/Off the Crack Axes."),
                                    d.show_flaw_axes);
    }
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_Y), 0, 0, 0, 0, 0, 0, 0, 0);
    auto* translation = new FXGroupBox(column, UiLabel("Flaw translation"),
                                       FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* row = new FXHorizontalFrame(translation, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    static const char* const globalLabels[3] = {"X:", "Y:", "Z:"};
    ZTools::ObsValue<double>* global[3] = {&d.trans_x, &d.trans_y, &d.trans_z};
    TranslationRows(row, "global", globalLabels, global, 0);
    if (!fromFile) {
        static const char* const localLabels[3] = {"X':", "Y':", "Z':"};
        ZTools::ObsValue<double>* local[3] = {&d.local_trans_x, &d.local_trans_y, &d.local_trans_z};
        TranslationRows(row, "local", localLabels, local, LAYOUT_RIGHT);

        auto* rotations = new FXGroupBox(column, UiLabel("Flaw rotations"),
                                         FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
        static const char* const titles[3] = {"1st Rotation", "2nd Rotation", "3rd Rotation"};
        ZTools::ObsValue<int>* axes[3] = {&d.rot_axis_1, &d.rot_axis_2, &d.rot_axis_3};
        ZTools::ObsValue<int>* frames[3] = {&d.rot_frame_1, &d.rot_frame_2, &d.rot_frame_3};
        ZTools::ObsValue<double>* angles[3] = {&d.rot_angle_1, &d.rot_angle_2, &d.rot_angle_3};
        // The children fill the three columns row by row: label, axis buttons and Global, then
        // label, angle and Local. A change in the order of creation moves them on the page.
        for (int k = 0; k < 3; ++k) {
            auto* box = new FXGroupBox(rotations, UiLabel(titles[k]),
                                       FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
            auto* matrix = new FXMatrix(box, 3, MATRIX_BY_COLUMNS);
            new FXLabel(matrix, UiLabel("Axis"));
            auto* axisRow = new FXHorizontalFrame(matrix, 0, 0, 0, 0, 0, 0, 0, 0, 0);
            new Z3DRadioButtonObs(axes[k], 0, axisRow, "X");
            new Z3DRadioButtonObs(axes[k], 1, axisRow, "Y");
            new Z3DRadioButtonObs(axes[k], 2, axisRow, "Z");
            new Z3DRadioButtonObs(frames[k], 0, matrix, UiLabel("Global"), nullptr, 0,
                                  FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y);
            new FXLabel(matrix, UiLabel("Angle (deg)"));
            new Z3DFloatFieldObs(angles[k], matrix, 12, nullptr, 0,
                                 FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
            new Z3DRadioButtonObs(frames[k], 1, matrix, UiLabel("Local"), nullptr, 0,
                                  FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y);
        }
        auto* buttons = new FXHorizontalFrame(column, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH);
        new FXButton(buttons, UiLabel("Redefine Local Axes"), nullptr, this, ID_REDEFINE_LOCAL_AXES,
                     FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
        new FXButton(buttons, UiLabel("Reset"), nullptr, this, ID_RESET, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    }

    // The placement values share the id -1 because their OnChange methods ignore it. The switches
    // below have ids of their own, and OnChange(bool) relies on 0 being the node numbers.
    for (ZTools::ObsValue<double>* value : DoubleValues(d))
        value->AddObserver(static_cast<DoubleObserver*>(this), -1);
    for (ZTools::ObsValue<int>* value : IntValues(d))
        value->AddObserver(static_cast<IntObserver*>(this), -1);
    d.show_node_numbers.AddObserver(static_cast<BoolObserver*>(this), 0);
    localAxes.AddObserver(static_cast<BoolObserver*>(this), 1);
    d.show_flaw_axes.AddObserver(static_cast<BoolObserver*>(this), 2);
}

// The record may outlive the page; a page still leaves nobody holding a pointer to it.
FlawOrientPanel::~FlawOrientPanel()
{
    // The view panel's "Local Axes" switch observes localAxes, a member of
    // this page: the widgets and enable groups go before the members do.
    enableGroups.Clear();
    // A FOX window takes itself off its parent's child list when deleted, so getFirst moves on to
    // the next child and the loop ends.
    while (getFirst())
        delete getFirst();
    // The observers are taken off through the record, so the record must still exist when the page
    // is destroyed.
    FlawWizardData& d = *record;
    for (ZTools::ObsValue<double>* value : DoubleValues(d))
        value->RemoveObserver(static_cast<DoubleObserver*>(this));
    for (ZTools::ObsValue<int>* value : IntValues(d))
        value->RemoveObserver(static_cast<IntObserver*>(this));
    // localAxes has no call here because it is a member and goes away with the page.
    d.show_node_numbers.RemoveObserver(static_cast<BoolObserver*>(this));
    d.show_flaw_axes.RemoveObserver(static_cast<BoolObserver*>(this));
}

void FlawOrientPanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    FlawWizardData& d = *record;
    // This comes before the early return, so the switch follows the record on a later visit as
    // well.
    localAxes.Set(d.show_local_axes.value);
    // A placement already made is kept when the user comes back to the page; the defaults below
    // are for the first visit.
    if (d.orient_ready)
        return;
    // Many values change at once: one redraw at the end.
    busy = true;
    d.orient_ready = true;
    d.rot_axis_1.Set(0);
    d.rot_axis_2.Set(1);
    d.rot_axis_3.Set(2);
    for (ZTools::ObsValue<int>* frame : {&d.rot_frame_1, &d.rot_frame_2, &d.rot_frame_3})
        frame->Set(0);
    for (ZTools::ObsValue<double>* value : {&d.rot_angle_1, &d.rot_angle_2, &d.rot_angle_3, &d.trans_x, &d.trans_y,
                                            &d.trans_z, &d.local_trans_x, &d.local_trans_y, &d.local_trans_z})
        value->Set(0.0);
    d.local_x_axis = Trivex(1.0, 0.0, 0.0);
    d.local_y_axis = Trivex(0.0, 1.0, 0.0);
    d.show_node_numbers.Set(false);
    if (!fromFile) {
        d.show_local_axes.Set(true);
        localAxes.Set(true);
    }
    d.show_flaw_axes.Set(false);
    d.refinement_level = 1;

    Trivex centre;
    double radius = 0.0;
    display->GetBoundingSphere(centre, radius);
    // Without a surface tree no point counts as inside, so a user mesh or point shape is then
    // moved.
    auto inside = [this](const Trivex& p) {
        return surfaceTree && surfaceTree->PointInside(p, 0.0, false) == ZTools::GeoSearchTree::Inside;
    };
    bool move = true;
    // A mesh shape stays at its own coordinates as soon as one sample of its fronts lies inside
    // the model. Each segment is sampled at six parameters, 0, 0.2, 0.4, 0.6, 0.8 and 1.
    if (d.crack_type.value == FlawWizardData::UserMeshShape) {
        localAxes.Set(false);
        if (d.shape_flaw)
            for (const auto& front : d.shape_flaw->frontGeometry)
                for (const auto& segment : front)
                    for (int i = 0; i <= 5 && move; ++i)
                        if (inside(segment.curve.Evaluate(0.2 * i)))
                            move = false;
    } else if (d.crack_type.value == FlawWizardData::UserPointsShape) {
        localAxes.Set(false);
        // Points and flags are read by the same index, so the test runs only when the counts
        // match; otherwise the shape is moved. Points with a zero flag are not tested.
        if (d.user_points.Count() == d.user_point_flags.Count())
            for (int k = 0; k < d.user_points.Count() && move; ++k)
                if (d.user_point_flags[k] != 0 && inside(d.user_points[k]))
                    move = false;
    } else {
        // A user mesh void is already where its file put it; the void type
        // left over from an earlier visit of the void page does not count.
        const bool userVoid = d.flaw_kind.value == 2 && d.void_type.value == FlawWizardData::UserVoidShape;
        move = !fromFile && !userVoid;
    }
    // The flaw starts at the top of the display's bounding sphere: a centre of (1, 2, 3) and a
    // radius of 5 give a translation of (1, 2, 8). If it is not moved, the translation stays zero.
    if (move) {
        d.trans_x.Set(centre.x);
        d.trans_y.Set(centre.y);
        d.trans_z.Set(centre.z + radius);
    }
    // onCmdReset returns to this position, so it is stored after the move has been decided.
    d.start_position = Trivex(d.trans_x.value, d.trans_y.value, d.trans_z.value);
    busy = false;
    // Before the first paint there is nothing to refresh; onPaint then draws the values set here.
    if (drawnOnce)
        UpdatePreview();
}

void FlawOrientPanel::OnNext()
{
    // The check below only warns. It comes after the base call and does not keep the user on the
    // page.
    Z3DGlWizardPanel::OnNext();
    const int type = record->crack_type.value;
    const bool openFronts = type == 1 || type == 2 || type == 5 || type == 7 || type == 8;
    if (!openFronts || !record->placed_flaw || !surfaceTree)
        return;
    const ZTools::FlawGeometry& flaw = *record->placed_flaw;
    // fronts and frontGeometry are read by the same index, so the loop stops at the end of the
    // shorter list.
    for (int f = 0; f < flaw.fronts.Count() && f < flaw.frontGeometry.Count(); ++f) {
        const auto& ids = flaw.fronts[f];
        const auto& segments = flaw.frontGeometry[f];
        // A front whose first and last ids agree is closed and has no ends to test: ids 4, 7, 9, 4
        // are skipped, while 4, 7, 9 are tested.
        if (ids.Count() == 0 || ids[0] == ids[ids.Count() - 1] || segments.Count() == 0)
            continue;
        const Trivex ends[2] = {segments[0].curve.Evaluate(0.0), segments[segments.Count() - 1].curve.Evaluate(1.0)};
        // Any answer but Outside counts, so an end on the surface warns too. The return after the
        // first hit keeps it to one message however many ends are affected.
        for (const Trivex& end : ends)
            if (surfaceTree->PointInside(end, 0.0, false) != ZTools::GeoSearchTree::Outside) {
                WarnFrontEnds(this);
                return;
            }
    }
}

int FlawOrientPanel::SuccessorIndex()
{
    return record->flaw_kind.value == 2 ? 1 : 0;
}

void FlawOrientPanel::OnChange(double, int)
{
    if (drawnOnce && !busy)
        UpdatePreview();
}

void FlawOrientPanel::OnChange(int, int)
{
    if (drawnOnce && !busy)
        UpdatePreview();
}

void FlawOrientPanel::OnChange(bool value, int id)
{
    if (!drawnOnce || busy)
        return;
    // The nodes are fetched when the numbers are first turned on, and before the redraw, since
    // DrawFlaw takes them from anchor_nodes.
    if (id == 0 && value)
        FetchNodeNumbers(nodes);
    UpdatePreview();
}

void FlawOrientPanel::UpdatePreview()
{
    RedrawFlaw(localAxes.value);
}

// Paints that arrive while another page is current leave the display untouched. The first paint of
// this page also resets the view, and from then on value changes redraw the preview by themselves.
long FlawOrientPanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    if (!drawnOnce) {
        drawnOnce = true;
        DrawFlaw(localAxes.value);
        if (viewPanel)
            viewPanel->ResetView(true);
    } else {
        display->DeleteGroup(String("flaw"));
        display->DeleteGroup(String("front"));
        DrawFlaw(localAxes.value);
    }
    display->Draw();
    return 1;
}

long FlawOrientPanel::onCmdRedefineLocalAxes(FXObject*, FXSelector, void*)
{
    auto dialog = std::make_unique<DefineCoordSys>(this, UiLabel("Define Local Coordinate System"), nodes);
    dialog->SetCoordSysDef(record->coord_sys_def);
    // Cancelling leaves the record as it was.
    if (!dialog->execute(PLACEMENT_CURSOR))
        return 1;
    FlawWizardData& d = *record;
    // The global translation goes back to zero because the position now comes from the dialog's
    // origin, stored in local_origin. Rotations and local translations keep their values. With
    // busy set, the preview is drawn once, after the axes are stored too.
    busy = true;
    d.trans_x.Set(0.0);
    d.trans_y.Set(0.0);
    d.trans_z.Set(0.0);
    CoordSysDef definition;
    Trivex origin, xAxis, yAxis;
    dialog->GetCoordSys(definition, origin, xAxis, yAxis);
    d.local_origin = origin;
    d.coord_sys_def = definition;
    d.anchor_node = definition.node1;
    d.anchor_normal = definition.surfaceFlag;
    d.local_x_axis = xAxis.Normalized();
    d.local_y_axis = yAxis.Normalized();
    busy = false;
    UpdatePreview();
    return 1;
}

long FlawOrientPanel::onCmdReset(FXObject*, FXSelector, void*)
{
    FlawWizardData& d = *record;
    // Undoes the work of the page, including axes taken from the dialog, but leaves orient_ready
    // set, so the next OnEnter does not choose a new position. The translation returns to
    // start_position, which need not be zero.
    busy = true;
    d.rot_axis_1.Set(0);
    d.rot_axis_2.Set(1);
    d.rot_axis_3.Set(2);
    for (ZTools::ObsValue<int>* frame : {&d.rot_frame_1, &d.rot_frame_2, &d.rot_frame_3})
        frame->Set(0);
    for (ZTools::ObsValue<double>* value : {&d.rot_angle_1, &d.rot_angle_2, &d.rot_angle_3, &d.local_trans_x,
                                            &d.local_trans_y, &d.local_trans_z})
        value->Set(0.0);
    d.trans_x.Set(d.start_position.x);
    d.trans_y.Set(d.start_position.y);
    d.trans_z.Set(d.start_position.z);
    d.local_origin = kOriginPoint;
    d.local_x_axis = Trivex(1.0, 0.0, 0.0);
    d.local_y_axis = Trivex(0.0, 1.0, 0.0);
    d.coord_sys_def = CoordSysDef();
    d.show_node_numbers.Set(false);
    d.anchor_nodes = List<std::pair<int, Trivex>>();
    d.anchor_node = -1;
    d.anchor_normal = false;
    busy = false;
    UpdatePreview();
    return 1;
}
