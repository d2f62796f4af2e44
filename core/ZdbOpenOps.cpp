// The core's model database open: the database's sections, then the meshes
// and results it belongs to, and what the core derives from them.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "records/AnalysisMeta.h"
#include "records/CrackFaceNodes.h"
#include "records/CrackGrowthData.h"
#include "records/SifCompParams.h"
#include "records/TemplateNodes.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/RunTimer.h"
#include "topology/GeomRecon.h"
#include "transforms/MeshTools.h"
#include "transforms/SubmodelMerger.h"

#include <cstring>
#include <fstream>

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

// Puts the translated text through a "%s" format, so a percent sign in a catalog entry is printed
// and not read as a conversion.
void WarnZdbOpen(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// Whether the results list a nodal result of the kind.
bool HasNodalResultKind(const ZTools::FemResults& results, int kind)
{
    // The casting lets callers name a result type by its plain number, as OpenZdbModel does with 8
    // for the nodal pressures.
    return results.HasType(ZTools::FemResults::ResultsType(kind), 0);
}

/// Whether the database holds what an open with its global model needs: one
/// of a header version above 8 maps the submodel's nodes onto the global
/// model's in a section of at least one pair. A file that cannot be read
/// passes: the open itself then says what is wrong with it.
bool HasNeededNodeMap(const String& fileName)
{
    std::ifstream stream(fileName.CStr());
    if (!stream)
        return true;
    try {
        ZTools::FileIterator in(stream, fileName);
        in.Next();
        // A first line without the Z3D_V prefix passes, and so does a version up to and including
        // 8: "Z3D_V8.0" returns true here, while "Z3D_V9.1" goes on to the search for the section.
        if (!in.More() || std::strncmp(in.Field(0).CStr(), "Z3D_V", 5) != 0 ||
            ZTools::LeadingDouble(in.Field(0).CStr() + 5) <= 8.0)
            return true;
        // A section ends at a line whose single field is ")".
        const auto closing = [&in] { return in.Peek() == 1 && in.Field(0) == ")"; };
        for (in.Next(); in.More(); in.Next()) {
            // The name must stand alone on its line, so a data line that merely begins with it is
            // not taken for the section.
            if (in.Peek() != 1 || in.Field(0) != "SUBMODEL_NODE_MAP")
                continue;
            in.Next();   // "("
            if (!in.More() || closing())
                return false;
            // Now on the first line after the "(". It counts as a pair unless it is the closing
            // ")" or the file has ended, so an empty section is refused like an absent one.
            in.Next();
            return in.More() && !closing();
        }
    } catch (const std::exception&) {
        return true;
    }
    // The whole file was read and no section found: the map is missing.
    return false;
}

} // namespace

// Makes the wrapper for a model type code and never returns null, so callers use the result
// unchecked. An unknown code throws error 141 with the type's word, or with the number itself when
// the code has no word.
std::unique_ptr<CodeWrapper> Z3DCore::RequireWrapper(int code) const
{
    std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(code);
    if (!wrapper) {
        const char* word = ModelTypeWord(code);
        throw ExceptionBase(141, word ? String(word) : String(code));
    }
    return wrapper;
}

