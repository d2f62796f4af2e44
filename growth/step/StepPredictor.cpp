/*
 * Grows the points of the newest crack step through the fatigue loading, settles on one status for
 * the whole step, and rescales the growth where that status calls for it. The same rate predictor
 * also serves two forecasts for a chosen step, a status and the growth per pass. A run first
 * creates the predictor, then generates the load cycles of one point into pointData_ and
 * temperatures_ and evaluates that point before going on, because the next point overwrites both.
 * For step growth the tallies in points carry the results from integration through rescaling to
 * the extensions and kink angles handed back.
 */
#include "growth/step/StepPredictor.h"

#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"
#include "growth/loading/CycleCount.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadSequenceModel.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthModelErrors.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/KinkAngleComputer.h"
#include "records/UserAPI.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <vector>

namespace ZTools {

namespace {

// Stands for no limit on cycles as well as on passes.
constexpr std::int64_t kNoCycleLimit = std::numeric_limits<std::int64_t>::max();

// Gives null when there is no schedule or it is of another type, so callers test the result.
FatigueLoadSchedule* ScheduleOf(const GrowthParams& params)
{
    return dynamic_cast<FatigueLoadSchedule*>(params.loadSchedule.get());
}

// Both limits belong to the band. Averages over it leave out the tenth of the front at either end,
// in normalized position.
bool InBand(double nPos)
{
    return nPos >= 0.1 && nPos <= 0.9;
}

/// Index trunc((n - 1)·s + 0.5) of a list of n entries, s the scale node clamped to [0, 1].
int ScaleIndex(int n, double scaleNode)
{
    // Five entries with s = 0.5 give trunc(2.5) = 2, the middle one. An empty list would give -1,
    // so callers must rule that out first.
    const double s = std::clamp(scaleNode, 0.0, 1.0);
    return std::min(n - 1, static_cast<int>((n - 1) * s + 0.5));
}

/// Appends one node per child of every container event, mirroring the tree.
void MirrorEvents(const LoadEvent& event, GrowthPerPassNode& node)
{
    // A leaf ends the recursion; its own node was already appended by the call for its parent, and
    // the root's node comes from the caller.
    if (event.kind != LoadEvent::SCHEDULE)
        return;
    for (const auto& child : event.children) {
        node.children.Append(std::make_unique<GrowthPerPassNode>());
        MirrorEvents(*child, *node.children[-1]);
    }
}

/// Every result of the point multiplied by f; the cycles and time as given.
void ScaleGrowth(GrowthTally& growth, double f)
{
    // The kink sum is scaled with the extension so that their quotient, the mean kink angle of the
    // point, stays the same.
    growth.extension *= f;
    growth.partExtension *= f;
    growth.kinkAngleSum *= f;
}

} // namespace

// Goes from the node to an element using it, and from that element's property to the computer.
// Null is a normal answer, and IntegrateStep then grows the point without one.
KinkAngleComputer* KinkComputerAtNode(GrowthParams& params, int nodeId)
{
    const FemModel* model = params.cacheModel;
    if (model == nullptr || nodeId <= 0)
        return nullptr;
    // The map must be built before the lookup that follows.
    model->BuildNodeElemMap();
    const ClonePtr<List<int>>* elemIds = model->nodeElemMap.Find(nodeId);
    if (elemIds == nullptr || elemIds->get() == nullptr)
        return nullptr;
    // Ids without an element in the model are passed over. The first element found decides, even
    // if its property has no computer; the remaining elements are not tried.
    for (int elemId : **elemIds) {
        const FemModel::Elem* elem = model->elems.Find(elemId);
        if (elem == nullptr)
            continue;
        std::unique_ptr<KinkAngleComputer>* computer = params.KinkComputerCache().Find(elem->propId);
        return computer != nullptr ? computer->get() : nullptr;
    }
    return nullptr;
}

StepPredictor::StepPredictor(CrackGrowthData& history, GrowthParams& params, GrowthVariables& variables,
                             ModelMaterials* materials)
    : history_(history), params_(params), variables_(variables), materials_(materials)
{
}

StepPredictor::~StepPredictor()
{
    if (predictor_)
        predictor_->summaries.clear();
}

// Replaces any earlier predictor, so a sequence model has to be attached after this call, as
// ComputeStepGrowth does.
void StepPredictor::CreatePredictor()
{
    const CrackGrowthRate* rate = params_.CurrentGrowthRate();
    if (rate == nullptr)
        throw GrowthModel::GrowthModelError("subcritical growth without a crack growth-rate model");
    predictor_ = std::make_unique<ScheduleRates>(params_.femUnits, rate, &params_);
}

void StepPredictor::CreateSequenceModel()
{
    sequenceModel_ = LoadSequenceModel::FromParams(params_);
}

void StepPredictor::GenerateCycles(int step, int front, int point, bool recordPlots,
                                   List<List<double>>& sequencePlot, List<List<double>>& pairPlot, bool dumps)
{
    // Both are emptied first so that loads of the previous point cannot carry over; without a
    // fatigue schedule they stay empty.
    pointData_ = PointLoadData();
    temperatures_ = EventTemperatures();
    if (FatigueLoadSchedule* schedule = ScheduleOf(params_))
        schedule->GenerateCycles(step, front, point, history_, params_, materials_, pointData_, temperatures_,
                                 recordPlots, &sequencePlot, &pairPlot, dumps);
}

// With five steps, -1 becomes 4; an index of 0 or more passes through unchanged.
int StepPredictor::StepIndex(int step) const
{
    // The cycle generation takes the step's own index, not one from the end.
    return step < 0 ? step + history_.steps.Count() : step;
}

// Reads the newest step, so it fits only entries that InitPointData made from that same step.
double StepPredictor::NPosOf(const PointData& point) const
{
    return history_.steps[-1].fronts[point.front].points[point.point].NPos;
}

// ---- status and growth-rate predictions ----

std::int32_t StepPredictor::PredictStatus(List<FatigueGrowthData>& rows, int step, bool dumps)
{
    CreatePredictor();
    // These four are handed to the call for each point and not reset in between, so after the
    // loops they speak for the whole step.
    bool hasCycles = false;
    bool hasHold = false;
    bool noCycleGrew = true;
    bool noHoldGrew = true;
    std::int32_t flags = 0;
    step = StepIndex(step);
    const CrackStep& crackStep = history_.steps[step];
    for (int i = 0; i < crackStep.fronts.Count(); ++i) {
        for (int j = 0; j < crackStep.fronts[i].points.Count(); ++j) {
            // One scratch list serves for both plot outputs, whose contents are not used here.
            List<List<double>> work;
            GenerateCycles(step, i, j, false, work, work, dumps);
            // Rows are added behind whatever the list already holds, one per point, front by
            // front.
            rows.AppendDefault();
            FatigueGrowthData& row = rows[-1];
            row.position = crackStep.fronts[i].points[j].NPos;
            std::uint32_t status = 0;
            const std::uint32_t s = predictor_->EventGrowthData(status, hasCycles, hasHold, noCycleGrew,
                                                                noHoldGrew, pointData_, temperatures_,
                                                                StepVariables(), row);
            if (hasCycles && (s & CRITICAL_CYCLE))
                flags |= CRITICAL_CYCLE;
            if (hasHold && (s & CRITICAL_HOLD))
                flags |= CRITICAL_HOLD;
        }
    }
    // Lack of growth is reported only when no point was critical, and only for a kind of loading
    // that occurred.
    if (flags == 0) {
        if (hasCycles && noCycleGrew)
            flags = BELOW_THRESHOLD;
        // This assigns rather than adds: if neither cycles nor holds grew, 32 replaces
        // BELOW_THRESHOLD. PredictStepStatus answers 2 for both values.
        if (hasHold && noHoldGrew)
            flags = 32;
    }
    return flags;
}

std::unique_ptr<GrowthPerPassNode> StepPredictor::PredictGrowthRates(int step, bool recordPlots,
                                                                     List<List<double>>& sequencePlot,
                                                                     List<List<double>>& pairPlot)
{
    CreatePredictor();
    auto root = std::make_unique<GrowthPerPassNode>();
    // The tree gets the shape of the schedule before any point is evaluated; without a schedule it
    // is a single root node.
    if (FatigueLoadSchedule* schedule = ScheduleOf(params_); schedule != nullptr && schedule->root)
        MirrorEvents(*schedule->root, *root);
    step = StepIndex(step);
    const CrackStep& crackStep = history_.steps[step];
    for (int i = 0; i < crackStep.fronts.Count(); ++i) {
        for (int j = 0; j < crackStep.fronts[i].points.Count(); ++j) {
            // All points work on the same result tree and the same plot lists, while the loads are
            // generated anew for each.
            GenerateCycles(step, i, j, recordPlots, sequencePlot, pairPlot, false);
            predictor_->GrowthPerPass(pointData_, temperatures_, StepVariables(), *root);
        }
    }
    return root;
}

int PredictStepStatus(int step, GrowthParams& params, GrowthVariables& variables, CrackGrowthData& history,
                      ModelMaterials* materials, List<FatigueGrowthData>& rows, bool dumps)
{
    // Other growth types give 0 and leave rows untouched.
    if (params.growthType != GrowthParams::SUBCRITICAL)
        return 0;
    StepPredictor predictor(history, params, variables, materials);
    const std::int32_t flags = predictor.PredictStatus(rows, step, dumps);
    // Critical growth answers 1, loading without growth 2, and everything else 0.
    if (flags & (StepPredictor::CRITICAL_CYCLE | StepPredictor::CRITICAL_HOLD))
        return 1;
    if (flags & (StepPredictor::BELOW_THRESHOLD | 32))
        return 2;
    return 0;
}

std::unique_ptr<GrowthPerPassNode> PredictStepGrowth(int step, GrowthParams& params, GrowthVariables& variables,
                                                     CrackGrowthData& history, ModelMaterials* materials,
                                                     bool recordPlots, List<List<double>>& sequencePlot,
                                                     List<List<double>>& pairPlot)
{
    // Callers must expect null for any growth type other than subcritical.
    if (params.growthType != GrowthParams::SUBCRITICAL)
        return nullptr;
    StepPredictor predictor(history, params, variables, materials);
    return predictor.PredictGrowthRates(step, recordPlots, sequencePlot, pairPlot);
}

// ---- step growth ----

StepPredictor::StepOutcome StepPredictor::ComputeStepGrowth(std::int64_t startCycle, double startTime,
                                                            List<SplitDouble>& extensions, List<SplitDouble>& kinks)
{
    CreatePredictor();
    // The model is attached to the predictor just created and has to stay alive while that
    // predictor uses it.
    if (params_.retardation != GrowthParams::RET_NONE) {
        CreateSequenceModel();
        predictor_->sequenceModel = sequenceModel_.get();
    }
    InitPointData();
    StepOutcome outcome = IntegrateStep(startCycle, startTime);
    // The step is integrated again from the same start with the threshold off, and the second
    // outcome replaces the first.
    if (ThresholdMasksGrowth()) {
        SwitchThresholdOff();
        outcome = IntegrateStep(startCycle, startTime);
    }
    extensions.Clear();
    kinks.Clear();
    for (const PointData& point : points) {
        const GrowthTally& growth = point.growth;
        extensions.Append(SplitDouble{growth.extension, growth.partExtension});
        // The sum is weighted by extension, so dividing gives a mean angle: a sum of 6 over an
        // extension of 0.5 gives 12. A point that did not grow gets 0 instead of a division by
        // zero.
        kinks.Append(SplitDouble{growth.extension > 0.0 ? growth.kinkAngleSum / growth.extension : 0.0, 0.0});
    }
    return outcome;
}

// One point with a positive partial extension is enough, provided the caller allows the change and
// the rate's threshold is still on. Once it is off this answers false, so later steps are
// integrated only once.
bool StepPredictor::ThresholdMasksGrowth() const
{
    const CrackGrowthRate* rate = params_.CurrentGrowthRate();
    if (!hcfThresholdOff || rate == nullptr || !rate->thresholdSwitch)
        return false;
    for (const PointData& point : points) {
        if (point.growth.partExtension > 0.0)
            return true;
    }
    return false;
}

void StepPredictor::SwitchThresholdOff()
{
    // The switch stays off afterwards: the next steps grow the same way.
    if (CrackGrowthRate* rate = params_.CurrentGrowthRate())
        rate->thresholdSwitch = false;
}

void StepPredictor::InitPointData()
{
    // With no steps the list stays empty, and the step later ends as BELOW_THRESHOLD with zero
    // cycles and time.
    points.Clear();
    if (history_.steps.Count() == 0)
        return;
    const CrackStep& step = history_.steps[-1];
    // All fronts are checked before the first entry is added, so a throw leaves the list empty.
    // The second point of each front is the one tested for coordinates and axes.
    for (const CrackFront& front : step.fronts) {
        if (front.points.Count() < 2)
            throw MissingData();
        const std::uint32_t presence = front.points[1].presence;
        if (!(presence & FrontPoint::HAS_COORD) || !(presence & FrontPoint::HAS_AXES))
            throw MissingData();
    }
    for (int j = 0; j < step.fronts.Count(); ++j) {
        for (int k = 0; k < step.fronts[j].points.Count(); ++k) {
            const FrontPoint& point = step.fronts[j].points[k];
            PointData data;
            data.front = j;
            data.point = k;
            RateContext& info = data.info.base;
            info.flags = RateContext::HAS_POSITION;
            info.position = point.Coord;
            // Flag and value are set together, so a missing yield stress can be told from one of
            // zero; the crack depth below follows the same rule.
            if (point.presence & FrontPoint::HAS_YS) {
                info.flags |= RateContext::HAS_YIELD_STRESS;
                info.yieldStress = point.Extras().YS;
            }
            if (point.presence & FrontPoint::HAS_DEPTH) {
                info.flags |= RateContext::HAS_CRACK_DEPTH;
                info.crackDepth = point.Extras().DEPTH;
            }
            points.Append(data);
        }
    }
}

StepPredictor::StepOutcome StepPredictor::IntegrateStep(std::int64_t startCycle, double startTime)
{
    std::uint32_t stopFlags = 61;
    // Stopping after one pass is offered only to a start at cycle 0 and time 0; RescaleOnePass
    // then scales that pass to the requested step.
    if (startCycle == 0 && startTime == 0.0)
        stopFlags |= ONE_PASS;
    std::int64_t maxCycles = kNoCycleLimit;
    double maxExtension = DBL_MAX;
    double maxTime = DBL_MAX;
    // At most one of the three limits gets a real value; the others stay at their maximum. Growth
    // by passes sets none here and takes its count in RescaleOnePass.
    switch (params_.extendType) {
    case GrowthParams::DIST:
        stopFlags |= STEP_LENGTH;
        maxExtension = variables_.distStep;
        break;
    case GrowthParams::CYCLES:
        stopFlags |= CYCLE_LIMIT;
        maxCycles = WholeCount(variables_.cyclesStep);
        break;
    case GrowthParams::TIME:
        stopFlags |= TIME_LIMIT;
        maxTime = variables_.timeStep;
        break;
    default:
        break;
    }
    const FatigueLoadSchedule* schedule = ScheduleOf(params_);
    // A schedule with dynamic pairs is held to one pass per call; any other may repeat without a
    // limit on passes.
    const bool dynamicPairs = schedule != nullptr && (schedule->EventKinds() & LoadEvent::DYNAMIC_PAIR);
    const std::int64_t maxPasses = dynamicPairs ? 1 : kNoCycleLimit;

    UserAPI& bridge = UserAPI::Instance();
    const bool userHooks =
        bridge.IsLoaded() && (bridge.EnabledHooks() & (UserAPI::ON_CYCLES_GROWTH_RATE | UserAPI::ON_TIME_GROWTH_RATE));
    const int newest = StepIndex(-1);
    const CrackStep& step = history_.steps[-1];
    // Each point grows on its own from the same start and under the same limits. Only the common
    // status and the rescaling after the loop bring the points together.
    for (PointData& data : points) {
        const FrontPoint& point = step.fronts[data.front].points[data.point];
        KinkAngleComputer* kink = KinkComputerAtNode(params_, point.NodeId);
        if (kink != nullptr) {
            // Computers are kept per element property, so several points can share one; the frame
            // must be set anew for each point before it grows.
            kink->SetFrontFrame(point.Axes[0], point.Axes[1]);
            // The user's criterion answers for the point it was last named.
            kink->Update(&history_, newest, data.front, data.point);
        }
        // The model is shared by all points; without the reset, the load history of one would
        // affect the next.
        if (predictor_->sequenceModel != nullptr)
            predictor_->sequenceModel->Reset();
        List<List<double>> work;
        // Fills the loads and temperatures that GrowToLimits reads below, so it has to come first
        // for each point.
        GenerateCycles(newest, data.front, data.point, false, work, work, false);
        if (userHooks)
            bridge.SetCurrentPoint(&history_, newest, data.front, data.point);
        const StepVariables info = data.info;
        data.status = static_cast<std::int32_t>(predictor_->GrowToLimits(stopFlags, startCycle, startTime, maxCycles,
                                                                         maxExtension, maxTime, maxPasses,
                                                                         data.growth, pointData_, temperatures_,
                                                                         info, kink));
    }

    const std::int32_t status = StepStatusOf(points);
    // Either status refuses the step: the tallies are cleared and the outcome reports zero cycles
    // and zero time.
    if (status == CRITICAL_CYCLE || status == ONE_CYCLE_TOO_LONG) {
        for (PointData& data : points)
            data.growth.Clear();
        return StepOutcome{status, 0, 0.0};
    }
    return Rescale(status);
}

// The points vote: a critical point decides alone, otherwise the most frequent reason for stopping
// wins.
std::int32_t StepPredictor::StepStatusOf(const List<PointData>& points)
{
    int counts[6] = {};   // 1, 2, 128, 256, 2048, 4097
    bool critical = false;
    bool noneStopped = true;
    for (const PointData& point : points) {
        switch (point.status) {
        case SCHEDULE_ENDED: ++counts[0]; break;
        case STEP_LENGTH: ++counts[1]; break;
        case CYCLE_LIMIT: ++counts[2]; break;
        case TIME_LIMIT: ++counts[3]; break;
        case ONE_PASS: ++counts[4]; break;
        case ONE_CYCLE_TOO_LONG: ++counts[5]; break;
        case CRITICAL_CYCLE:
        case CRITICAL_HOLD: critical = true; break;
        // The continue goes on to the next point and skips the line after the switch, so a status
        // not listed neither votes nor counts as a stop.
        default: continue;
        }
        noneStopped = false;
    }
    // A critical hold is reported as CRITICAL_CYCLE as well, so callers have one value to test.
    if (critical)
        return CRITICAL_CYCLE;
    // An empty list of points ends here too.
    if (noneStopped)
        return BELOW_THRESHOLD;
    // ONE_PASS wins a tie with SCHEDULE_ENDED, and the later reasons need strictly more votes:
    // three ONE_PASS against three STEP_LENGTH stays ONE_PASS, against four it becomes
    // STEP_LENGTH.
    std::int32_t best = counts[4] >= counts[0] ? ONE_PASS : SCHEDULE_ENDED;
    int bestCount = std::max(counts[4], counts[0]);
    const std::int32_t later[3] = {STEP_LENGTH, CYCLE_LIMIT, TIME_LIMIT};
    for (int k = 0; k < 3; ++k) {
        if (counts[k + 1] > bestCount) {
            best = later[k];
            bestCount = counts[k + 1];
        }
    }
    // This too needs a strict majority over the best so far: three such points against two at
    // STEP_LENGTH refuse the step.
    return counts[5] > bestCount ? ONE_CYCLE_TOO_LONG : best;
}

StepPredictor::StepOutcome StepPredictor::Rescale(std::int32_t stepStatus)
{
    if (stepStatus == STEP_LENGTH)
        return RescaleToStepLength();
    if (stepStatus == ONE_PASS)
        return RescaleOnePass();
    StepOutcome outcome{stepStatus, 0, 0.0};
    if (points.Count() > 0) {
        // For the other statuses the tallies stay as integrated, and the middle entry, index 3 of
        // 7, gives the cycles and time of the step.
        const GrowthTally& middle = points[points.Count() / 2].growth;
        outcome.cycles = middle.cycles;
        outcome.time = middle.time;
    }
    return outcome;
}

StepPredictor::StepOutcome StepPredictor::RescaleToStepLength()
{
    double cycleDriven = 0.0;
    double timeDriven = 0.0;
    int band = 0;
    std::vector<GrowthTally> grown;
    for (const PointData& point : points) {
        // Only band points decide whether cycles or time drive the step, but any point that grew
        // can become the reference.
        if (InBand(NPosOf(point))) {
            cycleDriven += point.growth.cycleExtension;
            timeDriven += point.growth.timeExtension;
            ++band;
        }
        if (point.growth.extension > 0.0)
            grown.push_back(point.growth);
    }
    if (grown.empty()) {
        FemWarning("Cycle count and time count both zero; leading to NULL extension");
        FemWarning("dadN possibly too high, leading to excessive extension for one cycle");
        return StepOutcome{STEP_LENGTH, 0, 0.0};
    }
    // Averages over the same band: comparing the sums compares the averages.
    const bool byCycles = band == 0 || cycleDriven >= timeDriven;
    // Sorted from most to fewest cycles, or longest to shortest time. Among points that ran to the
    // same length, scale node 0 thus picks the slowest grower and 1 the fastest.
    std::stable_sort(grown.begin(), grown.end(), [byCycles](const GrowthTally& a, const GrowthTally& b) {
        return byCycles ? a.cycles > b.cycles : a.time > b.time;
    });
    // The list holds copies, so rescaling the points below does not change the reference.
    const GrowthTally& reference = grown[ScaleIndex(static_cast<int>(grown.size()), variables_.scaleNode)];
    const std::int64_t N = reference.cycles;
    const double T = reference.time;
    for (PointData& point : points) {
        GrowthTally& g = point.growth;
        // Growth is turned into rates and applied to the common N and T: 0.2 over 1000 cycles
        // becomes 0.1 at N = 500. A point without cycles or time gets a rate of 0 instead of a
        // division by zero.
        const double perCycle = g.cycles != 0 ? g.cycleExtension / g.cycles : 0.0;
        const double partPerCycle = g.cycles != 0 ? g.cyclePartExtension / g.cycles : 0.0;
        const double perTime = g.time != 0.0 ? g.timeExtension / g.time : 0.0;
        const double partPerTime = g.time != 0.0 ? g.timePartExtension / g.time : 0.0;
        const double extension = perCycle * N + perTime * T;
        // The kink sum takes the same ratio as the extension: going from 0.2 to 0.1 halves it.
        const double driven = g.cycleExtension + g.timeExtension;
        // Without cycle- or time-driven growth there is no kink to carry over.
        g.kinkAngleSum = driven != 0.0 ? g.kinkAngleSum * (extension / driven) : 0.0;
        g.extension = extension;
        g.partExtension = partPerCycle * N + partPerTime * T;
    }
    // The points keep their own cycles and time; the common values leave only through the outcome.
    return StepOutcome{STEP_LENGTH, N, T};
}

StepPredictor::StepOutcome StepPredictor::RescaleOnePass()
{
    std::int64_t cycleSum = 0;
    double timeSum = 0.0;
    std::int64_t band = 0;
    std::vector<double> grown;
    for (const PointData& point : points) {
        if (InBand(NPosOf(point))) {
            cycleSum += point.growth.cycles;
            timeSum += point.growth.time;
            ++band;
        }
        if (point.growth.extension > 0.0)
            grown.push_back(point.growth.extension);
    }
    switch (params_.extendType) {
    case GrowthParams::DIST: {
        // The factor stays 1 when no point grew, and the tallies are then unchanged.
        double f = 1.0;
        if (!grown.empty()) {
            // Ascending extension makes scale node 1 the fastest grower here too, matching the
            // descending cycle order in RescaleToStepLength.
            std::sort(grown.begin(), grown.end());
            // The chosen point ends up at exactly the requested length, up to rounding: 0.5 over
            // 0.002 gives a factor of 250. Only positive extensions are in the list, so the
            // divisor is not zero.
            f = variables_.distStep / grown[ScaleIndex(static_cast<int>(grown.size()), variables_.scaleNode)];
        }
        for (PointData& point : points) {
            ScaleGrowth(point.growth, f);
            // The cast drops the fraction: 3 cycles times 2.5 become 7.
            point.growth.cycles = static_cast<std::int64_t>(point.growth.cycles * f);
            point.growth.time *= f;
        }
        break;
    }
    case GrowthParams::CYCLES: {
        // Without a point in the band the average is taken as 0.
        const std::int64_t average = band > 0 ? cycleSum / band : 0;
        const std::int64_t stepCycles = WholeCount(variables_.cyclesStep);
        // A pass of 40 cycles on average and a step of 1000 give a factor of 25; the cast to
        // double keeps the fraction. With an average of 0 the factor is the cycle step itself, as
        // if a pass were one cycle.
        const double f = average != 0 ? double(stepCycles) / average : variables_.cyclesStep;
        for (PointData& point : points) {
            ScaleGrowth(point.growth, f);
            point.growth.cycles = stepCycles;
            point.growth.time *= f;
        }
        break;
    }
    case GrowthParams::TIME: {
        const double average = band > 0 ? timeSum / band : 0.0;
        // Works like the cycle case, with time in place of cycles; an average of 0 counts as a
        // pass of one time unit.
        const double f = average > 0.0 ? variables_.timeStep / average : variables_.timeStep;
        for (PointData& point : points) {
            ScaleGrowth(point.growth, f);
            point.growth.cycles = static_cast<std::int64_t>(point.growth.cycles * f);
            point.growth.time = variables_.timeStep;
        }
        break;
    }
    case GrowthParams::PASSES: {
        // Needs no average: the growth, cycles and time of one pass are multiplied by the number
        // of passes.
        const std::int64_t passes = WholeCount(variables_.passesStep);
        for (PointData& point : points) {
            ScaleGrowth(point.growth, double(passes));
            point.growth.cycles *= passes;
            point.growth.time *= double(passes);
        }
        break;
    }
    default:
        break;
    }
    // The first point speaks for the step. After CYCLES all points share its cycle count and after
    // TIME its time; the other value is that point's own.
    StepOutcome outcome{ONE_PASS, 0, 0.0};
    if (points.Count() > 0) {
        outcome.cycles = points[0].growth.cycles;
        outcome.time = points[0].growth.time;
    }
    return outcome;
}

} // namespace ZTools
