// Preparing a crack-front point for cycle generation, and the cycle of the
// schedule iterator's current load point.
#include "growth/loading/FatigueLoadSchedule.h"

#include "base/FullTensor.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "growth/loading/CrystalPointValues.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "transforms/ModelMaterials.h"

namespace ZTools {

namespace {

// Null when the step, front or point index is out of range. The pointer refers into growth, so it
// holds only while those lists stay unchanged.
const FrontPoint* PointAt(const CrackGrowthData& growth, int step, int front, int point)
{
    if (step < 0 || step >= growth.steps.Count())
        return nullptr;
    const List<CrackFront>& fronts = growth.steps[step].fronts;
    if (front < 0 || front >= fronts.Count())
        return nullptr;
    const List<FrontPoint>& points = fronts[front].points;
    return point >= 0 && point < points.Count() ? &points[point] : nullptr;
}

// The point's material id; a step beyond the data takes the last step's point.
int MaterialOf(const CrackGrowthData& growth, const FrontPoint* found, int front, int point)
{
    // With steps 0 to 4, a request for step 5 falls back to step 4. The second search can fail
    // too, for instance on a front index out of range, and null is then passed on.
    if (found == nullptr && growth.steps.Count() > 0)
        found = PointAt(growth, growth.steps.Count() - 1, front, point);
    return CrystalPointValues::MaterialOf(found);
}

void AxesOf(const FrontPoint* found, ResolvedSifs::Frame& axes)
{
    // Without a point the axes become the unit vectors: i = 1 gives (0, 1, 0).
    for (int i = 0; i < 3; ++i)
        axes[i] = found != nullptr ? found->Axes[i] : Trivex(i == 0, i == 1, i == 2);
}

} // namespace

void FatigueLoadSchedule::GenerateCycles(int crackStep, int front, int point, CrackGrowthData& growth,
                                         GrowthParams& params, ModelMaterials* materials, PointLoadData& data,
                                         ZTools::EventTemperatures& temperatures, bool recordPlots,
                                         List<List<double>>* sequencePlot, List<List<double>>* pairPlot, bool dumps)
{
    // data and temperatures are already filled when this returns early; only the pairing is
    // skipped.
    if (!PreparePoint(crackStep, front, point, growth, params, materials, data, temperatures))
        return;
    // The pairing gets the temperatures object and this list as separate arguments, so it works on
    // a copy that is stored back afterwards.
    List<double> current = temperatures.current;
    List<double> next;
    List<List<double>> unusedPlot;
    PairDynamicEvents(point, 0.0, &data, &temperatures, &params, current, next, recordPlots,
                      sequencePlot ? *sequencePlot : unusedPlot, pairPlot ? *pairPlot : unusedPlot, dumps);
    temperatures.current = current;
}

void FatigueLoadSchedule::GenerateCyclesBetween(int crackStep, int front, int point, double x,
                                                ModelMaterials* materials, const PointStepData& next,
                                                const List<double>& nextTemperatures, CrackGrowthData& growth,
                                                GrowthParams& params, PointLoadData& data,
                                                ZTools::EventTemperatures& temperatures)
{
    // The result is kept rather than acted on at once, because the interpolation data is needed
    // even without pairs. It goes in after PreparePoint, which clears temperatures.next and
    // switches temperatures.interpolate off.
    const bool hasPairs = PreparePoint(crackStep, front, point, growth, params, materials, data, temperatures);
    data.interpolate = true;
    data.next = next;
    temperatures.next = nextTemperatures;
    temperatures.interpolate = true;
    if (!hasPairs)
        return;
    List<double> currentList = temperatures.current;
    List<double> nextList = temperatures.next;
    List<List<double>> unusedPlot;
    PairDynamicEvents(-1, x, &data, &temperatures, &params, currentList, nextList, false, unusedPlot, unusedPlot,
                      false);
    temperatures.current = currentList;
    temperatures.next = nextList;
}

// Fills data and temperatures for one point and returns what CollectEvents reports about pairs.
// data.kValues points at a member list of this schedule, so the next call changes what an earlier
// data sees, and data must not be used after the schedule is gone. A point that is not found
// yields empty K and temperature lists.
bool FatigueLoadSchedule::PreparePoint(int crackStep, int front, int point, CrackGrowthData& growth,
                                       GrowthParams& params, ModelMaterials* materials, PointLoadData& data,
                                       ZTools::EventTemperatures& temperatures)
{
    const FrontPoint* found = PointAt(growth, crackStep, front, point);
    pointKs_.Clear();
    pointTemperatures_.Clear();
    if (found != nullptr) {
        for (const Trivex& k : found->Ks)
            pointKs_.Append(k);
        for (double value : found->Temp)
            pointTemperatures_.Append(value);
    }
    LoadStepMap& map = growth.LoadStepMapOr(crackStep, pointStepMap_);
    const Trivex position = found != nullptr ? found->Coord : Trivex();
    const int material = MaterialOf(growth, found, front, point);
    ResolvedSifs::Frame axes;
    AxesOf(found, axes);

    data.kValues = &pointKs_;
    data.stepMap = &map;
    // Emptied first so that a reused data keeps no crystal values of an earlier point when the
    // block below is skipped.
    data.crystalA.Clear();
    data.crystalB.Clear();
    data.pointPair = Vec4D();
    if (params.crystallographicKs && materials != nullptr) {
        CrystalPointValues crystal =
            CrystalPointValues::Resolve(pointKs_, pointTemperatures_, 0.0, *materials, axes, position, material);
        data.crystalA = std::move(crystal.first);
        data.crystalB = std::move(crystal.second);
        data.pointPair = crystal.pointPair;
    }

    List<LoadEvent*> events;
    const bool hasPairs = CollectEvents(events);
    temperatures.interpolate = false;
    // data is an argument here, so its K values, map and crystal values are set above. The name
    // means the member function, which hides the type; hence ZTools::EventTemperatures in the
    // signatures.
    temperatures.current = EventTemperatures(events, position, data, pointTemperatures_, map, params);
    temperatures.next.Clear();

    if (params.equivType == GrowthParams::EQUIV_KRSS && materials != nullptr) {
        FullTensor orientation;
        for (int i = 0; i < 3; ++i) {
            orientation[3 * i] = axes[i].x;
            orientation[3 * i + 1] = axes[i].y;
            orientation[3 * i + 2] = axes[i].z;
        }
        materials->SetOrientation(orientation);
        // One temperature serves the whole point: the first entry of the list, or 0 when it is
        // empty.
        const double temperature = temperatures.current.Count() > 0 ? temperatures.current[0] : 0.0;
        // Written into the caller's params, which therefore hold the shear parameters of the point
        // prepared last.
        ResolvedSifs::SetShearParams(params.resolvedShearParams, materials->Compliance(material, position, temperature));
        params.resolvedShearParamsSet = true;
    }
    return hasPairs;
}

EventCycle FatigueLoadSchedule::Iterator::CurrentCycle(double x)
{
    EventCycle cycle;
    // An iterator that is not valid or lacks its point data yields a default cycle instead of
    // dereferencing null.
    if (!IsValid() || pointData == nullptr || temperatures == nullptr || growthParams == nullptr)
        return cycle;
    StackEntry& top = Top();
    top.event->GenerateCycles(cycle, x, *pointData, *temperatures, top.cycle, *growthParams);
    cycle.pass = top.pass;
    // With 30 of a hold of 100 already spent, 70 remain.
    cycle.holdRemaining = cycle.holdTime - top.time;
    return cycle;
}

} // namespace ZTools
