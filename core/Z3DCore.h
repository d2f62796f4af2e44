#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Platform.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "core/CoreRecords.h"
#include "core/DeferredMeshTools.h"
#include "core/Z3DCoreCallbacks.h"
#include "core/ZclBinding.h"
#include "mesher/frontend/MeshParams.h"
#include "records/EdgeExtractParams.h"
#include "records/FitFrontParams.h"
#include "records/HistorySummary.h"
#include "records/SifCompParams.h"
#include "records/TemplateNodes.h"
#include "records/Units.h"
#include "solvers/wrappers/Recorder.h"
#include "solvers/wrappers/WrapperCore.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Msh3D {
class CrackRegion3D;
class Flaw;
} // namespace Msh3D

namespace ZTools {
class AbaqusOutOptions;
struct AbaqusContactOpts;
class AnalysisMeta;
class AnalysisOptions;
class ConstantCrackTraction;
class CrackTraction;
class ExternalCrackTraction;
class FileIterator;
class Polynomial1DCrackTraction;
class ResidElemTract;
class SurfTreatCrackTraction;
class AnsysOutOptions;
struct AnsysContactOpts;
struct AnsysInitialStrainFiles;
class CrackFaceNodes;
class CrackFrontIds;
class CrackGrowthData;
struct NodeSetFaceUses;
struct CrackStep;
class CrackTractionList;
class DisplayTemplate;
class FemModel;
class FemResults;
class FlawFront;
class FlawGeometry;
struct FlawOrient;
class GeomRecon;
class GrowthParams;
class GrowthPlan;
class GrowthVariables;
class InterpFunc;
struct IntegrationData;
class InterpFunc2D;
class LoadSchedule;
class LoadStepMap;
class MeshTools;
class ModelMaterials;
class NastranOutOptions;
struct NastranContactOpts;
class ParametricFlaw;
class SierraOutOptions;
struct SifHistParams;
class SifPath;
class SearchTreeSpline;
class StdTemplateData;
struct SifPathParams;
class TarmekOutOptions;
class TemplateParams;
} // namespace ZTools

namespace ZCore {

class CodeWrapper;
class GeomReconAhead;
struct GeomReconSettings;

/// The one object through which the batch commands and the GUI commands
/// change the analysis state: it owns the current FE model, its results, the
/// inserted flaw, the crack-growth history, every parameter record of the
/// analysis, the session recorder and the state flags. Every operation logs
/// its status text, checks the state it needs (failing with the codes of the
/// error-message table), records itself when recording is on and then does
/// its work. One core exists per process, on the main thread.
///
/// The order of the virtual operations is part of the interface.
class Z3DCore : public WrapperCore {
public:
    /// Thrown by a progress callback when the user cancels; ends an insertion
    /// unfinished.
    class CancelException {};

    // Flag enumerations of the operations that take them; their values and
    // script words belong to those operations.
    /// Bits of the result-table flag word (a request's words ORed together).
    enum WriteSifFlags : int {
        SIF_SPACE = 1 << 0,
        SIF_TAB = 1 << 1,
        SIF_COMMA = 1 << 2,
        SIF_KI = 1 << 3,
        SIF_KII = 1 << 4,
        SIF_KIII = 1 << 5,
        SIF_J = 1 << 6,
        SIF_T = 1 << 7,
        SIF_TEMP = 1 << 8,
        SIF_CRD = 1 << 9,
        SIF_AXES = 1 << 10,
        SIF_ANGLE = 1 << 11,
        SIF_DIR = 1 << 12,
        SIF_REVERSE = 1 << 13,
        SIF_EXT = 1 << 14,
        SIF_FULL_STEP = 1 << 15,
        SIF_ALL_STEPS = 1 << 16,
        SIF_GI = 1 << 17,
        SIF_GII = 1 << 18,
        SIF_GIII = 1 << 19,
        SIF_COD = 1 << 20,
        SIF_CSD = 1 << 21,
        SIF_CTD = 1 << 22,
        SIF_DCCRD = 1 << 23,
        SIF_MODULI = 1 << 24,
        SIF_ALL_SUBS = 1 << 25,
        SIF_NO_LABELS = 1 << 26,
        SIF_UNITS = 1 << 27,
        SIF_DARWIN = 1 << 28,
    };
    /// The fatigue-table request words, in table order.
    enum WriteFatigueFlags : int {
        FAT_SPACE = 0,
        FAT_TAB = 1,
        FAT_COMMA = 2,
        FAT_CYCLES = 3,
        FAT_TIME = 4,
        FAT_SIFS = 5,
        FAT_SEQUENCE = 6,
        FAT_STEPS = 7,
        FAT_SURFACE = 8,
        FAT_PATH = 9,
        FAT_KMAX = 10,
        FAT_KMIN = 11,
        FAT_DK = 12,
    };
    /// Bits of the growth-data column word (the separators choose only the separator).
    enum WriteGrowthFlags : int {
        GD_SPACE = 0x1,
        GD_TAB = 0x2,
        GD_COMMA = 0x4,
        GD_KMAX = 0x8,
        GD_KMIN = 0x10,
        GD_DK = 0x20,
        GD_KEQ = 0x40,
        GD_KSTAT = 0x80,
        GD_KHOLD = 0x100,
        GD_KTH = 0x200,
        GD_R = 0x400,
        GD_TEMP = 0x800,
        GD_CRD = 0x1000,
        GD_AXES = 0x2000,
        GD_REVERSE = 0x4000,
    };
    enum UserExtFlags : int {};
    enum SifFlags : int {};
    /// Words of the SIF path writer (values, not bits).
    enum WriteSifPathFlags : int {
        PATH_SPACE = 0,
        PATH_TAB = 1,
        PATH_COMMA = 2,
        PATH_A = 3,
        PATH_KI = 4,
        PATH_KII = 5,
        PATH_KIII = 6,
        PATH_J = 7,
        PATH_T = 8,
        PATH_TEMP = 9,
        PATH_NCRD = 10,
        PATH_CRD = 11,
        PATH_AXES = 12,
        PATH_DARWIN = 13,
        PATH_ALL_NODES = 14,
    };
    /// Bits of the resolved-table flag word.
    enum WriteResolvedFlags : int {
        RS_SPACE = 1 << 0,
        RS_TAB = 1 << 1,
        RS_COMMA = 1 << 2,
        RS_KRSS = 1 << 3,
        RS_KRNS = 1 << 4,
        RS_RRAT = 1 << 5,
        RS_SPPP = 1 << 6,
        RS_SPNN = 1 << 7,
        RS_SNPN = 1 << 8,
        RS_SNNP = 1 << 9,
        RS_SSMAX = 1 << 10,
        RS_ALPHA = 1 << 11,
        RS_SPATH = 1 << 12,
        RS_MAX = 1 << 13,
        RS_FWD = 1 << 14,
        RS_REV = 1 << 15,
        RS_G_DIR = 1 << 16,
        RS_C_DIR = 1 << 17,
        RS_M_DIR = 1 << 18,
        RS_M_ALPHA_SP = 1 << 19,
        RS_CRD = 1 << 20,
        RS_AXES = 1 << 21,
        RS_REVERSE = 1 << 22,
    };
    /// The analysis flag words of a model save; only AF_NO_MERGE changes
    /// what is written, the others are recorded.
    enum AnalysisFlags : int {
        AF_LINEAR = 0,
        AF_QUADRATIC = 1,
        AF_CFACE_CONTACT = 2,
        AF_NO_CFACE_CONTACT = 3,
        AF_CFACE_TRACT = 4,
        AF_NO_CFACE_TRACT = 5,
        AF_QTR_POINT = 6,
        AF_MID_SIDE = 7,
        AF_WEDGE = 8,
        AF_BRICK = 9,
        AF_TET = 10,
        AF_UNCONSTRAINED = 11,
        AF_FILE_ONLY = 12,
        AF_DATA_CHECK_ONLY = 13,
        AF_DEFORM_STATE = 14,
        AF_WRITE_RESTART = 15,
        AF_EQUILIBRATE = 16,
        AF_CONTOUR_INTEGRAL = 17,
        AF_NO_MERGE = 18,
    };
    enum IncludeFlags : int {};
    /// Words of the SIF history operation.
    enum SifHistFlags : int {
        SIFHIST_PLANE = 0,
        SIFHIST_INTERACTIVE = 1,
    };
    enum SubmodelerFlags : int {};
    /// Words of the SIF history writer (values, not bits; there is no 13).
    enum WriteSifHistFlags : int {
        HIST_SPACE = 0,
        HIST_TAB = 1,
        HIST_COMMA = 2,
        HIST_NO_A = 3,
        HIST_NO_KI = 4,
        HIST_KII = 5,
        HIST_KIII = 6,
        HIST_KIb = 7,
        HIST_KIIb = 8,
        HIST_KIIIb = 9,
        HIST_DKEFF = 10,
        HIST_NORM_COORD = 11,
        HIST_COORD = 12,
        HIST_DARWIN = 14,
        HIST_ALL_NODES = 15,
        HIST_ONE_DOF = 16,
    };
    enum LoadCaseType : int {};

    /// One (value, word) pair of a flag enumeration's table. The batch
    /// commands turn script words into values through the tables and the
    /// recording turns values back into words; each table ends with value -1.
    struct FlagWord {
        int value;
        const char* word;
    };
    static const FlagWord WriteSifFlagWords[];
    static const FlagWord WriteResolvedFlagWords[];
    static const FlagWord WriteSifPathFlagWords[];
    static const FlagWord WriteSifHistFlagWords[];
    static const FlagWord SifHistFlagWords[];
    /// The word of a value in a table; the empty text for a value it lacks.
    static const char* FlagWordOf(const FlagWord* table, int value);

    /// Bits of stateFlags.
    enum StateFlag : int {
        UnsavedChanges = 0x1,
        MeshData = 0x2,
        InsertedFlaw = 0x4,
        FlawFronts = 0x8,
        Results = 0x10,
        Temperatures = 0x20,
        FacePressures = 0x40,
        Voltages = 0x80,
        NodalPressures = 0x100,
        SifsComputed = 0x400,
        GrowthParamsSet = 0x800,
        GrowStepDone = 0x1000,
        RetainLastFront = 0x400000,
        AutoCutSurfNotRetained = 0x800000,
        /// An automatic crack-growth analysis has run on the current model;
        /// set by the GUI's growth analysis, cleared by closing the model and
        /// by opening a model database (both reset the whole word).
        AutoGrowthRun = 0x1000000,
    };

    /// One entry of the model type table.
    struct ModelTypeName {
        int code;
        const char* name;
    };
    /// The model types with their words, ended by code -1: 0 "UNKNOWN",
    /// 1 "ZDB", 2 "ANSYS", 4 "ABAQUS", 8 "NASTRAN", 32 "TARMEK", 16 "SIERRA".
    static const ModelTypeName ModelTypes[];
    /// The word of a model type code; null for a code the table lacks (the
    /// surface-mesh types 1024 and 8192 among them).
    static const char* ModelTypeWord(int code);

