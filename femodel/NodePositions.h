#pragma once
#include "base/Dict.h"
#include "base/Trivex.h"
#include "femodel/MeshRecords.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZTools {

/// The positions of a node table for passes that look up every corner of
/// every element: where the ids are dense (the span of ids at most twice the
/// count, as a deck's nodes nearly always are) and the pass makes at least as
/// many look-ups as there are nodes, they are copied into an array indexed by
/// id, which a look-up reads without hashing; otherwise look-ups go to the
/// table. A snapshot: the table must not change while it is used.
class NodePositions {
public:
    NodePositions(const Dict<int, Fem::Node>& nodes, std::int64_t lookups) : table(&nodes)
    {
        if (nodes.Count() == 0 || lookups < nodes.Count())
            return;
        int low = 0, high = 0;
        bool first = true;
        for (const auto entry : nodes) {
            low = first ? entry.key : std::min(low, entry.key);
            high = first ? entry.key : std::max(high, entry.key);
            first = false;
        }
        const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
        if (span > 2 * static_cast<std::int64_t>(nodes.Count()) + 64)
            return;
        firstId = low;
        positions.resize(static_cast<std::size_t>(span));
        present.assign(static_cast<std::size_t>(span), 0);
        for (const auto entry : nodes) {
            const std::size_t at = static_cast<std::size_t>(static_cast<std::int64_t>(entry.key) - low);
            positions[at] = entry.value.position;
            present[at] = 1;
        }
    }

    /// The position of a node, or null for an id the table lacks.
    const Trivex* Find(int id) const
    {
        if (present.empty()) {
            const Fem::Node* node = table->Find(id);
            return node ? &node->position : nullptr;
        }
        const std::int64_t at = static_cast<std::int64_t>(id) - firstId;
        if (at < 0 || at >= static_cast<std::int64_t>(present.size()) || !present[static_cast<std::size_t>(at)])
            return nullptr;
        return &positions[static_cast<std::size_t>(at)];
    }

    /// Starts loading the position of a node ahead of its Find, where the
    /// positions are in the array; the answer of Find does not change.
    void Prefetch(int id) const
    {
        const std::int64_t at = static_cast<std::int64_t>(id) - firstId;
        if (present.empty() || at < 0 || at >= static_cast<std::int64_t>(present.size()))
            return;
        __builtin_prefetch(&present[static_cast<std::size_t>(at)]);
        __builtin_prefetch(&positions[static_cast<std::size_t>(at)]);
    }

private:
    const Dict<int, Fem::Node>* table;
    int firstId = 0;
    std::vector<Trivex> positions;
    std::vector<unsigned char> present;
};

/// Calls visit(elem) for every element of the table, in the table's order,
/// and loads ahead what the coming elements will read: their records, their
/// node lists and the positions of their first `corners` nodes. A walk in
/// hash order finds each of these in a scattered place, and one element's
/// work is too short to hide the wait for the next one's; read ahead, the
/// waits overlap. The order of the calls is the table's, as without it.
template <class Visit>
void VisitElemsReadingAhead(const Dict<int, Fem::Elem>& elems, const NodePositions& positions, int corners,
                            Visit visit)
{
    std::vector<const Fem::Elem*> order;
    order.reserve(static_cast<std::size_t>(elems.Count()));
    for (const auto entry : elems)
        order.push_back(&entry.value);
    // Each stage needs what the one before it loaded, so each looks less far ahead.
    constexpr std::size_t kRecordAhead = 24, kListAhead = 12, kPositionsAhead = 6;
    const std::size_t count = order.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kRecordAhead < count)
            __builtin_prefetch(order[k + kRecordAhead]);
        if (k + kListAhead < count && order[k + kListAhead]->nodes.Count() > 0)
            __builtin_prefetch(order[k + kListAhead]->nodes.begin());
        if (k + kPositionsAhead < count) {
            const List<int>& ids = order[k + kPositionsAhead]->nodes;
            const int ahead = std::min(ids.Count(), corners);
            for (int i = 0; i < ahead; ++i)
                positions.Prefetch(ids[i]);
        }
        visit(*order[k]);
    }
}

} // namespace ZTools
