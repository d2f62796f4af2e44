// Re-meshing: a flaw geometry becomes a cracked FE model through the mesher,
// and the front-template and load-step records of an opened model.
#include "core/Z3DCore.h"
#include "core/GeomReconAhead.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "core/CoreTiming.h"
#include "core/MesherTransfer.h"
#include "core/NamedNodes.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/DisplayTemplate.h"
#include "flaws/FlawGeometry.h"
#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/frontend/MesherJournal.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackFrontIds.h"
#include "records/CrackGrowthData.h"
#include "records/StdTemplateData.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "transforms/MapBc.h"

#include <atomic>
#include <cctype>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>

namespace ZCore {

namespace {

using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

/// The section an inserted inclusion fills: the first section of the named
/// material, or a new one for it; -1 without such a material.
int InclusionSection(FemModel& model, const String& materialName)
{
    if (materialName.IsEmpty())
        return -1;
    const int* material = model.matIds.Find(materialName);
    if (!material)
        return -1;
    for (const auto entry : model.sections)
        if (entry.value.matId == *material && entry.key >= 0)
            return entry.key;
    return model.AddSection(*material, 0).id;
}

/// Face keys of the symmetry surface: the members of a surface set, or the
/// faces whose corners all lie in a node set.
List<int> SymmetryFaceKeys(const FemModel& model, const String& name, int kind)
{
    List<int> keys;
    const ZTools::Dict<String, int>& names = kind == 1 ? model.surfSetIds : model.nodeSetIds;
    const ZTools::Dict<int, FemModel::Set>& sets = kind == 1 ? model.surfSets : model.nodeSets;
    const int* id = names.Find(name);
    const FemModel::Set* set = id ? sets.Find(*id) : nullptr;
    if (!set)
        return keys;
    if (kind == 1) {
        set->GetData(keys, true);
        return keys;
    }
    for (const auto entry : set->FacesOnCorners())
        keys.Append(entry.key);
    return keys;
}

bool IsTemplateSetName(const String& name)
{
    const auto prefixIs = [&name](const char* prefix) {
        const size_t length = std::strlen(prefix);
        if (static_cast<size_t>(name.Length()) < length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(name.CStr()[i])) != prefix[i])
                return false;
        return true;
    };
    return prefixIs("front_temp_nodes_") || prefixIs("void_temp_nodes_");
}

/// The number after a set-name prefix; -1 when none follows.
int NumberAfter(const String& name, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    if (std::strncmp(name.CStr(), prefix, length) != 0)
        return -1;
    const char* digits = name.CStr() + length;
    if (*digits < '0' || *digits > '9')
        return -1;
    return std::atoi(digits);
}

/// Both node sets of one front template, its attributes and the "Front_node"
/// marks; false when a front node is not in the model (and strict is set).
bool WriteTemplateSets(const ZTools::TemplateNodes::FrontData& front, FemModel& model, bool strict)
{
    const String tempName = String::Format("front_temp_nodes_%d", front.id);
    model.DeleteNodeSet(tempName);
    FemModel::Set& nodes = model.NodeSet(tempName);
    nodes.AddMembers(front.nodes, true);
    nodes.attrs = ZTools::ClonePtr<FemModel::AttrTable>(std::make_unique<FemModel::AttrTable>());
    FemModel::AttrTable& attrs = *nodes.attrs;
    attrs.SetInt("num_layers", front.num_layers);
    attrs.SetInt("num_rings", front.num_rings);
    attrs.SetInt("num_circ", front.num_circ);
    attrs.SetInt("linear", front.linear);
    attrs.SetInt("closed", front.closed ? 1 : 0);
    attrs.SetInt("symmetric", front.symmetric ? 1 : 0);
    attrs.SetInt("stride", front.stride);
    attrs.SetInt("tets", front.tets ? 1 : 0);
    attrs.SetInt("start_elem_id", front.start_elem_id);
    if (front.corner_stride > 0) {
        attrs.SetInt("corner_stride", front.corner_stride);
        attrs.SetInt("mid_stride", front.mid_stride);
    }
    if (front.notch) {
        attrs.SetInt("notch", 1);
        attrs.SetIntList("ring_starts", front.ring_starts);
    } else {
        attrs.SetInt("crack", 1);
    }
    for (const int id : front.front_nodes) {
        FemModel::Node* node = model.nodes.Find(id);
        if (!node) {
            if (strict)
                return false;
            continue;
        }
        if (!node->attrs)
            node->attrs = ZTools::ClonePtr<FemModel::AttrTable>(std::make_unique<FemModel::AttrTable>());
        node->attrs->SetInt("Front_node", front.id);
    }
    FemModel::Set& frontSet = model.NodeSet(String::Format("front_nodes_%d", front.id));
    frontSet.Clear();
    frontSet.AddMembers(front.front_nodes, true);
    return true;
}

} // namespace