// Replaces the open model with the one a database describes. The order matters: the sections come
// first because they name the analysis type, which picks the wrapper for the mesh; then the global
// model, which the uncracked model is cut against; then tractions and results. Nothing is rolled
// back after ClearForOpen, so a check that must spare the model already open belongs before it.
void Z3DCore::OpenZdbModel(const String& fileName, const String& origMeshFile, const List<String>& extraFiles,
                           const String& meshFile, const String& respFile, const String& globalFile)
{
    const Recorder::Operation recorded(recorder);
    RunTimer timer("Read .zdb model", 0);
    ZTools::Logger& log = ZTools::Logger::Instance();
    log.Info("OpenZdbModel (%s)", fileName.CStr());
    // Written before any check, so an open that is refused or fails is recorded too. The global,
    // extra and response files appear only when given.
    if (recording) {
        recorder.Begin("OpenZdbModel");
        recorder.AddString("file_name", fileName);
        recorder.AddString("orig_mesh_file", origMeshFile);
        if (!globalFile.IsEmpty())
            recorder.AddString("global_file", globalFile);
        if (extraFiles.Count() > 0)
            recorder.AddFileNameList("extra_files", extraFiles);
        recorder.AddString("mesh_file", meshFile);
        if (!respFile.IsEmpty())
            recorder.AddString("resp_file", respFile);
        recorder.Write();
    }

    // Without the node map the results of the merged model cannot be put back
    // onto the submodel's nodes: the open is refused while the model open
    // before is still whole, not after it was half replaced.
    if (!globalFile.IsEmpty() && !HasNeededNodeMap(fileName))
        throw ExceptionBase(159, fileName + ": the results of the global analysis cannot be mapped onto the "
                                            "submodel's nodes, so its SIFs would be wrong. The model was not "
                                            "opened; open the database without its global model (global_file) "
                                            "to work on the submodel alone");

    // Starts from no flags, since the steps below only add bits or test them; a bit left from the
    // model before would be taken for this one's.
    stateFlags = 0;
    std::ifstream database;
    OpenInputFile(database, fileName);
    lastGrowthStep = 0;
    ClearForOpen();

    List<ZTools::FileName> extraNames;
    for (const String& name : extraFiles)
        extraNames.Append(ZTools::FileName(name));
    // These are tested for presence after the sections are read. Emptied first, they stay empty
    // when the database lacks the section, and no leftover of an earlier database is applied to
    // the new mesh.
    oldRetainFlags = 0;
    zdbTemplateNodes.reset();
    zdbTemplateCoords.reset();
    zdbCrackFaceNodes.reset();
    ReadZdbSections(database, fileName, origMeshFile, extraNames);
    database.close();
    // Noted right after the sections are read, but acted on only once the mesh is loaded: one
    // solver's contact parameters are enough.
    const bool contactParamsRead = ansysCfcParams || abaqusCfcParams || nastranCfcParams;

    // The cracked mesh must be a deck of the solver the analysis names.
    const int type = analysisMeta ? analysisMeta->analysisType : 0;
    // Lower-cased, so "MODEL.INP" is accepted for type 4. Types other than 2 and 4 are not checked
    // here.
    const String meshKind = meshFile.PathExtension().Lower();
    if ((type == 4 && meshKind != "inp") || (type == 2 && meshKind != "cdb")) {
        log.Error("%s", ZTools::TextCatalog::Instance().TranslateC("FE mesh file type mismatch"));
        throw FileReadError(fileName);
    }

    // The current model.
    std::ifstream mesh;
    OpenInputFile(mesh, meshFile);
    const std::unique_ptr<CodeWrapper> wrapper = RequireWrapper(type);
    {
        List<ZTools::FileName> noExtraFiles;
        // The cracked mesh gets an empty list of its own, because the extra files go with the
        // global model's deck.
        femModel = wrapper->TranslateDeck(meshFile, mesh, &noExtraFiles, 0, 0);
    }
    mesh.close();
    if (!femModel)
        throw FileReadError(meshFile);
    modelType = type;
    // The database's crack faces, templates and fronts name the nodes of its
    // own mesh: another mesh lacks some, and says so here rather than as a
    // failed lookup of a number.
    const bool retainAutoCut = !(stateFlags & AutoCutSurfNotRetained);
    // Only a failed lookup is reworded as a wrong mesh (error 140); any other exception leaves the
    // block unchanged.
    try {
        // Comes before the geometry is rebuilt and the crack faces are built, so both work on a
        // mesh that already carries the stored face nodes.
        if (zdbCrackFaceNodes)
            zdbCrackFaceNodes->ApplyToModel(*femModel);
        stateFlags |= MeshData;
        analysisMeta->meshFile = meshFile;

        if (contactParamsRead)
            EnableCrackFaceContact();
        if (sifCompParams)
            sifCompParams->midsideDispCorr = analysisMeta->notQuarterPoint;

        {
            RunTimer geometry("Create model geometry and topology", 1);
            FlagRetainedNodes(*femModel, retainAutoCut);
            RebuildGeomRecon();
        }
        femModel->UpdateIdRanges();

        if (flawGeometry) {
            const bool templated = flawGeometry->flawKind == ZTools::FlawGeometry::Crack ||
                                   flawGeometry->flawKind == ZTools::FlawGeometry::Notch;
            if (templated && zdbTemplateNodes) {
                // The coordinates are optional: without them the restore gets an empty set. A
                // restore that fails only warns, and the open goes on.
                const ZTools::TemplateNodeCoords coordinates =
                    zdbTemplateCoords ? *zdbTemplateCoords : ZTools::TemplateNodeCoords();
                if (!RestoreFrontTemplateSets(zdbTemplateNodes->fronts, coordinates, *femModel))
                    WarnZdbOpen("Template nodes in zdb inconsistent with FE data");
            }
            // Done for every flaw kind, not just the templated cracks and notches above.
            femModel->BuildCrackFaces();
        }
    } catch (const ZTools::LookupError& error) {
        throw ExceptionBase(140, meshFile + " (mesh_file) is not the mesh of the database " + fileName
                                     + ": the database names what the mesh lacks (" + error.what() + ")");
    }
    modelFileName = fileName.PathBaseName();
    databaseFile = fileName;

    // The global model must come before the uncracked one, which looks for its cut surface nodes
    // only when globalModel is set.
    if (!globalFile.IsEmpty())
        OpenZdbGlobalModel(globalFile, extraFiles, extraNames);
    if (!origMeshFile.IsEmpty())
        OpenZdbUncrackedModel(origMeshFile, retainAutoCut);

    if (!femModel->nodeElemMapValid)
        femModel->BuildNodeElemMap();
    {
        RunTimer tractions("Apply crack traction", 1);
        // Runs after the global model was opened, because that may have added load steps to
        // femModel.
        ApplyCrackTractions(false);
    }
    {
        RunTimer reading("Read results from file", 1);
        // femResults points to an object from here on, empty when no response file is given or the
        // read fails, so the code below can use it unchecked.
        femResults = std::make_unique<ZTools::FemResults>();
        if (!respFile.IsEmpty()) {
            // A plain read keeps the stored SIFs: they were computed from this very file.
            try {
                femResults = wrapper->ReadResponse(respFile, femModel.get(), &stateFlags, *this, true);
            } catch (const std::exception&) {
                femResults = std::make_unique<ZTools::FemResults>();
                throw FileReadError(respFile);
            }
            if (!femResults) {
                femResults = std::make_unique<ZTools::FemResults>();
                throw FileReadError(respFile);
            }
        }
        // The file is noted only if the read set the Results bit; otherwise the name stays empty
        // even though a file was given.
        analysisMeta->resultFile = (stateFlags & Results) ? respFile : String();
    }

    // A contact analysis shows in its nodal pressures: the SIF parameters
    // follow what the results hold.
    if (sifCompParams && !respFile.IsEmpty()) {
        // Both contact flags change together. Pressures with the flag off turn it on with a
        // warning; the flag on without pressures is turned off silently. Without a response file
        // the stored setting stands.
        const bool pressures = HasNodalResultKind(*femResults, 8);
        if (!sifCompParams->crackFaceContact && pressures) {
            WarnZdbOpen("Turning on the DoCrackFaceContact flag");
            sifCompParams->crackFaceContact = sifCompParams->contactDataPresent = true;
        } else if (sifCompParams->crackFaceContact && !pressures) {
            sifCompParams->crackFaceContact = sifCompParams->contactDataPresent = false;
        }
    }

    if (growthData) {
        if (!fitFrontData)
            fitFrontData = std::make_unique<List<ZTools::FitFrontParams::FitData>>();
        *fitFrontData = List<ZTools::FitFrontParams::FitData>();
        // Searches backwards for the latest step with fit parameters and takes that step's fronts
        // only. With five steps, where the last has none and the fourth has two fronts with fits,
        // the list holds those two. If no step has any, it ends up empty.
        for (int s = growthData->steps.Count() - 1; s >= 0; --s) {
            for (const ZTools::CrackFront& front : growthData->steps[s].fronts)
                if (front.presence & ZTools::CrackFront::HAS_FIT_PARAMS)
                    fitFrontData->Append(front.fitParams);
            if (fitFrontData->Count() > 0)
                break;
        }
    }
}

