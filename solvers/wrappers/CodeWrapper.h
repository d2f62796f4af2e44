#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"

#include <istream>
#include <functional>
#include <memory>
#include <ostream>

namespace ZTools {
namespace Fem {
struct SurfPairDef;
}
class AnalysisMeta;
class AnalysisOptions;
class FemModel;
class FemResults;
} // namespace ZTools

namespace ZCore {

class Recorder;
struct WrapperState;
class WrapperCore;

/// The name of a solver code: "ANSYS" (2), "ABAQUS" (4), "NASTRAN" (8),
/// "SIERRA" (16), "TARMEK" (32); empty for any other code.
ZTools::String SolverCodeName(int code);
/// The code whose name equals the text exactly (case-sensitive); 0 otherwise.
int SolverCodeFromName(const ZTools::String& name);

/// One outside FE solver: imports its decks, merges a cracked local model into
/// a global one, writes the solver input and the step's model database, runs
/// the solver as a process and reads its results back. A wrapper keeps no
/// state between calls: callers create one per operation through Create.
/// The order of the virtual operations is part of the interface.
class CodeWrapper {
public:
    /// The base name of a run's files: the file name without its extension,
    /// in a step run followed by "_STEP_" and the step (at least three digits).
    static ZTools::String RunBaseName(const ZTools::String& fileName, bool stepRun, int step);
    /// Refuses (ExceptionBase 212, naming the command) a step run's line,
    /// made from the non-empty command, that does not name the step's job
    /// (its file name): the solver would run another deck than the step's
    /// and leave no results of the step. Every step's line is the command
    /// with the start step's suffix (pattern) replaced by the step's.
    static void RequireStepJob(const ZTools::String& command, const ZTools::String& line, const ZTools::String& job,
                               const ZTools::String& pattern);
    /// A new wrapper of the solver code (2 ANSYS, 4 ABAQUS, 8 NASTRAN,
    /// 16 Sierra, 32 Tarmek); none for any other code.
    static std::unique_ptr<CodeWrapper> Create(int solverCode);

