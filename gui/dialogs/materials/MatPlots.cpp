/*
 * Turns one plot request and a borrowed growth model into log-log growth-rate curves, and redraws
 * them whenever an observed option changes. A change reaches one of the OnChange handlers, which
 * call Redraw; that rebuilds the curves, legends and title lines through ComputeCurves and hands
 * them to the plot widget. ComputeCurves picks a builder by plot kind, and each builder checks its
 * ranges, prepares parallel lists and passes them to AddFamily, which queries the model. The
 * member lists are work space: after a refused request they no longer match what the plot shows.
 */
#include "gui/dialogs/materials/MatPlots.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/Icons.h"
#include "gui/framework/UiText.h"
#include "gui/plots/XYPlot.h"
#include "records/CrackGrowthRate.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;
using ZTools::Units;

namespace {

// A unit label without its parentheses: "(MPa)" gives "MPa"; "" stays "".
String BareUnitName(const String& label)
{
    // The size test comes first because front() and back() must not be called on an empty string.
    std::string text = label.CStr();
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')')
        text = text.substr(1, text.size() - 2);
    return String(text.c_str());
}

// The format has to consume exactly one double. Text beyond 127 characters is cut, and snprintf
// still terminates it.
String MatPlotText(const char* format, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return String(text);
}

// Here the format takes the double first and then the unit as a string, as in "%.0f %s"; the order
// of the arguments is fixed.
String MatPlotText(const char* format, double value, const String& unit)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value, unit.CStr());
    return String(text);
}

// n values from a to b, the first a and the last b.
List<double> EvenlySpacedValues(double a, double b, int n)
{
    // For a = 0, b = 0.5 and n = 4 the values are 0, 0.1667, 0.3333 and 0.5. With n = 1 the
    // division by n - 1 would be by zero, so a alone is returned; n = 0 gives an empty list.
    List<double> values;
    for (int i = 0; i < n; ++i)
        values.Append(n > 1 ? a + double(i) / double(n - 1) * (b - a) : a);
    return values;
}

// Asked for again at every redraw instead of being kept in the panel.
String MatPlotFont()
{
    return ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
}

} // namespace

// The Kelvin range is the default range shifted by 273 (1400 becomes 1673). The Fahrenheit one is
// rounded: 2500 F is about 1371 C. Celsius has no case of its own and takes the default.
UPair<double> DefaultTempRange(const Units& units)
{
    switch (units.Temperature()) {
    case Units::TEMP_F:
        return {0.0, 2500.0};
    case Units::TEMP_K:
        return {273.0, 1673.0};
    default:
        return {0.0, 1400.0};
    }
}

// The psi and ksi limits are the same stress, about 1034 MPa, and the Pa limit equals the default
// of 1000 when that is read as MPa.
double DefaultMaxYieldStress(const Units& units)
{
    switch (units.Stress()) {
    case Units::STR_PSI:
        return 150000.0;
    case Units::STR_KSI:
        return 150.0;
    case Units::STR_PA:
        return 1e9;
    default:
        return 1000.0;
    }
}

// ---------------------------------------------------------------- options

void MatPlotOptions::Reset()
{
    // The constructor of the options runs this as well, so the zeros in the member initialisers
    // last only until here.
    plotKind.Set(0);
    temperature.Set(0.0);
    rRatio.Set(0.0);
    // The stress defaults are meant in MPa, the stress unit stored at the end of this function.
    yieldStress.Set(215.0);
    useModelTemps.Set(false);
    severalTemps.Set(false);
    minTemp.Set(0.0);
    maxTemp.Set(1.0);
    tempLow.Set(0.0);
    tempHigh.Set(1.0);
    numTempCurves.Set(4);
    maxTempCurves.Set(4);
    minR.Set(0.0);
    maxR.Set(0.5);
    rLow.Set(-2.0);
    rHigh.Set(0.9);
    numRCurves.Set(4);
    maxRCurves.Set(4);
    minYs.Set(100.0);
    maxYs.Set(2000.0);
    ysLow.Set(0.0);
    ysHigh.Set(1e16);
    numYsCurves.Set(4);
    maxYsCurves.Set(4);
    // The word is completed in a local and stored once, so observers of the units hear one change
    // and not four half-finished ones.
    Units units;
    units.Set(Units::LengthField, Units::LEN_M);
    units.Set(Units::StressField, Units::STR_MPA);
    units.Set(Units::TemperatureField, Units::TEMP_C);
    units.Set(Units::TimeField, Units::TIME_SEC);
    plotUnits.Set(units);
}

