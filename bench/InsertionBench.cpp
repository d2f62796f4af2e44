// A penny crack inserted into blocks of twenty-node bricks of growing size,
// and the open of the largest block's deck: the cost of an insertion is to
// follow the crack's region, not the model, and the open is to stay near the
// cost of reading the deck's text.
//
// Insertion.Penny/ours/<n>: the whole InsertParamFlaw into an n x n x n block
// of 10 mm C3D20R cubes (the deck opened outside the time), each stage's time
// as counters; Insertion.Penny/peer/<n>: the volume mesher's own time inside
// that insertion (the octree, tetrahedra and pyramids of the same region), the
// yardstick the insertion is measured by. Both rows come from one insertion
// per size, timed by the benchmark itself (wall clock).
//
// ModelOpen.Hex20/ours/60: OpenMeshModel of the deck as the batch command
// opens it (geometry reconstruction included); ModelOpen.Hex20/peer/60: the
// read-and-parse floor of the same file, read() whole and every number
// converted by std::from_chars.
//
// Every row reports the process's peak resident size over its case
// (peak_rss_mb) and the cracked or opened model's digest: node, element and
// set counts and a hash over ids, coordinates, connectivity and set members.
#include "base/Timers.h"
#include "bench/BenchDigest.h"
#include "bench/BlockDecks.h"
#include "bench/FreshGenerators.h"
#include "core/Z3DCore.h"
#include "core/Z3DCoreCallbacks.h"
#include "femodel/FemModel.h"
#include "flaws/FlawFactories.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "mesher/frontend/TemplateParams.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ZBench::BlockDeck;
using ZBench::Clock;
using ZBench::PeakRssMb;
using ZBench::ResetPeakRss;
using ZBench::ScratchDir;
using ZBench::Seconds;

constexpr double kEdge = 10.0;        // mm, every brick
constexpr double kPennyRadius = 1.0;  // mm
constexpr double kTemplateRadius = 0.1;

// Opens the deck as the batch command opens an ABAQUS deck: geometry built,
// no input checks.
void OpenDeck(ZCore::Z3DCore& core, const std::string& deck)
{
    const ZTools::List<ZTools::String> noFiles;
    const ZTools::List<int> noNodes;
    core.OpenMeshModel(4, deck.c_str(), "", noFiles, noNodes, "", false, nullptr, nullptr, true, true, 0);
}

using ZBench::Hash;

struct Digest {
    double nodes = 0;
    double elements = 0;
    double sets = 0;
    double bricks = 0;   // twenty-node elements: those of the input the insertion kept
    double hash = 0;   // the low 48 bits, which a counter's double holds exactly
};

// The model's content in id order, so that the same mesh under another
// dictionary order gives the same digest.
Digest DigestOf(const ZTools::FemModel& model)
{
    Hash hash;
    std::vector<int> ids;
    for (const auto entry : model.nodes)
        ids.push_back(entry.key);
    std::sort(ids.begin(), ids.end());
    for (const int id : ids) {
        const ZTools::Trivex& p = model.nodes.Get(id).position;
        hash.Add(id);
        hash.Add(p.x);
        hash.Add(p.y);
        hash.Add(p.z);
    }
    ids.clear();
    for (const auto entry : model.elems)
        ids.push_back(entry.key);
    std::sort(ids.begin(), ids.end());
    double bricks = 0;
    for (const int id : ids) {
        const ZTools::FemModel::Elem& element = model.elems.Get(id);
        bricks += element.nodes.Count() == 20 ? 1 : 0;
        hash.Add(id);
        hash.Add(static_cast<int>(element.type));
        hash.Add(element.propId);
        for (const int node : element.nodes)
            hash.Add(node);
    }
    double sets = 0;
    for (const ZTools::Dict<int, ZTools::FemModel::Set>* table : {&model.nodeSets, &model.elemSets, &model.surfSets}) {
        std::vector<std::pair<std::string, std::vector<int>>> named;
        for (const auto entry : *table) {
            ZTools::List<int> members;
            entry.value.GetData(members, true);
            std::vector<int> sorted(members.begin(), members.end());
            std::sort(sorted.begin(), sorted.end());
            named.emplace_back(entry.value.name.CStr(), std::move(sorted));
        }
        std::sort(named.begin(), named.end());
        for (const auto& [name, members] : named) {
            for (const char c : name)
                hash.Add(c);
            hash.Add(static_cast<int>(members.size()));
            for (const int member : members)
                hash.Add(member);
        }
        sets += static_cast<double>(named.size());
    }
    Digest digest;
    digest.nodes = model.nodes.Count();
    digest.elements = model.elems.Count();
    digest.sets = sets;
    digest.bricks = bricks;
    digest.hash = hash.Counter();
    return digest;
}

