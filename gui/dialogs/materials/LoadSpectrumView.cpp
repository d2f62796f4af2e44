/*
 * Draws a load spectrum as a line through two points per cycle, with zooming, paging and an
 * explicit cycle range. SetSpectrum reduces the spectrum to runs, and points are worked out from
 * those runs by index only when a page is drawn. Button commands change level, window and start,
 * then call PlotPage and UpdateNavigation; the range widgets change observed values, and OnChange
 * leads on to PlotRange. Both paths end in ShowPoints, which fills `shown` and makes it the plot's
 * only curve.
 */
#include "gui/dialogs/materials/LoadSpectrumView.h"

#include "base/SettingsRegistry.h"
#include "gui/dialogs/materials/LoadingIcons.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/XYPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// SETTINGS/doublesize, read at the first view of the run.
bool DoubleSizePlot()
{
    static const bool doubled = ReadDoubleSizeSetting();
    return doubled;
}

// Stops at 10^18, because the loop multiplies no further once the value has passed 10^17. Callers
// double the result to get a window in points, and 2 * 10^18 still fits in 64 bits.
std::int64_t PowerOfTen(int exponent)
{
    std::int64_t value = 1;
    for (int i = 0; i < exponent && value <= 100000000000000000; ++i)
        value *= 10;
    return value;
}

// The range fields hold ints; a cycle beyond them shows as the largest.
int CycleField(std::int64_t cycle)
{
    // The comparison is made in 64 bits before the cast, so 3000000000 becomes 2147483647 and does
    // not wrap.
    return static_cast<int>(std::min<std::int64_t>(cycle, std::numeric_limits<int>::max()));
}

// Number of decimal digits.
int Digits(std::int64_t value)
{
    int digits = 1;
    // Zero skips the loop and counts as one digit; 250 goes to 25, then 2, and gives 3.
    // SetSpectrum takes the result as the highest zoom level, so it must never be below 1.
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

} // namespace

FXDEFMAP(LoadSpectrumView) LoadSpectrumViewMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_ZOOM_IN, LoadSpectrumView::onCmdZoomIn),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_ZOOM_OUT, LoadSpectrumView::onCmdZoomOut),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_PREVIOUS, LoadSpectrumView::onCmdPrevious),
    FXMAPFUNC(SEL_COMMAND, LoadSpectrumView::ID_NEXT, LoadSpectrumView::onCmdNext),
};

FXIMPLEMENT(LoadSpectrumView, FXVerticalFrame, LoadSpectrumViewMap, ARRAYNUMBER(LoadSpectrumViewMap))

