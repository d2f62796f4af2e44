/*
 * Lets the user tune edge extraction on a copy of a reconstruction and see the result at once. A
 * change to the kink angle or a planar seed value arrives through OnChange and ends in OnEnter,
 * which reruns the reconstruction and swaps in a new display. Edge lines live in three parallel
 * lists: two points per line in retainLines, one entry per line in the tolerance and extent lists.
 * MarkLineNodes turns them into flag value 2 on nearby nodes, so the add, edit and delete handlers
 * mark first and call OnEnter second.
 */
#include "gui/dialogs/model/EdgesWizard.h"

#include "base/String.h"
#include "geometry/CubicBezSurf.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ObsgFloatTable.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ModelDisplay.h"
#include "topology/GeomRecon.h"

#include <cmath>
#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

FXGroupBox* EdgeGroup(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
}

FXMatrix* Form(FXComposite* parent, int columns)
{
    return new FXMatrix(parent, columns, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// The spinner is bound to the value by address, so the value has to outlive it.
Z3DIntSpinnerObs* Spinner(ZTools::ObsValue<int>* value, FXComposite* parent, int low, int high)
{
    auto* spinner = new Z3DIntSpinnerObs(value, parent, 5);
    spinner->setRange(low, high);
    return spinner;
}

String LineLabel(int number)
{
    return String::FormatUnbounded(UiText("Line: %d"), number);
}

} // namespace

// ---------------------------------------------------------------- line panel

FXIMPLEMENT(EnterLinePanel, Z3DDialogPanel, nullptr, 0)

EnterLinePanel::EnterLinePanel(FXComposite* parent, Z3DDialogBox* box) : Z3DDialogPanel(parent, box)
{
    // Row 0 is the start and row 1 the end, the order AskLine relies on. The rows are filled
    // before the fixed-size table is built over them.
    for (int row = 0; row < 2; ++row) {
        lineCoords.AppendRow();
        for (int col = 0; col < 3; ++col)
            lineCoords.rows[row].Append(0.0);
    }
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* sunken = new FXVerticalFrame(column, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0,
                                       0, 0);
    auto* table = new Z3DObsgFloatFixedSizeTable(sunken, &lineCoords, List<String>{String("x"), String("y"), String("z")},
                                                 List<String>{String(UiText("start")), String(UiText("end"))});
    table->setRowHeaderWidth(60);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Close Point Tolerance:"));
    new Z3DFloatFieldObs(&lineTolerance, row, 10, nullptr, 0, JUSTIFY_RIGHT);
    new Z3DCheckButtonObs(&lineExtent, column, UiLabel("Infinite Extent"));
    // The box receives addresses of members, so these entries are good no longer than the panel.
    // Without a box the panel still works, but publishes nothing.
    if (box) {
        box->Set(String("line_coords"), {Z3DDataMixin::TYPE_FLOAT_TABLE, &lineCoords});
        box->Set(String("line_tolerance"), {Z3DDataMixin::TYPE_OBS_DOUBLE, &lineTolerance});
        box->Set(String("line_extent"), {Z3DDataMixin::TYPE_OBS_BOOL, &lineExtent});
    }
}

// The widgets point at lineCoords, lineTolerance and lineExtent. Members are destroyed after this
// body but before the base class, so the children have to go here, while the values still exist.
EnterLinePanel::~EnterLinePanel()
{
    DeleteChildren(this);
}

bool EnterLinePanel::IsComplete()
{
    if (lineCoords.rows.Count() != 2)
        return false;
    for (int col = 0; col < 3; ++col) {
        // A short row reads as zero in the columns it lacks: a row holding 1 and 2 compares as (1,
        // 2, 0).
        const double a = col < lineCoords.rows[0].Count() ? lineCoords.rows[0][col] : 0.0;
        const double b = col < lineCoords.rows[1].Count() ? lineCoords.rows[1][col] : 0.0;
        // A coordinate that is not a number counts as different.
        if (!(a == b))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- edges panel

FXDEFMAP(EdgesPanel) EdgesPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, EdgesPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_ADD_LINE, EdgesPanel::onCmdAddLine),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_EDIT_LINE, EdgesPanel::onCmdEditLine),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_DELETE_LINE, EdgesPanel::onCmdDeleteLine),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_PRINT_CURVATURES, EdgesPanel::onCmdPrintCurvatures),
};
// The buttons name this panel as target, and the map picks the handler by ID. A new button needs
// an ID in the enum and an entry in the map.
FXIMPLEMENT(EdgesPanel, Z3DGlDialogPanel, EdgesPanelMap, ARRAYNUMBER(EdgesPanelMap))

