/*
 * Checks the integration of fatigue cycles between the crack fronts of successive steps, and the
 * geometric matching that it rests on. Life results come from a synthetic through-crack history
 * whose cycle counts are known in closed form, run through StepIntegrationContext for a whole
 * history and StepIntegrator for one step. Matching, dumping and state loading use small
 * hand-built fronts and a StepIntegrator without growth parameters. Integrators and contexts hold
 * plain pointers to the history, so each history must outlive them. Matching fills stepPoints,
 * which later calls such as LoadStates work on.
 */
#include "growth/loading/StepIntegrator.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include "growth/tests/GrowthTestEquation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

constexpr double kStressRange = 100.0;
constexpr double kParisC = 1e-11;
// The two cycle formulas below are integrated by hand for this exponent: one has the powers 3 and
// 1.5 written out, the other the squares of K. Another exponent needs both derived again.
constexpr double kParisN = 3.0;
constexpr int kCrackSteps = 20;
const double kPi = std::acos(-1.0);

double ThroughCrackK(double a)
{
    return kStressRange * std::sqrt(kPi * a);
}

// Crack length of crack step i: 1 to 10 in geometric steps.
double CrackLength(int i)
{
    // The cast makes the division a floating one; as an integer division every step before the
    // last would get exponent 0 and so length 1. Step 1 has length 10^0.05 = 1.122.
    return std::pow(10.0, static_cast<double>(i) / kCrackSteps);
}

// Cycles from a0 to a1 of K = Δσ√(πa) under C K^n, n = 3.
double ClosedFormCycles(double a0, double a1)
{
    // For the whole history, from 1 to 10, this gives 35918 * (1 - 0.3162), about 24560 cycles.
    return 2.0 / (kParisC * std::pow(kStressRange, 3.0) * std::pow(kPi, 1.5)) * (1.0 / std::sqrt(a0) - 1.0 / std::sqrt(a1));
}

// Cycles from a0 to a1 when K is linear in the extension between the values at both ends.
double LinearKCycles(double a0, double a1)
{
    const double k0 = ThroughCrackK(a0);
    const double k1 = ThroughCrackK(a1);
    // This is the integral of da / (C K^3) for linear K, with the factor k1 - k0 cancelled, so
    // equal K at both ends does not divide by zero. For the first step, 0.122 * (177.2 + 187.7) /
    // (2e-11 * 177.2^2 * 187.7^2) gives about 2010 cycles.
    return (a1 - a0) * (k0 + k1) / (2.0 * kParisC * k0 * k0 * k1 * k1);
}

// Builds a front point whose presence bits claim axes without setting them, so the default axes
// apply; a test with curved fronts overwrites them. An empty K list leaves HAS_KS unset, which is
// enough for matching fronts but not for integrating or dumping a step.
FrontPoint StraightFrontPoint(const Trivex& coord, double npos, const List<Trivex>& ks)
{
    FrontPoint point;
    point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NPOS;
    point.Coord = coord;
    point.NPos = npos;
    if (ks.Count() > 0) {
        point.presence |= FrontPoint::HAS_KS;
        for (const Trivex& k : ks)
            point.Ks.Append(k);
    }
    return point;
}

// A history of straight fronts along z (growth along x): step i holds one
// front of `points` points at x = CrackLength(i), z = 0, 1, ..., each with
// K (Δσ√(πx), 0, 0) in load step 1. The growth parameters hold a power law
// without threshold and a schedule of one FOREVER cycle of load step 1.
struct ThroughCrackHistory {
    // The defaults keep threshold and toughness out of play, so the power law holds for every K of
    // the history. kScales multiplies K point by point along the front and needs at least five
    // entries, one for each point.
    explicit ThroughCrackHistory(double threshold = 0.0, double toughness = 1e30,
                                 const std::vector<double>& kScales = {1, 1, 1, 1, 1})
    {
        const int points = 5;
        for (int i = 0; i <= kCrackSteps; ++i) {
            growth.AppendStep(String());
            growth.steps[i].fronts.AppendDefault();
            CrackFront& added = growth.steps[i].fronts[-1];
            const double a = CrackLength(i);
            // The division by points - 1.0 spreads the normalized positions over 0, 0.25, 0.5,
            // 0.75 and 1. The tests' window of 0.075 to 0.925 therefore drops both end points and
            // keeps points 1 to 3.
            for (int k = 0; k < points; ++k)
                added.points.Append(StraightFrontPoint(Trivex(a, 0, k), k / (points - 1.0),
                                                       List<Trivex>{Trivex(kScales[k] * ThroughCrackK(a), 0, 0)}));
        }
        LoadStepMap map;
        map.EnsureSteps(1);
        growth.SetLoadStepMap(0, map);

        auto rate = std::make_unique<CrackGrowthRate>();
        rate->cyclesPart = TestPowerLawModel(kParisC, kParisN, threshold, toughness, GrowthModelData::CYCLES);
        params.SetGrowthRate(GrowthModelKey{}, std::move(rate));
        // Storing the rate under its key is followed by selecting that same key, so the two calls
        // must name the same key.
        params.SetCurrentGrowthRate(GrowthModelKey{});

        auto schedule = std::make_unique<FatigueLoadSchedule>();
        auto event = std::make_unique<SimpleCyclic>();
        event->repeatCount = LoadEvent::FOREVER;
        event->kmax.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        // The raw pointer is taken before the event moves into the schedule, which owns it from
        // then on. Tests use it to change the repeat count after construction.
        cycleEvent = event.get();
        schedule->AddEvent(std::move(event));
        params.loadSchedule = std::move(schedule);
    }