    /// One (value, word) pair of a flag enumeration's table.
    /// The analysis flags with their script words, in table order, ended by
    /// value -1.
    static const FlagWord AnalysisFlagWords[];
    /// The word of an analysis flag; empty for a value the table lacks.
    static const char* AnalysisFlagWord(int value);

    /// Gives every member its initial value, clears the model state,
    /// registers the parameter defaults and the error messages and installs a
    /// BaseViewMngrWrapper.
    Z3DCore();
    Z3DCore(const Z3DCore&) = delete;
    Z3DCore& operator=(const Z3DCore&) = delete;

    // ---- Virtual operations, in table order ----

    ~Z3DCore() override;
    /// Automatic crack growth until a termination criterion holds.
    virtual void AutoGrowth(int modelType, int curStep, const ZTools::String& fileName,
                            const ZTools::SifCompParams& sifParams, const ZTools::GrowthPlan& plan,
                            const ZTools::TemplateParams& templateParams,
                            const ZTools::List<ZTools::FitFrontParams::FitData>& fitData,
                            ZTools::AnalysisOptions& options, Z3DCoreStatusHandler* statusHandler,
                            Z3DCoreGrowthStatus* growthStatus, bool checkFit);
    /// Stores copies of the parameters of automatic growth; returns the
    /// plan's step count.
    virtual int SetAutoGrowthParams(const ZTools::SifCompParams& sifParams, const ZTools::GrowthParams& params,
                                    const ZTools::GrowthPlan& plan, const ZTools::TemplateParams& templateParams,
                                    const ZTools::List<ZTools::FitFrontParams::FitData>& fitData);
    /// Evaluates the growth status of the current crack step.
    virtual void CheckGrowthStatus(const ZTools::String& fileName, int step, bool print, bool sxTransition,
                                   double lambda, bool debugPlotPairs);
    /// Records itself and clears the model state.
    virtual void CloseModel();
    /// Whether a model is open (read, not yet closed).
    bool HasModel() const { return femModel || origModel; }
    /// Crack-opening displacements along the fronts.
    virtual void ComputeCOD(double distance, bool atNodes);
    /// Electrostatic energy release rates.
    virtual void ComputeElectrostaticERR();
    /// The growth parameters of the current step.
    virtual void ComputeGrowthParams(ZTools::SifCompParams& sifParams, ZTools::GrowthParams& params,
                                     ZTools::GrowthVariables& variables, bool throwErrors);
    /// J-integral ring values.
    virtual void ComputeJRings(ZTools::SifCompParams& sifParams, bool throwErrors);
    /// Strain energy release rates by method 0 or 1.
    virtual void ComputeSERR(int method, ZTools::SifCompParams& sifParams);
    /// Stress-intensity factors along every front.
    virtual void ComputeSif(ZTools::SifCompParams& sifParams, bool throwErrors);
    /// Defines or changes a constant crack-face traction.
    virtual void CrackTractConst(int index, double pressure, int loadCase, const ZTools::CftTemperature& temperature,
                                 const ZTools::String& amplitude);
    /// Deletes a crack-face traction by index.
    virtual void CrackTractDelete(int index);
    /// A traction taken from an outside model's results.
    virtual void CrackTractExternalDist(int index, int modelType, const ZTools::String& meshFile,
                                        const ZTools::String& stressFile, int externalStep, int externalSubstep,
                                        double stressScale, int loadCase, const ZTools::CftTemperature& temperature,
                                        const ZTools::String& amplitude, bool modalAnalysis, int secondSubstep);
    /// A traction given by surface data.
    virtual void CrackTractSurface(int index, const ZTools::InterpFunc& distribution, int loadCase,
                                   const ZTools::String& fileName, const ZTools::CftTemperature& temperature,
                                   const ZTools::String& amplitude);
    /// A one-dimensional polynomial traction.
    virtual void CrackTract1DPoly(int index, const ZTools::Trivex& forceDir, const ZTools::Trivex& variationDir,
                                  const ZTools::Trivex& origin, const ZTools::List<double>& coefficients,
                                  int loadCase, const ZTools::CftTemperature& temperature,
                                  const ZTools::String& amplitude);
    /// A one-dimensional radial traction.
    virtual void CrackTract1DRad(int index, int axis, const ZTools::Trivex& offset,
                                 const ZTools::InterpFunc& distribution, int loadCase,
                                 const ZTools::CftTemperature& temperature, const ZTools::String& amplitude);
    /// A two-dimensional radial traction.
    virtual void CrackTract2DRad(int index, int axis, const ZTools::InterpFunc2D& distribution, int loadCase,
                                 const ZTools::CftTemperature& temperature, const ZTools::String& amplitude);
    /// Writes the status file with the word of the exit code and the lines.
    virtual void ExitWithStatus(int statusCode, const ZTools::List<ZTools::String>& messageLines);
    /// Writes the status file with SUCCESS and the growth stop reasons.
    virtual void Exit();
    /// Imports a fretting model and its contact results.
    virtual void FretModelImport(int modelType, const ZTools::String& fileName,
                                 const ZTools::List<ZTools::String>& resultsFiles,
                                 const ZTools::List<ZTools::Pair<int, int>>& resultsLoadCases,
                                 const ZTools::List<ZTools::String>& contactPairs, int resultsOption);
    /// Fretting nucleation cycles.
    virtual void FretNucleationCycles(int& frettingModelType, const ZTools::FrettingParams& params, int averaging,
                                      const ZTools::String& saveFile, bool addResidual,
                                      const ZTools::InterpFunc& residualStress,
                                      const ZTools::String& residualNodeFile,
                                      const ZTools::Pair<int, int>& maxLoadStep,
                                      const ZTools::Pair<int, int>& minLoadStep);
    /// Imports fretting nucleation life data.
    virtual void FretNucleationDataImport(const ZTools::String& rawDataFile, int functionType, int functionId);
    /// One closed-front flag per crack front.
    virtual void GetFrontClosedFlags(ZTools::List<bool>& flags);
    /// The trim region ids.
    virtual void GetTrimRegions(ZTools::Dict<int, int>& regions);
    /// One growth step of the current cracks and re-insertion.
    virtual void GrowCrack(ZTools::SifCompParams& sifParams, ZTools::GrowthVariables& variables,
                           ZTools::TemplateParams& templateParams,
                           ZTools::List<ZTools::FitFrontParams::FitData>& fitData, const ZTools::String& fileName,
                           Z3DCoreStatusHandler* statusHandler, bool checkFit);
    /// Growth from new front points read from files (front number from 1).
    virtual void GrowCrackFromFile(const ZTools::Dict<int, ZTools::String>& readFiles,
                                   ZTools::SifCompParams& sifParams, ZTools::TemplateParams& templateParams,
                                   ZTools::List<ZTools::FitFrontParams::FitData>& fitData,
                                   const ZTools::String& saveFile, Z3DCoreStatusHandler* statusHandler);
    /// Growth with merging of fronts.
    virtual void GrowMergeCrack(ZTools::SifCompParams& sifParams, ZTools::GrowthVariables& variables,
                                ZTools::TemplateParams& templateParams,
                                ZTools::List<ZTools::FitFrontParams::FitData>& fitData,
                                const ZTools::String& fileName, FrontMergeDescription& merge,
                                Z3DCoreStatusHandler* statusHandler);
    /// Combines several flaw files into one; its name goes to combinedName.
    virtual void CombineFlawFiles(ZTools::List<ZTools::FileName>& fileNames, ZTools::String& combinedName);
    /// Inserts a flaw read from a flaw file. The program saves flaws already
    /// refined, so the placed surface is refined only refinementLevel times
    /// (none for 0 or less), as a statement asks for it.
    virtual void InsertFileFlaw(const ZTools::String& fileName, const ZTools::FlawOrient& placement,
                                const ZTools::TemplateParams& templateParams, bool symmetric,
                                const ZTools::String& symmetrySurfaceName, int symmetrySurfaceType,
                                int refinementLevel, Z3DCoreStatusHandler* statusHandler);
    /// Inserts a merged flaw.
    virtual void InsertMergedFlaw(const ZTools::String& fileName, const ZTools::FlawOrient& placement,
                                  const MergeFlawOptions& options, const ZTools::TemplateParams& templateParams,
                                  Z3DCoreStatusHandler* statusHandler);
    /// Inserts several parametric flaws.
    virtual void InsertMultParamFlaw(ZTools::List<ZTools::ParametricFlaw*>& flaws,
                                     const ZTools::List<ZTools::FlawOrient>& placements,
                                     const ZTools::List<int>& refinementLevels,
                                     Z3DCoreStatusHandler* statusHandler);
    /// Only logs "Map State not functional".
    void MapState(const ZTools::List<MapFlags>& flags, int second) override;
    /// Only logs "Map State Global not functional".
    virtual void MapStateGlobal();
    /// Opens a model database and everything it names: the cracked mesh as
    /// the current model, the uncracked and the global model when named, and
    /// the results when named. BadFilename for a file that does not open,
    /// FileReadError for one that cannot be read, 150 without a header, 148
    /// for an unknown section, 141 for a model type without a solver.
    virtual void OpenZdbModel(const ZTools::String& fileName, const ZTools::String& origMeshFile,
                              const ZTools::List<ZTools::String>& extraFiles, const ZTools::String& meshFile,
                              const ZTools::String& respFile, const ZTools::String& globalFile);
    /// Opens an uncracked FE model (with an optional global model). A model
    /// or global model handed in (read by the caller) is taken over instead
    /// of the deck's read: it is left empty.
    virtual void OpenMeshModel(int modelType, const ZTools::String& fileName, const ZTools::String& globalName,
                               const ZTools::List<ZTools::String>& extraFiles,
                               const ZTools::List<int>& retainedNodes, const ZTools::String& retainedNodesFile,
                               bool retainOldFronts, ZTools::FemModel* model, ZTools::FemModel* globalModel,
                               bool retainAutoCutSurf, bool buildGeometry, int checkInputMesh);
    /// Reads a full growth history.
    virtual void ReadFullGrowthHist(const ZTools::String& fileName);
    /// Reads growth parameters from a file.
    virtual void ReadGrowthParams(const ZTools::String& fileName);
    /// Reads a results file into the current results.
    virtual void ReadResponse(const ZTools::String& fileName, bool mapToSubmodel);
    /// Reads a steady and a modal results file.
    virtual void ReadModalResponse(const ZTools::String& steadyFileName, const ZTools::String& modalFileName,
                                   bool flag);
    /// Reads solver-computed contour-integral data.
    virtual void ReadCIData(const ZTools::String& fileName, ZTools::List<ZTools::Trivex>& frontNodes,
                            ZTools::List<ZTools::List<double>>& contourValues, bool flag);
    /// Does nothing.
    virtual void ReservedOp41();
    /// Runs the outside solver for the current model and reads its results.
    virtual void RunAnalysis(int modelType, const ZTools::String& fileName, const ZTools::AnalysisOptions& options);
    /// Writes the model database, the current model's deck and, when the
    /// results file it names is not the model's own, a copy of the model's
    /// results there: all into temporary files first, put in their places
    /// only once every one is written, the database last; the model then
    /// counts as saved. Refused before anything is written (210) where a file
    /// would replace one the open model needs, or two of them are one file;
    /// BadFilename with the file that cannot be written (every file then as
    /// it was), 144 without a model, 141 for a type without a solver.
    virtual void SaveZdbModel(const ZTools::String& fileName, const ZTools::String& meshFileName,
                              const ZTools::String& rsltFileName, const ZTools::String& globalFileName,
                              int analysisCode, ZTools::List<AnalysisFlags> flags);
    /// Writes the growth parameters as a parameter file, replacing it whole.
    virtual void SaveGrowthParams(const ZTools::String& fileName);
    /// Saves the current model as a deck of the model type, merged into the
    /// global model when the analysis names one (unless AF_NO_MERGE),
    /// replacing the file whole.
    virtual void SaveMeshModel(const ZTools::String& fileName, int modelType, ZTools::List<AnalysisFlags> flags);
    /// Does nothing.
    virtual void SetModelDirectory(const ZTools::String& directory);
    /// Stores the display units; records "SetUnits".
    virtual void SetDisplayUnits(const ZTools::Units& units);
    /// Stores the edge-extraction parameters and updates the geometry reconstruction.
    virtual void SetEdgeParameters(double kinkAngle, bool doPlanarSeed, double planarAngle, int planarFacets,
                                   const ZTools::List<ZTools::Trivex>& retainLines,
                                   const ZTools::List<bool>& retainInfiniteExtent,
                                   const ZTools::List<double>& retainTolerance);
    /// Stores the FE units; records "SetUnits".
    virtual void SetFemUnits(const ZTools::Units& units);
    /// Stores growth parameters and variables (the file they came from, when given).
    virtual void SetGrowthParams(const ZTools::GrowthParams& params, const ZTools::GrowthVariables& variables,
                                 const ZTools::String& fileName);
    /// Reads and stores a load schedule.
    virtual void SetLoadSchedule(const ZTools::String& fileName);
    /// Stores the meshing parameters.
    virtual void SetMeshingParameters(const Msh3D::MeshParams& params);
    /// Keeps mesh tools over a model and results for result transfer.
    void SetPrevMeshTool(const ZTools::FemModel& model, const ZTools::FemResults* results) override;
    /// Stores the status file name.
    virtual void SetStatusFile(const ZTools::String& fileName);
    /// Stores a copy of the template parameters.
    virtual void SetTemplateParams(const ZTools::TemplateParams& params);
    /// Stores the trim region ids.
    virtual void SetTrimRegions(const ZTools::List<int>& regions);
    /// SIF histories along growth paths.
    virtual void SifHistory(const ZTools::List<SifHistFlags>& flags, const ZTools::SifHistParams& params,
                            const ZTools::String& growthDataFile, const ZTools::List<ZTools::String>& sifFiles,
                            bool interactive);
    /// Forwards to SetFemUnits.
    virtual void SetUnits(const ZTools::Units& units);
    /// Loads a user extension Python file.
    virtual void SetUserExtensionsFile(const ZTools::String& fileName, const ZTools::List<UserExtFlags>& flags,
                                       bool load);
    /// Changes the process's directory and the recorder's prefix; false on failure.
    virtual bool SetWorkingDirectory(const ZTools::String& directory);
    /// Cuts a local submodel out of a global model; ranges holds the x, y and
    /// z ranges (minimum, maximum).
    virtual void Submodeler(const ZTools::List<SubmodelerFlags>& flags, int modelType,
                            const ZTools::String& origFileName, const ZTools::String& elemFileName,
                            const ZTools::String& submodelFileName, const ZTools::String& globalFileName,
                            const ZTools::List<ZTools::FileName>& extraFiles,
                            const ZTools::List<ZTools::String>& elemGroups,
                            const ZTools::List<ZTools::List<double>>& ranges, SubmodelSelector* selector,
                            std::unique_ptr<ZTools::FemModel> model);
    /// One template description per crack front, read from the model's
    /// "front_temp_nodes_<k>" and "front_nodes_<k>" node sets and the template
    /// set's attributes, in ascending front number. Fronts whose sets or
    /// required attributes are missing are skipped; without any template set
    /// the list is left untouched.
    virtual void GetFrontTemplates(const ZTools::FemModel& model, ZTools::List<ZTools::TemplateNodes::FrontData>& templates);
    virtual void WriteCOD(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                          const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                          const ZTools::Units& displayUnits);
    virtual void WriteCrackData(const ZTools::String& fileName);
    virtual void WriteCrackGeometry(const ZTools::String& fileName);
    virtual void WriteElectrostaticERR(const ZTools::String& fileName, int crackStep, int frontId, int loadStep,
                                       int loadSubstep, const ZTools::List<WriteSifFlags>& flags,
                                       const ZTools::Units& femUnits, const ZTools::Units& displayUnits);
    virtual void WriteEPJ(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                          const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                          const ZTools::Units& displayUnits);
    virtual void WriteFatigueData(const ZTools::String& fileName, const ZTools::List<WriteFatigueFlags>& flags,
                                  int step, int front, int point, const ZTools::GrowthParams& params,
                                  const ZTools::SifPathParams& pathParams);
    virtual void WriteGrowthData(const ZTools::String& fileName, int step, int front, int event,
                                 const ZTools::List<WriteGrowthFlags>& flags, const ZTools::GrowthParams& params);
    virtual void WriteGrowthParams(const ZTools::String& fileName, int step, int frontId,
                                   const ZTools::List<WriteSifFlags>& flags);
    virtual void WriteGrowthRateFile(const ZTools::String& fileName, int step);
    virtual void WriteMeshModel(int modelType, const ZTools::String& fileName);
    virtual void WriteResolvedSif(const ZTools::String& fileName, int crackStep, int frontId, int loadStep,
                                  int loadSubstep, const ZTools::List<WriteResolvedFlags>& flags,
                                  const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                  const ZTools::Units& displayUnits);
    virtual void WriteResolvedMaxDir(const ZTools::String& fileName, int crackStep, int frontId, int loadStep,
                                     int loadSubstep, const ZTools::List<WriteResolvedFlags>& flags,
                                     const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                                     const ZTools::Units& displayUnits);
    virtual void WriteResolvedSifPath(const ZTools::String& fileName, int loadStep, int frontMatId,
                                      const ZTools::SifPathParams& pathParams,
                                      const ZTools::List<WriteResolvedFlags>& flags, const ZTools::Units& femUnits,
                                      const ZTools::Units& displayUnits);
    virtual void WriteResolvedMaxDirPath(const ZTools::String& fileName, int loadStep, int frontMatId,
                                         const ZTools::SifPathParams& pathParams,
                                         const ZTools::List<WriteResolvedFlags>& flags,
                                         const ZTools::Units& femUnits, const ZTools::Units& displayUnits);
    virtual void WriteSERR(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                           const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                           const ZTools::Units& displayUnits);
    virtual void WriteSif(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                          const ZTools::List<WriteSifFlags>& flags, const ZTools::SifCompParams& sifParams,
                          const ZTools::Units& femUnits, const ZTools::Units& displayUnits);
    virtual void WriteSifPath(const ZTools::String& fileName, int loadStep, int loadSubstep,
                              const ZTools::SifPathParams& pathParams, const ZTools::List<WriteSifPathFlags>& flags,
                              const ZTools::Units& femUnits, const ZTools::Units& displayUnits);
    virtual void WriteSifHistory(const ZTools::String& fileName, int frontId,
                                 const ZTools::List<WriteSifHistFlags>& flags, const ZTools::String& geometryName);
    virtual void WriteStdTempData(const ZTools::String& fileName);
    virtual void WriteKDerivData(const ZTools::String& fileName);

