/*
 * Paints the x-y plot on a toolkit drawing context from a layout worked out beforehand: plot area,
 * placed labels and boxes are read here, not measured. Painting runs from back to front, so grids
 * and ticks lie under the curves, and the frame, texts and boxes come on top. Curve points turn
 * into axis coordinates, are tested against the view limits and then become pixels. Colour, line
 * width, dash style and font are state of the context that carries over from one step to the next.
 * The double-size path swaps metrics and fonts, draws, and then switches back.
 */
#include "gui/plots/XYPlot.h"

#include "base/TextCatalog.h"

#include <algorithm>
#include <cmath>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

constexpr int kNormalFonts = 0;
constexpr int kDoubleFonts = 1;

// A toolkit segment; pixel coordinates are 16-bit.
FXSegment Segment(int x1, int y1, int x2, int y2)
{
    // A plain cast would wrap: 40000 would come out as -25536 and throw the line across the plot.
    // Here it becomes 32767.
    auto clamp = [](int v) { return static_cast<FXshort>(std::clamp(v, -32768, 32767)); };
    FXSegment segment;
    segment.x1 = clamp(x1);
    segment.y1 = clamp(y1);
    segment.x2 = clamp(x2);
    segment.y2 = clamp(y2);
    return segment;
}

// Dashes and gaps get the same length, held to 1 to 127 so that it fits a signed char and is never
// 0. The style stays on the context, so the caller has to set LINE_SOLID again.
void SetDashed(FXDC& dc, int length)
{
    const FXchar dashes[2] = {static_cast<FXchar>(std::clamp(length, 1, 127)),
                              static_cast<FXchar>(std::clamp(length, 1, 127))};
    dc.setDashes(0, dashes, 2);
    dc.setLineStyle(LINE_ONOFF_DASH);
}

// The whole decades strictly inside the tick range.
List<double> InnerDecades(const PlotAxis& axis)
{
    // Starts and stops one decade in, because the ends of the tick range lie on the frame: 0 to 3
    // gives 1 and 2, and 0 to 1 gives an empty list.
    List<double> decades;
    for (double e = axis.tickMin + 1.0; e <= axis.tickMax - 1.0; e += 1.0)
        decades.Append(e);
    return decades;
}

} // namespace

long Z3DMXYPlot::onPaint(FXObject*, FXSelector, void* data)
{
    // Made from the paint event, the context lasts until this method returns. Returning 1 tells
    // the toolkit that the message was handled.
    FXDCWindow dc(this, static_cast<FXEvent*>(data));
    DrawPlot(dc);
    return 1;
}

// An image takes precedence over the text. The position means different things for the two: the
// top left corner of an image, but the start of the baseline for text. Text uses the font and
// colour currently set on the context.
void Z3DMXYPlot::DrawLabel(FXDC& dc, const Label& label)
{
    if (label.image)
        dc.drawImage(label.image.get(), label.x, label.y);
    else if (label.text.Length() > 0)
        dc.drawText(label.x, label.y, FXString(label.text.CStr()));
}

