/*
 * Sorts fretting nucleation results into colour bands and draws them as text, contours and a
 * legend. DrawNucleationResults first spreads the results onto surface nodes and derives the value
 * range, then FretContour cuts each face into one polygon per band. Split refills the same bands
 * for every face, so a face's polygons must be drawn before the next is split. Nodes without a
 * value of their own borrow that of the nearest result point within the tolerance.
 */
#include "gui/dialogs/fretting/FretContour.h"

#include "base/Vec2D.h"
#include "core/crop/DisplayManager.h"

#include <cmath>
#include <limits>

using ZTools::Dict;
using ZTools::FacetNode;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Vec2D;

// Stores just the inner limits, one fewer than there are bands. Ten bands from 0 to 100 give the
// levels 10, 20 up to 90, so level i separates band i from band i + 1.
FretContour::FretContour(int bandCount, double min, double max)
{
    for (int i = 1; i < bandCount; ++i)
        levels.Append(min + (max - min) / bandCount * i);
    for (int i = 0; i < bandCount; ++i)
        bands.AppendDefault();
}

// A value equal to a level belongs to the band above it: with levels 10 to 90, 9.9 is in band 0,
// 10 in band 1 and 90 in band 9. Values outside the range fall into the end bands. If all levels
// are equal, that value itself gets the top band.
int FretContour::BandOf(double value) const
{
    const int count = levels.Count();
    // The negated test also sends NaN to the lowest band.
    if (count == 0 || !(value >= levels[0]))
        return 0;
    if (value >= levels[count - 1])
        return count;
    for (int i = 1; i < count; ++i) {
        if (value < levels[i])
            return i;
    }
    return count;
}

void FretContour::Split(const List<Trivex>& polygon, const List<double>& values)
{
    // The bands are emptied before the input is checked, so an empty polygon or too few values
    // leaves no polygons from the previous face.
    for (int b = 0; b < bands.Count(); ++b)
        bands[b].Clear();
    const int m = polygon.Count();
    if (m == 0 || values.Count() < m)
        return;
    List<int> cornerBands;
    for (int k = 0; k < m; ++k)
        cornerBands.Append(BandOf(values[k]));
    // Walking the outline once, each corner goes to its own band and each edge that changes band
    // adds its crossings. Points thus arrive in outline order, which makes each band's list a
    // polygon.
    for (int k = 0; k < m; ++k) {
        const int next = (k + 1) % m;
        bands[cornerBands[k]].Append(polygon[k]);
        if (cornerBands[k] != cornerBands[next])
            AddCrossings(cornerBands[k], cornerBands[next], values[k], values[next], polygon[k], polygon[next]);
    }
}

void FretContour::AddCrossings(int fromBand, int toBand, double fromValue, double toValue, const Trivex& fromPoint,
                               const Trivex& toPoint)
{
    // Cannot be zero for ordinary numbers: the two ends lie in different bands, so their values
    // differ.
    const double delta = toValue - fromValue;
    if (fromBand < toBand) {
        for (int l = fromBand; l < toBand; ++l) {
            // c is the weight of the near corner. From value 1 to 5 across a level of 2, c = (5 -
            // 2) / 4 = 0.75, so the point lies a quarter of the way along. Both bands beside the
            // level get it, which makes their polygons meet without a gap.
            const double c = (toValue - levels[l]) / delta;
            AddPoint(l, c, 1.0 - c, fromPoint, toPoint);
            // A crossing at the far corner is that corner, which its band gets anyway.
            if (1.0 - c != 1.0)
                AddPoint(l + 1, c, 1.0 - c, fromPoint, toPoint);
        }
    } else {
        // Going down, the level under band l has index l - 1, and the upper band gets the point
        // before the lower one. From 5 to 1 across 2, c = (1 - 2) / -4 = 0.25, the same point as
        // in the upward direction.
        for (int l = fromBand; l > toBand; --l) {
            const double c = (toValue - levels[l - 1]) / delta;
            // A crossing at the near corner is already in band l.
            if (c != 1.0)
                AddPoint(l, c, 1.0 - c, fromPoint, toPoint);
            AddPoint(l - 1, c, 1.0 - c, fromPoint, toPoint);
        }
    }
}

void FretContour::AddPoint(int band, double fromWeight, double toWeight, const Trivex& fromPoint,
                           const Trivex& toPoint)
{
    // A corner on a level is reached as a crossing from both of its edges;
    // the band keeps it once.
    const Trivex point = fromWeight * fromPoint + toWeight * toPoint;
    List<Trivex>& polygon = bands[band];
    // The comparison with the first point catches the repeat that closes the outline, the one with
    // the last point catches neighbours. Other points of the band are not compared.
    if (polygon.Count() > 0 && (polygon[polygon.Count() - 1] == point || polygon[0] == point))
        return;
    polygon.Append(point);
}