    // ---- Plain operations ----

    /// Inserts a parametric flaw (only its anchor lists may change).
    /// Virtual (after every operation of the table) so that a test double
    /// can take the flaw the batch command builds.
    virtual void InsertParamFlaw(ZTools::ParametricFlaw& flaw, const ZTools::FlawOrient& placement,
                                 int refinementLevel, Z3DCoreStatusHandler* statusHandler);
    /// Inserts several flaws read from files.
    virtual void InsertMultFileFlaw(const ZTools::List<ZTools::String>& fileNames, Z3DCoreStatusHandler* statusHandler);
    /// Inserts a flaw given by user boundary points.
    virtual void InsertUserBdryFlaw(const ZTools::List<ZTools::Trivex>& points, const ZTools::List<int>& frontFlags,
                                    const ZTools::String& fileName, int numSmooth, const ZTools::FlawOrient& placement,
                                    const UserFlawOptions& options, const ZTools::TemplateParams& templateParams,
                                    Z3DCoreStatusHandler* statusHandler);
    /// Inserts a flaw given as a user mesh.
    virtual void InsertUserMeshFlaw(int flawType, const ZTools::String& meshFile,
                                    const ZTools::List<ZTools::String>& frontGroups,
                                    const ZTools::List<ZTools::Trivex>& frontPoints, double scaling, bool doReverse,
                                    const ZTools::FlawOrient& placement, const UserFlawOptions& options,
                                    const ZTools::TemplateParams& templateParams, Z3DCoreStatusHandler* statusHandler);
    /// Inserts an already built flaw, taking it over.
    void InsertMemFlaw(std::unique_ptr<ZTools::FlawGeometry> flaw, Z3DCoreStatusHandler* statusHandler);
    /// One-step fatigue life integration (a negative step: all steps).
    virtual void IntegrateStep(int step);
    /// Takes an already built FE model as the current model.
    void OpenMeshMemModel(std::unique_ptr<ZTools::FemModel> model, const ZTools::String& modelName, int modelType,
                          const ZTools::List<int>& retainedNodes);
    /// The uncracked model's geometry reconstruction, built on first use and
    /// kept until the model state is cleared. Requires an open model.
    ZTools::GeomRecon& GetGeomRecon();
    /// The uncracked model's node position; false without that model or node.
    bool GetOrigNodeCoord(int nodeId, ZTools::Trivex& position) const;
    /// Whether the model's crack faces are in contact (model flag, or contact
    /// pressures in the results with crack-face contact on).
    bool HasCrackFaceContact() const;
    /// Whether crack-face tractions are defined (list or model flag).
    bool HasCrackFaceTractions() const;
    /// Whether the results hold the element tensors elastic-plastic J needs.
    bool HasEpjResults() const;
    /// The one check of every operation that reads the results the core
    /// holds: throws code 213 when the model was remeshed since they were
    /// computed (resultsOfEarlierMesh), so that no computation or writer
    /// takes one mesh's results for another's, and code `missing` when the
    /// state bit `resultBit` is not set (0 checks no bit) or, with `held`,
    /// when the core holds no results.
    void RequireCurrentResults(int missing, int resultBit, bool held = true) const;
    /// The current model becomes a copy of the uncracked one, for a flaw to
    /// be meshed into it anew; the results held are then of another mesh
    /// (resultsOfEarlierMesh), also when that meshing fails.
    void TakeUncrackedMesh();
    /// Whether the results or the model carry temperatures.
    bool HasThermalLoads() const;
    /// Deletes the current results, clears the result state bits, marks the
    /// model unsaved and forgets the results file name.
    void ClearResults();

