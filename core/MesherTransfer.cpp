/*
 * Hands a finite element model and a flaw to the volume mesher and stores the mesh that comes back
 * in a new model. The Send functions fill the mesher's region or flaw, RunMesher turns what a
 * mesher call throws into the core's coded errors, and TakeMesherResult stores nodes, elements,
 * front template sets and crack face pairs in that order. Sending and taking share one numbering
 * of sections as regions, so both need the same `ansys` flag and the same section table. Other
 * helpers carry surface node ids over to a volume mesh and pair crack face nodes from face
 * records.
 */
#include "core/MesherTransfer.h"

#include "base/KdTree3D.h"
#include "base/Pair.h"
#include "base/Prefetch.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/NodePositions.h"
#include "flaws/FlawGeometry.h"
#include "records/CrackFaceNodes.h"
#include "records/CrackFrontIds.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <algorithm>
#include <functional>
#include <cstdint>
#include <vector>

namespace ZCore {

namespace {

using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

// The general code also acts as a marker: RunMesher compares against it to decide which detail
// text to report.
constexpr int kMesherError = 165;

/// The pairs (section kind, material id) numbered from 1 in section-table order.
ZTools::Dict<ZTools::Pair<int, int>, int> SectionPairNumbers(const FemModel& model)
{
    ZTools::Dict<ZTools::Pair<int, int>, int> numbers;
    for (const auto entry : model.sections) {
        const ZTools::Pair<int, int> pair{entry.value.kind, entry.value.matId};
        // A pair seen before keeps its number, so the numbers have no gaps. Sections with the
        // pairs (1,1), (1,2), (1,1) get 1, 2 and 1 again.
        if (!numbers.Contains(pair))
            numbers.Set(pair, numbers.Count() + 1);
    }
    return numbers;
}

FemModel::AttrTable& FreshAttrs(FemModel::Set& set)
{
    // The whole table is replaced, so attributes left on a set of the same name do not survive.
    set.attrs = ZTools::ClonePtr<FemModel::AttrTable>(std::make_unique<FemModel::AttrTable>());
    return *set.attrs;
}

bool HasAttr(const FemModel::Node& node, const char* name)
{
    return node.attrs && node.attrs->Has(name);
}

/// The front nodes of one part of a template: the front node of every layer,
/// corner and mid-side layers alternating.
List<int> TemplateFrontNodes(const Msh3D::CrackRegion3D::FrontTemplateInfo& info, int part)
{
    List<int> nodes;
    const List<int>& partNodes = info.LayerNodes[part];
    int start = 0;
    for (int i = 0; i < info.FrontNodeCounts[part]; ++i) {
        // `start` is the beginning of the current layer, and the offset picks the front node
        // within it. With corner offset 2 and stride 10, and mid-side offset 1 and stride 6, the
        // first three picks are at 2, 10 + 1 = 11 and 16 + 2 = 18.
        const int at = start + (i % 2 == 0 ? info.CornerOffset : info.MidOffset);
        if (at < 0 || at >= partNodes.Count())
            throw ExceptionBase(kMesherError, ZTools::String::Format("template node %d of %d", at, partNodes.Count()));
        nodes.Append(partNodes[at]);
        start += i % 2 == 0 ? info.CornerStride : info.MidStride;
    }
    return nodes;
}

/// The two node sets of one front template with the attributes both kinds share.
FemModel::AttrTable& AddTemplateSets(int frontId, const Msh3D::CrackRegion3D::FrontTemplateInfo& info, int part,
                                     FemModel& model)
{
    const List<int> frontNodes = TemplateFrontNodes(info, part);
    FemModel::Set& front = model.NodeSet(ZTools::String::Format("front_nodes_%d", frontId));
    // Clearing first lets a second call for the same front replace the members instead of adding
    // to them.
    front.Clear();
    front.AddMembers(frontNodes, true);
    FreshAttrs(front).SetInt("closed", info.Closed ? 1 : 0);
    for (const int id : frontNodes) {
        // The front's nodes are marked in the model itself, so they must already be stored there;
        // an id the model lacks is passed over. Other attributes of the node are kept.
        if (FemModel::Node* node = model.nodes.Find(id)) {
            if (!node->attrs)
                node->attrs = ZTools::ClonePtr<FemModel::AttrTable>(std::make_unique<FemModel::AttrTable>());
            node->attrs->SetInt("Front_node", frontId);
        }
    }

    FemModel::Set& nodes = model.NodeSet(ZTools::String::Format("front_temp_nodes_%d", frontId));
    nodes.Clear();
    nodes.AddMembers(info.LayerNodes[part], true);
    FemModel::AttrTable& attrs = FreshAttrs(nodes);
    // A closed front counts one layer more than it has front nodes: 8 front nodes give 9 layers
    // when closed and 8 when open.
    attrs.SetInt("num_layers", frontNodes.Count() + (info.Closed ? 1 : 0));
    attrs.SetInt("num_rings", info.NumRings);
    attrs.SetInt("num_circ", info.NumCirc);
    attrs.SetInt("linear", 0);
    attrs.SetInt("closed", info.Closed ? 1 : 0);
    attrs.SetInt("symmetric", info.Symmetric ? 1 : 0);
    attrs.SetInt("stride", 1);
    // The reference points into the set held by the model, so the caller can add the attributes
    // that belong to its own kind of front.
    return attrs;
}

/// Whether a node is used by an element of the model, read from the
/// elements' node lists in one walk: flags by id when the ids (whose range
/// must be up to date) are dense, else a table of the used ids. The model's
/// node-to-element map is not needed, nor built.
class NodeUse {
public:
    explicit NodeUse(const FemModel& model) : low(model.minNodeIdInUse)
    {
        // Worked out in 64 bits, since the difference of two int ids can overflow an int. With
        // 1000 nodes the flags are used up to a span of 4 * 1000 + 1024 = 5024; wider ranges use
        // the table, so a few very large ids do not cost a huge array.
        const std::int64_t span = static_cast<std::int64_t>(model.maxNodeIdInUse) - low + 1;
        if (model.nodes.Count() > 0 && span <= 4 * static_cast<std::int64_t>(model.nodes.Count()) + 1024)
            flags.assign(static_cast<std::size_t>(span), 0);
        const bool dense = !flags.empty();
        model.elems.WalkAhead([](int, const FemModel::Elem& soon) { ZTools::PrefetchNodeList(soon); },
                              [&](int, const FemModel::Elem& elem) {
                                  for (const int id : elem.nodes) {
                                      const std::int64_t at = static_cast<std::int64_t>(id) - low;
                                      if (!dense)
                                          used.Set(id, 0);
                                      else if (at >= 0 && at < span)
                                          flags[static_cast<std::size_t>(at)] = 1;
                                  }
                              });
    }
    bool Has(int id) const
    {
        // Empty flags mean that the constructor chose the table, so this test must match its
        // `dense`.
        if (flags.empty())
            return used.Contains(id);
        const std::int64_t at = static_cast<std::int64_t>(id) - low;
        return at >= 0 && at < static_cast<std::int64_t>(flags.size()) && flags[static_cast<std::size_t>(at)] != 0;
    }

private:
    std::int64_t low;
    std::vector<char> flags;
    // The keys alone carry the information; the stored 0 has no meaning.
    ZTools::Dict<int, int> used;
};

// The pointer form of dynamic_cast gives null on a mismatch instead of throwing, and it also
// accepts classes derived from Kind.
template <class Kind>
bool Is(const std::exception& error)
{
    return dynamic_cast<const Kind*>(&error) != nullptr;
}

/// The core's code of a refusal of the program's own mesher, the general
/// code for any other error.
int RefusalCode(const std::exception& error)
{
    using Region = Msh3D::CrackRegion3D;
    // The first match decides, so a class derived from another one in this list would have to be
    // tested ahead of its base.
    if (Is<Region::Max3DElementsError>(error))
        return 170;
    if (Is<Region::Max3DRestartError>(error))
        return 171;
    if (Is<Region::PyramidError>(error))
        return 172;
    if (Is<Region::InsertInRetained>(error))
        return 166;
    if (Is<Region::InvalidFlawError>(error))
        return 167;
    if (Is<Region::SurfMeshError>(error))
        return 168;
    if (Is<Region::VolumeMeshError>(error))
        return 169;
    if (Is<Region::TemplateSurfaceError>(error))
        return 185;
    if (Is<Region::FlawNotInsideError>(error))
        return 186;
    return kMesherError;
}

bool UsableTemplate(const Msh3D::CrackRegion3D::FrontTemplateInfo& info, int part)
{
    // `part` indexes both lists, and TemplateFrontNodes does so without a check of its own, so
    // this test has to come before AddTemplateSets.
    return info.NumRings >= 2 && part < info.FrontNodeCounts.Count() && part < info.LayerNodes.Count();
}

// The node count alone tells the shape of a quadratic element; -1 lets the caller refuse any other
// count.
int QuadraticKind(int nodeCount)
{
    switch (nodeCount) {
    case 10: return FemModel::ElemTet10;
    case 13: return FemModel::ElemPyramid13;
    case 15: return FemModel::ElemWedge15;
    case 20: return FemModel::ElemBrick20;
    default: return -1;
    }
}

} // namespace

// Returns true when the call finished and false when it was cancelled; every other exception
// leaves as an ExceptionBase with a code. In the surface phase a refusal with code 168 becomes 165
// but keeps its own detail, while 172 passes through.
bool RunMesher(const std::function<void()>& call, bool surfacePhase)
{
    int code = 0;
    String detail;
    try {
        call();
        return true;
    } catch (const Z3DCore::CancelException&) {
        // The cancel handler has to stand first, otherwise one of the later handlers would report
        // a cancel as a mesher error.
        return false;
    } catch (const std::exception& error) {
        code = RefusalCode(error);
        // A refusal's detail is its stage and geometric cause; any other
        // error's own words say more than the general code's text.
        const auto* refusal = dynamic_cast<const ZTools::ExceptBase*>(&error);
        detail = code != kMesherError && refusal ? refusal->detail : String(error.what());
        // The surface phase for an outside volume mesher tells only pyramids apart.
        if (surfacePhase && code != 172)
            code = kMesherError;
    } catch (...) {
        code = kMesherError;
    }
    throw ExceptionBase(code, detail);
}

// Without `ansys` each section is its own region. With it, sections that agree in kind and
// material share one region, numbered by SectionPairNumbers.
ZTools::Dict<int, int> SectionRegions(const FemModel& model, bool ansys)
{
    ZTools::Dict<int, int> regions;
    if (!ansys) {
        for (const auto entry : model.sections)
            regions.Set(entry.key, entry.key);
        return regions;
    }
    const auto numbers = SectionPairNumbers(model);
    for (const auto entry : model.sections)
        regions.Set(entry.key, numbers.Get(ZTools::Pair<int, int>{entry.value.kind, entry.value.matId}));
    return regions;
}

ZTools::Dict<int, int> RegionSections(const FemModel& model, bool ansys)
{
    ZTools::Dict<int, int> sections;
    const ZTools::Dict<int, int> regions = SectionRegions(model, ansys);
    for (const auto entry : model.sections) {
        const int region = regions.Get(entry.key);
        // Several sections can share a region, and the first in table order stands for it. If
        // sections 4 and 9 share region 1, elements of that region come back in section 4.
        if (!sections.Contains(region))
            sections.Set(region, entry.key);
    }
    return sections;
}

void SendVolumeToMesher(const FemModel& model, bool ansys, Msh3D::CrackRegion3D& region)
{
    SendVolumeToMesher(model, ansys, region, ZTools::Dict<int, int>());
}

void SendVolumeToMesher(const FemModel& model, bool ansys, Msh3D::CrackRegion3D& region,
                        const ZTools::Dict<int, int>& kept)
{
    const ZTools::Dict<int, int> regions = SectionRegions(model, ansys);
    // NodeUse reads the lowest and highest node id from the model, so the ranges must be refreshed
    // before it is built.
    model.UpdateIdRanges();
    region.ExpectRegionSize(model.nodes.Count(), model.elems.Count());
    const NodeUse used(model);
    // The walks ask for the records ahead: on a large model each record is a
    // cache miss, and one after another they were most of this hand-over.
    // The nodes marked as kept vertices are marked after the elements, in
    // the table's order; they are picked out on this walk rather than on one
    // more walk of every node.
    std::vector<int> keptVertices;
    Msh3D::CrackRegion3D::VolumeInput input;
    input.nodeCount = model.nodes.Count();
    input.elementCount = model.elems.Count();
    input.nodes = [&](const std::function<void(int, const ZTools::Trivex&, bool)>& visit) {
        model.nodes.WalkAhead([](int, const FemModel::Node& node) { ZTools::PrefetchLine(node.attrs.get()); },
                              [&](int id, const FemModel::Node& node) {
                                  // Nodes that no element uses are not sent. A node is passed as
                                  // retained either through its own attribute or because the
                                  // caller lists it in `kept`, of which just the keys matter.
                                  if (used.Has(id))
                                      visit(id, node.position, HasAttr(node, "Retain") || kept.Contains(id));
                                  if (HasAttr(node, "UEdge"))
                                      keptVertices.push_back(id);
                              });
    };
    // With `ansys` this is one past the last pair number, so leading elements of unknown section
    // do not fall into a real region: three pairs give region 4.
    const int firstRegion = ansys ? SectionPairNumbers(model).Count() + 1 : 1;
    input.elements = [&](const std::function<void(const Msh3D::CrackRegion3D::RegionElem&)>& visit) {
        // An element whose section is unknown takes the region of the element
        // before it.
        int lastRegion = firstRegion;
        model.elems.WalkAhead([](int, const FemModel::Elem& elem) { ZTools::PrefetchNodeList(elem); },
                              [&](int id, const FemModel::Elem& elem) {
                                  // Elements outside this type range are left out before their
                                  // section is looked at, so they do not affect the region carried
                                  // on to the next element.
                                  if (elem.type < FemModel::ElemTet4 || elem.type > FemModel::ElemBrick20)
                                      return;
                                  if (const int* known = regions.Find(elem.propId))
                                      lastRegion = *known;
                                  Msh3D::CrackRegion3D::RegionElem element;
                                  element.id = id;
                                  element.region = lastRegion;
                                  // The type number packs shape and order together: type 7 gives
                                  // shape 3 and order 1, type 6 the same shape with order 0. This
                                  // relies on the numbering of the element types.
                                  element.shape = elem.type / 2;
                                  element.order = elem.type % 2;
                                  // Bounded by 20 as well as by the list, so a longer node list
                                  // cannot write past the 20 entries filled here.
                                  for (int k = 0; k < elem.nodes.Count() && k < 20; ++k)
                                      element.nodes[k] = elem.nodes[k];
                                  visit(element);
                              });
    };
    region.AddVolume(input);
    // The list is filled while AddVolume runs the node walk, so this loop must stay behind that
    // call.
    for (const int id : keptVertices)
        region.MarkVertex(id, true);
}

void SendFacetsToMesher(const FemModel& model, Msh3D::CrackRegion3D& region)
{
    // Nodes go in before the faces, which refer to them by id.
    for (const auto entry : model.nodes)
        region.AddNode(entry.key, entry.value.position, false);
    const char* const tableNames[] = {"FacetRgn0", "FacetRgn1", "RetainedFacets"};
    const ZTools::Dict<int, int>* tables[3] = {};
    for (int t = 0; t < 3; ++t) {
        // All three tables are required, and a missing one is reported by its name before any face
        // is sent.
        if (!model.attrs.Has(tableNames[t]))
            throw ExceptionBase(kMesherError, tableNames[t]);
        tables[t] = &model.attrs.GetIntMap(tableNames[t]);
    }
    for (const auto entry : model.elems) {
        const FemModel::Elem& elem = entry.value;
        const int corners = elem.type == FemModel::ElemSurfTri3 ? 3 : elem.type == FemModel::ElemSurfQuad4 ? 4 : 0;
        // Elements other than three-node triangles and four-node quadrilaterals have 0 corners
        // here and are skipped, as are those with too few nodes.
        if (corners == 0 || elem.nodes.Count() < corners)
            continue;
        const int* values[3];
        for (int t = 0; t < 3; ++t) {
            values[t] = tables[t]->Find(entry.key);
            // A facet needs an entry in each table; a missing one is an error rather than a
            // default region.
            if (!values[t])
                throw ExceptionBase(kMesherError, ZTools::String::Format("%s has no entry for element %d",
                                                                         tableNames[t], entry.key));
        }
        List<int> nodes;
        for (int k = 0; k < corners; ++k)
            nodes.Append(elem.nodes[k]);
        region.AddBoundaryFace(entry.key, nodes, *values[0], *values[1], *values[2] != 0);
    }
    if (model.attrs.Has("RegionMat"))
        for (const auto entry : model.attrs.GetIntMap("RegionMat"))
            region.SetRegionMaterial(entry.key, entry.value);
}

void SendFlawToMesher(const ZTools::FlawGeometry& flaw, Msh3D::Flaw& input, ZTools::CrackFrontIds& frontIds)
{
    for (const ZTools::FlawGeometry::Patch& patch : flaw.patches) {
        // Taken before AddFacet, so that the patch surface is stored under the id the new facet
        // receives. CollectMesherPatches later looks up facet and surface by that same id.
        const int facet = input.NextFacetId;
        input.AddFacet(patch.vertexIds[0], patch.vertexIds[1], patch.vertexIds[2]);
        input.Patches.Set(facet, patch.surface);
    }
    for (const auto entry : flaw.vertices)
        input.Vertices.Set(entry.key, entry.value);
    const bool withFronts = flaw.flawKind == ZTools::FlawGeometry::Crack || flaw.flawKind == ZTools::FlawGeometry::Notch;
    // The mesher lays a template along every front of a flaw or along none,
    // so a flaw whose fronts carry none is meshed without one, and one with
    // both kinds of front cannot be meshed as it was defined.
    const int templated = flaw.TemplateFrontCount();
    // With three fronts, one or two templates are refused, while none or three pass. For one
    // template the message counts 3 - 1 = 2 fronts without.
    if (withFronts && templated > 0 && templated < flaw.fronts.Count())
        throw ExceptionBase(kMesherError,
                            ZTools::String::Format("%d of the flaw's %d fronts carry no crack-front template; a flaw "
                                                   "is inserted with a template on every front or on none",
                                                   flaw.fronts.Count() - templated, flaw.fronts.Count()));
    // Templates are used when the parameters ask for them and, for a crack or notch that has
    // fronts, at least one front carries one. After the check above that means all of them do.
    input.UseTemplate = flaw.templateParams.UseTemplates && (!withFronts || flaw.fronts.Count() == 0 || templated > 0);
    // Set in one direction, so a flag already raised on the input is not cleared here.
    if (flaw.biMaterialFlag)
        input.Bimaterial = true;
    input.AnchorNodes.AppendAll(flaw.anchorNodes);
    if (!withFronts)
        return;
    for (int j = 0; j < flaw.fronts.Count(); ++j) {
        frontIds.NewId();
        input.Fronts.Set(j, flaw.fronts[j]);
        // A front without recorded geometry gets an empty list, so Fronts and FrontCurves have the
        // same keys.
        input.FrontCurves.Set(j, j < flaw.frontGeometry.Count() ? flaw.frontGeometry[j]
                                                                 : List<ZTools::FrontGeomSegment>());
    }
}

void AddCrackTemplateSets(int frontId, const Msh3D::CrackRegion3D::FrontTemplateInfo& info, int part,
                          FemModel& model)
{
    if (!UsableTemplate(info, part))
        return;
    // The shared attributes are set first and the crack's own are added to the same table. These
    // are the sets WriteKDerivFile looks for by name.
    FemModel::AttrTable& attrs = AddTemplateSets(frontId, info, part, model);
    attrs.SetInt("crack", 1);
    attrs.SetInt("corner_stride", info.CornerStride);
    attrs.SetInt("mid_stride", info.MidStride);
    attrs.SetInt("start_elem_id", info.StartElemId);
    attrs.SetInt("tets", 0);
}

void AddNotchTemplateSets(int frontId, Msh3D::CrackRegion3D& region, FemModel& model)
{
    AddNotchTemplateSets(frontId, region.GetFrontTemplateInfo(frontId), model);
}

void AddNotchTemplateSets(int frontId, const Msh3D::CrackRegion3D::FrontTemplateInfo& info, FemModel& model)
{
    // A notch uses part 0 alone, so a template without a usable first part leaves the model
    // unchanged.
    if (!UsableTemplate(info, 0))
        return;
    FemModel::AttrTable& attrs = AddTemplateSets(frontId, info, 0, model);
    attrs.SetInt("tets", info.Tets ? 1 : 0);
    attrs.SetInt("notch", 1);
    attrs.SetInt("corner_stride", info.CornerStride);
    attrs.SetInt("mid_stride", info.MidStride);
    attrs.SetInt("start_elem_id", info.StartElemId);
    attrs.SetIntList("ring_starts", info.RingStarts);
}

void AddFrontTemplateSets(const std::function<Msh3D::CrackRegion3D::FrontTemplateInfo(int)>& templateOf, bool notch,
                          ZTools::CrackFrontIds& frontIds, FemModel& model)
{
    // The ids as they stand now: splits hand out ids that are not visited.
    List<int> ids = frontIds.old_ids;
    ids.AppendAll(frontIds.new_ids);
    if (notch) {
        // For a notch one template serves the whole flaw, taken from the first id, with earlier
        // ids ahead of new ones. Without ids nothing is added.
        if (ids.Count() > 0)
            AddNotchTemplateSets(ids[0], templateOf(ids[0]), model);
        return;
    }
    for (const int id : ids) {
        const Msh3D::CrackRegion3D::FrontTemplateInfo info = templateOf(id);
        const int parts = info.FrontNodeCounts.Count();
        if (parts == 0) {
            // No parts means that nothing of this front is left in the mesh, so its id is recorded
            // as ended and no sets are made.
            frontIds.term_ids.Append(id);
        } else if (parts == 1) {
            AddCrackTemplateSets(id, info, 0, model);
        } else {
            // Each part of a split front gets its sets under the id AddSplit returns. A front in
            // three parts therefore calls it three times with the same parent id.
            for (int part = 0; part < parts; ++part)
                AddCrackTemplateSets(frontIds.AddSplit(id), info, part, model);
        }
    }
}

void TakeMesherResult(Msh3D::CrackRegion3D& region, bool useTemplates, FemModel& newModel,
                      ZTools::CrackFrontIds& frontIds, const FemModel& oldModel, bool ansys, bool notch)
{
    // The new model's elements are given section ids of the old model, so the old section table
    // must be the one the volume was sent with.
    const ZTools::Dict<int, int> sections = RegionSections(oldModel, ansys);
    // Gathered in the tables' order and stored at once, so that the model's
    // tables grow once instead of at every step; every element is judged
    // before any is stored.
    std::vector<ZTools::Pair<int, const ZTools::Trivex*>> nodes;
    // Holds pointers into the region's output, so the region must not change until AddNewNodes has
    // finished. The element list below borrows its node lists in the same way.
    nodes.reserve(static_cast<std::size_t>(region.Output.Nodes.Count()));
    for (const auto entry : region.Output.Nodes)
        nodes.push_back({entry.key, &entry.value});
    newModel.AddNewNodes(
        static_cast<int>(nodes.size()), [&nodes](int t) { return nodes[static_cast<std::size_t>(t)].first; },
        [&nodes](int t) -> const ZTools::Trivex& { return *nodes[static_cast<std::size_t>(t)].second; }, 0);
    struct NewElem {
        int id;
        int propId;
        int type;
        const List<int>* nodes;
    };
    std::vector<NewElem> elems;
    elems.reserve(static_cast<std::size_t>(region.QuadraticElems.Count()));
    for (const auto entry : region.QuadraticElems) {
        const List<int>& elemNodes = entry.value.first;
        const int kind = QuadraticKind(elemNodes.Count());
        if (kind < 0)
            throw ExceptionBase(kMesherError, ZTools::String::Format("element %d has %d nodes", entry.key,
                                                                     elemNodes.Count()));
        // A region that belongs to no section, such as the extra one used for elements of unknown
        // section, falls back to section 1.
        const int* section = sections.Find(entry.value.second);
        elems.push_back({entry.key, section ? *section : 1, kind, &elemNodes});
    }
    newModel.AddNewElems(
        static_cast<int>(elems.size()), [&elems](int t) { return elems[static_cast<std::size_t>(t)].id; },
        [&elems](int t, int& propId, int& type) -> const List<int>& {
            const NewElem& elem = elems[static_cast<std::size_t>(t)];
            propId = elem.propId;
            type = elem.type;
            return *elem.nodes;
        });

    // Has to follow the storing of the nodes, because the template sets also mark their front
    // nodes in the new model.
    if (useTemplates)
        AddFrontTemplateSets([&region](int id) { return region.GetFrontTemplateInfo(id); }, notch, frontIds,
                             newModel);

    ZTools::Dict<int, ZTools::CrackFaceNodes::MesherPair> pairs;
    for (const auto entry : region.Output.CrackNodePairs)
        pairs.Set(entry.key, ZTools::CrackFaceNodes::MesherPair{entry.value.first, entry.value.second});
    List<ZTools::CrackFaceNodes::Front> fronts;
    for (const auto& front : region.Output.Fronts)
        fronts.Append(ZTools::CrackFaceNodes::Front{front.first, front.second, front.third});
    const ZTools::Dict<int, int> none;
    // The body face tables are passed on when the flaw is not a crack; for a crack an empty table
    // takes their place.
    const bool body = !region.IsCrack;
    ZTools::CrackFaceNodes faceNodes;
    faceNodes.SetFromMesherPairs(pairs, region.CrackFacePairs, region.Output.CrackSideANodes,
                                 region.Output.CrackSideBNodes, fronts, body ? region.BodyFaceNodes : none,
                                 body ? region.BodyFaces : none, newModel);
}

// Notes the ids and places of the surface nodes before volume meshing, for ApplySurfaceNumbering
// to restore them afterwards by position.
SurfaceNumbering RecordSurfaceNumbering(const FemModel& surface)
{
    SurfaceNumbering numbering;
    ZTools::Trivex low, high;
    for (const auto entry : surface.nodes) {
        const ZTools::Trivex& p = entry.value.position;
        // The first node starts the bounding box. Starting from a default point could stretch the
        // box, and with it the tolerance.
        if (numbering.ids.Count() == 0) {
            low = p;
            high = p;
        }
        low = ZTools::Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = ZTools::Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        numbering.ids.Append(entry.key);
        numbering.points.Append(p);
    }
    // The decks carry eleven or more significant digits.
    numbering.tolerance = 1e-7 * (high - low).Length();
    return numbering;
}

// Gives volume nodes that coincide with a surface node that node's id and keeps the other ids
// where they are free. With surface ids 1 to 10 and volume ids 1 to 15, an inner node 3 becomes 16
// and an inner node 12 stays 12.
std::unique_ptr<FemModel> ApplySurfaceNumbering(const SurfaceNumbering& numbering, const FemModel& volume)
{
    const ZTools::KdTree3D tree(numbering.ids.Count(), numbering.points.begin(), numbering.ids.begin());
    const ZTools::Trivex reach(numbering.tolerance, numbering.tolerance, numbering.tolerance);
    ZTools::Dict<int, int> taken;
    int next = 1;
    for (const int id : numbering.ids) {
        taken.Set(id, 0);
        next = std::max(next, id + 1);
    }
    // `next` ends above every surface and volume id, so a number handed out below cannot collide
    // with a node that is still to come.
    for (const auto entry : volume.nodes)
        next = std::max(next, entry.key + 1);

    ZTools::Dict<int, int> newIds;
    for (const auto entry : volume.nodes) {
        const ZTools::Trivex& p = entry.value.position;
        // Searches a box of one tolerance to each side of the node; the first hit gives the id.
        const List<int> near = tree.FindNear(p - reach, p + reach);
        if (near.Count() > 0)
            newIds.Set(entry.key, near[0]);
    }
    // A second walk, because all matches with the surface must be known before the remaining nodes
    // are given ids.
    for (const auto entry : volume.nodes) {
        if (newIds.Contains(entry.key))
            continue;
        const int id = taken.Contains(entry.key) ? next++ : entry.key;
        taken.Set(id, 0);
        newIds.Set(entry.key, id);
    }

    auto renumbered = std::make_unique<FemModel>();
    for (const auto entry : volume.nodes) {
        const int id = newIds.Get(entry.key);
        // Two volume nodes matched to one surface node share its id. The first one is stored, and
        // the elements of both refer to it.
        if (!renumbered->nodes.Contains(id))
            renumbered->AddNode(id, entry.value.position, 0);
    }
    for (const auto entry : volume.elems) {
        List<int> nodes;
        for (const int id : entry.value.nodes) {
            // A node id that the volume's node table lacks is carried over unchanged.
            const int* mapped = newIds.Find(id);
            nodes.Append(mapped ? *mapped : id);
        }
        renumbered->AddElem(entry.key, entry.value.propId, entry.value.type, nodes);
    }
    return renumbered;
}

ZTools::List<MesherPatch> CollectMesherPatches(const Msh3D::CrackRegion3D& region)
{
    ZTools::List<MesherPatch> patches;
    const Msh3D::Flaw& flaw = region.InsertedFlaw;
    for (const int facet : flaw.FacetOrder) {
        const Msh3D::Flaw::FlawFacet* found = flaw.Facets.Find(facet);
        // Ids in the order list without a facet are passed over, so the result follows FacetOrder
        // but can be shorter.
        if (!found)
            continue;
        MesherPatch patch;
        for (int k = 0; k < 3; ++k)
            patch.vertexIds[k] = found->corners[k];
        // A facet without a stored surface keeps the patch's default one.
        if (const ZTools::CubicBezSurf* surface = flaw.Patches.Find(facet))
            patch.surface = *surface;
        patches.Append(patch);
    }
    return patches;
}

// Each record is a vertex count followed by that many node ids. The vertices are paired through
// `mates`, and the mid-side nodes, which `mates` need not list, are paired through the edges they
// lie on.
void BuildCrackPairsFromFaces(const List<int>& faceRecords, const ZTools::Dict<int, int>& mates, bool allUnpaired,
                              FemModel& model)
{
    FemModel::MidsideByEdge midsides;
    model.MidsideNodesByEdge(midsides);
    const auto midside = [&midsides](int a, int b) -> const int* {
        // Edges are keyed with the lower id first, so the direction in which a face runs along an
        // edge does not matter.
        return midsides.Find(ZTools::Pair<int, int>{std::min(a, b), std::max(a, b)});
    };
    const auto mateOf = [&mates](int node) {
        const int* mate = mates.Find(node);
        return mate ? *mate : -1;
    };
    ZTools::Dict<int, int> pairs;
    for (int at = 0; at < faceRecords.Count();) {
        const int count = faceRecords[at];
        const int size = count < 0 ? -count : count;
        // A last record that claims more ids than are left ends the reading, which keeps the
        // vertex pointer within the list.
        if (at + 1 + size > faceRecords.Count())
            break;
        const int* vertices = &faceRecords[at + 1];
        // Advanced before the test below, so a record with a negative count is stepped over in
        // full: -4 skips itself and four ids. A count of 0 moves on by one.
        at += 1 + size;
        if (count <= 0)
            continue;
        // Two markers are kept apart: -2 when the caller declares all faces unpaired, -1 when a
        // single node has no mate.
        for (int k = 0; k < count; ++k)
            pairs.Set(vertices[k], allUnpaired ? -2 : mateOf(vertices[k]));
        for (int k = 0; k < count; ++k) {
            const int a = vertices[k];
            const int b = vertices[count == 3 ? (k + 1) % 3 : (k + 1) % count];
            const int* m = midside(a, b);
            if (!m)
                continue;
            if (allUnpaired) {
                pairs.Set(*m, -2);
                continue;
            }
            const int ma = mateOf(a);
            const int mb = mateOf(b);
            // If nodes 5 and 6 have the mates 15 and 16, the mid-side node of edge 5-6 is paired
            // with that of edge 15-16.
            if (const int* across = midside(ma, mb)) {
                pairs.Set(*m, *across);
            } else if (ma == -1 && mb == -1) {
                pairs.Set(*m, -1);
            } else {
                // When one end has no mate, the edge across can run from that end itself to the
                // mate of the other. With 5 paired to 15 and 6 unpaired, the node of 5-6 pairs
                // with that of 6-15. If no such edge exists, no pair is entered here.
                const int* other = ma != -1 ? midside(b, ma) : midside(mb, a);
                if (other)
                    pairs.Set(*m, *other);
            }
        }
    }
    FemModel::Set& set = model.NodeSet("all_crack_node_pairs");
    // The set is rebuilt in full, so pairs from an earlier call are dropped.
    set.Clear();
    set.AddMembers(pairs, true);
}

// The volume is signed and depends on the corner order: (0,0,0), (1,0,0), (0,1,0), (0,0,1) gives
// +1/6, and swapping the last two gives -1/6. Corners in one plane give zero, up to rounding.
double TetVolume(const ZTools::Trivex& p0, const ZTools::Trivex& p1, const ZTools::Trivex& p2,
                 const ZTools::Trivex& p3)
{
    return (p1 - p0).Dot((p2 - p1).Cross(p3 - p1)) * 0.16666666667;
}

} // namespace ZCore