    // The cast relies on the constructor having put a FatigueLoadSchedule into the growth
    // parameters; a test that replaces the schedule with another kind must not call this.
    FatigueLoadSchedule& Schedule() { return static_cast<FatigueLoadSchedule&>(*params.loadSchedule); }

    CrackGrowthData growth;
    GrowthParams params;
    SimpleCyclic* cycleEvent = nullptr;
};

// Records the progress calls; StepProgress answers `goOn`.
struct RecordingStatus : IntegrationStatus {
    void Begin(bool off) override { calls.push_back(off ? "Begin off" : "Begin"); }
    bool StepProgress(int step, int last) override
    {
        calls.push_back("Step " + std::to_string(step) + " " + std::to_string(last));
        // Only this answer can be turned to false by a test; the point and cycle callbacks go on
        // regardless, so a cancel comes from a step call.
        return goOn;
    }
    bool PointProgress(int, int) override
    {
        ++points;
        return true;
    }
    bool CyclesProgress(std::int64_t) override { return true; }
    void End() override { calls.push_back("End"); }

    std::vector<std::string> calls;
    int points = 0;
    bool goOn = true;
};

} // namespace

// Integrates all 20 steps and compares each with the linear-K formula and their sum with both
// formulas. The linear formula is the tighter model for one step, because only the K values at its
// two ends are known to the integration.
TEST(StepIntegration, ThroughCrackLifeMatchesTheClosedForm)
{
    ThroughCrackHistory history;
    StepIntegrationContext context;
    context.growth = &history.growth;
    context.params = &history.params;
    List<IntegrationData> results;
    ASSERT_EQ(context.Integrate(0, 0.075, 0.925, results, nullptr), 2u);
    ASSERT_EQ(results.Count(), kCrackSteps);

    double total = 0.0;
    double linearTotal = 0.0;
    for (int i = 0; i < kCrackSteps; ++i) {
        SCOPED_TRACE(i);
        const double exact = LinearKCycles(CrackLength(i), CrackLength(i + 1));
        // Cycles are whole numbers, so the tolerance must cover rounding too. The last step has
        // the fewest, about 670, where one cycle is 0.15 percent and still well inside the 1
        // percent allowed.
        EXPECT_NEAR(static_cast<double>(results[i].cycles), exact, 0.01 * exact);
        EXPECT_DOUBLE_EQ(results[i].fraction, 1.0);
        total += static_cast<double>(results[i].cycles);
        linearTotal += exact;
    }
    const double closedForm = ClosedFormCycles(1.0, 10.0);
    EXPECT_NEAR(total, closedForm, 0.005 * closedForm);
    EXPECT_NEAR(total, linearTotal, 0.005 * linearTotal);
}

