/*
 * Readies the material data and the step size for one growth step. AssignFrontTemperatures runs
 * the temperature check first and fills yield stresses into the newest crack step only when that
 * check passes, so a failed check leaves the growth data as it was. The step size is handled apart
 * from this: ApplyPlanStepSize and EnsureStepSize both reach the variable of the extension type
 * through StepVariable, and since the first may store 0, the second belongs after it. Nothing is
 * kept between calls; the results live in the growth data and variables passed in.
 */
#include "growth/step/FrontMaterialData.h"

#include "base/InterpFunc.h"
#include "geometry/SearchTreeSpline.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "topology/GeomRecon.h"

namespace ZTools {

namespace {

/// Point 0 of front 0 of the step (negative: from the newest), or null when there is none.
const FrontPoint* FirstPointOf(const CrackGrowthData& growth, int index)
{
    // Valid indices run from -Count to Count - 1: with 4 steps, -4 names the oldest and 3 or -1
    // the newest.
    if (growth.steps.Count() == 0 || index >= growth.steps.Count() || index < -growth.steps.Count())
        return nullptr;
    const CrackStep& step = growth.steps[index];
    if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0)
        return nullptr;
    return &step.fronts[0].points[0];
}

const FrontPoint* FirstNewestPoint(const CrackGrowthData& growth)
{
    return FirstPointOf(growth, -1);
}

// A null point counts as lacking the data, so an empty growth history reads as "missing" without a
// separate test in the callers.
bool Has(const FrontPoint* point, std::uint32_t bit)
{
    return point != nullptr && (point->presence & bit) != 0;
}

/// Containers and the kinds that take their temperature elsewhere need no source.
bool NeedsNoSource(int kind)
{
    return (kind & (LoadEvent::SCHEDULE | LoadEvent::DYNAMIC_PAIR | LoadEvent::LOW_CYCLE_REVERSAL |
                    LoadEvent::CONST_AMP_HIGH_CYCLE | LoadEvent::RESONANCE_BLOSSOM)) != 0;
}

} // namespace

int CheckEventTemperatures(const GrowthParams& params, const CrackGrowthData& growth)
{
    // No schedule, one of another type or one without a root has no events to check and therefore
    // counts as ready.
    auto* schedule = dynamic_cast<FatigueLoadSchedule*>(params.loadSchedule.get());
    if (schedule == nullptr || !schedule->root)
        return FRONT_DATA_READY;
    LoadEventWalker walker(schedule->root.get(), LoadEventWalker::ALL_NODES);
    for (walker.Start(); walker.IsValid(); walker.Next()) {
        const LoadEvent& event = *walker.Current();
        if (NeedsNoSource(event.kind))
            continue;
        // The first failing event in walk order decides the status, so the same faults in another
        // order can give the other code.
        if (!event.hasTemp)
            return EVENTS_WITHOUT_TEMPERATURE;
        if (event.tempSource == LoadEvent::CONSTANT || event.tempSource == LoadEvent::FILE)
            continue;
        // One point stands for the whole newest step; the temperatures of the other points are not
        // looked at.
        if (!Has(FirstNewestPoint(growth), FrontPoint::HAS_TEMP))
            return FRONT_TEMPERATURES_MISSING;
    }
    return FRONT_DATA_READY;
}

namespace {

// Value and presence bit are set together because Has goes by the bit alone: a value without it
// would count as missing.
void SetYieldStress(FrontPoint& point, double value)
{
    point.EditExtras().YS = value;
    point.presence |= FrontPoint::HAS_YS;
}

/// The yield stress of every point of the step by its distance from the
/// surface; false, changing nothing, when the surface has no patches.
bool AssignByDistance(const List<UPair<double>>& profile, const GeomRecon& surface, CrackStep& step)
{
    SearchTreeSpline tree;
    for (const auto& entry : surface.facet_patches) {
        tree.ids.Append(entry.key);
        tree.patches.Set(entry.key, *entry.value);
    }
    // This exit has to come before the first write to a point; it is what keeps a failure from
    // leaving the step half filled.
    if (tree.ids.Count() == 0)
        return false;
    tree.BuildTree();
    InterpFunc table;
    table.SetRangeMode(0);
    for (const UPair<double>& pair : profile)
        table.AddPoint(pair.first, pair.second);
    for (CrackFront& front : step.fronts) {
        for (FrontPoint& point : front.points) {
            const Trivex P = (point.presence & FrontPoint::HAS_COORD) ? point.Coord : Trivex();
            // Q starts at P, so the distance is 0 should the search leave Q as it is.
            Trivex Q = P;
            List<Trivex> normals;
            tree.ClosestFeature(P, Q, normals);
            SetYieldStress(point, table.Value(P.Distance(Q)));
        }
    }
    return true;
}

} // namespace

