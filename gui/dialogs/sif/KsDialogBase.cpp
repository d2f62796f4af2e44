/*
 * Builds and drives what the crack result viewers share: the 3-D view, the selector row, the
 * result tabs, the plots, the table and the export choices. A selector writes an observed index,
 * OnChange routes it to a virtual handler, and FollowSelection then repairs dependent indexes
 * before UpdatePlot, where SelectResults can turn them into result set numbers. Tabs work by
 * position: tabKinds maps a tab to its quantity kind and plotIndexByKind maps a kind to its plot,
 * so plots and tables must be added in the order of their tabs. A viewer builds the layout first,
 * adds its plots and table, and then calls StartShowing. The free functions do the same jobs for
 * viewers that do not derive from the base.
 */
#include "gui/dialogs/sif/KsDialogBase.h"

#include "gui/dialogs/life/UnitsPanels.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "base/SettingsRegistry.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

#include <algorithm>

using namespace FX;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;

namespace {

// Upper limit for the rows a selector shows when dropped down; longer lists scroll.
constexpr int kMaxSelectorRows = 15;

// These repeat the ids under which AddResultSelectorRow registers the viewer as observer. OnChange
// switches on them, so the two sets must stay equal or a selection would end up in
// OnOtherValueChanged.
enum ObserverId {
    GROWTH_STEP_ID = ResultSelectorRow::GROWTH_STEP_ID,
    FRONT_ID = ResultSelectorRow::FRONT_ID,
    LOAD_STEP_ID = ResultSelectorRow::LOAD_STEP_ID,
    SUB_STEP_ID = ResultSelectorRow::SUB_STEP_ID,
};

String Number(int value)
{
    return String::Format("%d", value);
}

} // namespace

// ---------------------------------------------------------------- units

bool AskUnitConversion(FXWindow* owner, const char* title, ZTools::Units& femUnits, ZTools::Units& displayUnits)
{
    // The panel is a child of the box, which deletes it. Both units are written only after the box
    // is accepted, so a cancelled dialog leaves the caller's values as they were.
    Z3DDialogBox box(owner, UiLabel(title), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* panel = new UnitsConvPanel(box.container, &box);
    panel->SetUnits(femUnits, displayUnits);
    if (!box.execute(PLACEMENT_CURSOR))
        return false;
    panel->GetUnits(femUnits, displayUnits);
    return true;
}

long ConvUnitsDelagate::ConvertUnits(FXObject*, FXSelector, void*)
{
    // The two pointers lead to the viewer's own units, so an accepted dialog has already changed
    // them when UpdatePlot redraws. After a cancel nothing is redrawn.
    if (AskUnitConversion(owner, "Unit Conversion", *femUnits, *displayUnits))
        owner->UpdatePlot();
    // Returning 1 tells FOX that the message was handled.
    return 1;
}

// ---------------------------------------------------------------- viewer base

FXDEFMAP(KsDialogBase) KsDialogBaseMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KsDialogBase::OnFirstPaint),
    FXMAPFUNC(SEL_COMMAND, KsDialogBase::ID_TABS, KsDialogBase::OnTabChanged),
};
FXIMPLEMENT(KsDialogBase, FXVerticalFrame, KsDialogBaseMap, ARRAYNUMBER(KsDialogBaseMap))

KsDialogBase::KsDialogBase()
{
    // -1 marks a kind without a plot; SetCurrentPlot is given the same value when such a kind is
    // chosen.
    std::fill(std::begin(plotIndexByKind), std::end(plotIndexByKind), -1);
}

// Works on clones of the crack data and the display, so hiding groups or drawing labels here goes
// through the viewer's own display object. No tabs or selectors exist yet; BuildCommonLayout adds
// them.
KsDialogBase::KsDialogBase(FXComposite* parent, const Z3DView::ViewState& viewState, const String&,
                           const CrackGrowthData& data, const ZTools::Units& femUnits,
                           const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                           FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                           FXint padRight)
    : FXVerticalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight, 4, 4,
                      4, 4),
      crackData(data.Clone()),
      viewState(viewState),
      display(display.Clone()),
      femUnits(femUnits),
      displayUnits(displayUnits)
{
    this->display->SetGroupVisible(String("mesh"), false);
    this->display->SetGroupVisible(String("solid"), true);
    this->display->Draw();
    // The this-> matters: the plain names are the constructor's reference parameters, and the
    // delegate needs the addresses of the members, which live as long as the viewer.
    unitConverter = std::make_unique<ConvUnitsDelagate>(this, &this->femUnits, &this->displayUnits);
    // Steps with K values decide how many can be selected. Data holding only energy release rates
    // have none, so G values are tried next.
    int n = StepsWith(FrontPoint::HAS_KS);
    if (n == 0)
        n = StepsWith(FrontPoint::HAS_GS);
    SetGrowthSteps(n);
    setTarget(this);
    setSelector(ID_SELF);
    setFocus();
    std::fill(std::begin(plotIndexByKind), std::end(plotIndexByKind), -1);
}

KsDialogBase::~KsDialogBase()
{
    // The child widgets hold pointers to members such as the selector indexes and the delimiter.
    // Deleting them here, while those members still exist, keeps the base class destructor from
    // doing it after the members are gone.
    DeleteChildren(this);
}

