#include "transforms/MapBc.h"

#include "femodel/ElemClass.h"
#include "femodel/FemWarning.h"
#include "femodel/TextNodes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <vector>

// The records that name nodes by id (rigid elements, equations, coupled node
// sets) and the sets no condition refills: the remeshed model keeps the
// nodes they name, or has others at their places, or the mapping says which
// it lost.

namespace ZTools {

namespace {

const FemModel::Node* NodeOf(const FemModel& model, int id)
{
    const FemModel::Node* node = model.nodes.Find(id);
    return node ? node : model.nativeNodes.Find(id);
}

String Blankless(String text)
{
    text.RemoveBlanks();
    return text;
}

/// The node id a deck field gives: a whole positive number; 0 otherwise.
int NodeIdText(const String& field)
{
    const String text = Blankless(field);
    char* end = nullptr;
    const long id = std::strtol(text.CStr(), &end, 10);
    return text.Length() > 0 && *end == '\0' && id > 0 && id <= INT_MAX ? static_cast<int>(id) : 0;
}

/// Whether the target element is the source element kept: the same nodes,
/// each in its place.
bool KeptInPlace(const FemModel& source, const FemModel& target, const FemModel::Elem& sourceElem,
                 const FemModel::Elem& targetElem, double tolerance)
{
    if (sourceElem.nodes.Count() != targetElem.nodes.Count())
        return false;
    for (int i = 0; i < sourceElem.nodes.Count(); ++i) {
        const FemModel::Node* a = source.nodes.Find(sourceElem.nodes[i]);
        const FemModel::Node* b = target.nodes.Find(targetElem.nodes[i]);
        if (sourceElem.nodes[i] != targetElem.nodes[i] || !a || !b || a->position.Distance(b->position) > tolerance)
            return false;
    }
    return true;
}

/// The volume of a solid element of the model (0 for any other): the
/// tetrahedra from its corners' mean to the triangles of its faces' corners,
/// exact for straight-edged elements.
double ElemVolume(const FemModel& model, const FemModel::Elem& elem)
{
    const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
    if (!elemClass || elem.nodes.Count() < elemClass->NodeCount())
        return 0.0;
    const auto at = [&](int local) -> const Trivex* {
        const FemModel::Node* node = model.nodes.Find(elem.nodes[local]);
        return node ? &node->position : nullptr;
    };
    Trivex centre;
    int corners = 0;
    Dict<int, int> cornerNodes;
    for (int face = 0; face < elemClass->FaceCount(); ++face)
        for (int k = 0; k < elemClass->FaceCornerCount(face); ++k)
            cornerNodes.Set(elemClass->FaceCorners(face)[k], 0);
    for (const auto& entry : cornerNodes) {
        const Trivex* p = at(entry.key);
        if (!p)
            return 0.0;
        centre = centre + *p;
        ++corners;
    }
    if (corners == 0)
        return 0.0;
    centre = centre / static_cast<double>(corners);
    double volume = 0.0;
    for (int face = 0; face < elemClass->FaceCount(); ++face) {
        const int* local = elemClass->FaceCorners(face);
        const Trivex& first = *at(local[0]);
        for (int k = 1; k + 1 < elemClass->FaceCornerCount(face); ++k)
            volume += std::abs((first - centre).Dot((*at(local[k]) - centre).Cross(*at(local[k + 1]) - centre))) / 6.0;
    }
    return volume;
}

/// The volume of the solid elements of a set.
double SetVolume(const FemModel& model, const FemModel::Set& set)
{
    List<int> members;
    set.GetData(members, true);
    double volume = 0.0;
    for (const int id : members)
        if (const FemModel::Elem* elem = model.elems.Find(id))
            volume += ElemVolume(model, *elem);
    return volume;
}

} // namespace

double MapBc::PlaceTolerance()
{
    if (!nodePlaces) {
        std::vector<Trivex> points;
        std::vector<int> ids;
        Trivex low, high;
        for (const Dict<int, FemModel::Node>* table : {&targetModel->nodes, &targetModel->nativeNodes}) {
            for (const auto& entry : *table) {
                const Trivex& p = entry.value.position;
                if (points.empty())
                    low = high = p;
                low = Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
                high = Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
                points.push_back(p);
                ids.push_back(entry.key);
            }
        }
        // The decks carry eleven or more significant digits.
        placeTolerance = 1e-7 * std::max((high - low).Length(), 1e-30);
        nodePlaces = std::make_unique<KdTree3D>(static_cast<int>(points.size()), points.data(), ids.data());
    }
    return placeTolerance;
}

void MapBc::VisitTargetNodesInSource(const std::function<void(int, FemModel::Node&, const FemModel::Node&)>& kept,
                                     const std::function<void(int, FemModel::Node&, const List<int>&)>& located)
{
    const double tolerance = PlaceTolerance();
    double smallestSegment = 0.0;
    const std::unique_ptr<ElemLocator> locator = BuildElemTree(smallestSegment);
    const double r0 = InterpolationSize(smallestSegment);
    // A shape value below this does not make a node weigh in: a target node on
    // the border of a set's region lies on faces of elements outside it too.
    constexpr double kNoWeight = 1e-9;
    List<int> weighing;
    for (auto entry : targetModel->nodes) {
        FemModel::Node& node = entry.value;
        const FemModel::Node* same = sourceModel->nodes.Find(entry.key);
        if (same && same->position.Distance(node.position) <= tolerance) {
            kept(entry.key, node, *same);
            continue;
        }
        double shapes[27];
        int count = 0;
        const ElemInfo* elem = ShapesAtTargetNode(entry.key, *locator, r0, shapes, count);
        if (!elem)
            continue;
        weighing.Clear();
        for (int i = 0; i < count; ++i)
            if (std::abs(shapes[i]) > kNoWeight)
                weighing.Append(elem->nodes[i]);
        located(entry.key, node, weighing);
    }
}

int MapBc::TargetNodeAtPlace(int sourceNode)
{
    if (const int* known = placedNodes.Find(sourceNode))
        return *known;
    const FemModel::Node* source = NodeOf(*sourceModel, sourceNode);
    PlaceTolerance();
    int found = -1;
    if (source) {
        const FemModel::Node* same = NodeOf(*targetModel, sourceNode);
        if (same && same->position.Distance(source->position) <= placeTolerance) {
            found = sourceNode;
        } else {
            const Trivex reach(placeTolerance, placeTolerance, placeTolerance);
            double nearest = placeTolerance;
            for (const int id : nodePlaces->FindNear(source->position - reach, source->position + reach)) {
                const double d = NodeOf(*targetModel, id)->position.Distance(source->position);
                if (d <= nearest) {
                    nearest = d;
                    found = id;
                }
            }
        }
    }
    placedNodes.Set(sourceNode, found);
    return found;
}

List<int> MapBc::KeptNodeIds(const List<int>& ids, const String& owner)
{
    List<int> kept;
    for (const int id : ids) {
        const int target = TargetNodeAtPlace(id);
        if (target >= 0) {
            kept.Append(target);
            continue;
        }
        kept.Append(id);
        NoteLostNode(owner, id);
    }
    return kept;
}

void MapBc::NoteLostNode(const String& owner, int node)
{
    const bool listed = std::any_of(lostNodes.begin(), lostNodes.end(), [&](const LostNode& lost) {
        return lost.node == node && lost.owner == owner;
    });
    if (!listed)
        lostNodes.Append(LostNode{owner, node});
}

void MapBc::KeepTextNodes()
{
    const FemModel::AttrTable& attrs = sourceModel->attrs;
    if (!attrs.Has(kTextNodeOwners) || !attrs.Has(kTextNodes))
        return;
    const List<String>& owners = attrs.GetStringList(kTextNodeOwners);
    const List<int>& nodes = attrs.GetIntList(kTextNodes);
    for (int i = 0; i < owners.Count() && i < nodes.Count(); ++i) {
        const int id = nodes[i];
        if (id <= 0 || TargetNodeAtPlace(id) != id)
            NoteLostNode(owners[i], id);
    }
}

Dict<int, Trivex> MapBc::KeptPositions(const Dict<int, Trivex>& positions)
{
    Dict<int, Trivex> kept;
    for (const auto& entry : positions) {
        const int target = TargetNodeAtPlace(entry.key);
        kept.Set(target >= 0 ? target : entry.key, entry.value);
    }
    return kept;
}

int MapBc::KeepNodeSet(const String& name, const String& owner)
{
    if (const MappedSet* known = refNodeSetMap.Find(name))
        return known->newId;
    if (const MappedSet* known = nodeSetMap.Find(name))
        return known->newId;
    const FemModel::Set* source = SourceNodeSet(name);
    if (!source)
        return -1;
    const int id = NextNodeSetId();
    FemModel::Set& copy = targetModel->ReplaceNodeSet(id, name, *source);
    List<int> members;
    copy.GetData(members, true);
    const List<int> kept = KeptNodeIds(members, owner);
    const List<Dict<int, double>> values = copy.distributions;
    copy.Clear();
    for (int i = 0; i < kept.Count(); ++i) {
        copy.AddMember(kept[i]);
        for (int l = 0; l < values.Count(); ++l)
            if (const double* value = values[l].Find(members[i]))
                copy.distributions[l].Set(kept[i], *value);
    }
    MappedSet entry;
    entry.newId = id;
    refNodeSetMap.Set(name, entry);
    return id;
}

Dict<int, int> MapBc::ConstrainedNodes(const FemModel& model)
{
    Dict<int, int> nodes;
    for (const auto entry : model.mpcs)
        for (const List<int>* list : {&entry.value.refNodes, &entry.value.nodes, &entry.value.extraNodes})
            for (const int id : *list)
                nodes.Set(id, 0);
    const auto addSet = [&model, &nodes](const String& name) {
        const int* id = name.Length() > 0 ? model.nodeSetIds.Find(name) : nullptr;
        if (const FemModel::Set* set = id ? model.nodeSets.Find(*id) : nullptr)
            set->GetData(nodes, false);
    };
    for (const auto entry : model.equations) {
        for (const int id : entry.value.nodes)
            nodes.Set(id, 0);
        if (const FemModel::AttrTable* attrs = entry.value.attrs.get()) {
            if (attrs->Has("group_list"))
                for (const String& name : attrs->GetStringList("group_list"))
                    addSet(name);
            if (attrs->Has("ref_group"))
                addSet(attrs->GetString("ref_group"));
        }
    }
    // Commands kept as text name their nodes by id, which only a kept node keeps.
    if (model.attrs.Has(kTextNodes))
        for (const int id : model.attrs.GetIntList(kTextNodes))
            if (id > 0)
                nodes.Set(id, 0);
    for (const auto entry : model.cpSets)
        for (const String* name : {&entry.value.nodeSet, &entry.value.firstPairedSet, &entry.value.secondPairedSet})
            addSet(*name);
    if (nodes.Count() == 0)
        return nodes;
    // The mesher keeps the faces whose nodes are all retained, mid-side nodes
    // among them; a mid-side node of a face it meshes anew is gone. So every
    // node of the model's exterior faces on a named node is kept too, and
    // those of the faces about them: with only the faces on the named nodes
    // kept, the volume mesher can fail where that patch borders the faces it
    // meshes anew.
    FemModel::FacesByNode faces;
    model.ExteriorFacesByNode(faces);
    for (int ring = 0; ring < 2; ++ring) {
        List<int> reached;
        for (const auto entry : nodes)
            reached.Append(entry.key);
        for (const int id : reached)
            if (const List<Fem::Face>* onNode = faces.Find(id))
                for (const Fem::Face& face : *onNode)
                    for (const int node : face.nodes)
                        nodes.Set(node, 0);
    }
    return nodes;
}

String MapBc::MappedLine(const String& line, const std::function<bool(int)>& isNodeField, const String& owner)
{
    const List<String> fields = line.Split(',');
    String mapped;
    for (int k = 0; k < fields.Count(); ++k) {
        String field = fields[k];
        const int id = isNodeField(k) ? NodeIdText(field) : 0;
        if (id > 0)
            field = String(KeptNodeIds(List<int>{id}, owner)[0]);
        mapped += (k > 0 ? "," : "") + field;
    }
    return mapped;
}

void MapBc::MapKeptDeckLines()
{
    for (auto entry : targetModel->couplings) {
        FemModel::AttrTable* attrs = entry.value.attrs.get();
        if (!attrs || !attrs->Has("CP_data"))
            continue;
        List<String>& lines = attrs->GetStringList("CP_data");
        for (String& line : lines) {
            // The archive's form gives a count third and the nodes from the
            // sixth field on; the command's form a label third and the nodes
            // from the fourth.
            const List<String> fields = line.Split(',');
            const String owner = String::Format("CP %s", fields.Count() > 1 ? Blankless(fields[1]).CStr() : "");
            const int firstNode = fields.Count() > 2 && NodeIdText(fields[2]) > 0 ? 5 : 3;
            line = MappedLine(line, [firstNode](int k) { return k >= firstNode; }, owner);
        }
    }
}

void MapBc::CompleteUnusedNodeSets()
{
    // The sets that lost members, each with its source members: the nodes of
    // the new mesh in the part of the old one a set spans take their place.
    struct Lost {
        String name;
        FemModel::Set* target;
        Dict<int, int> members;
        int kept = 0;
    };
    std::vector<Lost> lost;
    for (const auto& entry : nodeSetMap) {
        const MappedSet& mapped = entry.value;
        if (std::any_of(mapped.users.begin(), mapped.users.end(), [](int bc) { return bc >= 0; }))
            continue;
        const FemModel::Set* source = SourceNodeSet(entry.key);
        FemModel::Set* target = targetModel->nodeSets.Find(mapped.newId);
        if (!source || !target)
            continue;
        List<int> members;
        source->GetData(members, true);
        if (members.Count() == 0)
            continue;
        // The writers tell a set of the new mesh's members from one as read.
        target->attrs.Ensure().SetString("members_mapped", "yes");
        if (members.Count() == sourceModel->nodes.Count()) {
            // A set of every node stands for every node of the remeshed model.
            for (const auto& node : targetModel->nodes)
                target->AddMember(node.key);
            continue;
        }
        Lost set{entry.key, target, Dict<int, int>()};
        for (const int id : members) {
            const int kept = TargetNodeAtPlace(id);
            if (kept >= 0) {
                target->AddMember(kept);
                ++set.kept;
            }
        }
        if (set.kept < members.Count()) {
            source->GetData(set.members, true);
            lost.push_back(std::move(set));
        }
    }
    if (lost.empty())
        return;
    // Only the new nodes are looked for in the old mesh: a node kept in its
    // place is its set's already or none.
    VisitTargetNodesInSource([](int, FemModel::Node&, const FemModel::Node&) {},
                             [&lost](int node, FemModel::Node&, const List<int>& weighing) {
                                 for (Lost& set : lost)
                                     if (std::all_of(weighing.begin(), weighing.end(),
                                                     [&set](int id) { return set.members.Contains(id); }))
                                         set.target->AddMember(node);
                             });
    // A set that no new node joined lost what it named, and is named.
    for (const Lost& set : lost)
        if (set.target->Size() <= set.kept)
            FemWarning("Node set %s: %d of its %d nodes have no node at their place in the cracked model",
                       set.name.CStr(), set.members.Count() - set.kept, set.members.Count());
}

void MapBc::MapNodeSystems()
{
    bool systems = false;
    for (const auto& entry : sourceModel->nodes)
        systems = systems || entry.value.coordSys != 0;
    if (!systems)
        return;
    VisitTargetNodesInSource([](int, FemModel::Node& node, const FemModel::Node& same) { node.coordSys = same.coordSys; },
                             [this](int, FemModel::Node& node, const List<int>& weighing) {
                                 int system = -1;
                                 bool shared = true;
                                 for (int i = 0; i < weighing.Count() && shared; ++i) {
                                     const FemModel::Node* source = sourceModel->nodes.Find(weighing[i]);
                                     const int own = source ? source->coordSys : 0;
                                     shared = system < 0 || own == system;
                                     system = own;
                                 }
                                 if (shared && system >= 0)
                                     node.coordSys = system;
                             });
}

void MapBc::FillElemSets()
{
    if (elemSetMap.Count() == 0)
        return;
    double smallestSegment = 0.0;
    const std::unique_ptr<ElemLocator> locator = BuildElemTree(smallestSegment);
    // The locator's records follow the source's solid elements in table order.
    std::vector<int> recordIds;
    for (const auto& entry : sourceModel->elems)
        if (Fem::SolidElemClassOf(entry.value.type))
            recordIds.push_back(entry.key);
    const double r0 = InterpolationSize(smallestSegment);
    const double tolerance = PlaceTolerance();
    struct Filled {
        const FemModel::Set* source;
        FemModel::Set* target;
        Dict<int, int> members;
        const MappedSet* mapped;
    };
    std::vector<Filled> sets;
    for (const auto& entry : elemSetMap) {
        const FemModel::Set* source = SourceElemSet(entry.key);
        FemModel::Set* target = targetModel->elemSets.Find(entry.value.newId);
        if (!source || !target)
            continue;
        target->attrs.Ensure().SetString("members_mapped", "yes");
        Filled filled{source, target, Dict<int, int>(), &entry.value};
        source->GetData(filled.members, true);
        sets.push_back(std::move(filled));
    }
    for (const auto& entry : targetModel->elems) {
        const FemModel::Elem& elem = entry.value;
        if (!Fem::SolidElemClassOf(elem.type) || elem.nodes.Count() == 0)
            continue;
        // An element the insertion kept is its sets' as it was.
        const FemModel::Elem* same = sourceModel->elems.Find(entry.key);
        if (same && KeptInPlace(*sourceModel, *targetModel, *same, elem, tolerance)) {
            for (Filled& set : sets)
                if (set.members.Contains(entry.key))
                    set.target->AddMember(entry.key);
            continue;
        }
        Trivex centroid;
        int count = 0;
        for (const int id : elem.nodes) {
            if (const FemModel::Node* node = targetModel->nodes.Find(id)) {
                centroid = centroid + node->position;
                ++count;
            }
        }
        if (count == 0)
            continue;
        centroid = centroid / static_cast<double>(count);
        // The element strictly holding the centroid first: a small element
        // beside a face of the old mesh (as at the crack) has its centroid
        // within the inside tolerance of the element across that face too.
        const ElemInfo* info = nullptr;
        RangeSearchTree::AABB box{};
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = centroid[axis];
            box.max[axis] = centroid[axis];
        }
        box.id = -1;
        for (const ElemInfo* candidate : locator->tree.PayloadsMeetingBox(box)) {
            Trivex coords;
            if (FemModelTools::NaturalCoords(*candidate, centroid, coords) && candidate->elemClass->IsInside(coords, 0.0)) {
                info = candidate;
                break;
            }
        }
        Trivex natural;
        if (!info)
            info = ContainingElem(centroid, *locator, r0, natural);
        if (!info)
            continue;
        const int sourceElem = recordIds[static_cast<std::size_t>(info - locator->infos.data())];
        for (Filled& set : sets)
            if (set.members.Contains(sourceElem))
                set.target->AddMember(entry.key);
    }
    for (const Filled& set : sets) {
        if (set.target->Size() == 0 && set.members.Count() > 0)
            FemWarning("Element set %s has no element in the cracked model", set.source->name.CStr());
        else
            KeepBodyLoadTotals(*set.source, *set.target, set.mapped->users);
    }
}

