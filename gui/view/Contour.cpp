/*
 * Cuts a polygon with a value at each vertex into one polygon per value band. Split sorts the
 * vertices into bands, walks the edges once and hands each band's outline to EmitBand. The levels
 * persist between calls, while the band polygons are scratch space refilled by each Split.
 */
#include "gui/view/Contour.h"

#include "base/Assert.h"

using ZTools::Trivex;

// Sets bands - 1 inner limits: 4 bands over 0 to 100 give 25, 50 and 75.
Contour::Contour(int bands, double min, double max)
{
    ZASSERT(bands >= 2);
    for (int i = 1; i < bands; ++i)
        levels.Append(min + (max - min) / bands * i);
    for (int i = 0; i < bands; ++i)
        bandPolygons.AppendDefault();
}

// Unlike the constructor, puts the outer levels on min and max themselves: three levels over 0 to
// 100 become 0, 50 and 100.
void Contour::SetRange(double min, double max)
{
    const int n = levels.Count();
    ZASSERT(n >= 2);
    for (int i = 0; i < n; ++i)
        levels[i] = min + (max - min) / (n - 1) * i;
}

// A value on a level belongs to the band above it: with levels 25, 50, 75, the value 25 is in band
// 1.
int Contour::BandOf(double value) const
{
    const int n = levels.Count();
    if (value < levels[0])
        return 0;
    if (value >= levels[n - 1])
        return n;
    for (int i = 0; i < n - 1; ++i) {
        if (levels[i] <= value && value < levels[i + 1])
            return i + 1;
    }
    // NaN fails every comparison and ends here.
    return 0;
}

void Contour::AddPoint(int band, const Trivex& point)
{
    ZTools::List<Trivex>& polygon = bandPolygons[band];
    if (polygon.Count() > 0 && polygon[-1] == point)
        return;
    polygon.Append(point);
}

void Contour::AddCrossings(const Trivex& from, double fromValue, int fromBand, const Trivex& to, double toValue,
                           int toBand)
{
    const double delta = toValue - fromValue;
    if (fromBand < toBand) {
        for (int k = fromBand; k < toBand; ++k) {
            // The weight of `from`: going from 10 to 60, level 25 gives 35 / 50 = 0.7. Each
            // crossing closes one band and opens the next. Differing bands mean differing values,
            // so delta is not 0.
            const double w = (toValue - levels[k]) / delta;
            const Trivex crossing = w * from + (1.0 - w) * to;
            AddPoint(k, crossing);
            // A crossing on the end point reaches the next band as that band's own vertex.
            if (1.0 - w != 1.0)
                AddPoint(k + 1, crossing);
        }
        return;
    }
    for (int k = fromBand; k > toBand; --k) {
        const double w = (toValue - levels[k - 1]) / delta;
        const Trivex crossing = w * from + (1.0 - w) * to;
        // At w = 1 the crossing is `from` itself, which Split has already added to this band.
        if (w != 1.0)
            AddPoint(k, crossing);
        AddPoint(k - 1, crossing);
    }
}

void Contour::Split(const ZTools::List<Trivex>& points, const ZTools::List<double>& values)
{
    for (ZTools::List<Trivex>& polygon : bandPolygons)
        polygon.Clear();
    // A vertex without a value has no band: only the vertices with one count.
    const int n = points.Count() < values.Count() ? points.Count() : values.Count();
    ZTools::List<int> bands;
    for (int k = 0; k < n; ++k)
        bands.Append(BandOf(values[k]));
    for (int d = 0; d < n; ++d) {
        // Wraps round, so the last vertex is joined to the first.
        const int c = (d + 1) % n;
        AddPoint(bands[d], points[d]);
        if (bands[d] != bands[c])
            AddCrossings(points[d], values[d], bands[d], points[c], values[c], bands[c]);
    }
    for (int i = 0; i < bandPolygons.Count(); ++i) {
        if (bandPolygons[i].Count() > 2)
            EmitBand(bandPolygons[i], i);
    }
}
