/*
 * Gives the resolved-SIF viewers their shared frame: selectors, slip-plane buttons, tabs, 3-D
 * front labels, plot settings and export options. A derived viewer calls BuildLayout and then adds
 * its pages in tab order, because tabCodes links a tab's position to its quantity. Selector
 * changes arrive at OnChange, which passes them by id to handlers that derived viewers can build
 * on FollowSelection, and a tab change goes through OnQuantityTab. The selected indexes,
 * growthStepValues and subStepValues are shared state: the lists show the newest step first, so an
 * index has to be translated before it is used as a step number. KsResolvedSingleStepDialog adds
 * the start-up sequence for viewers of one step.
 */
#include "gui/dialogs/sif/KsResolvedDialogBase.h"

#include "base/ExceptBase.h"
#include "base/SettingsRegistry.h"
#include "core/Z3DCore.h"
#include "gui/dialogs/model/OctahedralPlanes.h"
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/dialogs/sif/ViewOrient.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZCore::Z3DCore;

namespace {

// Upper limit for the rows a front list opens with: 20 fronts show 15 rows at a time, 6 fronts
// show 6.
constexpr int kResolvedSelectorRows = 15;

String ItemNumber(int value)
{
    return String::Format("%d", value);
}

/// "1" to "n".
List<String> Numbers(int n)
{
    List<String> items;
    for (int i = 1; i <= n; ++i)
        items.Append(ItemNumber(i));
    return items;
}

// Indexed by plane in the same order as kOctahedralPlanes and kHeaderParts. The bracket and the
// formula are left open here; DirectionLabels appends the direction and closes both.
const char* const kLegendPrefixes[4] = {
    "$\\left( 111 \\right) \\left[ ",
    "$\\left( 1\\overline1\\overline1 \\right) \\left[",
    "$\\left( \\overline11\\overline1 \\right) \\left[",
    "$\\left( \\overline1\\overline11 \\right) \\left[",
};
const char* const kHeaderParts[4] = {"(111)[", "(1-1-1)[", "(-11-1)[", "(-1-11)["};

/// The slip-system code of a direction of a plane, as in the table headers.
String SlipCode(int plane, int direction)
{
    // Just the sign of each component is written. A direction (0, -1, 1) on plane 0 would give
    // "(111)[0-11]".
    String code(kHeaderParts[plane]);
    for (int component : kOctahedralPlanes[plane].directions[direction])
        code += component > 0 ? "1" : component < 0 ? "-1" : "0";
    code += "]";
    return code;
}

// The slip-plane choice can also be Max or Path, which have no entry in the plane tables. A value
// outside 0 to 3 becomes 0, so the lookups stay in bounds and labels fall back to the first plane.
int ClampedPlane(int plane)
{
    return plane >= 0 && plane < 4 ? plane : 0;
}

} // namespace

// ---------------------------------------------------------------- units

long ResConvUnitsDelagate::ConvertUnits(FXObject*, FXSelector, void*)
{
    // The dialog edits the viewer's display units through the pointer, so a redraw is all that is
    // needed for the new units to show.
    if (AskUnitConversion(owner, "Unit conversion", *femUnits, *displayUnits))
        owner->UpdatePlot();
    return 1;
}

// ---------------------------------------------------------------- viewer base

FXDEFMAP(KsResolvedDialogBase) KsResolvedDialogBaseMap[] = {
    FXMAPFUNC(SEL_PAINT, KsResolvedDialogBase::ID_CANVAS, KsResolvedDialogBase::OnFirstPaint),
    FXMAPFUNC(SEL_COMMAND, KsResolvedDialogBase::ID_TABS, KsResolvedDialogBase::OnTabChanged),
    FXMAPFUNC(SEL_COMMAND, KsResolvedDialogBase::ID_ORIENTATIONS, KsResolvedDialogBase::OnOrientations),
};
FXIMPLEMENT(KsResolvedDialogBase, FXVerticalFrame, KsResolvedDialogBaseMap, ARRAYNUMBER(KsResolvedDialogBaseMap))

KsResolvedDialogBase::KsResolvedDialogBase()
{
    // -1 marks a code without a plot. ChooseCode hands it on as it is, so the array has to be
    // filled before a code is chosen.
    std::fill(std::begin(plotIndexByCode), std::end(plotIndexByCode), -1);
}

