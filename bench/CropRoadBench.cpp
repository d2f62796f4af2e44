// The road of a cut region on a large part: the local region cut out of the
// whole deck into a local and a global deck, the local deck opened with the
// global one, a penny crack inserted into the local model, and the cracked
// local model saved merged back into the global one. Each stage is to cost
// about what its text costs to read and write.
//
// CropRoad.Hex20/ours/60: the whole road on a 60 x 60 x 60 block of C3D20R
// bricks filling a 10 mm cube (0.9M nodes), the region x, y, z in [3, 7]
// (24^3 bricks), a penny crack of radius 1 at the centre. The row's time is
// the whole road's; each stage's seconds and peak resident size are counters
// (s_cut, s_open, s_insert, s_save; rss_cut_mb ...), and beside them the
// floors measured in the same run: f_read, the whole deck read with read()
// and every number parsed by std::from_chars; f_write_cut, as many nodes and
// elements as the local and global decks hold formatted by std::to_chars and
// written with write(); f_write_save, the same for the merged deck. Outside
// the road's time, s_read_deck and s_read_global time the deck reads of the
// road on their own (the whole deck as the cut reads it, the global deck as
// a save that cannot take the open's global model reads it), to be set beside
// f_read. The
// digests are over the bytes of the three decks written, so that a faster
// road can be checked to write the same decks.
//
// CropRoad.Hex20/peer/60: the floors of the road: the read floor plus the
// write floors of the cut and of the save.
#include "bench/BenchDigest.h"
#include "bench/BlockDecks.h"
#include "bench/FreshGenerators.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "mesher/frontend/TemplateParams.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using ZBench::Clock;
using ZBench::Seconds;

constexpr double kCube = 10.0;   // mm, the block's side
constexpr double kRegion[2] = {3.0, 7.0};
constexpr double kPennyRadius = 1.0;
constexpr double kTemplateRadius = 0.1;
constexpr int kAbaqus = 4;

// The deck's node and element counts, from the nodes and elements of the
// model read back from it.
struct DeckSize {
    long nodes = 0;
    long elements = 0;
};

double FileDigest(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    ZBench::Hash hash;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
        hash.Add(*it);
    return hash.Counter();
}

struct RoadRun {
    bool ok = false;
    std::string error;
    std::map<std::string, double> counters;
    double seconds = 0;
    double floor = 0;
};

void Stage(RoadRun& run, const char* name, Clock::time_point start, double startRss)
{
    run.counters[std::string("s_") + name] = Seconds(start, Clock::now());
    run.counters[std::string("rss_") + name + "_mb"] = ZBench::PeakRssMb();
    run.counters[std::string("start_rss_") + name + "_mb"] = startRss;
}

