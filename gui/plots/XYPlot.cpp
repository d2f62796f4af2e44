#include "gui/plots/XYPlot.h"

#include "base/SettingsRegistry.h"
#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

constexpr int kNormalSet = 0;
constexpr int kDoubleSet = 1;

int WidestOf(const std::vector<Z3DMXYPlot::Label>& labels)
{
    int widest = 0;
    for (const Z3DMXYPlot::Label& label : labels)
        widest = std::max(widest, label.width);
    return widest;
}

int TallestOf(const std::vector<Z3DMXYPlot::Label>& labels)
{
    int tallest = 0;
    for (const Z3DMXYPlot::Label& label : labels)
        tallest = std::max(tallest, label.height);
    return tallest;
}

FXString Fx(const String& text)
{
    return FXString(text.CStr());
}

// The table colours of up to seven curves.
const double kCurveTable[7][3] = {
    {0.0, 0.447, 0.741},   {0.85, 0.325, 0.098},  {0.929, 0.694, 0.125}, {0.494, 0.184, 0.556},
    {0.466, 0.674, 0.188}, {0.301, 0.745, 0.933}, {0.635, 0.078, 0.184},
};

} // namespace

FXColor HueWheelColor(int i, int n)
{
    const int m = n % 2 == 0 ? n + 1 : n;
    double h = ((m / 2 * i) % m) * (360.0 / m) + 240.0;
    while (h > 360.0)
        h -= 360.0;
    const double v = (((7.93708e-13 * h - 9.22309e-10) * h + 3.55496e-07) * h - 4.54688e-05) * h * h + 0.95;
    const double s = h / 60.0;
    double r = 0.0, g = 0.0, b = 0.0;
    if (s < 1.0) {
        r = v;
        g = v * s;
    } else if (s < 2.0) {
        r = (2.0 - s) * v;
        g = v;
    } else if (s < 3.0) {
        g = v;
        b = (s - 2.0) * v;
    } else if (s < 4.0) {
        g = (4.0 - s) * v;
        b = v;
    } else if (s < 5.0) {
        r = (s - 4.0) * v;
        b = v;
    } else {
        r = v;
        b = (6.0 - s) * v;
    }
    return FXRGBA(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255), 255);
}

// ---------------------------------------------------------------- records

void Z3DMXYPlot::Curve::Reset()
{
    List<PointLabel> labels = pointLabels;
    *this = Curve();
    pointLabels = labels;
}

void Z3DMXYPlot::Label::Clear()
{
    x = y = width = height = 0;
    text = String();
    image.reset();
}

Z3DMXYPlot::Preferences& Z3DMXYPlot::Prefs()
{
    static Preferences preferences;
    return preferences;
}

void Z3DMXYPlot::ReadPlotPreferences()
{
    Preferences& prefs = Prefs();
    if (prefs.read)
        return;
    ZTools::SettingsRegistry& registry = ZTools::SettingsRegistry::Instance();
    prefs.doubleSize = registry.ReadBool("SETTINGS", "doublesize", false);
    prefs.equationScale = registry.ReadInt("SETTINGS", "eqn_scale_fact", 110) / 100.0;
    prefs.read = true;
}

// ---------------------------------------------------------------- construction

FXDEFMAP(Z3DMXYPlot) Z3DMXYPlotMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Z3DMXYPlot::onPaint),
};
FXIMPLEMENT(Z3DMXYPlot, FXCanvas, Z3DMXYPlotMap, ARRAYNUMBER(Z3DMXYPlotMap))

Z3DMXYPlot::Z3DMXYPlot() = default;

Z3DMXYPlot::Z3DMXYPlot(FXComposite* parent, const Settings& newSettings, FXObject* target, FXSelector selector,
                       FXuint options, FXint x, FXint y, FXint w, FXint h)
    : FXCanvas(parent, target, selector, options, x, y, w, h)
{
    SetSettings(newSettings);
}

