/*
 * Frames the work of the per-layer drivers: a front is tested, its template is cut into layers,
 * and a step supplied by the caller turns each layer into a front point, after which the points
 * are stored together. The smaller functions serve inside such a step. They fill the point's value
 * lists one result set at a time and then derive its flags from what the lists hold.
 */
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "fracture/drivers/EnergyReleaseDrivers.h"
#include "fracture/drivers/LayerDriverSteps.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/drivers/TemplateLayerGeometry.h"

namespace ZTools {

// The result test runs first, so its failure code takes precedence over the symmetry refusal. With
// check false only the symmetry is looked at.
int CheckFullTemplateFront(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                           int loadStep, bool check, LoadStepMap& map)
{
    if (check) {
        // Temperatures are never tested: a node without one takes the reference temperature.
        const int code = CheckFrontResults(model, results, front, SifCompParams(), loadStep, map);
        if (code != SifStored)
            return code;
    }
    if (!front.symmetric)
        return SifStored;
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(
                                         "Energy release rates need a full crack template; the front's template is "
                                         "symmetric"));
    return SifNotApplicable;
}

int RunLayerDriver(const FemModel& model, const TemplateNodesFront& front, CrackGrowthData& growth, int frontIndex,
                   int minRings, const std::function<void(const LayerPlanes&, List<FrontPoint>&)>& layerStep)
{
    List<LayerPlanes> layers;
    if (!CutTemplateLayers(model, front, minRings, layers))
        return SifNotApplicable;
    const Dict<int, double> positions = NormalisedFrontPositions(model, front);
    // Start and stop only: these drivers neither read nor set the front's symmetry.
    growth.EnsureStepFront(-1, frontIndex);
    if (front.front_nodes.Count() > 0) {
        growth.SetStart(-1, frontIndex, model.nodes.Get(front.front_nodes[0]).position);
        growth.SetStop(-1, frontIndex, model.nodes.Get(front.front_nodes[-1]).position);
    }
    List<FrontPoint> points;
    // The step must leave at least one point in the list, since the last one receives the position
    // here. That position belongs to the first node of the layer's middle plane and is 0 when the
    // node has none.
    for (const LayerPlanes& planes : layers) {
        layerStep(planes, points);
        FrontPoint& point = points[-1];
        const double* position = positions.Find(planes.ids[1][0]);
        point.NPos = position ? *position : 0.0;
        // Added after the step because SetLayerPointFlags assigns presence afresh and would drop
        // it.
        point.presence |= FrontPoint::HAS_NPOS;
    }
    StoreFrontPoints(growth, frontIndex, points, false);
    return SifStored;
}

bool ReadLayerSet(const LayerPlanes& planes, const FemModel& model, const FemResults& results, const ResultsId& set,
                  bool thermal, List<Trivex> (&displacements)[3], List<double> (&temperatures)[3])
{
    if (results.IsPendingSubStep(0, FemResults::Displacement, set))
        return false;
    // The lists are written by index, so they must already be as long as the planes' node lists.
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < planes.ids[p].Count(); ++i) {
            const int id = planes.ids[p][i];
            displacements[p][i] = results.VectorValue(id, 0, FemResults::Displacement, set);
            if (thermal)
                temperatures[p][i] = NodeTemperature(id, model, results, set);
        }
    return true;
}

void AppendNoValueSet(FrontPoint& point)
{
    const Trivex noValue(NO_DBL_VALUE, NO_DBL_VALUE, NO_DBL_VALUE);
    // One marker triple per set keeps the indices of Gs and Ks in step with the result sets.
    point.Gs.Append(noValue);
    point.Ks.Append(noValue);
    point.Temp.Clear();
}

void SetPointFrame(FrontPoint& point, const TemplateLayerGeometry& layer)
{
    point.Coord = layer.Origin();
    for (int i = 0; i < 3; ++i)
        point.Axes[i] = layer.Axes()[i];
}

void AppendLayerSet(FrontPoint& point, const Trivex& G, const Trivex& K, bool thermal, double frontTemperature)
{
    point.Gs.Append(G);
    point.Ks.Append(K);
    if (thermal)
        point.Temp.Append(frontTemperature);
    else
        point.Temp.Clear();
}

void SetLayerPointFlags(FrontPoint& point)
{
    // Assigns rather than adds, and looks at Temp below, so it belongs after the last set has been
    // appended.
    point.presence = FrontPoint::HAS_KS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NODE_ID
                     | FrontPoint::HAS_GS;
    if (point.Temp.Count() > 0)
        point.presence |= FrontPoint::HAS_TEMP;
}

} // namespace ZTools