bool Z3DCore::InsertAndMesh(const ZTools::FlawGeometry& flaw, Z3DCoreStatusHandler* statusHandler,
                             bool rebuildsGeometry)
{
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (!femModel)
        throw ExceptionBase(144, "InsertAndMesh");
    if (statusHandler) {
        statusHandler->DisableStages();
        statusHandler->Show();
    }
    Msh3D::MeshParams params = meshParams;
    if (params.DoSurfaceRefine)
        params.DoCrackProximityRefine = true;
    Msh3D::Flaw flawInput;
    // Held by pointer so that the mesher's copy of the model is let go once
    // its result is taken, before the conditions are carried over.
    auto regionHolder = std::make_unique<Msh3D::CrackRegion3D>();
    Msh3D::CrackRegion3D& region = *regionHolder;

    Msh3D::MesherJournal::JournalFile journalFile("debug.tst");
    std::ofstream& journal = journalFile.Stream();
    if (journal.is_open()) {
        region.Journal = &journal;
        region.JournalOn = true;
    }
    region.Params = params;
    if (region.JournalOn)
        region.JournalMeshParams();

    const int inclusionSection = InclusionSection(*femModel, params.InclusionMatName);
    region.Params.InclusionMatId = inclusionSection;
    if (flaw.symmetryFlag)
        region.SetSymmetryFaces(SymmetryFaceKeys(*femModel, flaw.symmetrySurfName, flaw.symmetrySurfType));
    region.Progress = &Z3DCore::ForwardMeshProgress;
    region.ProgressInterval = 1000;
    region.ProgressData = statusHandler;

    const bool ansys = analysisMeta && analysisMeta->analysisType == 2;
    femModel->UpdateIdRanges();
    const ZTools::Dict<int, int> constrained = ZTools::MapBc::ConstrainedNodes(*femModel);
    if (modelType == 1024 || modelType == 8192)
        SendFacetsToMesher(*femModel, region);
    else
        SendVolumeToMesher(*femModel, ansys, region, constrained);
    // New nodes pass the ids of a deck's scalar points too.
    region.SetMaxNodeId(ZTools::HighestNodeIdTaken(*femModel));
    region.SetMaxElemId(femModel->maxElemIdInUse);

    const bool crack = flaw.flawKind == ZTools::FlawGeometry::Crack;
    const bool notch = flaw.flawKind == ZTools::FlawGeometry::Notch;
    if (crack || notch)
        region.SetTemplateParams(flaw.templateParams);
    region.SetKinkAngle(edgeExtractParams.kinkAngle);
    if (edgeExtractParams.doPlanarSeed)
        region.SetPlanarSeed(edgeExtractParams.planarAngle, edgeExtractParams.minPlanarFacets);
    for (const int id : noCrackRegions)
        region.AddTrimRegion(id);

    if (!crackFrontIds)
        crackFrontIds = std::make_unique<ZTools::CrackFrontIds>();
    SendFlawToMesher(flaw, flawInput, *crackFrontIds);

    const bool outside = params.VolumeMesher != Msh3D::MeshParams::OwnMesher;
    if (outside && flaw.symmetryFlag) {
        log.Warning("%s", catalog.TranslateC("Cannot volume mesh symmetry cracks with ANSYS or ABAQUS"));
        throw ExceptionBase(169, "");
    }
    // The face uses of the uncracked copy's node sets depend on that copy
    // alone, which nothing reads or changes until the conditions are carried
    // over: they are made while the mesher runs (or there, when no thread
    // can be started).
    std::atomic<bool> stopAhead{false};
    std::future<std::vector<ZTools::NodeSetFaceUses>> facesAhead;
    // Destroyed before the future, which waits for the thread: a failed or
    // cancelled insertion tells it to stop first instead of waiting for all
    // the sets of a large model.
    struct StopAtExit {
        std::atomic<bool>& flag;
        ~StopAtExit() { flag = true; }
    } stopAtExit{stopAhead};
    if (origMeshTools && origModel)
        facesAhead = std::async(std::launch::async | std::launch::deferred, [model = origModel.get(), &stopAhead] {
            return ZTools::MapBc::ClassifyAllFaces(*model, &stopAhead);
        });
    bool meshed = false;
    try {
        meshed = outside ? MeshVolumesOutside(region, flawInput, crack, params)
                         : RunMesher([&] {
                               if (crack)
                                   region.InsertCrack(flawInput);
                               else
                                   region.InsertBody(flawInput);
                           });
    } catch (const ExceptionBase& error) {
        // A node that a record names by id inside the part meshed anew is
        // lost whatever the mesher does: that refusal comes first, with the
        // mesher's own after it, as the mesher may have stopped on the node.
        const List<ZTools::MapBc::LostNode> inside = NamedNodesInRebuiltPart(*femModel, constrained);
        if (inside.Count() > 0)
            RefuseLostNamedNodes(inside, String::FormatUnbounded(
                                             "; the mesher stopped too: %s",
                                             ErrorMessageTable::Instance().Describe(error).CStr()));
        throw;
    }
    if (!meshed)
        return false;
    if (journal.is_open())
        journal.close();
    region.Journal = nullptr;
    region.JournalOn = false;

    // The new model is complete, with its conditions, before the core takes
    // the flaw as its own: a failure here leaves no flaw without its model.
    // The timers tell the model's build from the mesher's result, the wait
    // for the classification made beside the mesher and the conditions'
    // transfer apart in the run's timer report.
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const int resultTimer = timers.Start("Mesher result", 2);
    auto newModel = std::make_unique<FemModel>();
    TakeMesherResult(region, flaw.templateParams.UseTemplates, *newModel, *crackFrontIds, *femModel, ansys, notch);
    // The new model's node-to-element adjacency, which the transfer of the
    // definitions, the crack faces and the conditions all ask for, is built
    // on a thread of its own while the mesher's patches are taken and its
    // region let go, none of which touches the new model (or there, when no
    // thread can be started). It is waited for before anything else reads
    // or changes the new model, a failure meanwhile included.
    std::future<void> adjacencyAhead = std::async(std::launch::async | std::launch::deferred,
                                                  [model = newModel.get()] { model->BuildNodeElemMap(); });
    const auto kind = crack ? ZTools::DisplayTemplate::CrackFlaw
                            : notch ? ZTools::DisplayTemplate::NotchFlaw : ZTools::DisplayTemplate::OtherFlaw;
    auto display = std::make_unique<ZTools::DisplayTemplate>(kind, flaw.templateParams);
    for (const MesherPatch& patch : CollectMesherPatches(region))
        display->AddSurfacePatch(patch.surface, patch.vertexIds[0], patch.vertexIds[1], patch.vertexIds[2]);
    regionHolder.reset();
    std::vector<ZTools::NodeSetFaceUses> classified;
    if (facesAhead.valid())
        Timed("Face classification wait", 3, [&] { classified = facesAhead.get(); });
    adjacencyAhead.get();
    femModel->TransferDefinitionsTo(*newModel);
    newModel->BuildCrackFaces();
    // The uncracked copy, which the conditions are mapped from, mostly has the
    // same elements as the model sent to the mesher: where that model has an
    // adjacency and the copy none yet, it serves the copy instead of being
    // built again. (In an insertion whose node sets were classified beside
    // the mesher, that work has built the copy's own already.)
    if (origModel)
        origModel->AdoptNodeElemMap(*femModel);
    // A transfer that fails puts the model that was current back.
    std::unique_ptr<FemModel> previousModel = std::move(femModel);
    femModel = std::move(newModel);
    struct RestoreOnThrow {
        std::unique_ptr<FemModel>& current;
        std::unique_ptr<FemModel>& previous;
        int exceptions = std::uncaught_exceptions();
        ~RestoreOnThrow()
        {
            if (std::uncaught_exceptions() > exceptions)
                current = std::move(previous);
        }
    } restoreOnThrow{femModel, previousModel};
    // The reconstruction described the model just replaced; the caller
    // builds the new model's own. Carrying the conditions over reads the new
    // model's nodes and elements but changes neither (nor their sections or
    // node attributes), so that reconstruction is made meanwhile. A failure
    // before the caller takes it drops it.
    struct DropAheadOnThrow {
        std::unique_ptr<GeomReconAhead>& ahead;
        int exceptions = std::uncaught_exceptions();
        ~DropAheadOnThrow()
        {
            if (std::uncaught_exceptions() > exceptions)
                ahead.reset();
        }
    } dropAheadOnThrow{geomReconAhead};
    if (rebuildsGeometry) {
        geomRecon.reset();
        geomReconAhead = std::make_unique<GeomReconAhead>(*femModel, ReconSettings());
    }
    timers.Stop(resultTimer);
    Timed("Transfer conditions", 2, [&] { TransferBoundaryConditions(flaw.symmetryFlag, std::move(classified)); });
    femModel->CleanCopiedNodeSets();

    stateFlags |= UnsavedChanges | InsertedFlaw;
    resultsOfEarlierMesh = true;
    flawGeometry = std::make_unique<ZTools::FlawGeometry>(flaw);
    templateParams = std::make_unique<ZTools::TemplateParams>(flaw.templateParams);
    displayTemplate = std::move(display);

    if (templateParams->UseTemplates && templateParams->TemplateType == ZTools::TemplateParams::CrackTemplate) {
        if (growthData) {
            ++currentCrackStep;
        } else {
            growthData = std::make_unique<ZTools::CrackGrowthData>();
            currentCrackStep = 0;
        }
        BeginCrackStepFronts(*femModel, *templateParams, currentCrackStep);
    }

    ClearResults();
    if (statusHandler)
        statusHandler->Hide();
    return true;
}

