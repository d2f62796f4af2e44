#pragma once
#include "base/Dict.h"
#include "base/Pair.h"
#include "base/Prefetch.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Msh3D {

/// Records 0..n-1 grouped by key: equal keys together, each group in record
/// order. Filling a table with one entry per group, the groups taken in the
/// order of their first records, gives the table that entering the records one
/// by one would give, iteration order included; but the grouping is a counting
/// sort on the key's leading id, where one lookup per record in a table larger
/// than the cache costs a miss or two each.
class KeyGroups {
public:
    /// A record's key: an id (vertex ids, dense from 1 or so) and the rest of it.
    struct Key {
        int lead = 0;
        std::uint64_t rest = 0;
    };

    /// Groups n records; keyOf(i) is the key of record i. Calls visit(records)
    /// for each group as it is formed, group 0 first, while the records' data
    /// is still in the cache. touch(i) says that record i's key is read soon
    /// (a place to prefetch its data: the records come in an order of their
    /// own, so every read of the key outside the first pass is a miss).
    template <class KeyOf, class Touch, class Visit>
    KeyGroups(int n, KeyOf keyOf, Touch touch, Visit visit);

    /// Number of groups (distinct keys).
    int Count() const { return static_cast<int>(groupOrder.size()); }
    /// The groups in the order of their first records.
    const std::vector<int>& ByFirstRecord() const { return groupOrder; }
    /// ByFirstRecord handed over, the grouping freed: the caller fills its
    /// table without the records and group starts still held. Leaves no groups.
    std::vector<int> TakeByFirstRecord()
    {
        std::vector<int>().swap(records);
        std::vector<int>().swap(starts);
        return std::exchange(groupOrder, {});
    }

private:
    /// Sorts the records by leading id, keeping record order among equal ids;
    /// the start of each run of equal ids, and n, go to runStarts.
    void SortByLead(const std::vector<int>& leads, std::vector<int>& runStarts);
    /// Splits one run of equal leading ids [begin, end) into groups of equal rests.
    void SplitRun(int begin, int end, std::vector<std::uint64_t>& rests);
    /// SplitRun for a run of few distinct rests, each record dealt to its
    /// rest's group; false (nothing changed) when the run has too many.
    bool SplitByLabels(int begin, int count, const std::vector<std::uint64_t>& rests);
    /// Puts the groups in the order of their first records; `scratch` holds n ints.
    void OrderGroups(std::vector<int>& scratch);

    std::vector<int> records;     ///< grouped: group g is records[starts[g], starts[g + 1])
    std::vector<int> starts;
    std::vector<int> groupOrder;  ///< groups by their first record
    std::vector<std::uint8_t> labels;  ///< scratch of SplitByLabels: each record's label
    std::vector<int> dealt;            ///< scratch of SplitByLabels: the run's records in group order
};

template <class KeyOf, class Touch, class Visit>
KeyGroups::KeyGroups(int n, KeyOf keyOf, Touch touch, Visit visit)
{
    // Records ahead of the one read: enough misses under way to hide their latency.
    constexpr int kAhead = 16;
    if (n <= 0)
        return;
    std::vector<int> leads(n);
    for (int i = 0; i < n; ++i)
        leads[i] = keyOf(i).lead;
    std::vector<int> runStarts;
    SortByLead(leads, runStarts);
    std::vector<std::uint64_t> rests;
    for (int j = 0; j < kAhead && j < n; ++j)
        touch(records[j]);
    for (std::size_t run = 0; run + 1 < runStarts.size(); ++run) {
        const int begin = runStarts[run];
        const int end = runStarts[run + 1];
        const std::size_t made = starts.size();
        for (int j = begin + kAhead; j < end + kAhead && j < n; ++j)
            touch(records[j]);
        if (end - begin == 1) {
            starts.push_back(begin);
        } else {
            rests.resize(end - begin);
            for (int j = begin; j < end; ++j)
                rests[j - begin] = keyOf(records[j]).rest;
            SplitRun(begin, end, rests);
        }
        for (std::size_t g = made; g < starts.size(); ++g) {
            const int groupEnd = g + 1 < starts.size() ? starts[g + 1] : end;
            visit(std::span<const int>(records.data() + starts[g], static_cast<std::size_t>(groupEnd - starts[g])));
        }
    }
    starts.push_back(n);
    OrderGroups(leads);
}

/// Adds made[g] (key, value) to the table for every g of `order`: the groups'
/// entries in the order of their first records, the table (iteration order
/// included) as those Adds one by one would leave it. It goes in by one
/// Dict::AddAll: the table grows once instead of through every size, and its
/// nodes are laid out in the order a walk of it visits them, so that a later
/// walk reads memory in turn instead of missing at every entry. `made` is left
/// in the order of `order`, which is used up.
template <class K, class V>
void AddInOrder(std::vector<int> order, std::vector<ZTools::Pair<K, V>>& made, ZTools::Dict<K, V>& table)
{
    // made[i] becomes made[order[i]], in place and cycle by cycle; order[i]
    // is -1 once slot i holds its entry.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] < 0)
            continue;
        ZTools::Pair<K, V> held = std::move(made[start]);
        std::size_t at = start;
        while (true) {
            const std::size_t from = static_cast<std::size_t>(order[at]);
            order[at] = -1;
            if (from == start) {
                made[at] = std::move(held);
                break;
            }
            made[at] = std::move(made[from]);
            at = from;
        }
    }
    // Not needed while the table fills, which is the largest moment.
    std::vector<int>().swap(order);
    table.AddAll(made.data(), static_cast<int>(made.size()));
}

} // namespace Msh3D