Z3DMXYPlot::Z3DMXYPlot(FXComposite* parent, const Settings& newSettings, const Curve& curve, FXObject* target,
                       FXSelector selector, FXuint options, FXint x, FXint y, FXint w, FXint h)
    : FXCanvas(parent, target, selector, options, x, y, w, h)
{
    SetSettings(newSettings);
    curves.Append(curve);
    ScaleCurve(curves[-1]);
    UpdateLayout();
    PlaceItems();
}

Z3DMXYPlot::Z3DMXYPlot(FXComposite* parent, const Settings& newSettings, const List<Curve>& newCurves,
                       FXObject* target, FXSelector selector, FXuint options, FXint x, FXint y, FXint w, FXint h)
    : FXCanvas(parent, target, selector, options, x, y, w, h)
{
    SetSettings(newSettings);
    curves = newCurves;
    for (Curve& curve : curves)
        ScaleCurve(curve);
    UpdateLayout();
    PlaceItems();
}

Z3DMXYPlot::Z3DMXYPlot(FXComposite* parent, FXObject* target, FXSelector selector, FXuint options, FXint x, FXint y,
                       FXint w, FXint h)
    : FXCanvas(parent, target, selector, options, x, y, w, h)
{
}

Z3DMXYPlot::~Z3DMXYPlot() = default;

void Z3DMXYPlot::SetSettings(const Settings& newSettings)
{
    ReadPlotPreferences();
    LoadSettings(newSettings);
    const bool doubled = Prefs().doubleSize;
    width = width < 2 ? (doubled ? 1024 : 512) : width;
    height = height < 2 ? (doubled ? 800 : 400) : height;
}

void Z3DMXYPlot::LoadSettings(const Settings& newSettings)
{
    settings = newSettings;
    ScaleMetrics(Prefs().doubleSize);
    FontSet& set = fontSets[Prefs().doubleSize ? kDoubleSet : kNormalSet];
    MakeFonts(set);
    fonts = &set;
}

void Z3DMXYPlot::MakeFonts(FontSet& set)
{
    auto make = [this](const String& face, int size) {
        auto font = std::make_unique<FXFont>(getApp(), Fx(face), static_cast<FXuint>(size), FXFont::Normal,
                                             FXFont::Straight, FONTENCODING_DEFAULT, FXFont::NonExpanded);
        font->create();
        return font;
    };
    set.title = make(settings.titleFont, titleFontSize);
    set.label = make(settings.labelFont, labelFontSize);
    set.tick = make(settings.tickFont, tickFontSize);
}

void Z3DMXYPlot::ScaleMetrics(bool doubled)
{
    const int k = doubled ? 2 : 1;
    spacing = settings.spacing * k;
    majorTickLength = settings.majorTickLength * k;
    minorTickLength = settings.minorTickLength * k;
    curveLineWidth = settings.curveLineWidth * k;
    axisLineWidth = settings.axisLineWidth * k;
    titleFontSize = settings.titleFontSize * k;
    labelFontSize = settings.labelFontSize * k;
    tickFontSize = settings.tickFontSize * k;
    legendLineLength = settings.legendLineLength * k;
    symbolSize = settings.symbolSize * k;
    dashLength = settings.dashLength * k;
}

void Z3DMXYPlot::ScaleCurve(Curve& curve) const
{
    if (Prefs().doubleSize)
        curve.lineWidth *= 2;
}

FXint Z3DMXYPlot::getDefaultWidth()
{
    ReadPlotPreferences();
    if (options & LAYOUT_FIX_WIDTH)
        return width;
    return Prefs().doubleSize ? 1024 : 512;
}

FXint Z3DMXYPlot::getDefaultHeight()
{
    ReadPlotPreferences();
    if (options & LAYOUT_FIX_HEIGHT)
        return height;
    return Prefs().doubleSize ? 800 : 400;
}

int Z3DMXYPlot::PlotWidth() const
{
    return drawingDouble ? 2 * width : width;
}

int Z3DMXYPlot::PlotHeight() const
{
    return drawingDouble ? 2 * height : height;
}

// ---------------------------------------------------------------- labels