String FormatLegendValue(double value)
{
    // Zero and non-finite values are taken out first, since their logarithm would give no number
    // that can be converted to int.
    if (value == 0.0)
        return String::Format("%6.4f", value);
    if (!std::isfinite(value))
        return String::Format("%10.3e", value);
    // The truncated power of ten plus 2 picks the format. 50 gives 1 + 2 = 3 and prints as 50.00;
    // 0.05 gives -1 + 2 = 1 and prints as 0.050. Truncation goes towards zero, so 0.5 and 5 both
    // give 2. From 10000 up, and at 0.001 or below, the exponent form is used, apart from rounding
    // at the limits.
    const int k = static_cast<int>(std::trunc(std::log10(std::fabs(value)))) + 2;
    switch (k) {
    case 0:
        return String::Format("%6.4f", value);
    case 1:
        return String::Format("%5.3f", value);
    case 2:
        return String::Format("%6.3f", value);
    case 3:
        return String::Format("%6.2f", value);
    case 4:
        return String::Format("%6.1f", value);
    case 5:
        return String::Format("%7.1f", value);
    default:
        return String::Format("%10.3e", value);
    }
}

// Returns the key of the closest point, or -1 if there is none within the tolerance. A point
// within 1e-7 ends the search at once and is returned without the tolerance test. Between equal
// distances the first one met wins.
int NearestResultPoint(const Trivex& position, const Dict<int, Trivex>& points, double tolerance)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const auto entry : points) {
        const double distance = ZTools::Distance(position, entry.value);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry.key;
            if (bestDistance <= 1e-7)
                return best;
        }
    }
    return best >= 0 && bestDistance <= tolerance ? best : -1;
}

// The row number is the band number, from blue for the lowest to red for the highest. BandColor
// does not check its index, so there must be a row for each of the kBandCount bands.
const float kFretBandColors[10][4] = {
    {0.0F, 0.0F, 0.941F, 1.0F},     {0.439F, 0.439F, 1.0F, 1.0F},   {0.58F, 0.58F, 1.0F, 1.0F},
    {0.722F, 0.722F, 1.0F, 1.0F},   {0.863F, 0.863F, 0.961F, 1.0F}, {1.0F, 0.98F, 0.98F, 1.0F},
    {1.0F, 0.745F, 0.745F, 1.0F},   {1.0F, 0.608F, 0.608F, 1.0F},   {1.0F, 0.471F, 0.471F, 1.0F},
    {0.941F, 0.0F, 0.0F, 1.0F},
};

const char* NucleationModelTitle(int modelType)
{
    static const char* const titles[] = {"Seq", "Gcrit", "SWT", "Ruiz-Chen", "modified SWT"};
    return modelType >= 0 && modelType < 5 ? titles[modelType] : "unknown";
}

