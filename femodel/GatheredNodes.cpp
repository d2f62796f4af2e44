#include "femodel/GatheredNodes.h"

#include "base/IdBits.h"

#include <algorithm>
#include <cstdint>

namespace ZTools {

namespace {

// Whether the ids are distinct and above `floor`: a bit per id over their
// range when it is not much wider than their count, else a sorted copy.
template <class Record>
bool NewDistinctIds(const std::vector<Pair<int, Record>>& entries, int floor)
{
    const auto idOf = [](const Pair<int, Record>& entry) { return entry.first; };
    for (const auto& entry : entries) {
        if (entry.first <= floor)
            return false;
    }
    IdBits seen;
    if (seen.Cover(entries.begin(), entries.end(), idOf)) {
        for (const auto& entry : entries) {
            if (seen.TestAndSet(entry.first))
                return false;
        }
        return true;
    }
    std::vector<int> ids;
    ids.reserve(entries.size());
    for (const auto& entry : entries)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

// Every id of a table is at most its counter, so ids above it that are
// distinct can go in at once.
template <class Record, class AddAll, class AddOne>
void StoreGathered(std::vector<Pair<int, Record>>& entries, int counter, AddAll addAll, AddOne addOne)
{
    if (entries.empty())
        return;
    if (NewDistinctIds(entries, counter)) {
        addAll(entries.data(), static_cast<int>(entries.size()));
        return;
    }
    for (auto& entry : entries)
        addOne(entry.first, entry.second);
}

} // namespace

void StoreGatheredNodes(FemModel& model, std::vector<Pair<int, FemModel::Node>>& entries)
{
    StoreGathered(
        entries, model.lastNodeId, [&](Pair<int, FemModel::Node>* all, int count) { model.AddNodes(all, count); },
        [&](int id, const FemModel::Node& node) { model.AddNode(id, node); });
}

void StoreGatheredElems(FemModel& model, std::vector<Pair<int, FemModel::Elem>>& entries)
{
    StoreGathered(
        entries, model.lastElemId, [&](Pair<int, FemModel::Elem>* all, int count) { model.AddElems(all, count); },
        [&](int id, const FemModel::Elem& elem) { model.AddElem(id, elem); });
}

} // namespace ZTools