// ---------------------------------------------------------------- plot panel

FXIMPLEMENT(MatPlotsNPanel, FXVerticalFrame, nullptr, 0)

MatPlotsNPanel::MatPlotsNPanel(FXComposite* parent, const ZTools::GrowthModelData* model, MatPlotOptions* options,
                               FXuint frameOptions)
    : FXVerticalFrame(parent, frameOptions), model(model), options(options)
{
    const bool doubled = ReadDoubleSizeSetting();
    const String font = MatPlotFont();
    String xTitle, yTitle;
    MakeAxisTitles(xTitle, yTitle);
    // A refused request can leave part of its curves behind, for example the R family when the
    // yield-stress family is then rejected. They are dropped so that the first plot starts empty;
    // the title lines stay.
    if (!ComputeCurves()) {
        curves.Clear();
        legends.Clear();
    }
    Z3DMXYPlot::Settings settings;
    settings.titles = textLines;
    settings.xLabel = xTitle;
    settings.yLabel = yTitle;
    settings.titleFont = font;
    settings.labelFont = font;
    settings.flags |= Z3DMXYPlot::Settings::LOG_X | Z3DMXYPlot::Settings::LOG_Y;
    List<Z3DMXYPlot::Curve> shown;
    for (int k = 0; k < curves.Count(); ++k) {
        Z3DMXYPlot::Curve curve;
        for (const UPair<double>& point : curves[k])
            curve.points.Append({point.first, point.second});
        // Legends run parallel to the curves but may be fewer: a single curve has none, and then
        // the legend stays off.
        if (k < legends.Count() && !legends[k].IsEmpty()) {
            curve.name = legends[k];
            settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
        }
        shown.Append(curve);
    }
    const int size = doubled ? 1024 : 512;
    plot = new Z3DMXYPlot(this, settings, shown, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, size, size);
    // Observing starts last because a change leads to Redraw, which uses the plot; before this
    // point it does not exist.
    Observe(true);
}

// The options outlive the panel and hold pointers to it, so the registrations must go before the
// panel does.
MatPlotsNPanel::~MatPlotsNPanel()
{
    Observe(false);
}

// Adding and removing walk the same values, so a value added to one branch needs its counterpart
// in the other. The limits (tempLow, rHigh, maxRCurves and the like) are not observed: changing
// one of them alone does not redraw.
void MatPlotsNPanel::Observe(bool on)
{
    MatPlotOptions& o = *options;
    for (ZTools::ObsValue<int>* v : {&o.plotKind, &o.numTempCurves, &o.numRCurves, &o.numYsCurves}) {
        if (on)
            v->AddObserver(this, -1);
        else
            v->RemoveObserver(this);
    }
    for (ZTools::ObsValue<double>* v :
         {&o.temperature, &o.rRatio, &o.yieldStress, &o.minTemp, &o.maxTemp, &o.minR, &o.maxR, &o.minYs, &o.maxYs}) {
        if (on)
            v->AddObserver(this, -1);
        else
            v->RemoveObserver(this);
    }
    if (on) {
        o.useModelTemps.AddObserver(this, -1);
        o.plotUnits.AddObserver(this, -1);
    } else {
        o.useModelTemps.RemoveObserver(this);
        o.plotUnits.RemoveObserver(this);
    }
}

// The handlers ignore the value and the id, since Redraw reads the whole request from the options.
// That is why one id, -1, serves all registrations.
void MatPlotsNPanel::OnChange(int, int)
{
    Redraw();
}

void MatPlotsNPanel::OnChange(double, int)
{
    Redraw();
}

