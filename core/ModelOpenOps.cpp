// The core's model open operations: a solver deck or a model built in memory
// becomes the current model, with its uncracked copy, mesh tools and geometry
// reconstruction; and the small queries that serve an open model.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "base/Timers.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/AnalysisMeta.h"
#include "records/CrackFrontIds.h"
#include "records/CrackTraction.h"
#include "records/IntList.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"
#include "transforms/MeshTools.h"
#include "transforms/SubmodelMerger.h"

#include <future>

namespace ZCore {

namespace {

bool IsSurfaceMeshType(int type)
{
    return type == 1024 || type == 8192;
}

/// Deletes the node set of that name, when the model has one.
void DeleteNodeSetNamed(ZTools::FemModel& model, const char* name)
{
    if (const int* id = model.nodeSetIds.Find(name))
        model.DeleteNodeSet(*id);
}

/// A new node set of that name holding the nodes.
ZTools::FemModel::Set& NewNodeSet(ZTools::FemModel& model, const char* name, const ZTools::List<int>& nodes)
{
    DeleteNodeSetNamed(model, name);
    ZTools::FemModel::Set& set = model.NodeSet(name);
    set.AddMembers(nodes, false);
    return set;
}

/// Logs the catalogue's text of the warning and throws FileReadError.
[[noreturn]] void RefuseDeck(const char* warning, const ZTools::String& fileName)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(warning));
    throw FileReadError(fileName);
}

/// A copy of a model made on a thread of its own, or when Take asks for it if
/// no thread can be started. The model must stay unchanged until Take has
/// returned or the holder is gone, which waits for the copy too. Unchanged
/// includes its adjacency caches, which the copy reads and which some const
/// queries rebuild when they are stale (CommonElem, ElemsOfNode, the face
/// queries of sets): none of those may be asked of the model meanwhile.
class ModelCopyInBackground {
public:
    explicit ModelCopyInBackground(const ZTools::FemModel& model)
        : copy(std::async(std::launch::async | std::launch::deferred,
                          [&model] { return std::make_unique<ZTools::FemModel>(model); }))
    {
    }
    /// The copy; throws what making it threw. Once only.
    std::unique_ptr<ZTools::FemModel> Take() { return copy.get(); }

private:
    std::future<std::unique_ptr<ZTools::FemModel>> copy;
};

/// The edge settings given to a new reconstruction before it runs.
void ApplyEdgeSettings(ZTools::GeomRecon& recon, const ZTools::EdgeExtractParams& edges)
{
    recon.SetKinkAngle(edges.kinkAngle);
    recon.SetPlanarSeed(edges.doPlanarSeed, edges.planarAngle, edges.minPlanarFacets);
}

} // namespace

void Z3DCore::BuildOpenedGeometry(bool regionSplit, bool facetWarning)
{
    FillOpenedGeometry(regionSplit);
    ReconstructOpenedGeometry(facetWarning);
}

void Z3DCore::FillOpenedGeometry(bool regionSplit)
{
    geomRecon = std::make_unique<ZTools::GeomRecon>();
    if (IsSurfaceMeshType(modelType))
        ZTools::GeomReconFromSurfFemModel(*femModel, *geomRecon);
    else
        ZTools::ApplyGeomRecon(*femModel, *geomRecon, regionSplit, false);
}

void Z3DCore::ReconstructOpenedGeometry(bool facetWarning)
{
    ApplyEdgeSettings(*geomRecon, edgeExtractParams);
    MarkUserEdgeNodes(retainLines, retainInfiniteExtent, retainTolerance);
    geomRecon->Reconstruct(facetWarning);
}

void Z3DCore::KeepUncrackedModel()
{
    femModel->MakeQuadratic();
    KeepUncrackedModel(std::make_unique<ZTools::FemModel>(*femModel));
}