bool Z3DCore::RestoreFrontTemplateSets(ZTools::List<ZTools::TemplateNodes::FrontData>& templates,
                                       const ZTools::TemplateNodeCoords& coordinates, ZTools::FemModel& model)
{
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    bool hasSets = false;
    for (const auto entry : model.nodeSets)
        hasSets = hasSets || IsTemplateSetName(entry.value.name);
    if (!hasSets) {
        for (const auto& front : templates)
            if (!WriteTemplateSets(front, model, true))
                return false;
        return true;
    }
    bool matches = true;
    if (coordinates.fronts.Count() > 0) {
        for (const auto& front : templates) {
            for (const int id : front.nodes) {
                const FemModel::Node* node = model.nodes.Find(id);
                if (!node || !coordinates.Matches(id, node->position))
                    matches = false;
            }
        }
    }
    if (!matches) {
        log.Warning("%s", catalog.TranslateC("Template coordinate mismatch; check tolerance in TEMPLATENODECOORDS"));
        ZTools::Dict<int, List<int>> templateNodes;
        ZTools::Dict<int, List<int>> frontNodes;
        for (const auto entry : model.nodeSets) {
            const int tempId = NumberAfter(entry.value.name, "front_temp_nodes_");
            const int frontId = NumberAfter(entry.value.name, "front_nodes_");
            List<int> members;
            entry.value.GetData(members, true);
            if (tempId >= 0)
                templateNodes.Set(tempId, members);
            else if (frontId >= 0)
                frontNodes.Set(frontId, members);
        }
        for (auto& front : templates) {
            const List<int>* nodes = templateNodes.Find(front.id);
            const List<int>* along = frontNodes.Find(front.id);
            if (!nodes || !along) {
                log.Warning(catalog.TranslateC("Template %d has no matching FE data"), front.id);
                return false;
            }
            front.nodes = *nodes;
            front.front_nodes = *along;
            WriteTemplateSets(front, model, false);
        }
        return true;
    }
    for (const auto& front : templates)
        WriteTemplateSets(front, model, false);
    return true;
}