// The crack data and the display are cloned, so group visibility, labels and drawing done here do
// not alter the caller's display, and later changes to the caller's data do not reach the viewer.
KsResolvedDialogBase::KsResolvedDialogBase(FXComposite* parent, const Z3DView::ViewState& viewState,
                                           const CrackGrowthData& data, const ZTools::Units& femUnits,
                                           const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                                           FXuint options, FXint x, FXint y, FXint width, FXint height,
                                           FXint padLeft, FXint padRight)
    : FXVerticalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight, 4, 4,
                      4, 4),
      crackData(data.Clone()),
      viewState(viewState),
      display(display.Clone()),
      femUnits(femUnits),
      displayUnits(displayUnits)
{
    std::fill(std::begin(plotIndexByCode), std::end(plotIndexByCode), -1);
    // The constructor parameter has the same name, so this-> is needed to reach the clone and not
    // the caller's display.
    this->display->SetGroupVisible(String("mesh"), false);
    this->display->SetGroupVisible(String("solid"), true);
    this->display->Draw();
    // The converter keeps these addresses, so they have to be the members. Without this-> they
    // would point at the constructor's arguments, which may be gone when the menu is used.
    unitConverter = std::make_unique<ResConvUnitsDelagate>(this, &this->femUnits, &this->displayUnits);
    xAxisLabel = String(UiText("normalized distance along front"));
    // Fills the step values before any selector exists, so SelectedCrackStep works even in a
    // layout without a growth-step list. BuildLayout runs it again to fill the list itself.
    FillGrowthSteps();
}

KsResolvedDialogBase::~KsResolvedDialogBase()
{
    // The child windows observe members such as slipPlane and delimiter, so they are deleted while
    // those members still exist.
    DeleteChildren(this);
}

void KsResolvedDialogBase::create()
{
    FXVerticalFrame::create();
    // Gives the sub-step list one entry from the start; FillSubStepList replaces it when the load
    // steps are known.
    subStepValues.Append(0);
}

void KsResolvedDialogBase::FillGrowthSteps()
{
    // The count covers the steps up to the last one with K values. When no step has them, energy
    // release rates decide instead.
    int n = StepsUpToLastWith(*crackData, FrontPoint::HAS_KS);
    if (n == 0)
        n = StepsUpToLastWith(*crackData, FrontPoint::HAS_GS);
    growthStepValues.Clear();
    List<String> items;
    // The newest step goes first: a count of 3 gives the values 2, 1, 0, so index 0 selects the
    // latest step.
    for (int s = n - 1; s >= 0; --s) {
        growthStepValues.Append(s);
        items.Append(ItemNumber(s));
    }
    // The list is never left empty; step 0 stands in when no step has results.
    if (growthStepValues.Count() == 0)
        growthStepValues.Append(0);
    if (growthStepList)
        FillSelectorList(growthStepList, items, n > 1);
}

// The id given when the observer was registered tells which value changed. Handlers read the value
// from the members, so it is passed on just for ids this class does not know.
void KsResolvedDialogBase::OnChange(int value, int id)
{
    switch (id) {
    case GROWTH_STEP_ID:
        OnGrowthStepChanged();
        break;
    case FRONT_ID:
        OnFrontChanged();
        break;
    case LOAD_STEP_ID:
        OnLoadStepChanged();
        break;
    case SUB_STEP_ID:
        OnSubStepChanged();
        break;
    // These ids share one reaction with the slip plane, as each changes the slip selection.
    case 4:
    case SLIP_PLANE_ID:
    case 6:
        OnSlipSelectionChanged();
        break;
    default:
        OnOtherValueChanged(value, id);
        break;
    }
}

void KsResolvedDialogBase::SetMeshDisplay(bool showMesh, bool redraw)
{
    ShowMeshOrSolid(*display, showMesh, redraw);
}

void KsResolvedDialogBase::SetFrontDisplay(bool show, bool redraw)
{
    ShowFrontsGroup(*display, show, redraw);
}

// The selector row and the switch in OnChange have to agree on these ids. If one enum were
// renumbered alone, a change would reach the wrong handler; this stops the build instead.
static_assert(int(KsResolvedDialogBase::GROWTH_STEP_ID) == ResultSelectorRow::GROWTH_STEP_ID &&
              int(KsResolvedDialogBase::FRONT_ID) == ResultSelectorRow::FRONT_ID &&
              int(KsResolvedDialogBase::LOAD_STEP_ID) == ResultSelectorRow::LOAD_STEP_ID &&
              int(KsResolvedDialogBase::SUB_STEP_ID) == ResultSelectorRow::SUB_STEP_ID);

