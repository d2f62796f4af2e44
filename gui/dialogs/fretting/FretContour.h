#pragma once
// Banded contours of nucleation results over the contact surface, and the
// labels and legend drawn with them. Nothing here needs the toolkit: the
// drawing goes through the display interface.
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "growth/fretting/FretContactData.h"

#include <functional>

namespace Z3DView {
class DisplayManager;
}

/// Splits a polygon with values at its corners into one polygon per value
/// band; the band polygons are reused from face to face.
class FretContour {
public:
    /// bandCount − 1 levels evenly between min and max.
    FretContour(int bandCount, double min, double max);
    virtual ~FretContour() = default;

    /// The band of a value: 0 below the first level (and for NaN), the level
    /// count at or above the last one.
    int BandOf(double value) const;
    /// Fills the band polygons for one polygon, values per corner in order.
    void Split(const ZTools::List<ZTools::Trivex>& polygon, const ZTools::List<double>& values);
    /// The level crossings on the edge from one corner to the next.
    void AddCrossings(int fromBand, int toBand, double fromValue, double toValue, const ZTools::Trivex& fromPoint,
                      const ZTools::Trivex& toPoint);
    /// Appends fromWeight·fromPoint + toWeight·toPoint to the band's polygon
    /// unless it repeats the polygon's last or first point.
    void AddPoint(int band, double fromWeight, double toWeight, const ZTools::Trivex& fromPoint,
                  const ZTools::Trivex& toPoint);

    ZTools::List<double> levels;
    ZTools::List<ZTools::List<ZTools::Trivex>> bands;
};

/// A legend number in a width that keeps the legend column aligned.
ZTools::String FormatLegendValue(double value);

/// The id of the point closest to the position when it lies within the
/// tolerance (or within 1e-7 regardless); −1 when none does.
int NearestResultPoint(const ZTools::Trivex& position, const ZTools::Dict<int, ZTools::Trivex>& points,
                       double tolerance);

/// What the nucleation drawing reads: the switches and choices of the
/// contour page and the chosen surface's result table, faces and nodes.
struct NucleationDrawing {
    bool showText = false;
    bool showContours = false;
    /// 0 cycles to nucleation, 1 nucleation parameter.
    int quantity = 0;
    /// The criterion's model type, 0 to 4.
    int modelType = 0;
    const ZTools::Dict<ZTools::FacetNode, double>* results = nullptr;
    const ZTools::List<ZTools::FacetNode>* faces = nullptr;
    const ZTools::Dict<int, ZTools::Trivex>* nodes = nullptr;
    /// How far a surface node may lie from a result point to take its value.
    double tolerance = 0.0;
    /// The 3D view's height in pixels, for the screen-fixed legend.
    int viewHeight = 0;
    /// Translates the title's plain suffix; identity when empty.
    std::function<const char*(const char*)> translate;
};

/// The band colours, band 0 for the lowest values.
extern const float kFretBandColors[10][4];
/// The model title of a model type ("unknown" outside 0 to 4).
const char* NucleationModelTitle(int modelType);

/// Draws the value labels (group "fretting_text") and the banded contours
/// with legend and title (group "fretting_contour") of one result table, or
/// empties the group whose switch is off; ends with Draw. Nothing at all
/// when both switches are off.
void DrawNucleationResults(Z3DView::DisplayManager& display, const NucleationDrawing& drawing);