// Reads the global model with the wrapper of origModelType, not the cracked mesh's type, and
// brings femModel's load steps in line with it. Extra file names replace the stored ones only when
// some are given.
void Z3DCore::OpenZdbGlobalModel(const String& globalFile, const List<String>& extraFiles,
                                 List<ZTools::FileName>& extraNames)
{
    analysisMeta->globalFile = globalFile;
    if (extraFiles.Count() > 0)
        analysisMeta->extraFiles = extraFiles;
    const std::unique_ptr<CodeWrapper> wrapper = RequireWrapper(origModelType);
    std::ifstream in(globalFile.CStr());
    globalDeckRead.reset();
    if (in)
        globalModel = wrapper->TranslateLoadStepDeck(globalFile, in, &extraNames);
    if (!globalModel)
        throw FileReadError(globalFile);

    List<ZTools::FemModel::LoadStep>& globalSteps = globalModel->loadSteps;
    // A last step with neither boundary conditions nor attributes is dropped, so that it does not
    // add a step to femModel below. Just one is removed.
    if (globalSteps.Count() > 0) {
        const ZTools::FemModel::LoadStep& last = globalSteps[globalSteps.Count() - 1];
        if (last.bcIds.Count() == 0 && !last.attrs)
            globalSteps.RemoveLast();
    }
    // Only ever adds: with three global steps and one in femModel, two are appended, and surplus
    // steps in femModel stay. The loop below relies on this when it indexes femModel by global
    // step.
    while (femModel->loadSteps.Count() < globalSteps.Count())
        femModel->AddLoadStep();
    // Starts at the second step; the first gets no mark. For modal_step only its presence counts,
    // not its value.
    for (int i = 1; i < globalSteps.Count(); ++i) {
        ZTools::FemModel::AttrTable& attrs = femModel->loadSteps[i].attrs.Ensure();
        attrs.SetInt("global_has_bcs", 1);
        if (globalSteps[i].attrs && globalSteps[i].attrs->Has("modal_step"))
            attrs.SetString("modal_step", "yes");
    }
}