// The bits of layout choose the controls and pages. A page whose bit is missing gets no frame
// here, so a derived viewer has to add content just to pages it asked for.
void KsResolvedDialogBase::BuildLayout(int layout)
{
    // The canvas sends its messages to this object under ID_CANVAS, which is how OnFirstPaint
    // learns of the first paint.
    const ResultViewerView view = BuildResultViewerView(this, this, ID_CANVAS, &viewState, display.get(), this, this,
                                                        Z3DViewPanelBase::kAllParts);
    canvas = view.canvas;
    viewPanel = view.viewPanel;
    FXComposite* controls = view.controls;

    // The initializer is positional: four values, then the addresses of the four list pointers,
    // then four labels, each group in the order load step, sub step, front, growth step.
    const ResultSelectorRow selectors{&loadStepIndex, &subStepIndex, &frontIndex, &growthStepIndex,
                                      &loadStepList,  &subStepList,  &frontList,  &growthStepList,
                                      {"Analysis load step", "Sub step", "Crack front", "Crack growth step"}};
    // The constructor's filling came before the list widget existed, so the items are added now.
    if (AddResultSelectorRow(this, controls, layout, selectors))
        FillGrowthSteps();

    if (layout & (SLIP_PLANE_BUTTONS | ORIENTATIONS_BUTTON)) {
        auto* row = new FXHorizontalFrame(controls, LAYOUT_FILL_X);
        if (layout & SLIP_PLANE_BUTTONS) {
            const char* const labels[4] = {
                "$\\left( 111 \\right)$",
                "$\\left( 1 \\overline1 \\overline1 \\right)$",
                "$\\left( \\overline1 1 \\overline1 \\right)$",
                "$\\left( \\overline1 \\overline1 1 \\right)$",
            };
            // The button value is the plane's index into the octahedral plane tables, so these
            // labels have to keep the tables' order.
            for (int p = 0; p < 4; ++p)
                new Z3DEqnRadioButtonObs(&slipPlane, p, row, labels[p]);
            new Z3DEqnRadioButtonObs(&slipPlane, PLANE_MAX, row, UiLabel("$\\rm Max$"));
            // Path values make sense just in a viewer that has a path page, so the button depends
            // on that bit.
            if (layout & PATH_TAB)
                new Z3DEqnRadioButtonObs(&slipPlane, PLANE_PATH, row, UiLabel("$\\rm Path$"));
            // Registered under SLIP_PLANE_ID, so a click reaches OnSlipSelectionChanged through
            // OnChange.
            slipPlane.AddObserver(this, SLIP_PLANE_ID);
        }
        if (layout & ORIENTATIONS_BUTTON) {
            new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 40, 1);
            orientationsButton = new FXButton(row, UiLabel("View Orientations"), nullptr, this, ID_ORIENTATIONS,
                                              FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_Y);
        }
    }

    tabBook = new FXTabBook(controls, this, ID_TABS, FXuint(TABBOOK_NORMAL) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto tab = [this](const FXString& label, bool vertical) { return AddResultTab(tabBook, label, vertical); };
    // The order of these tests is the order of the tabs. OnTabChanged looks up tabCodes by tab
    // position, so a derived viewer has to add its plots, table and export page in this same
    // order.
    if (layout & KRSS_TAB)
        krssFrame = tab("$K_{\\rm RSS}$", false);
    if (layout & KRNS_TAB)
        krnsFrame = tab("$K_{\\rm RNS}$", false);
    if (layout & RATIO_TAB)
        ratioFrame = tab("$K_{\\rm RSS}/K_{\\rm RNS}$", false);
    if (layout & ALL_PLANES_TAB)
        allPlanesFrame = tab(UiLabel("${\\sans All \\ Planes}$"), false);
    if (layout & MAXIMUM_TAB)
        maximumFrame = tab(UiLabel("${\\sans Maximum}$"), false);
    if (layout & ALPHA_TAB)
        alphaFrame = tab("${\\sans Alpha}$", false);
    if (layout & TABLE_TAB)
        tableFrame = tab(UiLabel("${\\sans Table}$"), true);
    if (layout & PATH_TAB)
        pathFrame = tab(UiLabel("${\\sans Path$"), true);
    if (layout & EXPORT_TAB)
        exportFrame = tab(UiLabel("${\\sans Export}$"), true);
}

// Translates the list position into a crack step number. With the values 2, 1, 0, index 0 gives
// step 2 and index 2 gives step 0. An index outside the list gives the first entry, the newest
// step.
int KsResolvedDialogBase::SelectedCrackStep() const
{
    const int index = growthStepIndex.value;
    if (index >= 0 && index < growthStepValues.Count())
        return growthStepValues[index];
    return growthStepValues.Count() > 0 ? growthStepValues[0] : 0;
}

int KsResolvedDialogBase::FrontCount() const
{
    const int step = SelectedCrackStep();
    return step >= 0 && step < crackData->steps.Count() ? crackData->steps[step].fronts.Count() : 0;
}

