#pragma once
#include "solvers/wrappers/CodeWrapper.h"

namespace ZTools {
struct AnsysContactOpts;
}

namespace ZCore {

/// The wrapper of ANSYS (solver code 2): ".cdb" decks in and out, the run of
/// the ANSYS batch program, and its printed listings and neutral ".dtp"
/// results read back.
class AnsysWrapper : public CodeWrapper {
public:
    AnsysWrapper() : CodeWrapper(2) {}

    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String& fileName,
                                                    const ZTools::String& globalModelFile,
                                                    ZTools::AnalysisOptions& options, bool stepRun, int step,
                                                    const ZTools::String& replacement, const ZTools::String& pattern,
                                                    ZTools::FemModel* model, int* stateFlags, WrapperCore& core,
                                                    int timerLevel) override;
    void PrepareModel(ZTools::FemModel& global, ZTools::FemModel& local) override;
    std::unique_ptr<ZTools::FemModel> MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                  ZTools::AnalysisOptions& options, WrapperCore& core) override;
    bool ReadModelStress(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                         std::unique_ptr<ZTools::FemModel>& model,
                         std::unique_ptr<ZTools::FemResults>& results) override;
    bool ReadModelStrain(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                         std::unique_ptr<ZTools::FemModel>& model,
                         std::unique_ptr<ZTools::FemResults>& results) override;
    bool ReadModelTemperature(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                              std::unique_ptr<ZTools::FemModel>& model,
                              std::unique_ptr<ZTools::FemResults>& results) override;
    std::unique_ptr<ZTools::FemModel> TranslateDeck(const ZTools::String& fileName, std::istream& in,
                                                    ZTools::List<ZTools::FileName>* extraFiles, int flag1,
                                                    int flag2) override;
    std::unique_ptr<ZTools::FemModel> TranslateLoadStepDeck(const ZTools::String& fileName, std::istream& in,
                                                            ZTools::List<ZTools::FileName>* extraFiles) override;
    std::unique_ptr<ZTools::FemModel> ReadMeshOnly(const ZTools::String& fileName, std::istream& in) override;
    /// The steady response with one load step per mode of the modal file
    /// appended to the model. The core's previous mesh tools are not rebuilt
    /// here: the core has no such operation yet.
    std::unique_ptr<ZTools::FemResults> ReadModalResponse(const ZTools::String& steadyFile,
                                                          const ZTools::String& modalFile, ZTools::FemModel* model,
                                                          int* stateFlags, WrapperCore& core, bool mapToSubmodel) override;
    std::unique_ptr<ZTools::FemResults> ReadResponse(const ZTools::String& resultsFile, ZTools::FemModel* model,
                                                     int* stateFlags, WrapperCore& core, bool mapToSubmodel) override;
    void ReadCIData(const ZTools::String& resultsFile, ZTools::FemModel* model, WrapperCore& core,
                    ZTools::List<ZTools::Trivex>& frontPoints, ZTools::List<ZTools::List<double>>& contourValues,
                    bool mapToSubmodel) override;
    void RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder) override;
    /// Writes the command file; unless file-only, runs ANSYS in the job's
    /// directory, throws ExceptionBase 201 when its listing reports errors,
    /// and deletes the scratch files named by the deletion list. True when
    /// ANSYS was started and ended.
    bool RunSolver(const ZTools::String& command, const ZTools::String& outputFile, const ZTools::String& baseName,
                   bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkOutput,
                   bool volumeMesh) override;
    void WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                    ZTools::FemResults* results, WrapperCore& core, int deckMode) override;

    /// Whether an ANSYS listing reports a failure: a licence-manager error
    /// or an error-message count above zero.
    static bool ListingReportsFailure(std::istream& listing);
    /// The scratch files a run of the job base leaves behind, in the order they
    /// are deleted: the deletion list's extensions in both cases, and with
    /// more than one process the per-process names; the job-name files are
    /// looked for in the job's directory.
    static ZTools::List<ZTools::String> ScratchFiles(const ZTools::String& jobBase, const ZTools::String& deleteList,
                                                     int processCount, bool jobNameGiven,
                                                     const ZTools::String& jobName);

protected:
    /// The result bits of the state flags (temperatures 0x20, face
    /// pressures 0x40, nodal pressures 0x100), the results mapped back to
    /// the submodel when asked, and crack-pair pressures made equal.
    static void SetResultFlags(ZTools::FemModel& model, std::unique_ptr<ZTools::FemResults>& results,
                               int* stateFlags, WrapperCore& core, bool mapToSubmodel);
    /// Appends a contact record's parameters under the prefix ("locglob" or
    /// "crack").
    static void RecordContactOptions(const ZTools::String& prefix, const ZTools::AnsysContactOpts& contact,
                                     Recorder& recorder);
};

} // namespace ZCore