TEST(StepIntegration, OneStepCarriesTheStartCounts)
{
    // The root repeats 100 cycles without end, so the passes count.
    ThroughCrackHistory history;
    history.cycleEvent->repeatCount = 100;
    // A finite event under an endless root makes one pass 100 cycles long. With the endless event
    // of the fixture, the pass count would say nothing about the cycles grown.
    history.Schedule().SetRepeatCount(LoadEvent::FOREVER);
    StepIntegrator integrator(&history.growth, &history.params, nullptr);
    IntegrationData out;
    // The start values 1000 cycles, 5.0 time and 7 passes are arbitrary but nonzero, so that end
    // totals and the step's own amounts can be told apart in the checks below.
    ASSERT_EQ(integrator.IntegrateOneStep(0, 1000, 5.0, 7, out), 2u);
    const double exact = LinearKCycles(CrackLength(0), CrackLength(1));
    EXPECT_NEAR(static_cast<double>(out.cycles), exact, 0.01 * exact);
    EXPECT_EQ(out.endCycles, 1000 + out.cycles);
    EXPECT_DOUBLE_EQ(out.endTime, 5.0 + out.time);
    EXPECT_EQ(out.passesDelta, out.passes - 7);
    // About 2010 cycles at 100 a pass are 20.1 passes; the tolerance of 2 leaves room for a partly
    // used pass and for the 1 percent in the cycles.
    EXPECT_NEAR(static_cast<double>(out.passesDelta), exact / 100.0, 2.0);

    // A successor without K values integrates nothing and leaves out alone.
    history.growth.steps[1].fronts[0].points[0].presence &= ~FrontPoint::HAS_KS;
    IntegrationData untouched;
    // The negative values cannot come from an integration, so finding them again shows that
    // nothing was written. The result word is 2 here as well, so it alone does not tell a caller
    // that the step was integrated.
    untouched.cycles = -7;
    untouched.endCycles = -8;
    EXPECT_EQ(integrator.IntegrateOneStep(0, 1000, 0.0, 0, untouched), 2u);
    EXPECT_EQ(untouched.cycles, -7);
    EXPECT_EQ(untouched.endCycles, -8);
}

struct StepResultCase {
    const char* name;
    int repeats;
    double threshold;
    double toughness;
    std::uint32_t result;
};

// Drives the first step into each way it can end by changing only the repeat count, threshold or
// toughness. K runs from 177.2 to 187.7 in this step, so toughness 180 is passed part of the way
// and threshold 200 is never reached.
TEST(StepIntegration, StepResultFollowsTheWindowPoints)
{
    // The first step needs about 2000 cycles of K 177 to 188.
    const StepResultCase cases[] = {
        {"reaches the next front", LoadEvent::FOREVER, 0.0, 1e30, 2},
        {"schedule runs out", 100, 0.0, 1e30, 1},
        {"one cycle in all", 1, 0.0, 1e30, 4097},
        {"toughness passed", LoadEvent::FOREVER, 0.0, 180.0, 4},
        {"below threshold", LoadEvent::FOREVER, 200.0, 1e30, 16},
    };
    for (const StepResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ThroughCrackHistory history(c.threshold, c.toughness);
        history.cycleEvent->repeatCount = c.repeats;
        // The events are numbered again after the repeat count has changed and before the
        // integrator is made.
        history.Schedule().NumberEvents();
        StepIntegrator integrator(&history.growth, &history.params, nullptr);
        IntegrationData out;
        out.cycles = -1;
        List<PointIntegrationState> states;
        EXPECT_EQ(integrator.IntegrateStep(0, 0, 0.0, 0, out, states, nullptr), c.result);
        if (c.result == 4097) {
            // With a single cycle in all, the output record is left alone, so the value set
            // beforehand survives and the remaining checks do not apply.
            EXPECT_EQ(out.cycles, -1);
            continue;
        }
        if (c.result == 1) {
            // The step would need about 2010 cycles, so all 100 that the schedule offers are used
            // up.
            EXPECT_EQ(out.cycles, 100);
        }
        if (c.result == 4) {
            EXPECT_LT(out.fraction, 1.0);
        }
        // There is a state for each of the five points of the front, also for the two end points
        // that the default kScales and the averaging make no difference to.
        EXPECT_EQ(states.Count(), 5);
    }
}

