#pragma once
#include "solvers/wrappers/CodeWrapper.h"

namespace ZCore {

/// The wrapper of Tarmek (solver code 32): names the step's files, writes
/// the model database and the command file and runs the solver. No Tarmek
/// deck is written and no Tarmek results are read, so a run leaves the core
/// without current results.
class TarmekWrapper : public CodeWrapper {
public:
    TarmekWrapper() : CodeWrapper(32) {}

    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String& fileName,
                                                    const ZTools::String& globalModelFile,
                                                    ZTools::AnalysisOptions& options, bool stepRun, int step,
                                                    const ZTools::String& replacement, const ZTools::String& pattern,
                                                    ZTools::FemModel* model, int* stateFlags, WrapperCore& core,
                                                    int timerLevel) override;
    std::unique_ptr<ZTools::FemModel> ReadMeshOnly(const ZTools::String& fileName, std::istream& in) override;
    void RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder) override;
    bool RunSolver(const ZTools::String& command, const ZTools::String& outputFile, const ZTools::String& baseName,
                   bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkOutput,
                   bool volumeMesh) override;
};

} // namespace ZCore
