#pragma once
#include "solvers/wrappers/CodeWrapper.h"

namespace ZTools {
class AbaqusOutOptions;
class CrackGrowthData;
struct AbaqusContactOpts;
} // namespace ZTools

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
                const ZTools::String& pattern, ZTools::FemModel* model, int* stateFlags, WrapperCore& core,
                int timerLevel) override;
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
    std::unique_ptr<ZTools::FemModel> TranslateGlobalDeck(const ZTools::String& fileName, std::istream& in,
                                                          ZTools::List<ZTools::FileName>* extraFiles,
                                                          std::function<void(ZTools::FemModel&)>& toWholeDeck) override;
    std::unique_ptr<ZTools::FemModel> ReadMeshOnly(const ZTools::String& fileName, std::istream& in) override;
    std::unique_ptr<ZTools::FemResults> ReadResponse(const ZTools::String& resultsFile, ZTools::FemModel* model,
                                                     int* stateFlags, WrapperCore& core, bool mapToSubmodel) override;
    void ReadCIData(const ZTools::String& resultsFile, ZTools::FemModel* model, WrapperCore& core,
                    ZTools::List<ZTools::Trivex>& frontPoints, ZTools::List<ZTools::List<double>>& contourValues,
                    bool mapToSubmodel) override;
    void RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder) override;
    bool RunSolver(const ZTools::String& command, const ZTools::String& outputFile, const ZTools::String& baseName,
                   bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkOutput,
                   bool volumeMesh) override;
    void WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                    ZTools::FemResults* results, WrapperCore& core, int deckMode) override;

    /// Connects the merged model's global and local surfaces (one selected
    /// label each): node-set labels first get surfaces of their own, then a
    /// tie (connection 1) or a contact pair (2) joins them unless one does
    /// already; "AUTO_CUT_SURF" always gets its own.
    static void ConnectMergedModel(ZTools::FemModel& merged, const ZTools::AbaqusOutOptions& options);

    /// The node id of a crack-tip name "CT_<front>_<node>" (the name's
    /// integer after "CT_" when it has no second "_").
    static int CrackTipNodeId(const ZTools::String& name);

    /// Scans a job's .dat listing (name for messages): returns at the first
    /// "ANALYSIS COMPLETE" line; throws ExceptionBase 202 at an earlier
    /// "***ERROR:" line or when the listing has no completion line.
    static void CheckDatListing(std::istream& in, const ZTools::String& name);

    /// The scratch files a delete list names for the deck's base name: each
    /// item trimmed and prefixed with "."; "DAT" and "ODB" (any case) never
    /// name a file, so the listing and the output database are kept. Each
    /// item gives base + ext and base + upper-cased ext, and for a base not
    /// ending in "_full" the same of base + "_full".
    static ZTools::List<ZTools::String> DeletionList(const ZTools::String& base, const ZTools::String& deleteList);

    /// Brings ABAQUS's integration-point results into this system's point
    /// order: strain-energy densities (kinds 48, 49) and point stresses (51)
    /// of 27-point elements are reordered, the stresses' yz and xz components
    /// swapped, and every elastic density list (48) gets its total (50): the
    /// plastic one (49) of the same element and step added entry by entry.
    /// Does nothing without elastic densities.
    static void ArrangeIntegrationPointResults(ZTools::FemResults& results);

    /// Marks the crack-tip nodes for ABAQUS's own contour integrals: the
    /// front nodes at the points of the last crack step that carry local axes
    /// take the point's first axis as their q vector; every node of a
    /// "front_nodes_<i>" set becomes "<i+1>_<node>" with its own q vector or
    /// that of the nearest matched node. Stores the names and vectors as the
    /// model's "ct_nodes" and "ct_qvec" when there is at least one.
    static void SetContourIntegralNodes(const ZTools::CrackGrowthData& growth, ZTools::FemModel& model);

private:
    /// A deck read into a new model (".inp" added to a name without
    /// extension); none when the translator reports failure. BadFilename when
    /// the deck does not open.
    static std::unique_ptr<ZTools::FemModel> ReadDeckModel(const ZTools::String& deckFile);
    /// A results file read into new results (".odb" added to a name without
    /// extension; an .odb is read through the .dtp beside it, converted when
    /// missing or older than the .odb); none when the reader reports failure.
    /// BadFilename when the file does not open.
    std::unique_ptr<ZTools::FemResults> ReadResultsFile(const ZTools::String& resultsFile, int flags);
    /// Writes stressDtpFile.py beside the .odb and has ABAQUS's Python run it.
    void ConvertOdbToDtp(const ZTools::String& odbFile, int flags);
    /// The three model-and-results reads: the deck when named (or always),
    /// then the results when named (or always) with the script flags.
    bool ReadModelAndResults(const ZTools::String& meshFile, const ZTools::String& resultsFile, int flags,
                             bool readAlways, std::unique_ptr<ZTools::FemModel>& model,
                             std::unique_ptr<ZTools::FemResults>& results);
    /// Records a contact record's group of parameters under the prefix; the
    /// "crack" group adds its three flags.
    static void RecordContactOptions(const ZTools::String& prefix, const ZTools::AbaqusContactOpts& contact,
                                     Recorder& recorder);
    /// Records the additional connections: the contacts of kinds 1 and 2 in
    /// their order, then the constraints of kind 3.
    static void RecordConnections(const ZTools::AbaqusOutOptions& options, Recorder& recorder);
    /// The model as the run writes it: crack-face traction steps with their
    /// constraints and temperatures, and with contour integrals the marked
    /// crack-tip nodes.
    static void PrepareForWriting(ZTools::FemModel& model, const ZTools::AbaqusOutOptions& options, WrapperCore& core);
    /// Scans the job's .dat listing: throws ExceptionBase 202 for a missing
    /// file, an error marker before the completion line, or no completion.
    static void CheckDatFile(const ZTools::String& deckBase);
    /// Warns when the volume mesh ABAQUS was asked for holds no tetrahedra.
    static void CheckVolumeMesh(const ZTools::String& deckFile);
};

} // namespace ZCore