// Loads the uncracked model, cuts it against the global model if there is one, and then flags its
// retained nodes.
void Z3DCore::OpenZdbUncrackedModel(const String& origMeshFile, bool retainAutoCut)
{
    origModelName = origMeshFile;
    String name = origMeshFile;
    std::ifstream in(name.CStr());
    if (!in) {
        // A database moved with its files still finds the uncracked model
        // beside the working directory's copy.
        name = origMeshFile.PathFileName();
        in.open(name.CStr());
        if (!in)
            throw BadFilename(origMeshFile);
        // Keeps the name that did open, so origModelName matches the file actually read.
        origModelName = name;
    }
    const std::unique_ptr<CodeWrapper> wrapper = RequireWrapper(origModelType);
    origModel = wrapper->TranslateDeck(name, in, &extraModelFiles, 0, 0);
    origGeomRecon.reset();   // it was the replaced model's
    if (!origModel)
        throw FileReadError(name);
    if (origModel->nodes.Count() == 0 || origModel->elems.Count() == 0) {
        // Dropped before the throw, so a model without nodes or elements is not left in place as
        // the uncracked one.
        origModel.reset();
        throw ExceptionBase(144, name.PathBaseName() + " not valid");
    }
    if (oldRetainFlags != 0)
        WarnZdbOpen("Old retain filter flags are ignored");

    if (globalModel) {
        ZTools::SubmodelMerger cut;
        ZTools::SubmodelMerger::IdSet retained;
        // Used as a set: the ids are the keys and the 0 carries nothing.
        for (const int id : retainedNodes)
            retained.Set(id, 0);
        List<int> cutNodes;
        cut.FindCutSurfaceNodes(*origModel, *globalModel, retained, cutNodes);
        if (cutNodes.Count() > 0) {
            ZTools::FemModel::Set& set = origModel->NodeSet("AUTO_CUT_SURF");
            set.AddMembers(cutNodes, false);
            ZTools::FemModel::AttrTable& attrs = set.attrs.Ensure();
            // Writes the state flag onto the set itself; with no attribute the surface counts as
            // retained.
            if (stateFlags & AutoCutSurfNotRetained)
                attrs.SetString("retain_auto_cut_surf", "no");
        }
        wrapper->PrepareModel(*globalModel, *origModel);
    }
    // Follows the cut, so the set added above is already there when the nodes are flagged with the
    // same retain choice as the cracked mesh.
    FlagRetainedNodes(*origModel, retainAutoCut);
    origModel->MakeQuadratic();
    RefreshRetainedNodes();
    origMeshTools.Defer(origModel);

    if (flawGeometry) {
        // Stops at the shorter of the two lists. An anchor takes its node's position in this mesh;
        // if the node is not found, the stored point is kept.
        for (int i = 0; i < flawGeometry->anchorNodes.Count() && i < flawGeometry->anchorPoints.Count(); ++i)
            if (const ZTools::FemModel::Node* node = origModel->nodes.Find(flawGeometry->anchorNodes[i]))
                flawGeometry->anchorPoints[i] = node->position;
    }
}

} // namespace ZCore