TEST(StepIntegration, HistoryEdges)
{
    ThroughCrackHistory history;
    StepIntegrationContext context;
    context.growth = &history.growth;
    context.params = &history.params;
    // The call reports step 0 although this history is started at step 20, so the first number is
    // not the index of the crack step.
    const std::vector<std::string> framed{"Begin", "Step 0 20", "End"};

    // Nothing after the last step.
    {
        RecordingStatus status;
        List<IntegrationData> results;
        // The list starts with one entry so that the empty result below also proves that Integrate
        // clears what the caller passes in.
        results.AppendDefault();
        EXPECT_EQ(context.Integrate(kCrackSteps, 0.075, 0.925, results, &status), 0u);
        EXPECT_EQ(results.Count(), 0);
        EXPECT_EQ(status.calls, framed);
    }
    // A cancel at the first call comes before any step.
    {
        RecordingStatus status;
        status.goOn = false;
        List<IntegrationData> results;
        EXPECT_THROW(context.Integrate(0, 0.075, 0.925, results, &status), StepIntegrator::UserCancel);
        EXPECT_EQ(results.Count(), 0);
        EXPECT_EQ(status.points, 0);
    }
    // A crack step without K values ends the history after the steps before it.
    {
        // This changes the shared history for good, so the block has to stay the last one. Steps 0
        // to 1 and 1 to 2 can still be integrated; step 2 to 3 lacks its end values.
        history.growth.steps[3].fronts[0].points[0].presence &= ~FrontPoint::HAS_KS;
        RecordingStatus status;
        List<IntegrationData> results;
        EXPECT_EQ(context.Integrate(0, 0.075, 0.925, results, &status), 2u);
        EXPECT_EQ(results.Count(), 2);
        // The step that fails is still announced, and End is not among the calls, unlike in the
        // run that has nothing to integrate.
        EXPECT_EQ(status.calls, (std::vector<std::string>{"Begin", "Step 0 20", "Step 1 20", "Step 2 20"}));
        EXPECT_EQ(status.points, 2 * 6);
    }
}

// Compares the spread over a front of unequal points with three separate runs, one for each point
// in the window. The first step gives about 2010, 1510 and 1160 cycles for scales 1.0, 1.1 and
// 1.2: a mean of about 1560 and a deviation of about 350.
TEST(StepIntegration, SpreadOfTheAveragedPointsAtEachStepEnd)
{
    // The window keeps points 1 to 3; each point grows a step as in a history
    // whose points all carry its K scale, from the mean counts before it.
    const std::vector<double> scales{1.0, 1.0, 1.1, 1.2, 1.0};
    ThroughCrackHistory mixed(0.0, 1e30, scales);
    StepIntegrationContext context;
    context.growth = &mixed.growth;
    context.params = &mixed.params;
    List<IntegrationData> results;
    ASSERT_EQ(context.Integrate(0, 0.075, 0.925, results, nullptr), 2u);

    std::vector<List<IntegrationData>> alone;
    for (int k = 1; k <= 3; ++k) {
        // All five points get the scale of point k, so the average of this run is the count that
        // point alone would have. Entry 0 of the list belongs to point 1.
        ThroughCrackHistory uniform(0.0, 1e30, std::vector<double>(5, scales[k]));
        StepIntegrationContext single;
        single.growth = &uniform.growth;
        single.params = &uniform.params;
        alone.emplace_back();
        single.Integrate(0, 0.075, 0.925, alone.back(), nullptr);
        ASSERT_EQ(alone.back().Count(), kCrackSteps);
    }
    // Running total of the mean counts of the mixed history. All points start a step from this
    // common total, so the spread covers one step's differences and does not pile up from step to
    // step.
    std::int64_t before = 0;
    for (int i = 0; i < kCrackSteps; ++i) {
        SCOPED_TRACE(i);
        std::int64_t ends[3];
        for (int k = 0; k < 3; ++k)
            ends[k] = before + alone[k][i].cycles;
        // The slowest point (smallest K) has the most cycles.
        EXPECT_EQ(results[i].maxCycles, ends[0]);
        EXPECT_EQ(results[i].minCycles, ends[2]);
        const double mean = (ends[0] + ends[1] + ends[2]) / 3.0;
        double squares = 0.0;
        for (std::int64_t end : ends)
            squares += (end - mean) * (end - mean);
        EXPECT_GT(results[i].cyclesStdDev, 0.0);
        // The squares are divided by 3, the number of points, and not by 2, so this is the
        // deviation of the whole set and not a sample estimate.
        EXPECT_NEAR(results[i].cyclesStdDev, std::sqrt(squares / 3.0), 1e-9 * mean);
        // The schedule holds only cycles and no hold, so no time passes and its bounds and spread
        // stay at zero.
        EXPECT_DOUBLE_EQ(results[i].maxTime, 0.0);
        EXPECT_DOUBLE_EQ(results[i].timeStdDev, 0.0);
        before += results[i].cycles;
    }

    // Equal points have no spread: both bounds are the running total.
    ThroughCrackHistory even;
    // Growth and parameters must be switched together, as both still point into the mixed history.
    context.growth = &even.growth;
    context.params = &even.params;
    ASSERT_EQ(context.Integrate(0, 0.075, 0.925, results, nullptr), 2u);
    std::int64_t running = 0;
    for (const IntegrationData& step : results) {
        running += step.cycles;
        EXPECT_EQ(step.maxCycles, running);
        EXPECT_EQ(step.minCycles, running);
        EXPECT_DOUBLE_EQ(step.cyclesStdDev, 0.0);
    }
}

