#include "femodel/GatheredNodes.h"

#include <algorithm>
#include <cstdint>

namespace ZTools {

namespace {

// Whether the ids are distinct and above `floor`: a bit per id over their
// range when it is not much wider than their count, else a sorted copy.
bool NewDistinctIds(const std::vector<Pair<int, FemModel::Node>>& entries, int floor)
{
    int low = entries.front().first;
    int high = low;
    for (const auto& entry : entries) {
        low = std::min(low, entry.first);
        high = std::max(high, entry.first);
    }
    if (low <= floor)
        return false;
    const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
    if (range <= 64 * static_cast<std::uint64_t>(entries.size())) {
        std::vector<std::uint64_t> seen((range + 63) / 64);
        for (const auto& entry : entries) {
            const std::uint64_t at = static_cast<std::uint64_t>(static_cast<std::int64_t>(entry.first) - low);
            const std::uint64_t bit = std::uint64_t{1} << (at % 64);
            if (seen[at / 64] & bit)
                return false;
            seen[at / 64] |= bit;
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

} // namespace

// Every id of the table is at most the node counter, so ids above it that
// are distinct can go in at once.
void StoreGatheredNodes(FemModel& model, std::vector<Pair<int, FemModel::Node>>& entries)
{
    if (entries.empty())
        return;
    if (NewDistinctIds(entries, model.lastNodeId)) {
        model.AddNodes(entries.data(), static_cast<int>(entries.size()));
        return;
    }
    for (auto& entry : entries)
        model.AddNode(entry.first, entry.second);
}

} // namespace ZTools
