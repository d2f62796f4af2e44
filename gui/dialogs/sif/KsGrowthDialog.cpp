/*
 * Shows how the stress intensity factors of a chosen load event vary along a crack front, as nine
 * plots, a table and a file export. The base class owns the 3-D view, the selectors and the
 * evaluation of one point; the derived dialog fills the pages. A selector change arrives in
 * OnChange, goes by observer id to a virtual handler, and ends in DrawFront and UpdatePage, which
 * calls Evaluate again for the points of the front. The shared state is the three observed
 * indices, the page shown and the crack history, which is used in place, not copied. Selector
 * changes have no effect until create has run.
 */
#include "gui/dialogs/sif/KsGrowthDialog.h"

#include "base/SettingsRegistry.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"
#include "gui/plots/XYPlot.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"
#include "records/CrackGrowthData.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"
#include "records/LoadStepList.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <cfloat>
#include <fstream>

using namespace FX;
using ZTools::CrackFront;
using ZTools::CrackGrowthData;
using ZTools::EventCycle;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

namespace {

constexpr int kMaxGrowthListRows = 15;

// Keeps the number of visible rows between 1 and 15: an empty list gives 1, 7 entries give 7, and
// 40 give 15 with the rest reached by scrolling.
int VisibleRows(int count)
{
    return std::max(1, std::min(count, kMaxGrowthListRows));
}

// The front of the history at (step, front), or null.
const CrackFront* FrontAt(const CrackGrowthData* data, int step, int front)
{
    // The range tests are needed because ChosenStep answers 0 even when the history holds no steps
    // at all.
    if (!data || step < 0 || step >= data->steps.Count())
        return nullptr;
    const auto& fronts = data->steps[step].fronts;
    // The pointer leads into the history itself, so it must not be kept across a change of the
    // step or front lists.
    return front >= 0 && front < fronts.Count() ? &fronts[front] : nullptr;
}

// Whether the first point of the step's first front carries the member.
bool StepCarries(const ZTools::CrackStep& step, std::uint32_t bit)
{
    // The counts are tested before index 0 is touched. Only the first point of the first front is
    // looked at, so a step whose other fronts alone carry the member does not count.
    return step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0 &&
           (step.fronts[0].points[0].presence & bit) != 0;
}

// The K unit suffix of the first six axis labels, from the stress and length of the units.
const char* KUnitSuffix(const Units& units)
{
    // A stress intensity is a stress times the square root of a length, so the unit text depends
    // on both units and not on the stress unit alone.
    const int stress = units.Stress();
    const int length = units.Length();
    if (stress == Units::STR_PSI)
        return length == Units::LEN_INCH ? "\\ \\ \\PsiIn$" : "";
    if (stress == Units::STR_KSI)
        return length == Units::LEN_INCH ? "\\ \\ \\KsiIn$" : "";
    if (stress == Units::STR_MPA) {
        if (length == Units::LEN_M)
            return "\\ \\ \\MpaM$";
        return length == Units::LEN_MM ? "\\ \\ \\MpaMm$" : "";
    }
    // A stress unit without a text of its own still closes the math text that the labels open:
    // "$\Kmax" plus "$" becomes "$\Kmax$".
    return "$";
}

// Indexed by page number, so the order must follow the PAGE constants. From PAGE_TEMP on the
// entries contain words, and BuildLayout sends those through UiText; the earlier ones are symbols
// and are used as they stand.
const char* const kTabLabels[KsGrowthDialogBase::PAGE_COUNT] = {
    "$\\Kmax$",      "$\\Kmin$",    "$\\DK$", "$K_{\\rm eq}$",        "$K_{\\rm static}$", "$\\Khold$",
    "$\\DK_{\\rm th}$", "$R$", "${\\sans Temp}$", "${\\sans Table}$", "${\\sans Export}$",
};

} // namespace

// ---------------------------------------------------------------- the base

FXDEFMAP(KsGrowthDialogBase) KsGrowthDialogBaseMap[] = {
    // The canvas paints itself; the frame's own first paint is the moment
    // the view can be fitted.
    FXMAPFUNC(SEL_PAINT, 0, KsGrowthDialogBase::onPaint),
    FXMAPFUNC(SEL_PAINT, KsGrowthDialogBase::ID_CANVAS, KsGrowthDialogBase::onPaint),
    FXMAPFUNC(SEL_COMMAND, KsGrowthDialogBase::ID_TABBOOK, KsGrowthDialogBase::onCmdTabBook),
};
// Messages not in the map go on to the map of FXVerticalFrame. The SEL_PAINT entry with id 0 takes
// the place of the frame's own paint handler, so onPaint has to call that handler itself.
FXIMPLEMENT(KsGrowthDialogBase, FXVerticalFrame, KsGrowthDialogBaseMap, ARRAYNUMBER(KsGrowthDialogBaseMap))