    // ---- Members of the GUI task commands ----
    // They change the state directly: none records itself or shows a status text.

    /// The growth variables, made with their defaults on first use.
    ZTools::GrowthVariables& GetGrowthVariables();
    /// The fretting record, made empty on first use.
    FrettingState& GetFretModelData();
    /// The fretting record becomes a copy of the argument (the old one and its
    /// criterion are freed); the caller keeps its own record.
    void SetFretModelData(const FrettingState& state);
    /// Whether the core holds a fretting record naming an imported model.
    bool HasFretModelData() const;
    /// The front-fit list, made empty on first use.
    ZTools::List<ZTools::FitFrontParams::FitData>& GetFrontFitList();
    /// The growth plan, made with its defaults on first use.
    ZTools::GrowthPlan& GetGrowthPlan();
    /// The crack-front template parameters, made with their defaults on first use.
    ZTools::TemplateParams& GetTemplateParams();
    /// Replaces the front-fit list by an empty one.
    void ResetFrontFitList();
    /// Replaces the growth plan by one with its defaults.
    void ResetGrowthPlan();
    /// A new load-step map of the current model and results (empty without a
    /// model) becomes the core's, its result index built; returns it.
    ZTools::LoadStepMap& RebuildLoadStepMap();
    /// The current model, results or inserted flaw becomes a copy of the argument.
    void SetFemModel(const ZTools::FemModel& model);
    void SetFemResults(const ZTools::FemResults& results);
    void SetFlawGeometry(const ZTools::FlawGeometry& flaw);
    /// Empties the computed values of every point of the last crack step;
    /// nothing without a crack step.
    void ClearLastStepResults();
    /// Puts a copy of the uncracked model back as the current model, after a
    /// failed insertion or growth: the flaw, its fronts, its template display
    /// and the results go, the geometry is rebuilt from the uncracked model.
    /// Nothing without an uncracked model.
    void RestoreUncrackedModel();
    /// The solver records the analysis commands keep for the next run: each
    /// stores a copy, replacing the one stored before.
    void SetAnsysOptions(const ZTools::AnsysOutOptions& options);
    void SetAnsysCrackContact(const ZTools::AnsysContactOpts& contact);
    void SetAnsysInitialStrain(const ZTools::AnsysInitialStrainFiles& files);
    void SetAbaqusOptions(const ZTools::AbaqusOutOptions& options);
    void SetAbaqusCrackContact(const ZTools::AbaqusContactOpts& contact);
    void SetNastranOptions(const ZTools::NastranOutOptions& options);
    void SetNastranCrackContact(const ZTools::NastranContactOpts& contact);
    void SetSierraOptions(const ZTools::SierraOutOptions& options);
    void SetTarmekOptions(const ZTools::TarmekOutOptions& options);
    /// Makes sure the model has the load step of a new crack-face traction's
    /// load case (1-based), adding empty steps as needed; the tag tells
    /// whether the step is new ("CFT_new_load_step") or an existing one
    /// ("CFT_added_to_load_step").
    void PrepareCftLoadStep(int loadCase, ZTools::String& tag);
    /// Refuses (165, with the warning) an insertion without the uncracked model.
    void RequireOriginalModel() const;
    /// Meshes the flaw into the current model; 165 when that was cancelled.
    void RemeshOrFail(const ZTools::FlawGeometry& flaw, Z3DCoreStatusHandler* statusHandler);
    /// The largest template radius of the inserted flaw times the factor; 0
    /// when it has no crack front, -1 when no radius is positive.
    double DefaultStepSize(double factor) const;
    /// Makes the default growth plan when there is none and sets the default
    /// step size from the inserted flaw.
    void PrepareGrowthPlan();
    /// The step of a growth whose statement gives none: the default step size
    /// the model holds (a flaw file's, a model database's), else 5 times the
    /// largest template radius of the inserted flaw; 0 or less when there is
    /// neither.
    double DefaultGrowthStep() const;
    /// The step of the extension kind (DIST, CYCLES, TIME, PASSES) that the
    /// growth variables held before hold; 0 when they hold none.
    double EarlierStep(int extendType) const;
    /// New growth variables whose step sizes are 0 (not given) keep the
    /// positive ones held before.
    void KeepEarlierSteps(ZTools::GrowthVariables& variables) const;
    /// Appends the options' anchor node (when the current model has it) to
    /// the flaw's anchor lists.
    void AddUserAnchor(ZTools::FlawGeometry& flaw, const UserFlawOptions& options) const;
    /// Reads a boundary points file: x, y, z and a front flag per line (0
    /// when the line has more than four values). FileReadError names the file
    /// for a line with fewer values.
    void ReadBoundaryPoints(const ZTools::String& fileName, ZTools::List<ZTools::Trivex>& points,
                            ZTools::List<int>& frontFlags);
    /// The same from a stream (the name only for messages); false, changing
    /// nothing, for a line with fewer than four values or a value that is
    /// not finite.
    static bool ReadBoundaryPoints(std::istream& in, const ZTools::String& name, ZTools::List<ZTools::Trivex>& points,
                                   ZTools::List<int>& frontFlags);
    /// Places the quarter-point nodes of the newly opened current model and
    /// keeps a copy of it as the uncracked model with its mesh tools; sets
    /// the mesh-data bit and empties the crack front ids.
    void KeepUncrackedModel();
    /// The same with the copy made already (from the model with its
    /// quarter-point nodes placed).
    void KeepUncrackedModel(std::unique_ptr<ZTools::FemModel> copy);
    /// A new geometry reconstruction of the newly opened current model (from
    /// its facets for the surface-mesh types), with the edge settings and
    /// the user edge lines.
    void BuildOpenedGeometry(bool regionSplit, bool facetWarning);
    /// BuildOpenedGeometry in its two steps: the new reconstruction filled
    /// from the current model, which this step only reads,
    void FillOpenedGeometry(bool regionSplit);
    /// then the edge settings and the user edge lines applied (which mark
    /// the model's nodes) and the reconstruction run.
    void ReconstructOpenedGeometry(bool facetWarning);
    /// The solver wrapper of a model type code; none for a code without one.
    std::unique_ptr<CodeWrapper> MakeWrapper(int code) const;
    /// The same; ExceptionBase 141 naming the type for a code without one.
    std::unique_ptr<CodeWrapper> RequireWrapper(int code) const;
    /// The global model the open read from the deck a merged save is to
    /// read, made the model that save's read of the deck makes, while the
    /// deck is unchanged since: the caller's to take (the core keeps no global
    /// model then). None otherwise; the core keeps its global model, if any,
    /// but no longer as that deck's.
    std::unique_ptr<ZTools::FemModel> TakeGlobalModelOf(const ZTools::String& deckName);
    /// Notes that the global model, handed to OpenMeshModel by a caller that
    /// read it from deckName as the open reads it, had the stamp before that
    /// read and is made a merged save's read of the deck by toWholeDeck, as
    /// the open notes its own read: the save may then take it. Nothing
    /// without a global model or a way to make it so.
    void KeepGlobalDeckRead(const ZTools::String& deckName, const ZTools::Platform::FileStamp& stamp,
                            std::function<void(ZTools::FemModel&)> toWholeDeck);
    /// The global model of an opened database: read with the uncracked
    /// model's solver, its load steps marked on the current model.
    void OpenZdbGlobalModel(const ZTools::String& globalFile, const ZTools::List<ZTools::String>& extraFiles,
                            ZTools::List<ZTools::FileName>& extraNames);
    /// The uncracked model of an opened database (found beside the working
    /// directory when its path does not open), with its cut surface, retained
    /// nodes, quarter points and mesh tools; the flaw's anchors follow it.
    void OpenZdbUncrackedModel(const ZTools::String& origMeshFile, bool retainAutoCut);

    // ---- SIF computation ----

    /// The frame of ComputeSif and ComputeJRings (recorded under the command):
    /// the state checks, the parameters made current, then ComputeSifs.
    void RunSifOperation(const char* command, ZTools::SifCompParams& sifParams, bool throwErrors, bool jRings);
    /// SIFs of every crack front of the model into the latest crack step of
    /// the crack-growth data (made, with a first crack step, when missing),
    /// by the parameters' method; rebuilds the load-step map first. The
    /// parameters may be completed (reference temperature, initial strains)
    /// and become the core's current ones; sets state flag 0x400. Throws
    /// ExceptionBase 152, 155 to 158 for a front that cannot be computed (the
    /// fronts before it keep their results). A model without front templates
    /// only logs a warning.
    void ComputeSifs(ZTools::FemModel& model, const ZTools::FemResults& results, ZTools::SifCompParams& params);
    /// One growth-step computation on the latest crack step (SIFs first when
    /// they are missing): kink angles and extensions. Returns 0 on success, 1
    /// when K reaches the toughness, 2 when nothing grows; 205 to 208 when the
    /// front temperatures cannot be given, 208 also, before anything is
    /// computed, for quasi-static growth without a load list.
    /// A step size of 0 of the extension kind takes the default step and the
    /// growth goes by distance; 178 when there is no default step either.
    /// Without `applyPlan` the core's growth plan does not set the step.
    int ComputeGrowthStep(ZTools::FemModel& model, const ZTools::FemResults& results,
                          ZTools::SifCompParams& sifParams, ZTools::GrowthParams& params,
                          ZTools::GrowthVariables& variables, int planStep, bool applyPlan = true);
    /// Energy release rates by virtual crack closure (first) or virtual crack
    /// extension (variant) of every front; 153 without fronts, 155 for an even
    /// number of elements around a front, 152, 156 or 157 for missing results.
    void ComputeVcctSerr(ZTools::FemModel& model, const ZTools::FemResults& results, ZTools::SifCompParams& params);
    void ComputeVcctSerrVariant(ZTools::FemModel& model, const ZTools::FemResults& results,
                                ZTools::SifCompParams& params);
    /// Electrostatic energy release rates of every front; codes as the energy
    /// release rates, 163 for missing voltages.
    void ComputeElectrostaticErrs(ZTools::FemModel& model, const ZTools::FemResults& results);
    /// Empties the point list of every front of a crack step (-1 the latest).
    void ClearFrontPoints(int crackStep);
    /// Reads an outside analysis's stress (or strain) field and interpolates
    /// it, scaled, at every template node; warns and leaves the table as it
    /// is when its files are missing or unreadable, zero for model type 0.
    void ReadInitialField(const ZTools::SifCompParams::InitialField& field,
                          const ZTools::List<ZTools::TemplateNodes::FrontData>& fronts, bool strains,
                          ZTools::Dict<int, ZTools::ColTensor>& table);
    /// Initial strains of the template nodes from the current results: total
    /// less elastic less thermal strain of load step 1, else the negated
    /// initial strain of the base step, else zero.
    void InitialStrainsFromResults(const ZTools::FemResults& results,
                                   const ZTools::List<ZTools::TemplateNodes::FrontData>& fronts,
                                   ZTools::Dict<int, ZTools::ColTensor>& table);
    /// The frame of the energy-release-rate loops: fronts (153 without), odd
    /// rings around (155), the driver's status to 156, 152, 157 or 163.
    void ComputeEnergyReleaseRates(
        ZTools::FemModel& model,
        const std::function<int(const ZTools::TemplateNodes::FrontData&, int)>& computeFront);