void MapBc::KeepBodyLoadTotals(const FemModel::Set& source, const FemModel::Set& target, const List<int>& users)
{
    // The new elements whose centroids lie in the old set fill its volume
    // only nearly: a load per unit mass keeps its total when its magnitude
    // takes the difference (the set's density as it was).
    double oldVolume = -1.0, newVolume = -1.0;
    for (const int user : users) {
        const FemModel::BoundCond* condition = user >= 0 ? sourceModel->boundConds.Find(user) : nullptr;
        if (!condition || condition->type < 24 || condition->type > 26)
            continue;
        const int* id = targetModel->bcIds.Find(condition->name);
        FemModel::BoundCond* mapped = id ? targetModel->boundConds.Find(*id) : nullptr;
        if (!mapped || mapped->targetKind != FemModel::BoundCond::ElemSetTarget || mapped->targetId != target.id)
            continue;
        if (oldVolume < 0.0) {
            oldVolume = SetVolume(*sourceModel, source);
            newVolume = SetVolume(*targetModel, target);
        }
        if (oldVolume <= 0.0 || newVolume <= 0.0 || std::abs(newVolume - oldVolume) <= 1e-9 * oldVolume)
            continue;
        // A centrifugal load holds the rotational speed, which the force goes with squared.
        const double ratio = oldVolume / newVolume;
        const double scale = condition->type == 24 ? std::sqrt(ratio) : ratio;
        mapped->value *= scale;
        if (condition->type == 24)
            mapped->direction = mapped->direction * scale;
        FemWarning("Body load %s on element set %s: the cracked model's elements of the set fill %.6g of its "
                   "volume %.6g; its magnitude is scaled by %.6g to keep its total",
                   condition->name.CStr(), source.name.CStr(), newVolume, oldVolume, scale);
    }
}

} // namespace ZTools