void Z3DMXYPlot::DrawPlot(FXDC& dc)
{
    dc.setForeground(settings.background);
    dc.fillRectangle(0, 0, PlotWidth(), PlotHeight());
    // Has to come before the rest, which reads through the fonts pointer. DrawNoData copes with a
    // null pointer by making a font itself.
    if (curves.Count() == 0 || !fonts) {
        DrawNoData(dc);
        return;
    }
    dc.setForeground(settings.foreground);
    dc.setBackground(settings.background);
    DrawGrids(dc);
    DrawTicks(dc);
    if (settings.markerLines.Count() > 0)
        DrawMarkerLines(dc);
    DrawCurves(dc);
    if (settings.blockIcons.Count() > 0)
        DrawBlockIcons(dc);
    // Drawn after the curves, so the frame covers the symbols that reach over the edge. Colour and
    // width are set again because the steps before changed them.
    dc.setForeground(settings.foreground);
    dc.setLineWidth(axisLineWidth);
    dc.drawRectangle(area.x, area.y, area.width, area.height);

    dc.setFont(fonts->title.get());
    for (const Label& label : titleLabels)
        DrawLabel(dc, label);
    if (settings.xLabel.Length() > 0) {
        dc.setFont(fonts->label.get());
        DrawLabel(dc, xTitle);
    }
    if (settings.yLabel.Length() > 0)
        DrawLabel(dc, yTitle);
    dc.setFont(fonts->tick.get());
    for (const Label& label : xTickLabels)
        DrawLabel(dc, label);
    if (!valueLabels.empty()) {
        dc.setForeground(settings.valueLabelColor);
        for (const Label& label : valueLabels)
            DrawLabel(dc, label);
    }
    // Goes back to the foreground, since the value labels may have left their own colour on the
    // context.
    dc.setForeground(settings.foreground);
    for (const Label& label : yTickLabels)
        DrawLabel(dc, label);
    if (settings.flags & SHOW_LEGEND)
        DrawLegend(dc);
    if (settings.flags & SHOW_INFO)
        DrawInfoBox(dc);
    bool anyPointLabel = false;
    for (const auto& labels : pointLabels)
        anyPointLabel = anyPointLabel || !labels.empty();
    // Comes last, so the point labels lie above the legend and the info box.
    if (anyPointLabel) {
        dc.setForeground(settings.foreground);
        dc.setFont(fonts->label.get());
        for (const auto& labels : pointLabels) {
            for (const Label& label : labels)
                DrawLabel(dc, label);
        }
    }
}

void Z3DMXYPlot::DrawGrids(FXDC& dc)
{
    const int top = area.y;
    const int bottom = area.y + area.height;
    const int left = area.x;
    const int right = area.x + area.width;
    // An axis without a positive step or with an empty tick range gets no grid lines, whatever its
    // flags say. DrawTicks applies the same test.
    const bool xDrawn = axes.x.step > 0.0 && axes.x.tickMin < axes.x.tickMax;
    const bool yDrawn = axes.y.step > 0.0 && axes.y.tickMin < axes.y.tickMax;
    auto vertical = [&](const List<double>& values, FXColor color) {
        dc.setForeground(color);
        dc.setLineWidth(axisLineWidth);
        for (const double v : values) {
            const int px = axes.XPixel(v);
            dc.drawLine(px, top, px, bottom);
        }
    };
    auto horizontal = [&](const List<double>& values, FXColor color) {
        dc.setForeground(color);
        dc.setLineWidth(axisLineWidth);
        for (const double v : values) {
            const int py = axes.YPixel(v);
            dc.drawLine(left, py, right, py);
        }
    };
    // ComputeAxisRanges leaves majorTicks empty on a logarithmic axis, so the whole decades take
    // its place.
    if (xDrawn && (settings.flags & X_MAJOR_GRID))
        vertical(axes.x.logarithmic ? InnerDecades(axes.x) : axes.x.majorTicks, settings.majorGridColor);
    if (xDrawn && (settings.flags & X_MINOR_GRID))
        vertical(axes.x.minorTicks, settings.minorGridColor);
    if (yDrawn && (settings.flags & Y_MAJOR_GRID))
        horizontal(axes.y.logarithmic ? InnerDecades(axes.y) : axes.y.majorTicks, settings.majorGridColor);
    if (yDrawn && (settings.flags & Y_MINOR_GRID))
        horizontal(axes.y.minorTicks, settings.minorGridColor);
}

void Z3DMXYPlot::DrawTicks(FXDC& dc)
{
    dc.setForeground(settings.foreground);
    const int top = area.y;
    const int bottom = area.y + area.height;
    const int left = area.x;
    const int right = area.x + area.width;
    if (axes.x.step > 0.0 && axes.x.tickMax > axes.x.tickMin) {
        // Marks point into the plot: up from the bottom edge, which means smaller pixel numbers,
        // and with both set also down from the top edge. Logarithmic axes get them on both sides,
        // linear ones on one.
        auto marks = [&](const List<double>& values, int length, bool both) {
            for (const double v : values) {
                const int px = axes.XPixel(v);
                dc.drawLine(px, bottom, px, bottom - length);
                if (both)
                    dc.drawLine(px, top, px, top + length);
            }
        };
        if (axes.x.logarithmic) {
            marks(InnerDecades(axes.x), majorTickLength, true);
            marks(axes.x.minorTicks, minorTickLength, true);
        } else {
            marks(axes.x.majorTicks, majorTickLength, false);
            marks(axes.x.minorTicks, minorTickLength, false);
        }
    }
    if (axes.y.step > 0.0 && axes.y.tickMax > axes.y.tickMin) {
        auto marks = [&](const List<double>& values, int length, bool both) {
            for (const double v : values) {
                const int py = axes.YPixel(v);
                dc.drawLine(left, py, left + length, py);
                if (both)
                    dc.drawLine(right, py, right - length, py);
            }
        };
        if (axes.y.logarithmic) {
            marks(InnerDecades(axes.y), majorTickLength, true);
            marks(axes.y.minorTicks, minorTickLength, true);
        } else {
            marks(axes.y.majorTicks, majorTickLength, false);
            marks(axes.y.minorTicks, minorTickLength, false);
        }
    }
}

