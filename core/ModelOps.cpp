// The core's shared operations on the current FE model: retained nodes, user
// edge lines, the geometry reconstruction, boundary-condition transfer onto a
// re-meshed model, load-step maps and NASTRAN load set ids, and the crack
// steps of a freshly meshed crack.
#include "core/Z3DCore.h"
#include "core/GeomReconAhead.h"
#include "core/NamedNodes.h"

#include "base/Logger.h"
#include "base/Timers.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/TextNodes.h"
#include "fracture/drivers/SifDrivers.h"
#include "geometry/SearchTreeSpline.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "solvers/ansys/AnsysTextNodes.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"
#include "transforms/MapBc.h"
#include "transforms/MeshTools.h"

#include <algorithm>
#include <cmath>

namespace ZCore {

namespace {

// Only the presence of this key on a node counts: HasRetainFlag never reads the value, so writing
// "no" under it would still retain the node. Releasing a node means removing the key, as
// SetRetainedNodes does.
const char* const kRetain = "Retain";
const char* const kAutoCutSurf = "AUTO_CUT_SURF";

/// The node's attribute table, made when it has none.
ZTools::FemModel::AttrTable& NodeAttrs(ZTools::FemModel::Node& node)
{
    if (!node.attrs)
        node.attrs = ZTools::ClonePtr<ZTools::FemModel::AttrTable>(std::make_unique<ZTools::FemModel::AttrTable>());
    return *node.attrs;
}

bool HasRetainFlag(const ZTools::FemModel::Node& node)
{
    return node.attrs && node.attrs->Has(kRetain);
}

// An id the model does not have is passed over silently, so a list made for one mesh can be
// applied to another that lacks some of its nodes.
void MarkRetained(ZTools::FemModel& model, int id)
{
    if (ZTools::FemModel::Node* node = model.nodes.Find(id))
        NodeAttrs(*node).SetString(kRetain, "yes");
}

// Null both when the name is unknown and when its id leads to no set; callers need only the one
// test.
ZTools::FemModel::Set* NodeSetNamed(ZTools::FemModel& model, const char* name)
{
    const int* id = model.nodeSetIds.Find(name);
    return id ? model.nodeSets.Find(*id) : nullptr;
}

} // namespace

// Writes the retained list onto the model's nodes, where it travels as the "Retain" attribute.
// RefreshRetainedNodes goes the other way and rebuilds the list from those attributes, so an open
// has to call this first or the given ids would be lost.
void Z3DCore::FlagRetainedNodes(ZTools::FemModel& model, bool retainAutoCut)
{
    for (const int id : retainedNodes)
        MarkRetained(model, id);
    ZTools::FemModel::Set* autoCut = NodeSetNamed(model, kAutoCutSurf);
    if (!autoCut)
        return;
    if (!autoCut->attrs)
        autoCut->attrs = ZTools::ClonePtr<ZTools::FemModel::AttrTable>(std::make_unique<ZTools::FemModel::AttrTable>());
    // The answer is written in both cases, so the set itself tells later readers what was chosen.
    // With "no" the members get no flag here, but a member that already carries one, for instance
    // from retainedNodes, keeps it.
    autoCut->attrs->SetString("retain_auto_cut_surf", retainAutoCut ? "yes" : "no");
    if (!retainAutoCut)
        return;
    ZTools::List<int> members;
    autoCut->GetData(members, true);
    for (const int id : members)
        MarkRetained(model, id);
}

// The list afterwards is what the model says, not what was asked for: given {5, 900} on a mesh
// without node 900 and a retained cut surface {7, 8}, it becomes 5, 7 and 8. Without a current
// model it becomes empty.
void Z3DCore::RefreshRetainedNodes()
{
    retainedNodes = RetainedNodes();
}

ZTools::List<int> Z3DCore::RetainedNodes() const
{
    ZTools::List<int> ids;
    if (!femModel)
        return ids;
    // The walk asks for its entries ahead: on a large model each is a cache miss.
    femModel->nodes.WalkAhead([](int, const ZTools::FemModel::Node&) {},
                              [&ids](int id, const ZTools::FemModel::Node& node) {
                                  if (HasRetainFlag(node))
                                      ids.Append(id);
                              });
    return ids;
}

// Changes the current and the uncracked model alike, since TakeUncrackedMesh later makes a new
// current model from the uncracked one and would otherwise bring the old flags back.
void Z3DCore::SetRetainedNodes(const ZTools::List<int>& oldIds, const ZTools::List<int>& newIds)
{
    if (!femModel || !origModel)
        return;
    for (ZTools::FemModel* model : {femModel.get(), origModel.get()}) {
        // All old flags go before any new one is set, so an id in both lists ends up retained. A
        // flag on a node that is not in oldIds stays.
        for (const int id : oldIds) {
            ZTools::FemModel::Node* node = model->nodes.Find(id);
            if (node && HasRetainFlag(*node))
                node->attrs->Remove(kRetain);
        }
    }
    // Taken as given, not read back from the nodes: an id that neither model has stays in this
    // list although no node carries its flag.
    retainedNodes = newIds;
    for (ZTools::FemModel* model : {femModel.get(), origModel.get()})
        for (const int id : newIds)
            MarkRetained(*model, id);
    if (newIds.Count() == 0)
        stateFlags |= AutoCutSurfNotRetained;
    RebuildGeomRecon();
}

// Gathers everything a reconstruction depends on into one value, so that RebuildGeomRecon can ask
// whether the one made ahead was run with the same settings. A new setting that affects the result
// belongs here too.
GeomReconSettings Z3DCore::ReconSettings() const
{
    GeomReconSettings settings;
    const int code = analysisMeta ? analysisMeta->analysisType : 0;
    settings.mergeSections = code == 2 || code == 16;
    // Two points make one user edge line, and its nodes must be marked before Reconstruct runs.
    // With 0 or 1 point there is nothing to mark and the work ahead may include Reconstruct; from
    // 2 points on it must stop before that step.
    settings.reconstruct = retainLines.Count() < 2;
    settings.kinkAngle = edgeExtractParams.kinkAngle;
    settings.planarSeed = edgeExtractParams.doPlanarSeed;
    settings.planarAngle = edgeExtractParams.planarAngle;
    settings.minPlanarFacets = edgeExtractParams.minPlanarFacets;
    return settings;
}

// Runs fill, settings, user edge marks and Reconstruct in that order, taking from the
// reconstruction made ahead whatever it has already done. The member geomReconAhead is emptied on
// every path, so a result made ahead is used once at most.
void Z3DCore::RebuildGeomRecon()
{
    // The reconstruction made ahead serves only the model it was started for.
    const std::unique_ptr<GeomReconAhead> ahead = std::move(geomReconAhead);
    // Replaced before the test for a model, so that without one the core holds an empty
    // reconstruction and not that of an earlier model.
    geomRecon = std::make_unique<ZTools::GeomRecon>();
    if (!femModel)
        return;
    ZTools::Timers& timers = ZTools::Timers::Instance();
    const GeomReconSettings settings = ReconSettings();
    const bool served = ahead && ahead->Serves(*femModel, settings);
    const int applyTimer = timers.Start("GeomReconFromFemModel", 2);
    if (served)
        ahead->TakeInto(geomRecon);
    else
        ZTools::ApplyGeomRecon(*femModel, *geomRecon, settings.mergeSections, false);
    timers.Stop(applyTimer);
    // Three cases meet here. Not served: settings and Reconstruct are both done here. Served with
    // settings.reconstruct: both came with the result taken over. Served without it: only the fill
    // was taken over, and the rest follows here, after the marks.
    if (!served || !settings.reconstruct) {
        geomRecon->SetKinkAngle(settings.kinkAngle);
        geomRecon->SetPlanarSeed(settings.planarSeed, settings.planarAngle, settings.minPlanarFacets);
    }
    // Must come before Reconstruct, which is to see the flags this puts into node_flags. When the
    // result taken over is already reconstructed there are fewer than two points, and the call
    // marks nothing.
    MarkUserEdgeNodes(retainLines, retainInfiniteExtent, retainTolerance);
    const int boundaryTimer = timers.Start("DoBoundary", 2);
    if (!served || !settings.reconstruct)
        geomRecon->Reconstruct(false);
    timers.Stop(boundaryTimer);
}

// Points come in pairs, start and end of a segment, while the other two lists have one entry per
// segment. A last point without a partner is ignored: 5 points give segments 0 and 1. Every
// segment walks all nodes, so the cost is their product.
void Z3DCore::MarkUserEdgeNodes(const ZTools::List<ZTools::Trivex>& points, const ZTools::List<bool>& infiniteExtent,
                                const ZTools::List<double>& tolerances)
{
    if (!femModel)
        return;
    for (int segment = 0; 2 * segment + 1 < points.Count(); ++segment) {
        const ZTools::Trivex& start = points[2 * segment];
        const ZTools::Trivex direction = points[2 * segment + 1] - start;
        const double lengthSquared = direction.Dot(direction);
        // A segment without a tolerance or of zero length marks nothing.
        if (segment >= tolerances.Count() || lengthSquared <= 0.0)
            continue;
        // A segment with no entry in the list counts as finite.
        const bool infinite = segment < infiniteExtent.Count() && infiniteExtent[segment];
        for (auto entry : femModel->nodes) {
            ZTools::FemModel::Node& node = entry.value;
            // t is the place of the node's foot on the line, 0 at the start and 1 at the end. For
            // a segment from (0,0,0) to (10,0,0) and a node at (4,0.01,0), t is 40 / 100 = 0.4,
            // the foot is (4,0,0) and the distance 0.01, so a tolerance of 0.02 marks the node.
            const double t = (node.position - start).Dot(direction) / lengthSquared;
            const double distance = node.position.Distance(start + t * direction);
            // The slack at the ends is a fraction of the length, 0.001 for a segment of length 10.
            // The distance must be strictly below the tolerance, so a tolerance of 0 marks
            // nothing, and the negated form also rejects a distance that is not a number.
            if (!(distance < tolerances[segment]) || !(infinite || (t > -0.0001 && t < 1.0001)))
                continue;
            // The bit is added to the flags a node already has, so other marks survive. Without a
            // reconstruction only the node's attribute is written.
            if (geomRecon) {
                int* flags = geomRecon->node_flags.Find(entry.key);
                if (flags)
                    *flags |= 2;
                else
                    geomRecon->node_flags.Set(entry.key, 2);
            }
            ZTools::FemModel::AttrTable& attrs = NodeAttrs(node);
            if (!attrs.Has("UEdge"))
                attrs.SetString("UEdge", "yes");
        }
    }
}

namespace {

// The deck's commands kept as text name nodes by id (CE, CP, CERIG, RBE3 in
// the text of the set-up or of a load step). Where the new mesh has a node
// at the place of one under another id, the line names that one instead, and
// the node is no longer lost; a range of nodes (CPNGEN) stays as it is.
void RenumberTextNodeLines(ZTools::MapBc& mapping, const FemModel& source, FemModel& target)
{
    // The owners are what ties a line of text to the nodes it names; without them no line can be
    // matched.
    if (!source.attrs.Has(ZTools::kTextNodeOwners))
        return;
    // An owner is "\"line\" (file, line n)": its line, and the owners of each line.
    ZTools::Dict<ZTools::String, ZTools::List<ZTools::String>> ownersOfLine;
    for (const ZTools::String& owner : source.attrs.GetStringList(ZTools::kTextNodeOwners)) {
        int end = -1;
        for (int at = owner.Find("\" ("); at >= 0;) {
            end = at;
            const int next = owner.Substring(at + 1).Find("\" (");
            at = next < 0 ? -1 : at + 1 + next;
        }
        // Skips an owner that does not open with a quote or has no closing one; end is then still
        // -1, or 0 when the opening quote was itself the match.
        if (owner.Length() == 0 || owner[0] != '"' || end < 1)
            continue;
        const ZTools::String line = owner.Substring(1, end);
        if (!ownersOfLine.Contains(line))
            ownersOfLine.Set(line, ZTools::List<ZTools::String>());
        ZTools::List<ZTools::String>& owners = *ownersOfLine.Find(line);
        // The same command text may stand at several places in the deck, each with its own owner;
        // an owner listed several times, once for each node, is kept once.
        if (std::find(owners.begin(), owners.end(), owner) == owners.end())
            owners.Append(owner);
    }
    // Used as a set: the owners whose lines were rewritten. The values mean nothing.
    ZTools::Dict<ZTools::String, int> renumbered;
    const auto renumber = [&](ZTools::List<ZTools::String>& lines) {
        for (ZTools::String& line : lines) {
            // Matched on the whole text as it stands, before blanks are removed, so a line that
            // differs from its owner's text by a single blank is left alone.
            const ZTools::List<ZTools::String>* owners = ownersOfLine.Find(line);
            if (!owners)
                continue;
            ZTools::List<ZTools::String> fields = line.Split(',');
            for (ZTools::String& field : fields)
                field.RemoveBlanks();
            const ZTools::AnsysTextNodeFields named = ZTools::TextNodeFields(fields);
            if (!named.named || named.range)
                continue;
            const ZTools::List<int>& places = named.places;
            // The predicate tells the mapping which field positions hold node ids, so that other
            // numbers in the command, such as a set number or a coefficient, are not taken for
            // nodes.
            line = mapping.MappedLine(
                line, [&places](int k) { return std::find(places.begin(), places.end(), k) != places.end(); },
                (*owners)[0]);
            // Every owner of this text counts as renumbered, not just the one passed to the
            // mapping, since the same text is rewritten wherever it occurs.
            for (const ZTools::String& owner : *owners)
                renumbered.Set(owner, 0);
        }
    };
    const auto renumberAll = [&renumber](FemModel::AttrTable& attrs) {
        // Text commands are held in string lists, so other kinds of attribute are passed over; the
        // type code is tested before the cast.
        for (auto entry : attrs)
            if (entry.value->type == ZTools::Fem::ValueStringList::TypeCode)
                renumber(static_cast<ZTools::Fem::ValueStringList&>(*entry.value).value);
    };
    renumberAll(target.attrs);
    for (FemModel::LoadStep& step : target.loadSteps)
        if (step.attrs)
            renumberAll(*step.attrs);
    // The new model's record of those nodes names them as its lines do, for
    // the insertion after this one.
    if (target.attrs.Has(ZTools::kTextNodeOwners) && target.attrs.Has(ZTools::kTextNodes)) {
        const ZTools::List<ZTools::String>& owners = target.attrs.GetStringList(ZTools::kTextNodeOwners);
        ZTools::List<int>& ids = target.attrs.GetIntList(ZTools::kTextNodes);
        // The two lists run in parallel, ids[i] being a node named by owners[i]. An id changes
        // only if its line was rewritten and the new mesh has a node at its place; this needs
        // renumbered complete, hence after both renumberAll passes.
        for (int i = 0; i < owners.Count() && i < ids.Count(); ++i) {
            const int now = ids[i] > 0 && renumbered.Contains(owners[i]) ? mapping.TargetNodeAtPlace(ids[i]) : -1;
            if (now > 0)
                ids[i] = now;
        }
    }
    ZTools::List<ZTools::MapBc::LostNode> lost;
    // A node stays lost if it has no positive id, its line was not rewritten, or the new mesh has
    // nothing at its place. Node 12 of a rewritten line with node 40 now at its place is dropped
    // from the list.
    for (const ZTools::MapBc::LostNode& node : mapping.lostNodes)
        if (node.node <= 0 || !renumbered.Contains(node.owner) || mapping.TargetNodeAtPlace(node.node) < 0)
            lost.Append(node);
    mapping.lostNodes = lost;
}

} // namespace

void Z3DCore::TransferBoundaryConditions(bool symmetryCrack)
{
    TransferBoundaryConditions(symmetryCrack, {});
}

// Carries the conditions of the uncracked model onto the current one, which is changed in place.
// Does nothing unless both models and the uncracked model's mesh tools are there. facesAhead is
// used up by the mapping; an empty one is allowed, as the other overload passes.
void Z3DCore::TransferBoundaryConditions(bool symmetryCrack, std::vector<ZTools::NodeSetFaceUses>&& facesAhead)
{
    if (!origMeshTools || !origModel || !femModel)
        return;
    // Serves as a set of node ids. Without a symmetry crack it stays empty and the normal stays
    // zero, and both go to MapByGeometry like that.
    ZTools::Dict<int, int> excluded;
    ZTools::Trivex normal(0.0, 0.0, 0.0);
    if (symmetryCrack) {
        femModel->BuildCrackFaces();
        for (const auto entry : femModel->crackFaces)
            for (const int node : entry.value.nodes)
                excluded.Set(node, 0);
        // One normal stands for the whole crack: that of the first face in the walk with three
        // nodes present and a usable area. If no face qualifies, the normal stays zero.
        for (const auto entry : femModel->crackFaces) {
            const ZTools::List<int>& nodes = entry.value.nodes;
            if (nodes.Count() < 3)
                continue;
            const ZTools::FemModel::Node* p0 = femModel->nodes.Find(nodes[0]);
            const ZTools::FemModel::Node* p1 = femModel->nodes.Find(nodes[1]);
            const ZTools::FemModel::Node* p2 = femModel->nodes.Find(nodes[2]);
            if (!p0 || !p1 || !p2)
                continue;
            // The cross product is taken at the second node. For (0,0,0), (1,0,0), (1,1,0) it is
            // (0,1,0) x (-1,0,0) = (0,0,1), so the normal points to the side from which the nodes
            // run counter-clockwise.
            const ZTools::Trivex c = (p2->position - p1->position).Cross(p0->position - p1->position);
            const double length = c.Length();
            const ZTools::Trivex& x = p0->position;
            // Absolute coordinates: a signed sum would accept a degenerate face
            // lying at negative coordinates.
            const double scale = std::fabs(x.x) + std::fabs(x.y) + std::fabs(x.z);
            // The limit grows with the distance from the origin, as rounding of the coordinates
            // does: 1e-10 for a node at (100,0,0). The test against 0 covers a first node at the
            // origin, where the limit itself is 0.
            if (length > 0.0 && length > scale * 1e-12) {
                normal = c / length;
                break;
            }
        }
        // Front nodes lie on the crack faces and were excluded with them; they are taken out again
        // here so that they are mapped like other nodes. This has to follow the loop that adds the
        // face nodes.
        for (const auto entry : femModel->nodeSets) {
            if (!entry.value.name.StartsWith("front_nodes_"))
                continue;
            ZTools::List<int> members;
            entry.value.GetData(members, true);
            for (const int node : members)
                excluded.Remove(node);
        }
    }
    // Made before the mapping, and only if neither a set with id 0 nor one of that name exists, so
    // an existing set is not added to.
    if (!femModel->nodeSets.Contains(0) && !femModel->nodeSetIds.Contains("all_nodes")) {
        ZTools::List<int> ids;
        for (const auto entry : femModel->nodes)
            ids.Append(entry.key);
        femModel->NodeSet("all_nodes").AddMembers(ids, false);
    }
    // The mapping copies the uncracked model's records that name nodes, with
    // the nodes the new mesh has at their places: the copies the new model
    // was handed with its definitions would be written beside them.
    femModel->rigidBodies.Clear();
    femModel->mpcs.Clear();
    femModel->couplings.Clear();
    femModel->couplingIds.Clear();
    femModel->pretensionSections.Clear();
    femModel->equations.Clear();
    femModel->cpSets.Clear();
    ZTools::MapBc mapping(*origModel, *femModel);
    mapping.facesAhead = std::move(facesAhead);
    mapping.TransferModelData();
    mapping.MapNodeSystems();
    mapping.MapByGeometry(excluded, normal);
    mapping.CompleteUnusedNodeSets();
    mapping.FillElemSets();
    mapping.InterpolateNodalValues();
    // Asks the mapping for nodes by place and shortens its list of lost nodes, so it stands after
    // the mapping steps and before the test of that list. By then the current model has already
    // been changed.
    RenumberTextNodeLines(mapping, *origModel, *femModel);
    if (mapping.lostNodes.Count() > 0)
        RefuseLostNamedNodes(mapping.lostNodes);
}

// Completes the last crack step after its fronts are known, then brings the values kept per front
// into line with the number of fronts.
void Z3DCore::RecordStepExtensionType()
{
    if (!growthParams || !growthData || growthData->steps.Count() == 0)
        return;
    ZTools::CrackStep& step = growthData->steps[-1];
    const int type = growthParams->growthType;
    const int extension = growthParams->extendType;
    // The distance case is tested first because it records a length as well; the second branch
    // would give such a step its type alone.
    if (type == ZTools::GrowthParams::QUASI_STATIC ||
        (type == ZTools::GrowthParams::SUBCRITICAL && extension == ZTools::GrowthParams::DIST)) {
        step.presence |= ZTools::CrackStep::HAS_EXT_TYPE | ZTools::CrackStep::HAS_LENGTH;
        step.extType = ZTools::CrackStep::DIST;
        // Without growth variables the length is recorded as 0.0 and still marked as present.
        step.length = growthVariables ? growthVariables->distStep : 0.0;
    } else if (type == ZTools::GrowthParams::SUBCRITICAL && extension >= 1 && extension <= 4) {
        step.presence |= ZTools::CrackStep::HAS_EXT_TYPE;
        step.extType = extension;
    }
    const int fronts = step.fronts.Count();
    // Only a surplus is corrected: 3 multipliers for 2 fronts are replaced by the 2 the fronts
    // carry themselves. Equal or shorter lists stay as they are.
    if (growthVariables && growthVariables->frontMult.Count() > fronts) {
        growthVariables->frontMult.Clear();
        for (const ZTools::CrackFront& front : step.fronts)
            growthVariables->frontMult.Append(front.extMult);
    }
    // Radii are cut to the first ones, unlike the multipliers: 3 radii for 2 fronts keep entries 0
    // and 1.
    if (templateParams && templateParams->Radii.Count() > fronts) {
        ZTools::List<double> kept;
        for (int i = 0; i < fronts; ++i)
            kept.Append(templateParams->Radii[i]);
        templateParams->Radii = kept;
    }
}

void Z3DCore::KeepPrevMeshTool(ZTools::FemResults& results)
{
    if (!femModel)
        return;
    meshTools2 = std::make_unique<ZTools::MeshTools>(*femModel, &results);
}

// Works without results too, handing a null pointer on. False means there was no current model,
// and the earlier meshTools2 is then still in place.
bool Z3DCore::KeepPrevMeshTool()
{
    if (!femModel)
        return false;
    meshTools2 = std::make_unique<ZTools::MeshTools>(*femModel, femResults.get());
    return true;
}

std::unique_ptr<ZTools::LoadStepMap> Z3DCore::MakeLoadStepMap(const ZTools::FemModel& model,
                                                              const ZTools::FemResults* results)
{
    auto map = std::make_unique<ZTools::LoadStepMap>();
    // Entry 0 of loadSteps is not a numbered step, so a list of 3 entries gives Load Step 1 and 2.
    // A step without results still gets its label.
    for (int step = 1; step < model.loadSteps.Count(); ++step) {
        map->EnsureSteps(step);
        map->SetLabel(step, ZTools::String::Format("Load Step %d", step));
        if (!results)
            continue;
        const int* last = results->lastSubStep.Find(step);
        if (!last || *last < 0)
            continue;
        const int* first = results->firstSubStep.Find(step);
        // Both ends are included: first 1 and last 3 add 1, 2 and 3. With no first substep
        // recorded the walk begins at -1, so last 1 adds -1, 0 and 1.
        for (int index = first ? *first : -1; index <= *last; ++index)
            map->AddSubStep(step, index);
    }
    return map;
}

std::unique_ptr<ZTools::LoadStepMap> Z3DCore::MakeLoadStepMap(const ZTools::FemModel& model,
                                                              const ZTools::FemResults& results)
{
    return MakeLoadStepMap(model, &results);
}

int Z3DCore::NextLoadSetId() const
{
    if (!femModel || femModel->loadSteps.Count() < 2)
        return 1;
    int largest = 0;
    // Ids used only inside a combination count as taken too. With set ids 3 and 7 and a
    // combination naming 9, the largest is 9. Unset ids of -1 have no effect because the search
    // starts from 0.
    for (int k = 1; k < femModel->loadSteps.Count(); ++k) {
        const ZTools::FemModel::LoadStep& step = femModel->loadSteps[k];
        largest = std::max({largest, step.loadSetId, step.tempSetId});
        for (const auto& pair : step.loadCombination)
            largest = std::max(largest, pair.first);
        for (const auto& pair : step.dynLoadCombination)
            largest = std::max(largest, pair.first);
    }
    return ZTools::NextFreeId(largest, "load set");
}

// The id under which loads can be added to the step at factor 1, assigned on demand. The caller
// must have a current model and a valid step index, as neither is tested here.
int Z3DCore::LoadSetId(int loadStep)
{
    ZTools::FemModel::LoadStep& step = femModel->loadSteps[loadStep];
    if (step.loadSetId == -1) {
        step.loadSetId = NextLoadSetId();
        step.hasCaseData = true;
        return step.loadSetId;
    }
    // Without combination or scaling the step's own set acts at full size and can be used
    // directly.
    if (step.loadCombination.Count() == 0 && step.loadScale == 1.0)
        return step.loadSetId;
    // Factors are compared exactly, which suits the 1.0 added below: the next call finds that pair
    // and returns the same id instead of adding another set.
    for (const auto& pair : step.loadCombination)
        if (pair.second == 1.0)
            return pair.first;
    const int id = NextLoadSetId();
    step.AddLoadPair(ZTools::FemModel::IFPair{id, 1.0});
    return id;
}

void Z3DCore::ForwardMeshProgress(int type, int value, void* data)
{
    auto* handler = static_cast<Z3DCoreStatusHandler*>(data);
    // As unsigned, a negative type becomes a very large number, so the single test against 7
    // rejects both ends of the range.
    const unsigned stage = static_cast<unsigned>(type);
    if (!handler || stage > 7)
        return;
    int shown = 0;
    // Stage 5 is shown one higher, so a value of 0 appears as 1; the stages not named here report
    // 0 whatever value came in.
    if (stage == 1 || stage == 2 || stage == 6)
        shown = value;
    else if (stage == 5)
        shown = value + 1;
    handler->SetStage(type, shown);
}

std::unique_ptr<ZTools::SearchTreeSpline> Z3DCore::MakeEdgeSearchTree(const ZTools::GeomRecon& recon)
{
    auto tree = std::make_unique<ZTools::SearchTreeSpline>();
    if (recon.recon) {
        // The part's outer surface: the patches bordering the outside
        // (region -1), each turned to face it.
        ZTools::RegionPatchSet outer = ZTools::MakeRegionPatchSet(-1, *recon.recon, recon.facet_patches);
        for (const auto entry : outer.facet_patch) {
            tree->ids.Append(entry.key);
            tree->patches.Set(entry.key, *entry.value);
        }
    }
    // Also run when there is no reconstruction or no outer patch, so the caller receives a built
    // tree in every case.
    tree->BuildTree();
    return tree;
}

void Z3DCore::BeginCrackStepFronts(const ZTools::FemModel& model, const ZTools::TemplateParams& params, int step)
{
    if (!growthData)
        growthData = std::make_unique<ZTools::CrackGrowthData>();
    ZTools::List<ZTools::CrackStep>& steps = growthData->steps;
    // A step at or past the end appends a single new one; with 2 steps recorded, step 2 becomes
    // the third. A step that exists is emptied for reuse instead.
    if (step >= steps.Count()) {
        steps.Append(ZTools::CrackStep());
    } else if (steps.Count() > 0) {
        // Only these four fields are reset; others, such as the presence bits and the length, keep
        // their values.
        ZTools::CrackStep& cleared = steps[step];
        cleared.extType = 0;
        cleared.stopReason = 0;
        cleared.name = ZTools::String();
        cleared.fronts.Clear();
    }
    ZTools::List<ZTools::TemplateNodes::FrontData> templates;
    GetFrontTemplates(model, templates);
    for (int i = 0; i < templates.Count(); ++i)
        ZTools::RecordFrontGeometry(templates[i].symmetric, model, params, templates[i], *growthData, i);
}

} // namespace ZCore
