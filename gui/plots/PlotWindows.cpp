#include "gui/plots/PlotWindows.h"

#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "gui/framework/TopLevels.h"
#include "gui/plots/XYPlot.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

Z3DMXYPlot::Settings WindowSettings(const String& xTitle, const String& yTitle, const String& title)
{
    Z3DMXYPlot::Settings settings;
    const String face = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = face;
    settings.labelFont = face;
    settings.xLabel = xTitle;
    settings.yLabel = yTitle;
    if (title.Length() > 0)
        settings.titles.Append(title);
    return settings;
}

// Style 3 line and symbols, 2 symbols only, 0 a plain line.
int CurveStyle(bool line, bool symbols)
{
    if (!symbols)
        return 0;
    return line ? 3 : 2;
}

void Run(FXApp* app, const Z3DMXYPlot::Settings& settings, const List<Z3DMXYPlot::Curve>& curves)
{
    Z3DModalTopLevel window(app, FXString(ZTools::TextCatalog::Instance().TranslateC("XY Plot")),
                            DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new Z3DMXYPlot(window.content, settings, curves, nullptr, 0, FRAME_SUNKEN | FRAME_THICK);
    window.execute(PLACEMENT_CURSOR);
}

} // namespace

void ShowPlotWindow(FXApp* app, const PlotPoints& points, const String& xTitle, const String& yTitle,
                    const String& title, bool logX, bool logY)
{
    Z3DMXYPlot::Settings settings = WindowSettings(xTitle, yTitle, title);
    if (logX)
        settings.flags |= PlotAxisSettings::LOG_X;
    if (logY)
        settings.flags |= PlotAxisSettings::LOG_Y;
    Z3DMXYPlot::Curve curve;
    curve.points = points;
    Run(app, settings, List<Z3DMXYPlot::Curve>{curve});
}

void ShowTwoCurvePlotWindow(FXApp* app, const PlotPoints& first, bool firstLine, bool firstSymbols,
                            const PlotPoints& second, bool secondLine, bool secondSymbols, const String& xTitle,
                            const String& yTitle, const String& title)
{
    List<Z3DMXYPlot::Curve> curves;
    Z3DMXYPlot::Curve curve;
    curve.points = first;
    curve.style = CurveStyle(firstLine, firstSymbols);
    curves.Append(curve);
    if (second.Count() > 0) {
        Z3DMXYPlot::Curve other;
        other.points = second;
        other.style = CurveStyle(secondLine, secondSymbols);
        curves.Append(other);
    }
    Run(app, WindowSettings(xTitle, yTitle, title), curves);
}