void KsDialogBase::create()
{
    FXVerticalFrame::create();
    // Without a sub step list the refill methods here leave subStepValues alone, and this one 0 is
    // the sub step that SelectResults reads for index 0.
    subStepValues.Append(0);
}

int KsDialogBase::StepsWith(std::uint32_t bits) const
{
    return StepsUpToLastWith(*crackData, bits);
}

// Searches backwards and returns a count, not an index. Only the first point of the first front is
// tested, and gaps before the last match do not matter: with the data in steps 0 and 2 of five,
// the result is 3. No match gives 0.
int StepsUpToLastWith(const CrackGrowthData& data, std::uint32_t bits)
{
    for (int s = data.steps.Count() - 1; s >= 0; --s)
        if (data.PointHasFlag(s, 0, 0, bits))
            return s + 1;
    return 0;
}

// Stores the steps newest first, so index 0 of the selector is the latest step with results: n = 3
// gives 2, 1, 0. With n = 0 a single step 0 is stored, so that the list is never left empty here.
void KsDialogBase::SetGrowthSteps(int n)
{
    growthStepValues.Clear();
    for (int s = n - 1; s >= 0; --s)
        growthStepValues.Append(s);
    if (growthStepValues.Count() == 0)
        growthStepValues.Append(0);
}

// The list box and the viewer share one observed value: the list edits it, and the viewer is told
// of changes under the given id. The value must outlive the list.
Z3DIntListBoxObs* AddResultSelector(ZTools::IntObserver* viewer, FXComposite* row, const char* label,
                                    ZTools::ObsValue<int>* value, int id)
{
    auto* cell = new FXHorizontalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(cell, UiLabel(label), nullptr, LAYOUT_CENTER_Y);
    auto* list = new Z3DIntListBoxObs(value, cell, nullptr, 0, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    value->AddObserver(viewer, id);
    return list;
}

// Returns true only if the growth step list was built, which tells the caller that it may fill
// that list. A layout asking for nothing but the sub step list gets no row at all.
bool AddResultSelectorRow(ZTools::IntObserver* viewer, FXComposite* controls, int layout, const ResultSelectorRow& row)
{
    if (!(layout & (0x1 | 0x4 | 0x8)))
        return false;
    // The start values are assigned directly, before AddResultSelector attaches the viewer as
    // observer. The -1 in the load step means "not chosen yet"; RefillLoadStepList later replaces
    // it with its default.
    row.loadStep->value = -1;
    row.subStep->value = -1;
    row.front->value = 0;
    row.growthStep->value = 0;
    auto* frame = new FXHorizontalFrame(controls, LAYOUT_FILL_X);
    if (layout & 0x1)
        *row.loadStepList = AddResultSelector(viewer, frame, row.labels[0], row.loadStep, ResultSelectorRow::LOAD_STEP_ID);
    if (layout & 0x2)
        *row.subStepList = AddResultSelector(viewer, frame, row.labels[1], row.subStep, ResultSelectorRow::SUB_STEP_ID);
    if (layout & 0x4)
        *row.frontList = AddResultSelector(viewer, frame, row.labels[2], row.front, ResultSelectorRow::FRONT_ID);
    if (!(layout & 0x8))
        return false;
    *row.growthStepList =
        AddResultSelector(viewer, frame, row.labels[3], row.growthStep, ResultSelectorRow::GROWTH_STEP_ID);
    return true;
}

void FillSelectorList(Z3DIntListBoxObs* list, const List<String>& items, bool enabled)
{
    list->clearItems();
    for (const String& item : items)
        list->appendItem(item.CStr());
    // Keeps the visible rows between 1 and the limit: 40 items show 15 rows, and an empty list
    // still asks for one.
    list->setNumVisible(std::max(1, std::min(items.Count(), kMaxSelectorRows)));
    if (enabled)
        list->enable();
    else
        list->disable();
}

void KsDialogBase::FillList(Z3DIntListBoxObs* list, const List<String>& items, bool enabled)
{
    FillSelectorList(list, items, enabled);
}

// Translates the selector index into a crack step. As the steps are stored newest first, index 0
// with steps 2, 1, 0 means step 2. An index outside the list falls back to the first entry.
int KsDialogBase::SelectedCrackStep() const
{
    const int index = growthStepIndex.value;
    if (index >= 0 && index < growthStepValues.Count())
        return growthStepValues[index];
    // A viewer that set its own steps may have left none: the last one then.
    return growthStepValues.Count() > 0 ? growthStepValues[0] : std::max(0, crackData->steps.Count() - 1);
}

ZTools::LoadStepMap& KsDialogBase::StepMap(int crackStep)
{
    return crackData->LoadStepMapOr(crackStep, fallbackMap);
}

// Each of the four selectors has its own virtual handler, so a viewer overrides just the reactions
// it needs. Observed values that a derived viewer registers under other ids arrive in
// OnOtherValueChanged with their value.
void KsDialogBase::OnChange(int value, int id)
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
    default:
        OnOtherValueChanged(value, id);
        break;
    }
}

