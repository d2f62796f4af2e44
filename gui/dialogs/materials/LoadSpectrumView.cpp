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

int PowerOfTen(int exponent)
{
    int value = 1;
    for (int i = 0; i < exponent && value <= 100000000; ++i)
        value *= 10;
    return value;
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
    enableGroups.Clear();
    DeleteChildren(this);
}

Z3DEnableGroupObs* LoadSpectrumView::AddGroup(ZTools::ObsValue<bool>* value)
{
    enableGroups.Append(std::make_unique<Z3DEnableGroupObs>(value));
    return enableGroups[-1].get();
}

void LoadSpectrumView::SetSpectrum(const ZTools::LoadSpectrum& given)
{
    spectrum = given;
    points.Clear();
    spectrum.current = 0;
    spectrum.currentCount = 0;
    for (int cycle = 0; spectrum.current >= 0 && spectrum.current < spectrum.ranges.Count(); ++cycle) {
        const ZTools::LoadSpectrum::SpectrumItem& range = spectrum.ranges[spectrum.current];
        points.Append({cycle + 0.5, range.minScale});
        points.Append({cycle + 1.0, range.maxScale});
        spectrum.Advance();
    }
    window = points.Count();
    const int cycles = Cycles();
    // Without cycles there is nothing to page through: one level, both zooms off.
    level = maxLevel = cycles > 0 ? static_cast<int>(std::floor(std::log10(static_cast<double>(cycles)))) + 1 : 1;
    start = 0;
    PlotPage();
    UpdateNavigation();
}

void LoadSpectrumView::ShowPoints(int first, int count)
{
    shown.Clear();
    Z3DMXYPlot::Curve curve;
    curve.flags = Z3DMXYPlot::OWN_LOOK;
    curve.color = FXRGB(0, 0, 170);
    curve.lineWidth = plot->curveLineWidth;
    for (int i = std::max(first, 0); i < first + count && i < points.Count(); ++i) {
        shown.Append(points[i]);
        curve.points.Append(points[i]);
    }
    plot->curves.Clear();
    if (curve.points.Count() > 0)
        plot->curves.Append(curve);
    plot->UpdateLayout();
    plot->PlaceItems();
    plot->update();
}

void LoadSpectrumView::Show(int first, int count, double lo, double hi)
{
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
    const int count = std::max(0, std::min(window, points.Count() - start));
    if (!plotted) {
        ShowPoints(start, count);
        plotted = true;
        autoXMax = plot->axes.x.viewMax;
        // The view observes both: the first display ends as the range plot
        // of cycles 1 to count / 2.
        rangeStart.Set(1);
        rangeEnd.Set(count / 2);
        return;
    }
    Show(start, count, static_cast<double>(start / 2), static_cast<double>((start + window) / 2));
}

void LoadSpectrumView::PlotRange()
{
    int lo = std::min(rangeStart.value, rangeEnd.value);
    int hi = std::max(rangeStart.value, rangeEnd.value);
    lo = std::max(lo, 1);
    hi = std::min(hi, Cycles());
    const int count = hi >= lo ? 2 * (hi - lo + 1) : 0;
    Show(2 * lo - 2, count, static_cast<double>(lo - 1), static_cast<double>(hi));
}

void LoadSpectrumView::UpdateNavigation()
{
    zoomInEnabled.Set(level != 1);
    zoomOutEnabled.Set(level != maxLevel);
    nextEnabled.Set(start + window < points.Count());
    previousEnabled.Set(start > 0);
}

void LoadSpectrumView::OnChange(int, int)
{
    if (plotted)
        PlotRange();
}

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
    start = start / window * window;
    PlotPage();
    UpdateNavigation();
    return 1;
}

long LoadSpectrumView::onCmdPrevious(FXObject*, FXSelector, void*)
{
    if (start <= 0)
        return 1;
    start = std::max(0, start - window);
    PlotPage();
    UpdateNavigation();
    return 1;
}

long LoadSpectrumView::onCmdNext(FXObject*, FXSelector, void*)
{
    if (start + window >= points.Count())
        return 1;
    start += window;
    PlotPage();
    UpdateNavigation();
    return 1;
}