    // ---- Model and geometry writers ----

    /// Writes internal data on request: "material matrices [temperature]"
    /// gives every material's stiffness, compliance and thermal expansion at
    /// the temperature (0 when not a number); any other request an empty
    /// file. 144 without a current model.
    void WriteInternal(const ZTools::String& request, const ZTools::String& fileName);
    /// The crack geometry file of a flaw: its patch corners in ascending
    /// vertex id, then one triangle per patch.
    static std::string CrackGeometryText(const ZTools::FlawGeometry& flaw);

    // ---- Recording of parameter groups (each adds to the call being recorded) ----

    /// Begins "SetUnits" and adds the unit words of the units word.
    void RecordUnits(const ZTools::Units& units);
    /// The crack-face traction temperature group.
    void RecordCftTemp(const ZTools::CftTemperature& temperature);
    /// The template group: only what differs from the defaults.
    void RecordTemplateParams(const ZTools::TemplateParams& params);
    /// The placement group of one flaw.
    void RecordFlawPlacement(const ZTools::FlawOrient& placement);
    /// The placement groups of several flaws, one entry per flaw.
    void RecordMultFlawPlacement(const ZTools::List<ZTools::FlawOrient>& placements);
    /// Symmetry and bi-material settings of a flaw, with its first anchor
    /// node when asked for and the flaw has one.
    void RecordFlawOptions(const ZTools::FlawGeometry& flaw, bool withAnchor);
    /// The same from the options of a user boundary or user mesh flaw.
    void RecordUserFlawOptions(const UserFlawOptions& options);
    /// Bi-material then symmetry settings of the first of several flaws.
    void RecordMultFlawOptions(const ZTools::FlawGeometry& flaw);
    /// The growth variable group.
    void RecordGrowthVariables(const ZTools::GrowthVariables& variables);
    /// The growth parameter group: only what differs from the defaults.
    void RecordGrowthParams(const ZTools::GrowthParams& params);
    /// The front-fit group: per-front lists of the settings that differ from
    /// the registry's fit defaults on any front.
    void RecordFitFrontParams(const ZTools::List<ZTools::FitFrontParams::FitData>& fits);
    /// The fretting parameter names and values, always.
    void RecordFrettingParams(const ZTools::FrettingParams& params);
    /// The growth plan group: what differs, then the stop criteria set.
    void RecordGrowthPlan(const ZTools::GrowthPlan& plan);
    /// The SIF computation group: only what differs from the defaults.
    void RecordSifCompParams(const ZTools::SifCompParams& params);
    /// The SIF history group: only what differs from the defaults.
    void RecordSifHistParams(const ZTools::SifHistParams& params);
    /// The SIF path group: every field.
    void RecordSifPathParams(const ZTools::SifPathParams& params);

    /// Takes already built results as the current results; returns true.
    bool ReadMemResponse(std::unique_ptr<ZTools::FemResults> results);
    /// The node ids of a residual-stress node file: the first field of every
    /// line that has one (a field that is no number reads 0, one out of range
    /// the nearest int).
    static ZTools::List<int> ReadResidualNodeIds(std::istream& in);
    /// Opens the stream on the file for reading; throws BadFilename with the
    /// name when it does not open.
    void OpenInputFile(std::ifstream& in, const ZTools::String& fileName);

    /// Writes the status file, when one is named: the status word and the
    /// message lines, each ending a line, replacing the file whole. A failure
    /// is logged as an error, never thrown.
    void WriteStatusFile(const ZTools::String& statusWord, const ZTools::List<ZTools::String>& messageLines);
    /// Puts the source in the target's place (replacing it) and removes the
    /// source. Throws BadFilename with the target when the target cannot be
    /// written; a source that cannot be removed is logged.
    static void MoveFileReplacing(const ZTools::String& source, const ZTools::String& target);
    /// The status word of a batch exit code: 0 "SUCCESS", 1 "ERROR_FILE_FORMAT",
    /// 2 "ERROR_FILE_NAME", 3 "ERROR_PARAMETER", 4 "ERROR_PARSE",
    /// 5 "ERROR_STATUS"; empty for any other code.
    static const char* StatusWord(int exitCode);
    /// Asks on the console to press ENTER once the volume mesh has been made
    /// outside, and waits for a line end on standard input.
    static void WaitForVolumeMesh();
    /// Records the word of a model type code under "model_type"; a code
    /// without a word is not recorded.
    void RecordModelType(int code);

    // ---- Model operations the core's operations share ----

    /// Marks the nodes of retainedNodes that the model has "Retain" = "yes";
    /// "AUTO_CUT_SURF" gets "retain_auto_cut_surf" and, with retainAutoCut,
    /// its nodes are marked too.
    void FlagRetainedNodes(ZTools::FemModel& model, bool retainAutoCut);
    /// retainedNodes becomes the ids of the current model's nodes marked "Retain".
    void RefreshRetainedNodes();
    /// The current model's nodes marked "Retain" (any value), in node-table order.
    ZTools::List<int> RetainedNodes() const;
    /// Moves the "Retain" marks of both models from the old ids to the new
    /// ones and rebuilds the reconstruction; nothing without both models.
    void SetRetainedNodes(const ZTools::List<int>& oldIds, const ZTools::List<int>& newIds);
    /// A new geometry reconstruction of the current model's surface, with the
    /// edge settings and the user edge lines.
    void RebuildGeomRecon();
    /// What RebuildGeomRecon makes the reconstruction with: one region per
    /// section type and material for the analysis codes 2 and 16, else one
    /// per property; the edge settings. Made beside other work only without
    /// user edge lines, whose marks go into the reconstruction's input.
    GeomReconSettings ReconSettings() const;
    /// Marks the current model's nodes near the user edge lines (point pairs)
    /// "UEdge" and flags them 2 in the reconstruction's node flags.
    void MarkUserEdgeNodes(const ZTools::List<ZTools::Trivex>& points, const ZTools::List<bool>& infiniteExtent,
                           const ZTools::List<double>& tolerances);
    /// Maps the uncracked model's conditions onto the current (re-meshed)
    /// model; a symmetry crack's faces receive none. Nothing without the
    /// uncracked model and its mesh tool.
    void TransferBoundaryConditions(bool symmetryCrack);
    /// The same, taking the face uses of the uncracked model's node sets
    /// made ahead (MapBc::ClassifyAllFaces) instead of making them again.
    void TransferBoundaryConditions(bool symmetryCrack, std::vector<ZTools::NodeSetFaceUses>&& facesAhead);
    /// Records on the last crack step how it was extended, and trims the
    /// per-front multipliers and radii to its fronts.
    void RecordStepExtensionType();
    /// Keeps a mesh tool over the current model and the results.
    void KeepPrevMeshTool(ZTools::FemResults& results);
    /// The same over the current results; false without a model.
    bool KeepPrevMeshTool();
    /// A load-step map with the model's load steps (base step 0 left out),
    /// labelled "Load Step %d", with the results' sub-step ranges when given.
    static std::unique_ptr<ZTools::LoadStepMap> MakeLoadStepMap(const ZTools::FemModel& model,
                                                                const ZTools::FemResults* results);
    static std::unique_ptr<ZTools::LoadStepMap> MakeLoadStepMap(const ZTools::FemModel& model,
                                                                const ZTools::FemResults& results);
    /// The NASTRAN load set id of a load step of the current model (index
    /// checked by the caller); one is given out when needed.
    int LoadSetId(int loadStep);
    /// One above every load set id the current model's load steps use.
    int NextLoadSetId() const;
    /// The mesher's progress callback: hands its events to the status handler
    /// given as data (volume regions counted from 1); other events are dropped.
    static void ForwardMeshProgress(int type, int value, void* data);
    /// A search tree over the reconstruction's outer surface patches.
    static std::unique_ptr<ZTools::SearchTreeSpline> MakeEdgeSearchTree(const ZTools::GeomRecon& recon);
    /// Starts (or restarts) crack step `step` with the fronts of the model's
    /// front templates.
    void BeginCrackStepFronts(const ZTools::FemModel& model, const ZTools::TemplateParams& params, int step);

    // ---- Re-meshing ----

    /// Meshes the flaw into the current model (a fresh copy of the uncracked
    /// model): the new model replaces it with its conditions transferred and
    /// the core keeps copies of the flaw and its template parameters. False
    /// when the user cancelled; mesher failures are core errors. A caller that
    /// rebuilds the geometry reconstruction after a success says so
    /// (rebuildsGeometry): the reconstruction of the replaced model is then
    /// let go as soon as the new model takes its place, before the conditions
    /// are carried over, which is when a large model's insertion holds most.
    bool InsertAndMesh(const ZTools::FlawGeometry& flaw, Z3DCoreStatusHandler* statusHandler,
                       bool rebuildsGeometry = false);
    /// The meshing step of InsertAndMesh with ANSYS or ABAQUS as the volume
    /// mesher: the region surfaces are written as "surface_mesh.cdb" or
    /// ".inp", the program (the one of the user's settings) is run on each or,
    /// with WriteFilesOnly, its command printed and ENTER awaited, and each
    /// "volume_mesh_from_surface_mesh" deck read back into the region. False
    /// when the user cancelled or a surface deck cannot be written;
    /// BadFilename for a volume deck that does not open, error 174 for one
    /// without tetrahedra or volumes the mesher cannot take.
    bool MeshVolumesOutside(Msh3D::CrackRegion3D& region, const Msh3D::Flaw& flaw, bool crack,
                            const Msh3D::MeshParams& params);
    /// Recreates the front template node sets of a model read from a model
    /// database; false (nothing more done) when they cannot be made to agree.
    bool RestoreFrontTemplateSets(ZTools::List<ZTools::TemplateNodes::FrontData>& templates,
                                  const ZTools::TemplateNodeCoords& coordinates, ZTools::FemModel& model);
    /// The standard-template samples of one front with their positions and
    /// displacements; an empty record (and a warning) when the template does
    /// not have the standard template's shape.
    void CollectStdTemplateSamples(const ZTools::TemplateNodes::FrontData& front, const ZTools::FemModel& model,
                                   const ZTools::FemResults* results, ZTools::StdTemplateData& record);
    /// Appends the load-step descriptions of a newly opened model (and its
    /// global model) to the analysis metadata, one per load step number.
    void BuildLoadStepDescriptions(const ZTools::FemModel& model, const ZTools::FemModel* global);
    /// Writes the grown flaw file when named, puts a fresh copy of the
    /// uncracked model in place and meshes the flaw into it; false (with a
    /// warning) when the insertion was cancelled.
    bool RemeshGrownFlaw(const ZTools::FlawGeometry& grown, Z3DCoreStatusHandler* statusHandler,
                         const ZTools::String& flawFile);

