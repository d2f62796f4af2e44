#include "base/ParallelParts.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemModel.h"
#include "femodel/NodePositions.h"
#include "femodel/TableIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZTools {

namespace {

/// Appends the element id to the node's list, creating the list on first use.
void AppendNodeElem(FemModel::IdListMap& map, int nodeId, int elemId)
{
    ClonePtr<List<int>>* elemIds = map.Find(nodeId);
    if (!elemIds) {
        map.Set(nodeId, ClonePtr<List<int>>(std::make_unique<List<int>>()));
        elemIds = map.Find(nodeId);
    }
    (*elemIds)->Append(elemId);
}

/// Node id to the ids of the elements using it, once per occurrence, in the
/// walk order of the element table.
void FillNodeElemMap(const Dict<int, FemModel::Elem>& table, FemModel::IdListMap& map)
{
    map.Clear();
    // One walk over the scattered element records into flat arrays; the
    // passes below read those.
    std::vector<int> useNodes, useElems;
    // Room for twenty nodes an element at once: a vector grown by doubling
    // copies itself into fresh memory again and again, while room never
    // written to costs no memory.
    useNodes.reserve(20 * static_cast<std::size_t>(table.Count()));
    useElems.reserve(20 * static_cast<std::size_t>(table.Count()));
    int lowest = INT_MAX, highest = INT_MIN;
    // Each record and its node list are asked for a few entries ahead.
    table.WalkAhead([](int, const FemModel::Elem& soon) { PrefetchNodeList(soon); },
                    [&](int elemId, const FemModel::Elem& elem) {
                        for (int nodeId : elem.nodes) {
                            lowest = std::min(lowest, nodeId);
                            highest = std::max(highest, nodeId);
                            useNodes.push_back(nodeId);
                            useElems.push_back(elemId);
                        }
                    });
    const std::int64_t uses = static_cast<std::int64_t>(useNodes.size());
    if (uses == 0)
        return;
    const std::int64_t span = static_cast<std::int64_t>(highest) - lowest + 1;
    if (span > 4 * uses + 1024) {
        // Sparse ids: one table lookup per use.
        for (std::int64_t use = 0; use < uses; ++use)
            AppendNodeElem(map, useNodes[use], useElems[use]);
        return;
    }
    // Dense ids: bucket the uses by node, then insert the nodes in the order
    // of their first use, which gives the same table as inserting while walking.
    std::vector<int> offsets(span + 1, 0);
    std::vector<int> firstUse;
    firstUse.reserve(static_cast<std::size_t>(span));
    for (int nodeId : useNodes) {
        if (offsets[nodeId - lowest + 1]++ == 0)
            firstUse.push_back(nodeId);
    }
    for (std::int64_t i = 0; i < span; ++i)
        offsets[i + 1] += offsets[i];
    std::vector<int> elemIds(uses);
    std::vector<int> filled(offsets.begin(), offsets.end() - 1);
    for (std::int64_t use = 0; use < uses; ++use)
        elemIds[filled[useNodes[use] - lowest]++] = useElems[use];
    // The map was cleared and every node comes once: no chain needs a look.
    for (int nodeId : firstUse) {
        const int start = offsets[nodeId - lowest], count = offsets[nodeId - lowest + 1] - start;
        map.Add(nodeId, ClonePtr<List<int>>(std::make_unique<List<int>>(elemIds.data() + start, count)));
    }
}

/// Lowers low and raises high to every key of the table. The walk asks for
/// the chains ahead of it: on a large table it is a chase through scattered
/// entries otherwise, and the ranges are refreshed before every adjacency
/// query and deck write.
template <class Record>
void WidenRange(const Dict<int, Record>& table, int& low, int& high)
{
    // A large table is walked in parts side by side.
    const std::size_t parts = PartsFor(static_cast<std::size_t>(table.Count()));
    std::vector<Pair<int, int>> ranges(parts, {low, high});
    WalkInParts(table, parts, [](int, const Record&) {}, [&ranges](std::size_t part, int key, const Record&) {
        ranges[part].first = std::min(ranges[part].first, key);
        ranges[part].second = std::max(ranges[part].second, key);
    });
    for (const Pair<int, int>& range : ranges) {
        low = std::min(low, range.first);
        high = std::max(high, range.second);
    }
}

/// First and last position of the mid-side nodes of a type code; false for
/// types without them.
bool MidsideRange(int type, int& first, int& last)
{
    switch (type) {
    case FemModel::ElemTet10: first = 4, last = 9; return true;
    case FemModel::ElemPyramid13: first = 5, last = 12; return true;
    case FemModel::ElemWedge15: first = 6, last = 14; return true;
    case FemModel::ElemBrick20: first = 8, last = 19; return true;
    case FemModel::ElemTri6:
    case FemModel::ElemSurfTri6: first = 3, last = 5; return true;
    case FemModel::ElemQuad8:
    case FemModel::ElemSurfQuad8: first = 4, last = 7; return true;
    default: return false;
    }
}

/// Whether the tables walk through the same ids with the same node lists in
/// the same order: the adjacency maps built from them are then the same.
bool SameElemWalk(const Dict<int, FemModel::Elem>& a, const Dict<int, FemModel::Elem>& b)
{
    if (a.Count() != b.Count())
        return false;
    auto other = b.begin();
    for (auto entry : a) {
        const auto there = *other;
        if (entry.key != there.key || entry.value.nodes.Count() != there.value.nodes.Count())
            return false;
        for (int i = 0; i < entry.value.nodes.Count(); ++i)
            if (entry.value.nodes[i] != there.value.nodes[i])
                return false;
        ++other;
    }
    return true;
}

} // namespace