void KsResolvedDialogBase::RefreshFrontList()
{
    const int n = FrontCount();
    // The index is corrected before the list is touched, even when there is no list. The test
    // against 0 avoids setting the value again when there are no fronts and it is already 0.
    if (frontIndex.value >= n && frontIndex.value != 0)
        frontIndex.Set(0);
    if (!frontList)
        return;
    // The old items stay in the disabled list; RefillFrontList is the one that replaces them.
    if (n <= 1) {
        frontList->disable();
        return;
    }
    // The items are just the numbers 1 to n, so an equal count means the list is already right.
    if (frontList->getNumItems() != n)
        FillSelectorList(frontList, Numbers(n), true);
    frontList->enable();
    frontList->setNumVisible(std::min(n, kResolvedSelectorRows));
}

// Brings the items in line with the number of fronts, including one or none. Unlike
// RefreshFrontList it moves a front past the end to the last one: index 3 with two fronts becomes
// 1.
void KsResolvedDialogBase::RefillFrontList()
{
    const int n = FrontCount();
    if (!frontList || frontList->getNumItems() == n)
        return;
    FillSelectorList(frontList, Numbers(n), n >= 2);
    if (frontIndex.value >= n && n > 0)
        frontIndex.Set(n - 1);
}

// Rebuilds the list from nothing for the first showing. A front that still exists stays selected;
// otherwise the first one is taken, so index 2 with two fronts becomes 0.
void KsResolvedDialogBase::FillFrontList()
{
    const int n = FrontCount();
    if (frontList) {
        frontList->clearItems();
        if (crackData->steps.Count() > 0 && n > 0)
            FillSelectorList(frontList, Numbers(n), n > 1);
        else
            frontList->disable();
    }
    frontIndex.Set(frontIndex.value >= 0 && frontIndex.value < n ? frontIndex.value : 0);
}

void KsResolvedDialogBase::FillLoadStepList()
{
    const int step = SelectedCrackStep();
    // Without points on the first front there is nothing to choose from.
    const bool hasPoints = crackData->NumFrontPoints(step, frontIndex.value) > 0;
    // Declared outside the call because the map returned may be this one when the step has none of
    // its own.
    ZTools::LoadStepMap fallback;
    const int n = hasPoints ? crackData->LoadStepMapOr(step, fallback).NumLoadSteps() : 0;
    if (loadStepList) {
        if (n == 0)
            FillSelectorList(loadStepList, List<String>(), false);
        else
            FillSelectorList(loadStepList, Numbers(n), n > 1);
    }
    // -1 means that no load step has been chosen yet, so the viewer opens on the last one: three
    // load steps give index 2. With none, n - 1 is again -1, and the choice stays open for the
    // next filling.
    if (loadStepIndex.value == -1) {
        loadStepIndex.Set(n - 1);
        subStepIndex.Set(0);
    } else if (n == 1) {
        loadStepIndex.Set(0);
    } else if (loadStepIndex.value >= n) {
        // Keeps the choice inside a shorter list: index 4 with three load steps becomes 2, and
        // with none it becomes -1.
        loadStepIndex.Set(n - 1);
    }
    // The sub steps depend on the load step, so they are filled after its index has settled.
    if (subStepList)
        FillSubStepList();
}

void KsResolvedDialogBase::FillSubStepList()
{
    // The reference below may refer to this object, so it has to live to the end of the method.
    ZTools::LoadStepMap fallback;
    const ZTools::LoadStepMap& map = crackData->LoadStepMapOr(SelectedCrackStep(), fallback);
    const int n = map.NumLoadSteps();
    // Equal bounds mean that there is no choice of sub step. This start value stays when the
    // load-step index matches no load step.
    ZTools::UPair<int> range{0, 0};
    // With a single load step the index is not consulted. Otherwise it is raised by one, as the
    // map counts from 1: index 1 asks for load step 2.
    if (n == 1)
        range = map.SubStepRange(1);
    else if (loadStepIndex.value + 1 >= 1 && loadStepIndex.value + 1 <= n)
        range = map.SubStepRange(loadStepIndex.value + 1);
    subStepValues.Clear();
    List<String> items;
    // Whatever their common value, equal bounds are listed as one entry 0.
    if (range.first == range.second) {
        subStepValues.Append(0);
        items.Append(String("0"));
    } else {
        // The last sub step comes first: a range of 1 to 3 is listed as 3, 2, 1, so index 0
        // selects the latest state.
        for (int s = range.second; s >= range.first; --s) {
            subStepValues.Append(s);
            items.Append(ItemNumber(s));
        }
    }
    if (subStepList)
        FillSelectorList(subStepList, items, range.first != range.second);
    // The old index was a position in the previous list, so it starts again at the first entry.
    subStepIndex.Set(0);
}