const RoadRun& Road(int n)
{
    static std::map<int, RoadRun> runs;
    const auto found = runs.find(n);
    if (found != runs.end())
        return found->second;
    RoadRun run;
    const std::string& deck = ZBench::BlockDeck(n, kCube / n);
    const fs::path work = ZBench::ScratchDir() / ("road-" + std::to_string(n));
    fs::create_directories(work);
    const fs::path before = fs::current_path();
    fs::current_path(work);   // the front end writes its journal where it runs
    try {
        const ZBench::ReadFloor read = ZBench::ReadAndParse(deck);
        if (!read.ok)
            throw std::runtime_error("cannot read the deck");
        run.counters["f_read"] = read.seconds;

        ZCore::Z3DCore core;
        const ZTools::String local = (work / "local.inp").string().c_str();
        const ZTools::String global = (work / "global.inp").string().c_str();
        const ZTools::String merged = (work / "merged.inp").string().c_str();

        double startRss = ZBench::ResetPeakRss();
        Clock::time_point start = Clock::now();
        const Clock::time_point roadStart = start;
        using Flag = ZCore::Z3DCore::SubmodelerFlags;
        const ZTools::List<Flag> flags {static_cast<Flag>(2), static_cast<Flag>(7), static_cast<Flag>(8),
                                        static_cast<Flag>(9)};
        const ZTools::List<ZTools::List<double>> box {
            {kRegion[0], kRegion[1]}, {kRegion[0], kRegion[1]}, {kRegion[0], kRegion[1]}};
        const ZTools::List<ZTools::FileName> noIncludes;
        const ZTools::List<ZTools::String> noGroups;
        core.Submodeler(flags, kAbaqus, deck.c_str(), "", local, global, noIncludes, noGroups, box, nullptr,
                        nullptr);
        Stage(run, "cut", start, startRss);

        // The same core opens the local deck with the global one, as a
        // batch script does after its cut.
        startRss = ZBench::ResetPeakRss();
        start = Clock::now();
        const ZTools::List<ZTools::String> noFiles;
        const ZTools::List<int> noNodes;
        core.OpenMeshModel(kAbaqus, local, global, noFiles, noNodes, "", false, nullptr, nullptr, true, true, 0);
        Stage(run, "open", start, startRss);

        startRss = ZBench::ResetPeakRss();
        start = Clock::now();
        ZTools::TemplateParams params;
        params.SetDefaults();
        std::unique_ptr<ZTools::FlawGeometry> built =
            ZTools::createCrackFlaw(3, ZTools::List<double> {kPennyRadius, kPennyRadius}, params);
        auto* penny = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
        if (penny == nullptr)
            throw std::runtime_error("no parametric penny crack");
        penny->templateParams.Radii = ZTools::List<double> {kTemplateRadius};
        ZTools::FlawOrient placement;
        placement.translation = ZTools::Trivex(0.5 * kCube, 0.5 * kCube, 0.5 * kCube);
        core.InsertParamFlaw(*penny, placement, 1, nullptr);
        Stage(run, "insert", start, startRss);

        startRss = ZBench::ResetPeakRss();
        start = Clock::now();
        core.SaveMeshModel(merged, kAbaqus, ZTools::List<ZCore::Z3DCore::AnalysisFlags>());
        Stage(run, "save", start, startRss);
        run.seconds = Seconds(roadStart, Clock::now());
        double peak = 0;
        for (const char* stage : {"cut", "open", "insert", "save"})
            peak = std::max(peak, run.counters[std::string("rss_") + stage + "_mb"]);
        run.counters["peak_rss_mb"] = peak;

        // The sizes of the decks written, read back outside the times.
        const auto sizeOf = [&](const ZTools::String& name) {
            ZCore::Z3DCore reader;
            reader.OpenMeshModel(kAbaqus, name, "", noFiles, noNodes, "", false, nullptr, nullptr, true, false, 0);
            return DeckSize {static_cast<long>(reader.femModel->nodes.Count()),
                             static_cast<long>(reader.femModel->elems.Count())};
        };
        const DeckSize localSize = sizeOf(local);
        const DeckSize globalSize = sizeOf(global);
        const DeckSize mergedSize = sizeOf(merged);
        run.counters["local_nodes"] = static_cast<double>(localSize.nodes);
        run.counters["global_nodes"] = static_cast<double>(globalSize.nodes);
        run.counters["merged_nodes"] = static_cast<double>(mergedSize.nodes);
        run.counters["merged_elements"] = static_cast<double>(mergedSize.elements);
        run.counters["f_write_cut"] =
            ZBench::FormatAndWrite(localSize.nodes + globalSize.nodes, localSize.elements + globalSize.elements);
        run.counters["f_write_save"] = ZBench::FormatAndWrite(mergedSize.nodes, mergedSize.elements);
        run.counters["digest_local"] = FileDigest(work / "local.inp");
        run.counters["digest_global"] = FileDigest(work / "global.inp");
        run.counters["digest_merged"] = FileDigest(work / "merged.inp");
        run.counters["merged_mb"] = static_cast<double>(fs::file_size(work / "merged.inp")) / 1e6;
        // The deck reads of the road on their own, beside f_read: the whole
        // deck as the cut reads it and the global deck as the save reads it.
        const auto readTime = [](const ZTools::String& name, int mode) {
            ZTools::FemModel model;
            const Clock::time_point from = Clock::now();
            if (!ZTools::TranslateAbaqusDeck(model, name, mode, 0))
                throw std::runtime_error("cannot read " + std::string(name.CStr()));
            return Seconds(from, Clock::now());
        };
        run.counters["s_read_deck"] = readTime(deck.c_str(), 1);
        run.counters["s_read_global"] = readTime(global, 4);
        run.floor = run.counters["f_read"] + run.counters["f_write_cut"] + run.counters["f_write_save"];
        run.ok = true;
    } catch (const std::exception& error) {
        run.error = error.what();
    }
    fs::current_path(before);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return runs.emplace(n, std::move(run)).first->second;
}

void Report(benchmark::State& state, bool ours)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const RoadRun& run = Road(n);
        if (!run.ok) {
            state.SkipWithError(("crop road failed: " + run.error).c_str());
            break;
        }
        state.SetIterationTime(ours ? run.seconds : run.floor);
        for (const auto& [name, value] : run.counters)
            if (ours || name.compare(0, 2, "f_") == 0)
                state.counters[name] = value;
    }
}

void CropRoadOurs(benchmark::State& state) { Report(state, true); }
void CropRoadPeer(benchmark::State& state) { Report(state, false); }

BENCHMARK(CropRoadOurs)->Setup(ZBench::FreshGenerators)->Name("CropRoad.Hex20/ours")->Arg(24)->Arg(60)->UseManualTime()
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(CropRoadPeer)->Setup(ZBench::FreshGenerators)->Name("CropRoad.Hex20/peer")->Arg(24)->Arg(60)->UseManualTime()
    ->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