bool FemModel::AdoptNodeElemMap(FemModel& other)
{
    if (nodeElemMapValid || !other.nodeElemMapValid || !SameElemWalk(elems, other.elems)
        || !SameElemWalk(nativeElems, other.nativeElems))
        return false;
    UpdateIdRanges();
    nodeElemMap = std::move(other.nodeElemMap);
    nativeNodeElemMap = std::move(other.nativeNodeElemMap);
    other.nodeElemMapValid = false;
    nodeElemMapValid = true;
    return true;
}

void FemModel::BuildNodeElemMap() const
{
    UpdateIdRanges();
    if (nodeElemMapValid)
        return;
    FillNodeElemMap(elems, nodeElemMap);
    FillNodeElemMap(nativeElems, nativeNodeElemMap);
    nodeElemMapValid = true;
}

void FemModel::UpdateIdRanges() const
{
    maxNodeIdInUse = 0;
    minNodeIdInUse = INT_MAX;
    WidenRange(nodes, minNodeIdInUse, maxNodeIdInUse);
    WidenRange(nativeNodes, minNodeIdInUse, maxNodeIdInUse);
    maxElemIdInUse = 0;
    minElemIdInUse = INT_MAX;
    WidenRange(elems, minElemIdInUse, maxElemIdInUse);
    WidenRange(nativeElems, minElemIdInUse, maxElemIdInUse);
    maxMatIdInUse = HighestKey(materials, 0);
    // The base system (key 0) does not count.
    maxCoordSysIdInUse = 0;
    for (auto entry : coordSystems) {
        if (entry.key >= 1 && entry.key > maxCoordSysIdInUse)
            maxCoordSysIdInUse = entry.key;
    }
    maxSectionIdInUse = HighestKey(sections, 0);
    maxCpSetIdInUse = HighestKey(cpSets, 0);
}

namespace {

/// The keys of the two tables, ascending: `ids` as they are when they were
/// taken from these tables at their present counts, else taken again.
template <class Record>
const std::vector<int>& SortedKeys(const Dict<int, Record>& table, const Dict<int, Record>& native,
                                   const void*& from, long long& count, std::vector<int>& ids)
{
    const long long now = static_cast<long long>(table.Count()) + native.Count();
    if (from == &table && count == now)
        return ids;
    ids.clear();
    ids.reserve(static_cast<std::size_t>(now));
    for (const Dict<int, Record>* records : {&table, &native})
        records->WalkAhead([](int, const Record&) {}, [&ids](int key, const Record&) { ids.push_back(key); });
    std::sort(ids.begin(), ids.end());
    from = &table;
    count = now;
    return ids;
}

// The keys of the two tables from first to last, ascending: by the ids of a
// short range, by a search among the sorted keys (`sorted()`, asked only
// for a long range) for a long one.
template <class Record, class Sorted>
void AppendKeysInRange(List<int>& ids, long long first, long long last, const Dict<int, Record>& table,
                       const Dict<int, Record>& native, Sorted sorted)
{
    if (first > last)
        return;
    if (last - first < static_cast<long long>(table.Count()) + native.Count()) {
        for (long long id = first; id <= last; ++id) {
            const int key = static_cast<int>(id);
            if (table.Contains(key) || native.Contains(key))
                ids.Append(key);
        }
        return;
    }
    const std::vector<int>& keys = sorted();
    const auto from =
        std::lower_bound(keys.begin(), keys.end(), first, [](int key, long long bound) { return key < bound; });
    const auto to = std::upper_bound(from, keys.end(), last, [](long long bound, int key) { return bound < key; });
    for (auto key = from; key != to; ++key)
        ids.Append(*key);
}

} // namespace