struct SegmentCase {
    const char* name;
    Trivex p1;
    Trivex p2;
    bool hit;
    double w;
};

// Covers which segments count as a hit: the plane must be crossed at one place and ahead of the
// point. An end lying in the plane counts, while a segment lying wholly in it does not, even if it
// runs through the point.
TEST(StepIntegration, SegmentHitsAheadInThePlane)
{
    // The point at the origin grows along x; its plane is z = 0.
    const SegmentCase cases[] = {
        {"crossing ahead", Trivex(2, 0, -1), Trivex(2, 0, 3), true, 0.25},
        {"end in the plane", Trivex(2, 0, 1), Trivex(2, 0, 0), true, 1.0},
        {"both ends above", Trivex(2, 0, 1), Trivex(2, 0, 2), false, 0.0},
        {"behind the point", Trivex(-2, 0, -1), Trivex(-2, 0, 1), false, 0.0},
        {"in the plane", Trivex(2, 0, 0), Trivex(3, 0, 0), false, 0.0},
        {"in the plane through the point", Trivex(-1, 0, 0), Trivex(1, 0, 0), false, 0.0},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        const StepIntegrator::SegmentHit hit =
            StepIntegrator::IntersectSegment(Trivex(), Trivex(1, 0, 0), Trivex(0, 0, 1), c.p1, c.p2);
        EXPECT_EQ(hit.hit, c.hit);
        if (c.hit) {
            // w is the share of the way from p1 to p2. From z = -1 to z = 3 the plane z = 0 lies
            // at 1 / 4 = 0.25.
            EXPECT_DOUBLE_EQ(hit.w, c.w);
            EXPECT_DOUBLE_EQ(hit.distance, 2.0);
        }
    }
}

namespace {

// Two crack steps of two fronts each, growing along x. Step 0: front 0 at
// x = 1, z = 0, 1, 2 and front 1 at x = 1, z = 5, 6, under a map of two load
// steps but with one K vector per point and no temperatures. Step 1: front 0
// at x = 3, z = 0, 1, 2 with temperatures, front 1 at x = 2, z = 5.5, 6.5,
// whose second point has no temperatures. The plane of point z = 5 misses
// every segment of step 1.
CrackGrowthData TwoFrontSteps()
{
    CrackGrowthData growth;
    growth.AppendStep(String());
    growth.AppendStep(String());
    // The temperature list may be shorter than the list of positions; points beyond its end get
    // neither the presence bit nor a value. The K list has no such check and must be as long as
    // the positions.
    auto addFront = [&](int step, double x, std::initializer_list<double> zs, std::initializer_list<double> kI,
                        std::initializer_list<double> temperatures) {
        growth.steps[step].fronts.AppendDefault();
        CrackFront& front = growth.steps[step].fronts[-1];
        const List<double> k(kI);
        const List<double> t(temperatures);
        int i = 0;
        for (double z : zs) {
            FrontPoint point = StraightFrontPoint(Trivex(x, 0, z), 0.25 * i, List<Trivex>{Trivex(k[i], 1, 0)});
            if (i < t.Count()) {
                point.presence |= FrontPoint::HAS_TEMP;
                point.Temp.Append(t[i]);
            }
            front.points.Append(point);
            ++i;
        }
    };
    addFront(0, 1.0, {0, 1, 2}, {10, 11, 12}, {});
    addFront(0, 1.0, {5, 6}, {13, 14}, {});
    addFront(1, 3.0, {0, 1, 2}, {20, 22, 24}, {100, 110, 120});
    addFront(1, 2.0, {5.5, 6.5}, {30, 40}, {300});
    // The map promises two load steps while each point carries one K vector, which is how the dump
    // comes to pad the values of the current step with zeros.
    LoadStepMap map;
    map.EnsureSteps(2);
    growth.SetLoadStepMap(0, map);
    return growth;
}

} // namespace