void Z3DMXYPlot::DrawMarkerLines(FXDC& dc)
{
    dc.setForeground(settings.markerLineColor);
    dc.setLineWidth(axisLineWidth);
    for (const double value : settings.markerLines) {
        // Checked before XCoord, as 0 and negative values have no logarithm.
        if (axes.x.logarithmic && !(value > 0.0))
            continue;
        const double v = XCoord(value);
        // The comparison is strict, so a marker exactly on the view edge is left to the frame.
        if (v > axes.x.viewMin && v < axes.x.viewMax) {
            const int px = axes.XPixel(v);
            dc.drawLine(px, area.y, px, area.y + area.height);
        }
    }
}

// Gives each side of the view one bit: 1 left, 2 right, 4 below, 8 above. A point left of and
// above the view gets 1 + 8 = 9, and 0 means inside, edges included. A bit shared by two ends
// therefore puts their whole segment beyond one side.
int Z3DMXYPlot::OutCode(double px, double py) const
{
    int code = 0;
    if (px < axes.x.viewMin)
        code = 1;
    else if (px > axes.x.viewMax)
        code = 2;
    if (py < axes.y.viewMin)
        code += 4;
    else if (py > axes.y.viewMax)
        code += 8;
    return code;
}

// Cohen-Sutherland clipping in axis coordinates. The ends are changed in place, even when the
// result is false, so callers pass copies. With a view of 0 to 10 both ways, the segment from (-5,
// 5) to (5, 5) has its first end moved to (0, 5) in one pass.
bool Z3DMXYPlot::ClipSegment(double& x0, double& y0, double& x1, double& y1) const
{
    int code0 = OutCode(x0, y0);
    int code1 = OutCode(x1, y1);
    // Each pass moves one end onto a view edge; four passes reach the view.
    for (int pass = 0; pass < 8 && (code0 | code1) != 0 && (code0 & code1) == 0; ++pass) {
        const bool first = code0 != 0;
        const int code = first ? code0 : code1;
        double nx = 0.0, ny = 0.0;
        // The divisor cannot be 0: this end lies beyond an upper or lower edge that the other end
        // is not beyond, so their y values differ. The same holds for x in the other branch.
        if (code & 12) {
            ny = (code & 8) ? axes.y.viewMax : axes.y.viewMin;
            nx = x0 + (x1 - x0) * (ny - y0) / (y1 - y0);
        } else {
            nx = (code & 2) ? axes.x.viewMax : axes.x.viewMin;
            ny = y0 + (y1 - y0) * (nx - x0) / (x1 - x0);
        }
        if (first) {
            x0 = nx;
            y0 = ny;
            code0 = OutCode(x0, y0);
        } else {
            x1 = nx;
            y1 = ny;
            code1 = OutCode(x1, y1);
        }
    }
    // False as well when the passes run out with an end still outside, which rounding could cause.
    return (code0 | code1) == 0;
}

