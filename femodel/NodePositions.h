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

private:
    const Dict<int, Fem::Node>* table;
    int firstId = 0;
    std::vector<Trivex> positions;
    std::vector<unsigned char> present;
};

} // namespace ZTools