void ReportDigest(benchmark::State& state, const Digest& digest)
{
    state.counters["nodes"] = digest.nodes;
    state.counters["elements"] = digest.elements;
    state.counters["sets"] = digest.sets;
    state.counters["bricks"] = digest.bricks;
    state.counters["digest"] = digest.hash;
}

// The stage messages of the insertion, each stage timed from its first
// message to the next stage's.
class StageClock : public ZCore::Z3DCoreStatusHandler {
public:
    std::map<std::string, double> seconds;

    void SetStage(int stage, int /*value*/) override
    {
        static const std::map<int, std::string> names = {{0, "reconstruction"}, {1, "intersection"},
                                                         {3, "flaw_geometry"},  {4, "surface_mesh"},
                                                         {5, "volume_regions"}, {7, "smoothing"}};
        const auto found = names.find(stage);
        const std::string name = found != names.end() ? found->second : "stage_" + std::to_string(stage);
        if (name == current_)
            return;
        Close();
        current_ = name;
    }
    Clock::time_point shown;
    Clock::time_point hidden;

    void Show() override
    {
        start_ = shown = Clock::now();
        current_ = "front_end_input";
    }
    bool Hide() override
    {
        Close();
        hidden = Clock::now();
        return true;
    }
    void DisableStages() override {}

private:
    void Close()
    {
        const Clock::time_point now = Clock::now();
        if (!current_.empty())
            seconds[current_] += Seconds(start_, now);
        start_ = now;
    }
    std::string current_;
    Clock::time_point start_ = Clock::now();
};

struct InsertionRun {
    bool ok = false;
    std::string error;
    double seconds = 0;         // the whole InsertParamFlaw
    double volumeMesher = 0;    // octree, tetrahedra and pyramids of the region
    double modelCheck = 0;      // the solid model's consistency checks of the stages
    double peakRssMb = 0;
    double startRssMb = 0;
    std::map<std::string, double> stages;
    Digest digest;
};

// The seconds of the named timers started since the mark.
double TimerSeconds(int fromTimer, const std::set<std::string>& names)
{
    const auto& timers = ZTools::Timers::Instance().Data();
    double total = 0;
    for (int i = fromTimer; i < timers.Count(); ++i) {
        const ZTools::Timers::TimerData& t = timers[i];
        if (t.stopSeconds == 0 || names.count(t.name.CStr()) == 0)
            continue;
        total += static_cast<double>(t.stopSeconds - t.startSeconds) +
                 1e-6 * static_cast<double>(t.stopMicroseconds - t.startMicroseconds);
    }
    return total;
}

// One insertion per block size, shared by both rows of the size.
const InsertionRun& Insert(int n)
{
    static std::map<int, InsertionRun> runs;
    const auto found = runs.find(n);
    if (found != runs.end())
        return found->second;
    InsertionRun run;
    const std::string deck = BlockDeck(n, kEdge);
    run.startRssMb = ResetPeakRss();
    const fs::path work = ScratchDir() / ("insert-" + std::to_string(n));
    fs::create_directories(work);
    const fs::path before = fs::current_path();
    fs::current_path(work);   // the front end writes its journal where it runs
    try {
        ZCore::Z3DCore core;
        OpenDeck(core, deck);
        ZTools::TemplateParams params;
        params.SetDefaults();
        std::unique_ptr<ZTools::FlawGeometry> built =
            ZTools::createCrackFlaw(3, ZTools::List<double>{kPennyRadius, kPennyRadius}, params);
        auto* penny = dynamic_cast<ZTools::ParametricFlaw*>(built.get());
        if (penny == nullptr)
            throw std::runtime_error("no parametric penny crack");
        penny->templateParams.Radii = ZTools::List<double>{kTemplateRadius};
        // At the centre of the middle brick (the block's centre for an odd
        // n), so that every size cracks the same brick neighbourhood.
        ZTools::FlawOrient placement;
        const double centre = kEdge * (n / 2) + 0.5 * kEdge;
        placement.translation = ZTools::Trivex(centre, centre, centre);
        StageClock clock;
        const int mark = ZTools::Timers::Instance().Data().Count();
        const Clock::time_point start = Clock::now();
        core.InsertParamFlaw(*penny, placement, 1, &clock);
        const Clock::time_point end = Clock::now();
        run.seconds = Seconds(start, end);
        run.volumeMesher = TimerSeconds(mark, {"Oct_tree:", "Tetrahedrals:", "Pyramids:"});
        run.modelCheck = TimerSeconds(mark, {"Model_check:"});
        run.stages = clock.seconds;
        // Inside the volume regions' stage, after the mesher: the smoothing
        // of its tetrahedra (not the mesher's own time), the region's
        // quadratic completion and template checks, the new model's build,
        // the wait for the face classification made beside the mesher and
        // the conditions' transfer.
        run.stages["tet_smoothing"] = TimerSeconds(mark, {"Smoothing:"});
        run.stages["completion"] = TimerSeconds(mark, {"Complete_output:"});
        run.stages["model_build"] = TimerSeconds(mark, {"Mesher result"});
        run.stages["faces_wait"] = TimerSeconds(mark, {"Face classification wait"});
        run.stages["conditions"] = TimerSeconds(mark, {"Transfer conditions"});
        // Placement and refinement before the front end; after it, the
        // template records and the new model's geometry reconstruction.
        run.stages["placement"] = Seconds(start, clock.shown);
        run.stages["after_front_end"] = Seconds(clock.hidden, end);
        run.peakRssMb = PeakRssMb();
        run.digest = DigestOf(*core.femModel);
        run.ok = true;
    } catch (const std::exception& error) {
        run.error = error.what();
    }
    fs::current_path(before);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return runs.emplace(n, std::move(run)).first->second;
}