void Z3DCore::KeepUncrackedModel(std::unique_ptr<ZTools::FemModel> copy)
{
    origModel = std::move(copy);
    origGeomRecon.reset();   // it was the replaced model's
    origMeshTools.Defer(origModel);
    stateFlags |= MeshData;
    crackFrontIds = std::make_unique<ZTools::CrackFrontIds>();
}

std::unique_ptr<CodeWrapper> Z3DCore::MakeWrapper(int code) const
{
    return wrapperFactory ? wrapperFactory(code) : CodeWrapper::Create(code);
}

void Z3DCore::OpenMeshModel(int modelType, const ZTools::String& fileName, const ZTools::String& globalName,
                            const ZTools::List<ZTools::String>& extraFiles, const ZTools::List<int>& retainedNodes,
                            const ZTools::String& retainedNodesFile, bool retainOldFronts, ZTools::FemModel* model,
                            ZTools::FemModel* givenGlobalModel, bool retainAutoCutSurf, bool buildGeometry,
                            int checkInputMesh)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const int timer = timers.Start("Read mesh model", 1);
    ZTools::Logger::Instance().Info("OpenMeshModel (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("OpenMeshModel");
        RecordModelType(modelType);
        recorder.AddString("file_name", fileName);
        if (!globalName.IsEmpty())
            recorder.AddString("global_name", globalName);
        if (extraFiles.Count() > 0)
            recorder.AddFileNameList("extra_files", extraFiles);
        if (retainedNodes.Count() > 0)
            recorder.AddIntList("retained_nodes", retainedNodes);
        else if (!retainedNodesFile.IsEmpty())
            recorder.AddString("retained_nodes_file", retainedNodesFile);
        if (retainOldFronts)
            recorder.AddBool("retain_old_fronts", true);
        if (!retainAutoCutSurf && !globalName.IsEmpty())
            recorder.AddBool("retain_auto_cut_surf", false);
        recorder.Write();
    }

    ClearForOpen();
    if (retainedNodes.Count() > 0) {
        this->retainedNodes = retainedNodes;
    } else if (!retainedNodesFile.IsEmpty()) {
        std::ifstream in;
        OpenInputFile(in, retainedNodesFile);
        ZTools::FileIterator lines(in, retainedNodesFile);
        ZTools::IntList::Read(this->retainedNodes, lines);
    }
    if (retainOldFronts)
        stateFlags |= RetainLastFront;
    if (!retainAutoCutSurf && !globalName.IsEmpty())
        stateFlags |= AutoCutSurfNotRetained;
    const int checkFlags = checkInputMesh != 0 ? 15 : 0;

    const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType);
    if (!wrapper) {
        stateFlags = 0;
        throw ExceptionBase(141, fileName);
    }

    if (!globalName.IsEmpty()) {
        if (givenGlobalModel) {
            globalModel = std::make_unique<ZTools::FemModel>(std::move(*givenGlobalModel));
        } else {
            // Stamped before the read: a deck changed while it is read is
            // read again by the merge.
            const std::optional<ZTools::Platform::FileStamp> stamp = ZTools::Platform::StampOfFile(globalName);
            std::ifstream in;
            OpenInputFile(in, globalName);
            std::function<void(ZTools::FemModel&)> toWholeDeck;
            globalModel = wrapper->TranslateGlobalDeck(globalName, in, &extraModelFiles, toWholeDeck);
            if (stamp)
                KeepGlobalDeckRead(globalName, *stamp, std::move(toWholeDeck));
        }
        // Without a global model the cut surface cannot be found: refuse the
        // pair instead of opening the local model as if it stood alone.
        if (!globalModel) {
            stateFlags = 0;
            throw FileReadError(globalName);
        }
    }

    for (const ZTools::String& extra : extraFiles) {
        std::ifstream in;
        OpenInputFile(in, extra);
        extraModelFiles.Append(ZTools::FileName(extra));
    }

    std::ifstream deck;
    OpenInputFile(deck, fileName);
    if (model) {
        femModel = std::make_unique<ZTools::FemModel>(std::move(*model));
    } else {
        femModel = wrapper->TranslateDeck(fileName, deck, &extraModelFiles, 0, checkFlags);
        if (!femModel) {
            stateFlags = 0;
            throw FileReadError(fileName);
        }
        if (!femModel->AllElemNodesExist()) {
            femModel.reset();
            stateFlags = 0;
            RefuseDeck("Mesh is missing nodes", fileName);
        }
        if (!femModel->MaterialsComplete()) {
            femModel.reset();
            stateFlags = 0;
            RefuseDeck("Elastic modulus or Poisson ratio missing", fileName);
        }
        if (femModel->HasMultipleDensities() && !femModel->HasMultipleElasticProps())
            ZTools::Logger::Instance().Warning(
                "%s", ZTools::TextCatalog::Instance().TranslateC("Densities differ in materials"));
    }
    if (!femModel || femModel->elems.Count() == 0) {
        femModel.reset();
        stateFlags = 0;
        throw ExceptionBase(144, "");
    }
    this->modelType = modelType;

    if (!globalName.IsEmpty()) {
        ZTools::SubmodelMerger cut;
        ZTools::SubmodelMerger::IdSet retained;
        for (const int id : this->retainedNodes)
            retained.Set(id, 0);
        ZTools::List<int> cutNodes;
        cut.FindCutSurfaceNodes(*femModel, *globalModel, retained, cutNodes);
        if (cutNodes.Count() > 0) {
            if (retainAutoCutSurf) {
                ZTools::FemModel::Set& set = NewNodeSet(*femModel, "AUTO_CUT_SURF", cutNodes);
                if (!set.attrs)
                    set.attrs = ZTools::ClonePtr<ZTools::FemModel::AttrTable>(
                        std::make_unique<ZTools::FemModel::AttrTable>());
                set.attrs->SetString("retain_auto_cut_surf", "yes");
            } else {
                NewNodeSet(*femModel, "UNRETAINED_SURF", cutNodes);
            }
        }
        wrapper->PrepareModel(*globalModel, *femModel);
    }

    FlagRetainedNodes(*femModel, retainAutoCutSurf);
    modelFileName = fileName.PathBaseName();
    origModelType = modelType;
    origModelName = fileName;
    femModel->MakeQuadratic();
    // Until the copy is kept the open only reads the model: the copy is made
    // meanwhile on a thread of its own.
    ModelCopyInBackground uncracked(*femModel);
    RefreshRetainedNodes();
    analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    analysisMeta->analysisType = modelType;
    analysisMeta->globalFile = globalName;
    for (const ZTools::FileName& extra : extraModelFiles)
        analysisMeta->extraFiles.Append(extra);
    BuildLoadStepDescriptions(*femModel, globalModel.get());

    const int code = analysisMeta->analysisType;
    if (buildGeometry) {
        try {
            FillOpenedGeometry(!(code == 4 || code == 16 || code == 32));
        } catch (const std::exception&) {
            // A failed copy fails the open first, as the copy came first.
            uncracked.Take();
            ResetAnalysisState();
            throw ExceptionBase(147, "");
        }
    }
    KeepUncrackedModel(uncracked.Take());
    if (buildGeometry) {
        try {
            ReconstructOpenedGeometry(true);
        } catch (const std::exception&) {
            ResetAnalysisState();
            throw ExceptionBase(147, "");
        }
    }
    timers.Stop(timer);
}