void MatPlotsNPanel::OnChange(bool, int)
{
    Redraw();
}

void MatPlotsNPanel::OnChange(const Units&, int, const Units&)
{
    Redraw();
}

// The unit labels lose their own parentheses because each title puts one pair around the whole
// compound unit.
void MatPlotsNPanel::MakeAxisTitles(String& xTitle, String& yTitle) const
{
    const Units& units = options->plotUnits.value;
    const String length = BareUnitName(units.LengthLabel());
    const String stress = BareUnitName(units.StressLabel());
    char text[256];
    // Only MP_CYCLES is tested; without it the titles are those of K and da/dt, whether or not
    // MP_TIME is set.
    if (options->flags & MP_CYCLES) {
        std::snprintf(text, sizeof text, "$\\DK \\ \\ {\\rm (%s \\sqrt{%s})}$", stress.CStr(), length.CStr());
        xTitle = String(text);
        std::snprintf(text, sizeof text, "$da/dN \\ \\ {\\rm (%s/cycle)}$", length.CStr());
        yTitle = String(text);
    } else {
        std::snprintf(text, sizeof text, "$K \\ \\ {\\rm (%s \\sqrt{%s})}$", stress.CStr(), length.CStr());
        xTitle = String(text);
        const String time = BareUnitName(units.TimeLabel());
        std::snprintf(text, sizeof text, "$da/dt \\ \\ {\\rm (%s/%s)}$", length.CStr(), time.CStr());
        yTitle = String(text);
    }
}

// The lists are emptied before anything is checked, so a false result means they are empty or
// incomplete and must not be drawn. The model's title goes in first, which keeps it above the
// lines the builders append.
bool MatPlotsNPanel::ComputeCurves()
{
    curves.Clear();
    legends.Clear();
    textLines.Clear();
    if (!model->title.IsEmpty())
        textLines.Append(model->title);
    try {
        switch (options->plotKind.value) {
        case 0:
            return ComputeSingleCurve();
        case 1:
            return ComputeTempCurves();
        case 2:
            return ComputeFamilyCurves();
        default:
            return false;
        }
    } catch (const std::exception&) {
        // A model that cannot give its curves (no sets yet, say) draws nothing new.
        return false;
    }
}

// Entry k of the lists describes curve k, so temperatures and rValues need equal lengths, and
// yieldStresses too when the mask asks for them; names may be empty. Callers pass mask 3 with a
// yield stress and 1 without. The curves are appended, so a second family joins the first.
bool MatPlotsNPanel::AddFamily(const List<double>& temperatures, const List<double>& rValues,
                               const List<double>& yieldStresses, std::uint32_t mask, const List<String>& names)
{
    const Units& units = options->plotUnits.value;
    const int n = temperatures.Count();
    List<ZTools::RateContext> contexts;
    for (int k = 0; k < n; ++k) {
        ZTools::RateContext context;
        context.flags = mask;
        context.temperature = temperatures[k];
        context.yieldStress = (mask & ZTools::RateContext::HAS_YIELD_STRESS) ? yieldStresses[k] : 0.0;
        contexts.Append(context);
    }
    UPair<double> lower, upper;
    // The first pass only merges the ranges, because every curve is to be computed over the same
    // span. Members reaching from 3 to 40 and from 5 to 60 are all plotted from 3 to 60. The first
    // member seeds the bounds.
    for (int k = 0; k < n; ++k) {
        UPair<double> lo, hi;
        model->PlotRange(units, &contexts[k], rValues[k], lo, hi);
        if (k == 0) {
            lower = lo;
            upper = hi;
            continue;
        }
        lower = {std::min(lower.first, lo.first), std::min(lower.second, lo.second)};
        upper = {std::max(upper.first, hi.first), std::max(upper.second, hi.second)};
    }
    for (int k = 0; k < n; ++k) {
        List<UPair<double>> curve;
        model->PlotCurve(units, &contexts[k], rValues[k], lower, upper, curve);
        curves.Append(curve);
        if (k < names.Count())
            legends.Append(names[k]);
    }
    return true;
}