std::unique_ptr<FXImage> Z3DMXYPlot::RenderMath(const String& text, int fontSize)
{
    MathText& math = MathText::Instance();
    math.PushSize(static_cast<int>(fontSize * Prefs().equationScale));
    ColorImage block;
    math.DrawColor(text, settings.background, block);
    math.PopSize();
    const int count = std::max(block.width * block.height, 1);
    FXColor* pixels = nullptr;
    FXMALLOC(&pixels, FXColor, count);
    const std::size_t size = static_cast<std::size_t>(block.width * block.height);
    if (size > 0)
        std::memcpy(pixels, block.pixels.data(), sizeof(FXColor) * size);
    auto image = std::make_unique<FXImage>(getApp(), pixels, IMAGE_OWNED | IMAGE_KEEP, std::max(block.width, 1),
                                           std::max(block.height, 1));
    return image;
}

Z3DMXYPlot::Label Z3DMXYPlot::MakeLabel(const String& text, FXFont* font, int fontSize)
{
    Label label;
    label.text = text;
    if (text.Length() == 0)
        return label;
    if (text.CStr()[0] == '$') {
        label.image = RenderMath(text, fontSize);
        if (getApp()->isInitialized())
            label.image->create();
        label.width = label.image->getWidth();
        label.height = label.image->getHeight();
        return label;
    }
    label.width = font->getTextWidth(Fx(text));
    label.height = font->getTextHeight(Fx(text));
    return label;
}

Z3DMXYPlot::Label Z3DMXYPlot::MakeVerticalLabel(const String& text, FXFont* font, int fontSize)
{
    Label label;
    label.text = text;
    if (text.Length() == 0)
        return label;
    if (text.CStr()[0] == '$') {
        label.image = RenderMath(text, fontSize);
    } else {
        const int w = std::max(font->getTextWidth(Fx(text)), 1);
        const int h = std::max(font->getTextHeight(Fx(text)), 1);
        label.image = std::make_unique<FXImage>(getApp(), nullptr, IMAGE_KEEP, w, h);
        label.image->create();
        {
            FXDCWindow dc(label.image.get());
            dc.setForeground(settings.background);
            dc.fillRectangle(0, 0, w, h);
            dc.setForeground(settings.foreground);
            dc.setFont(font);
            dc.drawText(0, font->getFontAscent(), Fx(text));
        }
        label.image->restore();
    }
    const int w = label.image->getWidth();
    const int h = label.image->getHeight();
    label.image->rotate(90);
    if (getApp()->isInitialized() && !label.image->id())
        label.image->create();
    label.width = h;
    label.height = w;
    return label;
}

void Z3DMXYPlot::AssignCurveColors()
{
    const int n = curves.Count();
    for (int i = 0; i < n; ++i) {
        Curve& curve = curves[i];
        if (curve.flags & OWN_LOOK)
            continue;
        if (n <= 7) {
            const double* row = kCurveTable[i];
            curve.color = FXRGBA(static_cast<int>(row[0] * 255), static_cast<int>(row[1] * 255),
                                 static_cast<int>(row[2] * 255), 255);
        } else {
            curve.color = HueWheelColor(i, n);
        }
    }
}

// ---------------------------------------------------------------- layout

double Z3DMXYPlot::XCoord(double v) const
{
    return axes.x.logarithmic ? std::log10(v) : v;
}

double Z3DMXYPlot::YCoord(double v) const
{
    return axes.y.logarithmic ? std::log10(v) : v;
}

