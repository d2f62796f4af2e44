#include "growth/loading/PointIntegrator.h"

#include "growth/rates/GrowthModels.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/LoadSequenceModel.h"
#include "growth/loading/OmegaThreshold.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include "growth/tests/loading/RatePointFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZTools;

namespace {

// Cycles: 1e-10 dK^3 between 5 and 60; holds: 1e-6 (K/10)^2 between 1 and 40.

// The point of RatePointFixture and a schedule whose root holds the events a
// test adds.
struct WalkFixture : RatePointFixture {
    explicit WalkFixture(double k1, double k2 = 0.0, double k3 = 0.0) : RatePointFixture(k1, k2, k3) {}

    template <class Kind>
    Kind* Add(int repeats)
    {
        auto event = std::make_unique<Kind>();
        Kind* added = event.get();
        added->repeatCount = repeats;
        schedule.AddEvent(std::move(event));
        return added;
    }

    SimpleCyclic* AddCycle(int repeats, int step = 1)
    {
        SimpleCyclic* event = Add<SimpleCyclic>(repeats);
        event->kmax.items.Append(LoadStepList::LoadStepItem(step, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        return event;
    }

    HoldEvent* AddHold(double time, int repeats, int step = 2)
    {
        HoldEvent* event = Add<HoldEvent>(repeats);
        event->holdTime = time;
        event->holdCases.items.Append(LoadStepList::LoadStepItem(step, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        return event;
    }

    // A new integrator unless `again`, which walks with the last one (as a
    // step integration walks every point of a front with one integrator).
    std::uint32_t Run(double target, bool again = false)
    {
        schedule.NumberEvents();
        temperatures.current.Clear();
        for (int i = 0; i < 16; ++i)
            temperatures.current.Append(LoadEvent::NO_TEMPERATURE);
        totals.Clear();
        std::int64_t totalCycles = 0;
        double totalTime = 0.0;
        EventStartStack::ComputeTotals(totals, schedule.root.get(), totalCycles, totalTime);
        EventStartStack::Stack stack;
        EventStartStack::Build(stack, schedule.root.get(), resumeCycles, 0.0, totals, false);
        limits.targetExtension = target;
        PointIntegrationState state;
        if (!again || !integrator)
            integrator = std::make_unique<PointIntegrator>(&rate, Units{}, &schedule, &params, sequenceModel.get());
        return integrator->IntegratePoint(0, 0, 0.0, 0, stack, totalCycles, totalTime, totals, limits, point,
                                          temperatures, variables, state, tally);
    }

    FatigueLoadSchedule schedule;
    StepVariables variables;
    EventTotalsDict totals;
    GrowthLimits limits;
    GrowthTally tally;
    std::unique_ptr<LoadSequenceModel> sequenceModel;
    std::unique_ptr<PointIntegrator> integrator;
    std::int64_t resumeCycles = 0;
};

} // namespace

TEST(PointIntegrator, ForeverEventReachesTheTarget)
{
    // u = 1e-10 * 20^3 = 8e-7 per cycle; the target 1e-3 needs 1250 cycles.
    const double perCycle = kC * 20.0 * 20.0 * 20.0;
    const double target = 1e-3;
    for (const bool accelerate : {false, true}) {
        SCOPED_TRACE(accelerate ? "accelerated" : "plain");
        WalkFixture walk(20.0);
        walk.params.accelerate = accelerate;
        walk.AddCycle(LoadEvent::FOREVER);
        EXPECT_EQ(walk.Run(target), PointIntegrator::WALK_TARGET);
        EXPECT_NEAR(static_cast<double>(walk.tally.cycles), target / perCycle, 1.0);
        EXPECT_NEAR(walk.tally.extension, target, perCycle);
        EXPECT_EQ(walk.tally.partExtension, 0.0);
    }
}

TEST(PointIntegrator, RepeatedBlockIsIntegratedAtOnce)
{
    // 1000 passes of a block of one cycle of K 20 and one of K 10.
    WalkFixture walk(20.0, 0.0, 10.0);
    auto block = std::make_unique<ScheduleEvent>();
    block->repeatCount = 1000;
    for (int step : {1, 3}) {
        auto cycle = std::make_unique<SimpleCyclic>();
        cycle->kmax.items.Append(LoadStepList::LoadStepItem(step, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        block->AppendChild(std::move(cycle));
    }
    walk.schedule.AddEvent(std::move(block));
    EXPECT_EQ(walk.Run(1.0), PointIntegrator::WALK_GREW);
    const double perPass = kC * (8000.0 + 1000.0);
    EXPECT_NEAR(static_cast<double>(walk.tally.cycles), 2000.0, 2.0);
    EXPECT_NEAR(walk.tally.extension, 1000.0 * perPass, 1e-9 * perPass);
}

TEST(PointIntegrator, RepeatsBelowThreshold)
{
    // dK 4 is below the threshold 5. With acceleration one probe repeat shows
    // it and the other 499 are counted; the plain walk falls back to the
    // counts of the last growth, here the start.
    WalkFixture walk(4.0);
    walk.AddCycle(500);
    EXPECT_EQ(walk.Run(1e-3), PointIntegrator::WALK_NO_GROWTH);
    EXPECT_EQ(walk.tally.cycles, 500);
    EXPECT_EQ(walk.tally.extension, 0.0);

    WalkFixture plain(4.0);
    plain.params.accelerate = false;
    plain.AddCycle(500);
    EXPECT_EQ(plain.Run(1e-3), PointIntegrator::WALK_NO_GROWTH);
    EXPECT_EQ(plain.tally.cycles, 0);
    EXPECT_EQ(plain.tally.passes, 0);
}

TEST(PointIntegrator, WalkResumesFromTheStartStack)
{
    // Four of the ten cycles were applied in the previous step.
    for (const bool accelerate : {false, true}) {
        SCOPED_TRACE(accelerate ? "accelerated" : "plain");
        WalkFixture walk(20.0);
        walk.params.accelerate = accelerate;
        walk.AddCycle(10);
        walk.resumeCycles = 4;
        EXPECT_EQ(walk.Run(1.0), PointIntegrator::WALK_GREW);
        EXPECT_EQ(walk.tally.cycles, 6);
        EXPECT_NEAR(walk.tally.extension, 6.0 * kC * 8000.0, 1e-15);
    }
}

TEST(PointIntegrator, IntegratorWalkedAgainTakesThePointsNewK)
{
    // The first walk at K 20, then the point's K drops to 10 and the same
    // integrator walks again: every count is that of a fresh walk at K 10.
    for (const int repeats : {10, 500}) {
        for (const bool accelerate : {false, true}) {
            SCOPED_TRACE(testing::Message() << repeats << (accelerate ? " repeats, accelerated" : " repeats, plain"));
            WalkFixture fresh(10.0);
            fresh.params.accelerate = accelerate;
            fresh.AddCycle(repeats);
            const std::uint32_t expected = fresh.Run(1.0);

            WalkFixture walk(20.0);
            walk.params.accelerate = accelerate;
            walk.AddCycle(repeats);
            walk.Run(1.0);
            walk.kValues[0] = Trivex(10.0, 0, 0);
            EXPECT_EQ(walk.Run(1.0, true), expected);
            EXPECT_EQ(walk.tally.cycles, fresh.tally.cycles);
            EXPECT_EQ(walk.tally.extension, fresh.tally.extension);
            EXPECT_NEAR(walk.tally.extension, repeats * kC * 1000.0, 1e-9 * walk.tally.extension);
        }
    }
}

TEST(PointIntegrator, CycleLimitStopsTheWalk)
{
    for (const bool accelerate : {false, true}) {
        SCOPED_TRACE(accelerate ? "accelerated" : "plain");
        WalkFixture walk(20.0);
        walk.params.accelerate = accelerate;
        walk.limits.maxCycles = 500;
        walk.AddCycle(LoadEvent::FOREVER);
        EXPECT_EQ(walk.Run(1.0), PointIntegrator::WALK_MAX_CYCLES);
        EXPECT_NEAR(static_cast<double>(walk.tally.cycles), 500.0, 1.0);
        EXPECT_NEAR(walk.tally.extension, 500.0 * kC * 8000.0, 1e-9 * walk.tally.extension);
    }
}

TEST(PointIntegrator, RateBeyondToughnessStopsTheWalk)
{
    for (const bool accelerate : {false, true}) {
        SCOPED_TRACE(accelerate ? "accelerated" : "plain");
        WalkFixture walk(70.0);
        walk.params.accelerate = accelerate;
        walk.AddCycle(10);
        EXPECT_EQ(walk.Run(1e-3), PointIntegrator::WALK_RATE_UNDEFINED);
        EXPECT_EQ(walk.tally.cycles, 0);
    }
}

TEST(PointIntegrator, AccelerationAcceptance)
{
    WalkFixture walk(20.0);
    PointIntegrator integrator(&walk.rate, Units{}, &walk.schedule, &walk.params, nullptr);
    struct AcceptCase {
        const char* name;
        std::int64_t repeats;
        double perRepeat;
        bool accepted;
    };
    const AcceptCase cases[] = {
        {"no growth", 1000, 0.0, false},
        {"more than half a percent", 1000, 0.0051, false},
        {"too few repeats", 99, 1e-4, false},
        {"enough repeats", 100, 1e-4, true},
        {"forever", -1, 1e-4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(integrator.AcceptAcceleration(c.repeats, c.perRepeat, 1.0), c.accepted);
    }
}

TEST(PointIntegrator, HoldsReachTheTargetOrTheTimeLimit)
{
    // K 10 in the hold: 1e-8 * 10^2 = 1e-6 per time unit, 1000 to the target.
    const double target = 1e-3;
    struct HoldCase {
        const char* name;
        double holdTime;
        bool constant;
        double maxTime;
        std::uint32_t result;
        double time;
    };
    const HoldCase cases[] = {
        {"long hold, constant K", 1e6, true, DBL_MAX, PointIntegrator::WALK_TARGET, 1000.0},
        {"FOREVER hold, constant K", LoadEvent::FOREVER, true, DBL_MAX, PointIntegrator::WALK_TARGET, 1000.0},
        {"long hold, integrated", 1e6, false, DBL_MAX, PointIntegrator::WALK_TARGET, 1000.0},
        {"FOREVER hold, integrated", LoadEvent::FOREVER, false, DBL_MAX, PointIntegrator::WALK_TARGET, 1000.0},
        {"time limit, constant K", 1e6, true, 400.0, PointIntegrator::WALK_MAX_TIME, 400.0},
        {"time limit, integrated", 1e6, false, 400.0, PointIntegrator::WALK_MAX_TIME, 400.0},
        {"FOREVER hold, time limit", LoadEvent::FOREVER, true, 400.0, PointIntegrator::WALK_MAX_TIME, 400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkFixture walk(0.0, 10.0);
        walk.params.constantTimeK = c.constant;
        walk.limits.maxTime = c.maxTime;
        walk.AddHold(c.holdTime, 1);
        EXPECT_EQ(walk.Run(target), c.result);
        if (c.constant)
            EXPECT_DOUBLE_EQ(walk.tally.time, c.time);
        else
            EXPECT_NEAR(walk.tally.time, c.time, 1e-6);
        EXPECT_NEAR(walk.tally.extension, 1e-6 * c.time, 1e-15);
        EXPECT_EQ(walk.tally.partExtension, 0.0);
    }
}

TEST(PointIntegrator, HoldVariablesCarryATemperatureOnlyWhenOneIsKnown)
{
    // A hold's rate query takes the cycle's temperature, else the default
    // one; with neither it claims none (a user model then sees its own "no
    // temperature" value instead of 0 degrees).
    struct TemperatureCase {
        const char* name;
        bool cycleHasOne;
        double defaultTemperature;
        bool flagged;
        double temperature;
    };
    const TemperatureCase cases[] = {
        {"the cycle's own", true, LoadEvent::NO_TEMPERATURE, true, 300.0},
        {"the cycle's over the default", true, 20.0, true, 300.0},
        {"the default", false, 20.0, true, 20.0},
        {"none known", false, LoadEvent::NO_TEMPERATURE, false, 0.0},
    };
    RatePointFixture fixture(10.0);
    FatigueLoadSchedule schedule;
    PointIntegrator integrator(&fixture.rate, Units{}, &schedule, &fixture.params, nullptr);
    EXPECT_EQ(integrator.defaultTemperature, LoadEvent::NO_TEMPERATURE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        integrator.defaultTemperature = c.defaultTemperature;
        EventCycle cycle;
        cycle.hasTemperature = c.cycleHasOne;
        cycle.temperature = c.cycleHasOne ? 300.0 : LoadEvent::NO_TEMPERATURE;
        const RateContext v = integrator.VariablesAt(0.5, cycle);
        EXPECT_EQ((v.flags & RateContext::HAS_TEMPERATURE) != 0, c.flagged);
        EXPECT_EQ(v.temperature, c.temperature);
    }
}

TEST(PointIntegrator, CycleVariablesFlagOnlyATemperatureTheEventGives)
{
    // An event without a temperature source gives its cycles the temperature
    // 0, which the growth equations read as before, but not the temperature
    // flag: a user rate hook is then told that no temperature applies. A
    // source's temperature, 0 degrees included, carries the flag.
    struct SourceCase {
        const char* name;
        bool hasTemp;
        int source;
        double constant;
        bool flagged;
        double temperature;
    };
    const SourceCase cases[] = {
        {"no source", false, LoadEvent::NO_TEMP, 0.0, false, 0.0},
        {"TEMP_SOURCE: NO_TEMP", true, LoadEvent::NO_TEMP, 0.0, false, 0.0},
        {"a constant 300", true, LoadEvent::CONSTANT, 300.0, true, 300.0},
        {"a constant 0", true, LoadEvent::CONSTANT, 0.0, true, 0.0},
        {"at Kmax of a point without temperatures", true, LoadEvent::T_AT_KMAX, 0.0, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WalkFixture fixture(10.0);
        SimpleCyclic* event = fixture.AddCycle(1);
        event->hasTemp = c.hasTemp;
        event->tempSource = c.source;
        event->constTemp = c.constant;
        event->tempIndex = 0;
        fixture.temperatures.current.Clear();
        fixture.temperatures.current.Append(
            event->Temperature(Trivex(), fixture.point, List<double>(), fixture.map, fixture.params));
        EventCycle cycle;
        event->GenerateCycles(cycle, 0.0, fixture.point, fixture.temperatures, 0, fixture.params);
        PointIntegrator integrator(&fixture.rate, Units{}, &fixture.schedule, &fixture.params, nullptr);
        integrator.variables = &fixture.variables;
        const RateContext v = integrator.VariablesAt(0.0, cycle);
        EXPECT_EQ((v.flags & RateContext::HAS_TEMPERATURE) != 0, c.flagged);
        EXPECT_EQ(v.temperature, c.temperature);
    }
}

TEST(PointIntegrator, IdleRepeatsBeforeGrowthCountTheirCycles)
{
    // A leaf below the threshold (K 4) and then one cycle that grows (K 20):
    // the idle leaf's repeats all pass before the growing cycle, whether it
    // has few repeats (walked one by one: the first shows nothing grows) or
    // many (one probe repeat), with acceleration or without.
    for (const int repeats : {3, 500}) {
        for (const bool accelerate : {false, true}) {
            SCOPED_TRACE(testing::Message() << repeats << (accelerate ? " repeats, accelerated" : " repeats, plain"));
            WalkFixture walk(4.0, 0.0, 20.0);
            walk.params.accelerate = accelerate;
            walk.AddCycle(repeats);
            walk.AddCycle(1, 3);
            EXPECT_EQ(walk.Run(1.0), PointIntegrator::WALK_GREW);
            EXPECT_EQ(walk.tally.cycles, repeats + 1);
            EXPECT_DOUBLE_EQ(walk.tally.extension, kC * 20.0 * 20.0 * 20.0);
        }
    }
}

TEST(PointIntegrator, HoldsBelowThreshold)
{
    // K 0.5 is below the hold threshold 1: the time is counted, nothing grows;
    // a FOREVER hold adds no time.
    for (const double holdTime : {50.0, static_cast<double>(LoadEvent::FOREVER)}) {
        SCOPED_TRACE(holdTime);
        WalkFixture walk(0.0, 0.5);
        walk.params.constantTimeK = true;
        walk.AddHold(holdTime, 1);
        EXPECT_EQ(walk.Run(1e-3), PointIntegrator::WALK_NO_GROWTH);
        EXPECT_EQ(walk.tally.time, holdTime > 0.0 ? 50.0 : 0.0);
        EXPECT_EQ(walk.tally.extension, 0.0);
    }
}

namespace {

RCHighCycleEvent* AddResonance(WalkFixture& walk)
{
    RCHighCycleEvent* event = walk.Add<RCHighCycleEvent>(1);
    event->kstat = LoadStepList::LoadStepItem(1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0);
    event->kvib = LoadStepList::LoadStepItem(2, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0);
    event->frequency = 1000.0;
    event->radialAcc = 1000.0;
    event->engineOrder = 1.0;
    event->critDampRat = 0.01;
    return event;
}

} // namespace

TEST(PointIntegrator, ResonancePassage)
{
    // Kstat 20, Kvib 10: dK(w) = 20 / sqrt(1 + w^2) falls to the threshold 5 at w = -sqrt(15).
    WalkFixture walk(20.0, 10.0);
    RCHighCycleEvent* event = AddResonance(walk);
    EXPECT_EQ(walk.Run(1.0), PointIntegrator::WALK_GREW);

    OmegaThreshold threshold(20.0, 10.0, &walk.rate, Units{}, nullptr);
    const double omega = threshold.Find();
    EXPECT_NEAR(omega, -std::sqrt(15.0), 0.02);
    const double factor = PassageFactor(*event);
    EXPECT_EQ(walk.tally.cycles, static_cast<std::int64_t>(2.0 * factor * -omega));

    // Simpson's rule of the rate over [omega, 0].
    const int n = 2000;
    const double h = -omega / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double w = omega + i * h;
        const double dK = 20.0 / std::sqrt(1.0 + w * w);
        const double weight = i == 0 || i == n ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += weight * kC * dK * dK * dK;
    }
    const double expected = 2.0 * factor * sum * h / 3.0;
    EXPECT_NEAR(walk.tally.extension, expected, 0.01 * expected);

    // The per-pass summary at the current front is the same passage.
    const ResonanceSummary summary =
        ResonanceGrowth(*event, walk.point, walk.temperatures, walk.params, walk.rate, Units{}, RateContext{}, nullptr);
    EXPECT_EQ(summary.status, 0);
    EXPECT_FALSE(summary.noGrowth);
    EXPECT_DOUBLE_EQ(summary.extensionPerPass, walk.tally.extension);
    EXPECT_EQ(summary.cyclesPerPass, static_cast<double>(walk.tally.cycles));
    EXPECT_DOUBLE_EQ(summary.ratePerCycle, summary.extensionPerPass / summary.cyclesPerPass);
}

TEST(PointIntegrator, ResonanceBelowThresholdAndUnbracketed)
{
    WalkFixture low(20.0, 2.0);
    AddResonance(low);
    EXPECT_EQ(low.Run(1.0), PointIntegrator::WALK_NO_GROWTH);
    EXPECT_EQ(low.tally.cycles, 0);
    EXPECT_EQ(low.tally.extension, 0.0);

    // No load at all: no stress ratio to form, no growth, nothing undefined.
    WalkFixture none(0.0, 0.0);
    RCHighCycleEvent* still = AddResonance(none);
    const ResonanceSummary summary =
        ResonanceGrowth(*still, none.point, none.temperatures, none.params, none.rate, Units{}, RateContext{}, nullptr);
    EXPECT_TRUE(summary.noGrowth);
    EXPECT_EQ(summary.status, 0);
    EXPECT_EQ(summary.extensionPerPass, 0.0);
    still->negKmaxGrowth = true;
    EXPECT_EQ(none.Run(1.0), PointIntegrator::WALK_NO_GROWTH);

    // dK stays above the threshold out to w = -20: the whole interval counts.
    WalkFixture strong(20.0, 0.0);
    OmegaThreshold threshold(20.0, 100.0, &strong.rate, Units{}, nullptr);
    EXPECT_EQ(threshold.Find(), -20.0);
}

TEST(PointIntegrator, UndefinedRateIsPlacedAtTheToughnessFraction)
{
    // K moves from 20 at this front to 80 at the next one and reaches the
    // toughness 60 two thirds of the way.
    const double target = 1e-3;
    for (const bool accelerate : {false, true}) {
        SCOPED_TRACE(accelerate ? "accelerated" : "plain");
        WalkFixture walk(20.0);
        List<Trivex> next;
        next.Append(Trivex(80.0, 0, 0));
        walk.point.interpolate = true;
        walk.point.next.kValues = &next;
        walk.point.next.stepMap = &walk.map;
        walk.params.accelerate = accelerate;
        walk.AddCycle(LoadEvent::FOREVER);
        EXPECT_EQ(walk.Run(target), PointIntegrator::WALK_RATE_UNDEFINED);
        // The plain walk stops at the first cycle at the toughness, within one cycle's growth.
        const double tolerance = accelerate ? 1e-9 * target : kC * 60.0 * 60.0 * 60.0;
        EXPECT_NEAR(walk.tally.extension, 2.0 / 3.0 * target, tolerance);
        EXPECT_NEAR(walk.integrator->ToughnessFraction(walk.point, walk.temperatures, walk.variables), 2.0 / 3.0,
                    1e-12);
    }
}

// Constant amplitude, Paris growth (1e-10 dK^3), K rising linearly with the
// extension a from k0 at this front to k1 at the next one (target t):
// K(a) = k0 + s a with s = (k1 - k0) / t, and N(a) = (1/k0^2 - 1/K(a)^2) / (2 C s)
// in closed form. Run to the target (the life) or through a number of repeats
// (the extension then), the accelerated walk of the repeats must agree with
// the closed form and with the cycle-by-cycle walk within 0.1 %.
TEST(PointIntegrator, AcceleratedRepeatsMatchTheClosedForm)
{
    struct Row {
        double k0, k1;
        int repeats;   ///< 0: run to the target
    };
    const double target = 1e-2;
    const Row rows[] = {{20.0, 40.0, 0}, {10.0, 50.0, 0}, {6.0, 55.0, 0},     {20.0, 40.0, 4000},
                        {10.0, 50.0, 11000}, {6.0, 55.0, 25000}, {10.0, 20.0, 30000}};
    for (const Row& row : rows) {
        const double s = (row.k1 - row.k0) / target;
        double plain = 0.0;
        for (const bool accelerate : {false, true}) {
            SCOPED_TRACE(testing::Message() << "K " << row.k0 << " to " << row.k1 << ", repeats " << row.repeats
                                            << (accelerate ? ", accelerated" : ", plain"));
            WalkFixture walk(row.k0);
            List<Trivex> next;
            next.Append(Trivex(row.k1, 0, 0));
            walk.point.interpolate = true;
            walk.point.next.kValues = &next;
            walk.point.next.stepMap = &walk.map;
            walk.params.accelerate = accelerate;
            walk.AddCycle(row.repeats > 0 ? row.repeats : 100000000);
            double value = 0.0;
            double expected = 0.0;
            if (row.repeats == 0) {
                EXPECT_EQ(walk.Run(target), PointIntegrator::WALK_TARGET);
                value = static_cast<double>(walk.tally.cycles);
                expected = (1.0 / (row.k0 * row.k0) - 1.0 / (row.k1 * row.k1)) / (2.0 * kC * s);
            } else {
                EXPECT_EQ(walk.Run(target), PointIntegrator::WALK_GREW);
                EXPECT_EQ(walk.tally.cycles, row.repeats);
                value = walk.tally.extension;
                const double k = 1.0 / std::sqrt(1.0 / (row.k0 * row.k0) - 2.0 * kC * s * row.repeats);
                expected = (k - row.k0) / s;
            }
            EXPECT_NEAR(value, expected, 1e-3 * expected);
            if (accelerate)
                EXPECT_NEAR(value, plain, 1e-3 * plain);
            else
                plain = value;
        }
    }
}

TEST(PointIntegrator, DynamicPairIsPairedAndWalked)
{
    // A reversal at K 10 and a vibration of 10 about a static 10: pairing
    // makes a copy of the vibration (range 20, part "HCF") and a cycle from
    // the vibration's maximum 20 down to the reversal (range 10).
    for (const bool accelerate : {false, true}) {
        SCOPED_TRACE(accelerate ? "accelerated" : "plain");
        WalkFixture walk(10.0, 10.0, 10.0);
        walk.params.accelerate = accelerate;
        auto* pair = walk.Add<DynamicPairEvent>(1);
        auto reversal = std::make_unique<LowCycleRevEvent>();
        reversal->k = LoadStepList::LoadStepItem(1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0);
        auto vibration = std::make_unique<CAHighCycleEvent>();
        vibration->kstat = LoadStepList::LoadStepItem(2, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0);
        vibration->kvib = LoadStepList::LoadStepItem(3, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0);
        pair->AppendChild(std::move(reversal));
        pair->AppendChild(std::move(vibration));
        EXPECT_EQ(walk.Run(1.0), PointIntegrator::WALK_GREW);
        ASSERT_EQ(pair->pairEvents.Count(), 2);
        const double copies = pair->pairEvents[0]->repeatCount;
        EXPECT_DOUBLE_EQ(walk.tally.partExtension, copies * kC * 8000.0);
        EXPECT_DOUBLE_EQ(walk.tally.extension, copies * kC * 8000.0 + kC * 1000.0);
        EXPECT_EQ(walk.tally.cycles, static_cast<std::int64_t>(copies) + 1);
    }
}

TEST(PointIntegrator, OverloadRetardsTheFollowingCycles)
{
    // One cycle of K 30, then ten of K 20: inside the overload's zone the
    // modified model cuts Kmax by about 30 - 20, so the ten grow as if at K 10.
    WalkFixture walk(30.0, 0.0, 20.0);
    walk.params.accelerate = false;
    InterpFunc yield;
    yield.AddPoint(0.0, 100.0);
    walk.sequenceModel = ModGenWillenborg::Create(yield, 1.0);
    walk.AddCycle(1, 1);
    walk.AddCycle(10, 3);
    EXPECT_EQ(walk.Run(1.0), PointIntegrator::WALK_GREW);
    EXPECT_EQ(walk.tally.cycles, 11);
    const double overload = kC * 27000.0;
    EXPECT_NEAR(walk.tally.extension - overload, 10.0 * kC * 1000.0, 0.01 * 10.0 * kC * 1000.0);
}

namespace {

// Every field of two tallies, bit for bit.
void ExpectSameTally(const GrowthTally& a, const GrowthTally& b)
{
    EXPECT_EQ(a.cycles, b.cycles);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.extension, b.extension);
    EXPECT_EQ(a.partExtension, b.partExtension);
    EXPECT_EQ(a.passes, b.passes);
    EXPECT_EQ(a.cycleExtension, b.cycleExtension);
    EXPECT_EQ(a.timeExtension, b.timeExtension);
}

} // namespace

// A run of cycles that all grow the crack alike (steady cycles, fixed
// variables, no sequence model) asks the rate once. Variables that
// interpolate with no change give every query the same values but are asked
// cycle by cycle: the two walks must end with the same tallies to the last
// bit, wherever the walk stops.
TEST(PointIntegrator, SteadyRunsGrowAsTheCycleByCycleWalk)
{
    constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
    struct Stop {
        const char* name;
        double target;
        std::int64_t maxCycles;
        std::int64_t resume;
    };
    const Stop stops[] = {
        {"whole schedule", 1.0, kNoLimit, 0},
        {"target in the first event", 5e-5, kNoLimit, 0},
        {"target in the repeated block", 1.5e-4, kNoLimit, 0},
        {"target in the second pass", 3e-4, kNoLimit, 0},
        {"cycle limit in the block", 1.0, 300, 0},
        {"resumed inside the first event", 1.0, kNoLimit, 60},
    };
    // Three passes of: 150 cycles of K 20 for a part, three holds at K 15,
    // seven passes of a block of 40 cycles of K 10 and 20 below the
    // threshold, then 25 cycles of K 20 at R 0.5.
    auto build = [](WalkFixture& walk) {
        walk.schedule.root->repeatCount = 3;
        walk.AddCycle(150, 1)->partName = "wing";
        walk.AddHold(2.0, 3, 2);
        auto block = std::make_unique<ScheduleEvent>();
        block->repeatCount = 7;
        for (const double scale : {1.0, 0.3}) {
            auto cycle = std::make_unique<SimpleCyclic>();
            cycle->repeatCount = scale == 1.0 ? 40 : 20;
            cycle->kmax.items.Append(LoadStepList::LoadStepItem(3, LoadStepList::SUB_NONE, scale, 1.0, 0.0));
            block->AppendChild(std::move(cycle));
        }
        walk.schedule.AddEvent(std::move(block));
        walk.AddCycle(25, 1)->r = 0.5;
        walk.variables.base.flags = RateContext::HAS_YIELD_STRESS | RateContext::HAS_CRACK_DEPTH;
        walk.variables.base.yieldStress = 400.0;
        walk.variables.base.crackDepth = 2.0;
    };
    for (const bool accelerate : {false, true}) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(testing::Message() << stop.name << (accelerate ? ", accelerated" : ", plain"));
            WalkFixture steady(20.0, 15.0, 10.0);
            WalkFixture perCycle(20.0, 15.0, 10.0);
            for (WalkFixture* walk : {&steady, &perCycle}) {
                build(*walk);
                walk->params.accelerate = accelerate;
                walk->limits.maxCycles = stop.maxCycles;
                walk->resumeCycles = stop.resume;
            }
            perCycle.variables.interpolating = true;
            perCycle.variables.delta.flags = perCycle.variables.base.flags;
            const std::uint32_t result = steady.Run(stop.target);
            EXPECT_EQ(perCycle.Run(stop.target), result);
            ExpectSameTally(steady.tally, perCycle.tally);
            EXPECT_GT(steady.tally.extension, 0.0);
            EXPECT_GT(steady.tally.partExtension, 0.0);
        }
    }
}