void Z3DMXYPlot::DrawCurves(FXDC& dc)
{
    for (const Curve& curve : curves) {
        if (curve.points.Count() == 0)
            continue;
        // Points without a logarithm are left out on a logarithmic axis.
        List<ZTools::Pair<double, double>> points;
        for (const auto& point : curve.points) {
            // The neighbours of a point left out become adjacent in the new list, so the line runs
            // straight from one to the other.
            if ((axes.x.logarithmic && !(point.first > 0.0)) || (axes.y.logarithmic && !(point.second > 0.0)))
                continue;
            points.Append({XCoord(point.first), YCoord(point.second)});
        }
        // Styles 0 and 1 are a solid and a dashed line, 2 is squares alone, and 3 is a solid line
        // with squares.
        if (curve.style == 0 || curve.style == 1 || curve.style == 3) {
            dc.setForeground(curve.color);
            dc.setLineWidth((curve.flags & OWN_LOOK) ? curve.lineWidth : curveLineWidth);
            if (curve.style == 1)
                SetDashed(dc, dashLength);
            List<FXSegment> segments;
            for (int i = 0; i + 1 < points.Count(); ++i) {
                // Local copies, because ClipSegment moves the ends while the next segment still
                // needs the true point.
                double x0 = points[i].first, y0 = points[i].second;
                double x1 = points[i + 1].first, y1 = points[i + 1].second;
                const int code0 = OutCode(x0, y0);
                const int code1 = OutCode(x1, y1);
                // Both ends lie beyond the same side, so nothing can show. Clipping the others
                // before the pixel step also keeps their slope: limiting one far end to 16 bits in
                // Segment would tilt the line.
                if (code0 & code1)
                    continue;
                if ((code0 | code1) != 0 && !ClipSegment(x0, y0, x1, y1))
                    continue;
                segments.Append(Segment(axes.XPixel(x0), axes.YPixel(y0), axes.XPixel(x1), axes.YPixel(y1)));
            }
            if (segments.Count() > 0)
                dc.drawLineSegments(segments.begin(), static_cast<FXuint>(segments.Count()));
            // Without this the frame and the curves that follow would be dashed too.
            if (curve.style == 1)
                dc.setLineStyle(LINE_SOLID);
        }
        if (curve.style == 2 || curve.style == 3) {
            dc.setForeground(curve.color);
            const int s = symbolSize;
            for (const auto& point : points) {
                // The centre decides: a square whose centre is in view is drawn whole and may
                // reach over the edge by half its size.
                if (OutCode(point.first, point.second) == 0)
                    dc.fillRectangle(axes.XPixel(point.first) - s / 2, axes.YPixel(point.second) - s / 2, s, s);
            }
        }
    }
}

void Z3DMXYPlot::DrawBlockIcons(FXDC& dc)
{
    for (const BlockIcon& icon : settings.blockIcons) {
        dc.setForeground(icon.color);
        const int left = axes.XPixel(icon.x0);
        const int right = axes.XPixel(icon.x1);
        // Pixels grow downward, so the lower value y0 gives the bottom edge and bottom - top is
        // positive for y0 < y1.
        const int bottom = axes.YPixel(icon.y0);
        const int top = axes.YPixel(icon.y1);
        if (icon.shape == 0) {
            dc.fillRectangle(left, top, right - left, bottom - top);
        } else {
            const int u = static_cast<int>((left + right) * 0.5);
            const int v = static_cast<int>((bottom + top) * 0.5);
            // The corners go round the diamond, left, bottom, right, top; in another order the
            // sides could cross.
            const FXPoint diamond[4] = {{static_cast<FXshort>(left), static_cast<FXshort>(v)},
                                        {static_cast<FXshort>(u), static_cast<FXshort>(bottom)},
                                        {static_cast<FXshort>(right), static_cast<FXshort>(v)},
                                        {static_cast<FXshort>(u), static_cast<FXshort>(top)}};
            dc.fillPolygon(diamond, 4);
        }
    }
}

// A box filled with the background, framed, with its labels in the tick font.
void Z3DMXYPlot::DrawBoxedLabels(FXDC& dc, const Box& box, const std::vector<Label>& labels)
{
    // The fill comes first, so that curves and grid do not show through the labels.
    dc.setForeground(settings.background);
    dc.fillRectangle(box.x, box.y, box.width, box.height);
    dc.setForeground(settings.foreground);
    dc.setLineWidth(axisLineWidth);
    dc.drawRectangle(box.x, box.y, box.width, box.height);
    dc.setFont(fonts->tick.get());
    for (const Label& label : labels)
        DrawLabel(dc, label);
}

