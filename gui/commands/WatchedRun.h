#pragma once
// A core call whose solver runs are watched by the solver's status box, and
// the analysis state a stopped run gives back.
#include "base/Dict.h"
#include "base/String.h"
#include "gui/commands/CoreCall.h"
#include "gui/commands/ProgressBoxes.h"
#include "records/HistorySummary.h"
#include "solvers/wrappers/RunWatcher.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ZTools {
class AnalysisMeta;
class FemResults;
} // namespace ZTools

/// How a watched core call ended.
enum class WatchedOutcome {
    Failed,     ///< a core error, shown
    Cancelled,  ///< the user stopped a solver run, which has ended by then
    Done,
};

/// Runs the core call with the box watching every solver run it starts. The
/// box goes down before the call's end is reported, so that it never stands
/// over the box that tells how the run ended.
template <typename Call>
WatchedOutcome WatchedCoreCall(Zorva3DObjectBase& application, SolverRunStatus& status, Call call)
{
    bool cancelled = false;
    const bool ran = GuardedCoreCall(application, [&] {
        struct HideAtEnd {
            SolverRunStatus& status;
            ~HideAtEnd()
            {
                try {
                    status.Hide();
                } catch (...) {
                }
            }
        } hideAtEnd{status};
        const ZCore::ScopedRunWatcher watching(status);
        try {
            call();
        } catch (const ZCore::RunCancelled&) {
            cancelled = true;
        }
    });
    if (cancelled)
        return WatchedOutcome::Cancelled;
    return ran ? WatchedOutcome::Done : WatchedOutcome::Failed;
}

/// What an analysis run changes of the core's analysis state, taken before
/// it, so that a cancelled run leaves the core with the records and title it
/// had: nothing the stopped solver may have half written is read, and
/// nothing the run prepared for its reading stays.
class StateBeforeRun {
public:
    explicit StateBeforeRun(const ZCore::Z3DCore& core);
    ~StateBeforeRun();
    /// Takes the results out of the core, for a run that starts without
    /// them; Restore gives them back. A run that keeps them does not call it.
    void KeepResults(ZCore::Z3DCore& core);
    void Restore(ZCore::Z3DCore& core);
    /// The model's name and crack step before the run.
    const ZTools::String& ModelFileName() const { return modelFileName; }
    int CrackStep() const { return crackStep; }

private:
    std::unique_ptr<ZTools::FemResults> results;
    bool resultsKept = false;
    std::unique_ptr<ZTools::AnalysisMeta> meta;
    std::unique_ptr<ZTools::Dict<int, int>> nodeMap;
    std::unique_ptr<ZTools::Dict<int, int>> elemMap;
    ZTools::HistorySummary history;
    ZTools::String modelFileName;
    int stateFlags = 0;
    int crackStep = 0;
    bool resultsOfEarlierMesh = false;
    bool hadGrowthData = false;
};

/// The files of a run's job in its directory (those whose names begin with
/// the job's name, its extension left off), as they stood before the run, so
/// that a cancelled run can take back what it made: a half-written deck,
/// database or results file must not pass for a finished run's.
class JobFilesBeforeRun {
public:
    explicit JobFilesBeforeRun(const ZTools::String& jobPath);

    /// What TakeBack did.
    struct TakenBack {
        /// The files the run made, removed.
        ZTools::List<ZTools::String> removed;
        /// The files that stood before the run and that it wrote again, or
        /// that could not be removed: they stay, and the user is told.
        ZTools::List<ZTools::String> kept;
    };
    /// Removes the job's files that the run made. A file that stood before
    /// is never removed; one the run moved aside to "<name>.old" gets its
    /// name back when the run left none in its place.
    TakenBack TakeBack() const;

private:
    using Stamp = std::pair<std::uintmax_t, std::filesystem::file_time_type>;
    std::map<std::string, Stamp> JobFiles() const;

    std::filesystem::path directory;
    std::string job;
    std::map<std::string, Stamp> before;
};
