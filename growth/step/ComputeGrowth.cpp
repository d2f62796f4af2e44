/*
 * Computes how far each point of the newest crack step grows and at which kink angle, then stores
 * both in the step. ComputeGrowth builds one kink-angle criterion per section and the load step
 * map, runs the start hook, and picks subcritical, user-defined or quasi-static growth. Each of
 * these fills the lists of StepResults front by front and point by point, and WriteResults walks
 * the points in the same order, so position alone ties a result to its point. The criteria sit in
 * a cache inside the parameters that is emptied at the start of a call and again when the growth
 * is done or fails.
 */
#include "growth/step/ComputeGrowth.h"

#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"
#include "fracture/drivers/KinkAngleComputers.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/rates/GrowthModels.h"
#include "growth/step/StepPredictor.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthModelErrors.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/UserAPI.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZTools {

namespace {

/// The criterion code of the parameters' kink-angle strategy (MTS when unset).
int CriterionCode(int strategy)
{
    switch (strategy) {
    case 2: return MssKink;
    case 3: return GenKink;
    case 4: return SerrKink;
    case 5: return PlanarKink;
    case 6: return UserKink;
    default: return MtsKink;
    }
}

/// One criterion per section, from the material's compliance in model axes
/// (ModelMaterials turns it from the section's system at the origin).
void BuildKinkComputers(GrowthParams& params, const FemModel& model, ModelMaterials& materials)
{
    const int code = CriterionCode(params.kinkAngle);
    for (const auto& entry : model.sections) {
        // One compliance at the origin serves the whole section; it is not evaluated again at each
        // point.
        const Matrix6x6 compliance = materials.Compliance(entry.key, Trivex(), 0.0);
        // Without elastic data the criterion has no crack-tip field to work
        // on and every kink angle of the section would come out 0 unnoticed.
        if (!(std::isfinite(compliance[0]) && compliance[0] > 0.0)) {
            FemWarning("Section %d has no elastic properties: its kink angles cannot be computed and are taken as 0",
                       entry.key);
            // The section gets no cache entry. QuasiStaticKink returns 0 when it finds no computer
            // for a node.
            continue;
        }
        // The x and y axes given here are only a starting frame; QuasiStaticKink sets the frame of
        // the actual point before it computes an angle.
        std::unique_ptr<KinkAngleComputer> computer =
            MakeKinkAngleComputer(code, params.etaII, params.etaIII, compliance, Trivex(1.0, 0.0, 0.0),
                                  Trivex(0.0, 1.0, 0.0), !params.anisoToughSet, params.anisoTough);
        if (computer)
            params.KinkComputerCache().Set(entry.key, std::move(computer));
    }
}

/// θ limited to the parameters' maximum kink angle when that is set.
double ClampKink(const GrowthParams& params, double theta)
{
    // The sign is kept: with a maximum of 0.5, an angle of -0.8 becomes -0.5 and one of 0.3 stays.
    if (params.maxKinkAngleSet && std::fabs(theta) > params.maxKinkAngle)
        return std::copysign(params.maxKinkAngle, theta);
    return theta;
}

bool HookEnabled(int hook)
{
    // Hooks are bit flags, and a hook counts as enabled only while a user extensions file is
    // loaded.
    const UserAPI& bridge = UserAPI::Instance();
    return bridge.IsLoaded() && (bridge.EnabledHooks() & hook) != 0;
}

/// Runs an enabled step hook; a hook that fails ends the step with its
/// reason instead of letting the growth go on as if it had run.
void RunStepHook(GrowthParams& params, int hook, CrackGrowthData& growth, int step)
{
    if (!HookEnabled(hook))
        return;
    UserAPI& bridge = UserAPI::Instance();
    const bool ran = hook == UserAPI::ON_START_STEP ? bridge.OnStartStep(&growth, step) : bridge.OnEndStep(&growth, step);
    if (ran)
        return;
    // ComputeGrowth calls this outside its try block, so the cache has to be emptied here before
    // the exception leaves.
    params.KinkComputerCache().Clear();
    throw GrowthModel::UserModelError(bridge.HookFailure(hook));
}

/// Sets the named fraction in the list, appending it when the name is new.
void SetFraction(List<FractionalPart>& parts, const String& name, double value)
{
    for (FractionalPart& part : parts) {
        if (part.name == name) {
            part.value = value;
            return;
        }
    }
    parts.Append(FractionalPart{name, value});
}

/// The K vectors of a point: its Ks, or signed roots of its Gs.
List<Trivex> PointKs(const FrontPoint& point, bool fromKs)
{
    if (fromKs)
        return List<Trivex>(point.Ks);
    List<Trivex> ks;
    // The root is taken of the magnitude and gets the sign back: 4 gives 2 and -9 gives -3. A
    // negative zero becomes plain 0. No elastic constant enters, so the results are roots of G and
    // not K in stress units.
    auto root = [](double g) { return g == 0.0 ? 0.0 : std::copysign(std::sqrt(std::fabs(g)), g); };
    for (const Trivex& g : point.Gs)
        ks.Append(Trivex(root(g.x), root(g.y), root(g.z)));
    return ks;
}

// Both lists run in parallel, one entry per point over all fronts. A method that fills them must
// add an entry even for a point that does not grow, or every later point gets its neighbour's
// values.
struct StepResults {
    List<SplitDouble> extensions;
    List<SplitDouble> kinks;
};

int SubcriticalGrowth(GrowthParams& params, GrowthVariables& variables, CrackGrowthData& growth,
                      ModelMaterials& materials, StepResults& results)
{
    // Comes before the integration, so the reason for a zero rate is reported ahead of its
    // results.
    WarnUncalledRateHooks(params);
    StepPredictor predictor(growth, params, variables, &materials);
    predictor.hcfThresholdOff = params.hcfThresholdOff;
    const StepPredictor::StepOutcome outcome = predictor.ComputeStepGrowth(
        static_cast<std::int64_t>(variables.startCycle), variables.startTime, results.extensions, results.kinks);
    // The predictor returns the cycles and time of this step alone, so they are added to the start
    // values: 250 cycles from a start at 1000 end at 1250.
    variables.endCycle = variables.startCycle + double(outcome.cycles);
    variables.endTime = variables.startTime + outcome.time;
    // The angles are limited once the predictor is done; the other two growth types limit theirs
    // while they compute them.
    if (params.maxKinkAngleSet) {
        for (SplitDouble& kink : results.kinks)
            kink = SplitDouble{ClampKink(params, kink.total), 0.0};
    }
    // A status not listed counts as a normal step.
    switch (outcome.status) {
    case StepPredictor::CRITICAL_CYCLE: return GROWTH_STEP_CRITICAL_K;
    case StepPredictor::BELOW_THRESHOLD: return GROWTH_STEP_BELOW_THRESHOLD;
    case StepPredictor::ONE_CYCLE_TOO_LONG: return GROWTH_STEP_CYCLE_TOO_LONG;
    default: return GROWTH_STEP_NORMAL;
    }
}

void UserPointGrowth(const GrowthParams& params, const GrowthVariables& variables, CrackGrowthData& growth,
                     StepResults& results)
{
    UserAPI& bridge = UserAPI::Instance();
    const int s = growth.steps.Count() - 1;
    const CrackStep& step = growth.steps[s];
    for (int k = 0; k < step.fronts.Count(); ++k) {
        for (int j = 0; j < step.fronts[k].points.Count(); ++j) {
            double a = 0.0;
            double theta = 0.0;
            bool delivered = false;
            try {
                delivered = bridge.OnNewPoint(&growth, s, k, j, a, theta);
            } catch (const UserAPI::KCriticalException&) {
                // Critical K at one point does not end the step. The point counts as delivered
                // with zero growth, which keeps the lists aligned and lets the loop go on.
                FemWarning("Critical K exception; setting extension to 0.0");
                a = theta = 0.0;
                delivered = true;
            }
            // Throwing here gives up the results of all earlier points too; none has been written,
            // as WriteResults runs only after the loop is complete.
            if (!delivered)
                throw GrowthModel::UserModelError(bridge.HookFailure(UserAPI::ON_NEW_POINT));
            results.extensions.Append(SplitDouble{a * variables.userExtScale, 0.0});
            results.kinks.Append(SplitDouble{ClampKink(params, theta), 0.0});
        }
    }
}

/// The kink angle of a quasi-static point for the combined K.
double QuasiStaticKink(GrowthParams& params, CrackGrowthData& growth, int step, int front, int j, const Trivex& K)
{
    const FrontPoint& point = growth.steps[step].fronts[front].points[j];
    // The criterion is looked up by node, so without a node ID there is no way to find the point's
    // section.
    if (point.NodeId <= 0) {
        FemWarning("Cannot compute kink angle without node IDs");
        return 0.0;
    }
    KinkAngleComputer* computer = KinkComputerAtNode(params, point.NodeId);
    if (computer == nullptr)
        return 0.0;
    // One computer serves all points of a section, so frame and position must be set for this
    // point before Compute; otherwise those of the previous point would still apply.
    computer->SetFrontFrame(point.Axes[0], point.Axes[1]);
    computer->Update(&growth, step, front, j);
    return ClampKink(params, computer->Compute(K));
}

void QuasiStaticGrowth(GrowthParams& params, const GrowthVariables& variables, CrackGrowthData& growth,
                       ModelMaterials& materials, StepResults& results)
{
    // Works in two passes, because the reference K depends on all points: the first pass collects
    // the equivalent K and the kink angle of each point, the second turns the K values into
    // extensions.
    const int s = growth.steps.Count() - 1;
    const CrackStep& step = growth.steps[s];
    const bool fromKs = growth.HasSifData();
    // The map was just replaced: its result sets must be looked up afresh.
    params.quasiStaticLoads.Resolve(*params.loadStepMap);
    List<double> equivalent;
    std::vector<double> positive;
    for (int k = 0; k < step.fronts.Count(); ++k) {
        for (int j = 0; j < step.fronts[k].points.Count(); ++j) {
            const FrontPoint& point = step.fronts[k].points[j];
            const Trivex K = params.quasiStaticLoads.SumKAt(PointKs(point, fromKs), *params.loadStepMap);
            if (params.equivType == GrowthParams::EQUIV_KRSS) {
                // The rows of this matrix are the three axes of the point's front frame. The
                // orientation has to be set before the compliance is asked for, and the shear
                // parameters before EquivalentK uses them, so this is repeated at each point.
                FullTensor axes;
                for (int i = 0; i < 3; ++i) {
                    axes[3 * i] = point.Axes[i].x;
                    axes[3 * i + 1] = point.Axes[i].y;
                    axes[3 * i + 2] = point.Axes[i].z;
                }
                materials.SetOrientation(axes);
                ResolvedSifs::SetShearParams(params.resolvedShearParams,
                                             materials.Compliance(point.SectId[0], point.Coord, 0.0));
                params.resolvedShearParamsSet = true;
            }
            const double keq = params.EquivalentK(K);
            equivalent.Append(keq);
            // Points without a positive K do not grow and are kept out of the choice of the
            // reference value.
            if (keq > 0.0)
                positive.push_back(keq);
            results.kinks.Append(SplitDouble{QuasiStaticKink(params, growth, s, k, j, K), 0.0});
        }
    }
    std::sort(positive.begin(), positive.end());
    // The limit keeps the index below inside the sorted list. Of five positive values, 0 picks the
    // smallest, 0.5 the one at index 2 and 1 the largest; of four, 0.5 gives 1.5, which is cut to
    // index 1.
    const double scaleNode = std::clamp(variables.scaleNode, 0.0, 1.0);
    const double kRef =
        positive.empty() ? 0.0 : positive[static_cast<std::size_t>((positive.size() - 1) * scaleNode)];
    for (double keq : equivalent) {
        // A point at the reference K grows by exactly distStep. With distStep 0.1, exponent 2 and
        // twice the reference K it grows by 0.4. kRef is 0 only when no K is positive, and then
        // the division is not reached.
        const double extension = keq > 0.0 ? variables.distStep * std::pow(keq / kRef, params.quasiStaticN) : 0.0;
        results.extensions.Append(SplitDouble{extension, 0.0});
    }
}

void WriteResults(const GrowthParams& params, const GrowthVariables& variables, CrackGrowthData& growth,
                  const StepResults& results)
{
    const int s = growth.steps.Count() - 1;
    CrackStep& step = growth.steps[s];
    // Counts points across all fronts and is not reset at a new front, matching the order in which
    // the lists were filled.
    int l = 0;
    for (int k = 0; k < step.fronts.Count(); ++k) {
        // A front beyond the end of the multiplier list uses 1.
        const double m = k < variables.frontMult.Count() ? variables.frontMult[k] : 1.0;
        if (m != 1.0)
            growth.SetExtMult(s, k, m);
        for (FrontPoint& point : step.fronts[k].points) {
            // When the lists are shorter than the number of points, the remaining points keep what
            // they had, including their presence flags.
            if (l >= results.extensions.Count() || l >= results.kinks.Count())
                return;
            const SplitDouble& extension = results.extensions[l];
            // A point that does not grow does not turn either.
            const SplitDouble kink = extension.total > 0.0 ? results.kinks[l] : SplitDouble{};
            // The multiplier scales the extension only: 0.2 with a multiplier of 1.5 is stored as
            // 0.3, and the angle is unchanged.
            point.Ext = extension.total * m;
            point.KAng = kink.total;
            point.presence |= FrontPoint::HAS_EXT | FrontPoint::HAS_KANG;
            if (params.trackFractionalSet) {
                SetFraction(point.FExt, params.trackFractional, extension.fraction);
                SetFraction(point.FAng, params.trackFractional, kink.fraction);
                point.presence |= FrontPoint::HAS_FEXT | FrontPoint::HAS_FANG;
            }
            ++l;
        }
    }
}

} // namespace