// The line is left out only when temperatureCode is 0 and the temperature is 0 as well.
void MatPlotsNPanel::AddTemperatureLine()
{
    const double temperature = options->temperature.value;
    if (model->temperatureCode != 0 || temperature != 0.0)
        textLines.Append(MatPlotText(UiText("Temperature = %.0f %s"), temperature,
                                   options->plotUnits.value.TemperatureLabel()));
}

bool MatPlotsNPanel::ComputeSingleCurve()
{
    const MatPlotOptions& o = *options;
    const bool yield = o.flags & MP_YIELD;
    // Both limits are themselves allowed. The test precedes AddFamily, so a refusal adds no curve.
    if (o.temperature.value < o.tempLow.value || o.temperature.value > o.tempHigh.value)
        return false;
    if (yield && (o.yieldStress.value < o.ysLow.value || o.yieldStress.value > o.ysHigh.value))
        return false;
    // One-entry lists make this a family of one, whose common range is its own; the empty names
    // keep the legend off.
    AddFamily(List<double>{o.temperature.value}, List<double>{o.rRatio.value}, List<double>{o.yieldStress.value},
              yield ? 3u : 1u, List<String>());
    AddTemperatureLine();
    if (o.flags & MP_RATIO)
        textLines.Append(MatPlotText(UiText("R Ratio = %g"), o.rRatio.value));
    if (yield)
        textLines.Append(MatPlotText(UiText("Yield stress = %g"), o.yieldStress.value));
    return true;
}

bool MatPlotsNPanel::ComputeTempCurves()
{
    const MatPlotOptions& o = *options;
    const bool yield = o.flags & MP_YIELD;
    List<double> temperatures;
    // The model's own temperatures are taken as they are; the limits below belong to the evenly
    // spaced ones.
    if (o.useModelTemps.value) {
        temperatures = model->Temperatures();
    } else {
        // A family needs at least 2 curves and at most maxTempCurves: with the default maximum of
        // 4, a count of 5 is refused.
        if ((o.flags & MP_TEMPS) && (o.minTemp.value < o.tempLow.value || o.maxTemp.value > o.tempHigh.value ||
                                     o.numTempCurves.value < 2 || o.numTempCurves.value > o.maxTempCurves.value))
            return false;
        if ((o.flags & MP_RATIO) && (o.rRatio.value < o.rLow.value || o.rRatio.value > o.rHigh.value))
            return false;
        if (yield && (o.yieldStress.value < o.ysLow.value || o.yieldStress.value > o.ysHigh.value))
            return false;
        temperatures = EvenlySpacedValues(o.minTemp.value, o.maxTemp.value, o.numTempCurves.value);
    }
    List<double> rValues, yieldStresses;
    List<String> names;
    const String unit = o.plotUnits.value.TemperatureLabel();
    // R and the yield stress are repeated for each temperature to keep the lists parallel. Names
    // round to whole degrees: four curves from 0 to 1400 are labelled 0, 467, 933 and 1400.
    for (double t : temperatures) {
        rValues.Append(o.rRatio.value);
        yieldStresses.Append(o.yieldStress.value);
        names.Append(MatPlotText(UiText("Temp = %.0f %s"), t, unit));
    }
    AddFamily(temperatures, rValues, yieldStresses, yield ? 3u : 1u, names);
    if (o.flags & MP_RATIO)
        textLines.Append(MatPlotText(UiText("R ratio = %g"), o.rRatio.value));
    if (yield)
        textLines.Append(MatPlotText(UiText("Yield stress = %g"), o.yieldStress.value));
    return true;
}