    // ---- Life integration, end-of-step check and growth status ----

    /// Integrates the life from crack step n to n + 1 (n < 0: the last
    /// interval) from the counts summed over the steps before, and stores the
    /// step's cycles, time, fraction and passes in step n + 1. Returns the
    /// integrator's stop code (2 when there is nothing to integrate).
    std::uint32_t IntegrateCycles(int step, ZTools::IntegrationData& result);
    /// The end-of-step check of automatic growth: marks how the last crack
    /// step was extended, integrates its life and tests the plan's limits.
    /// True to stop, with the stop bits written.
    bool CheckGrowthStep(int& stopBits);
    /// The stop decision of the end-of-step check from the integrator's code
    /// and the totals reached: the crack step's stop reason, then the plan's
    /// cycle and time limits (time tested last). True to stop, with the bits.
    static bool StepStopDecision(std::uint32_t code, double totalCycles, double totalTime,
                                 const ZTools::GrowthPlan* plan, ZTools::CrackStep& step, int& stopBits);
    /// Writes the predicted growth per pass of every schedule event, one
    /// column per event in depth-first order, one row per front point.
    void WriteGrowthRateTable(const ZTools::String& fileName, int step);
    /// Sets the growth status from the step prediction and writes the table
    /// that explains it point by point when a file is named.
    void WriteGrowthStatusTable(const ZTools::String& fileName, int step, bool debug);
    /// The single-crystal check: does growth on a slip system outrun mode-I
    /// growth by more than the factor lambda anywhere on the first front?
    void CheckSxGrowthStatus(const ZTools::String& fileName, int step, double lambda);
    /// Writes the growth parameters and the SIFs and temperatures of one
    /// front point (step -1 the latest); a point that does not exist warns
    /// and leaves the file empty, a file that does not open is told on
    /// standard error.
    virtual void DebugDumpGrowthData(const ZTools::String& fileName, int step, int front, int point);
    /// The front fitter of the inserted flaw: per front its points, the
    /// crack surface's normal at each and its segments, over the growth data.
    std::unique_ptr<ZTools::FlawFront> MakeFrontFitter();
    /// Whether the growth parameters hold a second growth-rate model, the
    /// one the single-crystal check compares with.
    bool HasAlternateGrowthRate() const;
    /// Whether the first point of the first front of the last crack step
    /// carries SIFs (what the growth and fatigue writers need).
    bool GrowthDataHasSifs() const;
    /// Whether the last point of the last front of the step carries SIFs.
    bool StepHasSifs(int step) const;
    /// Computes the SIFs of the current model when the step lacks them.
    void EnsureStepSifs(int step);
    /// A material evaluator over the current FE model; none without a model.
    std::unique_ptr<ZTools::ModelMaterials> MakeModelMaterials() const;

    // ---- Automatic growth ----

    /// The growth step driver: analyses the start step when it has no
    /// results, computes its SIFs, then fits, grows, re-meshes, analyses and
    /// checks one growth step after the other until a stop criterion holds.
    /// Returns the stop bits (0 at once without a flaw). The caller has made
    /// RefuseGrowthRun's checks before it changed any record.
    int RunGrowthSteps(const ZTools::String& fileBase, const ZTools::String& globalFile, CodeWrapper& wrapper,
                       ZTools::AnalysisOptions& options, int startStep, int stepLimit,
                       Z3DCoreStatusHandler* statusHandler, Z3DCoreGrowthStatus* status, bool checkFit);
    /// The crack-face set-ups and the solver run of one growth step; the
    /// results replace the core's.
    void AnalyseGrowthStep(const ZTools::String& fileBase, const ZTools::String& globalFile, CodeWrapper& wrapper,
                           ZTools::AnalysisOptions& options, int step, int startStep, Z3DCoreGrowthStatus* status,
                           int timerLevel);
    /// The SIFs of the current model and results into the latest crack step;
    /// 151 without a model, 152 without results.
    void ComputeCurrentSifs();
    /// Saves the model database of a growth step whole; BadFilename when it
    /// cannot be written.
    void SaveStepDatabase(const ZTools::String& fileName);
    /// Starts fitting over (default records, front multipliers 1) when the
    /// last crack step's fronts split or lost a front.
    void ResetFitForChangedFronts();
    /// Scales the first template radius of the growth by the factor (below 1:
    /// shrinks it) and warns with the radius before and after and the reason.
    void ShrinkTemplateRadius(double factor, const char* reason);
    /// The flaw file name (without ".crk") of a growth step.
    ZTools::String GrowthFlawFile(const ZTools::String& fileBase, int step) const;
    /// The growth of the next step and the fit of the new fronts with their
    /// adjustments to the model surface; false when no front grows.
    bool CheckFit(ZTools::FemModel& model, const ZTools::FemResults& results, ZTools::SifCompParams& sifParams,
                  ZTools::GrowthParams& params, ZTools::GrowthVariables& variables,
                  ZTools::List<ZTools::FitFrontParams::FitData>& fitData, int step, bool checkFit);
    /// The state a growth step needs: 151 without a model, 152 without
    /// results, 182 (after a warning) without growth parameters.
    void RequireGrowthState(const char* operation) const;
    /// Quasi-static growth without a load list: 208 after a warning naming
    /// the list. Its K would be 0 at every point, so nothing could grow.
    static void RequireQuasiStaticLoads(const ZTools::GrowthParams& params);
    /// Begins the recorded call of a growth operation with its groups and its
    /// file name (without extension, when given).
    void RecordGrowthCall(const char* name, const ZTools::SifCompParams& sifParams,
                          const ZTools::GrowthVariables& variables, const ZTools::TemplateParams& templates,
                          const ZTools::List<ZTools::FitFrontParams::FitData>& fitData, const ZTools::String& fileName);
    /// One fit status per fitted front against the model surface.
    ZTools::List<int> ClassifyFrontFits(const ZTools::FlawFront& fitter,
                                        const ZTools::List<ZTools::FitFrontParams::FitData>& fits,
                                        const ZTools::List<bool>& closed, bool planar,
                                        const ZTools::GrowthParams& params) const;
    /// 6 (outside), 3 (inside) or 2 (spanning) for the new points moved by the factor.
    int ClassifySpanning(const ZTools::FlawFront& fitter, const ZTools::FitFrontParams::FitData& fit,
                         const ZTools::List<ZTools::Trivex>& basePoints, const ZTools::List<ZTools::Trivex>& newPoints,
                         double factor) const;
    /// The adjustments of the fits by their statuses: refit of kinked fronts,
    /// extension, template radius, extrapolation and proximity refinement.
    void AdjustFits(ZTools::FlawFront& fitter, ZTools::List<ZTools::FitFrontParams::FitData>& fits,
                    const ZTools::List<bool>& closed, bool planar, const ZTools::GrowthParams& params,
                    ZTools::List<ZTools::List<ZTools::Trivex>>& newPoints,
                    ZTools::List<ZTools::List<ZTools::Trivex>>& basePoints,
                    ZTools::List<ZTools::List<double>>& extensions);

    // ---- Crack-front propagation ----

    /// Grows every front of the core's flaw (by propagation, or from the
    /// fronts read into the last crack step), writes the grown flaw to the
    /// flaw file's ".crk" when named and re-meshes it into a fresh copy of the
    /// uncracked model. Throws 178 or 179 when no grown flaw could be made.
    void GrowAndRemesh(bool readFromFile, Z3DCoreStatusHandler* statusHandler, const ZTools::String& flawFile);
    /// The same with fronts merged as the description says; it receives the
    /// map from old to new front index.
    void GrowMergeAndRemesh(Z3DCoreStatusHandler* statusHandler, FrontMergeDescription& merge,
                            const ZTools::List<double>& radii, const ZTools::String& flawFile);
    /// The flaw grown to the fitted fronts of the last crack step; null (with
    /// a warning) when it cannot be grown; throws 181 when no front grew.
    std::unique_ptr<ZTools::FlawGeometry> PropagateFronts(const ZTools::FlawGeometry& flaw);
    /// The flaw with the merge description's fronts grown into one.
    std::unique_ptr<ZTools::FlawGeometry> PropagateAndMergeFronts(const ZTools::FlawGeometry& flaw,
                                                                  FrontMergeDescription& merge,
                                                                  const ZTools::List<double>& radii);
    /// The flaw grown to the fronts read into the last crack step.
    std::unique_ptr<ZTools::FlawGeometry> ReadGrowthFronts(const ZTools::FlawGeometry& flaw);
    /// A search tree over the current model's own outer surface: its mesh
    /// reconstructed with the crack closed (the nodes of the two crack faces
    /// on one point taken as one).
    std::unique_ptr<ZTools::SearchTreeSpline> GrowthSurfaceTree();
    /// The template flaw placed into the model; a through or centre crack
    /// whose front ends on a face of the uncracked part reaches past it.
    std::unique_ptr<ZTools::FlawGeometry> PlaceOnPart(const ZTools::FlawGeometry& flaw,
                                                      const ZTools::FlawOrient& placement);
    /// Absolute template radii for a grown flaw; templates off without fronts.
    static void PrepareFlawTemplateForGrowth(ZTools::FlawGeometry& flaw);

    // ---- Crack-face traction loads ----
    //
    // A face record (ZTools::ResidElemTract) carries: firstId the element id,
    // secondId the local face, nodeIds the face's nodes in face order, points
    // their positions, values one pressure per sampled node, extraPoints one
    // traction per node, morePoints the second tractions of a modal outside
    // analysis, flag whether the face lies on the crack's main side.

