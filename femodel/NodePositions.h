#pragma once
#include "base/Dict.h"
#include "base/IdBits.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "base/Trivex.h"
#include "femodel/MeshRecords.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ZTools {

/// Asks for the element's node list ahead of its use, both ends: the twenty
/// ids of a quadratic brick span two cache lines.
inline void PrefetchNodeList(const Fem::Elem& elem)
{
    if (elem.nodes.Count() > 0) {
        PrefetchLine(elem.nodes.begin());
        PrefetchLine(elem.nodes.end() - 1);
    }
}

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
        // One walk of the table, which reaches every node at a scattered
        // place; the ids and positions it copies out are read in sequence.
        struct Copied {
            int id;
            Trivex position;
        };
        std::vector<Copied> copied;
        copied.reserve(static_cast<std::size_t>(nodes.Count()));
        int low = 0, high = 0;
        for (const auto entry : nodes) {
            low = copied.empty() ? entry.key : std::min(low, entry.key);
            high = copied.empty() ? entry.key : std::max(high, entry.key);
            copied.push_back({entry.key, entry.value.position});
        }
        const std::int64_t span = static_cast<std::int64_t>(high) - low + 1;
        if (span > 2 * static_cast<std::int64_t>(nodes.Count()) + 64)
            return;
        firstId = low;
        positions.resize(static_cast<std::size_t>(span));
        present.assign(static_cast<std::size_t>(span), 0);
        for (const Copied& node : copied) {
            const std::size_t at = static_cast<std::size_t>(static_cast<std::int64_t>(node.id) - low);
            positions[at] = node.position;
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
        PrefetchLine(&present[static_cast<std::size_t>(at)]);
        PrefetchLine(&positions[static_cast<std::size_t>(at)]);
    }

private:
    const Dict<int, Fem::Node>* table;
    int firstId = 0;
    std::vector<Trivex> positions;
    std::vector<unsigned char> present;
};

/// The ids of the nodes of a table whose positions pass a test, for passes
/// that ask of every element's nodes whether they are among them: a bit by id
/// where those ids lie close together, else a set. A snapshot.
class NodesWhere {
public:
    template <class Test>
    NodesWhere(const Dict<int, Fem::Node>& nodes, Test test)
    {
        // The test of each position is on its own: a large table is walked
        // in parts side by side, the ids kept in the walk's order.
        const std::vector<int> ids = CollectInParts<int>(
            nodes, PartsFor(static_cast<std::size_t>(nodes.Count())), [](int, const Fem::Node&) {},
            [&test](int, const Fem::Node& node) { return test(node.position); },
            [](int id, const Fem::Node&) { return id; });
        if (bits.Cover(ids.begin(), ids.end(), [](int id) { return id; })) {
            for (int id : ids)
                bits.TestAndSet(id);
            return;
        }
        for (int id : ids)
            sparse.Set(id, 0);
    }
    /// Whether no node passed.
    bool Empty() const { return !bits.Covered() && sparse.Count() == 0; }
    bool Contains(int id) const
    {
        if (bits.Covered())
            return bits.Has(id);
        return sparse.Count() > 0 && sparse.Contains(id);
    }

private:
    IdBits bits;
    Dict<int, int> sparse;
};

/// Pointers to the elements of the table, in the table's order.
std::vector<const Fem::Elem*> ElemsInTableOrder(const Dict<int, Fem::Elem>& elems);

/// The places 0 .. n-1 of `elems` ordered by the address of the element at
/// each place. A table holds its records in about the order they were added
/// in, which for a deck is nearly always the order of the ids and so of the
/// nodes: a pass in this order reads records, node lists and positions close
/// together, where the table's (hash) order sends every read to a scattered
/// place. Only for passes whose result does not depend on the order.
std::vector<std::uint32_t> PlacesByAddress(const std::vector<const Fem::Elem*>& elems);

/// The elements of a table in the table's order and their places in the
/// order of their addresses, made once for the passes over the table that
/// need either. A snapshot: the table must not change while it is used.
struct ElemOrders {
    explicit ElemOrders(const Dict<int, Fem::Elem>& elems)
        : table(ElemsInTableOrder(elems)), byAddress(PlacesByAddress(table))
    {
    }
    std::vector<const Fem::Elem*> table;
    std::vector<std::uint32_t> byAddress;
};

/// FemModel::MinEdgeLength of a model with these elements and node positions
/// (a caller that needs them for other passes as well makes them once).
double MinEdgeLength(const ElemOrders& elems, const NodePositions& positions);

/// Whether FemModel::MinEdgeLength of a model with these elements and nodes
/// finds an edge (is not -1); stops at the first.
bool HasMeasurableEdge(const Dict<int, Fem::Elem>& elems, const Dict<int, Fem::Node>& nodes);

/// Calls visit(elems[place], place) for each place of `places` in turn, and
/// loads ahead what the coming elements will read: their records, their node
/// lists and the positions of their first `corners` nodes. Where the order
/// scatters these reads, one element's work is too short to hide the wait for
/// the next one's; read ahead, the waits overlap.
template <class Visit>
void VisitElemsReadingAhead(const std::vector<const Fem::Elem*>& elems, const std::vector<std::uint32_t>& places,
                            const NodePositions& positions, int corners, Visit visit)
{
    // Each stage needs what the one before it loaded, so each looks less far ahead.
    constexpr std::size_t kRecordAhead = 24, kListAhead = 12, kPositionsAhead = 6;
    const std::size_t count = places.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + kRecordAhead < count)
            PrefetchLine(elems[places[k + kRecordAhead]]);
        if (k + kListAhead < count && elems[places[k + kListAhead]]->nodes.Count() > 0)
            PrefetchLine(elems[places[k + kListAhead]]->nodes.begin());
        if (k + kPositionsAhead < count) {
            const List<int>& ids = elems[places[k + kPositionsAhead]]->nodes;
            const int ahead = std::min(ids.Count(), corners);
            for (int i = 0; i < ahead; ++i)
                positions.Prefetch(ids[i]);
        }
        visit(*elems[places[k]], places[k]);
    }
}

/// Calls visit(elem) for every element of the table, in the table's order,
/// reading ahead as above (a walk in hash order scatters every read).
template <class Visit>
void VisitElemsReadingAhead(const Dict<int, Fem::Elem>& elems, const NodePositions& positions, int corners,
                            Visit visit)
{
    const std::vector<const Fem::Elem*> order = ElemsInTableOrder(elems);
    std::vector<std::uint32_t> places(order.size());
    for (std::size_t k = 0; k < places.size(); ++k)
        places[k] = static_cast<std::uint32_t>(k);
    VisitElemsReadingAhead(order, places, positions, corners,
                           [&visit](const Fem::Elem& elem, std::uint32_t) { visit(elem); });
}

} // namespace ZTools