void Z3DMXYPlot::DrawLegend(FXDC& dc)
{
    DrawBoxedLabels(dc, legendBox, legendLabels);
    const int h = spacing / 2;
    const int x0 = legendBox.x + h;
    // A curve and its legend row share an index; stopping at the shorter list keeps both reads in
    // range.
    for (int i = 0; i < curves.Count() && i < legendCentres.Count(); ++i) {
        const Curve& curve = curves[i];
        const int y = legendCentres[i];
        dc.setForeground(curve.color);
        dc.setLineWidth(curve.lineWidth);
        if (curve.style == 0 || curve.style == 3) {
            dc.drawLine(x0, y, x0 + legendLineLength, y);
        } else if (curve.style == 1) {
            SetDashed(dc, dashLength);
            dc.drawLine(x0, y, x0 + legendLineLength, y);
            dc.setLineStyle(LINE_SOLID);
        }
        if (curve.style == 2 || curve.style == 3) {
            const int s = symbolSize;
            // Centred on the line sample: x0 = 10 and a length of 30 give the middle 25, and a
            // symbol of 6 starts at 22.
            dc.fillRectangle((x0 + legendLineLength + x0) / 2 - s / 2, y - s / 2, s, s);
        }
    }
}

void Z3DMXYPlot::DrawInfoBox(FXDC& dc)
{
    DrawBoxedLabels(dc, infoBox, infoLabels);
}

void Z3DMXYPlot::DrawNoData(FXDC& dc)
{
    if (!fonts) {
        // Makes just the title font, which is all the message needs, and points fonts at this set
        // from now on. create() has to run before the font is measured or used for drawing.
        FontSet& set = fontSets[Prefs().doubleSize ? kDoubleFonts : kNormalFonts];
        const int size = Prefs().doubleSize ? 2 * settings.titleFontSize : settings.titleFontSize;
        set.title = std::make_unique<FXFont>(getApp(), "times", static_cast<FXuint>(size));
        set.title->create();
        fonts = &set;
    }
    FXFont* font = fonts->title.get();
    dc.setFont(font);
    dc.setForeground(settings.foreground);
    const FXString text(emptyMessage.Length() > 0
                            ? emptyMessage.CStr()
                            : ZTools::TextCatalog::Instance().TranslateC("No Data Specified"));
    const int x = (PlotWidth() - font->getTextWidth(text)) / 2;
    // Text is placed by its baseline, so the ascent is added to the centred top: height 200, text
    // height 20 and ascent 16 give 90 + 16 = 106.
    const int y = (PlotHeight() - font->getTextHeight(text)) / 2 + font->getFontAscent();
    dc.drawText(x, y, text);
}

// Draws once at double size and without value labels, then returns to the state before. If the
// preference is already double, the sizes stay as they are and at most the value labels call for a
// new layout.
void Z3DMXYPlot::DrawDoubleSize(FXDC& dc)
{
    Preferences& prefs = Prefs();
    const bool switched = !prefs.doubleSize;
    if (switched) {
        // prefs is a reference, so the changed preference is visible to other code that reads it
        // until it is reset below. Metrics, flags and fonts are all switched before the layout is
        // computed.
        ScaleMetrics(true);
        drawingDouble = true;
        prefs.doubleSize = true;
        FontSet& set = fontSets[kDoubleFonts];
        // Made on first use and kept in fontSets, so later calls find the set ready.
        if (!set.title)
            MakeFonts(set);
        fonts = &set;
    }
    bool relaid = false;
    // Already at double size with no value labels to hide, so the present layout can be drawn as
    // it stands.
    if (!switched && settings.valueLabels.Count() == 0) {
        DrawPlot(dc);
    } else {
        // The list is copied, emptied for the layout and the drawing, and put back afterwards. A
        // return added in between would lose the user's labels.
        const auto kept = settings.valueLabels;
        settings.valueLabels.Clear();
        UpdateLayout();
        PlaceItems();
        DrawPlot(dc);
        settings.valueLabels = kept;
        relaid = true;
    }
    if (switched) {
        prefs.doubleSize = false;
        drawingDouble = false;
        ScaleMetrics(false);
        fonts = &fontSets[kNormalFonts];
    }
    // Runs after sizes, fonts and value labels are back, so that the stored layout matches the
    // window again; laying out earlier would keep double-size positions.
    if (relaid) {
        UpdateLayout();
        PlaceItems();
    }
}
