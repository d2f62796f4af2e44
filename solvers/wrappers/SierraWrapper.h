#pragma once
#include "solvers/wrappers/CodeWrapper.h"

#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"

namespace ZCore {

/// A parsed key of the Sierra input tree: "path/parts:KIND".
struct SierraBlockPath {
    enum Kind { None = -1, Generic, Sierra, ElemBlock, Function, Material, FemModelBlock, Procedure, Region, BoundCond };

    ZTools::String text;
    Kind kind = None;
    ZTools::List<ZTools::String> parts;

    /// Cuts the text at every ':' and '/'; the text after the last separator
    /// names the kind (None for a word that is no kind).
    static SierraBlockPath Parse(const ZTools::String& text);
};

/// The wrapper of Sierra (solver code 16), run as its Adagio application:
/// names the step's files, merges a cracked local model into a global one at
/// the level of the input blocks kept in model attributes, writes the model
/// database and runs the user's script and the solver. It reads no Sierra
/// deck or results.
class SierraWrapper : public CodeWrapper {
public:
    SierraWrapper() : CodeWrapper(16) {}

    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String& fileName,
                                                    const ZTools::String& globalModelFile,
                                                    ZTools::AnalysisOptions& options, bool stepRun, int step,
                                                    const ZTools::String& replacement, const ZTools::String& pattern,
                                                    ZTools::FemModel* model, int* stateFlags, WrapperCore& core,
                                                    int timerLevel) override;
    std::unique_ptr<ZTools::FemModel> MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                  ZTools::AnalysisOptions& options, WrapperCore& core) override;
    /// Reads nothing: true only when both names are empty.
    bool ReadModelStress(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                         std::unique_ptr<ZTools::FemModel>& model,
                         std::unique_ptr<ZTools::FemResults>& results) override;
    std::unique_ptr<ZTools::FemModel> ReadMeshOnly(const ZTools::String& fileName, std::istream& in) override;
    void RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder) override;
    bool RunSolver(const ZTools::String& command, const ZTools::String& outputFile, const ZTools::String& baseName,
                   bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkOutput,
                   bool volumeMesh) override;
    /// Writes nothing.
    void WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                    ZTools::FemResults* results, WrapperCore& core, int deckMode) override;
    /// The results database a Sierra input file names ("database name = x.e");
    /// empty for a ".fi" file, a file that does not open or one naming none.
    ZTools::String ResultsDatabaseName(const ZTools::String& inputFile) override;

protected:
    /// The region key and its boundary-condition keys, reached from the
    /// root list "/:GROUND" through the procedures.
    static void FindRegionBoundaryConditions(const ZTools::FemModel& model, ZTools::String& regionKey,
                                             ZTools::List<ZTools::String>& bcKeys);
    /// Every numbered boundary-condition key with its number; the highest
    /// number, -1 when there is none.
    static int CollectBcNumbers(const ZTools::FemModel& model, ZTools::Dict<ZTools::String, int>& numbers);
    /// Whether the two blocks hold the same lines; a missing list is empty.
    static bool SameBlockContent(const ZTools::FemModel& a, const ZTools::String& keyA, const ZTools::FemModel& b,
                                 const ZTools::String& keyB);
    static bool HasSameBlock(const ZTools::FemModel& a, const ZTools::String& keyA, const ZTools::FemModel& b,
                             const ZTools::List<ZTools::String>& keysB);
    /// Copies the local block into the merged model as the region's next
    /// numbered boundary condition.
    static void AddBoundaryConditionBlock(const ZTools::FemModel& local, const ZTools::String& localKey,
                                          ZTools::FemModel& merged, const ZTools::String& regionKey);
};

} // namespace ZCore
