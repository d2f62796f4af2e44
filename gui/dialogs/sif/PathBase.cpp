/*
 * Keeps the crack path panel's settings, step lists, cutting plane and computed path consistent
 * with one another, and draws the result. A changed setting arrives in OnChange; if it is a step
 * or front, the lists that depend on it are refilled first and the plane is dropped. RecomputePath
 * then gathers the settings through GetPathParams, has ComputeSifPath build the path along the
 * front graph, and the updater is told. The step settings hold positions in start_step_values and
 * final_step_values, not crack steps, so they go through Selected before use. FillStepLists has to
 * run before a path can come out, because with empty lists no step is selected.
 */
#include "gui/dialogs/sif/PathBase.h"

#include "geometry/PolygonPlane.h"
#include "growth/step/SifHistCalc.h"
#include "growth/step/SifPathPointCalc.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontGraph;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::SifPath;
using ZTools::ObsValue;
using ZTools::String;
using ZTools::Trivex;

FXDEFMAP(PathBase) PathBaseMap[] = {
    FXMAPFUNC(SEL_COMMAND, PathBase::ID_DEFINE_PLANE, PathBase::onCmdDefinePlane),
};
FXIMPLEMENT(PathBase, FXVerticalFrame, PathBaseMap, ARRAYNUMBER(PathBaseMap))

static_assert(int(PathBase::ID_DEFINE_PLANE) >= int(FXVerticalFrame::ID_LAST), "the panel's command id clashes");

void FitCrackPlane(const CrackGrowthData& data, Trivex& normal, double& offset)
{
    // Both outputs are set before the early return, so a caller gets a usable normal even from
    // data without steps.
    normal = Trivex(0, 0, 1);
    offset = 0.0;
    if (data.steps.Count() == 0)
        return;
    // All positions of all steps go into one point set, so a crack that curves as it grows yields
    // a single average plane and not one per step.
    ZTools::PolygonPlane plane;
    for (const ZTools::CrackStep& step : data.steps)
        for (const ZTools::CrackFront& front : step.fronts)
            for (const FrontPoint& point : front.points)
                if (point.presence & FrontPoint::HAS_COORD)
                    plane.points.Append(point.Coord);
    plane.Plane(normal, offset);
}

// Item k of the widget shows numbers[k]; the index the widget stores can therefore be looked up in
// the same list later. The format must take exactly one int.
void FillPathList(Z3DIntListBoxObs* list, const List<int>& numbers, const char* format)
{
    list->clearItems();
    for (int number : numbers)
        list->appendItem(FXString().format(format, number));
    // At least one row stays visible for an empty list: 0 numbers give 1 row, 7 give 7 and 35 give
    // 20.
    list->setNumVisible(std::max(1, std::min(numbers.Count(), 20)));
}

// Fronts are counted from 0 here. With front 2, two fronts in the step and a first reported front
// 1, no candidate passes because 2 is out of range, and the result is 1; had the first reported
// front been 3, the result would be 0.
int ReconcileFront(int front, int frontsInStep, const List<FrontGraph::Front>& reported)
{
    if (frontsInStep <= 1 || reported.Count() == 0)
        return front;
    for (const FrontGraph::Front& candidate : reported)
        if (candidate.front == front && front < frontsInStep)
            return front;
    // The graph reports the fronts at the end of the reach; a step inside it
    // may have fewer.
    return reported[0].front >= 0 && reported[0].front < frontsInStep ? reported[0].front : 0;
}

// For a = (0,0,0), b = (6,0,0) and normal (0,0,1), w is (0,-1,0) and the corners are (-0.6,-1,0),
// (6.6,-1,0), (6.6,1,0) and (-0.6,1,0). They run round the outline, which the caller relies on
// when it draws them as a polygon and joins neighbours with edges.
void PlaneTraceCorners(const Trivex& a, const Trivex& b, const Trivex& normal, Trivex corners[4])
{
    const Trivex d = b - a;
    const Trivex w = Cross(d, normal).Normalized() * (d.Length() / 6.0);
    corners[0] = a - 0.1 * d + w;
    corners[1] = a + 1.1 * d + w;
    corners[2] = a + 1.1 * d - w;
    corners[3] = a - 0.1 * d - w;
}