// Creates the view, the selector row and then the tab book with the tabs the layout bits ask for.
// A tab that is not built leaves its frame pointer untouched, so callers must test the frame
// before putting a plot in it.
void KsDialogBase::BuildCommonLayout(int layout)
{
    FXuint parts = Z3DViewPanelBase::kAllParts;
    if (layout & NO_FRONTS_TOGGLE)
        parts &= ~FXuint(0x400000);
    const ResultViewerView view =
        BuildResultViewerView(this, nullptr, 0, &viewState, display.get(), this, this, parts);
    // The cast relies on BuildResultViewerView making the controls a direct child of the
    // horizontal row; another frame in between would make it invalid.
    mainRow = static_cast<FXHorizontalFrame*>(view.controls->getParent());
    canvas = view.canvas;
    viewPanel = view.viewPanel;
    FXComposite* controls = view.controls;

    const ResultSelectorRow selectors{&loadStepIndex, &subStepIndex, &frontIndex, &growthStepIndex,
                                      &loadStepList,  &subStepList,  &frontList,  &growthStepList,
                                      {"Analysis Load Step", "Sub Step", "Crack Front", "Crack Growth Step"}};
    if (AddResultSelectorRow(this, controls, layout, selectors)) {
        // Counts the steps again and replaces the list from the constructor, because here steps
        // with elastic-plastic J also count. With K values up to step 2 and that J in steps 3 and
        // 4, n goes from 3 to 5.
        int n = StepsWith(FrontPoint::HAS_KS);
        if (n == 0)
            n = StepsWith(FrontPoint::HAS_GS);
        if (n != 0) {
            // Steps grown later that carry only elastic-plastic J count as well.
            for (int s = n; s < crackData->steps.Count(); ++s)
                if (crackData->PointHasFlag(s, 0, 0, FrontPoint::HAS_EPJS))
                    ++n;
        } else {
            n = StepsWith(FrontPoint::HAS_EPJS);
        }
        SetGrowthSteps(n);
        // Growth steps are shown by their stored number, counted from 0, whereas fronts and load
        // steps are shown counted from 1.
        List<String> items;
        for (int value : growthStepValues)
            items.Append(Number(value));
        // A single step leaves nothing to choose, so the list is shown disabled.
        FillList(growthStepList, items, growthStepValues.Count() > 1);
    }

    tabBook = new FXTabBook(controls, this, ID_TABS, FXuint(TABBOOK_NORMAL) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // A step just grown has no results yet, so the step before the last
    // counts; so does the last, which may be the only one computed.
    const int steps = crackData->steps.Count();
    auto held = [this, steps](std::uint32_t bit) {
        return crackData->PointHasFlag(steps - 1, 0, 0, bit) ||
               (steps >= 2 && crackData->PointHasFlag(steps - 2, 0, 0, bit));
    };
    const bool hasK = held(FrontPoint::HAS_KS);
    const bool hasT = held(FrontPoint::HAS_TS);
    bool hasJ = held(FrontPoint::HAS_JS);
    if ((layout & J_TAB_WITH_DATA) && !(layout & KI_TAB))
        hasJ = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_JS);
    auto tab = [this](const FXString& label, bool vertical) { return AddResultTab(tabBook, label, vertical); };
    if (layout & COD_TAB)
        codFrame = tab("${\\sans COD$", false);
    if (layout & CSD_CTD_TABS) {
        csdFrame = tab("${\\sans CSD$", false);
        ctdFrame = tab("${\\sans CTD$", false);
    }
    // K tabs need both their layout bit and K values in the data, while the G tabs below depend on
    // the layout bit alone. Tabs appear in the order of these tests, and plots have to be added in
    // that same order.
    if (hasK) {
        if (layout & KI_TAB)
            kiFrame = tab("$\\KI$", false);
        if (layout & KII_TAB)
            kiiFrame = tab("$\\KII$", false);
        if (layout & KIII_TAB)
            kiiiFrame = tab("$\\KIII$", false);
    }
    if (layout & GI_TAB)
        giFrame = tab("$G_{\\rm I}$", false);
    if (layout & GII_TAB)
        giiFrame = tab("$G_{\\rm II}$", false);
    if (layout & GIII_TAB)
        giiiFrame = tab("$G_{\\rm III$", false);
    // J_TAB builds the tab in any case; J_TAB_WITH_DATA builds it only if J values were found.
    if ((layout & J_TAB) || ((layout & J_TAB_WITH_DATA) && hasJ))
        jFrame = tab(UiLabel("${\\sans J \\hyphen int$"), false);
    if ((layout & T_TAB) && hasT)
        tFrame = tab(UiLabel("${\\sans T \\hyphen str$"), false);
    if (layout & TABLE_TAB)
        tableFrame = tab(UiLabel("${\\sans Table$"), true);
    if (layout & PATH_TAB)
        pathFrame = tab(UiLabel("${\\sans Path$"), true);
    if (layout & EXPORT_TAB)
        exportFrame = tab(UiLabel("${\\sans Export$"), true);
}

// Refills the list for the selected step and keeps the chosen front if that step still has it,
// otherwise takes the first. A step without fronts leaves the list empty and the index unchanged.
void KsDialogBase::RefillFrontList()
{
    if (!frontList)
        return;
    frontList->clearItems();
    const int step = SelectedCrackStep();
    const int fronts = step < crackData->steps.Count() ? crackData->steps[step].fronts.Count() : 0;
    if (fronts == 0)
        return;
    List<String> items;
    for (int f = 1; f <= fronts; ++f)
        items.Append(Number(f));
    FillList(frontList, items, fronts > 1);
    frontIndex.Set(frontIndex.value >= 0 && frontIndex.value < fronts ? frontIndex.value : 0);
}

