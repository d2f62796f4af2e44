// The step integrator's integration of one crack step and of a whole
// crack-growth history.
#include "growth/loading/StepIntegrator.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/UserAPI.h"

#include <cmath>

namespace ZTools {

namespace {

// Walk-result mode words handed to the point integrator.
constexpr std::uint32_t kPointMode = 62;
// Equals kPointMode with one more bit, 512, set. IntegratePoints picks it only when maxDepth is
// positive.
constexpr std::uint32_t kPointModeDepthLimit = 574;

// The name fractional tracking gets when the schedule pairs events dynamically.
constexpr const char* kPairedTrackingName = "HCF";

// A progress callback that answers false becomes an exception, so a cancel unwinds out of the
// point loop and the history loop without needing a result code of its own.
void CheckedProgress(bool goOn)
{
    if (!goOn)
        throw StepIntegrator::UserCancel();
}

// The rate variables at a point of the current step and their change up to its match.
StepVariables VariablesOf(const FrontPoint& point, bool depthKnown, const RateContext& next)
{
    StepVariables variables;
    variables.interpolating = true;
    RateContext& base = variables.base;
    base.flags = RateContext::HAS_YIELD_STRESS | RateContext::HAS_POSITION;
    base.yieldStress = point.Extras().YS;
    base.position = point.Coord;
    // The caller settles depthKnown once for the whole step, so the base context of every point
    // either carries a depth or none does.
    if (depthKnown) {
        base.flags |= RateContext::HAS_CRACK_DEPTH;
        base.crackDepth = point.Extras().DEPTH;
    }
    RateContext& delta = variables.delta;
    // A change exists only for quantities known at both ends, hence the intersection of the flags.
    // With a yield stress of 300 here and 280 at the match the delta is -20; if the match has no
    // yield stress, the flag drops out and the delta stays unset.
    delta.flags = base.flags & next.flags;
    delta.integer = next.integer;
    if (delta.flags & RateContext::HAS_YIELD_STRESS)
        delta.yieldStress = next.yieldStress - base.yieldStress;
    if (delta.flags & RateContext::HAS_CRACK_DEPTH)
        delta.crackDepth = next.crackDepth - base.crackDepth;
    if (delta.flags & RateContext::HAS_POSITION)
        delta.position = next.position - base.position;
    return variables;
}

// Whether point 0 of front 0 of the crack step carries K values.
bool StepHasKs(const CrackGrowthData& growth, int step)
{
    // A step index outside the history answers false instead of failing, so callers may ask about
    // the step after the last one.
    if (step < 0 || step >= growth.steps.Count())
        return false;
    const List<CrackFront>& fronts = growth.steps[step].fronts;
    if (fronts.Count() == 0 || fronts[0].points.Count() == 0)
        return false;
    return (fronts[0].points[0].presence & FrontPoint::HAS_KS) != 0;
}

// Largest, smallest and standard deviation of the averaged points' cumulative
// cycles and times at the end of the step.
void SpreadOf(const List<const StepIntegrator::GrowthStepData*>& averaged, std::int64_t startCycles,
              double startTime, IntegrationData& out)
{
    // The list must not be empty, because n divides the sums below; Summarize calls this only when
    // it has averaged at least one point.
    const int n = averaged.Count();
    double cyclesSum = 0.0;
    double timeSum = 0.0;
    for (int i = 0; i < n; ++i) {
        const GrowthTally& tally = averaged[i]->tally;
        const std::int64_t cycles = startCycles + tally.cycles;
        const double time = startTime + tally.time;
        // The first record seeds all four extremes, so whatever the output held before has no
        // influence.
        if (i == 0 || cycles > out.maxCycles)
            out.maxCycles = cycles;
        if (i == 0 || cycles < out.minCycles)
            out.minCycles = cycles;
        if (i == 0 || time > out.maxTime)
            out.maxTime = time;
        if (i == 0 || time < out.minTime)
            out.minTime = time;
        cyclesSum += static_cast<double>(cycles);
        timeSum += time;
    }
    const double cyclesMean = cyclesSum / n;
    const double timeMean = timeSum / n;
    double cyclesSquares = 0.0;
    double timeSquares = 0.0;
    // The deviations need the finished means, hence a second pass over the records.
    for (const StepIntegrator::GrowthStepData* record : averaged) {
        const double dc = static_cast<double>(startCycles + record->tally.cycles) - cyclesMean;
        const double dt = startTime + record->tally.time - timeMean;
        cyclesSquares += dc * dc;
        timeSquares += dt * dt;
    }
    // Divides by n, not n - 1. Cumulative cycles of 100 and 300 have mean 200 and squares summing
    // to 20000, which gives sqrt(20000 / 2) = 100.
    out.cyclesStdDev = std::sqrt(cyclesSquares / n);
    out.timeStdDev = std::sqrt(timeSquares / n);
}

} // namespace

// Throws MissingData when there are no parameters, when the load schedule is of another type, or
// when it has no root event. Code that runs after a call to it may therefore dereference params
// and the root without testing them.
FatigueLoadSchedule& StepIntegrator::Schedule() const
{
    auto* schedule = params != nullptr ? dynamic_cast<FatigueLoadSchedule*>(params->loadSchedule.get()) : nullptr;
    if (schedule == nullptr || !schedule->root)
        throw MissingData("growth parameters: no fatigue load schedule");
    return *schedule;
}

// Both bounds are inclusive, and the position tested is that of the point on the current front,
// not of its match. Points outside the window are still integrated and still pass their state on;
// they are only left out of the folded result and the averages.
bool StepIntegrator::InWindow(int a, const GrowthStepData& record) const
{
    const double npos = growth->steps[a].fronts[record.front].points[record.point].NPos;
    return npos >= lowerFraction && npos <= upperFraction;
}

// The order of calls matters: MatchFronts rebuilds stepPoints, so states can be loaded only after
// it, and interpolation needs the matched segments. `states` comes in with one entry per point of
// step a and goes out with one per point of step a + 1.
std::uint32_t StepIntegrator::IntegrateStep(int a, std::int64_t startCycles, double startTime,
                                            std::int64_t startPasses, IntegrationData& out,
                                            List<PointIntegrationState>& states, IntegrationStatus* status)
{
    // Called only for its checks, so that missing parameters or a missing schedule throw before
    // params is used.
    Schedule();
    // Has to precede InterpolateAtMatches, which reads params->crystallographicKs to decide
    // whether to blend crystal values.
    params->UpdateCrystallographicFlag();
    MatchFronts(a);
    InterpolateAtMatches(a);
    LoadStates(states);
    const std::uint32_t folded = IntegratePoints(a, startCycles, startTime, startPasses, status);
    // On these two codes neither `out` nor `states` is written; the caller keeps what it passed
    // in.
    if (folded == ONE_CYCLE_SCHEDULE || folded == INTEGRATION_FAILED)
        return folded;
    const std::uint32_t result = Summarize(a, folded, startCycles, startTime, out);
    MapStates(a, states);
    return result;
}

void StepIntegrator::CreateSequenceModel()
{
    sequenceModel = params != nullptr ? LoadSequenceModel::FromParams(*params) : nullptr;
}

void StepIntegrator::LoadStates(const List<PointIntegrationState>& states)
{
    // An empty list is the normal start of a history: the points keep the default state
    // MatchFronts gave them.
    if (states.Count() == 0)
        return;
    if (states.Count() != stepPoints.Count()) {
        // States of another front cannot be paired with these points.
        Logger::Instance().Warning(
            TextCatalog::Instance().TranslateC(
                "%d retardation states for %d crack-front points; every point starts without retardation"),
            states.Count(), stepPoints.Count());
        return;
    }
    // Pairing is purely by index over all fronts laid end to end. MapStates writes its list in the
    // same order in which MatchFronts later appends the points, which is what makes the two agree.
    for (int i = 0; i < stepPoints.Count(); ++i)
        stepPoints[i].state = states[i];
}

// Walks the load schedule once for each matched point, leaving code, tally and state in its
// record, then folds the codes of the points inside the window into one set of result bits for
// Summarize.
std::uint32_t StepIntegrator::IntegratePoints(int a, std::int64_t startCycles, double startTime,
                                              std::int64_t startPasses, IntegrationStatus* status)
{
    FatigueLoadSchedule& schedule = Schedule();
    const CrackGrowthRate* rate = params->CurrentGrowthRate();
    if (rate == nullptr)
        throw MissingData("growth parameters: no crack growth-rate model");
    LoadEvent* root = schedule.root.get();

    // The first point of the step answers for all of them.
    const bool depthKnown =
        stepPoints.Count() > 0 && (growth->steps[a].fronts[stepPoints[0].front].points[stepPoints[0].point].presence
                                   & FrontPoint::HAS_DEPTH) != 0;
    PointIntegrator integrator(rate, params->femUnits, &schedule, params, nullptr);
    integrator.depthLimit = maxDepth > 0.0 ? maxDepth : 0.0;
    CreateSequenceModel();
    integrator.sequenceModel = sequenceModel.get();

    const bool hasPairs = schedule.HasDynamicPairs();
    // Dynamic pairing forces fractional tracking on under a fixed name, replacing any name set in
    // params; the setting remains there after the call.
    if (hasPairs) {
        params->trackFractionalSet = true;
        params->trackFractional = kPairedTrackingName;
    }

    EventTotalsDict totals;
    std::int64_t totalCycles = 0;
    double totalTime = 0.0;
    EventStartStack::ComputeTotals(totals, root, totalCycles, totalTime);
    // A schedule that adds up to a single cycle and no time is turned away before any point is
    // walked.
    if (totalCycles == 1 && totalTime == 0.0)
        return ONE_CYCLE_SCHEDULE;

    startStack = std::make_unique<EventStartStack::Stack>();
    // From zero cycles and zero time there is no position to restore, so the stack stays empty. It
    // also stays empty with dynamic pairs, whose totals are refreshed for each point further down.
    if ((startCycles != 0 || startTime != 0.0) && !hasPairs)
        EventStartStack::Build(*startStack, root, startCycles, startTime, totals, false);

    UserAPI& user = UserAPI::Instance();
    const bool userHooks =
        user.IsLoaded() && (user.DefinedHooks() & (UserAPI::ON_CYCLES_GROWTH_RATE | UserAPI::ON_TIME_GROWTH_RATE)) != 0;
    const int count = stepPoints.Count();
    if (status != nullptr)
        CheckedProgress(status->PointProgress(0, count));

    const std::uint32_t mode = maxDepth > 0.0 ? kPointModeDepthLimit : kPointMode;
    for (int i = 0; i < count; ++i) {
        GrowthStepData& record = stepPoints[i];
        if (!record.matched)
            continue;
        const FrontPoint& point = growth->steps[a].fronts[record.front].points[record.point];
        PointLoadData data;
        EventTemperatures temperatures;
        // The load data points into this record, so stepPoints must not be resized while the walk
        // uses it.
        record.nextLoad.kValues = &record.nextKs;
        schedule.GenerateCyclesBetween(a, record.front, record.point, 0.0, materials, record.nextLoad,
                                       record.nextTemperatures, *growth, *params, data, temperatures);
        // One model serves all points of the step; without the reset, history from one point would
        // carry into the next.
        if (sequenceModel)
            sequenceModel->Reset();
        const StepVariables variables = VariablesOf(point, depthKnown, record.nextVars);
        GrowthLimits limits;
        // Straight-line distance from the point to its match: an offset of (3, 4, 0) gives a
        // target of 5.
        limits.targetExtension = (record.matchPoint - point.Coord).Length();
        if (hasPairs)
            EventStartStack::RefreshPairTotals(root, totals);
        if (userHooks)
            user.SetCurrentPoint(growth, a, record.front, record.point);
        // Each point gets its own copy, so every walk begins at the same place in the schedule
        // whatever the previous walk did to its stack.
        EventStartStack::Stack stack = *startStack;

        record.pointCode = static_cast<std::int32_t>(
            integrator.IntegratePoint(mode, startCycles, startTime, startPasses, stack, totalCycles, totalTime, totals,
                                      limits, data, temperatures, variables, record.state, record.tally));
        // One failed point ends the whole step, whether or not it lies inside the window.
        if (record.pointCode == INTEGRATION_FAILED)
            return INTEGRATION_FAILED;
        const double target = limits.targetExtension;
        // A target of 10 with an extension of 4 gives 0.4. Reaching or passing the target gives 1,
        // and so does a zero target without growth, which keeps the division away from zero.
        record.fractionReached = target > record.tally.extension ? record.tally.extension / target : 1.0;
        if (params->trackFractionalSet)
            RecordFraction(a, record);
        if (status != nullptr)
            CheckedProgress(status->PointProgress(i + 1, count));
    }

    int ranOut = 0;
    int reached = 0;
    int noGrowth = 0;
    bool critical = false;
    bool depthLimit = false;
    for (const GrowthStepData& record : stepPoints) {
        if (!record.matched || !InWindow(a, record))
            continue;
        switch (record.pointCode) {
        case PointIntegrator::WALK_GREW: ++ranOut; break;
        case PointIntegrator::WALK_TARGET: ++reached; break;
        case PointIntegrator::WALK_NO_GROWTH:
        case 32: ++noGrowth; break;
        case PointIntegrator::WALK_RATE_UNDEFINED:
        case PointIntegrator::WALK_HOLD_RATE_UNDEFINED: critical = true; break;
        case PointIntegrator::WALK_DEPTH_LIMIT: depthLimit = true; break;
        default: break;
        }
    }
    // An undefined rate at one point in the window outranks everything else, and a depth limit
    // outranks the counts.
    if (critical)
        return RATE_UNDEFINED;
    if (depthLimit)
        return DEPTH_LIMIT;
    std::uint32_t result = noGrowth > 0 ? static_cast<std::uint32_t>(NO_GROWTH) : 0u;
    // NO_GROWTH can be combined with one of the other two codes. A tie counts as the schedule
    // ending: 2 ran out and 2 reached gives SCHEDULE_ENDED, 2 and 3 gives REACHED_NEXT_FRONT. If
    // nothing was counted the result is 0, which Summarize turns into REACHED_NEXT_FRONT.
    if (ranOut + reached > 0)
        result += ranOut < reached ? REACHED_NEXT_FRONT : SCHEDULE_ENDED;
    return result;
}

// Stores the tracked part's share of the extension in the growth history itself: 2 out of 8 is
// 0.25, and no extension gives 0. An entry with the same name is overwritten, so integrating a
// step again adds no duplicate.
void StepIntegrator::RecordFraction(int a, const GrowthStepData& record)
{
    const double extension = record.tally.extension;
    const double fraction = extension != 0.0 ? record.tally.partExtension / extension : 0.0;
    FrontPoint& point = growth->steps[a].fronts[record.front].points[record.point];
    point.presence |= FrontPoint::HAS_FEXT;
    for (FractionalPart& part : point.FExt) {
        if (part.name == params->trackFractional) {
            part.value = fraction;
            return;
        }
    }
    point.FExt.Append(FractionalPart{params->trackFractional, fraction});
}

// Chooses which window points count, averages their tallies into `out` as increments over the
// start values, and reduces the folded bits to a single code.
std::uint32_t StepIntegrator::Summarize(int a, std::uint32_t folded, std::int64_t startCycles, double startTime,
                                        IntegrationData& out)
{
    // These pointers refer into stepPoints and hold only while that list is left alone.
    List<const GrowthStepData*> window;
    for (const GrowthStepData& record : stepPoints) {
        if (record.matched && InWindow(a, record))
            window.Append(&record);
    }

    List<const GrowthStepData*> averaged;
    if (folded & RATE_UNDEFINED) {
        // Only the point that got least far decides a step that went critical.
        const GrowthStepData* least = nullptr;
        for (const GrowthStepData* record : window) {
            if (least == nullptr || record->fractionReached < least->fractionReached)
                least = record;
        }
        if (least != nullptr)
            averaged.Append(least);
    } else {
        // Stalled points are left out only when others made progress. If NO_GROWTH is the sole bit
        // they all stay, since dropping them would leave nothing to average.
        const bool leaveOutStalled = (folded & NO_GROWTH) != 0 && folded != NO_GROWTH;
        for (const GrowthStepData* record : window) {
            if (!(leaveOutStalled && record->pointCode == PointIntegrator::WALK_NO_GROWTH))
                averaged.Append(record);
        }
    }

    // With no point to average, every figure stays zero.
    out.cycles = 0;
    out.passes = 0;
    out.time = 0.0;
    out.fraction = 0.0;
    out.maxCycles = out.minCycles = 0;
    out.maxTime = out.minTime = 0.0;
    out.cyclesStdDev = out.timeStdDev = 0.0;
    if (averaged.Count() > 0) {
        std::int64_t cycles = 0;
        std::int64_t passes = 0;
        double time = 0.0;
        double fraction = 0.0;
        for (const GrowthStepData* record : averaged) {
            cycles += startCycles + record->tally.cycles;
            passes += record->tally.passes;
            time += startTime + record->tally.time;
            fraction += record->fractionReached;
        }
        const int n = averaged.Count();
        // The integer mean drops its remainder. Starting at 100 with tallies of 10 and 15, 225 / 2
        // is 112, so the step reports 12 cycles.
        out.cycles = cycles / n - startCycles;
        out.passes = passes / n;
        out.time = time / n - startTime;
        out.fraction = fraction / n;
        SpreadOf(averaged, startCycles, startTime, out);
    }

    // Tested in order of precedence. NO_GROWTH is compared for equality, so a mix with another bit
    // falls through to that other outcome.
    if (folded & RATE_UNDEFINED)
        return RATE_UNDEFINED;
    if (folded & DEPTH_LIMIT)
        return DEPTH_LIMIT;
    if (folded == NO_GROWTH)
        return NO_GROWTH;
    if (folded & SCHEDULE_ENDED)
        return SCHEDULE_ENDED;
    return REACHED_NEXT_FRONT;
}

// Hands each matched point's state to the two ends of the segment it hit, weighted by closeness,
// so that the next step starts with one state per point of its own fronts.
void StepIntegrator::MapStates(int a, List<PointIntegrationState>& states)
{
    const CrackStep& next = growth->steps[a + 1];
    List<int> offsets;
    int total = 0;
    for (const CrackFront& front : next.fronts) {
        offsets.Append(total);
        total += front.points.Count();
    }
    List<PointIntegrationMap> maps;
    for (int i = 0; i < total; ++i)
        maps.AppendDefault();
    for (const GrowthStepData& record : stepPoints) {
        if (!record.matched)
            continue;
        // With fronts of 5 and 7 points the offsets are 0 and 5, so segment 2 of front 1 starts at
        // entry 7. A segParam of 0.25 gives weight 0.75 to entry 7 and 0.25 to entry 8, which is
        // on the same front because a segment always has an end point.
        const int first = offsets[record.nextFront] + record.segment;
        maps[first].Accumulate(record.state, 1.0 - record.segParam);
        maps[first + 1].Accumulate(record.state, record.segParam);
    }
    states.Clear();
    for (const PointIntegrationMap& map : maps)
        states.Append(map.Average());
}

// Integrates from step a to each later step in turn, feeding the accumulated cycles, time and
// point states of one step into the next. `results` gets one entry per integrated step, including
// the one whose code stops the history, but none for a failed step.
std::uint32_t StepIntegrator::IntegrateHistory(int a, List<IntegrationData>& results, IntegrationStatus* status)
{
    Schedule().NumberEvents();
    startStack = std::make_unique<EventStartStack::Stack>();
    // Without a growth history this is -1, so the loop below does not run.
    const int last = growth != nullptr ? growth->steps.Count() - 1 : -1;
    if (status != nullptr)
        status->Begin(!params->accelerate);
    results.Clear();
    List<PointIntegrationState> states;
    std::int64_t cycles = 0;
    double time = 0.0;
    if (status != nullptr)
        CheckedProgress(status->StepProgress(0, last));

    std::uint32_t result = 0;
    for (int s = a + 1; s <= last; ++s) {
        // A step without K values ends the history as an ordinary finish, and the results gathered
        // so far stay valid.
        if (!StepHasKs(*growth, s))
            return REACHED_NEXT_FRONT;
        IntegrationData step;
        result = IntegrateStep(s - 1, cycles, time, 0, step, states, status);
        if (result == INTEGRATION_FAILED)
            return result;
        cycles += step.cycles;
        results.Append(step);
        // Only a step that reached its next front can be followed by another.
        if (result != REACHED_NEXT_FRONT)
            return result;
        if (status != nullptr) {
            CheckedProgress(status->StepProgress(s, last));
            CheckedProgress(status->CyclesProgress(cycles));
        }
        time += step.time;
    }
    if (status != nullptr)
        status->End();
    return result;
}

// Integrates one step on its own: the state list starts empty, so no retardation is carried in,
// and the mapped states are dropped at the end. If step a + 1 has no K values, `out` is left
// untouched.
std::uint32_t StepIntegrator::IntegrateOneStep(int a, std::int64_t startCycles, double startTime,
                                               std::int64_t startPasses, IntegrationData& out)
{
    Schedule().NumberEvents();
    if (growth == nullptr || !StepHasKs(*growth, a + 1))
        return REACHED_NEXT_FRONT;
    List<PointIntegrationState> states;
    const std::uint32_t result = IntegrateStep(a, startCycles, startTime, startPasses, out, states, nullptr);
    // IntegrateStep reports increments, so the start is added back: 1000 plus 250 cycles ends at
    // 1250.
    out.endCycles = startCycles + out.cycles;
    out.endTime = startTime + out.time;
    out.passesDelta = out.passes - startPasses;
    return result;
}

std::uint32_t StepIntegrator::ComputeCycles(int a, List<PointIntegrationState>& states)
{
    // The translated text goes in as an argument to "%s", so a percent sign in it cannot be read
    // as a format.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Start cycle in StepIntegration::ComputeCycles"));
    IntegrationData data;
    // Starts from zero and discards the averages; the caller gets only the result code and the
    // states mapped to the next front.
    return IntegrateStep(a, 0, 0.0, 0, data, states, nullptr);
}

std::uint32_t StepIntegrationContext::Integrate(int a, double lowerFraction, double upperFraction,
                                                List<IntegrationData>& results, IntegrationStatus* status) const
{
    results.Clear();
    // Any depth that is not positive becomes -1, which the integrator treats as no limit.
    StepIntegrator integrator(growth, params, materials, maxDepth > 0.0 ? maxDepth : -1.0, lowerFraction,
                              upperFraction);
    return integrator.IntegrateHistory(a, results, status);
}

// Gives, for each crack step, the straight distance between the first and last point of one front,
// not the length along it. The answer is all or nothing: one step without that front or its end
// coordinates empties the list and returns false.
bool StepIntegrationContext::SurfaceLengths(int front, List<double>& lengths) const
{
    lengths.Clear();
    if (growth == nullptr)
        return false;
    for (const CrackStep& step : growth->steps) {
        // Negative indices count from the end: with 2 fronts, -1 selects front 1, while -3 gives
        // -1 and is rejected below.
        const int f = front < 0 ? step.fronts.Count() + front : front;
        if (f < 0 || f >= step.fronts.Count()) {
            lengths.Clear();
            return false;
        }
        const auto& points = step.fronts[f].points;
        if (points.Count() == 0 || !(points[0].presence & FrontPoint::HAS_COORD) ||
            !(points[-1].presence & FrontPoint::HAS_COORD)) {
            lengths.Clear();
            return false;
        }
        lengths.Append((points[-1].Coord - points[0].Coord).Length());
    }
    return true;
}

void StepIntegrationContext::FrontKRanges(List<double>&) const {}

void StepIntegrationContext::LoadStepKRanges(List<double>&) const {}

} // namespace ZTools