TEST(StepIntegration, MatchingAndDump)
{
    CrackGrowthData growth = TwoFrontSteps();
    // Matching and dumping use neither growth parameters nor a status, so both are null here.
    StepIntegrator integrator(&growth, nullptr, nullptr);
    std::ostringstream out;
    integrator.DumpStep(0, out);
    // Points are numbered through both fronts: 0 to 2 are front 0, 3 and 4 are front 1. The
    // unmatched point 3 keeps its record but is left out of the dump, hence four printed points
    // out of five.
    ASSERT_EQ(integrator.stepPoints.Count(), 5);
    EXPECT_FALSE(integrator.stepPoints[3].matched);
    EXPECT_EQ(integrator.stepPoints[4].nextFront, 1);
    // Equal distances keep the earlier segment: point z = 1 lies at the end of segment 0.
    EXPECT_EQ(integrator.stepPoints[1].segment, 0);
    // Point 4 at z = 6 meets the middle of the segment from 5.5 to 6.5, so its next values are
    // means: K (30 + 40) / 2 = 35 and position (0 + 0.25) / 2 = 0.125. One end of that segment has
    // no temperature, so the largest double is printed in place of a mean.
    EXPECT_EQ(out.str(),
              "STEP: 0\n"
              "NUM_PTS: 4\n"
              "  POINT: 0\n"
              "    NDIST_i: 0\n"
              "    COORD_i: 1 0 0\n"
              "    Ks_i: 10 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0\n"
              "    COORD_i+1: 3 0 0\n"
              "    Ks_i+1: 20 1 0\n"
              "    Temp_i+1: 100\n"
              "  POINT: 1\n"
              "    NDIST_i: 0.25\n"
              "    COORD_i: 1 0 1\n"
              "    Ks_i: 11 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0.25\n"
              "    COORD_i+1: 3 0 1\n"
              "    Ks_i+1: 22 1 0\n"
              "    Temp_i+1: 110\n"
              "  POINT: 2\n"
              "    NDIST_i: 0.5\n"
              "    COORD_i: 1 0 2\n"
              "    Ks_i: 12 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0.5\n"
              "    COORD_i+1: 3 0 2\n"
              "    Ks_i+1: 24 1 0\n"
              "    Temp_i+1: 120\n"
              "  POINT: 4\n"
              "    NDIST_i: 0.25\n"
              "    COORD_i: 1 0 6\n"
              "    Ks_i: 14 1 0 0 0 0\n"
              "    Temp_i: 0 0\n"
              "    NDIST_i+1: 0.125\n"
              "    COORD_i+1: 2 0 6\n"
              "    Ks_i+1: 35 1 0\n"
              "    Temp_i+1: 1.79769e+308\n");
}

TEST(StepIntegration, NearestMatchAheadWins)
{
    // A next front behind the point and two ahead at distances 2 and 1.
    CrackGrowthData growth;
    for (int s = 0; s < 2; ++s)
        growth.AppendStep(String());
    // The first value makes the front of step 0; the others become fronts 0, 1 and 2 of step 1 in
    // this order. The nearest one ahead comes last, so taking the first hit would fail the test.
    for (double x : {1.0, 0.0, 3.0, 2.0}) {
        const int step = x == 1.0 ? 0 : 1;
        growth.steps[step].fronts.AppendDefault();
        CrackFront& front = growth.steps[step].fronts[-1];
        for (double z : {-1.0, 1.0})
            front.points.Append(StraightFrontPoint(Trivex(x, 0, z), 0.5, List<Trivex>{Trivex(1, 0, 0)}));
    }
    StepIntegrator integrator(&growth, nullptr, nullptr);
    integrator.MatchFronts(0);
    ASSERT_EQ(integrator.stepPoints.Count(), 2);
    EXPECT_TRUE(integrator.stepPoints[0].matched);
    EXPECT_EQ(integrator.stepPoints[0].nextFront, 2);
    EXPECT_EQ(integrator.stepPoints[0].matchPoint, Trivex(2, 0, -1));
}