    virtual ~CodeWrapper();
    /// Has no effect.
    virtual void ReservedHook();
    /// Runs one analysis of the model end to end: merge, decks, model
    /// database, command file, solver run and results read. Returns the new
    /// results, or none when the solver was not run (a file-only run).
    virtual std::unique_ptr<ZTools::FemResults>
    RunAnalysis(const ZTools::String& fileName, const ZTools::String& globalModelFile,
                ZTools::AnalysisOptions& options, bool stepRun, int step, const ZTools::String& replacement,
                const ZTools::String& pattern, ZTools::FemModel* model, int* stateFlags, WrapperCore& core,
                int timerLevel) = 0;
    /// Brings the uncracked local model in step with the global model: the
    /// nodes, node data and load steps it lacks are copied into it.
    virtual void PrepareModel(ZTools::FemModel& global, ZTools::FemModel& local);
    /// The merged model of the cracked local model and the global model, or
    /// none. The global model is used up: its tables may move into the merged one.
    virtual std::unique_ptr<ZTools::FemModel> MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                          ZTools::AnalysisOptions& options, WrapperCore& core);
    /// Reads a model and its results for a stress use; false on failure.
    virtual bool ReadModelStress(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                                 std::unique_ptr<ZTools::FemModel>& model,
                                 std::unique_ptr<ZTools::FemResults>& results);
    /// The same for a strain use.
    virtual bool ReadModelStrain(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                                 std::unique_ptr<ZTools::FemModel>& model,
                                 std::unique_ptr<ZTools::FemResults>& results);
    /// The same for a temperature use.
    virtual bool ReadModelTemperature(const ZTools::String& meshFile, const ZTools::String& resultsFile,
                                      std::unique_ptr<ZTools::FemModel>& model,
                                      std::unique_ptr<ZTools::FemResults>& results);
    /// Imports a solver deck into a new model; none when it cannot be read.
    virtual std::unique_ptr<ZTools::FemModel> TranslateDeck(const ZTools::String& fileName, std::istream& in,
                                                            ZTools::List<ZTools::FileName>* extraFiles,
                                                            int flag1, int flag2);
    /// Imports only the load steps of a deck; none when it cannot be read.
    virtual std::unique_ptr<ZTools::FemModel>
    TranslateLoadStepDeck(const ZTools::String& fileName, std::istream& in,
                          ZTools::List<ZTools::FileName>* extraFiles);
    /// TranslateLoadStepDeck for the global model of a submodel; toWholeDeck
    /// receives what makes the model read the very model TranslateDeck reads
    /// from the same deck for a merge (flags 4 and 0), so that a merge may take
    /// it instead of reading the deck again, or nothing when it cannot be made
    /// so. Nothing here: a wrapper whose load-step read can tell says so itself.
    virtual std::unique_ptr<ZTools::FemModel>
    TranslateGlobalDeck(const ZTools::String& fileName, std::istream& in, ZTools::List<ZTools::FileName>* extraFiles,
                        std::function<void(ZTools::FemModel&)>& toWholeDeck);
    /// Imports only the mesh of a deck; none when it cannot be read.
    virtual std::unique_ptr<ZTools::FemModel> ReadMeshOnly(const ZTools::String& fileName, std::istream& in);
    /// Reads a steady and a modal response; none for solvers without one.
    virtual std::unique_ptr<ZTools::FemResults>
    ReadModalResponse(const ZTools::String& steadyFile, const ZTools::String& modalFile, ZTools::FemModel* model,
                      int* stateFlags, WrapperCore& core, bool flag);
    /// Reads the solver's results for the model and sets the result bits of
    /// the state flags; none when they cannot be read.
    virtual std::unique_ptr<ZTools::FemResults> ReadResponse(const ZTools::String& resultsFile,
                                                             ZTools::FemModel* model, int* stateFlags,
                                                             WrapperCore& core, bool mapToSubmodel);
    /// Reads solver-computed contour integrals: the front points and one
    /// list of contour values per point.
    virtual void ReadCIData(const ZTools::String& resultsFile, ZTools::FemModel* model, WrapperCore& core,
                            ZTools::List<ZTools::Trivex>& frontPoints,
                            ZTools::List<ZTools::List<double>>& contourValues, bool flag);
    /// Appends the run options as arguments of the call being recorded.
    virtual void RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder) = 0;
    /// Writes the command file and, unless file-only, runs the command line;
    /// true when the solver ran.
    virtual bool RunSolver(const ZTools::String& command, const ZTools::String& outputFile,
                           const ZTools::String& baseName, bool fileOnly, bool deleteFiles,
                           ZTools::String deleteList, bool checkOutput, bool volumeMesh) = 0;
    /// Writes the model as a deck of the solver.
    virtual void WriteModel(const ZTools::String& fileName, std::ostream& out, ZTools::FemModel* model,
                            ZTools::FemResults* results, WrapperCore& core, int deckMode);
    /// Prepares the model's last load step for a new crack-face traction load
    /// step: "delete_sfe" and "delete_force" become "all,all,all".
    virtual void AddCftLoadStepDeletions(ZTools::FemModel& model);
    /// The results database that a solver input file names; empty here.
    virtual ZTools::String ResultsDatabaseName(const ZTools::String& inputFile);

    /// The solver code the wrapper stands for.
    int SolverCode() const { return solverCode; }

    /// The text with every occurrence of the pattern replaced, scanning left
    /// to right; a replacement is not scanned again. An empty pattern gives
    /// the text unchanged.
    static ZTools::String ReplaceAll(const ZTools::String& text, const ZTools::String& pattern,
                                     const ZTools::String& replacement);
    /// A copy without leading and trailing blanks and tabs.
    static ZTools::String TrimBlanks(const ZTools::String& text);
    /// The file name alone when the file lies in the current working
    /// directory, else the name unchanged.
    static ZTools::String LocalFileName(const ZTools::String& fileName);

