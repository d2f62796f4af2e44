#include "growth/loading/ScheduleRates.h"

#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/GrowthParams.h"
#include "records/KinkAngleComputer.h"
#include "records/LoadStepMap.h"

#include "growth/tests/loading/RatePointFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

using namespace ZTools;

namespace schedule_rates_test {

namespace {

// Cycles: 1e-10 dK^3 between 5 and 60; holds: 1e-8 K^2 between 1 and 40.
constexpr std::int64_t kNoCycles = std::numeric_limits<std::int64_t>::max();

double CycleRate(double k) { return kC * k * k * k; }
double HoldRate(double k) { return 1e-8 * k * k; }

LoadStepList::LoadStepItem Step(int step) { return LoadStepList::LoadStepItem(step, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0); }

// The point of RatePointFixture and a schedule, owned by the growth
// parameters, whose root holds the events a test adds.
struct RatesFixture : RatePointFixture {
    explicit RatesFixture(double k1, double k2 = 0.0, double k3 = 0.0) : RatePointFixture(k1, k2, k3)
    {
        auto owned = std::make_unique<FatigueLoadSchedule>();
        schedule = owned.get();
        params.loadSchedule = std::move(owned);
        for (int i = 0; i < 16; ++i)
            temperatures.current.Append(LoadEvent::NO_TEMPERATURE);
    }

    static SimpleCyclic* Cycle(LoadEvent& parent, int repeats, int step = 1)
    {
        auto event = std::make_unique<SimpleCyclic>();
        SimpleCyclic* added = event.get();
        added->repeatCount = repeats;
        added->kmax.items.Append(Step(step));
        parent.AppendChild(std::move(event));
        return added;
    }

    static HoldEvent* Hold(LoadEvent& parent, double time, int repeats, int step = 2)
    {
        auto event = std::make_unique<HoldEvent>();
        HoldEvent* added = event.get();
        added->repeatCount = repeats;
        added->holdTime = time;
        added->holdCases.items.Append(Step(step));
        parent.AppendChild(std::move(event));
        return added;
    }

    static ScheduleEvent* Block(LoadEvent& parent, int repeats)
    {
        auto event = std::make_unique<ScheduleEvent>();
        ScheduleEvent* added = event.get();
        added->repeatCount = repeats;
        parent.AppendChild(std::move(event));
        return added;
    }

    LoadEvent& Root() { return *schedule->root; }

    std::uint32_t Grow(std::int64_t maxCycles, double maxExtension, double maxTime, std::int64_t maxPasses = kNoCycles,
                       std::int64_t startCycles = 0, double startTime = 0.0)
    {
        ScheduleRates rates(Units{}, &rate, &params);
        return rates.GrowToLimits(0, startCycles, startTime, maxCycles, maxExtension, maxTime, maxPasses, tally,
                                  point, temperatures, variables, criterion);
    }

    // The point's event records with the status word and the four flags.
    struct EventData {
        std::uint32_t status = 99;
        bool hasCycles = false;
        bool hasHold = false;
        bool noCycleGrew = true;
        bool noHoldGrew = true;
        FatigueGrowthData data;
    };
    EventData CollectEventData()
    {
        ScheduleRates rates(Units{}, &rate, &params);
        EventData result;
        rates.EventGrowthData(result.status, result.hasCycles, result.hasHold, result.noCycleGrew,
                              result.noHoldGrew, point, temperatures, variables, result.data);
        return result;
    }

