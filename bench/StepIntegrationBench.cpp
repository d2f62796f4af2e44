// The fatigue life of a through crack over a growth history: 20 crack steps
// of straight 200-point fronts, every point matched with the next front, its
// data interpolated there and integrated over a FOREVER constant-amplitude
// cycle with a Paris model (repeats integrated at once).
#include "bench/FreshGenerators.h"
#include "bench/ParisRate.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "growth/loading/StepIntegrator.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Counts the intervals between fronts, not the fronts: the constructor loops to i <= kSteps and so
// stores 21 of them.
constexpr int kSteps = 20;
constexpr int kFrontPoints = 200;
constexpr double kStressRange = 100.0;
constexpr double kParisC = 1e-11;
constexpr double kParisN = 3.0;

// Crack lengths 1 to 10 in geometric steps, fronts along z, growth along x,
// K = Δσ√(πa) in load step 1.
struct ThroughCrackLife {
    ThroughCrackLife()
    {
        const double pi = std::acos(-1.0);
        for (int i = 0; i <= kSteps; ++i) {
            growth.AppendStep(ZTools::String());
            growth.steps[i].fronts.AppendDefault();
            // Index -1 picks the front just appended. The reference is used only until the next
            // pass, before steps grows again.
            ZTools::CrackFront& front = growth.steps[i].fronts[-1];
            // Each length is 10^(1/20), about 1.122, times the one before: i = 0 gives 1, i = 10
            // about 3.162 and i = 20 gives 10.
            const double a = std::pow(10.0, static_cast<double>(i) / kSteps);
            for (int k = 0; k < kFrontPoints; ++k) {
                ZTools::FrontPoint point;
                point.presence = ZTools::FrontPoint::HAS_COORD | ZTools::FrontPoint::HAS_AXES
                                 | ZTools::FrontPoint::HAS_NPOS | ZTools::FrontPoint::HAS_KS;
                point.Coord = ZTools::Trivex(a, 0, 0.01 * k);
                // Runs from 0 at k = 0 to 1 at k = 199; the 1.0 keeps the division in floating
                // point.
                point.NPos = k / (kFrontPoints - 1.0);
                // Only the first component is nonzero, about 177 at a = 1 and 560 at a = 10.
                point.Ks.Append(ZTools::Trivex(kStressRange * std::sqrt(pi * a), 0, 0));
                front.points.Append(point);
            }
        }
        ZTools::LoadStepMap map;
        map.EnsureSteps(1);
        growth.SetLoadStepMap(0, map);

        auto rate = std::make_unique<ZTools::CrackGrowthRate>();
        rate->cyclesPart = ZBench::ParisCyclesPart(kParisC, kParisN, 1.0, 1e6);
        params.SetGrowthRate(ZTools::GrowthModelKey{}, std::move(rate));
        // Must name the key the rate was stored under on the line before.
        params.SetCurrentGrowthRate(ZTools::GrowthModelKey{});

        auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
        auto event = std::make_unique<ZTools::SimpleCyclic>();
        event->repeatCount = ZTools::LoadEvent::FOREVER;
        event->kmax.items.Append(
            ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        schedule->AddEvent(std::move(event));
        params.loadSchedule = std::move(schedule);
    }

    ZTools::CrackGrowthData growth;
    ZTools::GrowthParams params;
};

void OursStepIntegration(benchmark::State& state)
{
    ThroughCrackLife life;
    ZTools::StepIntegrationContext context;
    // The context is given plain pointers, so life is declared first and outlives it.
    context.growth = &life.growth;
    context.params = &life.params;
    double cycles = 0.0;
    for (auto _ : state) {
        // A new list for each iteration, so the sum below covers one integration only.
        ZTools::List<ZTools::IntegrationData> results;
        benchmark::DoNotOptimize(context.Integrate(0, 0.075, 0.925, results, nullptr));
        cycles = 0.0;
        for (const ZTools::IntegrationData& step : results)
            cycles += static_cast<double>(step.cycles);
    }
    // Total of the last iteration. For comparison, the closed Paris integral from a = 1 to 10, 2(1
    // − 1/√10) / (C(Δσ√π)³), is about 24 560 cycles.
    state.counters["cycles"] = cycles;
    // 4000 point intervals per iteration; the last front starts none.
    state.SetItemsProcessed(state.iterations() * kSteps * kFrontPoints);
}

} // namespace

BENCHMARK(OursStepIntegration)->Setup(ZBench::FreshGenerators)->Name("StepIntegration.Steps20x200/ours")->Unit(benchmark::kMillisecond);
