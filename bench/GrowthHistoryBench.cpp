// The memory of a long growth run's history: 200 crack steps of two fronts of
// 50 points, each point with one result set of Ks and Js, its position, axes,
// normalised position, kink angle and extension. The history is built the way
// a run builds it (the SIF driver's point records and point store, then the
// growth step's kink angle and extension) and read back from its section by
// the history reader. Heap bytes in use come from glibc's allocator
// statistics, before and after; no outside library keeps such a record, so
// there is no peer.
#include "bench/FreshGenerators.h"
#include "fracture/drivers/SifFrame.h"
#include "records/CrackGrowthData.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kSteps = 200;
constexpr int kFronts = 2;
constexpr int kPoints = 50;
// The limit the history must stay under.
constexpr double kLimitBytes = 10e6;

const std::string kHistoryFile = std::string(ZORVA_BENCH_DATA_DIR) + "/growth-history.txt";

// Bytes the allocator has handed out and not taken back (small blocks and
// blocks mapped on their own).
double HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// One crack step as a run leaves it: the driver records the front points and
// stores them with their K and J values, the growth step adds kink angle and
// extension.
void AppendRunStep(ZTools::CrackGrowthData& history, int step)
{
    using ZTools::FrontPoint;
    using ZTools::Trivex;
    history.AppendStep(ZTools::String());
    for (int f = 0; f < kFronts; ++f) {
        ZTools::Dict<int, double> positions;
        ZTools::List<FrontPoint> points;
        for (int p = 0; p < kPoints; ++p) {
            ZTools::FractureParams::PointParams record;
            record.nodeId = 1000 * f + p + 1;
            record.position = Trivex(0.01 * p, 0.001 * step, f);
            positions.Set(record.nodeId, static_cast<double>(p) / (kPoints - 1));
            ZTools::AppendFrontPoint(points, record, positions);
            FrontPoint& point = points[-1];
            point.Ks.Append(Trivex(10.0 + 0.01 * step, 1.0, 0.5));
            point.Js.Append(1e-3 * p);
            point.presence |= FrontPoint::HAS_KS | FrontPoint::HAS_JS;
        }
        ZTools::StoreFrontPoints(history, f, points, false);
        for (FrontPoint& point : history.steps[-1].fronts[f].points) {
            point.KAng = 0.01;
            point.Ext = 1e-3;
            point.presence |= FrontPoint::HAS_KANG | FrontPoint::HAS_EXT;
        }
    }
}

void ReportMemory(benchmark::State& state, double bytes)
{
    state.counters["MB"] = bytes / 1e6;
    state.counters["bytes/point"] = bytes / (kSteps * kFronts * kPoints);
    if (bytes >= kLimitBytes)
        state.SkipWithError("the history takes 10 MB or more");
}

void BuildOurs(benchmark::State& state)
{
    double bytes = 0.0;
    for (auto _ : state) {
        const double before = HeapBytes();
        auto history = std::make_unique<ZTools::CrackGrowthData>();
        for (int s = 0; s < kSteps; ++s)
            AppendRunStep(*history, s);
        state.PauseTiming();
        bytes = HeapBytes() - before;
        benchmark::DoNotOptimize(history.get());
        history.reset();
        state.ResumeTiming();
    }
    ReportMemory(state, bytes);
}

void ReadOurs(benchmark::State& state)
{
    {
        ZTools::CrackGrowthData history;
        for (int s = 0; s < kSteps; ++s)
            AppendRunStep(history, s);
        std::ofstream out(kHistoryFile);
        history.WriteSection(out);
        if (!out) {
            state.SkipWithError("cannot write the history file");
            return;
        }
    }
    double bytes = 0.0;
    for (auto _ : state) {
        std::ifstream in(kHistoryFile);
        std::string name;
        std::getline(in, name);   // the section's name line, as the model reader consumes it
        const double before = HeapBytes();
        auto history = std::make_unique<ZTools::CrackGrowthData>();
        ZTools::ReadCrackGrowthDataSection(*history, in);
        state.PauseTiming();
        bytes = HeapBytes() - before;
        if (history->steps.Count() != kSteps)
            state.SkipWithError("the history did not read back whole");
        history.reset();
        state.ResumeTiming();
    }
    ReportMemory(state, bytes);
}

BENCHMARK(BuildOurs)->Setup(ZBench::FreshGenerators)->Name("GrowthHistory.Build200x2x50/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOurs)->Setup(ZBench::FreshGenerators)->Name("GrowthHistory.Read200x2x50/ours")->Unit(benchmark::kMillisecond);

} // namespace