int AssignStepYieldStress(const CrackGrowthRate& rate, const GeomRecon* surface, CrackGrowthData& growth, int step)
{
    const List<UPair<double>> profile = rate.YieldStressProfile();
    if (profile.Count() == 0)
        return FRONT_YIELD_STRESS_MISSING;
    // A step that does not exist has no points to fill and is no error, but a missing table is
    // reported before this is looked at.
    if (growth.steps.Count() == 0 || step >= growth.steps.Count() || step < -growth.steps.Count())
        return FRONT_DATA_READY;
    CrackStep& target = growth.steps[step];
    // A single entry holds at every distance, so this branch needs no surface and its stored
    // distance is ignored.
    if (profile.Count() == 1) {
        for (CrackFront& front : target.fronts) {
            for (FrontPoint& point : front.points)
                SetYieldStress(point, profile[0].second);
        }
        return FRONT_DATA_READY;
    }
    if (surface == nullptr || !AssignByDistance(profile, *surface, target))
        return FRONT_YIELD_STRESS_MISSING;
    return FRONT_DATA_READY;
}

namespace {

/// The step-size variable of an extension type; null for USER (and unknown types).
double* StepVariable(int extendType, GrowthVariables& variables)
{
    switch (extendType) {
    case GrowthParams::DIST: return &variables.distStep;
    case GrowthParams::CYCLES: return &variables.cyclesStep;
    case GrowthParams::TIME: return &variables.timeStep;
    case GrowthParams::PASSES: return &variables.passesStep;
    default: return nullptr;
    }
}

} // namespace

int AssignFrontTemperatures(const GrowthParams& params, const GeomRecon* surface, CrackGrowthData& growth)
{
    if (params.growthType != GrowthParams::SUBCRITICAL)
        return FRONT_DATA_READY;
    const CrackGrowthRate* rate = params.CurrentGrowthRate();
    if (rate == nullptr)
        return FRONT_DATA_READY;
    if (rate->IsTemperatureDependent()) {
        const int status = CheckEventTemperatures(params, growth);
        if (status != FRONT_DATA_READY)
            return status;
    }
    // Yield stresses already present on the first newest point are kept, so a second call after a
    // successful one changes nothing.
    if (rate->UsesYieldStress() && !Has(FirstNewestPoint(growth), FrontPoint::HAS_YS))
        return AssignStepYieldStress(*rate, surface, growth, -1);
    return FRONT_DATA_READY;
}

bool EnsureStepSize(const GrowthParams& params, GrowthVariables& variables, double defaultStep)
{
    double* step = StepVariable(params.extendType, variables);
    if (step == nullptr || *step != 0.0)
        return true;
    if (defaultStep == 0.0)
        return false;
    *step = defaultStep;
    return true;
}

void ApplyPlanStepSize(const GrowthParams& params, int growthStep, const GrowthPlan& plan, GrowthVariables& variables)
{
    double* step = StepVariable(params.extendType, variables);
    if (step == nullptr)
        return;
    // Turns the 1-based growth step into a 0-based index. With linStepStart 0.5 and linStepInc
    // 0.1, growth step 3 gives i = 2 and a step of 0.7.
    const int i = growthStep > 1 ? growthStep - 1 : 0;
    switch (plan.stepType) {
    case GrowthPlan::CONST_STEPS:
    case GrowthPlan::COMPUTED_STEPS:
        *step = plan.constStepSize;
        break;
    case GrowthPlan::LINEAR_STEPS:
        *step = plan.linStepStart + i * plan.linStepInc;
        break;
    // With three entries, growth step 5 gives i = 4, which is past the list, so index -1 picks the
    // third entry.
    case GrowthPlan::USER_STEPS:
        // The plan editor never stores an empty list; should one come, the
        // step size is 0, which the caller's EnsureStepSize then replaces.
        *step = plan.userSteps.Count() == 0 ? 0.0 : plan.userSteps[i < plan.userSteps.Count() ? i : -1];
        break;
    // An unknown step type stores 0, which EnsureStepSize takes as "not set".
    default:
        *step = 0.0;
        break;
    }
}

} // namespace ZTools