void Z3DCore::CollectStdTemplateSamples(const ZTools::TemplateNodes::FrontData& front, const ZTools::FemModel& model,
                                        const ZTools::FemResults* results, ZTools::StdTemplateData& record)
{
    static const int kTableA[] = {0, 10, 36, 12, 38, 14, 40, 16, 42, 18, 44, 20, 46, 22, 48, 24, 50, 26, 52};
    static const int kTableB[] = {1,  27, 11, 37, 2,  28, 13, 39, 3,  29, 15, 41, 4,  30, 17, 43, 5,
                                  31, 19, 45, 6,  32, 21, 47, 7,  33, 23, 49, 8,  34, 25, 51, 9,  35};
    static const int kTableC[] = {0, 1, 10, 2, 11, 3, 12, 4, 13, 5, 14, 6, 15, 7, 16, 8, 17, 9, 18};

    model.BuildNodeElemMap();
    record = ZTools::StdTemplateData();
    record.corner_sets.Append(List<List<int>>());
    record.side_sets.Append(List<List<int>>());
    record.closed.Append(false);
    List<List<int>>& corners = record.corner_sets[-1];
    List<List<int>>& sides = record.side_sets[-1];

    // The tables address the standard template's sections of two rings of
    // nine nodes around; a template of another shape gives an empty record
    // instead of nodes taken from the wrong places, and every offset is
    // checked before anything is taken so that none reads past its nodes.
    const bool standard = front.num_rings == 2 && front.num_circ == 9;
    const auto fits = [&front, standard](int base, const int* table, int count) {
        if (!standard)
            return false;
        for (int k = 0; k < count; ++k)
            if (base + table[k] >= front.nodes.Count())
                return false;
        return true;
    };
    const ZTools::ResultsId firstSet{1, -1};
    const auto take = [&](int base, const int* table, int count, List<int>& into) {
        for (int k = 0; k < count; ++k) {
            const int id = front.nodes[base + table[k]];
            into.Append(id);
            const FemModel::Node* node = model.nodes.Find(id);
            record.node_coords.Set(id, node ? node->position : ZTools::Trivex());
            ZTools::Trivex displacement(0.0, 0.0, 0.0);
            if (results && results->HasValue(id, 0, ZTools::FemResultsDetail::Displacement, firstSet))
                displacement = results->VectorValue(id, 0, ZTools::FemResultsDetail::Displacement, firstSet);
            record.node_disps.Set(id, displacement);
        }
    };
    // The num_layers of a closed front (its front nodes plus one) counts one
    // layer past its node list, which already ends with the first corner
    // section again: that layer is not there to sample.
    const int cornerLayer = (3 * front.num_circ - 1) * front.num_rings + 1;
    const int midLayer = front.num_circ * front.num_rings + 1;
    int layers = front.num_layers;
    if (front.closed && layers > 1) {
        const int held = layers - 1;
        const int cornerCount = (held + 1) / 2;
        if (cornerCount * cornerLayer + (held - cornerCount) * midLayer == front.nodes.Count())
            layers = held;
    }
    int base = 0;
    for (int layer = 0; layer < layers; ++layer) {
        const bool even = layer % 2 == 0;
        const bool ok = even ? fits(base, kTableA, 19) && fits(base, kTableB, 34) : fits(base, kTableC, 19);
        if (!ok) {
            ZTools::Logger::Instance().Warning(
                ZTools::TextCatalog::Instance().TranslateC("Template %d does not fit the standard template"),
                front.id);
            record = ZTools::StdTemplateData();
            return;
        }
        if (even) {
            corners.Append(List<int>());
            take(base, kTableA, 19, corners[-1]);
            sides.Append(List<int>());
            take(base, kTableB, 34, sides[-1]);
            base += cornerLayer;
        } else {
            corners.Append(List<int>());
            take(base, kTableC, 19, corners[-1]);
            base += midLayer;
        }
    }
}