const std::vector<int>& SortedModelIds::NodeIds(const FemModel& model)
{
    return SortedKeys(model.nodes, model.nativeNodes, nodes.table, nodes.count, nodes.ids);
}

const std::vector<int>& SortedModelIds::ElemIds(const FemModel& model)
{
    return SortedKeys(model.elems, model.nativeElems, elems.table, elems.count, elems.ids);
}

void FemModel::AppendNodeIdsInRange(List<int>& ids, long long first, long long last, SortedModelIds* sorted) const
{
    // Without the reader's sorted ids, a long range sorts them once for itself.
    SortedModelIds own;
    SortedModelIds& keys = sorted ? *sorted : own;
    AppendKeysInRange(ids, first, last, nodes, nativeNodes,
                      [&]() -> const std::vector<int>& { return keys.NodeIds(*this); });
}

void FemModel::AppendElemIdsInRange(List<int>& ids, long long first, long long last, SortedModelIds* sorted) const
{
    // Without the reader's sorted ids, a long range sorts them once for itself.
    SortedModelIds own;
    SortedModelIds& keys = sorted ? *sorted : own;
    AppendKeysInRange(ids, first, last, elems, nativeElems,
                      [&]() -> const std::vector<int>& { return keys.ElemIds(*this); });
}

void FemModel::CollectMidsideNodes(Dict<int, int>& out) const
{
    for (auto entry : elems) {
        int first = 0, last = -1;
        if (!MidsideRange(entry.value.type, first, last))
            continue;
        for (int position = first; position <= last; ++position) {
            const int nodeId = entry.value.nodes[position];
            if (!out.Contains(nodeId))
                out.Set(nodeId, 0);
        }
    }
}

namespace {

/// The distinct elements on the node.
List<int> ElemsOnNode(const FemModel::IdListMap& nodeElems, int nodeId)
{
    List<int> elems;
    if (const ClonePtr<List<int>>* elemIds = nodeElems.Find(nodeId))
        for (int elemId : **elemIds)
            elems.AppendUnique(elemId);
    return elems;
}

/// The candidates that the node's element list also holds, in that list's order.
List<int> ElemsAlsoOnNode(const FemModel::IdListMap& nodeElems, const List<int>& candidates, int nodeId)
{
    List<int> narrowed;
    if (const ClonePtr<List<int>>* elemIds = nodeElems.Find(nodeId)) {
        for (int elemId : **elemIds) {
            for (int candidate : candidates) {
                if (candidate == elemId) {
                    narrowed.AppendUnique(elemId);
                    break;
                }
            }
        }
    }
    return narrowed;
}

} // namespace

int FemModel::CommonElem(const List<int>& nodeIds) const
{
    return CommonElem(nodeIds.begin(), nodeIds.Count());
}

int FemModel::CommonElem(const int* nodeIds, int count) const
{
    if (!nodeElemMapValid)
        BuildNodeElemMap();
    if (count <= 0)
        return -1;
    List<int> candidates = ElemsOnNode(nodeElemMap, nodeIds[0]);
    for (int i = 1; i < count && candidates.Count() > 0; ++i) {
        candidates = ElemsAlsoOnNode(nodeElemMap, candidates, nodeIds[i]);
        if (candidates.Count() == 1)
            return candidates[0];
    }
    return -1;
}

