// Reading an ABAQUS mesh deck (nodes and 20-node bricks) into the FE model,
// against the limit of a plain read of the file with every number parsed by
// strtod.
#include "bench/DataFiles.h"
#include "bench/FreshGenerators.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"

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
constexpr int kElements = 240'000;

// Writes the deck once into the build folder and reuses it afterwards.
const std::string& DeckPath() {
    static const std::string path = [] {
        const std::string file = std::string(ZORVA_BENCH_DATA_DIR) + "/mesh-deck.inp";
        const std::string done = file + ".done";
        if (std::filesystem::exists(done)) return file;
        const std::string partial = ZBench::PartialFileFor(file);
        std::FILE* out = std::fopen(partial.c_str(), "wb");
        if (out == nullptr) throw std::runtime_error("cannot write " + partial);
        std::fputs("*Heading\nbenchmark mesh\n*Node, nset=all_nodes\n", out);
        std::mt19937_64 random(2024);
        std::uniform_real_distribution<double> coordinate(-500.0, 500.0);
        for (int id = 1; id <= kNodes; ++id)
            std::fprintf(out, "%d, %.11e, %.11e, %.11e\n", id, coordinate(random), coordinate(random),
                         coordinate(random));
        std::fputs("*Element, type=C3D20R, elset=bricks\n", out);
        std::uniform_int_distribution<int> node(1, kNodes);
        for (int id = 1; id <= kElements; ++id) {
            // Two lines: the id and 15 nodes, the line ending in a comma; then 5 nodes.
            std::fprintf(out, "%d", id);
            for (int n = 0; n < 20; ++n)
                std::fprintf(out, n == 14 ? ", %d,\n" : (n == 15 ? "%d" : ", %d"), node(random));
            std::fputs("\n", out);
        }
        if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + partial);
        std::filesystem::rename(partial, file);
        std::ofstream(done) << "written\n";
        return file;
    }();
    return path;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(DeckPath())));
}

void OursReadMesh(benchmark::State& state) {
    const ZTools::String path(DeckPath().c_str());
    for (auto _ : state) {
        ZTools::FemModel model;
        if (!ZTools::ReadAbaqusMesh(model, path)) state.SkipWithError("deck not read");
        if (model.nodes.Count() != kNodes || model.elems.Count() != kElements)
            state.SkipWithError("wrong node or element count");
    }
    SetBytes(state);
}

// The whole file read at once; every number of every data line parsed by strtod.
void PeerStrtod(benchmark::State& state) {
    const std::string& path = DeckPath();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes(std::filesystem::file_size(path), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        double sum = 0;
        long numbers = 0;
        const char* p = bytes.c_str();
        while (*p) {
            if (*p == '*') {   // keyword and heading lines hold no numbers to parse
                while (*p && *p != '\n') ++p;
                if (*p) ++p;
                if (p[0] == 'b') {   // the heading text
                    while (*p && *p != '\n') ++p;
                    if (*p) ++p;
                }
                continue;
            }
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            if (end == p) {
                ++p;
                continue;
            }
            sum += value;
            ++numbers;
            p = end;
        }
        benchmark::DoNotOptimize(sum);
        if (numbers != 4L * kNodes + 21L * kElements) state.SkipWithError("wrong number count");
    }
    SetBytes(state);
}

BENCHMARK(OursReadMesh)->Setup(ZBench::FreshGenerators)->Name("AbaqusDeck.ReadMesh/ours")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PeerStrtod)->Setup(ZBench::FreshGenerators)->Name("AbaqusDeck.ReadMesh/peer")->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