EdgesPanel::EdgesPanel(FXComposite* parent, const Z3DView::ViewState& viewState, ExtractEdgesWizard* owner,
                       const ZTools::GeomRecon& source)
    : Z3DGlDialogPanel(parent, owner, viewState), recon(std::make_unique<ZTools::GeomRecon>(source)), wizard(owner)
{
    // Holds back the draw in OnEnter, which the Set calls further down can already reach through
    // OnChange.
    constructing = true;
    // Id 1 tells a new line count apart from the parameters, which register with id 0; OnChange
    // branches on it.
    retainNumber.AddObserver(this, 1);
    observedInts.Append(&retainNumber);
    auto observe = [this](ZTools::ObsValue<int>* value) {
        value->AddObserver(this, 0);
        observedInts.Append(value);
    };

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXMatrix* kink = Form(EdgeGroup(column, "Kink Angle Edges"), 2);
    new FXLabel(kink, UiLabel("Angle Threshold:"));
    Spinner(&kinkAngle, kink, 90, 179);
    observe(&kinkAngle);

    FXMatrix* planar = Form(EdgeGroup(column, "Planar Seed Fill"), 2);
    new Z3DCheckButtonObs(&doPlanarSeed, planar, UiLabel("do planar seed"));
    // Fills the second cell of the check box row. Without it the threshold label would move up
    // beside the check box and break the label and spinner pairs below.
    new FXFrame(planar, FRAME_NONE);
    doPlanarSeed.AddObserver(this, 0);
    auto* angleLabel = new FXLabel(planar, UiLabel("Planar Threshold:"));
    auto* angleSpinner = Spinner(&planarAngle, planar, 120, 180);
    observe(&planarAngle);
    auto* facetsLabel = new FXLabel(planar, UiLabel("Minimum Facets:"));
    auto* facetsSpinner = Spinner(&planarFacets, planar, 2, 500);
    observe(&planarFacets);
    Z3DEnableGroupBase* planarGroup = AddEnableGroup(&doPlanarSeed);
    for (FXWindow* widget : {static_cast<FXWindow*>(angleLabel), static_cast<FXWindow*>(angleSpinner),
                             static_cast<FXWindow*>(facetsLabel), static_cast<FXWindow*>(facetsSpinner)})
        planarGroup->AddWidget(widget);

    auto* lines = EdgeGroup(column, "Edge Lines");
    // The handlers use currentLine as an index into the retain lists, so the items have to stay in
    // list order. The number in an item's text can differ from its position after a delete.
    lineCombo = new Z3DIntComboBoxRawObs(&currentLine, lines, 20);
    auto* buttons = new FXHorizontalFrame(lines, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(buttons, UiLabel("Add"), nullptr, this, ID_ADD_LINE);
    new FXButton(buttons, UiLabel("Edit"), nullptr, this, ID_EDIT_LINE);
    new FXButton(buttons, UiLabel("Delete"), nullptr, this, ID_DELETE_LINE);
    new FXButton(column, UiLabel("Print Curvatures"), nullptr, this, ID_PRINT_CURVATURES);

    kinkAngle.Set(150);
    doPlanarSeed.Set(false);
    planarAngle.Set(179);
    planarFacets.Set(5);
    // The lists are shared by address. Code that fills them through the wizard has to do so before
    // it sets retain_number, because that observer marks nodes from the lists as they stand and
    // skips lines they do not cover.
    if (wizard) {
        wizard->Set(String("kink_angle"), {Z3DDataMixin::TYPE_OBS_INT, &kinkAngle});
        wizard->Set(String("do_planar_seed"), {Z3DDataMixin::TYPE_OBS_BOOL, &doPlanarSeed});
        wizard->Set(String("planar_angle"), {Z3DDataMixin::TYPE_OBS_INT, &planarAngle});
        wizard->Set(String("planar_facets"), {Z3DDataMixin::TYPE_OBS_INT, &planarFacets});
        wizard->Set(String("retain_lines"), {Z3DDataMixin::TYPE_TRIVEX_LIST, &retainLines});
        wizard->Set(String("retain_infinite_extent"), {Z3DDataMixin::TYPE_BOOL_LIST, &retainInfiniteExtent});
        wizard->Set(String("retain_tolerance"), {Z3DDataMixin::TYPE_DOUBLE_LIST, &retainTolerance});
        wizard->Set(String("retain_number"), {Z3DDataMixin::TYPE_OBS_INT, &retainNumber});
    }
    // Gives the panel a display even if none of the Set calls above reported a change.
    OnEnter();
    constructing = false;
}

EdgesPanel::~EdgesPanel()
{
    for (ZTools::ObsValue<int>* value : observedInts)
        value->RemoveObserver(this);
    doPlanarSeed.RemoveObserver(this);
    // The enable group is tied to doPlanarSeed and to widgets, so it goes before the widgets are
    // deleted and while the member still exists.
    enableGroups.Clear();
    DeleteChildren(this);
}

// The parameters are handed to recon first, so that Reconstruct runs with the current values.
// Before the first paint the new display is prepared but not drawn.
void EdgesPanel::OnEnter()
{
    recon->SetKinkAngle(kinkAngle.value);
    recon->SetPlanarSeed(doPlanarSeed.value, planarAngle.value, planarFacets.value);
    recon->Reconstruct(false);
    std::unique_ptr<Z3DView::DisplayManager> fresh = MakeModelDisplay(*recon, nullptr, patchTree, polygonTree);
    fresh->SetCanvas(canvas);
    // Taken before the new display is attached and put back afterwards, so that attaching cannot
    // move the user's camera.
    const Z3DView::ViewState kept = viewPanel->GetViewState();
    viewPanel->AttachDisplay(fresh.get(), true);
    viewPanel->SetViewState(kept);
    // The view shows the new display before the old one goes.
    ownDisplay = std::move(fresh);
    display = ownDisplay.get();
    if (!constructing && paintedOnce)
        display->Draw();
}

// A parameter change just reruns the preview. A new line count rebuilds the combo with numbers
// from 0: a value of 3 gives Line: 0, Line: 1 and Line: 2, the first one selected.
void EdgesPanel::OnChange(int value, int id)
{
    if (id != 1) {
        OnEnter();
        return;
    }
    lineCombo->clearItems();
    lineCombo->setNumVisible(0);
    labelCounter = 0;
    for (int i = 0; i < value; ++i)
        AppendLineItem();
    currentLine.Set(0);
    for (int i = 0; i < value; ++i)
        MarkLineNodes(i, true);
}

// Which value changed does not matter, as OnEnter reads the parameters afresh.
void EdgesPanel::OnChange(bool, int)
{
    OnEnter();
}

void EdgesPanel::AppendLineItem()
{
    ComboAppendItem(lineCombo, FXString(LineLabel(labelCounter).CStr()));
    ++labelCounter;
}

// Projects a node onto the line: t is 0 at the start and 1 at the end, and q is the foot point. On
// a line from (0, 0, 0) to (10, 0, 0) with tolerance 0.01, node (4, 0.005, 0) has t = 0.4 and
// distance 0.005 and is marked. Node (12, 0, 0) has distance 0 but t = 1.2, so it is marked just
// when the line is unbounded.
void EdgesPanel::MarkLineNodes(int line, bool set)
{
    // An index without both end points and a tolerance leaves the flags alone.
    if (line < 0 || 2 * line + 1 >= retainLines.Count() || line >= retainTolerance.Count())
        return;
    const Trivex a = retainLines[2 * line];
    const Trivex d = retainLines[2 * line + 1] - a;
    const double r = retainTolerance[line];
    // A line without an extent entry counts as bounded.
    const bool unbounded = line < retainInfiniteExtent.Count() && retainInfiniteExtent[line];
    for (const auto& entry : recon->nodes) {
        const Trivex& p = entry.value;
        // A line of zero length gives t not a number and marks nothing.
        const double t = (p - a).Dot(d) / d.Dot(d);
        const Trivex q = a + t * d;
        const double distance = q.Distance(p);
        // The slack at the ends is a fraction of the length: on a line of length 10 a node may lie
        // up to 0.001 past an end.
        if (!(distance < r) || !(unbounded || (t > -0.0001 && t < 1.0001)))
            continue;
        // Other flag bits of the node survive. Setting creates a missing entry; clearing does not.
        int* flags = recon->node_flags.Find(entry.key);
        if (set) {
            if (flags)
                *flags |= 2;
            else
                recon->node_flags.Set(entry.key, 2);
        } else if (flags) {
            *flags &= ~2;
        }
    }
}

long EdgesPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    Z3DGlDialogPanel::onPaint(sender, selector, data);
    if (!paintedOnce) {
        // Raised before OnEnter, which skips its draw while this is false.
        paintedOnce = true;
        OnEnter();
    }
    display->Draw();
    return 1;
}