// Brings the front index into the range of the selected step, even in a viewer without a front
// list. The items are rebuilt only when their number differs: going from 2 fronts to 4 refills,
// while another step with 2 fronts keeps the list.
void KsDialogBase::SyncFrontList()
{
    const int step = SelectedCrackStep();
    const int fronts = step < crackData->steps.Count() ? crackData->steps[step].fronts.Count() : 0;
    if (fronts == 0) {
        if (frontList)
            frontList->disable();
        return;
    }
    if (frontIndex.value >= fronts || frontIndex.value < 0)
        frontIndex.Set(0);
    if (!frontList)
        return;
    if (fronts == 1) {
        frontList->disable();
        return;
    }
    if (frontList->getNumItems() != fronts) {
        List<String> items;
        for (int f = 1; f <= fronts; ++f)
            items.Append(Number(f));
        FillList(frontList, items, true);
        // The rebuild emptied the list but did not change frontIndex, so the current item has to
        // be set by hand.
        frontList->setCurrentItem(frontIndex.value);
    }
    frontList->enable();
    frontList->setNumVisible(std::min(fronts, kMaxSelectorRows));
}

// Fills the load steps as 1 to n plus "sum" when there are several, so index n stands for the sum:
// with n = 3 the items are 1, 2, 3, sum and the sum has index 3. The sub steps depend on the load
// step and are therefore refilled last.
void KsDialogBase::RefillLoadStepList()
{
    const int step = SelectedCrackStep();
    const bool hasFronts = step < crackData->steps.Count() && crackData->steps[step].fronts.Count() > 0;
    if (!hasFronts) {
        if (loadStepList)
            FillList(loadStepList, List<String>{String("1")}, false);
        if (subStepList)
            subStepList->disable();
        if (frontList)
            frontList->disable();
        return;
    }
    // A front without listed data keeps the lists and indexes as they are, including a load step
    // still at -1.
    if (!crackData->PointHasFlag(step, frontIndex.value, 0, kListedData))
        return;
    const int n = StepMap(step).NumLoadSteps();
    if (loadStepList) {
        List<String> items;
        if (n <= 1) {
            items.Append(String("1"));
        } else {
            for (int l = 1; l <= n; ++l)
                items.Append(Number(l));
            items.Append(String(UiText("sum")));
        }
        FillList(loadStepList, items, n > 1);
    }
    // The first choice is the sum, or the only load step if there is just one.
    if (loadStepIndex.value == -1) {
        loadStepIndex.Set(n <= 1 ? 0 : n);
        subStepIndex.Set(0);
    } else if (n <= 1) {
        loadStepIndex.Set(0);
    } else {
        // An index past the new step's load steps becomes the sum: an old 5 turns into 3 when n is
        // 3.
        loadStepIndex.Set(loadStepIndex.value < n ? loadStepIndex.value : n);
    }
    if (subStepList)
        RefillSubStepList();
}

// Lists the sub steps of the chosen load step, last one first, and selects index 0, the final
// state. A range of 1 to 4 gives 4, 3, 2, 1, and the optional "ALL" then has index 4, one past
// subStepValues, which is how SelectResults and ExportSubStep recognize it.
void KsDialogBase::RefillSubStepList()
{
    const int step = SelectedCrackStep();
    if (step >= crackData->steps.Count() || crackData->steps[step].fronts.Count() == 0)
        return;
    ZTools::LoadStepMap& map = StepMap(step);
    const int n = crackData->PointHasFlag(step, frontIndex.value, 0, kListedData) ? map.NumLoadSteps() : 1;
    // The equal ends stay as they are when the sum is chosen, since a sum over load steps has no
    // sub step of its own. The branch below then offers a single 0 in a disabled list.
    ZTools::UPair<int> range{0, 0};
    if (n <= 1)
        range = map.SubStepRange(1);
    else if (loadStepIndex.value != n)
        range = map.SubStepRange(loadStepIndex.value + 1);
    subStepValues.Clear();
    List<String> items;
    if (range.first == range.second) {
        subStepValues.Append(0);
        items.Append(String("0"));
    } else {
        for (int s = range.second; s >= range.first; --s) {
            subStepValues.Append(s);
            items.Append(Number(s));
        }
        if (showAllSubSteps)
            items.Append(String(UiText("ALL")));
    }
    if (subStepList)
        FillList(subStepList, items, range.first != range.second);
    subStepIndex.Set(0);
}

// The front is settled before the load steps, because RefillLoadStepList looks up data for the
// current front index. Plot and labels come last, when the indexes are final.
void KsDialogBase::StartShowing(int firstKind)
{
    // The bounds keep the kind inside plotIndexByKind; a kind outside them selects no plot.
    plotManager.SetCurrentPlot(firstKind >= 0 && firstKind < 14 ? plotIndexByKind[firstKind] : -1);
    RefillFrontList();
    RefillLoadStepList();
    UpdatePlot();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
}

// The front index is corrected first, as the labels and the plot both read it. Pass true when the
// load step or the growth step changed, since those decide which sub steps exist; this also puts
// the sub step back to the last one.
void KsDialogBase::FollowSelection(bool refillSubSteps)
{
    SyncFrontList();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    if (refillSubSteps && subStepList)
        RefillSubStepList();
    UpdatePlot();
}