void Z3DCore::OpenMeshMemModel(std::unique_ptr<ZTools::FemModel> model, const ZTools::String& modelName,
                               int modelType, const ZTools::List<int>& retainedNodes)
{
    ResetAnalysisState();
    this->retainedNodes = retainedNodes;
    femModel = std::move(model);
    if (!femModel)
        throw ExceptionBase(144, "");
    bool retainAutoCut = retainedNodes.Count() == 0;
    if (const int* id = femModel->nodeSetIds.Find("AUTO_CUT_SURF")) {
        ZTools::List<int> members;
        femModel->nodeSets.Get(*id).GetData(members, true);
        retainAutoCut = members.Count() == retainedNodes.Count();
    }
    FlagRetainedNodes(*femModel, retainAutoCut);
    modelFileName = modelName;
    origModelName = modelName;
    this->modelType = modelType;
    origModelType = modelType;
    KeepUncrackedModel();
    RefreshRetainedNodes();
    const int code = analysisMeta ? analysisMeta->analysisType : 0;
    BuildOpenedGeometry(!(code == 16 || code == 32), false);
}

ZTools::GeomRecon& Z3DCore::GetGeomRecon()
{
    if (origGeomRecon)
        return *origGeomRecon;
    if (!origModel)
        throw ExceptionBase(144, "GetGeomRecon");
    origGeomRecon = std::make_unique<ZTools::GeomRecon>();
    ZTools::ApplyGeomRecon(*origModel, *origGeomRecon, true, false);
    ApplyEdgeSettings(*origGeomRecon, edgeExtractParams);
    origGeomRecon->Reconstruct(false);
    return *origGeomRecon;
}