// Marks the selected front in the 3-D view with its end letters and a chain of arrows from A to B,
// which shows the direction in which distance along the front is counted.
void KsResolvedDialogBase::ShowFrontLabels(int crackStep, int front)
{
    Trivex start;
    Trivex stop;
    // Stays null when the step or front does not exist. The ends then keep their default
    // coordinates and the branch without points is taken.
    const List<FrontPoint>* points = nullptr;
    if (crackStep >= 0 && crackStep < crackData->steps.Count() && front >= 0 &&
        front < crackData->steps[crackStep].fronts.Count()) {
        const ZTools::CrackFront& shown = crackData->steps[crackStep].fronts[front];
        start = shown.start;
        stop = shown.stop;
        points = &shown.points;
    }
    const String group("labels");
    // The previous front's labels are removed first; otherwise the marks of each selection would
    // pile up in the group.
    display->DeleteGroup(group);
    display->PushGroup(group);
    const Z3DView::Color red{0.8F, 0.0F, 0.0F, 1.0F};
    display->PushTextColor(red);
    display->AddText(start, String("A"));
    display->AddText(stop, String("B"));
    display->PopTextColor();
    display->PushVectorColor(red);
    display->PushLineWidth(3.0);
    // The front's ends are stored apart from its points, so they are joined by an arrow each.
    // Three points give four arrows: start to first, two between the points, and last to stop.
    if (points && points->Count() > 0) {
        display->AddVector(start, (*points)[0].Coord);
        // Written as j + 1 < Count so that a single point gives no arrow here.
        for (int j = 0; j + 1 < points->Count(); ++j)
            display->AddVector((*points)[j].Coord, (*points)[j + 1].Coord);
        // Index -1 addresses the last point of the list.
        display->AddVector((*points)[-1].Coord, stop);
    } else {
        display->AddVector(start, stop);
    }
    // The pops mirror the pushes in reverse order, which leaves the display's colour and width as
    // they were.
    display->PopLineWidth();
    display->PopVectorColor();
    display->PopGroup();
    display->Draw();
}

// ---------------------------------------------------------------- labels

List<String> KsResolvedDialogBase::DirectionLabels() const
{
    const int plane = ClampedPlane(slipPlane.value);
    List<String> labels;
    for (const auto& direction : kOctahedralPlanes[plane].directions) {
        // A component -1 is written as an overlined 1, the usual notation for crystal directions,
        // where the table headers use a plain "-1".
        String label(kLegendPrefixes[plane]);
        for (int component : direction)
            label += component > 0 ? "1" : component < 0 ? "\\overline1" : "0";
        label += "\\right]$";
        labels.Append(label);
    }
    return labels;
}

List<String> KsResolvedDialogBase::SlipColumnNames() const
{
    const int plane = ClampedPlane(slipPlane.value);
    List<String> names{String(UiText("N Coord"))};
    // Grouped by quantity, then by direction: one coordinate, three quantities for three
    // directions and three axes make 13 names. Table data and this list have to agree on that
    // order.
    for (const char* quantity : {"Krss", "Krns", "Krs/rn"})
        for (int d = 0; d < 3; ++d)
            names.Append(String(quantity) + SlipCode(plane, d));
    for (const char* axis : {"X", "Y", "Z"})
        names.Append(String(axis));
    return names;
}

List<String> KsResolvedDialogBase::MaxColumnNames() const
{
    return {String(UiText("N Coord")), String("Max_Krss"), String("Max_Krns"), String("Max_Krs/rn"),
            String("X"),               String("Y"),        String("Z")};
}

// The same seven columns as MaxColumnNames, but starting with the length along the path instead of
// the normalized front coordinate.
List<String> KsResolvedDialogBase::PathColumnNames() const
{
    return {String(UiText("Length")), String("Path_Krss"), String("Path_Krns"), String("Path_Krs/rn"),
            String("X"),              String("Y"),         String("Z")};
}

// ---------------------------------------------------------------- single-step viewers

Z3DMXYPlot::Settings KsResolvedDialogBase::FrontPlotSettings() const
{
    Z3DMXYPlot::Settings settings;
    const String font = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = font;
    settings.labelFont = font;
    settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
    settings.xLabel = xAxisLabel;
    // The letters at 0 and 1 are the A and B that ShowFrontLabels draws at the front's ends, so
    // the plot can be matched to the 3-D view.
    settings.valueLabels.Append({0.0, String("A")});
    settings.valueLabels.Append({1.0, String("B")});
    settings.valueLabelColor = FXRGB(200, 0, 0);
    // AddCodePlot writes the real title into this slot, so the list may not be empty.
    settings.titles.Append(String());
    return settings;
}