void Z3DMXYPlot::UpdateLayout()
{
    if (curves.Count() == 0 || !fonts)
        return;
    axes.BeginDataBounds();
    for (const Curve& curve : curves) {
        for (const auto& point : curve.points)
            axes.AddPoint(point.first, point.second);
    }
    for (const BlockIcon& icon : settings.blockIcons)
        axes.AddBlock(icon.x0, icon.x1, icon.y0, icon.y1);
    axes.ComputeAxisRanges(settings);

    xTickLabels.clear();
    for (const String& text : axes.MakeTickLabels(settings, false))
        xTickLabels.push_back(MakeLabel(text, fonts->tick.get(), tickFontSize));
    yTickLabels.clear();
    for (const String& text : axes.MakeTickLabels(settings, true))
        yTickLabels.push_back(MakeLabel(text, fonts->tick.get(), tickFontSize));
    axes.MakeMinorTicksX(settings);
    axes.MakeMinorTicksY(settings);

    valueLabels.clear();
    for (const auto& entry : settings.valueLabels)
        valueLabels.push_back(MakeLabel(entry.second, fonts->tick.get(), tickFontSize));
    titleLabels.clear();
    for (const String& line : settings.titles)
        titleLabels.push_back(MakeLabel(line, fonts->title.get(), titleFontSize));
    xTitle = MakeLabel(settings.xLabel, fonts->label.get(), labelFontSize);
    yTitle = MakeVerticalLabel(settings.yLabel, fonts->label.get(), labelFontSize);

    AssignCurveColors();

    legendLabels.clear();
    if (settings.flags & SHOW_LEGEND) {
        for (int i = 0; i < curves.Count(); ++i) {
            const String& name = curves[i].name;
            const String text = name.Length() > 0 ? name : String(("curve " + std::to_string(i + 1)).c_str());
            legendLabels.push_back(MakeLabel(text, fonts->tick.get(), tickFontSize));
        }
    }
    infoLabels.clear();
    if (settings.flags & SHOW_INFO) {
        for (const String& line : settings.infoLines) {
            if (line.Length() > 0)
                infoLabels.push_back(MakeLabel(line, fonts->tick.get(), tickFontSize));
        }
    }
    pointLabels.clear();
    for (const Curve& curve : curves) {
        pointLabels.emplace_back();
        for (const PointLabel& point : curve.pointLabels)
            pointLabels.back().push_back(MakeLabel(point.text, fonts->label.get(), labelFontSize));
    }
}

void Z3DMXYPlot::PlaceItems()
{
    if (curves.Count() == 0 || !fonts)
        return;
    PlacePlotArea();
    axes.ComputeScale(area.x, area.y, area.width, area.height);
    PlaceTitles();
    PlaceXTickLabels();
    PlaceYTickLabels();
    if (settings.flags & SHOW_LEGEND)
        PlaceLegend();
    if (settings.flags & SHOW_INFO)
        PlaceInfoBox();
    PlacePointLabels();
}

void Z3DMXYPlot::PlacePlotArea()
{
    const int p = spacing;
    int titles = 0;
    for (const Label& label : titleLabels)
        titles += label.height;
    if (titleLabels.size() >= 2)
        titles += static_cast<int>(titleLabels.size()) * p;
    area.y = titleLabels.empty() ? p + fonts->tick->getFontAscent() : titles + 2 * p;
    area.height = PlotHeight() - 2 * p - area.y - TallestOf(xTickLabels);
    if (settings.xLabel.Length() > 0)
        area.height -= xTitle.height + p;
    if (!valueLabels.empty())
        area.height -= p + TallestOf(valueLabels);
    area.x = WidestOf(yTickLabels) + 2 * p;
    if (settings.yLabel.Length() > 0)
        area.x += yTitle.width + p;
    const int halfLast = xTickLabels.empty() ? 0 : xTickLabels.back().width / 2;
    area.width = PlotWidth() - halfLast - area.x - p;
}

void Z3DMXYPlot::PlaceTitles()
{
    const int p = spacing;
    int top = p;
    for (Label& label : titleLabels) {
        label.x = (PlotWidth() - label.width) / 2;
        label.y = label.image ? top : top + fonts->title->getFontAscent();
        top += label.height + p;
    }
    xTitle.x = area.x + (area.width - xTitle.width) / 2;
    xTitle.y = xTitle.image ? PlotHeight() - xTitle.height - p : PlotHeight() - p - fonts->label->getFontDescent();
    yTitle.x = p;
    yTitle.y = area.y + (area.height - yTitle.height) / 2;
}