protected:
    explicit CodeWrapper(int code) : solverCode(code) {}

    // Processes. The caller waits for the child without time-out. A command
    // line is split into an argument vector (double quotes group, no shell);
    // a program given in double quotes at its start must exist, a bare name
    // being looked up along PATH.

    /// Runs the command line with standard output to the file when one is
    /// named (replaced). True once the child has ended; its exit status goes
    /// to exitStatus when given, and a non-zero one is logged as a warning.
    /// Throws ExceptionBase 101 when the program is missing or cannot be
    /// started, BadFilename when the output file cannot be created.
    bool RunCommand(const ZTools::String& command, const ZTools::String& outputFile,
                    int* exitStatus = nullptr);
    /// As RunCommand, with the child working in the directory of the file;
    /// this process's directory never changes.
    bool RunCommandInDir(const ZTools::String& fileName, const ZTools::String& command,
                         const ZTools::String& outputFile, int* exitStatus = nullptr);
    /// As RunCommandInDir, for a program line (the program, perhaps quoted,
    /// and its own options, split as a command line) followed by arguments
    /// that are passed whole, whatever characters they hold: the file names
    /// of a run, which no splitting may cut.
    bool RunProgramInDir(const ZTools::String& fileName, const ZTools::String& programLine,
                         const ZTools::List<ZTools::String>& arguments, const ZTools::String& outputFile,
                         int* exitStatus = nullptr);
    /// Runs the Python program on the script with one argument; false when it
    /// ends with a non-zero status.
    bool RunPythonScript(const ZTools::String& program, const ZTools::String& script,
                         const ZTools::String& argument);
    /// RunPythonScript with the program "python".
    bool RunPython(const ZTools::String& script, const ZTools::String& argument);
    /// Runs the solver's own Python on the script: solver "python" script.
    bool RunSolverPython(const ZTools::String& solverProgram, const ZTools::String& script);
    /// Writes the command line and a line end to the base name (without its
    /// extension) with ".txt"; a file that cannot be created is passed over.
    static void WriteCommandFile(const ZTools::String& baseName, const ZTools::String& command);

    // Run files.

    /// Whether a run merges the local model into the global model: a global
    /// model file is named, the connection is not NONE (4) and the file's
    /// extension, in any case, is one of the solver's own input extensions.
    static bool MergesGlobal(const ZTools::AnalysisOptions& options, const ZTools::String& globalModelFile,
                             const ZTools::List<ZTools::String>& inputExtensions);
    /// Throws ExceptionBase 101 with the name when a named global model file
    /// cannot be opened for reading.
    static void CheckGlobalModelFile(const ZTools::String& globalModelFile);

    /// Moves an existing file that the run will read back to its name with
    /// ".old" (replacing an older one), so that a run which leaves none is
    /// never read as this run's. Throws BadFilename with the name when the
    /// move fails.
    static void MoveAsideOld(const ZTools::String& fileName);
    /// MoveAsideOld of the results file a database of the run names: the old
    /// results and their ".old" are kept (KeptFiles), so that a run that
    /// fails or is stopped puts the earlier analysis's results back.
    static void MoveAsideOldResults(const ZTools::String& fileName);
    /// The end of a run that left a results file: the file (or, when that
    /// does not open, its bare name in the working directory) is read with
    /// ReadResponse under the timer "Read results"; the metadata names the
    /// file and becomes the core's, and the model counts as saved.
    /// ExceptionBase 101 with the name when neither opens.
    std::unique_ptr<ZTools::FemResults> ReadRunResults(const ZTools::String& resultsName, ZTools::AnalysisMeta& meta,
                                                       ZTools::FemModel* model, int* stateFlags, WrapperCore& core,
                                                       int timerLevel);
    /// Clears the SIF data of every point of the last crack step once a run's
    /// results are read: it was computed from results that are no longer the
    /// current ones. A plain read of results keeps it, so that reading the
    /// results of a step again does not lose the SIFs computed from them.
    static void DropLastStepSifs(WrapperState& core);
    /// The end of a run without results: the metadata names none and becomes
    /// the core's, and the model counts as saved.
    static void EndRunWithoutResults(ZTools::AnalysisMeta& meta, int* stateFlags, WrapperCore& core);
    /// Refuses, with BadFilename, a job path that a composed command line
    /// would carry unquoted: one holding a blank, a quote or a control
    /// character.
    static void CheckUnquotedJob(const ZTools::String& jobPath);
    /// The command line of a run: in a step run the pattern replaced by the
    /// replacement, else the line as given. A step run's line that then does
    /// not name the step's job is refused (RequireStepJob); an empty line
    /// runs unchanged, with a warning.
    static ZTools::String RunCommandLine(const ZTools::String& command, bool stepRun, const ZTools::String& pattern,
                                         const ZTools::String& replacement, const ZTools::String& job);

    // Directories.

    /// Changes this process into the directory of the file (when it has one);
    /// returns the previous working directory. Throws ExceptionBase 103 when
    /// the directory cannot be entered.
    static ZTools::String EnterFileDirectory(const ZTools::String& fileName);
    /// Changes back into a directory that EnterFileDirectory returned.
    static void RestoreDirectory(const ZTools::String& directory);
    /// This process's working directory.
    static ZTools::String CurrentDirectory();
    /// The file name alone when the path's directory is the working
    /// directory (as text), else the path unchanged.
    static ZTools::String RelativeToCurrentDirectory(const ZTools::String& path);

    // Files and models.

    /// Deletes each listed file that exists and can be read; a failure is
    /// logged as a warning.
    static void DeleteFiles(const ZTools::List<ZTools::String>& fileNames);
    /// Appends the position of each node; at the first id the model lacks the
    /// output is cleared and the walk ends.
    static void NodeCoordinates(const ZTools::List<int>& nodeIds, ZTools::List<ZTools::Trivex>& out,
                                const ZTools::FemModel& model);

    /// Appends the solver-neutral run options to the call being recorded:
    /// the flag words (after the subclass's own in flagWords), the merge and
    /// connection settings, the Python script and the command line.
    static void RecordCommonOptions(const ZTools::AnalysisOptions& options, ZTools::List<ZTools::String>& flagWords,
                                    Recorder& recorder);

    /// The labels whose selection flag is on.
    static ZTools::List<ZTools::String> SelectedLabels(const ZTools::List<ZTools::String>& labels,
                                                       const ZTools::List<bool>& selected);

    /// Gives the crack-face traction load steps (from index 1 on) the
    /// temperatures they name: a "MESH_FILE" source copies them from the
    /// core's external model of "CFT_file_temp" (its load step
    /// "CFT_file_loadstep", else 1); a "DTP_LS" source maps them from the
    /// external model and results of the outside stress analysis, and again
    /// into the modal second step when the step names one. Other sources are
    /// left as they are.
    static void ApplyCftTemperatures(ZTools::FemModel& model, WrapperCore& core);

    // Results of a solver run.

    /// Gives the two nodes of every crack node pair ("all_crack_node_pairs")
    /// equal nodal pressures (kind 8): the mean of two positive values, else
    /// the positive one; a partner without a value takes the node's.
    static void EqualizeCrackPairPressures(const ZTools::FemModel& model, ZTools::FemResults& results);
    /// Spreads the element face pressures (kind 16) to the element's nodes as
    /// nodal kind-16 values, averaging with a value a node already has.
    static void SpreadFacePressureToNodes(const ZTools::FemModel& model, ZTools::FemResults& results);
    /// Whether a front template node has a nodal temperature at the load step
    /// (-1: at any load step of the model).
    static bool HasFrontTemperature(const ZTools::FemModel& model, const ZTools::FemResults& results,
                                    int loadStep);
    /// Whether the model carries crack-face tractions or a front template node
    /// has a nodal face pressure at the load step (-1: at any).
    static bool HasCrackFacePressure(const ZTools::FemModel& model, const ZTools::FemResults& results,
                                     int loadStep);

    // Submodels.

    /// The merged model of the cracked local model and the global model; the
    /// merge's node and element maps become the core's submodel maps. The
    /// global model's tables move into the merged model (a copy of a large
    /// global model costs its size again): global is left empty.
    static std::unique_ptr<ZTools::FemModel> MergeSubmodel(const ZTools::FemModel& local,
                                                           ZTools::FemModel& global,
                                                           const ZTools::AnalysisOptions& options, WrapperCore& core);
    /// Maps merged-model node ids back to submodel ids through the core's
    /// node map; when one does not map, warns and leaves all unchanged.
    static void MapNodeIdsToSubmodel(ZTools::List<int>& nodeIds, const WrapperState& core);
    /// Re-keys the results to submodel node and element ids through the
    /// core's maps; nothing happens without a node map.
    static void MapResultsToSubmodel(std::unique_ptr<ZTools::FemResults>& results, const WrapperState& core);
    /// Gives a node set of the label a face-less surface (type 2) and surface
    /// set of the same name, unless the label is "all_nodes", already names a
    /// surface or surface set, or names no node set; an empty node set is
    /// warned about.
    static void SurfaceFromNodeSet(ZTools::FemModel& model, const ZTools::String& label);
    /// Whether a tie or contact pair joins the two surfaces, either way round.
    static bool Joined(const ZTools::Dict<ZTools::String, ZTools::Fem::SurfPairDef>& pairs, const ZTools::String& a,
                       const ZTools::String& b);

    int solverCode;

private:
    struct Launch;
    /// RunCommand with the child working in the directory (empty: ours) and
    /// the arguments appended whole after those of the command line.
    bool RunCommandIn(const ZTools::String& directory, const ZTools::String& command,
                      const ZTools::List<ZTools::String>& wholeArguments, const ZTools::String& outputFile,
                      int* exitStatus);
    bool Run(const Launch& launch, int* exitStatus);
};

} // namespace ZCore