void AddCrackFrontSegments(Z3DView::DisplayManager& display, const CrackGrowthData& data)
{
    for (const ZTools::CrackStep& step : data.steps) {
        for (const ZTools::CrackFront& front : step.fronts) {
            const List<FrontPoint>& points = front.points;
            // The first and last point are read below, so an empty front has to be left out here.
            if (points.Count() == 0)
                continue;
            if ((front.presence & ZTools::CrackFront::HAS_START) && (points[0].presence & FrontPoint::HAS_COORD))
                display.AddVector(front.start, points[0].Coord);
            // A point without a position leaves a gap: both segments that touch it are skipped,
            // and its neighbours are not joined across it.
            for (int i = 0; i + 1 < points.Count(); ++i)
                if ((points[i].presence & FrontPoint::HAS_COORD) && (points[i + 1].presence & FrontPoint::HAS_COORD))
                    display.AddVector(points[i].Coord, points[i + 1].Coord);
            if (front.presence & ZTools::CrackFront::HAS_STOP)
                display.AddVector(points[-1].Coord, front.stop);
        }
    }
}

namespace {

// The field has no message target; edits reach the panel through the observed value instead. The
// parent widget owns the field, as is usual in FOX, so the pointer is not to be deleted by the
// caller.
Z3DFloatFieldObs* PathField(ObsValue<double>* value, FXComposite* parent, int columns = 8)
{
    return new Z3DFloatFieldObs(value, parent, columns, nullptr, 0,
                                FXuint(JUSTIFY_RIGHT) | TEXTFIELD_REAL | FRAME_SUNKEN | FRAME_THICK);
}

FXComposite* PathRow(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

void Spacer(FXComposite* parent, int width)
{
    new FXFrame(parent, LAYOUT_FIX_WIDTH, 0, 0, width, 1);
}

// A step outside the data, including the -1 that Selected returns for no selection, counts as
// having no fronts, so callers need not check first.
int FrontCount(const CrackGrowthData& data, int step)
{
    return step >= 0 && step < data.steps.Count() ? data.steps[step].fronts.Count() : 0;
}

/// The entry of the step chosen before when it is still listed, else the last one.
int KeptOrLast(const List<int>& steps, int previous)
{
    for (int k = 0; k < steps.Count(); ++k)
        if (steps[k] == previous)
            return k;
    // With steps {3, 4, 5}, a previous step 4 gives index 1 and a previous step 9 gives index 2.
    // An empty list gives 0, which Selected then turns into -1.
    return std::max(steps.Count() - 1, 0);
}

} // namespace

PathBase::PathBase(FXComposite* parent, CrackGrowthData& data, Updater* updater, FXuint options)
    : PathBase(parent, data, updater, options, false)
{
}

// The order matters: the settings get their defaults, the graph is built, the widgets are made on
// top of them, and the panel registers as observer last. Nothing that happens to a setting during
// construction can therefore reach OnChange while the panel is half built.
PathBase::PathBase(FXComposite* parent, CrackGrowthData& data, Updater* updater, FXuint options, bool sentenceCase)
    : FXVerticalFrame(parent, options), crack_data(&data), updater(updater)
{
    ZTools::SifPathParams defaults;
    defaults.SetDefaults();
    path_type.value = defaults.path_type;
    const_n_dist.value = defaults.const_n_dist;
    near_n_dist.value = defaults.near_n_dist;
    do_smooth.value = defaults.do_smooth;
    poly_order.value = defaults.poly_order;
    min_n_dist.value = defaults.min_n_dist;
    max_n_dist.value = defaults.max_n_dist;
    min_smooth_n_dist.value = defaults.min_smooth_n_dist;
    max_smooth_n_dist.value = defaults.max_smooth_n_dist;
    start_type.value = defaults.start_type;
    start_x.value = defaults.start_point.x;
    start_y.value = defaults.start_point.y;
    start_z.value = defaults.start_point.z;
    start_length.value = defaults.start_length;
    reverse_dir.value = defaults.reverse_dir;
    // Both the list refills and RecomputePath use this one graph, so it must exist before either
    // runs.
    front_graph = FrontGraph::Build(data);
    BuildLayout(sentenceCase);
    // The panel inherits three observer bases, and the cast names the one that matches the value
    // type. The id given here is what OnChange gets back to tell the settings apart.
    for (auto [value, id] : {std::pair{&path_type, PATH_TYPE}, {&poly_order, POLY_ORDER}, {&start_type, START_TYPE},
                             {&start_step_index, START_STEP}, {&start_front, START_FRONT},
                             {&final_step_index, FINAL_STEP}, {&final_front, FINAL_FRONT}})
        value->AddObserver(static_cast<IntObserver*>(this), id);
    for (auto [value, id] :
         {std::pair{&const_n_dist, CONST_N_DIST}, {&near_n_dist, NEAR_N_DIST}, {&min_n_dist, MIN_N_DIST},
          {&max_n_dist, MAX_N_DIST}, {&min_smooth_n_dist, MIN_SMOOTH_N_DIST}, {&max_smooth_n_dist, MAX_SMOOTH_N_DIST},
          {&start_x, START_X}, {&start_y, START_Y}, {&start_z, START_Z}, {&start_length, START_LENGTH}})
        value->AddObserver(static_cast<DoubleObserver*>(this), id);
    do_smooth.AddObserver(static_cast<BoolObserver*>(this), DO_SMOOTH);
    reverse_dir.AddObserver(static_cast<BoolObserver*>(this), REVERSE_DIR);
}

// Members are destroyed before the base class destructor runs, which is where FOX would otherwise
// delete the child widgets; by then the settings they observe would be gone.
PathBase::~PathBase()
{
    // The widgets observe the settings, which are members: they go first,
    // then the groups, which observe them too.
    DeleteChildren(this);
    groups.Clear();
}

void PathBase::BuildLayout(bool sentenceCase)
{
    auto text = [sentenceCase](const char* title, const char* sentence) {
        return UiLabel(sentenceCase ? sentence : title);
    };
    // The list owns the group, and the returned pointer stays valid while more groups are appended
    // because the list holds pointers and not the groups themselves.
    auto group = [this](std::unique_ptr<Z3DEnableGroupBase> made) {
        groups.Append(std::move(made));
        return groups[-1].get();
    };
    Z3DEnableGroupBase* type0 = group(MakeIntRangeGroup(&path_type, 0));
    Z3DEnableGroupBase* type1 = group(MakeIntRangeGroup(&path_type, 1));
    Z3DEnableGroupBase* type2 = group(MakeIntRangeGroup(&path_type, 2));
    Z3DEnableGroupBase* smooth = group(std::make_unique<Z3DEnableGroupObs>(&do_smooth));
    Z3DEnableGroupBase* startInfo = group(MakeIntRangeGroup(&start_step_index, 0));
    // Two conditions have to hold together: the start point kind is chosen and the first entry of
    // the start step list is selected. The index counts list entries, so 0 means the earliest step
    // listed, whatever its number.
    Z3DEnableGroupBase* startPoint = group(std::make_unique<Z3DEnableAndGroupObs>());
    startPoint->AddCondition(&start_type, 1);
    startPoint->AddCondition(&start_step_index, 0);
    Z3DEnableGroupBase* startLength = group(std::make_unique<Z3DEnableAndGroupObs>());
    startLength->AddCondition(&start_type, 2);
    startLength->AddCondition(&start_step_index, 0);

    auto* typeBox = new FXGroupBox(this, text("Path Type", "Path type"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    // The matrix fills row by row with three cells each, so the order in which the children are
    // created is the layout: radio button, label, field.
    auto* types = new FXMatrix(typeBox, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new Z3DRadioButtonObs(&path_type, 0, types, text("Constant Normalized Distance", "Constant normalized distance"));
    type0->AddWidget(new FXLabel(types, "(0-1) : "));
    type0->AddWidget(PathField(&const_n_dist, types));
    new Z3DRadioButtonObs(&path_type, 1, types, text("Nearest Point on Next Front", "Nearest point on next front"));
    type1->AddWidget(new FXLabel(types, "(0-1) : "));
    type1->AddWidget(PathField(&near_n_dist, types));
    new Z3DRadioButtonObs(&path_type, 2, types, text("Intersection of Fronts With a Plane", "Intersection of fronts with a plane"));
    // Fills the middle cell of the third row; without it the button would move into the label
    // column.
    new FXLabel(types, " ");
    define_plane_button = new FXButton(types, text("Define Plane", "Define plane"), nullptr, this, ID_DEFINE_PLANE);
    type2->AddWidget(define_plane_button);

    FXComposite* fronts = PathRow(typeBox);
    new FXLabel(fronts, UiLabel("Start: "));
    new FXLabel(fronts, UiLabel("Step "));
    start_step_list = new Z3DIntListBoxObs(&start_step_index, fronts);
    new FXLabel(fronts, UiLabel("  Front "));
    start_front_list = new Z3DIntListBoxObs(&start_front, fronts);
    Spacer(fronts, 40);
    new FXLabel(fronts, UiLabel("Final: "));
    new FXLabel(fronts, UiLabel("Step "));
    final_step_list = new Z3DIntListBoxObs(&final_step_index, fronts);
    new FXLabel(fronts, UiLabel("  Front "));
    final_front_list = new Z3DIntListBoxObs(&final_front, fronts);
    type1->AddWidget(new Z3DCheckButtonObs(&reverse_dir, typeBox, UiLabel("Search from final front")));

    auto* limits = new FXGroupBox(this, text("Path Constraints", "Path constraints"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* limitGrid = new FXMatrix(limits, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(limitGrid, text("Minimum Allowed Normalized Location  (0-1) :   ", "Minimum allowed normalized location  (0-1) :   "));
    PathField(&min_n_dist, limitGrid, 10);
    new FXLabel(limitGrid, text("Maximum Allowed Normalized Location (0-1) :   ", "Maximum allowed normalized location (0-1) :   "));
    PathField(&max_n_dist, limitGrid, 10);

    auto* fit = new FXGroupBox(this, text("Path Curve Fitting", "Path curve fitting"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    FXComposite* fitRow = PathRow(fit);
    new Z3DCheckButtonObs(&do_smooth, fitRow, text("Fit Path with Polynomial", "Fit path with polynomial"));
    Spacer(fitRow, 35);
    smooth->AddWidget(new FXLabel(fitRow, UiLabel("Order :   ")));
    smooth->AddWidget(new Z3DIntFieldObs(&poly_order, fitRow, 10, nullptr, 0,
                                         FXuint(JUSTIFY_RIGHT) | TEXTFIELD_INTEGER | FRAME_SUNKEN | FRAME_THICK));
    FXComposite* rangeRow = PathRow(fit);
    Spacer(rangeRow, 20);
    smooth->AddWidget(new FXLabel(rangeRow, text("Allowed Locations : ", "Allowed locations : ")));
    smooth->AddWidget(new FXLabel(rangeRow, UiLabel("Min (0-1) ")));
    smooth->AddWidget(PathField(&min_smooth_n_dist, rangeRow));
    smooth->AddWidget(new FXLabel(rangeRow, UiLabel("   Max (0-1) ")));
    smooth->AddWidget(PathField(&max_smooth_n_dist, rangeRow));

    auto* start = new FXGroupBox(this, text("Crack Starting Information", "Crack starting information"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    startInfo->AddWidget(start);
    FXComposite* pointRow = PathRow(start);
    startInfo->AddWidget(new Z3DRadioButtonObs(&start_type, 1, pointRow, text("Crack Start Point", "Crack start point")));
    const struct {
        const char* label;
        ObsValue<double>* value;
    } coordinates[] = {{" x : ", &start_x}, {" y : ", &start_y}, {" z : ", &start_z}};
    for (const auto& coordinate : coordinates) {
        startPoint->AddWidget(new FXLabel(pointRow, coordinate.label));
        startPoint->AddWidget(PathField(coordinate.value, pointRow));
    }
    FXComposite* lengthRow = PathRow(start);
    startInfo->AddWidget(new Z3DRadioButtonObs(&start_type, 2, lengthRow, text("Initial Crack Length", "Initial crack length")));
    startLength->AddWidget(new FXLabel(lengthRow, UiLabel(" length : ")));
    Z3DFloatFieldObs* length = PathField(&start_length, lengthRow);
    // A crack length below zero is kept out at the field itself.
    length->SetAtLeast(0.0);
    startLength->AddWidget(length);

    // The groups change no widget until told: give them the current state.
    for (auto& made : groups)
        made->SetEnabled(made->AllTrue());
}

int PathBase::Selected(const List<int>& values, int index)
{
    return index >= 0 && index < values.Count() ? values[index] : -1;
}

// The remembered count describes what the list widget holds now, and it changes only together with
// the items. Setting it to -1 forces a refill, since no step has that many fronts.
void PathBase::RefillFronts(Z3DIntListBoxObs* list, const List<int>& steps, int stepIndex, ObsValue<int>& front,
                            int& remembered)
{
    // Without steps the widget and the remembered count are both left alone, so they still agree
    // at the next refill.
    if (steps.Count() == 0) {
        front.Set(0);
        return;
    }
    const int count = FrontCount(*crack_data, Selected(steps, stepIndex));
    // Equal counts mean equal items, 1 to count, so the list and the selected front remain valid
    // as they are.
    if (count == remembered)
        return;
    List<int> numbers;
    // The user sees fronts counted from 1 while the setting is an index from 0: the item " 3"
    // stands for front 2.
    for (int f = 1; f <= count; ++f)
        numbers.Append(f);
    FillPathList(list, numbers, "%2d");
    remembered = count;
    // The chosen front survives if the new step has it. Front 2 stays with three fronts and falls
    // back to 0 with two.
    front.Set(front.value < count ? front.value : 0);
    // With fewer than two fronts there is nothing to choose.
    if (count < 2)
        list->disable();
    else
        list->enable();
}

void PathBase::RefillStartFronts()
{
    RefillFronts(start_front_list, start_step_values, start_step_index.value, start_front, start_front_count);
}

void PathBase::RefillFinalFronts()
{
    RefillFronts(final_front_list, final_step_values, final_step_index.value, final_front, final_front_count);
}

// Offers the steps after the start step up to the last one the graph reaches from the start front.
// Start step 2 with a reach to step 5 gives 3, 4 and 5. It relies on start_front being up to date,
// so the start fronts are refilled before it.
void PathBase::RefillFinalSteps()
{
    // The crack step is remembered, not its index, and it must be read before the list is cleared.
    // If step 3 was entry 2 of {1, 2, 3, 4, 5} and the list becomes {3, 4, 5}, the selection moves
    // to entry 0 and is still step 3.
    const int previous = Selected(final_step_values, final_step_index.value);
    const int startStep = Selected(start_step_values, start_step_index.value);
    FrontGraph::FrontSet reach;
    // A reach of -1 keeps the loop below empty when no start step is selected.
    reach.step = -1;
    if (startStep >= 0)
        reach = front_graph->LatestFronts(startStep, start_front.value);
    final_step_values.Clear();
    for (int step = startStep + 1; startStep >= 0 && step <= reach.step; ++step)
        final_step_values.Append(step);
    FillPathList(final_step_list, final_step_values, "%3d");
    final_step_index.Set(KeptOrLast(final_step_values, previous));
    // Called directly because the index change above does not lead here through OnChange: that
    // returns at once while refilling is set.
    RefillFinalFronts();
    const int count = FrontCount(*crack_data, Selected(final_step_values, final_step_index.value));
    if (final_step_values.Count() > 0 && count > 1 && reach.fronts.Count() > 0)
        final_front.Set(ReconcileFront(final_front.value, count, reach.fronts));
}

// The mirror of RefillFinalSteps: it follows the graph back from the final front and offers the
// steps from there up to, but not including, the final step. A reach back to step 1 from final
// step 4 gives 1, 2 and 3.
void PathBase::RefillStartSteps()
{
    const int previous = Selected(start_step_values, start_step_index.value);
    const int finalStep = Selected(final_step_values, final_step_index.value);
    FrontGraph::FrontSet reach;
    reach.step = -1;
    // A missing node reaches back from a step beyond every crack step: none.
    if (finalStep >= 0)
        reach = front_graph->EarliestFronts(finalStep, final_front.value);
    if (reach.step > finalStep) {
        reach.step = -1;
        // Without reported fronts the ReconcileFront call at the end is skipped as well.
        reach.fronts.Clear();
    }
    start_step_values.Clear();
    // The max alone would start at 0 for a reach of -1; the test on reach.step is what leaves the
    // list empty then.
    for (int step = std::max(reach.step, 0); reach.step >= 0 && step < finalStep; ++step)
        start_step_values.Append(step);
    FillPathList(start_step_list, start_step_values, "%3d");
    start_step_index.Set(KeptOrLast(start_step_values, previous));
    RefillStartFronts();
    const int count = FrontCount(*crack_data, Selected(start_step_values, start_step_index.value));
    if (start_step_values.Count() > 0 && count > 1 && reach.fronts.Count() > 0)
        start_front.Set(ReconcileFront(start_front.value, count, reach.fronts));
}

// Sets both ends from scratch, starting at front 0 of step 0. The start lists are completed first
// because RefillFinalSteps reads the start selection.
void PathBase::FillStepLists()
{
    refilling = true;
    const FrontGraph::FrontSet reach = front_graph->LatestFronts(0, 0);
    start_step_values.Clear();
    // The last step reached is left out, as a path needs a later final step: a reach to step 4
    // gives start steps 0 to 3.
    for (int step = 0; step < reach.step; ++step)
        start_step_values.Append(step);
    FillPathList(start_step_list, start_step_values, "%3d");
    start_step_index.Set(0);
    start_front_count = -1;
    RefillStartFronts();
    start_front.Set(0);
    final_step_index.Set(0);
    final_front.Set(0);
    final_step_values.Clear();
    // A placeholder that makes the previous final step -1. That matches no listed step, so
    // KeptOrLast selects the last one and the first path spans the longest reach.
    final_step_values.Append(-1);
    final_front_count = -1;
    RefillFinalSteps();
    refilling = false;
}

void PathBase::RecomputePath()
{
    // A plane path waits for its plane. The entries are cleared but the record is kept, so Path()
    // may return a record without entries, and readers have to check the count as well as the
    // pointer.
    if (path_type.value == ZTools::SifPathType::PLANE && !plane_defined) {
        if (path)
            path->entries.Clear();
        return;
    }
    // The normal is fitted on first need and kept, because the fit goes through every point of
    // every step.
    if (!crack_normal_known) {
        FitCrackPlane(*crack_data, crack_normal, crack_offset);
        crack_normal_known = true;
    }
    if (Selected(start_step_values, start_step_index.value) < 0 ||
        Selected(final_step_values, final_step_index.value) < 0) {
        if (path)
            path->entries.Clear();
        return;
    }
    ZTools::SifPathParams params;
    // Defaults come first so that whatever the panel has no setting for still has a value.
    params.SetDefaults();
    GetPathParams(params);
    path = ZTools::ComputeSifPath(*crack_data, params, front_graph.get());
}

// The closing RecomputePath brings the path up to date but does not itself tell the updater.
void PathBase::ResetPathType()
{
    path_type.Set(ZTools::SifPathType::CONST_N);
    FitCrackNormal();
    RecomputePath();
}

void PathBase::FitCrackNormal()
{
    double offset = 0.0;
    FitCrackPlane(*crack_data, crack_normal, offset);
}

void PathBase::GetPathParams(ZTools::SifPathParams& params) const
{
    const int startStep = Selected(start_step_values, start_step_index.value);
    const int finalStep = Selected(final_step_values, final_step_index.value);
    params.start_step = startStep >= 0 ? startStep : 0;
    params.start_front = start_front.value;
    params.final_step = finalStep >= 0 ? finalStep : -1;
    params.final_front = final_front.value;
    params.reverse_dir = reverse_dir.value;
    params.path_type = path_type.value;
    params.const_n_dist = const_n_dist.value;
    params.near_n_dist = near_n_dist.value;
    params.min_n_dist = min_n_dist.value;
    params.max_n_dist = max_n_dist.value;
    params.do_smooth = do_smooth.value;
    params.poly_order = poly_order.value;
    params.min_smooth_n_dist = min_smooth_n_dist.value;
    params.max_smooth_n_dist = max_smooth_n_dist.value;
    // The plane is passed for every path type, defined or not; RecomputePath returns before this
    // point for a plane path that has none.
    params.plane_normal = plane_normal;
    params.plane_D = plane_D;
    params.plane_point = plane_point;
    params.start_type = start_type.value;
    params.start_point = Trivex(start_x.value, start_y.value, start_z.value);
    params.start_length = start_length.value;
}

List<Trivex> PathBase::FrontPositions(int step, int front) const
{
    List<Trivex> points;
    // Covers the -1 of an empty selection too, so the drawing code gets an empty list and draws no
    // front.
    if (step < 0 || step >= crack_data->steps.Count() || front < 0 || front >= crack_data->steps[step].fronts.Count())
        return points;
    for (const FrontPoint& point : crack_data->steps[step].fronts[front].points)
        points.Append(point.Coord);
    return points;
}

List<Trivex> PathBase::StartFrontPoints() const
{
    return FrontPositions(Selected(start_step_values, start_step_index.value), start_front.value);
}

List<Trivex> PathBase::FinalFrontPoints() const
{
    return FrontPositions(Selected(final_step_values, final_step_index.value), final_front.value);
}

bool PathBase::PlaneDisplayData(Trivex& start, Trivex& end, Trivex& normal) const
{
    if (path_type.value != ZTools::SifPathType::PLANE || !plane_defined || !path || path->entries.Count() == 0)
        return false;
    // The trace begins at the crack's start point if the path has one, so that the drawn plane
    // also covers the piece before the first front.
    start = path->has_start_point ? path->start_point : path->entries[0].point;
    end = path->entries[-1].point;
    normal = plane_normal;
    return true;
}

void PathBase::OnChange(int, int id)
{
    // The range test depends on the four step and front ids being consecutive, 19 to 22. A new id
    // placed between them would be treated as a list change.
    if (id >= START_STEP && id <= FINAL_FRONT) {
        // The refills below set these same settings and come back here. Without the flag they
        // would start further refills and compute paths from lists that are only partly filled.
        if (refilling)
            return;
        refilling = true;
        // A plane was defined for the fronts chosen at the time, so a new choice drops it; a plane
        // path then stays empty until the plane is defined again.
        plane_defined = false;
        switch (id) {
        case START_STEP:
            // The start front has to fit the new step before RefillFinalSteps follows the graph
            // from it. The final step case below keeps the same order for the same reason.
            RefillStartFronts();
            RefillFinalSteps();
            break;
        case START_FRONT:
            RefillFinalSteps();
            break;
        case FINAL_STEP:
            RefillFinalFronts();
            RefillStartSteps();
            break;
        // This is the final front. Each case adapts the opposite end and leaves the step just
        // chosen alone, so the two ends do not keep pushing each other.
        default:
            RefillStartSteps();
            break;
        }
        refilling = false;
    }
    RecomputePath();
    // Told even if the path came out empty, so that the viewer can take away the old one.
    if (updater)
        updater->Update();
}

// These numbers, like the switches in the bool version, do not affect which steps or fronts can be
// chosen, so a recomputation is enough.
void PathBase::OnChange(double, int)
{
    RecomputePath();
    if (updater)
        updater->Update();
}

void PathBase::OnChange(bool, int)
{
    RecomputePath();
    if (updater)
        updater->Update();
}

long PathBase::onCmdDefinePlane(FXObject*, FXSelector, void*)
{
    DefinePlane();
    return 1;
}

// Runs the dialog modally on a copy of the last definition, refreshed with the panel's present
// steps and fronts. The plane members are replaced only once MakePlane has succeeded.
void PathBase::DefinePlane()
{
    Z3DDialogBox box(this, UiLabel("Define Plane"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new DefPlanePanel(box.container);
    const int startStep = Selected(start_step_values, start_step_index.value);
    const int finalStep = Selected(final_step_values, final_step_index.value);
    plane_definition.has_start_point.Set(start_type.value == ZTools::SifPathStartType::POINT);
    plane_definition.start_step.Set(startStep >= 0 ? startStep : 0);
    plane_definition.start_front.Set(start_front.value);
    plane_definition.final_step.Set(finalStep);
    plane_definition.final_front.Set(final_front.value);
    panel->definition = plane_definition;
    // On cancel the defined plane and the path stay as they were.
    if (!box.execute(PLACEMENT_CURSOR))
        return;

    plane_defined = false;
    plane_definition = panel->definition;
    if (plane_definition.start_step.value < 0)
        plane_definition.start_step.Set(0);
    // A negative final step stands for the last crack step.
    if (plane_definition.final_step.value < 0)
        plane_definition.final_step.Set(crack_data->steps.Count() - 1);
    // These are filled only for the method that takes points on the fronts; for the others
    // MakePlane gets them as constructed.
    Trivex from, to;
    if (plane_definition.plane_method.value == PlaneDefinition::CRACK_FRONT_POINTS) {
        // Choice 1 takes the start coordinates typed into the panel; otherwise the point lies at
        // the given position along the start front.
        from = plane_definition.start_choice.value == 1
                   ? Trivex(start_x.value, start_y.value, start_z.value)
                   : ZTools::FrontPointAtPosition(plane_definition.first_position.value,
                                                  plane_definition.start_step.value,
                                                  plane_definition.start_front.value, *crack_data);
        to = ZTools::FrontPointAtPosition(plane_definition.last_position.value, plane_definition.final_step.value,
                                          plane_definition.final_front.value, *crack_data);
    }
    // The result goes into a local first, so a failure leaves the stored normal, point and offset
    // untouched.
    DefinedPlane plane;
    if (!MakePlane(plane_definition, from, to, crack_normal, plane)) {
        ShowErrorBox(this, String(UiText("Colinear Points")),
                     String(UiText("Input points are colinear, they must be adjusted.")));
        return;
    }
    plane_normal = plane.normal;
    plane_point = plane.point;
    plane_D = plane.offset;
    // Must be set before RecomputePath, which would otherwise clear a plane path. The plane is not
    // an observed setting, so the recomputation and the update are started by hand.
    plane_defined = true;
    RecomputePath();
    if (updater)
        updater->Update();
}

// Each group is deleted and built anew, so repeated calls do not pile up. With a null panel the
// "path" and "plane" groups stay deleted and "start_finish" is left empty.
void DrawPathOfPanel(Z3DView::DisplayManager& display, const PathBase* pathPanel)
{
    const ZTools::SifPath* path = pathPanel ? pathPanel->Path() : nullptr;
    const Z3DView::Color red{1.0F, 0.0F, 0.0F, 1.0F};
    display.DeleteGroup("path");
    if (path && path->entries.Count() > 0) {
        display.PushGroup("path");
        display.PushVectorColor(red);
        // Each pass draws a segment and marks its first point, and the last point is marked after
        // the loop: three entries give two segments and three markers, a single entry just one
        // marker.
        for (int i = 0; i + 1 < path->entries.Count(); ++i) {
            display.AddVector(path->entries[i].point, path->entries[i + 1].point);
            display.AddMarker(path->entries[i].point);
        }
        display.AddMarker(path->entries[-1].point);
        if (path->has_start_point) {
            display.AddMarker(path->start_point);
            display.AddVector(path->start_point, path->entries[0].point);
        }
        display.PopVectorColor();
        display.PopGroup();
    }

    display.DeleteGroup("plane");
    Trivex start, end, normal;
    // If there is no plane to show, the group deleted above simply stays away.
    if (pathPanel && pathPanel->PlaneDisplayData(start, end, normal)) {
        Trivex trace[4];
        PlaneTraceCorners(start, end, normal, trace);
        const List<Trivex> corners{trace[0], trace[1], trace[2], trace[3]};
        display.PushGroup("plane");
        display.PushOpacity(0.2);
        display.PushPolyColor(Z3DView::Color{0.0F, 0.0F, 0.5F, 1.0F});
        display.AddPolygon(corners);
        // The remainder closes the outline: k = 3 joins corner 3 to corner 0.
        for (int k = 0; k < 4; ++k)
            display.AddVector(corners[k], corners[(k + 1) % 4]);
        display.PopGroup();
        display.PopOpacity();
        display.PopPolyColor();
        display.Draw();
    }

    display.DeleteGroup("start_finish");
    display.PushGroup("start_finish");
    const struct {
        Z3DView::Color color;
        List<Trivex> points;
    } fronts[] = {
        {Z3DView::Color{0.0F, 0.7F, 0.0F, 1.0F}, pathPanel ? pathPanel->StartFrontPoints() : List<Trivex>()},
        {red, pathPanel ? pathPanel->FinalFrontPoints() : List<Trivex>()},
    };
    for (const auto& front : fronts) {
        display.PushVectorColor(front.color);
        // A front with fewer than two points draws nothing.
        for (int i = 0; i + 1 < front.points.Count(); ++i)
            display.AddVector(front.points[i], front.points[i + 1]);
        display.PopVectorColor();
    }
    display.PopGroup();
    display.Draw();
}