    /// Writes one traction (or one time step of it) into a load step of the
    /// current model: a pressure (28) or traction (29) on a new "cft_surf"
    /// surface set and its consistent nodal forces as three FORCE conditions
    /// on "CFT_nodes".
    void AddCftLoads(int loadStep, int bcType, const ZTools::List<ZTools::ResidElemTract>& faces,
                     const ZTools::String& amplitude, int nasSid, bool firstTractions, int numTimeSteps,
                     int timeStep, double time, bool compositeTets);
    /// An element's nodes on a local face in its class's face order; empty
    /// for a missing element, a kind other than the volume kinds 0 to 7 or a
    /// face the class lacks.
    static ZTools::List<int> CrackFaceNodeIds(const ZTools::FemModel& model, int elemId, int localFace);
    /// Turns the traction list into loads of the current model's load steps;
    /// an empty list changes nothing.
    void ApplyCrackTractions(bool compositeTets);
    /// Marks the model for crack-face contact (and the SIF parameters).
    void EnableCrackFaceContact();
    /// Deletes the traction conditions of one load step; the others stay
    /// with their factors.
    void ClearCftLoads(int loadStep);
    /// True when the file opens as named, or (name replaced) as its file-name
    /// part in the working directory.
    bool FindFile(ZTools::String& name) const;
    /// Marks a load step as made for a traction and gives its load set id.
    void PrepareCftLoadStep(int loadStep, const ZTools::String& label, const ZTools::CftTemperature& temperature,
                            int& loadSetId);
    /// The treated-surface data of a surface-treatment traction, from the
    /// faces it names on the uncracked model.
    void PrepareSurfTreatTraction(ZTools::SurfTreatCrackTraction& traction, const ZTools::FemModel& uncracked);
    void ApplyConstantTraction(const ZTools::ConstantCrackTraction& traction, bool compositeTets);
    void ApplyPressureDistribution(ZTools::CrackTraction& traction, bool compositeTets);
    void ApplyPolynomialTraction(const ZTools::Polynomial1DCrackTraction& traction, bool compositeTets);
    void ApplyExternalTraction(const ZTools::ExternalCrackTraction& traction, const ZTools::FemModel& outsideModel,
                               ZTools::FemResults* outsideResults, bool compositeTets);
    /// Tractions −σ·n of an outside stress analysis at every crack face of
    /// the current model; empty (with a warning) when they cannot be made.
    ZTools::List<ZTools::ResidElemTract> TractionsFromStress(const ZTools::ExternalCrackTraction& traction,
                                                             const ZTools::FemModel& outsideModel,
                                                             ZTools::FemResults* outsideResults, int substep);
    /// Writes the outside results' temperatures of a step into load step i
    /// of the target model (cache entries under both names needed).
    void ApplyCftTemperatures(const ZTools::String& meshName, const ZTools::String& resultsName, int outsideStep,
                              int outsideSubstep, int loadStep, ZTools::FemModel& target) override;
    /// Copies the first temperature condition of a load step of a cached
    /// temperature mesh into load step i of the target model.
    void ApplyMeshFileTemperatures(int loadStep, ZTools::FemModel& target, int fileLoadStep,
                                   const ZTools::String& fileName) override;

    // ---- Result tables ----
    //
    // Each writes one table of one crack front of one crack step: a header
    // line, a units line when a label after the first is not empty, one row
    // per front point; values converted to the display units and written
    // with 12 significant digits. A negative step or front index counts from
    // the end; load step N+1 sums the load steps; sub-step -1 is the final
    // one, -2 the final one in one column set, -3 every sub-step.