// Both blocks run when the model depends on R and on yield stress: the R curves come first, and
// each family has its own common range. With neither flag the result is true with no curves.
bool MatPlotsNPanel::ComputeFamilyCurves()
{
    const MatPlotOptions& o = *options;
    if (o.temperature.value < o.tempLow.value || o.temperature.value > o.tempHigh.value)
        return false;
    if (o.flags & MP_RATIO) {
        if (o.minR.value < o.rLow.value || o.maxR.value > o.rHigh.value || o.numRCurves.value < 2 ||
            o.numRCurves.value > o.maxRCurves.value)
            return false;
        const List<double> rValues = EvenlySpacedValues(o.minR.value, o.maxR.value, o.numRCurves.value);
        List<double> temperatures, yieldStresses;
        List<String> names;
        for (double r : rValues) {
            temperatures.Append(o.temperature.value);
            // A placeholder: mask 1 makes AddFamily ignore the yield stresses.
            yieldStresses.Append(0.0);
            names.Append(MatPlotText("R = %g", r));
        }
        AddFamily(temperatures, rValues, yieldStresses, 1u, names);
        AddTemperatureLine();
    }
    // A refusal here returns false although the R curves may already be in the lists; the callers
    // discard them or leave the plot alone.
    if (o.flags & MP_YIELD) {
        if (o.minYs.value < o.ysLow.value || o.maxYs.value < o.ysLow.value || o.numYsCurves.value < 2 ||
            o.numYsCurves.value > o.maxYsCurves.value)
            return false;
        const List<double> yieldStresses = EvenlySpacedValues(o.minYs.value, o.maxYs.value, o.numYsCurves.value);
        List<double> temperatures, rValues;
        List<String> names;
        for (double ys : yieldStresses) {
            temperatures.Append(o.temperature.value);
            // The whole yield-stress family is drawn at R = 0, not at the R ratio of the request.
            rValues.Append(0.0);
            names.Append(MatPlotText("Ys = %g", ys));
        }
        AddFamily(temperatures, rValues, yieldStresses, 3u, names);
        AddTemperatureLine();
    }
    return true;
}

// On a refused request it returns before touching the plot, so the last drawn curves and titles
// stay visible.
void MatPlotsNPanel::Redraw()
{
    if (!ComputeCurves())
        return;
    String xTitle, yTitle;
    MakeAxisTitles(xTitle, yTitle);
    // Starting from the plot's current settings keeps whatever is not replaced below.
    Z3DMXYPlot::Settings settings = plot->settings;
    const String font = MatPlotFont();
    settings.titleFont = font;
    settings.labelFont = font;
    settings.xLabel = xTitle;
    settings.yLabel = yTitle;
    settings.flags |= Z3DMXYPlot::Settings::LOG_X | Z3DMXYPlot::Settings::LOG_Y;
    settings.titles = textLines;
    // The copied flags may still carry the legend of an earlier family; it is switched on again
    // only if a family member is shown.
    settings.flags &= ~Z3DMXYPlot::SHOW_LEGEND;

    auto makeCurve = [this](int k) {
        Z3DMXYPlot::Curve curve;
        for (const UPair<double>& point : curves[k])
            curve.points.Append({point.first, point.second});
        return curve;
    };
    List<Z3DMXYPlot::Curve> shown;
    if (curves.Count() > 1) {
        // A member that is 0 at both ends lies below the plot: it is left out.
        for (int k = 0; k < curves.Count(); ++k) {
            const List<UPair<double>>& points = curves[k];
            // The count is tested first so that an empty curve is never indexed; index -1 is the
            // last point.
            if (points.Count() == 0 || (points[0].second == 0.0 && points[-1].second == 0.0))
                continue;
            Z3DMXYPlot::Curve curve = makeCurve(k);
            if (k < legends.Count())
                curve.name = legends[k];
            settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
            shown.Append(curve);
        }
    }
    // Reached by a single curve, and by a family whose members were all left out: the first curve
    // is then drawn without a name.
    if (shown.Count() == 0 && curves.Count() > 0)
        shown.Append(makeCurve(0));
    plot->SetSettings(settings);
    plot->curves.Clear();
    // Each curve is scaled before it is copied into the plot's list, and the layout, placement and
    // repaint follow once all are in.
    for (Z3DMXYPlot::Curve& curve : shown) {
        plot->ScaleCurve(curve);
        plot->curves.Append(curve);
    }
    plot->UpdateLayout();
    plot->PlaceItems();
    plot->update();
}