int FemModel::ElementWithNodes(const List<int>& nodeIds) const
{
    if (!nodeElemMapValid)
        BuildNodeElemMap();
    if (nodeIds.Count() == 0)
        return -1;
    List<int> candidates = ElemsOnNode(nodeElemMap, nodeIds[0]);
    for (int i = 1; i < nodeIds.Count() && candidates.Count() > 0; ++i)
        candidates = ElemsAlsoOnNode(nodeElemMap, candidates, nodeIds[i]);
    return candidates.Count() == 1 ? candidates[0] : -1;
}

bool FemModel::AllElemNodesExist() const
{
    // One walk of the node table into a bit per id, where the corners of
    // every element would each walk a hash chain; ids spread too thinly for
    // such an array, or a model with few element nodes, ask the table. The
    // walks ask for their entries, and the elements for their node lists,
    // ahead: on a large model each entry is a cache miss.
    std::int64_t lookups = 0;
    for (auto entry : elems)
        if ((lookups += entry.value.nodes.Count()) >= nodes.Count())
            break;
    std::vector<int> ids;
    std::int64_t low = 0;
    std::int64_t high = -1;
    if (nodes.Count() > 0 && lookups >= nodes.Count()) {
        ids.reserve(static_cast<std::size_t>(nodes.Count()));
        nodes.WalkAhead([](int, const Node&) {}, [&ids](int id, const Node&) { ids.push_back(id); });
        const auto [lowest, highest] = std::minmax_element(ids.begin(), ids.end());
        low = *lowest;
        high = *highest;
        if (high - low + 1 > 2 * static_cast<std::int64_t>(nodes.Count()) + 64)
            high = low - 1;
    }
    const std::int64_t span = high - low + 1;
    std::vector<std::uint64_t> present(static_cast<std::size_t>((span + 63) / 64), 0);
    if (span > 0)
        for (const int id : ids) {
            const auto at = static_cast<std::uint64_t>(id - low);
            present[at / 64] |= std::uint64_t(1) << (at % 64);
        }
    const auto exists = [&](int nodeId) {
        if (span <= 0)
            return nodes.Contains(nodeId);
        const std::int64_t at = nodeId - low;
        return at >= 0 && at < span
               && (present[static_cast<std::size_t>(at / 64)] >> (at % 64) & 1) != 0;
    };
    bool all = true;
    elems.WalkAhead([](int, const Elem& elem) { PrefetchNodeList(elem); },
                    [&](int, const Elem& elem) {
                        for (const int nodeId : elem.nodes)
                            all = all && (nodeId == 0 || exists(nodeId));
                    });
    return all;
}

bool FemModel::HasLinearTetOnQuadTet() const
{
    if (!nodeElemMapValid)
        BuildNodeElemMap();
    for (auto entry : elems) {
        if (entry.value.type != ElemTet4 && entry.value.type != ElemPyramid5)
            continue;
        for (int nodeId : entry.value.nodes) {
            const ClonePtr<List<int>>* elemIds = nodeElemMap.Find(nodeId);
            if (!elemIds)
                continue;
            for (int elemId : **elemIds) {
                if (elems.Get(elemId).type == ElemTet10)
                    return true;
            }
        }
    }
    return false;
}

bool FemModel::FindNodeAt(const Trivex& point, double tolerance, int& id) const
{
    for (auto entry : nodes) {
        if (Distance(entry.value.position, point) < tolerance) {
            id = entry.key;
            return true;
        }
    }
    return false;
}

List<FemModel::Elem> FemModel::ElemsOfNode(int nodeId) const
{
    if (!nodeElemMapValid)
        BuildNodeElemMap();
    List<Elem> result;
    if (const ClonePtr<List<int>>* elemIds = nodeElemMap.Find(nodeId)) {
        for (int elemId : **elemIds)
            result.Append(elems.Get(elemId));
    }
    return result;
}

int FemModel::CountTetElems() const
{
    int count = 0;
    for (auto entry : elems) {
        if (static_cast<unsigned>(entry.value.type) < 2u)
            ++count;
    }
    return count;
}

bool FemModel::HasQuadraticSolids() const
{
    for (auto entry : elems) {
        const int type = entry.value.type;
        if (type == ElemTet10 || type == ElemPyramid13 || type == ElemWedge15 || type == ElemBrick20)
            return true;
    }
    return false;
}

} // namespace ZTools