// Reports one side of the size's insertion: the whole insertion with its
// stages and the digest, or the volume mesher's part of it.
void ReportInsertion(benchmark::State& state, bool whole)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const InsertionRun& run = Insert(n);
        if (!run.ok) {
            state.SkipWithError(("insertion failed: " + run.error).c_str());
            break;
        }
        state.SetIterationTime(whole ? run.seconds : run.volumeMesher);
        state.counters["peak_rss_mb"] = run.peakRssMb;
        state.counters["start_rss_mb"] = run.startRssMb;
        if (!whole)
            continue;
        for (const auto& [stage, seconds] : run.stages)
            state.counters["s_" + stage] = seconds;
        state.counters["s_model_check"] = run.modelCheck;
        state.counters["model_check_share"] = run.seconds > 0 ? run.modelCheck / run.seconds : 0.0;
        ReportDigest(state, run.digest);
    }
}

void InsertionOurs(benchmark::State& state) { ReportInsertion(state, true); }
void InsertionPeer(benchmark::State& state) { ReportInsertion(state, false); }

constexpr int kOpenBlock = 60;

void ModelOpenOurs(benchmark::State& state)
{
    const std::string& deck = BlockDeck(static_cast<int>(state.range(0)), kEdge);
    for (auto _ : state) {
        const double startRss = ResetPeakRss();
        const Clock::time_point start = Clock::now();
        ZCore::Z3DCore core;
        OpenDeck(core, deck);
        state.SetIterationTime(Seconds(start, Clock::now()));
        state.counters["peak_rss_mb"] = PeakRssMb();
        state.counters["start_rss_mb"] = startRss;
        ReportDigest(state, DigestOf(*core.femModel));
    }
}

// The floor: the file read whole with read() and every number on every line
// that is not a keyword or the heading converted by std::from_chars.
void ModelOpenPeer(benchmark::State& state)
{
    const std::string& deck = BlockDeck(static_cast<int>(state.range(0)), kEdge);
    for (auto _ : state) {
        const double startRss = ResetPeakRss();
        const ZBench::ReadFloor floor = ZBench::ReadAndParse(deck);
        if (!floor.ok) {
            state.SkipWithError("cannot open the deck");
            break;
        }
        state.SetIterationTime(floor.seconds);
        state.counters["numbers"] = static_cast<double>(floor.numbers);
        state.counters["peak_rss_mb"] = PeakRssMb();
        state.counters["start_rss_mb"] = startRss;
    }
}

BENCHMARK(InsertionOurs)->Setup(ZBench::FreshGenerators)->Name("Insertion.Penny/ours")->Arg(15)->Arg(30)->Arg(60)->UseManualTime()
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(InsertionPeer)->Setup(ZBench::FreshGenerators)->Name("Insertion.Penny/peer")->Arg(15)->Arg(30)->Arg(60)->UseManualTime()
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ModelOpenOurs)->Setup(ZBench::FreshGenerators)->Name("ModelOpen.Hex20/ours")->Arg(kOpenBlock)->UseManualTime()->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(ModelOpenPeer)->Setup(ZBench::FreshGenerators)->Name("ModelOpen.Hex20/peer")->Arg(kOpenBlock)->UseManualTime()->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
