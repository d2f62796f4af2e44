// The neutral results reader over a displacement file of 10^6 nodes,
// against reading the same bytes whole and converting every number with strtod.
#include "bench/BenchData.h"
#include "bench/FreshGenerators.h"
#include "femodel/FemResults.h"
#include "solvers/results/DtpResultsReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr int kNodes = 1'000'000;

const std::string& DisplacementFile()
{
    static const std::string path = ZBench::SeededDisplacementFile(
        std::string(ZORVA_BENCH_DATA_DIR) + "/displacements.dtp", "LOADSTEP 1\nDISPLACEMENT\n", "%d %.12E %.12E %.12E\n", kNodes);
    return path;
}

void Ours(benchmark::State& state)
{
    const std::string& path = DisplacementFile();
    for (auto _ : state) {
        ZTools::FemResults results;
        ZTools::ReadDtpResults(results, path.c_str());
        if (!results.HasValue(kNodes, 0, ZTools::FemResults::Displacement, {1, 0}))
            state.SkipWithError("last node missing");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}

// The file read whole; every field after the keyword lines converted with strtod.
void Peer(benchmark::State& state)
{
    const std::string& path = DisplacementFile();
    for (auto _ : state) {
        double sum = 0.0;
        const long numbers = ZBench::StrtodScan(path, "DISPLACEMENT\n", sum);
        benchmark::DoNotOptimize(sum);
        if (numbers != 4L * kNodes)
            state.SkipWithError("wrong number count");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(path)));
}

} // namespace

BENCHMARK(Ours)->Setup(ZBench::FreshGenerators)->Name("DtpResults.Displacements/ours/1000000")->Unit(benchmark::kMillisecond);
BENCHMARK(Peer)->Setup(ZBench::FreshGenerators)->Name("DtpResults.Displacements/peer/1000000")->Unit(benchmark::kMillisecond);