void Z3DMXYPlot::PlaceXTickLabels()
{
    const int p = spacing;
    const int base = area.y + area.height + p;
    const int ascent = fonts->tick->getFontAscent();
    const int every = std::max(settings.xLabelEvery, 1);
    for (std::size_t k = 0; k < xTickLabels.size(); ++k) {
        Label& label = xTickLabels[k];
        const double v = axes.x.logarithmic ? axes.x.tickMin + static_cast<double>(k) * every
                                            : axes.x.majorTicks[static_cast<int>(k) * every];
        label.x = axes.XPixel(v) - label.width / 2;
        label.y = label.image ? base : base + ascent;
    }
    const int base2 = base + p + TallestOf(xTickLabels);
    for (int k = 0; k < static_cast<int>(valueLabels.size()); ++k) {
        Label& label = valueLabels[static_cast<std::size_t>(k)];
        label.x = axes.XPixel(XCoord(settings.valueLabels[k].first)) - label.width / 2;
        label.y = label.image ? base2 : base2 + ascent;
    }
}

void Z3DMXYPlot::PlaceYTickLabels()
{
    const int right = area.x - spacing;
    const int ascent = fonts->tick->getFontAscent();
    const int every = std::max(settings.yLabelEvery, 1);
    for (std::size_t k = 0; k < yTickLabels.size(); ++k) {
        Label& label = yTickLabels[k];
        const double v = axes.y.logarithmic ? axes.y.tickMin + static_cast<double>(k) * every
                                            : axes.y.majorTicks[static_cast<int>(k) * every];
        label.x = right - label.width;
        const int pixel = axes.YPixel(v);
        label.y = label.image ? pixel - label.height / 2 : pixel - label.height / 2 + ascent;
    }
}

void Z3DMXYPlot::AlignBox(int placement, Box& box) const
{
    const int m = 2 * spacing;
    if (placement & 0x4)
        box.x = area.x + m;
    else if (placement & 0x2)
        box.x = area.x + (area.width - box.width) / 2;
    else
        box.x = area.x + area.width - box.width - m;
    if (placement & 0x40)
        box.y = area.y + m;
    else if (placement & 0x20)
        box.y = area.y + (area.height - box.height) / 2;
    else
        box.y = area.y + area.height - box.height - m;
}

void Z3DMXYPlot::PlaceLegend()
{
    const int h = spacing / 2;
    legendBox.width = 3 * h + legendLineLength + WidestOf(legendLabels);
    legendBox.height = 0;
    for (const Label& label : legendLabels)
        legendBox.height += label.height + h;
    AlignBox(settings.legendPlacement, legendBox);
    legendCentres.Clear();
    const int ascent = fonts->tick->getFontAscent();
    int top = legendBox.y + h;
    for (Label& label : legendLabels) {
        label.x = legendBox.x + 2 * h + legendLineLength;
        label.y = label.image ? top : top + ascent;
        legendCentres.Append(top + label.height / 2);
        top += label.height + h;
    }
}

void Z3DMXYPlot::PlaceInfoBox()
{
    const int h = spacing / 2;
    infoBox.width = 2 * h + WidestOf(infoLabels);
    infoBox.height = h;
    for (const Label& label : infoLabels)
        infoBox.height += label.height + h;
    AlignBox(settings.infoPlacement, infoBox);
    const int ascent = fonts->tick->getFontAscent();
    int top = infoBox.y + h;
    for (Label& label : infoLabels) {
        label.x = infoBox.x + (infoBox.width - label.width) / 2;
        label.y = label.image ? top : top + ascent;
        top += label.height + h;
    }
}

void Z3DMXYPlot::PlacePointLabels()
{
    const int m = fonts->label->getTextWidth("M", 1);
    const int ascent = fonts->label->getFontAscent();
    for (int c = 0; c < curves.Count() && c < static_cast<int>(pointLabels.size()); ++c) {
        const List<PointLabel>& points = curves[c].pointLabels;
        std::vector<Label>& labels = pointLabels[static_cast<std::size_t>(c)];
        for (int k = 0; k < points.Count() && k < static_cast<int>(labels.size()); ++k) {
            Label& label = labels[static_cast<std::size_t>(k)];
            label.x = axes.XPixel(XCoord(points[k].x)) + m / 2;
            const int pixel = axes.YPixel(YCoord(points[k].y));
            label.y = label.image ? pixel - ascent : pixel;
        }
    }
}