// Turns the selector indexes into groups of result set numbers: sets within a group are to be
// added up, and separate groups stand for separate results. The sum gives one group with the final
// set of every load step, "ALL" gives one group per sub step, and a plain choice gives one group
// with one set.
KsDialogBase::Selection KsDialogBase::SelectResults(int crackStep)
{
    Selection chosen;
    ZTools::LoadStepMap& map = StepMap(crackStep);
    const int loadSteps = map.NumLoadSteps();
    const int ls = loadStepIndex.value;
    const int ss = subStepIndex.value;
    // With three load steps, index 3 is the sum, and its single group holds three sets. The test
    // on loadSteps keeps an empty map from being taken for a sum at index 0.
    if (ls == loadSteps && loadSteps > 0) {
        chosen.groups.Append(FinalResultSets(map));
        return chosen;
    }
    const int subSteps = ls >= 0 && ls < loadSteps ? map.NumSubSteps(ls + 1) : 0;
    // An index at or past the sub step count is the "ALL" entry. The numbers are recorded beside
    // the groups in the same order, so that entry k of both belongs together.
    if (ls >= 0 && subSteps > 1 && ss >= subSteps) {
        chosen.allSubSteps = true;
        for (int value : subStepValues) {
            chosen.groups.Append(List<int>{map.ResultIndex(ls + 1, value)});
            chosen.subSteps.Append(value);
        }
        return chosen;
    }
    int index = ss;
    // An index left over from a longer list is pulled back to the last entry, and the corrected
    // index is stored so that the selector agrees with what is shown.
    if (index >= subStepValues.Count() && subStepValues.Count() > 0) {
        index = subStepValues.Count() - 1;
        subStepIndex.Set(index);
    }
    const int subStep = index >= 0 && index < subStepValues.Count() ? subStepValues[index] : 0;
    // A load step not chosen yet, index -1, counts as load step 1.
    chosen.groups.Append(List<int>{map.ResultIndex(std::max(1, ls + 1), subStep)});
    return chosen;
}

// Gives the load step counted from 1. The sum comes out as one more than the number of load steps:
// with three of them, index 3 returns 4.
int KsDialogBase::ExportLoadStep()
{
    if (StepMap(SelectedCrackStep()).NumLoadSteps() == 1)
        return 1;
    return loadStepIndex.value + 1;
}

// Returns the sub step's number rather than its list position. An index past the values is the
// "ALL" entry and returns the number the caller chose for it; a negative one takes the first
// entry.
int KsDialogBase::ExportSubStep(int allValue) const
{
    const int index = subStepIndex.value;
    if (index >= 0 && index < subStepValues.Count())
        return subStepValues[index];
    if (index < 0)
        return subStepValues.Count() > 0 ? subStepValues[0] : 0;
    return allValue;
}

// The divisions are stored in the plot's record. An index of -1, as for a kind without a plot, is
// ignored.
void KsDialogBase::SetFrontMarkers(int plotIndex, const List<double>& breaks)
{
    if (plotIndex < 0 || plotIndex >= plotManager.plotRecords.Count())
        return;
    PlotManager::PlotParams& record = plotManager.plotRecords[plotIndex];
    record.breaks = breaks;
    if (breaks.Count() == 0 && record.plot) {
        // The plot keeps what the last front gave it; a front without
        // divisions shows only its two ends.
        SetBreakLabels(record.plot->settings, breaks, record.reversed);
    }
}

// Finds the tab by its place in tabKinds. FALSE keeps the tab book from sending its message, so
// OnQuantityTab does not run and a caller that needs its effect must call it. An unknown kind
// leaves the tab as it is.
void KsDialogBase::ShowTabOfKind(int kind)
{
    for (int i = 0; i < tabKinds.Count(); ++i) {
        if (tabKinds[i] == kind) {
            tabBook->setCurrent(i, FALSE);
            return;
        }
    }
}

// The x axis is fixed from 0 to 1, with A and B marking the two ends of the front. The axis text
// is copied from frontAxisLabel, so BuildPlotMenus, which sets it, has to run before this.
Z3DMXYPlot::Settings KsDialogBase::FrontPlotSettings() const
{
    Z3DMXYPlot::Settings settings;
    settings.flags |= PlotAxisSettings::FIXED_X_MIN | PlotAxisSettings::FIXED_X_MAX;
    settings.xMin = 0.0;
    settings.xMax = 1.0;
    settings.xLabel = frontAxisLabel;
    const String font = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = font;
    settings.labelFont = font;
    settings.valueLabels.Append({0.0, String("A")});
    settings.valueLabels.Append({1.0, String("B")});
    settings.markerLineColor = FXRGB(200, 0, 0);
    settings.titles.Append(String());
    return settings;
}