Matrix6x6 RotateElasticMatrix(const Matrix6x6& C, const FullTensor& R)
{
    // R is stored row by row, with elements 0 to 2 as the first axis of the new frame, 3 to 5 as
    // the second and 6 to 8 as the third.
    return RotateCompliance(C, Trivex(R[0], R[1], R[2]), Trivex(R[3], R[4], R[5]), Trivex(R[6], R[7], R[8]));
}

void WarnUncalledRateHooks(const GrowthParams& params)
{
    // The cast gives null for a missing schedule as well as for one of another type; both count as
    // having no hold times.
    const auto* schedule = dynamic_cast<const FatigueLoadSchedule*>(params.loadSchedule.get());
    const bool holdTimes = schedule && schedule->root && schedule->HasHolds();
    List<String> reasons;
    for (const auto& entry : params.GrowthRates()) {
        if (!entry.value)
            continue;
        // Several growth models can give the same reason; collecting them first lets each text
        // appear once.
        for (const String& reason : UncalledUserRateHooks(*entry.value, holdTimes))
            reasons.AppendUnique(reason);
    }
    for (const String& reason : reasons)
        FemWarning("%s", reason.CStr());
}

int ComputeGrowth(GrowthParams& params, GrowthVariables& variables, const FemModel& model, CrackGrowthData& growth)
{
    ModelMaterials materials(model);
    // Emptied before the early return below, so computers made for another model or step are not
    // kept even when there is nothing to grow.
    params.KinkComputerCache().Clear();
    params.cacheModel = &model;
    if (growth.steps.Count() == 0)
        return GROWTH_STEP_NORMAL;
    BuildKinkComputers(params, model, materials);

    const int s = growth.steps.Count() - 1;
    CrackStep& step = growth.steps[s];
    // Values from 1 to 4 are taken as they are, all others become DIST. This is set before any
    // hook runs, so it remains in the step even if the growth fails later.
    step.extType = params.extendType >= 1 && params.extendType <= 4 ? params.extendType : CrackStep::DIST;
    step.presence |= CrackStep::HAS_EXT_TYPE;
    params.UpdateCrystallographicFlag();
    RunStepHook(params, UserAPI::ON_START_STEP, growth, s);
    // QuasiStaticGrowth resolves its loads against this map, so it has to be in place before the
    // growth type is chosen.
    params.loadStepMap = std::make_unique<LoadStepMap>(growth.EnsureLoadStepMap(-1));

    StepResults results;
    int result = GROWTH_STEP_NORMAL;
    try {
        if (params.growthType == GrowthParams::SUBCRITICAL) {
            result = SubcriticalGrowth(params, variables, growth, materials, results);
        } else {
            // Missing data only leads to warnings here, and the step goes on. The node ID test
            // looks at the first point of the first front alone.
            if (!growth.HasSifData() && !growth.HasGData())
                FemWarning("ComputeGrowth: no K or G data");
            if (step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0 &&
                !(step.fronts[0].points[0].presence & FrontPoint::HAS_NODE_ID))
                FemWarning("ComputeGrowth: no node IDs");
            if (params.growthType == GrowthParams::USER_POINTS)
                UserPointGrowth(params, variables, growth, results);
            else
                QuasiStaticGrowth(params, variables, growth, materials, results);
        }
    } catch (...) {
        // The exception passes on unchanged; only the cache is emptied on the way.
        params.KinkComputerCache().Clear();
        throw;
    }

    // The end hook runs before the results are written: it sees the points without their new
    // extensions and angles, and if it fails none of them is stored.
    RunStepHook(params, UserAPI::ON_END_STEP, growth, s);
    WriteResults(params, variables, growth, results);
    params.KinkComputerCache().Clear();
    return result;
}

} // namespace ZTools