KsGrowthDialogBase::KsGrowthDialogBase(FXComposite* parent, const Z3DView::ViewState& state, CrackGrowthData* data,
                                       const EventList& eventList, ZTools::GrowthParams* params, const Units* units,
                                       const ZTools::ModelMaterials* givenMaterials, const DisplayObject& shown,
                                       FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                       FXint padRight)
    : FXVerticalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, padLeft, padRight, 4, 4,
                      4, 4),
      growthData(data), events(eventList), growthParams(params), viewState(state),
      displayUnits(units ? *units : Units())
{
    // Without given materials the pointer stays null, and Evaluate hands that null on to the load
    // schedule.
    if (givenMaterials)
        materials = std::make_unique<ZTools::ModelMaterials>(*givenMaterials);
    // The group changes below are made on the dialog's own display object; BuildLayout connects it
    // to the canvas once that exists.
    display = std::make_unique<DisplayObject>(shown);
    display->SetGroupVisible("mesh", false);
    display->SetGroupVisible("solid", true);
    display->Draw();

    // The index is the page number. These texts serve as the plots' first y labels; UpdatePage
    // supplies a y title of its own whenever it fills a plot.
    const char* const labels[8] = {"$\\Kmax",      "$\\Kmin",        "$\\DK",          "$K_{\\rm equiv}",
                                   "$K_{\\rm static}", "$K_{\\rm hold}", "$\\DK_{\\rm th}", "$R"};
    const char* suffix = KUnitSuffix(displayUnits);
    for (int i = 0; i < 8; ++i)
        yLabels[i] = i < 6 ? String(labels[i]) + suffix : String(labels[i]);
    yLabels[8] = String(UiText("Temperature"));
    // A temperature unit other than these three leaves the plain word without a unit.
    switch (displayUnits.Temperature()) {
    case Units::TEMP_F:
        yLabels[8] += " (F)";
        break;
    case Units::TEMP_C:
        yLabels[8] += " (C)";
        break;
    case Units::TEMP_K:
        yLabels[8] += " (K)";
        break;
    default:
        break;
    }
    // Filled here so that ChosenStep has an entry to translate even before BuildLayout, which
    // makes the list again for the selector.
    stepNumbers = ListedSteps(growthData);
    setFocus();
}

KsGrowthDialogBase::~KsGrowthDialogBase()
{
    // Detached first, so that nothing that happens while the widgets are deleted can call OnChange
    // on an object whose derived part is already gone.
    eventIndex.RemoveObserver(this);
    frontIndex.RemoveObserver(this);
    stepIndex.RemoveObserver(this);
    // The bound widgets and the view go before the values and the display they use.
    DeleteChildren(this);
    display.reset();
}

// Counts the steps that carry K values, and turns to G values only when no step has any K. The two
// are never added: three steps with K and two with only G give 3.
int KsGrowthDialogBase::CarryingSteps(const CrackGrowthData* data)
{
    int count = 0;
    if (data) {
        for (const ZTools::CrackStep& step : data->steps)
            count += StepCarries(step, FrontPoint::HAS_KS) ? 1 : 0;
        if (count == 0)
            for (const ZTools::CrackStep& step : data->steps)
                count += StepCarries(step, FrontPoint::HAS_GS) ? 1 : 0;
    }
    return count;
}

// Turns the count into step numbers, highest first: a count of 3 gives 2, 1, 0, so list entry 0
// stands for step 2. The result is never empty; a count of 0 gives the single number 0, which
// ChosenStep then returns.
List<int> KsGrowthDialogBase::ListedSteps(const CrackGrowthData* data)
{
    List<int> numbers;
    for (int s = CarryingSteps(data) - 1; s >= 0; --s)
        numbers.Append(s);
    if (numbers.Count() == 0)
        numbers.Append(0);
    return numbers;
}

