#pragma once
#include "base/Pair.h"
#include "solvers/wrappers/CodeWrapper.h"

namespace ZTools {
class NastranOutOptions;
}

namespace ZCore {

/// The wrapper of NASTRAN (solver code 8): ".bdf" bulk-data decks in and
/// out, the run of the NASTRAN program with its ".log" checked for fatal
/// errors, and its punch (".pch"), F06 or neutral (".dtp") results read back.
class NastranWrapper : public CodeWrapper {
public:
    NastranWrapper() : CodeWrapper(8) {}

    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String& fileName,
                                                    const ZTools::String& globalModelFile,
                                                    ZTools::AnalysisOptions& options, bool stepRun, int step,
                                                    const ZTools::String& replacement, const ZTools::String& pattern,
                                                    ZTools::FemModel* model, int* stateFlags, WrapperCore& core,
                                                    int timerLevel) override;
    /// The common merge, then the surfaces, the contact pair or tie of the
    /// local/global connection and the refilled tie surfaces.
    std::unique_ptr<ZTools::FemModel> MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                  ZTools::AnalysisOptions& options, WrapperCore& core) override;
    /// Either name may be empty: an empty mesh name keeps the model given,
    /// an empty results name reads no results.
    bool ReadModelStress(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                         std::unique_ptr<ZTools::FemModel>& model,
                         std::unique_ptr<ZTools::FemResults>& results) override;
    bool ReadModelStrain(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                         std::unique_ptr<ZTools::FemModel>& model,
                         std::unique_ptr<ZTools::FemResults>& results) override;
    bool ReadModelTemperature(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                              std::unique_ptr<ZTools::FemModel>& model,
                              std::unique_ptr<ZTools::FemResults>& results) override;
    /// The deck translator reads the file by name (it follows its includes);
    /// the stream is not read.
    std::unique_ptr<ZTools::FemModel> TranslateDeck(const ZTools::String& fileName, std::istream& in,
                                                    ZTools::List<ZTools::FileName>* extraFiles, int mode,
                                                    int checks) override;
    std::unique_ptr<ZTools::FemModel> TranslateLoadStepDeck(const ZTools::String& fileName, std::istream& in,
                                                            ZTools::List<ZTools::FileName>* extraFiles) override;
    std::unique_ptr<ZTools::FemModel> ReadMeshOnly(const ZTools::String& fileName, std::istream& in) override;
    /// Reads punch, F06 or neutral results (by the extension, any case; 142
    /// for another), sets the result bits and gives every load step the
    /// temperatures of its temperature set.
    std::unique_ptr<ZTools::FemResults> ReadResponse(const ZTools::String& resultsFile, ZTools::FemModel* model,
                                                     int* stateFlags, WrapperCore& core, bool mapToSubmodel) override;
    void RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder) override;
    /// Writes the command file; unless file-only, runs NASTRAN in the deck's
    /// directory with its standard output to the ".msg" file, throws
    /// ExceptionBase 203 when its ".log" counts fatal errors, and deletes the
    /// files of the delete list's extensions. True when NASTRAN ran.
    bool RunSolver(const ZTools::String& command, const ZTools::String& outputFile, const ZTools::String& deckName,
                   bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkLog,
                   bool skipLog) override;
    /// Writes the model as a stand-alone deck (no contact, no global model).
    void WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                    ZTools::FemResults* results, WrapperCore& core, int deckMode) override;

    /// The connection objects of a merged model: surfaces of the selected
    /// labels' node sets, the local/global contact pair ("CONTACT") or tie
    /// ("CONSTRAIN") when one label of each side is selected, and the
    /// surface sets of the model's own ties refilled from their node sets.
    static void ConnectMergedModel(ZTools::FemModel& model, const ZTools::NastranOutOptions& options);
    /// Whether a NASTRAN log counts fatal errors: a line whose fields begin
    /// "TOTAL FATAL ERRORS =" followed by a count above zero.
    static bool LogReportsFatalErrors(std::istream& log);
    /// The files a successful run of the deck base leaves that the delete
    /// list's extensions name, in the order they are deleted.
    static ZTools::List<ZTools::String> ScratchFiles(const ZTools::String& deckBase, const ZTools::String& deleteList);
    /// The temperatures of a load step's temperature set: each temperature
    /// condition of the set (or without "nas_sid") gives its nodes' values,
    /// a constant one every node of the model.
    static void TemperaturesOfSet(const ZTools::FemModel& model, int setId,
                                  ZTools::List<ZTools::Pair<int, double>>& temperatures);
};

} // namespace ZCore