Z3DMXYPlot* KsResolvedDialogBase::AddCodePlot(FXComposite* frame, Z3DMXYPlot::Settings settings, int code,
                                              const char* title)
{
    // settings is passed by value, so the title is changed in a copy and the caller can use one
    // settings object for several plots.
    settings.titles[0] = String(UiText(title));
    auto* holder = new FXHorizontalFrame(frame, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                         0, 0, 0, 0, 0, 0, 0, 0);
    auto* plot = new Z3DMXYPlot(holder, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The codes 0 to 9 have a slot in plotIndexByCode. A plot with another code is still built and
    // gets its tab entry, but the plot manager does not know it.
    if (code >= 0 && code < 10)
        plotIndexByCode[code] = plotManager.AddPlot(plot, DirectionLabels());
    tabCodes.Append(code);
    return plot;
}

void KsResolvedDialogBase::AddResolvedTable(int columns)
{
    outputTable = AddResultTable(tableFrame, crackData->NumFrontPoints(-1, 0), columns);
    // Wide enough for the longest header shape.
    outputTable->setDefColumnWidth(getApp()->getNormalFont()->getTextWidth("Krs/rn(1-1-1)[0-1-1]", 20));
    tabCodes.Append(CODE_TABLE);
}

// Builds the parts that the export pages share and returns the empty column of the Content box,
// which the caller fills, for instance through AddExportChecks.
FXComposite* KsResolvedDialogBase::BuildResolvedExportPage(const char* buttonLabel)
{
    auto* row = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
    auto* column = new FXVerticalFrame(row, LAYOUT_FILL_Y);
    auto* delimiters =
        new FXGroupBox(column, UiLabel("Delimiters"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* radios = new FXHorizontalFrame(delimiters, LAYOUT_FILL_X);
    const char* const names[3] = {"Tabs", "Spaces", "Commas"};
    // The button number is the value that DelimiterFlags decodes: 0 for tabs, 1 for spaces, 2 for
    // commas.
    for (int k = 0; k < 3; ++k)
        new Z3DRadioButtonObs(&delimiter, k, radios, UiLabel(names[k]));
    auto* contentBox =
        new FXGroupBox(column, UiLabel("Content"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* content = new FXVerticalFrame(contentBox, LAYOUT_FILL_X);
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 50, 1);
    auto* options = new FXGroupBox(row, UiLabel("Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    new Z3DCheckButtonObs(&reverseOrder, options, UiLabel("Reverse order"));
    // This class's message map has no entry for ID_CREATE_FILE, so the derived viewer has to map
    // it to its own writer.
    new FXButton(exportFrame, UiLabel(buttonLabel), nullptr, this, ID_CREATE_FILE,
                 FXuint(BUTTON_NORMAL) | LAYOUT_LEFT);
    tabCodes.Append(CODE_EXPORT);
    return content;
}

void KsResolvedDialogBase::SetUpSingleStepMenus(FXTopWindow* window)
{
    plotManager.closeWindow = window;
    plotManager.closeByAccept = true;
    plotManager.BuildMenus(this, 0x71500);
    // unitConverter stays the owner; the manager just borrows the pointer for its units menu.
    plotManager.unitsDelegate = unitConverter.get();
}

// Each entry holds a label, the row to place it in, the starting state and the export flag. Row 0
// takes the quantities and row 1 the planes.
List<KsResolvedDialogBase::ExportCheckSpec> KsResolvedDialogBase::SlipContentSpecs()
{
    return {
        {"$K_{\\rm RSS}$", 0, true, Z3DCore::RS_KRSS},
        {"$K_{\\rm RNS}$", 0, true, Z3DCore::RS_KRNS},
        {"$K_{\\rm RSS}/K_{\\rm RNS}$", 0, true, Z3DCore::RS_RRAT},
        {"$\\left( 111 \\right)$", 1, true, Z3DCore::RS_SPPP},
        {"$\\left( 1 \\overline1 \\overline1 \\right)$", 1, true, Z3DCore::RS_SPNN},
        {"$\\left( \\overline1 1 \\overline1 \\right)$", 1, true, Z3DCore::RS_SNPN},
        {"$\\left( \\overline1 \\overline1 1 \\right)$", 1, true, Z3DCore::RS_SNNP},
        {"$\\rm Max$", 1, true, Z3DCore::RS_SSMAX},
    };
}

// The ratio has no unit, since both factors are in the same one, so its text is complete. The
// other two texts lack the closing dollar sign because AxisText still adds the unit.
String KsResolvedDialogBase::SlipAxisText(int kind) const
{
    if (kind == CODE_RATIO)
        return String("$K_{\\rm RSS}/K_{\\rm RNS}$");
    return AxisText(kind == CODE_KRSS ? "$K_{\\rm RSS}" : "$K_{\\rm RNS}", femUnits.KConvLabelTex(displayUnits));
}

// Converting the ratio would scale a number without a unit, so just the two K quantities are
// converted.
double KsResolvedDialogBase::ShownSlipValue(int kind, double value) const
{
    return kind == CODE_RATIO ? value : femUnits.ConvertK(value, displayUnits);
}

// Makes one check button per spec and ties it to the entry of checks at the same position. The
// array needs at least count entries and has to outlive the buttons, which hold the addresses of
// its values.
void KsResolvedDialogBase::AddExportChecks(FXComposite* content, const ExportCheckSpec* specs, int count,
                                           ExportCheck* checks)
{
    // A row is created when the first spec asks for it, so unused rows take no space.
    FXComposite* rows[3] = {};
    for (int i = 0; i < count; ++i) {
        const ExportCheckSpec& spec = specs[i];
        checks[i].flag = spec.flag;
        // A row number outside 0 to 2 puts the button directly into the content column, on a line
        // of its own.
        if (spec.row >= 0 && spec.row < 3) {
            if (!rows[spec.row])
                rows[spec.row] = new FXHorizontalFrame(content, LAYOUT_FILL_X);
            if (spec.label[0] == '$')
                new Z3DEqnCheckButtonObs(&checks[i].value, rows[spec.row], spec.label);
            else
                new Z3DCheckButtonObs(&checks[i].value, rows[spec.row], UiLabel(spec.label));
        } else {
            new Z3DCheckButtonObs(&checks[i].value, content, UiLabel(spec.label));
        }
    }
    // Set after the buttons are attached, so that they follow the starting states.
    for (int i = 0; i < count; ++i)
        checks[i].value.Set(specs[i].on);
}

std::uint32_t KsResolvedDialogBase::ResolvedExportFlags(const ExportCheck* checks, int count) const
{
    // Starts from the delimiter and order bits, then adds the bit of each checked entry, so the
    // writer gets all options in one word.
    std::uint32_t flags = DelimiterFlags();
    for (int i = 0; i < count; ++i)
        if (checks[i].value.value)
            flags |= checks[i].flag;
    return flags;
}

void KsResolvedDialogBase::FollowSelection(bool refillSubSteps, bool refillFronts)
{
    // The front index has to be valid before the labels and the plot use it; a growth step with
    // fewer fronts can leave it past the end.
    RefreshFrontList();
    // RefreshFrontList returns early with one front or none and keeps the old items; this call
    // replaces them.
    if (refillFronts)
        RefillFrontList();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    // Has to come before UpdatePlot, which would otherwise be drawn with a sub-step index from the
    // previous list.
    if (refillSubSteps)
        FillSubStepList();
    UpdatePlot();
}

void KsResolvedDialogBase::StartShowing(int firstCode)
{
    // The quantity comes first, so the single UpdatePlot below draws the right plot. The fronts
    // come before the load steps because FillLoadStepList checks the points of the selected front.
    ChooseCode(firstCode);
    FillFrontList();
    FillLoadStepList();
    UpdatePlot();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
}

// Switches the page without redrawing it, so the caller has to follow with UpdatePlot. Codes
// outside 0 to 9, or without a plot, pass -1 to the manager.
void KsResolvedDialogBase::ChooseCode(int code)
{
    currentCode = code;
    plotManager.SetCurrentPlot(code >= 0 && code < 10 ? plotIndexByCode[code] : -1);
}

bool KsResolvedDialogBase::AskResolvedFileName()
{
    return AskTableFileName(this, "txt", "Crack front data", lastFileName, "Crack front data");
}

std::uint32_t KsResolvedDialogBase::DelimiterFlags() const
{
    // Tabs are the fallback for any value other than 1 or 2, so exactly one delimiter bit is set.
    std::uint32_t flags = delimiter.value == 1 ? Z3DCore::RS_SPACE : delimiter.value == 2 ? Z3DCore::RS_COMMA
                                                                                           : Z3DCore::RS_TAB;
    if (reverseOrder.value)
        flags |= Z3DCore::RS_REVERSE;
    return flags;
}

// Load steps are exported counting from 1, so index 2 becomes 3. With a single load step the
// answer is 1 whatever the index holds, even the -1 of a choice not yet made.
int KsResolvedDialogBase::ExportLoadStep()
{
    ZTools::LoadStepMap fallback;
    if (crackData->LoadStepMapOr(SelectedCrackStep(), fallback).NumLoadSteps() == 1)
        return 1;
    return loadStepIndex.value + 1;
}

int KsResolvedDialogBase::ExportSubStep() const
{
    const int index = subStepIndex.value;
    // The list runs from the last sub step down, so the position has to be translated: with 3, 2,
    // 1 listed, index 0 exports sub step 3.
    if (index >= 0 && index < subStepValues.Count())
        return subStepValues[index];
    return index + 1;
}

void KsResolvedDialogBase::ShowOrientationPopup(ZTools::ModelMaterials* materials)
{
    // The global axes stand in when there is no material or no orientation for it.
    Trivex materialAxes[3] = {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1)};
    if (materials) {
        try {
            const ZTools::FullTensor m = materials->MaterialAxes(1);
            // An all-zero matrix holds no directions, so it counts as no orientation and the
            // global axes stay.
            bool any = false;
            for (int k = 0; k < 9; ++k)
                any = any || m[k] != 0.0;
            if (any)
                for (int r = 0; r < 3; ++r)
                    materialAxes[r] = Trivex(m[3 * r], m[3 * r + 1], m[3 * r + 2]);
        } catch (const ZTools::ExceptBase&) {
            // The orientation of the crack alone is still worth seeing.
        }
    }
    // The popup is a local object and borrows crackData, so it has to be closed before this method
    // returns; execute runs it to that point.
    Z3DPopupFrame popup(this, UiLabel("Crack front orientations"), DECOR_ALL, 0, 0, 0, 0, 10, 10, 10, 10);
    new ViewOrient(popup.content, SelectedCrackStep(), frontIndex.value, crackData.get(), Z3DView::ViewState(),
                   materialAxes);
    popup.create();
    popup.execute(PLACEMENT_CURSOR);
}

long KsResolvedDialogBase::OnFirstPaint(FXObject*, FXSelector, void*)
{
    // The view is fitted once, at the first paint, when the canvas is on screen. Doing it at each
    // paint would undo the user's rotation and zoom.
    if (!painted) {
        painted = true;
        if (display && viewPanel)
            viewPanel->ResetView(true);
    }
    // Returning 0 tells FOX that the paint message was not consumed here.
    return 0;
}

long KsResolvedDialogBase::OnTabChanged(FXObject*, FXSelector, void* data)
{
    // FOX passes the index of the new tab in the data pointer itself, so it is converted to a
    // number and never dereferenced.
    const int index = static_cast<int>(reinterpret_cast<FXival>(data));
    // A tab without an entry in tabCodes is ignored instead of being read past the end of the
    // list.
    if (index >= 0 && index < tabCodes.Count())
        OnQuantityTab(tabCodes[index]);
    return 1;
}

long KsResolvedDialogBase::OnOrientations(FXObject*, FXSelector, void*)
{
    ShowFrontOrientations();
    return 1;
}

// ---------------------------------------------------------------- one step

FXIMPLEMENT(KsResolvedSingleStepDialog, KsResolvedDialogBase, nullptr, 0)

KsResolvedSingleStepDialog::KsResolvedSingleStepDialog(FXComposite* parent, FXTopWindow* window,
                                                       const Z3DView::ViewState& viewState, const CrackGrowthData& data,
                                                       const ZTools::FemModel* model,
                                                       const ZTools::SifCompParams& sifParams,
                                                       const ZTools::Units& femUnits,
                                                       const ZTools::Units& displayUnits,
                                                       const Z3DView::DisplayManager& display, int firstCode,
                                                       FXuint options, FXint x, FXint y, FXint width, FXint height,
                                                       FXint padLeft, FXint padRight)
    : KsResolvedDialogBase(parent, viewState, data, femUnits, displayUnits, display, options, x, y, width, height,
                           padLeft, padRight),
      sifParams(sifParams),
      model(model),
      firstCode(firstCode)
{
    // Without a model there are no material axes to look up, and materials stays empty.
    if (model)
        materials = std::make_unique<ZTools::ModelMaterials>(*model);
    SetUpSingleStepMenus(window);
}

// Defaulted here because the unique_ptr needs the full ModelMaterials type to delete it, and this
// source includes its header.
KsResolvedSingleStepDialog::~KsResolvedSingleStepDialog() = default;

void KsResolvedSingleStepDialog::create()
{
    // The first drawing waits for create() because it calls virtual methods such as UpdatePlot,
    // which would not reach a further derived viewer from this constructor.
    KsResolvedDialogBase::create();
    StartShowing(firstCode);
}

void KsResolvedSingleStepDialog::OnQuantityTab(int code)
{
    // The code has to change before the redraw, which goes by the current one.
    ChooseCode(code);
    UpdatePlot();
}
