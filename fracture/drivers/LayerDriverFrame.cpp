#include "femodel/FemModel.h"
#include "fracture/drivers/EnergyReleaseDrivers.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/drivers/TemplateLayerGeometry.h"

namespace ZTools {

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
    for (const LayerPlanes& planes : layers) {
        layerStep(planes, points);
        FrontPoint& point = points[-1];
        const double* position = positions.Find(planes.ids[1][0]);
        point.NPos = position ? *position : 0.0;
        point.presence |= FrontPoint::HAS_NPOS;
    }
    StoreFrontPoints(growth, frontIndex, points, false);
    return SifStored;
}

} // namespace ZTools