// Registers the plot under its kind and appends the kind to tabKinds. Each call takes the next tab
// position, so calls must follow the order of the tabs. A kind outside 0 to 13 still gets its tab
// entry but is not handed to the plot manager.
Z3DMXYPlot* KsDialogBase::AddKindPlot(FXComposite* frame, Z3DMXYPlot::Settings settings, int kind, const char* title)
{
    if (settings.titles.Count() == 0)
        settings.titles.Append(String());
    settings.titles[0] = String(UiText(title));
    auto* holder = new FXHorizontalFrame(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* plot = new Z3DMXYPlot(holder, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    if (kind >= 0 && kind < 14)
        plotIndexByKind[kind] = plotManager.AddPlot(plot);
    tabKinds.Append(kind);
    return plot;
}

// Takes the next position in tabKinds just as a plot does, so it has to be called when the table's
// tab is next in line.
void KsDialogBase::AddOutputTable(int rows, int columns, int kind)
{
    outputTable = AddResultTable(tableFrame, rows, columns);
    tabKinds.Append(kind);
}

// Collects the rows point by point and stores them by column: the normalized position, the
// caller's values, then X, Y and Z. The callback must append exactly one value per header. With
// three headers there are seven columns; if only two values came, the coordinates would move one
// column to the left.
void KsDialogBase::FillFrontTable(const List<FrontPoint>& points, const List<String>& headers,
                                  const std::function<void(const FrontPoint&, List<double>&)>& values)
{
    List<String> names{String(UiText("N Coord"))};
    for (const String& header : headers)
        names.Append(header);
    for (const char* axis : {"X", "Y", "Z"})
        names.Append(String(axis));
    List<List<double>> columns;
    for (int c = 0; c < names.Count(); ++c)
        columns.Append(List<double>());
    List<double> row;
    for (const FrontPoint& point : points) {
        row.Clear();
        row.Append(point.NPos);
        values(point, row);
        // A point without coordinates gets a default vector, so its row keeps the same length as
        // the others.
        const ZTools::Trivex at = (point.presence & FrontPoint::HAS_COORD) ? point.Coord : ZTools::Trivex();
        const ZTools::Trivex coord = femUnits.ConvertLength(at, displayUnits);
        for (int k = 0; k < 3; ++k)
            row.Append(coord[k]);
        // Pads a short row with zeros and drops surplus values, so that all columns have one entry
        // per point.
        for (int c = 0; c < columns.Count(); ++c)
            columns[c].Append(c < row.Count() ? row[c] : 0.0);
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, names);
}

bool KsDialogBase::AskExportFileName(const char* extension, const char* typeName)
{
    return AskTableFileName(this, extension, typeName, lastFileName);
}

// Must run before FrontPlotSettings is used, as it sets the axis text that those settings copy.
// The delegate handed over last belongs to the viewer, and the plot manager gets only a plain
// pointer to it.
void KsDialogBase::BuildPlotMenus(FXTopWindow* window, bool modal, int itemBits)
{
    frontAxisLabel = String(UiText("normalized distance along front"));
    plotManager.closeWindow = window;
    plotManager.closeByAccept = modal;
    plotManager.BuildMenus(this, itemBits);
    plotManager.unitsDelegate = unitConverter.get();
}

void KsDialogBase::ChoosePlotOfKind(int kind)
{
    quantityKind = kind;
    plotManager.SetCurrentPlot(kind >= 0 && kind < 14 ? plotIndexByKind[kind] : -1);
}

// Describes how a step's values were computed. Negative steps count from the end, so -1 of four
// steps is step 3; a step still out of range gives an empty list.
List<String> KsDialogBase::SifOptionTexts(int crackStep) const
{
    List<String> texts;
    if (crackStep < 0)
        crackStep += crackData->steps.Count();
    if (crackStep < 0 || crackStep >= crackData->steps.Count())
        return texts;
    const int flags = crackData->steps[crackStep].sifCompFlags;
    // The low four bits hold one method, so they are compared as a whole. The options after it are
    // separate bits and may add several texts.
    switch (flags & 0xF) {
    case ZTools::CrackStep::M_INTEGRAL:
        texts.Append(String(UiText("Interaction/M-Integral")));
        break;
    case ZTools::CrackStep::DISP_CORR:
        texts.Append(String(UiText("Displacement correlation")));
        break;
    case ZTools::CrackStep::VCCT:
        texts.Append(String(UiText("Virtual Crack Closure (VCCT)")));
        break;
    default:
        break;
    }
    const struct {
        int bit;
        const char* text;
    } options[] = {
        {ZTools::CrackStep::THERM, "Thermal terms"},        {ZTools::CrackStep::CFT, "Crack face traction"},
        {ZTools::CrackStep::CFC, "Crack face contact"},     {ZTools::CrackStep::LROT, "Large rotations"},
        {ZTools::CrackStep::EPJ, "Elastic plastic J"},
    };
    for (const auto& option : options)
        if (flags & option.bit)
            texts.Append(String(UiText(option.text)));
    // Initial stress and initial strain share one text, which appears once even if both bits are
    // set.
    if (flags & (ZTools::CrackStep::SIG0 | ZTools::CrackStep::EPS0))
        texts.Append(String(UiText("Initial stress")));
    return texts;
}

// ---------------------------------------------------------------- 3-D view

void KsDialogBase::SetMeshDisplay(bool showMesh, bool redraw)
{
    ShowMeshOrSolid(*display, showMesh, redraw);
}

void KsDialogBase::SetFrontDisplay(bool show, bool redraw)
{
    ShowFrontsGroup(*display, show, redraw);
}

// Exactly one of the two groups is made visible. With redraw false the change appears at the next
// draw, which lets a caller combine several changes.
void ShowMeshOrSolid(Z3DView::DisplayManager& display, bool showMesh, bool redraw)
{
    display.SetGroupVisible(String("mesh"), showMesh);
    display.SetGroupVisible(String("solid"), !showMesh);
    if (redraw)
        display.Draw();
}

void ShowFrontsGroup(Z3DView::DisplayManager& display, bool show, bool redraw)
{
    display.SetGroupVisible(String("fronts"), show);
    if (redraw)
        display.Draw();
}

// Lays out one row: the canvas in a sunken frame, a column with the view panel and a column for
// the viewer's controls. The canvas must exist before the panel that is given a pointer to it.
ResultViewerView BuildResultViewerView(FXComposite* viewer, FXObject* canvasTarget, FXSelector canvasId,
                                       Z3DView::ViewState* viewState, Z3DView::DisplayManager* display,
                                       MeshOnOffHandler* meshHandler, CrackFrontOnOffHandler* frontHandler,
                                       FXuint parts)
{
    ResultViewerView view;
    auto* mainRow = new FXHorizontalFrame(viewer, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* packer = new FXPacker(mainRow, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                0, 0, 0, 0, 0);
    view.canvas = new Z3DCanvas(packer, viewer->getApp(), canvasTarget, canvasId, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* viewColumn = new FXVerticalFrame(mainRow, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    view.viewPanel =
        Z3DViewPanelBase::Make(viewColumn, view.canvas, viewState, display, meshHandler, nullptr, frontHandler, parts);
    view.controls = new FXVerticalFrame(mainRow, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    return view;
}

// FXTabBook pairs its children as tab item and page, so the item has to be created directly before
// its frame. The returned frame is the page to fill.
FXComposite* AddResultTab(FXTabBook* book, const FXString& label, bool vertical)
{
    new Z3DEqnTabItem(book, label);
    const FXuint frame = FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y;
    if (vertical)
        return new FXVerticalFrame(book, frame, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    return new FXHorizontalFrame(book, frame, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

Z3DOutputTable* AddResultTable(FXComposite* frame, int rows, int columns)
{
    auto* holder = new FXHorizontalFrame(frame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* table = new Z3DOutputTable(holder, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // A negative row count is treated as an empty table.
    table->setTableSize(std::max(rows, 0), columns);
    table->setVisibleRows(18);
    table->setVisibleColumns(4);
    return table;
}

// The dialog edits a copy and proposes the file part of the last name. lastFileName changes only
// on acceptance, so cancelling keeps the earlier proposal.
bool AskTableFileName(FXWindow* owner, const char* extension, const char* typeName, String& lastFileName,
                      const char* title)
{
    String fileName = lastFileName;
    const String proposed = lastFileName.PathFileName();
    if (!AskSaveFile(owner, String(extension), String(UiText(typeName)), fileName, &proposed,
                     title ? String(UiText(title)) : String()))
        return false;
    lastFileName = fileName;
    return true;
}

// Draws the front as a red line with a letter at each end and at each division between sections. A
// division is a change in the pair of section ids and is placed halfway between the two points.
// Two divisions give A at the start, B and C between, and D at the stop. Without section ids the
// method returns early and leaves the labels drawn before in place.
void KsDialogBase::ShowFrontLabels(int crackStep, int front)
{
    if (crackStep < 0)
        crackStep += crackData->steps.Count();
    if (!crackData->PointHasFlag(crackStep, front, 0, FrontPoint::HAS_SECT_ID))
        return;
    const ZTools::CrackFront& shown = crackData->steps[crackStep].fronts[front];
    const List<FrontPoint>& points = shown.points;
    List<ZTools::Trivex> changes;
    std::int16_t section[2] = {points[0].SectId[0], points[0].SectId[1]};
    for (int i = 1; i < points.Count(); ++i) {
        if (points[i].SectId[0] != section[0] || points[i].SectId[1] != section[1]) {
            changes.Append(0.5 * (points[i - 1].Coord + points[i].Coord));
            section[0] = points[i].SectId[0];
            section[1] = points[i].SectId[1];
        }
    }
    const String group("labels");
    // Removes the previous front's labels first; otherwise they would stay in view beside the new
    // ones.
    display->DeleteGroup(group);
    display->PushGroup(group);
    display->PushVectorColor(Z3DView::Color{1.0F, 0.0F, 0.0F, 1.0F});
    display->PushLineWidth(3.0);
    auto letter = [](int k) {
        // Letters start again at A after 26: k = 25 gives Z and k = 26 gives A.
        const char text[2] = {static_cast<char>('A' + k % 26), '\0'};
        return String(text);
    };
    display->AddText(shown.start, letter(0));
    for (int j = 0; j < changes.Count(); ++j)
        display->AddText(changes[j], letter(j + 1));
    display->AddText(shown.stop, letter(changes.Count() + 1));
    // The front's start and stop are stored apart from its points, so an extra segment at each end
    // is needed to join them to the line.
    display->AddVector(shown.start, points[0].Coord);
    for (int j = 0; j + 1 < points.Count(); ++j)
        display->AddVector(points[j].Coord, points[j + 1].Coord);
    display->AddVector(points[-1].Coord, shown.stop);
    display->PopLineWidth();
    display->PopVectorColor();
    display->PopGroup();
    display->Draw();
}

// Fits the view once, at the first paint, after the ordinary painting is done. The flag is set
// before the reset, so that a paint caused by the reset does not start another one.
long KsDialogBase::OnFirstPaint(FXObject* sender, FXSelector selector, void* data)
{
    const long handled = FXVerticalFrame::onPaint(sender, selector, data);
    if (!viewReset) {
        viewReset = true;
        if (display && viewPanel)
            viewPanel->ResetView(true);
    }
    return handled;
}

// FOX passes the index of the chosen tab in the data pointer. tabKinds turns it into a quantity
// kind; a tab without an entry there is ignored.
long KsDialogBase::OnTabChanged(FXObject*, FXSelector, void* data)
{
    ungrab();
    const int index = static_cast<int>(reinterpret_cast<FXival>(data));
    if (index >= 0 && index < tabKinds.Count())
        OnQuantityTab(tabKinds[index]);
    return 1;
}

// ---------------------------------------------------------------- values

ZTools::Trivex SummedTriple(const ZTools::LeanList<ZTools::Trivex>& values, const List<int>& sets)
{
    ZTools::Trivex sum;
    for (int set : sets)
        sum += EntryOr(values, set, ZTools::Trivex());
    return sum;
}

// Adds up one quantity over the given result sets. A missing entry counts as 0.0, so the sum alone
// does not tell missing data from a true zero.
double SummedValue(const ZTools::LeanList<double>& values, const List<int>& sets)
{
    double sum = 0.0;
    for (int set : sets)
        sum += EntryOr(values, set, 0.0);
    return sum;
}

// Picks one result set for each load step, numbered from 1, for use as the group that forms the
// sum over load steps.
List<int> FinalResultSets(ZTools::LoadStepMap& map)
{
    List<int> sets;
    for (int j = 1; j <= map.NumLoadSteps(); ++j)
        sets.Append(map.StepResultIndex(j));
    return sets;
}

// The quantity must open its math text with a dollar sign and leave it open, because the closing
// one is added here, after the units. An empty units label adds no gap.
String AxisText(const char* quantity, const String& unitsLabel)
{
    String text(quantity);
    if (unitsLabel.Length() > 0) {
        text += " \\ \\ ";
        text += unitsLabel;
    }
    text += "$";
    return text;
}

// ---------------------------------------------------------------- export page

FXComposite* BuildExportPanel(KsDialogBase* viewer, FXComposite* row)
{
    auto* column = new FXVerticalFrame(row, LAYOUT_FILL_Y);
    auto* delimiters = new FXGroupBox(column, UiLabel("Delimiters"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* radios = new FXHorizontalFrame(delimiters, LAYOUT_FILL_X);
    const char* const names[3] = {"Spaces", "Tabs", "Commas"};
    // The button number k is the value stored in delimiter and must match the cases in
    // CommonExportFlags: 0 spaces, 1 tabs, 2 commas.
    for (int k = 0; k < 3; ++k)
        new Z3DRadioButtonObs(&viewer->delimiter, k, radios, UiLabel(names[k]));
    auto* content = new FXGroupBox(column, UiLabel("Content"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    // The returned frame lies inside the "Content" box, where the caller adds the check buttons
    // for its own quantities.
    return new FXVerticalFrame(content, LAYOUT_FILL_X);
}

void AddFrontExportOptions(KsDialogBase* viewer, FXComposite* row, FXComposite* content)
{
    new Z3DCheckButtonObs(&viewer->writeFrontCoordinates, content, UiLabel("front coordinates"));
    new Z3DCheckButtonObs(&viewer->writeFrontAxes, content, UiLabel("front coordinate axes"));
    AddExportOptions(viewer, row);
}

void AddExportOptions(KsDialogBase* viewer, FXComposite* row)
{
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 50, 1);
    auto* options = new FXGroupBox(row, UiLabel("Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    auto* optionRow = new FXHorizontalFrame(options, LAYOUT_FILL_X);
    new Z3DCheckButtonObs(&viewer->reverseOrder, optionRow, UiLabel("Reverse Order"));
    // The button goes into the viewer's export frame rather than the row, so the export tab must
    // have been built. The message map of this class has no entry for the button's id, so a
    // derived viewer has to map it.
    new FXButton(viewer->exportFrame, UiLabel("Create File"), nullptr, viewer, KsDialogBase::ID_CREATE_FILE,
                 FXuint(BUTTON_NORMAL) | LAYOUT_LEFT);
}

// Combines the flags of the ticked choices with a bitwise or, so the order of the choices does not
// matter.
std::uint32_t TickedFlags(std::initializer_list<ExportChoice> choices)
{
    std::uint32_t flags = 0;
    for (const ExportChoice& choice : choices)
        if (choice.ticked.value)
            flags |= choice.flag;
    return flags;
}

// Reduces the common flags to delimiter and order; the front coordinates and axes are left out
// even if they are ticked.
std::uint32_t DelimiterAndOrderFlags(const KsDialogBase& viewer)
{
    return CommonExportFlags(viewer) &
           (SifWriteFlag::SPACE | SifWriteFlag::TAB | SifWriteFlag::COMMA | SifWriteFlag::REVERSE);
}

std::uint32_t CommonExportFlags(const KsDialogBase& viewer)
{
    std::uint32_t flags = 0;
    // Exactly one delimiter flag is set: any value other than 1 or 2 means spaces.
    switch (viewer.delimiter.value) {
    case 1:
        flags |= SifWriteFlag::TAB;
        break;
    case 2:
        flags |= SifWriteFlag::COMMA;
        break;
    default:
        flags |= SifWriteFlag::SPACE;
        break;
    }
    if (viewer.writeFrontCoordinates.value)
        flags |= SifWriteFlag::CRD;
    if (viewer.writeFrontAxes.value)
        flags |= SifWriteFlag::AXES;
    if (viewer.reverseOrder.value)
        flags |= SifWriteFlag::REVERSE;
    return flags;
}