namespace {

constexpr double kNoNucleation = 1e9;
constexpr int kBandCount = 10;

Z3DView::Color BandColor(int band)
{
    const float* rgba = kFretBandColors[band];
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

/// The corners a face of this many nodes is drawn with; 0 for a face that is not drawn.
int CornerCount(int nodeCount)
{
    // For six and eight nodes just the first three or four ids are used, so the corners must come
    // first in nodeIds.
    if (nodeCount == 3 || nodeCount == 6)
        return 3;
    if (nodeCount == 4 || nodeCount == 8)
        return 4;
    return 0;
}

} // namespace

void DrawNucleationResults(Z3DView::DisplayManager& display, const NucleationDrawing& drawing)
{
    if (!drawing.showText && !drawing.showContours)
        return;
    const Dict<FacetNode, double> noResults;
    const List<FacetNode> noFaces;
    const Dict<int, Trivex> noNodes;
    const Dict<FacetNode, double>& results = drawing.results ? *drawing.results : noResults;
    const List<FacetNode>& faces = drawing.faces ? *drawing.faces : noFaces;
    const Dict<int, Trivex>& nodes = drawing.nodes ? *drawing.nodes : noNodes;
    const bool cycles = drawing.quantity == 0;

    // Node values, and where each result point lies with its own value: a
    // surface node matched to a point takes the point's value.
    Dict<int, double> nodeValues;
    Dict<int, Trivex> pointPositions;
    Dict<int, double> pointValues;
    for (const auto entry : results) {
        const FacetNode& point = entry.key;
        const double value = entry.value;
        if (point.isNode) {
            nodeValues.Set(point.nodeId, value);
            pointPositions.Set(point.nodeId, point.point);
            pointValues.Set(point.nodeId, value);
            continue;
        }
        // A facet's value goes to all its nodes, and a node already set takes the mean of the old
        // and new value. Facets of 2, 4 and 8 around a node give 2, then 3, then 5.5, so the order
        // of the results matters.
        for (int i = 0; i < point.nodeIds.Count(); ++i) {
            const int id = point.nodeIds[i];
            const double* stored = nodeValues.Find(id);
            nodeValues.Set(id, stored ? (value + *stored) * 0.5 : value);
        }
        pointPositions.Set(point.facetId, point.centroid);
        pointValues.Set(point.facetId, value);
    }

    // Every call draws afresh: the groups are emptied before they are filled.
    display.DeleteGroup("fretting_text");
    if (drawing.showText) {
        display.PushGroup("fretting_text");
        for (const auto entry : results) {
            const double value = entry.value;
            // Values near zero and those standing for no nucleation get no label.
            if (value > 1e-6 && value < kNoNucleation)
                display.AddText(entry.key.isNode ? entry.key.point : entry.key.centroid,
                                String::Format("%g", value));
        }
        display.PopGroup();
        display.SetGroupVisible("fretting_text", true);
    }

    display.DeleteGroup("fretting_contour");
    if (drawing.showContours) {
        double min = kNoNucleation;
        double max = 0.0;
        for (const auto entry : nodeValues) {
            // fmin and fmax pass over NaN, so one undefined result does not spoil the range.
            min = std::fmin(min, entry.value);
            max = std::fmax(max, entry.value);
        }
        // The values that stand for no nucleation do not stretch the scale.
        if (cycles && max >= kNoNucleation && min <= 1e6) {
            // The top of the scale becomes the largest value below the limit: node values of 2e4,
            // 5e5 and 1e9 give a scale from 2e4 to 5e5. The 1e9 node then lies above the last
            // level and is drawn in the top band.
            double below = min;
            for (const auto entry : nodeValues) {
                if (entry.value < kNoNucleation)
                    below = std::fmax(below, entry.value);
            }
            max = below;
        }
        FretContour contour(kBandCount, min, max);
        const double missing = cycles ? kNoNucleation : 0.0;

        // The legend and title are screen-fixed items of the contour group, so
        // they go with the contours.
        display.PushGroup("fretting_contour");
        List<Trivex> polygon;
        List<double> values;
        for (int f = 0; f < faces.Count(); ++f) {
            const FacetNode& face = faces[f];
            const int corners = CornerCount(face.nodeIds.Count());
            if (corners == 0)
                continue;
            polygon.Clear();
            values.Clear();
            bool complete = true;
            for (int c = 0; c < corners && complete; ++c) {
                const int id = face.nodeIds[c];
                const Trivex* position = nodes.Find(id);
                // One node without a position drops the whole face, because a polygon lacking a
                // corner would have the wrong shape.
                if (!position) {
                    complete = false;
                    break;
                }
                polygon.Append(*position);
                if (const double* value = nodeValues.Find(id)) {
                    values.Append(*value);
                    continue;
                }
                const int nearest = NearestResultPoint(*position, pointPositions, drawing.tolerance);
                // Get finds a value for any key returned here, as positions and values of the
                // points are always stored in pairs.
                values.Append(nearest >= 0 ? pointValues.Get(nearest) : missing);
            }
            if (!complete)
                continue;
            contour.Split(polygon, values);
            for (int b = 0; b < kBandCount; ++b) {
                // A band that the face merely touches at a corner or along an edge has fewer than
                // three points and no area.
                if (contour.bands[b].Count() < 3)
                    continue;
                display.PushPolyColor(BandColor(b));
                display.AddPolygon(contour.bands[b]);
                display.PopPolyColor();
            }
        }

        const double h = drawing.viewHeight;
        // The swatches are 20 high and stack upwards from the lowest band: band 0 spans h - 240 to
        // h - 220, band 9 h - 60 to h - 40.
        for (int b = 0; b < kBandCount; ++b) {
            const double top = h - 220 + 20 * b;
            const double bottom = h - 240 + 20 * b;
            display.PushPolyColor(BandColor(b));
            display.AddPolygon2D({Vec2D(35, top), Vec2D(15, top), Vec2D(15, bottom), Vec2D(35, bottom)});
            display.PopPolyColor();
        }
        display.AddText2D(Vec2D(38, h - 246), FormatLegendValue(min));
        // Each label sits 6 below the border between two swatches. For b = 1 that border is h -
        // 220, the label is at h - 226 and shows levels[0]; min and max mark the two ends.
        for (int b = 1; b < kBandCount; ++b)
            display.AddText2D(Vec2D(38, h - 246 + 20 * b), FormatLegendValue(contour.levels[b - 1]));
        display.AddText2D(Vec2D(38, h - 46), FormatLegendValue(max));
        const char* suffix = cycles ? " cycles" : " parameter";
        if (drawing.translate)
            suffix = drawing.translate(suffix);
        display.AddText2D(Vec2D(15, h - 25), String(NucleationModelTitle(drawing.modelType)) + suffix);
        display.PopGroup();
    }
    display.Draw();
}