void Z3DCore::BuildLoadStepDescriptions(const ZTools::FemModel& model, const ZTools::FemModel* global)
{
    struct Entry {
        int number;
        String name;
        ZTools::AnalysisMeta::LoadStepSource source;
    };
    List<Entry> entries;
    const auto collect = [&entries](const FemModel& from, ZTools::AnalysisMeta::LoadStepSource source) {
        for (int step = 1; step < from.loadSteps.Count(); ++step) {
            const String& name = from.loadSteps[step].name;
            entries.Append({step, name.IsEmpty() ? String::Format("step_%d", step) : name, source});
        }
    };
    if (global)
        collect(*global, ZTools::AnalysisMeta::GLOBAL);
    collect(model, ZTools::AnalysisMeta::SUBMODEL);
    for (int i = 0; i < entries.Count(); ++i)
        for (int j = i + 1; j < entries.Count(); ++j)
            if (entries[j].number < entries[i].number)
                std::swap(entries[i], entries[j]);
    // The exchange sort can put the model's entry before the global one of
    // the same number; the global one is kept either way.
    for (int i = entries.Count() - 1; i >= 1; --i) {
        if (entries[i].number != entries[i - 1].number)
            continue;
        const int drop = entries[i].source == ZTools::AnalysisMeta::GLOBAL ? i - 1 : i;
        entries.RemoveAt(drop);
    }
    if (!analysisMeta)
        analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    for (const Entry& entry : entries)
        analysisMeta->loadSteps.Append({entry.name, entry.source});
}

} // namespace ZCore
