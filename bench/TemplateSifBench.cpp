// The template routines of one crack front: the interaction integral and the
// J rings over a straight-front wedge template of 16 elements around that
// carries a Williams field in every result set. The time per layer and result
// set is the figure to watch (the M-integral should stay near 1 ms on one
// core; the J rings should grow linearly with the ring count). No outside
// library evaluates these template integrals, so only our side is measured.
#include "bench/FreshGenerators.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/integrals/TemplateRoutines.h"
#include "fracture/tests/WilliamsFixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kBenchLayers = 20;
constexpr int kBenchSets = 10;

/// A template with one seeded mixed-mode load per result set.
TemplateTest::WilliamsTemplate& BenchTemplate(int rings)
{
    static std::vector<std::unique_ptr<TemplateTest::WilliamsTemplate>> templates(8);
    std::unique_ptr<TemplateTest::WilliamsTemplate>& slot = templates[rings];
    if (!slot) {
        std::vector<TemplateTest::WilliamsLoad> loads;
        for (int set = 0; set < kBenchSets; ++set)
            loads.push_back({ZTools::Trivex(100.0 + set, 40.0 - set, 30.0), 50.0, ZTools::Trivex(0.01, 0.0, 0.0)});
        slot = std::make_unique<TemplateTest::WilliamsTemplate>(16, rings, kBenchLayers, false, loads);
    }
    return *slot;
}

const ZTools::Dict<int, ZTools::ColTensor> kBenchNoFields;

void MIntegralFront(benchmark::State& state)
{
    TemplateTest::WilliamsTemplate& w = BenchTemplate(3);
    for (auto _ : state) {
        ZTools::List<ZTools::FractureParams::CrackParams> out;
        ZTools::EvaluateMIntegral(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kBenchNoFields,
                                  0.0, ZTools::SifOptions::SingleSection);
        benchmark::DoNotOptimize(out);
    }
    state.counters["layer_sets"] = kBenchLayers * kBenchSets;
    state.counters["per_layer_set"]
        = benchmark::Counter(kBenchLayers * kBenchSets, benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}
BENCHMARK(MIntegralFront)->Setup(ZBench::FreshGenerators)->Name("TemplateSif.MIntegral20x10/ours/rings2")->Unit(benchmark::kMillisecond);

void JRingsFront(benchmark::State& state, int rings)
{
    TemplateTest::WilliamsTemplate& w = BenchTemplate(rings);
    for (auto _ : state) {
        ZTools::List<ZTools::FractureParams::JOnlyParams> out;
        ZTools::EvaluateJRings(out, w.t.model, w.results, w.templateParams, w.t.front, w.entries, kBenchNoFields, 0.0,
                               ZTools::SifOptions::SingleSection);
        benchmark::DoNotOptimize(out);
    }
    state.counters["rings"] = rings;
    state.counters["per_layer_set"]
        = benchmark::Counter(kBenchLayers * kBenchSets, benchmark::Counter::kIsIterationInvariantRate
                                                            | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(JRingsFront, three, 3)->Name("TemplateSif.JRings20x10/ours/rings3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(JRingsFront, six, 6)->Name("TemplateSif.JRings20x10/ours/rings6")->Unit(benchmark::kMillisecond);

} // namespace
