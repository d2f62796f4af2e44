/*
 * Runs one Tarmek analysis, from the naming of its files to the state left in the core.
 * RunAnalysis derives a base name, settles the command line, publishes the meta record and writes
 * the model database, then has RunSolver write the command file and, unless only files are wanted,
 * run the command. RunSolver's answer decides whether a response is read and what is returned. The
 * meta record is edited as a local copy, and the core gets a fresh object after each change.
 */
#include "solvers/wrappers/TarmekWrapper.h"

#include "solvers/wrappers/WrapperCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/TarmekOutOptions.h"
#include "solvers/runlines/RunLines.h"
#include "solvers/wrappers/RunTimer.h"

#include <iostream>

namespace ZCore {

using ZTools::String;

std::unique_ptr<ZTools::FemResults> TarmekWrapper::RunAnalysis(const String& fileName, const String& globalModelFile,
                                                               ZTools::AnalysisOptions& baseOptions, bool stepRun,
                                                               int step, const String& replacement,
                                                               const String& pattern, ZTools::FemModel* model,
                                                               int* stateFlags, WrapperCore& core, int timerLevel)
{
    // A cast to a reference: options of another type throw std::bad_cast here, before any file is
    // written.
    auto& options = dynamic_cast<ZTools::TarmekOutOptions&>(baseOptions);
    // Tarmek runs never merge with a global model.
    const String g = RunBaseName(fileName, stepRun, step);
    options.job_name = g;
    CheckGlobalModelFile(globalModelFile);
    if (options.command.IsEmpty())
        ZTools::MakeTarmekCommand(globalModelFile, g, options);
    const String command = RunCommandLine(options.command, stepRun, pattern, replacement, g);

    // With a base name of "job" the run uses job.in.h5, job.out.h5m and job.zdb.
    const String resultsName = g + ".out.h5m";
    ZTools::AnalysisMeta meta = core.analysisMeta ? *core.analysisMeta : ZTools::AnalysisMeta();
    meta.analysisType = 32;
    meta.meshFile = g + ".in.h5";
    meta.resultFile = resultsName;
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
    core.WriteZdbSections(g + ".zdb", meta);

    RunTimer runTimer("Run tarmek", timerLevel);
    if (RunSolver(command, String(), g, options.only_write_files, false, String(), false, false)) {
        runTimer.Stop();
        {
            RunTimer readTimer("Read results", timerLevel);
            ReadResponse(resultsName, model, stateFlags, core, false);
        }
        // The record built above replaces whatever ReadResponse left in the core.
        meta.resultFile = resultsName;
        core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
        *stateFlags &= ~0x1;
        return nullptr;
    }
    if (options.only_write_files) {
        // No results exist until the solver is run by hand: the record names
        // none, so that nothing takes a file that is not there for this run's.
        meta.resultFile = String();
        core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
        *stateFlags &= ~0x1;
    }
    return std::make_unique<ZTools::FemResults>();
}

std::unique_ptr<ZTools::FemModel> TarmekWrapper::ReadMeshOnly(const String&, std::istream&)
{
    std::cerr << "Tarmek ReadModelMeshOnly Stub" << std::endl;
    return nullptr;
}

void TarmekWrapper::RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder)
{
    ZTools::List<String> words;
    RecordCommonOptions(options, words, recorder);
}

bool TarmekWrapper::RunSolver(const String& command, const String&, const String& baseName, bool fileOnly, bool,
                              String, bool, bool)
{
    WriteCommandFile(baseName, command);
    // The command file is on disk by now. False also stands for a command that RunCommand reports
    // as false; RunAnalysis tells the two apart by only_write_files.
    if (fileOnly)
        return false;
    return RunCommand(command, String());
}

} // namespace ZCore