    /// The flag word of a request's words and the separator the last of
    /// SPACE, TAB and COMMA chooses (a blank without any).
    static int TableFlagWord(const ZTools::List<WriteSifFlags>& words, char& separator);
    void WriteSifTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep, char separator,
                       int flags, const ZTools::Units& fromUnits, const ZTools::Units& toUnits);
    void WriteCodTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep, char separator,
                       int flags, const ZTools::Units& fromUnits, const ZTools::Units& toUnits);
    void WriteEpjTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep, char separator,
                       int flags, const ZTools::Units& fromUnits, const ZTools::Units& toUnits);
    void WriteElectrostaticErrTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep,
                                    char separator, int flags, const ZTools::Units& fromUnits,
                                    const ZTools::Units& toUnits);

    /// Resolved shear SIFs of the twelve cubic slip systems along a front
    /// (slip mode 0 the larger of both senses, 1 forward, 2 reverse).
    void WriteResolvedSifTable(std::ostream& out, int slipMode, int crackStep, int frontIndex, int loadStep,
                               int subStep, char separator, int flags, const ZTools::Units& fromUnits,
                               const ZTools::Units& toUnits);
    /// The direction of largest resolved shear in every slip plane along a front.
    void WriteResolvedMaxDirTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep,
                                  char separator, int flags, const ZTools::Units& fromUnits,
                                  const ZTools::Units& toUnits);
    /// The same two along a SIF path (one row per entry, by path length).
    void WriteResolvedSifPathTable(std::ostream& out, int slipMode, const ZTools::SifPath& path, int loadStep,
                                   int materialId, char separator, int flags, const ZTools::Units& fromUnits,
                                   const ZTools::Units& toUnits);
    void WriteResolvedMaxDirPathTable(std::ostream& out, const ZTools::SifPath& path, int loadStep,
                                      int materialId, char separator, int flags, const ZTools::Units& fromUnits,
                                      const ZTools::Units& toUnits);

    /// Computes the SIFs of the latest crack step with the parameters, which
    /// become the current ones (151 or 152 without model or results).
    void RecomputeForTable(const ZTools::SifCompParams& sifParams);
    /// The frame of the table writers without recomputation: the status text
    /// of the kind, the recording under the command, the refusal code without
    /// data, then the tables into the file, one per crack step with ALL_STEPS
    /// (each after its "Crack Step: i" line and before an empty line).
    void WriteSifTables(const char* command, const char* kind, bool hasData, int refusal, bool substepFromZero,
                        const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                        const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                        const ZTools::Units& displayUnits,
                        void (Z3DCore::*table)(std::ostream&, int, int, int, int, char, int, const ZTools::Units&,
                                               const ZTools::Units&));
    /// The resolved tables the MAX, FWD and REV bits choose, in that order,
    /// titled when more than one is chosen.
    static void WriteResolvedDirections(std::ostream& out, int word, const std::function<void(int)>& table);

    // ---- SIF paths and histories ----

    /// "NUM_STEPS: " and the point pairing of the leading crack steps that
    /// carry SIFs. Throws StepIntegrator::MissingData.
    std::string StepPairingText();
    /// The SIF path table of the columns switched on (indexed by
    /// WriteSifPathFlags) for one load step and sub-step.
    std::string SifPathTable(const ZTools::SifPath& path, int loadStep, int loadSubstep, const bool* on,
                             char separator, const ZTools::Units& from, const ZTools::Units& to);
    /// The SIF history table of the columns switched on (indexed by
    /// WriteSifHistFlags), unconverted.
    static std::string SifHistoryTable(const ZTools::SifPath& history, const bool* on, char separator);
    /// The resolved shear tables along a path (the maximum direction only, or
    /// the directions the flags choose); 192 for a path of fewer than two entries.
    void WriteResolvedPath(const char* operation, const ZTools::String& fileName, int loadStep, int frontMatId,
                           const ZTools::SifPathParams& pathParams, const ZTools::List<WriteResolvedFlags>& flags,
                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits, bool maxDir);

    // ---- DARWIN side files ----

    /// Writes the flaw geometry file (when named) and the K-value file (when
    /// named) for the outside probabilistic code, each replacing its target
    /// whole. BadFilename with the name of what could not be read or written.
    void WriteDarwinFiles(const ZTools::String& kvaFileName, const ZTools::String& geometryFileName);
    /// The history count, then per history entry its number (each entry's
    /// model database must open).
    void WriteFlawGeometryFile(std::ostream& out);
    /// Per crack step its line and its LOADSTEPS, RESIDUAL and HCF blocks.
    void WriteKvaTables(std::ostream& out);
    /// One kind's block of a crack step (kind 1 LOADSTEPS, 2 RESIDUAL, 3 HCF;
    /// kinds holds the kind of load step i + 1 at i).
    void WriteKvaBlock(std::ostream& out, int crackStep, double kScale, int kind, const ZTools::List<int>& kinds);
    /// A file a statement is about to write, named by the statement's
    /// parameter. A deck of the current model may take the place of the
    /// model's own mesh file (ModelDeck), a results file that of its results
    /// (Results), a model database that of the database the model was opened
    /// from or last saved to (Database); any other file replaces none.
    struct FileTarget {
        enum Kind { Other, ModelDeck, Results, Database };
        const char* parameter;
        ZTools::String name;
        Kind kind = Other;
    };
    /// Refuses, before anything is written, a statement that would write over
    /// a file the run still needs: one the open model was read from or still
    /// refers to (its uncracked deck and the files that deck includes, the
    /// global model's deck and load-step files, its mesh, its results, its
    /// database; the last three only where the kind allows, and none of them
    /// when keepModelFiles is false because the statement replaces the open
    /// model), one of the needed files kept with KeepNeededFile (the scripts
    /// being played always, the files an earlier statement read unless the
    /// model is being replaced), one of the statement's own inputs, a folder,
    /// or the same file twice: code 210 naming the parameter, both files and
    /// what the replaced one is. Names compare as the files they stand for
    /// (links, "./", "../", hard links), not as text; empty names are skipped.
    /// Every writer of the core and every written file parameter of a batch
    /// statement passes here before anything is written.
    void RefuseFileTargets(const ZTools::List<FileTarget>& targets,
                           const ZTools::List<FileTarget>& inputs = ZTools::List<FileTarget>(),
                           bool keepModelFiles = true) const;
    /// The files a run of the solver writes: the file itself, the deck of its
    /// base name with its solver's extension, the merged deck of that name
    /// with "_full" when the run merges, the results file and the solver's
    /// listings named from the job (Results, each with the ".old" an earlier
    /// one is moved to), and the database of that base name; each once.
    static ZTools::List<FileTarget> RunFileTargets(const ZTools::String& fileName, int modelType, bool merging);
    /// RefuseFileTargets of the files the growth run of the file base writes
    /// for one step, under AutoGrowth's file_name: the step's run files
    /// (RunFileTargets) and, for a step that grows the crack (grown), its
    /// flaw and front files. The files of a grown step belong to a new model,
    /// so none of them may take the place of a file of the open model.
    void RefuseGrowthRunStepFiles(const ZTools::String& fileBase, int modelType, bool merging, int step,
                                  bool grown) const;
    /// The checks of a growth run before it changes anything (none without
    /// a flaw): the files of the start step and of the steps a limit names
    /// (RefuseGrowthRunStepFiles), and a solver command that names the job
    /// of the first step it runs (CodeWrapper::RequireStepJob).
    void RefuseGrowthRun(const ZTools::String& fileBase, const ZTools::String& globalFile, int modelType,
                         const ZTools::String& command, int startStep, int stepLimit) const;
    /// Whether a subcritical growth run adds the load schedule's external
    /// crack-face tractions, which the start step must then be analysed with.
    bool AddsExternalTractions() const;
    /// Whether the growth run's start step has its results: results of this
    /// mesh, and no external tractions to add.
    bool GrowthStartHasResults() const;
    /// RefuseFileTargets of the files a growth step writes under the name a
    /// parameter gives (its ".frt" front file and ".crk" flaw file); nothing
    /// for an empty name.
    void RefuseGrowthStepFiles(const char* parameter, const ZTools::String& name) const;
    /// Keeps a file the run still needs under the key (a later file of the
    /// same key takes its place; an empty name drops the key): `what` says
    /// what the file is in a refusal. A file of the model (modelFile) is
    /// needed while that model is open; any other while the run lasts.
    void KeepNeededFile(const ZTools::String& key, const ZTools::String& name, const ZTools::String& what,
                        bool modelFile);
    /// As KeepNeededFile, for the files of a list kept under one key.
    void KeepNeededFiles(const ZTools::String& key, const ZTools::List<ZTools::String>& names,
                         const ZTools::String& what, bool modelFile);
    /// Forgets the files of the model kept with KeepNeededFile.
    void DropModelNeededFiles();
    /// Replaces the file whole by the text: a temporary file of its own name
    /// beside it, synced, then renamed; BadFilename with the target on failure,
    /// the old file then as it was and no temporary file left.
    static void SaveFileWhole(const ZTools::String& fileName, const std::string& text);
    /// Writes the text, synced, to a new temporary file beside the target and
    /// returns its name; BadFilename with the target when it cannot be
    /// written (nothing is then left behind).
    static ZTools::String WriteTemporaryBeside(const ZTools::String& fileName, const std::string& text);
    /// Puts a temporary file of WriteTemporaryBeside in the target's place;
    /// BadFilename with the target when it cannot (the temporary file is
    /// then removed and the target stays as it was).
    static void ReplaceByTemporary(const ZTools::String& temporary, const ZTools::String& fileName);

    // ---- K-derivative data file ----

    /// Writes the cracked model (merged into the global model when the
    /// analysis metadata names one), its displacements, materials, elements,
    /// prescribed displacements and crack-front template node lists. Refuses
    /// before writing: 145 without results, 147 for an element other than
    /// the quadratic solids; FileReadError for a global file that gives no model.
    void WriteKDerivFile(std::ostream& out);

    // ---- Model database ----

    /// Writes the meta section (the database's first section).
    void WriteZdbMeta(std::ostream& out);
    /// Reads the meta section from the start of the stream (see the file's
    /// layout); the caller's name and extra files replace the file's when
    /// given. Throws ExceptionBase 148 or 149, or the line reader's error.
    void ReadZdbMeta(std::istream& in, const ZTools::String& origName,
                     const ZTools::List<ZTools::FileName>& extraFiles, ZTools::String& version, bool& symmetryFound,
                     ZTools::String& symmetryName, int& symmetrySurfSet);
    /// Writes every section of a save; the stream is checked once written
    /// (BadFilename with the database name when it failed).
    void WriteZdbSections(std::ostream& out, const ZTools::String& fileName, const ZTools::AnalysisMeta& meta);
    /// The same into the file itself, replacing it whole or not at all.
    void WriteZdbSections(const ZTools::String& fileName, const ZTools::AnalysisMeta& meta) override;
    /// Reads a database's sections into the core (the meshes aside).
    /// FileReadError with the database name on a section's failure; 148 for
    /// an unknown section, 150 for a file without meta section.
    void ReadZdbSections(std::istream& in, const ZTools::String& fileName);
    /// The same for a database read with the caller's original model name
    /// and extra files (see ReadZdbMeta).
    void ReadZdbSections(std::istream& in, const ZTools::String& fileName, const ZTools::String& origName,
                         const ZTools::List<ZTools::FileName>& extraFiles);
    static void WriteSubmodelMap(std::ostream& out, const ZTools::Dict<int, int>& map, const ZTools::String& name);
    static void ReadSubmodelMap(ZTools::FileIterator& in, ZTools::Dict<int, int>& map);

    /// Returns the analysis state to that of a new core: no model, flaw,
    /// results or model records, state flags 0, crack step -1, meshing
    /// parameters reloaded, edge parameters from the defaults registry.
    void ResetAnalysisState();
    /// The state CloseModel clears: the analysis state and everything
    /// computed on the model or set for it; the run's settings stay.
    void ForgetModel();
    /// What an open clears before it reads: over an open model the state
    /// CloseModel clears, else the analysis state.
    void ClearForOpen();
    /// Enters the thirty parameter defaults of the shared parameter groups.
    void registerParameterDefaults();

    // ---- Data ----
    //
    // The state a solver run shares with the wrappers (model, flaw, templates,
    // crack-growth data, run meta, outside analyses, submodel maps) is the
    // WrapperState base.

    /// Defaults of the shared parameter groups by "Group.name".
    ZTools::Dict<ZTools::String, ZclBinding> parameterDefaults;
    ZTools::String buildNumber;
    ZTools::String buildDate;
    std::unique_ptr<ZTools::AbaqusOutOptions> abaqusOptions;
    std::unique_ptr<ZTools::AbaqusContactOpts> abaqusCfcParams;
    std::unique_ptr<ZTools::AnsysOutOptions> ansysOptions;
    std::unique_ptr<ZTools::AnsysContactOpts> ansysCfcParams;
    std::unique_ptr<ZTools::AnsysInitialStrain> ansysInitialStrain;
    ZTools::Units displayUnits;
    ZTools::Units femUnits;
    std::unique_ptr<ZTools::GrowthParams> growthParams;
    std::unique_ptr<ZTools::GrowthPlan> growthPlan;
    /// 0 NORMAL, 1 CRITICAL, 2 THRESHOLD, 3 FAILED, 4 SX_TRANSITION.
    int growthStatus = 0;
    std::unique_ptr<ZTools::GrowthVariables> growthVariables;
    /// Index into the crack-growth data; -1 when there is none.
    int currentCrackStep = -1;
    std::uint32_t lastIntegrationStatus = 0;
    double lastIntegrationResults[7] = {};
    std::unique_ptr<ZTools::LoadStepMap> loadStepMap;
    std::unique_ptr<ZTools::NastranOutOptions> nastranOptions;
    std::unique_ptr<ZTools::NastranContactOpts> nastranCfcParams;
    std::unique_ptr<ZTools::TarmekOutOptions> tarmekOptions;
    std::unique_ptr<ZTools::SierraOutOptions> sierraOptions;
    std::unique_ptr<ZTools::SifCompParams> sifCompParams;
    std::unique_ptr<ZTools::SifHistParams> sifHistParams;
    std::unique_ptr<ZTools::SifPath> sifPathData;
    int growthStopReasons = 0;
    std::unique_ptr<ZTools::List<ZTools::FitFrontParams::FitData>> fitFrontData;
    std::unique_ptr<ZTools::CrackFrontIds> crackFrontIds;
    std::unique_ptr<ZTools::CrackTractionList> crackTractions;
    std::optional<double> defStepSize;
    ZTools::EdgeExtractParams edgeExtractParams;
    ZTools::List<ZTools::FileName> extraModelFiles;
    std::unique_ptr<ZTools::FemModel> globalModel;
    /// The deck globalModel was read from, its stamp before that read and
    /// what makes the model the very model a merge reads from the deck; empty
    /// when the model cannot be made so, or is no longer as read.
    struct GlobalDeckRead {
        ZTools::String name;
        ZTools::Platform::FileStamp stamp;
        std::function<void(ZTools::FemModel&)> toWholeDeck;
    };
    std::optional<GlobalDeckRead> globalDeckRead;
    /// StateFlag bits.
    int stateFlags = 0;
    std::unique_ptr<FrettingState> frettingParams;
    std::unique_ptr<ZTools::GeomRecon> geomRecon;
    ZTools::HistorySummary historySummary;
    /// Model type code of the current model's input.
    int modelType = 0;
    std::unique_ptr<ZTools::LoadSchedule> loadSchedule;
    ZTools::String modelFileName;
    /// Regions where no crack may be inserted.
    ZTools::List<int> noCrackRegions;
    std::unique_ptr<ZTools::FemModel> origModel;
    std::unique_ptr<ZTools::GeomRecon> origGeomRecon;
    /// Built from origModel when first asked for.
    DeferredMeshTools origMeshTools;
    ZTools::String origModelName;
    int origModelType = 0;
    /// The database the open model was opened from or last saved to, as named.
    ZTools::String databaseFile;
    /// The files kept with KeepNeededFile.
    struct NeededFile {
        ZTools::String key;
        ZTools::String name;
        ZTools::String what;
        bool modelFile = false;
    };
    ZTools::List<NeededFile> neededFiles;
    /// Mesh tools kept for result transfer.
    std::unique_ptr<ZTools::MeshTools> meshTools2;
    bool recording = false;
    Recorder recorder;
    ZTools::List<int> retainedNodes;
    std::unique_ptr<ZTools::FemResults> femResults;
    /// The results the core holds (femResults and the analysis record's
    /// results file) are of the mesh before the model's last remesh: an
    /// insertion or growth step since, with no analysis of the new mesh that
    /// succeeded. A save then keeps them out of the model's database.
    bool resultsOfEarlierMesh = false;
    ZTools::String statusFileName;
    ZTools::String sessionLogName;
    /// The user edge lines of SetEdgeParameters: segment end points in
    /// pairs, one infinite-extent flag and one tolerance per segment.
    ZTools::List<ZTools::Trivex> retainLines;
    ZTools::List<bool> retainInfiniteExtent;
    ZTools::List<double> retainTolerance;
    std::unique_ptr<ZTools::DisplayTemplate> displayTemplate;
    /// The automatic-growth step under way; names the step files.
    int lastGrowthStep = 0;
    int oldRetainFlags = 0;
    Msh3D::MeshParams meshParams;
    /// The model database header is "Z3D_V" and this text.
    ZTools::String zdbVersion;
    std::unique_ptr<Z3DCoreViewMngrWrapper> viewWrapper;
    /// What the last database read held for the opening of its meshes: the
    /// writing program's version text, the stored front templates with
    /// their node positions and the crack-face node pairs.
    ZTools::String zdbFileVersion;
    std::unique_ptr<ZTools::TemplateNodes> zdbTemplateNodes;
    std::unique_ptr<ZTools::TemplateNodeCoords> zdbTemplateCoords;
    std::unique_ptr<ZTools::CrackFaceNodes> zdbCrackFaceNodes;
    /// Filter flags of the model database meta section.
    std::uint32_t modelReadFilter = 0;
    /// Makes the solver wrappers the core's operations use; CodeWrapper::Create
    /// unless a caller (a test) puts another maker in its place.
    std::function<std::unique_ptr<CodeWrapper>(int)> wrapperFactory;
    /// The new model's nodes and elements, entered into its reconstruction
    /// on a thread while an insertion carries the conditions over, for the
    /// RebuildGeomRecon that follows it; null otherwise. Last, so that it is
    /// destroyed (waiting for its thread) before the model it reads.
    std::unique_ptr<GeomReconAhead> geomReconAhead;
};

} // namespace ZCore