// Builds the canvas, the view options and the control column with its selectors and empty tab
// pages. The constructor must have made the display before, and the derived class puts the
// contents into pageFrames afterwards.
void KsGrowthDialogBase::BuildLayout()
{
    columns = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* left = new FXVerticalFrame(columns, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                     0, 0, 0, 0, 0, 0, 0);
    canvas = new Z3DCanvas(left, getApp(), this, ID_CANVAS, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* middle = new FXVerticalFrame(columns, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    optPanel = new Z3DViewOptPanel(middle, canvas, viewState, display.get(), this, nullptr, this,
                                   Z3DViewPanelBase::kAllParts);
    display->SetCanvas(canvas);

    auto* right = new FXVerticalFrame(columns, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* eventRow = new FXHorizontalFrame(right, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(eventRow, UiLabel("Load event"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    eventBox = new Z3DIntListBoxObs(&eventIndex, eventRow, nullptr, 0,
                                    FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X);
    // The ids given to AddObserver are the cases of OnChange: 2 for the load event, 1 for the
    // crack front, 0 for the growth step. The dialog is added after the list box has been bound to
    // the same value.
    eventIndex.AddObserver(this, 2);

    // Both indices start at 0 before the dialog observes them, so this reset does not come back
    // through OnChange.
    frontIndex.Set(0);
    stepIndex.Set(0);
    auto* selectRow = new FXHorizontalFrame(right, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(selectRow, UiLabel("Crack front"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    frontBox = new Z3DIntListBoxObs(&frontIndex, selectRow, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK);
    frontIndex.AddObserver(this, 1);
    new FXLabel(selectRow, UiLabel("Crack growth step"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    stepBox = new Z3DIntListBoxObs(&stepIndex, selectRow, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK);
    stepIndex.AddObserver(this, 0);
    // Only the steps that carry the values are listed; with none the list
    // stays empty and step 0 is shown.
    stepNumbers = ListedSteps(growthData);
    if (CarryingSteps(growthData) > 0)
        for (int number : stepNumbers)
            stepBox->appendItem(String::Format("%d", number).CStr());
    stepBox->setNumVisible(VisibleRows(stepBox->getNumItems()));

    tabBook = new FXTabBook(right, this, ID_TABBOOK, FXuint(TABBOOK_NORMAL) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // FXTabBook pairs its children in the order they are made, a tab and then its page, so the tab
    // item and its frame must be created in turn for each page.
    for (int page = 0; page < PAGE_COUNT; ++page) {
        const char* label = page >= PAGE_TEMP ? UiText(kTabLabels[page]) : kTabLabels[page];
        auto* tab = new Z3DEqnTabItem(tabBook, label);
        // These three tabs are remembered because UpdatePage switches them on and off with the
        // chosen event.
        if (page == PAGE_KSTATIC)
            staticTab = tab;
        else if (page == PAGE_KHOLD)
            holdTab = tab;
        else if (page == PAGE_TEMP)
            tempTab = tab;
        if (page < PAGE_TABLE)
            pageFrames[page] = new FXHorizontalFrame(tabBook, FXuint(FRAME_RAISED) | FRAME_THICK, 0, 0, 0, 0, 4, 4, 4,
                                                     4);
        else
            pageFrames[page] = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | FRAME_THICK);
    }
}

// The selector holds a position in the list, not a step number: with stepNumbers 2, 1, 0 position
// 0 means step 2. A position outside the list gives step 0. Code that indexes the history must go
// through this method and not use stepIndex directly.
int KsGrowthDialogBase::ChosenStep() const
{
    const int entry = stepIndex.value;
    return entry >= 0 && entry < stepNumbers.Count() ? stepNumbers[entry] : 0;
}

// Gives 0 both for a missing front and for a front without points.
int KsGrowthDialogBase::ChosenPointCount() const
{
    const CrackFront* front = FrontAt(growthData, ChosenStep(), frontIndex.value);
    return front ? front->points.Count() : 0;
}

namespace {

// A step outside the history counts as having no fronts, so the result of ChosenStep can be passed
// in unchecked.
int FrontCount(const CrackGrowthData* data, int step)
{
    if (!data || step < 0 || step >= data->steps.Count())
        return 0;
    return data->steps[step].fronts.Count();
}

} // namespace

void KsGrowthDialogBase::FillEventList()
{
    eventBox->clearItems();
    // The entries are added in the order of events, because Evaluate and onCmdCreateFile use the
    // selected position as an index into that same list.
    for (const auto& entry : events)
        eventBox->appendItem(entry.second->Describe().CStr());
    const int count = events.Count();
    // With one event or none there is nothing to choose, so the box is disabled.
    if (count > 1)
        eventBox->enable();
    else
        eventBox->disable();
    eventBox->setNumVisible(VisibleRows(count));
    // A position that still fits is kept, any other goes back to the first event: with 3 events 2
    // stays 2 and 4 becomes 0. It is set after the fill so that the box already has the entry.
    eventIndex.Set(eventIndex.value < count ? eventIndex.value : 0);
}

void KsGrowthDialogBase::FillFrontList()
{
    frontBox->clearItems();
    int count = 0;
    if (!growthData || growthData->steps.Count() == 0) {
        frontBox->enable();
    } else {
        count = FrontCount(growthData, ChosenStep());
        // The list counts fronts from 1 while frontIndex counts from 0, so the entry "3" stands
        // for index 2.
        for (int f = 0; f < count; ++f)
            frontBox->appendItem(String::Format("%d", f + 1).CStr());
        if (count == 1)
            frontBox->disable();
        else
            frontBox->enable();
    }
    frontBox->setNumVisible(VisibleRows(count));
    // An index past the end goes to the first front here, whereas UpdateFrontList moves it to the
    // last one: index 3 with 2 fronts becomes 0 here and 1 there.
    frontIndex.Set(frontIndex.value < count ? frontIndex.value : 0);
}

// Brings the front selector in step with a newly chosen growth step, keeping the selected front
// where the step has it.
void KsGrowthDialogBase::UpdateFrontList()
{
    const int count = FrontCount(growthData, ChosenStep());
    // The entries are nothing but the numbers from 1 to the count, so an equal count means an
    // equal list, and the selection can stay untouched.
    if (frontBox->getNumItems() == count)
        return;
    // Clearing also drops the box's current entry while frontIndex keeps its value, so the entry
    // has to be restored at the end. The call qualified with FXListBox does that on the plain
    // widget, without going through an override in the derived box.
    frontBox->clearItems();
    for (int f = 0; f < count; ++f)
        frontBox->appendItem(String::Format("%d", f + 1).CStr());
    frontBox->setNumVisible(VisibleRows(count));
    if (count >= 2)
        frontBox->enable();
    else
        frontBox->disable();
    // A step without fronts keeps index 0, so a later step with fronts
    // starts from its first one.
    if (frontIndex.value >= count)
        frontIndex.Set(std::max(count - 1, 0));
    else if (frontIndex.value >= 0 && frontIndex.value < count)
        frontBox->FXListBox::setCurrentItem(frontIndex.value);
}

// Redraws the chosen front, with its ends lettered, in the display group "labels".
void KsGrowthDialogBase::DrawFront(int step, int front)
{
    // The group is removed and built anew on each call, so the front drawn before does not stay in
    // the view.
    display->DeleteGroup("labels");
    display->PushGroup("labels");
    const unsigned char darkRed[4] = {204, 0, 0, 255};
    display->PushTextColor(darkRed);
    display->PushVectorColor(darkRed);
    display->PushLineWidth(3.0);
    // A front without points has nothing to draw; an end the front does not
    // carry would be drawn at the origin, so it is left out.
    const CrackFront* shown = FrontAt(growthData, step, front);
    if (shown && shown->points.Count() > 0) {
        const List<FrontPoint>& points = shown->points;
        if (shown->presence & CrackFront::HAS_START) {
            display->AddText(shown->start, String("A"));
            display->AddVector(shown->start, points[0].Coord);
        }
        // Each segment joins a point to the one before it, so a single point gives none. Five
        // points give 4 segments, and 6 when both ends are carried.
        for (int i = 1; i < points.Count(); ++i)
            display->AddVector(points[i - 1].Coord, points[i].Coord);
        if (shown->presence & CrackFront::HAS_STOP) {
            display->AddText(shown->stop, String("B"));
            // Index -1 takes the last entry of the List, which needs at least one point; the test
            // above sees to that.
            display->AddVector(points[-1].Coord, shown->stop);
        }
    }
    // The pops and the draw stand outside the test on the front. A missing front must also undo
    // the pushes, or colour and line width would carry over to later drawing, and the view must
    // still show that the old front is gone.
    display->PopGroup();
    display->PopTextColor();
    display->PopVectorColor();
    display->PopLineWidth();
    display->Draw();
}

void KsGrowthDialogBase::OnChange(int value, int id)
{
    // The widgets and lists are still being set up before this flag is set. create then fills the
    // lists, the page and the view itself, so a change dropped here is not lost.
    if (!created)
        return;
    switch (id) {
    case 0:
        OnStepChanged(value, id);
        break;
    case 1:
        OnCrackFrontChanged(value, id);
        break;
    case 2:
        OnLoadEventChanged(value, id);
        break;
    default:
        OnOtherChanged(value, id);
        break;
    }
}

void KsGrowthDialogBase::SetMeshDisplay(bool showMesh, bool redraw)
{
    display->ShowMesh(showMesh, redraw);
}

void KsGrowthDialogBase::SetFrontDisplay(bool show, bool redraw)
{
    display->ShowFronts(show, redraw);
}

long KsGrowthDialogBase::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    long handled = 0;
    // Only id 0 is the frame's own paint message. Those of the canvas arrive under ID_CANVAS and
    // serve merely as a signal for the first fit; for them 0 is returned.
    if (FXSELID(selector) == 0)
        handled = FXVerticalFrame::onPaint(sender, selector, data);
    // The flag is set before the view is reset, so a paint message caused by the reset cannot
    // start a second one.
    if (!firstPaintDone) {
        firstPaintDone = true;
        if (display && optPanel)
            optPanel->ResetView(true);
    }
    return handled;
}

long KsGrowthDialogBase::onCmdTabBook(FXObject*, FXSelector, void* data)
{
    // The tab book sends the index of the opened tab as an integer in the data pointer.
    const int tab = static_cast<int>(reinterpret_cast<FXival>(data));
    // pageNumbers translates tab positions into page numbers and is filled by the derived
    // constructor; a tab without an entry is ignored.
    if (tab >= 0 && tab < pageNumbers.Count())
        OnPageChanged(pageNumbers[tab]);
    return 1;
}

// Computes the load cycle of the chosen event at one point of the chosen front. A missing front,
// point, event, set of growth parameters or suitable schedule gives a default EventCycle, so
// callers need no checks of their own. Nothing is stored between calls: the schedule is run again
// for each point.
EventCycle KsGrowthDialogBase::Evaluate(int point) const
{
    EventCycle cycle;
    const int step = ChosenStep();
    const int front = frontIndex.value;
    const CrackFront* shown = FrontAt(growthData, step, front);
    if (!shown || point < 0 || point >= shown->points.Count() || !growthParams)
        return cycle;
    if (eventIndex.value < 0 || eventIndex.value >= events.Count())
        return cycle;
    // Only a FatigueLoadSchedule is evaluated here; with any other kind of schedule, or none, the
    // dialog works with default cycles.
    auto* schedule = dynamic_cast<ZTools::FatigueLoadSchedule*>(growthParams->loadSchedule.get());
    if (!schedule)
        return cycle;
    try {
        // The schedule call fills the loads and temperatures of the point, and the event then
        // builds its cycle from them, so the two calls cannot change places.
        ZTools::PointLoadData data;
        ZTools::EventTemperatures temperatures;
        schedule->GenerateCycles(step, front, point, *growthData, *growthParams, materials.get(), data,
                                 temperatures);
        // The listed events are the schedule's own leaves: generating a cycle
        // changes only the event's working state, as in a growth run.
        auto* event = const_cast<ZTools::LoadEvent*>(events[eventIndex.value].second);
        event->GenerateCycles(cycle, 0.0, data, temperatures, 0, *growthParams);
    } catch (const std::exception&) {
        // A point whose loads cannot be generated (a load step the results do
        // not hold) shows no values rather than ending the program.
        cycle = EventCycle();
    }
    return cycle;
}

// ---------------------------------------------------------------- the dialog

FXDEFMAP(KsGrowthDialog) KsGrowthDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsGrowthDialog::ID_CREATE_FILE, KsGrowthDialog::onCmdCreateFile),
};
// Only the button of the export page is handled here; paint and tab messages go on to the map of
// the base class.
FXIMPLEMENT(KsGrowthDialog, KsGrowthDialogBase, KsGrowthDialogMap, ARRAYNUMBER(KsGrowthDialogMap))

KsGrowthDialog::KsGrowthDialog(FXComposite* parent, FXTopWindow* topLevel, const Z3DView::ViewState& state,
                               CrackGrowthData* data, const EventList& eventList, ZTools::GrowthParams* params,
                               const Units* units, const ZTools::ModelMaterials* givenMaterials,
                               const DisplayObject& shown, std::unique_ptr<KsGrowthDialogWriteCallback> callback,
                               FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                               FXint padRight)
    : KsGrowthDialogBase(parent, state, data, eventList, params, units, givenMaterials, shown, options, x, y, width,
                         height, padLeft, padRight),
      writeCallback(std::move(callback))
{
    plotManager.closeWindow = topLevel;
    plotManager.closeByAccept = true;
    // Export as .png and .jpg, Close, Swap A-B, Legend, the two axes and Labels.
    plotManager.BuildMenus(this, 0x1 | 0x2 | 0x8 | 0x100 | 0x400 | 0x10000 | 0x20000 | 0x40000);
    // Must run before the plots, the table and the export page are made, since they are placed in
    // the page frames it creates.
    BuildLayout();
    currentPage = 0;
    // The legends must stand in the order in which UpdatePage adds the curves. For the range page
    // that is the equivalent value first and then the three modes.
    kLegends = List<String>{String("$\\KI$"), String("$\\KII$"), String("$\\KIII$")};
    dkLegends = List<String>{String("$\\Delta K_{\\rm equiv}$"), String("$\\Delta K_{\\rm I}$"),
                             String("$\\Delta K_{\\rm II}$"), String("$\\Delta K_{\\rm III}$")};
    keqLegends = List<String>{String("$\\Kmax^{\\rm equiv}"), String("$\\Kmin^{\\rm equiv}")};
    dkthLegends = List<String>{String("$\\Delta K_{\\rm th}")};
    rLegends = List<String>{String("$R")};
    tempLegends = List<String>{String("${\\rm Temperature}")};

    // What the nine plots have in common is set once; each plot then gets a copy with its own
    // label, title and legend flag.
    Z3DMXYPlot::Settings settings;
    const String face = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = face;
    settings.labelFont = face;
    settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
    settings.xLabel = String(UiText("normalized distance along front"));
    // The x axis is the normalized position on the front, and its ends get the same letters A and
    // B that DrawFront places at the ends in the 3-D view.
    settings.valueLabels.Append(ZTools::Pair<double, String>{0.0, String("A")});
    settings.valueLabels.Append(ZTools::Pair<double, String>{1.0, String("B")});
    settings.valueLabelColor = FXRGB(200, 0, 0);
    const char* const titles[kPlotPages] = {"Maximum stress intensity factor",
                                            "Minimum stress intensity factor",
                                            "Stress intensity factor range",
                                            "Equivalent stress intensity factor",
                                            "Static stress intensity factor",
                                            "Hold stress intensity factor",
                                            "Threshold stress intensity factor range",
                                            "Stress ratio",
                                            "Temperature"};
    for (int i = 0; i < kPlotPages; ++i) {
        auto* sunken = new FXHorizontalFrame(pageFrames[i], FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X |
                                                                LAYOUT_FILL_Y,
                                             0, 0, 0, 0, 0, 0, 0, 0);
        Z3DMXYPlot::Settings own = settings;
        own.yLabel = yLabels[i];
        own.titles.Append(String(UiText(titles[i])));
        // The pages from PAGE_KTH on show a single curve, so a legend would tell nothing.
        if (i >= PAGE_KTH)
            own.flags &= ~Z3DMXYPlot::SHOW_LEGEND;
        plots[i] = new Z3DMXYPlot(sunken, own, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // The plot manager addresses a plot by the number returned here, which is kept per page
        // for OnPageChanged.
        pagePlots[i] = plotManager.AddPlot(plots[i]);
        // Appended in the order in which BuildLayout made the tabs, with the table and export
        // pages following below; onCmdTabBook relies on that order.
        pageNumbers.Append(i);
    }

    int rows = 0;
    // Both counts are tested first because index -1 asks for the last growth step. The first size
    // of the table is taken from the first front of that step.
    if (growthData && growthData->steps.Count() > 0 && growthData->steps[-1].fronts.Count() > 0)
        rows = growthData->steps[-1].fronts[0].points.Count();
    table = new Z3DOutputTable(pageFrames[PAGE_TABLE], LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table->setTableSize(rows, 7);
    table->setVisibleRows(18);
    table->setVisibleColumns(4);
    pageNumbers.Append(PAGE_TABLE);

    BuildExportPage(pageFrames[PAGE_EXPORT]);
    pageNumbers.Append(PAGE_EXPORT);
    // The export starts with tabs as delimiter and with Kmax, Kmin and DK ticked; the buttons are
    // already bound to the values at this point.
    delimiter.Set(0);
    exportKmax.Set(true);
    exportKmin.Set(true);
    exportDK.Set(true);
    for (ZTools::ObsValue<bool>* off : {&exportKeq, &exportKstatic, &exportKhold, &exportKth, &exportR, &exportTemp,
                                        &exportCoords, &exportAxes, &reverseOrder})
        off->Set(false);
}

// The base destructor deletes the children as well, but it runs only after the members of this
// class are destroyed, which is too late for the buttons bound to them.
KsGrowthDialog::~KsGrowthDialog()
{
    // The export page's buttons observe the switches below: they go first.
    DeleteChildren(this);
}

void KsGrowthDialog::BuildExportPage(FXComposite* page)
{
    auto* row = new FXHorizontalFrame(page, LAYOUT_FILL_X);
    auto* column = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* delimiters = new FXGroupBox(column, UiLabel("Delimiters"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE |
                                                                         LAYOUT_FILL_X);
    auto* radios = new FXHorizontalFrame(delimiters, 0);
    // The radio values 0, 1 and 2 are positions only; ExportFlags translates them into the
    // delimiter bits.
    new Z3DRadioButtonObs(&delimiter, 0, radios, UiLabel("Tabs"));
    new Z3DRadioButtonObs(&delimiter, 1, radios, UiLabel("Spaces"));
    new Z3DRadioButtonObs(&delimiter, 2, radios, UiLabel("Commas"));
    auto* content = new FXGroupBox(column, UiLabel("Content"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE |
                                                                   LAYOUT_FILL_X);
    auto* checks = new FXVerticalFrame(content, 0);
    const struct {
        const char* label;
        ZTools::ObsValue<bool>* value;
    } switches[] = {
        {"Kmax", &exportKmax},   {"Kmin", &exportKmin},          {"DK", &exportDK},
        {"Keq", &exportKeq},     {"Kstatic", &exportKstatic},    {"Khold", &exportKhold},
        {"Kth", &exportKth},     {"R", &exportR},                {"Temperature", &exportTemp},
        {"front coordinates", &exportCoords}, {"front coordinate axes", &exportAxes},
    };
    for (const auto& entry : switches) {
        auto* button = new Z3DCheckButtonObs(entry.value, checks, UiLabel(entry.label));
        // These three boxes are remembered so that UpdatePage can switch them off for an event
        // that has no such values.
        if (entry.value == &exportKstatic)
            staticBox = button;
        else if (entry.value == &exportKhold)
            holdBox = button;
        else if (entry.value == &exportTemp)
            tempBox = button;
    }
    // An empty frame of fixed width keeps the options apart from the column on the left.
    new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 50, 1);
    auto* optionsBox = new FXGroupBox(row, UiLabel("Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RIDGE);
    new Z3DCheckButtonObs(&reverseOrder, optionsBox, UiLabel("Reverse order"));
    new FXButton(page, UiLabel("Create file"), nullptr, this, ID_CREATE_FILE,
                 FXuint(BUTTON_NORMAL) | LAYOUT_LEFT);
}

void KsGrowthDialog::create()
{
    // The windows must exist before the lists and the view are worked on.
    KsGrowthDialogBase::create();
    // From here on OnChange passes changes through, including those made by the list fills below.
    created = true;
    currentPage = 0;
    plotManager.SetCurrentPlot(pagePlots[0]);
    FillFrontList();
    FillEventList();
    // A view target at exactly 0, 0, 0 is taken as a view that has not been set yet.
    const Trivex& target = viewState.current.target;
    if (target.x == 0.0 && target.y == 0.0 && target.z == 0.0)
        optPanel->ResetView(true);
    // Called directly, since the page must be filled even when none of the selectors has changed.
    UpdatePage();
    DrawFront(ChosenStep(), frontIndex.value);
}

void KsGrowthDialog::OnLoadEventChanged(int, int)
{
    DrawFront(ChosenStep(), frontIndex.value);
    UpdatePage();
}

void KsGrowthDialog::OnCrackFrontChanged(int, int)
{
    DrawFront(ChosenStep(), frontIndex.value);
    UpdatePage();
}

void KsGrowthDialog::OnStepChanged(int, int)
{
    // Comes first because the new step may have fewer fronts: the index must be valid before the
    // front is drawn and the page is evaluated.
    UpdateFrontList();
    DrawFront(ChosenStep(), frontIndex.value);
    UpdatePage();
}

void KsGrowthDialog::OnPageChanged(int page)
{
    // Stored before UpdatePage, which reads it to decide what to fill. Only the page shown is ever
    // filled, so a newly opened one has to be filled here.
    currentPage = page;
    // The table and export pages have no plot: the plot commands are off there.
    plotManager.SetCurrentPlot(page < kPlotPages ? pagePlots[page] : -1);
    UpdatePage();
}

// Asks the current growth rate model for the threshold range at the stress ratio r; without a
// model the answer is 0.
double KsGrowthDialog::Threshold(double r, const EventCycle& cycle) const
{
    ZTools::CrackGrowthRate* rate = growthParams ? growthParams->CurrentGrowthRate() : nullptr;
    if (!rate)
        return 0.0;
    ZTools::RateContext context;
    // The flag tells the model whether a temperature was given at all, which the number alone
    // could not show.
    if (cycle.hasTemperature) {
        context.temperature = cycle.temperature;
        context.flags |= ZTools::RateContext::HAS_TEMPERATURE;
    }
    // The display units are handed to the model, which is why UpdatePage plots this result without
    // converting it.
    return rate->CyclesThreshold(r, displayUnits, &context);
}

namespace {

// Kmin': the equivalent minimum K, 0 when it is negative and closure is on.
double ClosedKmin(const EventCycle& cycle, bool closure)
{
    // With closure on, -5 becomes 0 and 3 stays 3; with closure off, -5 stays -5.
    return closure && cycle.keqMin < 0.0 ? 0.0 : cycle.keqMin;
}

double StressRatio(double kmin, const EventCycle& cycle)
{
    // A minimum of 10 with a maximum of 40 gives 0.25. A maximum of exactly 0 gives 0 instead of a
    // division by zero. Callers pass the minimum from ClosedKmin, so closure turns a negative
    // ratio from a negative minimum into 0 when the maximum is positive.
    return cycle.keqMax != 0.0 ? kmin / cycle.keqMax : 0.0;
}

} // namespace

// Evaluates the chosen front and fills the page shown, and brings the tabs in line with the event.
// On a plot page a front of 50 points takes 51 evaluations, as point 0 is also evaluated ahead for
// the tabs.
void KsGrowthDialog::UpdatePage()
{
    if (grabbed())
        ungrab();
    // Point 0 speaks for the whole front: it decides whether static, hold and temperature values
    // are offered.
    const EventCycle first = Evaluate(0);
    const auto enableIf = [](FXWindow* window, bool on) {
        if (!window)
            return;
        if (on)
            window->enable();
        else
            window->disable();
    };
    enableIf(staticTab, first.hasStatic);
    enableIf(holdTab, first.hasHold);
    enableIf(tempTab, first.hasTemperature);

    const bool closure = growthParams && growthParams->closureFlag;
    // Without growth parameters both units are the display units, so the conversion is between
    // equal units.
    const Units femUnits = growthParams ? growthParams->femUnits : displayUnits;
    const auto conv = [&](double value) { return femUnits.ConvertK(value, displayUnits); };

    if (currentPage >= 0 && currentPage < kPlotPages) {
        // The number of curves per page must match the curve indices used in the switch below and
        // the legends. The range page has 4: the equivalent value and three modes.
        const int curveCounts[kPlotPages] = {3, 3, 4, 2, 3, 3, 1, 1, 1};
        List<PlotCurvePoints> curves;
        // All curves are made before any point is added, because add reaches them by index. A
        // front without points thus still gives the right number of curves, all empty.
        for (int c = 0; c < curveCounts[currentPage]; ++c)
            curves.AppendDefault();
        const CrackFront* shown = FrontAt(growthData, ChosenStep(), frontIndex.value);
        const int count = shown ? shown->points.Count() : 0;
        for (int i = 0; i < count; ++i) {
            const double x = shown->points[i].NPos;
            const EventCycle cycle = Evaluate(i);
            const double kmin = ClosedKmin(cycle, closure);
            const double r = StressRatio(kmin, cycle);
            const auto add = [&](int c, double y) { curves[c].Append(ZTools::UPair<double>{x, y}); };
            const auto addModes = [&](int from, const Trivex& k) {
                add(from, conv(k.x));
                add(from + 1, conv(k.y));
                add(from + 2, conv(k.z));
            };
            switch (currentPage) {
            case PAGE_KMAX:
                addModes(0, cycle.kmax);
                break;
            case PAGE_KMIN:
                addModes(0, cycle.kmin);
                break;
            case PAGE_DK:
                // With a maximum of 30 and a minimum of -10 the equivalent range is 40, or 30 with
                // closure on. The three mode ranges in the next curves are plain differences that
                // closure does not touch.
                add(0, conv(cycle.keqMax - kmin));
                addModes(1, cycle.kmax - cycle.kmin);
                break;
            case PAGE_KEQ:
                add(0, conv(cycle.keqMax));
                add(1, conv(kmin));
                break;
            case PAGE_KSTATIC:
                addModes(0, cycle.kStatic);
                break;
            case PAGE_KHOLD:
                addModes(0, cycle.kHold);
                break;
            case PAGE_KTH:
                add(0, Threshold(r, cycle));
                break;
            case PAGE_R:
                // A ratio has no unit, so it is added without conversion.
                add(0, r);
                break;
            case PAGE_TEMP:
                add(0, femUnits.ConvertTemperature(cycle.temperature, displayUnits));
                break;
            default:
                break;
            }
        }
        const String kUnit = String(" \\ \\ ") + displayUnits.KLabelTex();
        String yTitle;
        // The three mode legends serve the pages that show modes only; the other pages replace
        // them in the switch.
        const List<String>* legends = &kLegends;
        switch (currentPage) {
        case PAGE_KMAX:
            yTitle = String("$K_{\\rm max}") + kUnit;
            break;
        case PAGE_KMIN:
            yTitle = String("$K_{\\rm min}") + kUnit;
            break;
        case PAGE_DK:
            yTitle = String("$\\Delta K") + kUnit;
            legends = &dkLegends;
            break;
        case PAGE_KEQ:
            yTitle = String("$K^{equiv}") + kUnit;
            legends = &keqLegends;
            break;
        case PAGE_KSTATIC:
            yTitle = String("$K_{\\rm static}") + kUnit;
            break;
        case PAGE_KHOLD:
            yTitle = String("$K_{\\rm hold}") + kUnit;
            break;
        case PAGE_KTH:
            yTitle = String("$\\Delta K_{\\rm th}") + kUnit;
            legends = &dkthLegends;
            break;
        case PAGE_R:
            yTitle = String("$R");
            legends = &rLegends;
            break;
        // Of the plot pages only the temperature is left for this case.
        default:
            yTitle = String(UiText("${\\rm Temperature} \\ \\ ")) + displayUnits.TemperatureLabelTex();
            legends = &tempLegends;
            break;
        }
        // No plot is named here: the data go to the manager's current plot, so create and
        // OnPageChanged must select it before they call UpdatePage.
        plotManager.SetPlotData(curves, String(UiText("normalized distance along front")), yTitle, *legends);
    } else if (currentPage == PAGE_TABLE) {
        List<String> names;
        List<List<double>> values;
        TableColumns(names, values);
        table->SetData(values, names);
        // Normalized positions read best with four decimals.
        for (int r = 0; values.Count() > 0 && r < values[0].Count(); ++r)
            table->setItemText(r, 0, String::Format("%.4f", values[0][r]).CStr());
    } else if (currentPage == PAGE_EXPORT) {
        enableIf(staticBox, first.hasStatic);
        enableIf(holdBox, first.hasHold);
        enableIf(tempBox, first.hasTemperature);
    }
}

// Builds the table column by column, with one entry per point of the front. There are 18 columns,
// and 25 when the event has static, hold and temperature values.
void KsGrowthDialog::TableColumns(List<String>& names, List<List<double>>& columns) const
{
    names.Clear();
    columns.Clear();
    const EventCycle first = Evaluate(0);
    names.Append(String(UiText("N Coord")));
    for (const char* name : {"Kmax_I", "Kmax_II", "Kmax_III", "Kmin_I", "Kmin_II", "Kmin_III", "DK_equiv", "DK_I",
                             "DK_II", "DK_III", "Kmax_equiv", "Kmin_equiv"})
        names.Append(String(name));
    // The tests on point 0 that add names here must match the ones that put values below, in the
    // same order, or values would land under the wrong names.
    if (first.hasStatic)
        for (const char* name : {"Kstat_I", "Kstat_II", "Kstat_III"})
            names.Append(String(name));
    if (first.hasHold)
        for (const char* name : {"Khold_I", "Khold_II", "Khold_III"})
            names.Append(String(name));
    names.Append(String("Kth"));
    names.Append(String("R"));
    if (first.hasTemperature)
        names.Append(String("Temp"));
    for (const char* name : {"X", "Y", "Z"})
        names.Append(String(name));
    // One column per name must exist before the rows are added, since put reaches the columns by
    // index.
    for (int c = 0; c < names.Count(); ++c)
        columns.AppendDefault();

    const bool closure = growthParams && growthParams->closureFlag;
    const CrackFront* shown = FrontAt(growthData, ChosenStep(), frontIndex.value);
    const int count = shown ? shown->points.Count() : 0;
    for (int i = 0; i < count; ++i) {
        const FrontPoint& point = shown->points[i];
        const EventCycle cycle = Evaluate(i);
        const double kmin = ClosedKmin(cycle, closure);
        const double r = StressRatio(kmin, cycle);
        // The counter starts again for each point and moves one column to the right with each put,
        // so the order of the calls is the order of the names.
        int c = 0;
        const auto put = [&](double value) { columns[c++].Append(value); };
        const auto putModes = [&](const Trivex& k) {
            put(k.x);
            put(k.y);
            put(k.z);
        };
        put(point.NPos);
        putModes(cycle.kmax);
        putModes(cycle.kmin);
        put(closure && cycle.kmin.x < 0.0 ? cycle.keqMax : cycle.keqMax - cycle.keqMin);
        putModes(cycle.kmax - cycle.kmin);
        put(cycle.keqMax);
        // This is the minimum after closure, while the three Kmin columns of the modes hold the
        // values as evaluated.
        put(kmin);
        // The columns follow point 0; a later point without a value of
        // its own shows the cell empty.
        if (first.hasStatic)
            putModes(cycle.hasStatic ? cycle.kStatic : Trivex(DBL_MAX, DBL_MAX, DBL_MAX));
        // Something is put in either case. Leaving a value out would shift the rest of the row to
        // the left and make the columns unequal in length.
        if (first.hasHold)
            putModes(cycle.hasHold ? cycle.kHold : Trivex(DBL_MAX, DBL_MAX, DBL_MAX));
        put(Threshold(r, cycle));
        put(r);
        if (first.hasTemperature)
            put(cycle.hasTemperature ? cycle.temperature : DBL_MAX);
        putModes(point.Coord);
    }
}

// Packs the choices of the export page into one word for the write callback. The three lowest bits
// name the delimiter, and just one of them is set; the bits from 8 on are independent switches.
// Tabs with Kmax, Kmin and DK give 2 + 8 + 16 + 32 = 58.
std::uint32_t KsGrowthDialog::ExportFlags() const
{
    std::uint32_t flags = 0;
    switch (delimiter.value) {
    case 1:
        flags = 1;
        break;
    case 2:
        flags = 4;
        break;
    // Tabs, the choice with value 0, are handled here, as would be any value without a radio
    // button.
    default:
        flags = 2;
        break;
    }
    const struct {
        const ZTools::ObsValue<bool>* value;
        std::uint32_t bit;
    } switches[] = {
        {&exportKmax, 8},     {&exportKmin, 16},     {&exportDK, 32},       {&exportKeq, 64},
        {&exportKstatic, 128}, {&exportKhold, 256},  {&exportKth, 512},     {&exportR, 1024},
        {&exportTemp, 2048},  {&exportCoords, 4096}, {&exportAxes, 8192},   {&reverseOrder, 16384},
    };
    for (const auto& entry : switches)
        if (entry.value->value)
            flags |= entry.bit;
    return flags;
}

long KsGrowthDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    String fileName;
    // A cancelled file dialog ends the command; 1 still reports the message as handled.
    if (!AskSaveFile(this, String("txt"), String(UiText("Crack front data")), fileName))
        return 1;
    if (writeCallback && growthParams) {
        // The options travel in the callback object and not as an argument, so they must be set
        // before Write is called.
        writeCallback->options = ExportFlags();
        // The writer gets the key stored with the event, not its position in the list, and 0 when
        // no event is selected.
        const int event = eventIndex.value >= 0 && eventIndex.value < events.Count()
                              ? events[eventIndex.value].first
                              : 0;
        // The step is passed as its number in the history, the front as an index counted from 0,
        // one less than the number shown in the selector.
        writeCallback->Write(fileName, ChosenStep(), frontIndex.value, event, *growthParams);
    }
    return 1;
}