    FatigueLoadSchedule* schedule = nullptr;
    StepVariables variables;
    const KinkAngleComputer* criterion = nullptr;
    GrowthTally tally;
};

// A criterion that kinks every K vector by the same angle.
class FixedKink : public KinkAngleComputer {
public:
    double Compute(const Trivex&) const override { return 0.25; }
    void SetFrontFrame(const Trivex&, const Trivex&) override {}
};

} // namespace

TEST(ScheduleRates, ExtensionLimitOfALeaf)
{
    // 8e-7 per cycle; the limit lies half a cycle beyond 125 cycles. The run
    // of a finite leaf is cut at the last whole cycle below the limit; a leaf
    // without end is extrapolated to the first cycle that reaches it.
    const double perCycle = CycleRate(20.0);
    const double limit = 125.5 * perCycle;
    struct LeafCase {
        const char* name;
        int repeats;
        std::int64_t cycles;
    };
    const LeafCase cases[] = {{"finite", 1000, 125}, {"FOREVER", LoadEvent::FOREVER, 126}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RatesFixture fixture(20.0);
        RatesFixture::Cycle(fixture.Root(), c.repeats);
        EXPECT_EQ(fixture.Grow(kNoCycles, limit, DBL_MAX), PointIntegrator::WALK_TARGET);
        EXPECT_EQ(fixture.tally.cycles, c.cycles);
        EXPECT_NEAR(fixture.tally.extension, static_cast<double>(c.cycles) * perCycle, 1e-18);
        EXPECT_NEAR(fixture.tally.cycleExtension, fixture.tally.extension, 1e-18);
    }
}

TEST(ScheduleRates, ScheduleThatFitsIsGrownWhole)
{
    // Ten cycles of K 20 and two holds of 50 at K 10; from the start, and
    // from a start position four cycles in (which are not counted again).
    const double whole = 10.0 * CycleRate(20.0) + 100.0 * HoldRate(10.0);
    for (const std::int64_t start : {0, 4}) {
        SCOPED_TRACE(start);
        RatesFixture fixture(20.0, 10.0);
        RatesFixture::Cycle(fixture.Root(), 10);
        RatesFixture::Hold(fixture.Root(), 50.0, 2);
        EXPECT_EQ(fixture.Grow(kNoCycles, 1.0, DBL_MAX, kNoCycles, start), ScheduleRates::WHOLE_SCHEDULE);
        EXPECT_EQ(fixture.tally.cycles, 10 - start);
        EXPECT_DOUBLE_EQ(fixture.tally.time, 100.0);
        EXPECT_NEAR(fixture.tally.extension, whole - static_cast<double>(start) * CycleRate(20.0), 1e-18);
        EXPECT_NEAR(fixture.tally.timeExtension, 100.0 * HoldRate(10.0), 1e-18);
    }
}

TEST(ScheduleRates, LimitsCountFromTheStartPosition)
{
    // A later step starts 1000 cycles into an endless schedule: its budget of
    // 500 cycles, or of 125.5 cycles' extension, is the step's own.
    const double perCycle = CycleRate(20.0);
    struct StartCase {
        const char* name;
        std::int64_t maxCycles;
        double maxExtension;
        std::uint32_t result;
        std::int64_t cycles;
    };
    const StartCase cases[] = {
        {"cycle limit", 500, DBL_MAX, PointIntegrator::WALK_MAX_CYCLES, 500},
        {"extension limit", kNoCycles, 125.5 * perCycle, PointIntegrator::WALK_TARGET, 126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RatesFixture fixture(20.0);
        RatesFixture::Cycle(fixture.Root(), LoadEvent::FOREVER);
        EXPECT_EQ(fixture.Grow(c.maxCycles, c.maxExtension, DBL_MAX, kNoCycles, 1000), c.result);
        EXPECT_EQ(fixture.tally.cycles, c.cycles);
        EXPECT_NEAR(fixture.tally.extension, static_cast<double>(c.cycles) * perCycle, 1e-15);
    }
}

TEST(ScheduleRates, OnePassOfTheSchedule)
{
    // A pass is ten cycles and a block of three; the root repeats FOREVER or
    // five times. Asked for one pass, or for growth without any limit, the
    // answer is one pass of the whole schedule.
    struct PassCase {
        const char* name;
        int rootRepeats;
        std::int64_t maxPasses;
        double maxExtension;
    };
    const PassCase cases[] = {
        {"one pass of FOREVER", LoadEvent::FOREVER, 1, 1.0},
        {"one pass of five", 5, 1, 1.0},
        {"no limit, FOREVER", LoadEvent::FOREVER, kNoCycles, DBL_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RatesFixture fixture(20.0, 0.0, 10.0);
        fixture.schedule->SetRepeatCount(c.rootRepeats);
        RatesFixture::Cycle(fixture.Root(), 10);
        RatesFixture::Cycle(*RatesFixture::Block(fixture.Root(), 3), 1, 3);
        EXPECT_EQ(fixture.Grow(kNoCycles, c.maxExtension, DBL_MAX, c.maxPasses), ScheduleRates::WHOLE_SCHEDULE);
        EXPECT_EQ(fixture.tally.cycles, 13);
        EXPECT_NEAR(fixture.tally.extension, 10.0 * CycleRate(20.0) + 3.0 * CycleRate(10.0), 1e-18);
    }

    // An endless member ends the pass after one repeat of it.
    RatesFixture endless(20.0);
    RatesFixture::Cycle(endless.Root(), 10);
    RatesFixture::Cycle(endless.Root(), LoadEvent::FOREVER);
    EXPECT_EQ(endless.Grow(kNoCycles, DBL_MAX, DBL_MAX), ScheduleRates::WHOLE_SCHEDULE);
    EXPECT_EQ(endless.tally.cycles, 11);
}

TEST(ScheduleRates, CycleAndTimeLimits)
{
    // A FOREVER hold after its cycle reaches the time limit with the one
    // cycle counted, or the extension limit after as much time as the rest
    // of the extension needs; its growth keeps the criterion's kink angle.
    // A block of cycle and hold stops inside the pass that reaches the cycle
    // limit.
    struct HoldCase {
        const char* name;
        double maxTime;
        double maxExtension;
        std::uint32_t result;
        double time;
    };
    const HoldCase holdCases[] = {
        {"time limit", 400.0, DBL_MAX, PointIntegrator::WALK_MAX_TIME, 400.0},
        {"extension limit", DBL_MAX, CycleRate(20.0) + 300.0 * HoldRate(10.0), PointIntegrator::WALK_TARGET, 300.0},
    };
    const FixedKink kink;
    for (const auto& c : holdCases) {
        SCOPED_TRACE(c.name);
        RatesFixture hold(20.0, 10.0);
        hold.criterion = &kink;
        SimpleCyclic* cycle = RatesFixture::Cycle(hold.Root(), 1);
        cycle->hasHold = true;
        cycle->holdTime = LoadEvent::FOREVER;
        cycle->holdCases.items.Append(Step(2));
        EXPECT_EQ(hold.Grow(kNoCycles, c.maxExtension, c.maxTime), c.result);
        EXPECT_EQ(hold.tally.cycles, 1);
        EXPECT_NEAR(hold.tally.time, c.time, 1e-9);
        EXPECT_NEAR(hold.tally.extension, CycleRate(20.0) + c.time * HoldRate(10.0), 1e-15);
        EXPECT_NEAR(hold.tally.timeKinkAngleSum, 0.25 * hold.tally.timeExtension, 1e-18);
        EXPECT_NEAR(hold.tally.kinkAngleSum, 0.25 * hold.tally.extension, 1e-18);
    }

    // Under a cycle limit alone an endless hold is never left: the cycles
    // after it never come. Above the hold threshold the crack grows without
    // bound in it; below it the crack stays where its one cycle took it.
    struct EndlessCase {
        const char* name;
        double holdK;
        std::uint32_t result;
    };
    const EndlessCase endlessCases[] = {
        {"growing hold", 10.0, PointIntegrator::WALK_HOLD_RATE_UNDEFINED},
        {"hold below threshold", 0.5, PointIntegrator::WALK_NO_GROWTH},
    };
    for (const auto& c : endlessCases) {
        SCOPED_TRACE(c.name);
        RatesFixture endless(20.0, c.holdK);
        SimpleCyclic* cycle = RatesFixture::Cycle(endless.Root(), 1);
        cycle->hasHold = true;
        cycle->holdTime = LoadEvent::FOREVER;
        cycle->holdCases.items.Append(Step(2));
        RatesFixture::Cycle(endless.Root(), LoadEvent::FOREVER);
        EXPECT_EQ(endless.Grow(100, DBL_MAX, DBL_MAX), c.result);
        EXPECT_EQ(endless.tally.cycles, 1);
        EXPECT_NEAR(endless.tally.extension, CycleRate(20.0), 1e-18);
    }

    RatesFixture block(20.0, 10.0);
    ScheduleEvent* repeated = RatesFixture::Block(block.Root(), 100);
    RatesFixture::Cycle(*repeated, 4);
    RatesFixture::Hold(*repeated, 10.0, 1);
    EXPECT_EQ(block.Grow(42, DBL_MAX, DBL_MAX), PointIntegrator::WALK_MAX_CYCLES);
    EXPECT_EQ(block.tally.cycles, 42);
    // Ten whole passes, then two of the four cycles of the eleventh.
    EXPECT_DOUBLE_EQ(block.tally.time, 100.0);
    EXPECT_NEAR(block.tally.extension, 42.0 * CycleRate(20.0) + 100.0 * HoldRate(10.0), 1e-15);
}

TEST(ScheduleRates, NoGrowthAndUndefinedRates)
{
    struct RateCase {
        const char* name;
        double k;
        std::uint32_t result;
    };
    const RateCase cases[] = {
        {"below threshold", 4.0, PointIntegrator::WALK_NO_GROWTH},
        {"beyond toughness", 70.0, PointIntegrator::WALK_RATE_UNDEFINED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RatesFixture fixture(c.k);
        RatesFixture::Cycle(fixture.Root(), LoadEvent::FOREVER);
        EXPECT_EQ(fixture.Grow(kNoCycles, 1e-3, DBL_MAX), c.result);
    }
    // One cycle alone beyond the extension limit.
    RatesFixture big(20.0);
    RatesFixture::Cycle(big.Root(), LoadEvent::FOREVER);
    EXPECT_EQ(big.Grow(kNoCycles, CycleRate(20.0) / 2.0, DBL_MAX), PointIntegrator::WALK_ONE_CYCLE_PASSES);
}

TEST(ScheduleRates, EventGrowthDataRows)
{
    // K 20 three times with static cases in step 3, K 4 below threshold, a
    // hold of 50 at K 10 and K 70 beyond toughness.
    RatesFixture fixture(20.0, 10.0, 4.0);
    fixture.kValues.Append(Trivex(70.0, 0, 0));
    fixture.map.EnsureSteps(4);
    SimpleCyclic* growing = RatesFixture::Cycle(fixture.Root(), 3);
    growing->staticCases.items.Append(Step(3));
    RatesFixture::Cycle(fixture.Root(), 1, 3);
    RatesFixture::Hold(fixture.Root(), 50.0, 1);
    RatesFixture::Cycle(fixture.Root(), 1, 4);

    const RatesFixture::EventData found = fixture.CollectEventData();
    EXPECT_EQ(found.status, ScheduleRates::CYCLE_RATE_UNDEFINED);
    EXPECT_TRUE(found.hasCycles);
    EXPECT_TRUE(found.hasHold);
    EXPECT_FALSE(found.noCycleGrew);
    EXPECT_FALSE(found.noHoldGrew);
    const auto& data = found.data;
    ASSERT_EQ(data.events.Count(), 4);

    const auto& cycle = data.events[0];
    EXPECT_EQ(cycle.maxSource, 2);
    EXPECT_EQ(cycle.maxStep, 1);
    EXPECT_EQ(cycle.minExtra, 3);
    EXPECT_EQ(cycle.repeatCount, 3);
    EXPECT_DOUBLE_EQ(cycle.kmax, 20.0);
    EXPECT_DOUBLE_EQ(cycle.dadn, CycleRate(20.0));
    EXPECT_DOUBLE_EQ(cycle.passGrowth, 3.0 * CycleRate(20.0));
    EXPECT_DOUBLE_EQ(cycle.rateAux, 5.0);
    EXPECT_EQ(cycle.khold, 0.0);
    EXPECT_EQ(cycle.holdStep, -1);
    EXPECT_EQ(cycle.holdTemperature, -10000.0);

    const auto& below = data.events[1];
    EXPECT_DOUBLE_EQ(below.kmax, 4.0);
    EXPECT_EQ(below.dadn, 0.0);
    EXPECT_EQ(below.passGrowth, 0.0);

    const auto& hold = data.events[2];
    EXPECT_EQ(hold.maxSource, 0);
    EXPECT_DOUBLE_EQ(hold.khold, 10.0);
    EXPECT_EQ(hold.holdStep, 2);
    EXPECT_DOUBLE_EQ(hold.dadt, HoldRate(10.0));
    EXPECT_DOUBLE_EQ(hold.passGrowth, 50.0 * HoldRate(10.0));

    EXPECT_DOUBLE_EQ(data.events[3].kmax, 70.0);

    // A cycle below threshold alone leaves the no-growth flag set.
    RatesFixture quiet(4.0);
    RatesFixture::Cycle(quiet.Root(), 1);
    const RatesFixture::EventData quietData = quiet.CollectEventData();
    EXPECT_EQ(quietData.status, 0u);
    EXPECT_TRUE(quietData.noCycleGrew);
    ASSERT_EQ(quietData.data.events.Count(), 1);
    EXPECT_EQ(quietData.data.events[0].dadn, 0.0);
}

TEST(ScheduleRates, GrowthPerPassFollowsTheScheduleTree)
{
    // Root: K 20 three times, a block (repeated 5 times) of K 10 twice, and a
    // hold of 50 at the second step's K. Two points: K scaled by 1 and 1.5.
    GrowthPerPassNode root;
    for (int i = 0; i < 3; ++i)
        root.children.Append(std::make_unique<GrowthPerPassNode>());
    root.children[1]->children.Append(std::make_unique<GrowthPerPassNode>());

    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        RatesFixture fixture(20.0 * scale, 10.0 * scale, 10.0 * scale);
        RatesFixture::Cycle(fixture.Root(), 3);
        RatesFixture::Cycle(*RatesFixture::Block(fixture.Root(), 5), 2, 3);
        RatesFixture::Hold(fixture.Root(), 50.0, 1);
        ScheduleRates rates(Units{}, &fixture.rate, &fixture.params);
        rates.GrowthPerPass(fixture.point, fixture.temperatures, fixture.variables, root);
    }
    for (int p = 0; p < 2; ++p) {
        const double scale = p == 0 ? 1.0 : 1.5;
        SCOPED_TRACE(scale);
        const double cycles = 3.0 * CycleRate(20.0 * scale);
        const double block = 2.0 * CycleRate(10.0 * scale);
        const double hold = 50.0 * HoldRate(10.0 * scale);
        ASSERT_EQ(root.values.Count(), 2);
        EXPECT_DOUBLE_EQ(root.children[0]->values[p], cycles);
        EXPECT_DOUBLE_EQ(root.children[1]->values[p], block);
        EXPECT_DOUBLE_EQ(root.children[1]->children[0]->values[p], block);
        EXPECT_DOUBLE_EQ(root.children[2]->values[p], hold);
        EXPECT_DOUBLE_EQ(root.values[p], cycles + block + hold);
    }
}

TEST(ScheduleRates, SpectrumGrowsByItsMeanRate)
{
    // Four cycles on the K 20 of step 1: scales 1, 0.2 (below threshold), 0.5
    // and 0.5; three passes fit the budget.
    RatesFixture fixture(20.0);
    auto owned = std::make_unique<SpectrumEvent>();
    SpectrumEvent* spectrum = owned.get();
    spectrum->repeatCount = 3;
    spectrum->spectrumSteps[0].items.Append(Step(1));
    for (const double scale : {1.0, 0.2, 0.5, 0.5}) {
        LoadSpectrum::SpectrumItem range;
        range.maxScale = scale;
        range.count = 1;
        spectrum->spectra[0].ranges.Append(range);
    }
    fixture.Root().AppendChild(std::move(owned));
    const double perPass = CycleRate(20.0) + 2.0 * CycleRate(10.0);

    EXPECT_EQ(fixture.Grow(kNoCycles, 1.0, DBL_MAX), ScheduleRates::WHOLE_SCHEDULE);
    EXPECT_EQ(fixture.tally.cycles, 12);
    EXPECT_NEAR(fixture.tally.extension, 3.0 * perPass, 1e-18);

    const FatigueGrowthData data = fixture.CollectEventData().data;
    ASSERT_EQ(data.events.Count(), 1);
    EXPECT_EQ(data.events[0].minSource, 5);
    EXPECT_EQ(data.events[0].maxStep, 1);
    EXPECT_DOUBLE_EQ(data.events[0].dadn, CycleRate(20.0));
    EXPECT_NEAR(data.events[0].passGrowth, perPass, 1e-18);
}

TEST(ScheduleRates, MultiSpectraPassHasACyclePerTimePoint)
{
    // Three time points over the lists of steps 1 (K 20) and 2 (K 0): row 0
    // gives K min 0, row 1 the largest K max 20. The walk takes one such
    // cycle per time point, so a pass at fixed K is three cycles.
    RatesFixture fixture(20.0);
    auto owned = std::make_unique<MultiSpectraEvent>();
    MultiSpectraEvent* multi = owned.get();
    multi->repeatCount = 2;
    multi->spectrumSteps.Append(LoadStepList());
    multi->spectrumSteps.Append(LoadStepList());
    multi->spectrumSteps[0].items.Append(Step(1));
    multi->spectrumSteps[1].items.Append(Step(2));
    multi->timePoints.Append(List<double>{0.0, 0.0});
    multi->timePoints.Append(List<double>{1.0, 0.0});
    multi->timePoints.Append(List<double>{0.5, 0.0});
    fixture.Root().AppendChild(std::move(owned));

    EXPECT_EQ(fixture.Grow(kNoCycles, 1.0, DBL_MAX), ScheduleRates::WHOLE_SCHEDULE);
    EXPECT_EQ(fixture.tally.cycles, 6);
    EXPECT_NEAR(fixture.tally.extension, 6.0 * CycleRate(20.0), 1e-18);
}

TEST(ScheduleRates, ClonedEventsAreSummarizedApart)
{
    // A clone keeps its original's event id; edited to step 3 (K 10) it must
    // grow by its own rate, not by the original's cached pass.
    RatesFixture fixture(20.0, 0.0, 10.0);
    SimpleCyclic* original = RatesFixture::Cycle(fixture.Root(), 4);
    std::unique_ptr<LoadEvent> copy = original->Clone();
    ASSERT_EQ(copy->eventId, original->eventId);
    auto* cycles = static_cast<SimpleCyclic*>(copy.get());
    cycles->kmax.items.Clear();
    cycles->kmax.items.Append(Step(3));
    fixture.Root().AppendChild(std::move(copy));

    EXPECT_EQ(fixture.Grow(kNoCycles, 1.0, DBL_MAX), ScheduleRates::WHOLE_SCHEDULE);
    EXPECT_EQ(fixture.tally.cycles, 8);
    EXPECT_NEAR(fixture.tally.extension, 4.0 * CycleRate(20.0) + 4.0 * CycleRate(10.0), 1e-18);
}

} // namespace schedule_rates_test
