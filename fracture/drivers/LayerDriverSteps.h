#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "femodel/FemResults.h"
#include "records/CrackGrowthData.h"

// Steps the per-layer closure and extension drivers share for one result set.

namespace ZTools {

class FemModel;
class TemplateLayerGeometry;
struct LayerPlanes;

/// Reads the nodal displacements of the layer's planes for the set (and the
/// temperatures when `thermal`) into lists sized like the planes; false,
/// reading nothing, for a set flagged as one without displacements.
bool ReadLayerSet(const LayerPlanes& planes, const FemModel& model, const FemResults& results, const ResultsId& set,
                  bool thermal, List<Trivex> (&displacements)[3], List<double> (&temperatures)[3]);

/// The no-value triples of a set without displacements in "Gs" and "Ks";
/// "Temp" is emptied.
void AppendNoValueSet(FrontPoint& point);

/// The layer's origin and axes as the point's "Coord" and "Axes".
void SetPointFrame(FrontPoint& point, const TemplateLayerGeometry& layer);

/// Appends one set's G and K, and the front temperature under thermal terms
/// (else "Temp" is emptied).
void AppendLayerSet(FrontPoint& point, const Trivex& G, const Trivex& K, bool thermal, double frontTemperature);

/// The flags of a layer point: "Ks", "Coord", "Axes", "NodeId", "Gs", and
/// "Temp" when it holds temperatures.
void SetLayerPointFlags(FrontPoint& point);

} // namespace ZTools
