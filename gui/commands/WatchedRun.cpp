/*
 * Keeps what a cancelled run must give back: the core's analysis state in StateBeforeRun and the
 * job's files on disk in JobFilesBeforeRun. Both record the state on construction and act only
 * when asked, so they have to be made before the run changes anything.
 */
#include "gui/commands/WatchedRun.h"

#include "core/Z3DCore.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"

namespace {

// Copies the object itself, so later changes in the core do not reach the saved one; null stays
// null.
template <typename T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& held)
{
    return held ? std::make_unique<T>(*held) : nullptr;
}

} // namespace

StateBeforeRun::StateBeforeRun(const ZCore::Z3DCore& core)
    : meta(CopyOf(core.analysisMeta)), nodeMap(CopyOf(core.submodelNodeMap)),
      elemMap(CopyOf(core.submodelElemMap)), history(core.historySummary), modelFileName(core.modelFileName),
      stateFlags(core.stateFlags), crackStep(core.currentCrackStep),
      resultsOfEarlierMesh(core.resultsOfEarlierMesh), hadGrowthData(core.growthData != nullptr)
{
}

// Defined here because unique_ptr needs the complete FemResults and AnalysisMeta to delete them,
// and the header only declares them.
StateBeforeRun::~StateBeforeRun() = default;

void StateBeforeRun::KeepResults(ZCore::Z3DCore& core)
{
    results = std::move(core.femResults);
    resultsKept = true;
}

void StateBeforeRun::Restore(ZCore::Z3DCore& core)
{
    // Without this test a run that never called KeepResults would have its results replaced by
    // null.
    if (resultsKept)
        core.femResults = std::move(results);
    // The saved records are moved out, so Restore can be used once; a second call would put nulls
    // into the core.
    core.analysisMeta = std::move(meta);
    core.submodelNodeMap = std::move(nodeMap);
    core.submodelElemMap = std::move(elemMap);
    core.historySummary = history;
    core.modelFileName = modelFileName;
    core.stateFlags = stateFlags;
    core.currentCrackStep = crackStep;
    core.resultsOfEarlierMesh = resultsOfEarlierMesh;
    // Growth data is not copied: data the run created is dropped, while data that existed before
    // stays as it now is.
    if (!hadGrowthData)
        core.growthData.reset();
}

JobFilesBeforeRun::JobFilesBeforeRun(const ZTools::String& jobPath)
{
    const std::filesystem::path path(jobPath.CStr());
    directory = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    job = path.stem().string();
    // Comes last because JobFiles reads directory and job.
    before = JobFiles();
}

std::map<std::string, JobFilesBeforeRun::Stamp> JobFilesBeforeRun::JobFiles() const
{
    std::map<std::string, Stamp> files;
    // An empty job name would match any file starting with '.' or '_'.
    if (job.empty())
        return files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // The character after the job name must end it: job "part" takes "part.inp" and
        // "part_1.out" but not "part2.inp".
        const bool ofJob = name.compare(0, job.size(), job) == 0 &&
                           (name.size() == job.size() || name[job.size()] == '.' || name[job.size()] == '_');
        std::error_code fileError;
        if (!ofJob || !it->is_regular_file(fileError))
            continue;
        const std::uintmax_t size = it->file_size(fileError);
        const std::filesystem::file_time_type time = it->last_write_time(fileError);
        if (!fileError)
            files.emplace(name, Stamp{size, time});
    }
    return files;
}

JobFilesBeforeRun::TakenBack JobFilesBeforeRun::TakeBack() const
{
    TakenBack taken;
    const std::string aside = ".old";
    const std::map<std::string, Stamp> now = JobFiles();
    for (const auto& [name, stamp] : now) {
        std::error_code error;
        const std::filesystem::path path = directory / name;
        // An earlier file that the run moved aside, and replaced by none.
        const std::string original =
            name.size() > aside.size() && name.compare(name.size() - aside.size(), aside.size(), aside) == 0
                ? name.substr(0, name.size() - aside.size())
                : std::string();
        // With "part.inp" there before and now only "part.inp.old", the file gets its old name
        // back and appears in neither list unless the rename fails.
        if (!original.empty() && before.count(original) > 0 && now.count(original) == 0) {
            std::filesystem::rename(path, directory / original, error);
            if (error)
                taken.kept.Append(ZTools::String(name.c_str()));
            continue;
        }
        if (const auto earlier = before.find(name); earlier != before.end()) {
            if (earlier->second != stamp)
                taken.kept.Append(ZTools::String(name.c_str()));
            continue;
        }
        if (std::filesystem::remove(path, error) && !error)
            taken.removed.Append(ZTools::String(name.c_str()));
        else
            taken.kept.Append(ZTools::String(name.c_str()));
    }
    return taken;
}