bool Z3DCore::GetOrigNodeCoord(int nodeId, ZTools::Trivex& position) const
{
    if (!origModel)
        return false;
    const ZTools::FemModel::Node* node = origModel->nodes.Find(nodeId);
    if (!node)
        return false;
    position = node->position;
    return true;
}

bool Z3DCore::HasCrackFaceContact() const
{
    if (!femModel)
        return false;
    if (femModel->attrs.Has("crack_face_contact"))
        return true;
    if (!sifCompParams || !sifCompParams->crackFaceContact || !femResults)
        return false;
    const ZTools::ResultsId key{1, -1};
    for (const auto entry : femModel->crackFacesOfNode)
        if (femResults->HasValue(entry.key, 0, ZTools::FemResults::ResultsType(8), key))
            return true;
    return false;
}

bool Z3DCore::HasCrackFaceTractions() const
{
    if (!femModel)
        return false;
    return (crackTractions && crackTractions->tractions.Count() > 0) || femModel->attrs.Has("crack_face_traction");
}

void Z3DCore::RequireCurrentResults(int missing, int resultBit, bool held) const
{
    // A remesh leaves no results of the new mesh, whether the earlier ones
    // were dropped or are still held: both are told as what they are.
    if (resultsOfEarlierMesh) {
        const ZTools::String file = analysisMeta ? analysisMeta->resultFile : ZTools::String();
        if (!femResults)
            throw ExceptionBase(213, "the last flaw insertion or growth step remeshed the model");
        throw ExceptionBase(213, (file.IsEmpty() ? ZTools::String("the results held") : file) +
                                     " are of the mesh before the last flaw insertion or growth step");
    }
    if ((resultBit != 0 && !(stateFlags & resultBit)) || (held && !femResults))
        throw ExceptionBase(missing, ZTools::String());
}

void Z3DCore::TakeUncrackedMesh()
{
    femModel = std::make_unique<ZTools::FemModel>(*origModel);
    resultsOfEarlierMesh = true;
}

bool Z3DCore::HasEpjResults() const
{
    return femResults && femResults->HasType(ZTools::FemResults::ResultsType(53), 1);
}

bool Z3DCore::HasThermalLoads() const
{
    if (femResults && femResults->HasType(ZTools::FemResults::ResultsType(4), 0))
        return true;
    if (!femModel)
        return false;
    for (const ZTools::FemModel::LoadStep& step : femModel->loadSteps)
        if (step.attrs && step.attrs->Has("has_nonzero_temp"))
            return true;
    if (femModel->HasThermalLoad())
        return true;
    double reference = 0.0;
    return femModel->ReferenceTemperature(reference) && reference != 0.0;
}

} // namespace ZCore
