#pragma once
#include "solvers/wrappers/CodeWrapper.h"

namespace ZTools {
class AbaqusOutOptions;
}

namespace ZCore {

/// The wrapper of ABAQUS (solver code 4): writes the cracked deck (merged
/// into an ABAQUS global deck when one is connected), the step's model
/// database and the extraction script, runs the job in the deck's directory,
/// checks its .dat listing and reads the .dtp results the script writes.
class AbaqusWrapper : public CodeWrapper {
public:
    AbaqusWrapper() : CodeWrapper(4) {}

    std::unique_ptr<ZTools::FemResults>
    RunAnalysis(const ZTools::String& fileName, const ZTools::String& globalModelFile,
                ZTools::AnalysisOptions& options, bool stepRun, int step, const ZTools::String& replacement,
                const ZTools::String& pattern, ZTools::FemModel* model, int* stateFlags, Z3DCore& core,
                int timerLevel) override;
    std::unique_ptr<ZTools::FemModel> MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                  ZTools::AnalysisOptions& options, Z3DCore& core) override;
    std::unique_ptr<ZTools::FemModel> TranslateDeck(const ZTools::String& fileName, std::istream& in,
                                                    ZTools::List<ZTools::FileName>* extraFiles, int flag1,
                                                    int flag2) override;
    std::unique_ptr<ZTools::FemResults> ReadResponse(const ZTools::String& resultsFile, ZTools::FemModel* model,
                                                     int* stateFlags, Z3DCore& core, bool mapToSubmodel) override;
    void RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder) override;
    bool RunSolver(const ZTools::String& command, const ZTools::String& outputFile, const ZTools::String& baseName,
                   bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkOutput,
                   bool volumeMesh) override;
    void WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                    ZTools::FemResults* results, Z3DCore& core, int deckMode) override;

    /// The scratch files a delete list names for the deck's base name: each
    /// item trimmed and prefixed with "."; "DAT" and "ODB" (any case) never
    /// name a file, so the listing and the output database are kept. Each
    /// item gives base + ext and base + upper-cased ext, and for a base not
    /// ending in "_full" the same of base + "_full".
    static ZTools::List<ZTools::String> DeletionList(const ZTools::String& base, const ZTools::String& deleteList);

private:
    /// Scans the job's .dat listing: throws ExceptionBase 202 for a missing
    /// file, an error marker before the completion line, or no completion.
    static void CheckDatFile(const ZTools::String& deckBase);
    /// Warns when the volume mesh ABAQUS was asked for holds no tetrahedra.
    static void CheckVolumeMesh(const ZTools::String& deckFile);
};

} // namespace ZCore