LoadSpectrumView::LoadSpectrumView(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width,
                                   FXint height)
    : FXVerticalFrame(parent, options, x, y, width, height)
{
    FXApp* app = getApp();
    // FOX buttons do not delete their icons, so the view owns them and keeps them for as long as
    // the buttons exist.
    zoomInIcon = std::make_unique<Z3DGIFIcon>(app, kZoomInGif);
    zoomOutIcon = std::make_unique<Z3DGIFIcon>(app, kZoomOutGif);
    previousIcon = std::make_unique<Z3DGIFIcon>(app, kPreviousGif);
    nextIcon = std::make_unique<Z3DGIFIcon>(app, kNextGif);

    auto* tools = new FXHorizontalFrame(this, FXuint(FRAME_RAISED) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    const FXuint toolButton = FXuint(BUTTON_TOOLBAR) | FRAME_RAISED;
    zoomInButton = new FXButton(tools, FXString(), zoomInIcon.get(), this, ID_ZOOM_IN, toolButton, 0, 0, 0, 0, 2, 2,
                                2, 2);
    zoomOutButton = new FXButton(tools, FXString(), zoomOutIcon.get(), this, ID_ZOOM_OUT, toolButton, 0, 0, 0, 0, 2,
                                 2, 2, 2);
    previousButton = new FXButton(tools, FXString(), previousIcon.get(), this, ID_PREVIOUS, toolButton, 0, 0, 0, 0,
                                  2, 2, 2, 2);
    nextButton =
        new FXButton(tools, FXString(), nextIcon.get(), this, ID_NEXT, toolButton, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* range = new FXHorizontalFrame(tools, LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new Z3DCheckButtonObs(&rangeMode, range, UiLabel("Specify range  "), nullptr, 0,
                          FXuint(CHECKBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    const FXuint fieldOptions = FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y;
    auto* startLabel = new FXLabel(range, UiLabel("Start"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* startField = new Z3DIntFieldObs(&rangeStart, range, 10, nullptr, 0, fieldOptions);
    auto* endLabel = new FXLabel(range, UiLabel("End"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* endField = new Z3DIntFieldObs(&rangeEnd, range, 10, nullptr, 0, fieldOptions);

    auto* area = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* raised = new FXVerticalFrame(area, FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       4, 4, 4, 4);
    auto* sunken = new FXVerticalFrame(raised, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                       0, 0, 0, 0, 0);
    Z3DMXYPlot::Settings settings;
    const String face = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = face;
    settings.labelFont = face;
    settings.xLabel = String(UiText("cycle"));
    settings.yLabel = String(UiText("load"));
    settings.curveLineWidth = 1;
    const int scale = DoubleSizePlot() ? 2 : 1;
    plot = new Z3DMXYPlot(sunken, settings, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 512 * scale,
                          316 * scale);

    AddGroup(&zoomInEnabled)->AddWidget(zoomInButton);
    AddGroup(&zoomOutEnabled)->AddWidget(zoomOutButton);
    AddGroup(&previousEnabled)->AddWidget(previousButton);
    AddGroup(&nextEnabled)->AddWidget(nextButton);
    Z3DEnableGroupObs* rangeGroup = AddGroup(&rangeMode);
    for (FXWindow* widget : {static_cast<FXWindow*>(startLabel), static_cast<FXWindow*>(startField),
                             static_cast<FXWindow*>(endLabel), static_cast<FXWindow*>(endField)})
        rangeGroup->AddWidget(widget);
    zoomInEnabled.Set(true);
    zoomOutEnabled.Set(false);
    previousEnabled.Set(false);
    nextEnabled.Set(false);
    rangeMode.Set(false);
    rangeStart.Set(1);
    rangeEnd.Set(0);
    // The view observes only after the initial values are in, so setting them calls none of its
    // OnChange methods. The casts pick the observer base that fits the value's type.
    rangeMode.AddObserver(static_cast<ZTools::BoolObserver*>(this), -1);
    rangeStart.AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    rangeEnd.AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
}

// The bound widgets and the enable groups observe the view's own values:
// the widgets and groups go first.
LoadSpectrumView::~LoadSpectrumView()
{
    rangeMode.RemoveObserver(static_cast<ZTools::BoolObserver*>(this));
    rangeStart.RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    rangeEnd.RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    // Members are destroyed after this body, and the base class would delete the child widgets
    // later still, when the values they are bound to are gone. Both are therefore removed here by
    // hand.
    enableGroups.Clear();
    DeleteChildren(this);
}

Z3DEnableGroupObs* LoadSpectrumView::AddGroup(ZTools::ObsValue<bool>* value)
{
    // The list owns the group. The returned pointer stays good when the list grows, since only the
    // unique_ptr moves.
    enableGroups.Append(std::make_unique<Z3DEnableGroupObs>(value));
    return enableGroups[-1].get();
}

// Lays the ranges end to end as runs: counts of 3, 0 and 5 start at cycles 0, 3 and 4 and make 9
// cycles, or 18 points. Every run has at least one cycle, so firstCycle rises strictly, which the
// search in RunOf relies on.
void LoadSpectrumView::SetSpectrum(const ZTools::LoadSpectrum& given)
{
    spectrum = given;
    spectrum.current = 0;
    spectrum.currentCount = 0;
    runs.Clear();
    cycleCount = 0;
    for (const ZTools::LoadSpectrum::SpectrumItem& range : spectrum.ranges) {
        // A count of 1 or less is one cycle, as the spectrum's own walk takes it.
        Run run;
        run.firstCycle = cycleCount;
        run.cycles = std::max(range.count, 1);
        run.minScale = range.minScale;
        run.maxScale = range.maxScale;
        runs.Append(run);
        cycleCount += run.cycles;
    }
    // The first window is the exact point count, not a power of ten. With 250 cycles it is 500
    // points at level 3; zooming in gives 200 points at level 2, and zooming out again gives 2000,
    // which still covers everything.
    window = PointCount();
    // Without cycles there is nothing to page through: one level, both zooms off.
    level = maxLevel = Digits(cycleCount);
    start = 0;
    PlotPage();
    UpdateNavigation();
}

LoadSpectrumView::Point LoadSpectrumView::PointAt(std::int64_t index) const
{
    const Run& run = runs[RunOf(index)];
    const std::int64_t cycle = index / 2;
    if (index % 2 == 0)
        return {static_cast<double>(cycle) + 0.5, run.minScale};
    return {static_cast<double>(cycle) + 1.0, run.maxScale};
}

// Finds the last run that starts at or before the point's cycle. There must be at least one run,
// as the result for an empty list is 0, which is no valid index.
int LoadSpectrumView::RunOf(std::int64_t index) const
{
    const std::int64_t cycle = index / 2;
    int lo = 0;
    int hi = runs.Count() - 1;
    while (lo < hi) {
        // Rounded up because lo may be set to mid: with lo 0 and hi 1, rounding down would give 0
        // again and the loop would not end.
        const int mid = lo + (hi - lo + 1) / 2;
        if (runs[mid].firstCycle <= cycle)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void LoadSpectrumView::CollectAll(std::int64_t first, std::int64_t end)
{
    int run = first < end ? RunOf(first) : 0;
    for (std::int64_t i = first; i < end; ++i) {
        // Needs no check against the end of the list, since ShowPoints cuts `end` to the point
        // count.
        while (i / 2 >= runs[run].firstCycle + runs[run].cycles)
            ++run;
        const std::int64_t cycle = i / 2;
        if (i % 2 == 0)
            shown.Append({static_cast<double>(cycle) + 0.5, runs[run].minScale});
        else
            shown.Append({static_cast<double>(cycle) + 1.0, runs[run].maxScale});
    }
}

// Looks at no more than two points per run in a slice, so a run of millions costs no more than a
// short one. The span must not be empty; ShowPoints comes here only with more than kMaxDrawnPoints
// points.
void LoadSpectrumView::CollectExtremes(std::int64_t first, std::int64_t end)
{
    // Two points kept free for the page's own ends.
    const std::int64_t slices = kMaxDrawnPoints / 2 - 1;
    // Rounded up to keep within 8191 slices: 20000 points give a width of 3 and 6667 slices. Two
    // points per slice plus the page's two ends then make at most 16384.
    const std::int64_t width = (end - first + slices - 1) / slices;
    int run = RunOf(first);
    shown.Append(PointAt(first));
    for (std::int64_t sliceStart = first; sliceStart < end; sliceStart += width) {
        const std::int64_t sliceEnd = std::min(end, sliceStart + width);
        std::int64_t lowIndex = -1;
        std::int64_t highIndex = -1;
        double low = 0.0;
        double high = 0.0;
        // Within a run the first minimum is its first even point, the first
        // maximum its first odd point; earlier points win ties.
        for (int k = run; k < runs.Count() && 2 * runs[k].firstCycle < sliceEnd; ++k) {
            const std::int64_t from = std::max(sliceStart, 2 * runs[k].firstCycle);
            const std::int64_t to = std::min(sliceEnd, 2 * (runs[k].firstCycle + runs[k].cycles));
            for (std::int64_t i = from; i < to && i < from + 2; ++i) {
                const double y = i % 2 == 0 ? runs[k].minScale : runs[k].maxScale;
                if (lowIndex < 0 || y < low) {
                    low = y;
                    lowIndex = i;
                }
                if (highIndex < 0 || y > high) {
                    high = y;
                    highIndex = i;
                }
            }
        }
        // Appending in index order keeps x rising along the line. The two tests avoid duplicates:
        // the first point is already in, and a slice of one point or of equal values has the same
        // index for both extremes.
        const std::int64_t earlier = std::min(lowIndex, highIndex);
        const std::int64_t later = std::max(lowIndex, highIndex);
        if (earlier != first)
            shown.Append(PointAt(earlier));
        if (later != earlier)
            shown.Append(PointAt(later));
        // Moves on to the run that holds sliceEnd, where the next slice begins; a run that reaches
        // past the slice is kept.
        while (run + 1 < runs.Count() && 2 * runs[run + 1].firstCycle <= sliceEnd)
            ++run;
    }
    // The line ends where the page does, not at its last slice's extremes.
    if (shown[-1] != PointAt(end - 1))
        shown.Append(PointAt(end - 1));
}

void LoadSpectrumView::ShowPoints(std::int64_t first, std::int64_t count)
{
    shown.Clear();
    first = std::max<std::int64_t>(first, 0);
    // A count past the last point is cut short, and a start beyond it leaves an empty span and so
    // no curve.
    const std::int64_t end = std::min(first + count, PointCount());
    if (end - first > kMaxDrawnPoints)
        CollectExtremes(first, end);
    else
        CollectAll(first, end);
    Z3DMXYPlot::Curve curve;
    curve.flags = Z3DMXYPlot::OWN_LOOK;
    curve.color = FXRGB(0, 0, 170);
    curve.lineWidth = plot->curveLineWidth;
    curve.points = shown;
    plot->curves.Clear();
    if (curve.points.Count() > 0)
        plot->curves.Append(curve);
    plot->UpdateLayout();
    plot->PlaceItems();
    plot->update();
}

void LoadSpectrumView::Show(std::int64_t first, std::int64_t count, double lo, double hi)
{
    // Changing a copy of the current settings keeps fonts and labels. The x limits are fixed to
    // the page, while the y limits are released so that they are not held from an earlier page.
    Z3DMXYPlot::Settings settings = plot->settings;
    settings.flags |= Z3DMXYPlot::Settings::FIXED_X_MIN | Z3DMXYPlot::Settings::FIXED_X_MAX;
    settings.flags &= ~(Z3DMXYPlot::Settings::FIXED_Y_MIN | Z3DMXYPlot::Settings::FIXED_Y_MAX);
    settings.xMin = lo;
    settings.xMax = lo == 0.0 && hi > autoXMax ? autoXMax : hi;
    plot->SetSettings(settings);
    ShowPoints(first, count);
}

void LoadSpectrumView::PlotPage()
{
    // The last page may be short: 250 cycles at 200 points per page leave 100 points from start
    // 400, while the axis still runs from 200 to 300.
    const std::int64_t count = std::max<std::int64_t>(0, std::min(window, PointCount() - start));
    // The first display leaves the x axis to the plot and reads back the maximum it chose. Both
    // plotted and autoXMax must be set before the range fields, whose change leads through
    // OnChange and PlotRange to Show.
    if (!plotted) {
        ShowPoints(start, count);
        plotted = true;
        autoXMax = plot->axes.x.viewMax;
        // The view observes both: the first display ends as the range plot
        // of cycles 1 to count / 2.
        rangeStart.Set(1);
        rangeEnd.Set(CycleField(count / 2));
        return;
    }
    Show(start, count, static_cast<double>(start / 2), static_cast<double>((start + window) / 2));
}

void LoadSpectrumView::PlotRange()
{
    std::int64_t lo = std::min(rangeStart.value, rangeEnd.value);
    std::int64_t hi = std::max(rangeStart.value, rangeEnd.value);
    lo = std::max<std::int64_t>(lo, 1);
    hi = std::min(hi, Cycles());
    // Fields count cycles from 1, points count from 0: cycles 3 to 5 are 6 points from index 4, on
    // an axis from 2 to 5. A range wholly outside the spectrum ends with hi below lo and shows no
    // points.
    const std::int64_t count = hi >= lo ? 2 * (hi - lo + 1) : 0;
    Show(2 * lo - 2, count, static_cast<double>(lo - 1), static_cast<double>(hi));
}

void LoadSpectrumView::UpdateNavigation()
{
    zoomInEnabled.Set(level != 1);
    zoomOutEnabled.Set(level != maxLevel);
    nextEnabled.Set(start + window < PointCount());
    previousEnabled.Set(start > 0);
}

void LoadSpectrumView::OnChange(int, int)
{
    if (plotted)
        PlotRange();
}

// Range mode switches the page buttons off but leaves level, window and start alone, so leaving it
// brings back the same page.
void LoadSpectrumView::OnChange(bool on, int)
{
    if (on) {
        zoomInEnabled.Set(false);
        zoomOutEnabled.Set(false);
        previousEnabled.Set(false);
        nextEnabled.Set(false);
        PlotRange();
        return;
    }
    PlotPage();
    UpdateNavigation();
}

long LoadSpectrumView::onCmdZoomIn(FXObject*, FXSelector, void*)
{
    if (level <= 1)
        return 1;
    --level;
    // start can stay as it is: each window is ten times the next smaller one, so a multiple of the
    // old window is also a multiple of the new.
    window = 2 * PowerOfTen(level);
    PlotPage();
    UpdateNavigation();
    return 1;
}

long LoadSpectrumView::onCmdZoomOut(FXObject*, FXSelector, void*)
{
    if (level >= maxLevel)
        return 1;
    ++level;
    window = 2 * PowerOfTen(level);
    // Rounds down to a multiple of the wider window, so that the new page still contains the old
    // page's start. From start 260 at 20 points, zooming out gives window 200 and start 200.
    start = start / window * window;
    PlotPage();
    UpdateNavigation();
    return 1;
}

long LoadSpectrumView::onCmdPrevious(FXObject*, FXSelector, void*)
{
    if (start <= 0)
        return 1;
    start = std::max<std::int64_t>(0, start - window);
    PlotPage();
    UpdateNavigation();
    return 1;
}

long LoadSpectrumView::onCmdNext(FXObject*, FXSelector, void*)
{
    // The counterpart of the test for nextEnabled; a command that arrives on the last page counts
    // as handled and changes nothing.
    if (start + window >= PointCount())
        return 1;
    start += window;
    PlotPage();
    UpdateNavigation();
    return 1;
}
