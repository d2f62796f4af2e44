#include "transforms/MapBc.h"

#include "femodel/ElemClass.h"
#include "femodel/FemWarning.h"
#include "femodel/TextNodes.h"

#include <algorithm>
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

} // namespace

int MapBc::TargetNodeAtPlace(int sourceNode)
{
    if (const int* known = placedNodes.Find(sourceNode))
        return *known;
    const FemModel::Node* source = NodeOf(*sourceModel, sourceNode);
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

void MapBc::CompleteUnusedNodeSets()
{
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
        if (members.Count() == sourceModel->nodes.Count()) {
            // A set of every node stands for every node of the remeshed model.
            for (const auto& node : targetModel->nodes)
                target->AddMember(node.key);
            continue;
        }
        bool lost = false;
        for (const int id : members) {
            const int kept = TargetNodeAtPlace(id);
            if (kept >= 0)
                target->AddMember(kept);
            else
                lost = true;
        }
        if (!lost)
            continue;
        // The nodes of the new mesh in the part of the old one the set's
        // lost members span take their place.
        for (const int id : TargetNodesCoveredBy(*source))
            target->AddMember(id);
        // Only a set whose own nodes the new mesh replaced by some of its
        // own keeps its meaning; one that lost them all is named.
        int keptCount = 0;
        for (const int id : members)
            keptCount += TargetNodeAtPlace(id) >= 0 ? 1 : 0;
        if (target->Size() <= keptCount)
            FemWarning("Node set %s: %d of its %d nodes have no node at their place in the cracked model",
                       entry.key.CStr(), members.Count() - keptCount, members.Count());
    }
}

void MapBc::MapNodeSystems()
{
    bool systems = false;
    for (const auto& entry : sourceModel->nodes)
        systems = systems || entry.value.coordSys != 0;
    if (!systems)
        return;
    double smallestSegment = 0.0;
    const std::unique_ptr<ElemLocator> locator = BuildElemTree(smallestSegment);
    const double r0 = InterpolationSize(smallestSegment);
    constexpr double kNoWeight = 1e-9;
    for (auto entry : targetModel->nodes) {
        FemModel::Node& node = entry.value;
        const FemModel::Node* same = sourceModel->nodes.Find(entry.key);
        if (same && same->position.Distance(node.position) <= 1e-9 * std::max(1.0, node.position.Length())) {
            node.coordSys = same->coordSys;
            continue;
        }
        double shapes[27];
        int count = 0;
        const ElemInfo* elem = ShapesAtTargetNode(entry.key, *locator, r0, shapes, count);
        if (!elem)
            continue;
        int system = -1;
        bool shared = true;
        for (int i = 0; i < count && shared; ++i) {
            if (std::abs(shapes[i]) <= kNoWeight)
                continue;
            const FemModel::Node* weighing = sourceModel->nodes.Find(elem->nodes[i]);
            const int own = weighing ? weighing->coordSys : 0;
            shared = system < 0 || own == system;
            system = own;
        }
        if (shared && system >= 0)
            node.coordSys = system;
    }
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
    struct Filled {
        const FemModel::Set* source;
        FemModel::Set* target;
        Dict<int, int> members;
    };
    std::vector<Filled> sets;
    for (const auto& entry : elemSetMap) {
        const FemModel::Set* source = SourceElemSet(entry.key);
        FemModel::Set* target = targetModel->elemSets.Find(entry.value.newId);
        if (!source || !target)
            continue;
        Filled filled{source, target, Dict<int, int>()};
        source->GetData(filled.members, true);
        sets.push_back(std::move(filled));
    }
    for (const auto& entry : targetModel->elems) {
        const FemModel::Elem& elem = entry.value;
        if (!Fem::SolidElemClassOf(elem.type) || elem.nodes.Count() == 0)
            continue;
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
    for (const Filled& set : sets)
        if (set.target->Size() == 0 && set.members.Count() > 0)
            FemWarning("Element set %s has no element in the cracked model", set.source->name.CStr());
}

} // namespace ZTools