// The panel lives inside the local box, so its values are copied out before the return. On cancel
// the arguments are left as they came.
bool EdgesPanel::AskLine(Trivex& start, Trivex& end, double& tolerance, bool& extent)
{
    Z3DDialogBox box(this, UiLabel("Line End Points"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new EnterLinePanel(box.container, &box);
    const Trivex* points[2] = {&start, &end};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            panel->lineCoords.SetValue(row, col, (*points[row])[col]);
    panel->lineTolerance.Set(tolerance);
    panel->lineExtent.Set(extent);
    if (!box.execute(PLACEMENT_CURSOR))
        return false;
    Trivex* targets[2] = {&start, &end};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            (*targets[row])[col] = panel->lineCoords.GetValue(row, col);
    tolerance = panel->lineTolerance.value;
    extent = panel->lineExtent.value;
    return true;
}

long EdgesPanel::onCmdAddLine(FXObject*, FXSelector, void*)
{
    Trivex start;
    Trivex end;
    double tolerance = 0.0001;
    bool extent = true;
    if (!AskLine(start, end, tolerance, extent))
        return 1;
    retainLines.Append(start);
    retainLines.Append(end);
    retainTolerance.Append(tolerance);
    retainInfiniteExtent.Append(extent);
    const int line = retainTolerance.Count() - 1;
    // Marked before OnEnter, so that the reconstruction runs with the new line's flags.
    MarkLineNodes(line, true);
    OnEnter();
    // The item has to exist before currentLine selects it.
    AppendLineItem();
    currentLine.Set(line);
    return 1;
}

long EdgesPanel::onCmdEditLine(FXObject*, FXSelector, void*)
{
    const int k = currentLine.value;
    // currentLine is 0 even when there are no lines, so the index is checked against the list.
    if (retainTolerance.Count() == 0 || k < 0 || k >= retainTolerance.Count())
        return 1;
    Trivex start = retainLines[2 * k];
    Trivex end = retainLines[2 * k + 1];
    double tolerance = retainTolerance[k];
    bool extent = retainInfiniteExtent[k];
    if (!AskLine(start, end, tolerance, extent))
        return 1;
    // The old marks are found with the old end points and tolerance, so this comes before the
    // lists change. It also strips nodes shared with another line; marking all lines again below
    // restores them.
    MarkLineNodes(k, false);
    retainLines[2 * k] = start;
    retainLines[2 * k + 1] = end;
    retainTolerance[k] = tolerance;
    retainInfiniteExtent[k] = extent;
    for (int i = 0; i < retainTolerance.Count(); ++i)
        MarkLineNodes(i, true);
    OnEnter();
    return 1;
}

long EdgesPanel::onCmdDeleteLine(FXObject*, FXSelector, void*)
{
    const int k = currentLine.value;
    if (retainTolerance.Count() == 0 || k < 0 || k >= retainTolerance.Count())
        return 1;
    MarkLineNodes(k, false);
    // The end point goes first. For k = 1 the points sit at 2 and 3: removing 3 leaves 2 in place,
    // while removing 2 first would shift the end point down.
    retainLines.RemoveAt(2 * k + 1);
    retainLines.RemoveAt(2 * k);
    retainTolerance.RemoveAt(k);
    retainInfiniteExtent.RemoveAt(k);
    // Restores the flag on nodes that the deleted line shared with a remaining one.
    for (int i = 0; i < retainTolerance.Count(); ++i)
        MarkLineNodes(i, true);
    OnEnter();
    // Deleting position 1 from Line: 0, Line: 1 and Line: 2 leaves Line: 0 and Line: 2 at
    // positions 0 and 1, and position 0 becomes current.
    ComboRemoveItem(lineCombo, k);
    // The counter is not rewound: the remaining lines keep their numbers.
    currentLine.Set(k > 0 ? k - 1 : 0);
    return 1;
}

// Writes twelve numbers per patch: its key, the two curvatures near the middle of the parameter
// triangle, then x, y and z of the three corners. An existing file is overwritten.
bool EdgesPanel::WriteCurvatures(const char* path) const
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    for (const auto& entry : recon->facet_patches) {
        const ZTools::CubicBezSurf& patch = *entry.value;
        double largest = 0.0;
        double smallest = 0.0;
        patch.PrincipalCurvatures(0.333333, 0.333333, largest, smallest);
        out << entry.key << ' ' << largest << ' ' << smallest;
        for (const Trivex& corner : {patch.Evaluate(0, 0), patch.Evaluate(1, 0), patch.Evaluate(0, 1)})
            out << ' ' << corner.x << ' ' << corner.y << ' ' << corner.z;
        out << '\n';
    }
    // Flushed before the state is tested, since a failed write may not show until the buffer is
    // written out.
    out.flush();
    return static_cast<bool>(out);
}

long EdgesPanel::onCmdPrintCurvatures(FXObject*, FXSelector, void*)
{
    if (!WriteCurvatures("curvature.txt"))
        ShowErrorBox(this, String(UiText("Print Curvatures")),
                     String(UiText("The file curvature.txt cannot be written in the working directory.")));
    return 1;
}

// ---------------------------------------------------------------- dialog

FXIMPLEMENT(ExtractEdgesWizard, Z3DDialogBox, nullptr, 0)

ExtractEdgesWizard::ExtractEdgesWizard(FXWindow* owner, const String& title, const Z3DView::ViewState& viewState,
                                       const ZTools::GeomRecon& source)
    : Z3DDialogBox(owner, title.CStr(), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    // The base class is complete by now, so the panel's constructor can already store its entries
    // in this wizard.
    panel = new EdgesPanel(container, viewState, this, source);
}
