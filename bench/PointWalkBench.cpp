// The crack growth of one front point over 10^7 load cycles of constant
// amplitude: the schedule walk cycle by cycle (the cycles here are steady and
// the variables fixed, so the walk asks the Paris model once and adds its
// growth cycle by cycle), the same walk with repeats integrated at once, and
// a bare Paris loop as the floor.
#include "bench/FreshGenerators.h"
#include "bench/ParisRate.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/LoadSequenceModel.h"
#include "growth/loading/PointIntegrator.h"
#include "growth/tests/loading/RatePointFixture.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kParisC = 1e-10;
constexpr double kParisN = 3.0;
constexpr double kRange = 20.0;
constexpr double kWalkCycles = 1e7;

// A front point under one FOREVER cycle of K 20 (load step 1) and a Paris
// model alone.
struct PointWalk : RatePointFixture {
    PointWalk() : RatePointFixture(kRange)
    {
        rate.cyclesPart = ZBench::ParisCyclesPart(kParisC, kParisN, 1.0, 1000.0);
        rate.timePart.reset();
        auto event = std::make_unique<ZTools::SimpleCyclic>();
        event->repeatCount = ZTools::LoadEvent::FOREVER;
        event->kmax.items.Append(
            ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        schedule.AddEvent(std::move(event));
        schedule.NumberEvents();
        temperatures.current.Append(ZTools::LoadEvent::NO_TEMPERATURE);
    }

    ZTools::GrowthTally Walk(bool accelerate)
    {
        params.accelerate = accelerate;
        ZTools::EventTotalsDict totals;
        std::int64_t totalCycles = 0;
        double totalTime = 0.0;
        ZTools::EventStartStack::ComputeTotals(totals, schedule.root.get(), totalCycles, totalTime);
        ZTools::EventStartStack::Stack stack;
        ZTools::GrowthLimits limits;
        limits.targetExtension = kWalkCycles * kParisC * std::pow(kRange, kParisN);
        ZTools::PointIntegrationState state;
        ZTools::GrowthTally tally;
        ZTools::PointIntegrator integrator(&rate, ZTools::Units{}, &schedule, &params, nullptr);
        integrator.IntegratePoint(0, 0, 0.0, 0, stack, totalCycles, totalTime, totals, limits, point, temperatures,
                                  variables, state, tally);
        return tally;
    }

    ZTools::FatigueLoadSchedule schedule;
    ZTools::StepVariables variables;
};

void OursPointWalk(benchmark::State& state)
{
    PointWalk walk;
    for (auto _ : state)
        benchmark::DoNotOptimize(walk.Walk(false).cycles);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWalkCycles));
}

void OursPointWalkAccelerated(benchmark::State& state)
{
    PointWalk walk;
    for (auto _ : state)
        benchmark::DoNotOptimize(walk.Walk(true).cycles);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWalkCycles));
}

// The range is read through a volatile so that the power stays inside the
// loop. An asm barrier on a freshly set local is not enough with this
// compiler: it dropped the store of the range, and the loop raised whatever
// the stack held to the third power, at a speed that moved sixfold from one
// run to the next.
void BareParisLoop(benchmark::State& state)
{
    volatile double range = kRange;
    for (auto _ : state) {
        double extension = 0.0;
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(kWalkCycles); ++i)
            extension += kParisC * std::pow(range, kParisN);
        benchmark::DoNotOptimize(extension);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWalkCycles));
}

} // namespace

BENCHMARK(OursPointWalk)->Setup(ZBench::FreshGenerators)->Name("PointWalk.Cycles1e7/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(OursPointWalkAccelerated)->Setup(ZBench::FreshGenerators)->Name("PointWalk.Accelerated1e7/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BareParisLoop)->Setup(ZBench::FreshGenerators)->Name("PointWalk.Cycles1e7/peer")->Unit(benchmark::kMillisecond);
