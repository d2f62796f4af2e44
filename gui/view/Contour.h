#pragma once
#include "base/List.h"
#include "base/Trivex.h"

/// Cuts polygons carrying a value per vertex into bands of value ranges for
/// filled contour plots; a subclass draws each band polygon. Values vary
/// linearly along the edges; the geometry is otherwise unchanged.
class Contour {
public:
    /// `bands` (at least 2) bands splitting [min, max] evenly; the outer two are open-ended.
    Contour(int bands, double min, double max);
    virtual ~Contour() = default;

    /// Spreads the levels evenly from min to max inclusive (at least two levels),
    /// so the first and last bands hold the under- and over-range values.
    void SetRange(double min, double max);
    /// The band of a value; 0 for not-a-number.
    int BandOf(double value) const;
    /// Cuts the closed polygon (one value per vertex) into band polygons and
    /// emits each of more than 2 points, in band order.
    void Split(const ZTools::List<ZTools::Trivex>& points, const ZTools::List<double>& values);

    /// Ascending; L levels separate L + 1 bands.
    ZTools::List<double> levels;
    /// One point list per band, refilled by every Split.
    ZTools::List<ZTools::List<ZTools::Trivex>> bandPolygons;

protected:
    /// Receives one band polygon during Split.
    virtual void EmitBand(const ZTools::List<ZTools::Trivex>& polygon, int band) = 0;

private:
    void AddPoint(int band, const ZTools::Trivex& point);
    void AddCrossings(const ZTools::Trivex& from, double fromValue, int fromBand, const ZTools::Trivex& to,
                      double toValue, int toBand);
};
