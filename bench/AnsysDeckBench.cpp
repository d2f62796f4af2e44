// An ANSYS deck of about 10^6 nodes and 2.5·10^5 SOLID186 bricks read through
// the translation entry point (pre-scan, keyword handlers, end of read) into
// an FE model, against the limit of reading the same bytes with read() and
// converting every number with strtod.
#include "bench/DataFiles.h"
#include "bench/FreshGenerators.h"
#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysTranslation.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bricks per edge of the cube of bricks: 63³ = 250 047 bricks and
// 64³ corner plus 3·63·64² mid-side nodes = 1 036 288 nodes.
constexpr int kCells = 63;
constexpr int kCorners = kCells + 1;
constexpr long kNodes = static_cast<long>(kCorners) * kCorners * kCorners + 3L * kCells * kCorners * kCorners;
constexpr long kBricks = static_cast<long>(kCells) * kCells * kCells;

// Node ids of the grid: corners first, then the mid-side nodes of the edges
// along x, y and z.
long CornerId(int i, int j, int k)
{
    return 1 + i + static_cast<long>(kCorners) * (j + static_cast<long>(kCorners) * k);
}

long EdgeId(int axis, int i, int j, int k)
{
    const long corners = static_cast<long>(kCorners) * kCorners * kCorners;
    const long perAxis = static_cast<long>(kCells) * kCorners * kCorners;
    // The edge's position along its axis runs over kCells values, the others over kCorners.
    const int along = axis == 0 ? i : axis == 1 ? j : k;
    const int first = axis == 0 ? j : i;
    const int second = axis == 2 ? j : k;
    return 1 + corners + axis * perAxis + along + static_cast<long>(kCells) * (first + static_cast<long>(kCorners) * second);
}

void WriteNode(std::FILE* out, long id, double x, double y, double z)
{
    std::fprintf(out, "%9ld%9d%9d%21.13E%21.13E%21.13E\n", id, 0, 0, x, y, z);
}

// Writes the deck once into the build folder and reuses it afterwards.
const std::string& DeckPath()
{
    static const std::string path = [] {
        const std::string file = std::string(ZORVA_BENCH_DATA_DIR) + "/ansys-deck-1m.cdb";
        if (std::filesystem::exists(file))
            return file;
        const std::string partial = ZBench::PartialFileFor(file);
        std::FILE* out = std::fopen(partial.c_str(), "wb");
        if (out == nullptr)
            throw std::runtime_error("cannot write " + partial);
        const double h = 1.0 / kCells;
        std::fprintf(out, "/PREP7\nET,1,186\nNBLOCK,6,SOLID,%10ld,%10ld\n(3i9,6e21.13e3)\n", kNodes, kNodes);
        for (int k = 0; k < kCorners; ++k)
            for (int j = 0; j < kCorners; ++j)
                for (int i = 0; i < kCorners; ++i)
                    WriteNode(out, CornerId(i, j, k), i * h, j * h, k * h);
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < (axis == 2 ? kCells : kCorners); ++k)
                for (int j = 0; j < (axis == 1 ? kCells : kCorners); ++j)
                    for (int i = 0; i < (axis == 0 ? kCells : kCorners); ++i)
                        WriteNode(out, EdgeId(axis, i, j, k), (i + (axis == 0 ? 0.5 : 0.0)) * h,
                                  (j + (axis == 1 ? 0.5 : 0.0)) * h, (k + (axis == 2 ? 0.5 : 0.0)) * h);
        std::fprintf(out, "N,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,%10ld,%10ld\n(19i9)\n", kBricks, kBricks);
        long elemId = 0;
        for (int k = 0; k < kCells; ++k)
            for (int j = 0; j < kCells; ++j)
                for (int i = 0; i < kCells; ++i) {
                    // ANSYS order: corners I J K L (bottom) M N O P (top), then the mid-side nodes.
                    const long nodes[20] = {
                        CornerId(i, j, k), CornerId(i + 1, j, k), CornerId(i + 1, j + 1, k), CornerId(i, j + 1, k),
                        CornerId(i, j, k + 1), CornerId(i + 1, j, k + 1), CornerId(i + 1, j + 1, k + 1),
                        CornerId(i, j + 1, k + 1), EdgeId(0, i, j, k), EdgeId(1, i + 1, j, k),
                        EdgeId(0, i, j + 1, k), EdgeId(1, i, j, k), EdgeId(0, i, j, k + 1),
                        EdgeId(1, i + 1, j, k + 1), EdgeId(0, i, j + 1, k + 1), EdgeId(1, i, j, k + 1),
                        EdgeId(2, i, j, k), EdgeId(2, i + 1, j, k), EdgeId(2, i + 1, j + 1, k),
                        EdgeId(2, i, j + 1, k)};
                    std::fprintf(out, "%9d%9d%9d%9d%9d%9d%9d%9d%9d%9d%9ld", 1, 1, 1, 1, 0, 0, 0, 0, 20, 0, ++elemId);
                    for (int n = 0; n < 20; ++n)
                        std::fprintf(out, n == 8 ? "\n%9ld" : "%9ld", nodes[n]);
                    std::fputc('\n', out);
                }
        std::fputs("       -1\nFINISH\n", out);
        if (std::fclose(out) != 0)
            throw std::runtime_error("deck " + partial + " was not written whole");
        std::filesystem::rename(partial, file);
        return file;
    }();
    return path;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(state.iterations() * static_cast<long>(std::filesystem::file_size(DeckPath())));
}

void OursRead(benchmark::State& state)
{
    const std::string& path = DeckPath();
    for (auto _ : state) {
        auto model = std::make_unique<ZTools::FemModel>();
        std::ifstream unused;
        ZTools::TranslateAnsysDeck(unused, *model, path.c_str(), 0, 0, false);
        if (model->nodes.Count() != kNodes || model->elems.Count() != kBricks)
            state.SkipWithError("wrong node or element count");
        // Freeing the model is no part of reading it (a model read lives on
        // in the program); it is left out of the time.
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}

// The whole file read with read(), every number of it converted with strtod.
void PeerRead(benchmark::State& state)
{
    const std::string& path = DeckPath();
    for (auto _ : state) {
        const int file = ::open(path.c_str(), O_RDONLY);
        if (file < 0) {
            state.SkipWithError("cannot open the deck");
            break;
        }
        std::vector<char> bytes(std::filesystem::file_size(path) + 1);
        std::size_t filled = 0;
        for (ssize_t got; (got = ::read(file, bytes.data() + filled, bytes.size() - 1 - filled)) > 0;)
            filled += static_cast<std::size_t>(got);
        ::close(file);
        bytes[filled] = '\0';
        double sum = 0;
        long numbers = 0;
        for (char* p = bytes.data(); *p;) {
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
        benchmark::DoNotOptimize(numbers);
    }
    SetBytes(state);
}

BENCHMARK(OursRead)->Setup(ZBench::FreshGenerators)->Name("AnsysDeck.Read1M/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRead)->Setup(ZBench::FreshGenerators)->Name("AnsysDeck.Read1M/peer")->Unit(benchmark::kMillisecond);

} // namespace