// The tolerance of 0.002 is far below the 0.037 between chord and circle, so a match left on the
// chord fails both distance checks.
TEST(StepIntegration, MatchesLieOnTheNextFrontsCurveNotItsChords)
{
    // A closed circle of radius 1 grown to one of radius 1.1, both of 12
    // points (the first repeated at the end), the next one turned by half a
    // spacing so that every match falls mid-chord, where the chord lies
    // 1.1 (1 - cos 15°) = 0.037 inside the circle; and a quarter of each
    // circle as an open front, whose end chords take the curve's quadratic.
    const double pi = std::acos(-1.0);
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        CrackGrowthData growth;
        for (int s = 0; s < 2; ++s) {
            growth.AppendStep(String());
            growth.steps[s].fronts.AppendDefault();
            List<FrontPoint>& points = growth.steps[s].fronts[0].points;
            const int count = closed ? 13 : 4;
            for (int k = 0; k < count; ++k) {
                // The next front is turned by 15 degrees. In the closed case point 0 still finds a
                // segment, the last one from 345 to 375 degrees, because the first point is
                // repeated at the end.
                const double angle = 2.0 * pi * (k + 0.5 * s) / 12.0;
                const Trivex radial(std::cos(angle), std::sin(angle), 0.0);
                FrontPoint point = StraightFrontPoint(radial * (1.0 + 0.1 * s), k / (count - 1.0), List<Trivex>());
                // Axis 0 is the growth direction and axis 2 runs along the front; both turn with
                // the angle, so the default axes would not do here.
                point.Axes[0] = radial;
                point.Axes[1] = Trivex(0, 0, 1);
                point.Axes[2] = Trivex(-radial.y, radial.x, 0.0);
                points.Append(point);
            }
        }
        StepIntegrator integrator(&growth, nullptr, nullptr);
        integrator.MatchFronts(0);
        int matched = 0;
        for (const StepIntegrator::GrowthStepData& record : integrator.stepPoints) {
            if (!record.matched)
                continue;
            SCOPED_TRACE(record.point);
            ++matched;
            const Trivex& from = growth.steps[0].fronts[0].points[record.point].Coord;
            EXPECT_NEAR((record.matchPoint - from).Length(), 0.1, 0.002);
            EXPECT_NEAR(record.matchPoint.Length(), 1.1, 0.002);
        }
        // The open next front covers 15 to 105 degrees, so the point at 0 degrees has nothing
        // ahead of it and only those at 30, 60 and 90 match.
        EXPECT_GE(matched, closed ? 12 : 3);
    }
}

// Each case takes one needed thing out of a fresh pair of steps that dumps without error when
// complete, so the exception can be put down to that one change.
TEST(StepIntegration, MissingStepDataIsRefused)
{
    const char* cases[] = {"one-point front", "next front of one point", "no axes", "no next step", "next without K"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        CrackGrowthData growth = TwoFrontSteps();
        // The string copy makes the comparisons below compare text; on the bare pointers they
        // would compare addresses.
        const std::string c = name;
        if (c == "one-point front")
            growth.steps[0].fronts[1].points.RemoveLast();
        if (c == "next front of one point")
            growth.steps[1].fronts[1].points.RemoveLast();
        if (c == "no axes")
            growth.steps[0].fronts[0].points[1].presence &= ~FrontPoint::HAS_AXES;
        if (c == "no next step")
            growth.steps.RemoveLast();
        if (c == "next without K")
            growth.steps[1].fronts[0].points[1].presence &= ~FrontPoint::HAS_KS;
        StepIntegrator integrator(&growth, nullptr, nullptr);
        std::ostringstream out;
        EXPECT_THROW(integrator.DumpStep(0, out), StepIntegrator::MissingData);
    }
}

TEST(StepIntegration, StatesOfAnotherFrontAreNotLoaded)
{
    CrackGrowthData growth = TwoFrontSteps();
    StepIntegrator integrator(&growth, nullptr, nullptr);
    // The records that receive the states exist only after matching, so this has to come before
    // LoadStates.
    integrator.MatchFronts(0);
    PointIntegrationState active;
    active.active = true;
    active.kOverload = 50.0;

    // Two states for five points cannot belong to this front, so the whole list is ignored instead
    // of filling the first two records. A list of matching length is taken over, also for the
    // point without a match.
    integrator.LoadStates(List<PointIntegrationState>{active, active});
    for (const StepIntegrator::GrowthStepData& record : integrator.stepPoints)
        EXPECT_FALSE(record.state.active);

    integrator.LoadStates(List<PointIntegrationState>{active, active, active, active, active});
    for (const StepIntegrator::GrowthStepData& record : integrator.stepPoints)
        EXPECT_EQ(record.state.kOverload, 50.0);
}
