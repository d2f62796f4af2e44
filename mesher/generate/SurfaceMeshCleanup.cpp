#include "mesher/generate/BaseSurfaceMesher.h"

#include "base/Assert.h"
#include "base/IdSlots.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

struct CornerSlots {
    std::uint32_t slots[3];
};

// The nodes of the elements numbered in the order they first come, element by element and
// corner by corner, with the table of node id -> slot that got its keys in that order:
// walking `table` gives the node ids in the order the clean-up takes them. The elements'
// corners as slots, and how many corners each slot fills.
struct CornerTable {
    Dict<int, int> table;
    std::vector<int> nodeOfSlot;
    std::vector<CornerSlots> corners;
    std::vector<std::uint32_t> cornerCount;

    explicit CornerTable(const List<BaseSurfaceMesher::Element>& elements);
    std::size_t Count() const { return nodeOfSlot.size(); }
};

CornerTable::CornerTable(const List<BaseSurfaceMesher::Element>& elements)
    : corners(std::size_t(elements.Count()))
{
    // The ids of a face's nodes mostly lie close together: those are looked up in an
    // array by id, ids spread wider in the table itself.
    std::int64_t lowest = std::numeric_limits<int>::max();
    std::int64_t highest = std::numeric_limits<int>::min();
    for (const BaseSurfaceMesher::Element& element : elements) {
        for (int node : element.nodes) {
            lowest = std::min<std::int64_t>(lowest, node);
            highest = std::max<std::int64_t>(highest, node);
        }
    }
    std::vector<std::uint32_t> byId;   // slot + 1 by id - lowest, 0 for none yet
    if (elements.Count() > 0 && highest - lowest < ZTools::DenseIdReach(3 * std::int64_t(elements.Count())))
        byId.assign(std::size_t(highest - lowest + 1), 0);
    const auto slotOf = [&](int node) -> std::uint32_t {
        const std::uint32_t next = std::uint32_t(nodeOfSlot.size());
        if (!byId.empty()) {
            std::uint32_t& known = byId[std::size_t(node - lowest)];
            if (known != 0)
                return known - 1;
            known = next + 1;
            table.Add(node, int(next));
        } else {
            bool added = false;
            const int slot = table.FindOrAdd(node, int(next), added);
            if (!added)
                return std::uint32_t(slot);
        }
        nodeOfSlot.push_back(node);
        cornerCount.push_back(0);
        return next;
    };
    std::size_t index = 0;
    for (const BaseSurfaceMesher::Element& element : elements) {
        CornerSlots& slots = corners[index++];
        for (int j = 0; j < 3; ++j) {
            slots.slots[j] = slotOf(element.nodes[j]);
            ++cornerCount[slots.slots[j]];
        }
    }
}

// Lists of ints by slot, each without repeats, side by side in one array: a slot's list
// has the room it was given and no more.
class SlotLists {
public:
    /// Lists with room for `perCorner` values for each corner of the slot.
    SlotLists(const std::vector<std::uint32_t>& cornerCount, std::uint32_t perCorner)
        : first(cornerCount.size() + 1, 0), count(cornerCount.size(), 0)
    {
        for (std::size_t slot = 0; slot < cornerCount.size(); ++slot)
            first[slot + 1] = first[slot] + perCorner * cornerCount[slot];
        values.resize(first.back());
    }
    void AppendUnique(std::uint32_t slot, int value)
    {
        int* list = values.data() + first[slot];
        for (std::uint32_t k = 0; k < count[slot]; ++k)
            if (list[k] == value)
                return;
        ZASSERT(first[slot] + count[slot] < first[slot + 1]);
        list[count[slot]++] = value;
    }
    std::span<const int> Of(std::size_t slot) const { return {values.data() + first[slot], count[slot]}; }

private:
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> count;
    std::vector<int> values;
};

int CornerOf(const BaseSurfaceMesher::Element& element, int node)
{
    for (int c = 0; c < 3; ++c)
        if (element.nodes[c] == node)
            return c;
    return -1;
}

// (P2 - P1) × (P0 - P1): twice the area along the element's normal. The smoothing passes
// test every element around a moved node with it: taken in where they call it.
[[gnu::always_inline]] inline Trivex ElementNormal(const Trivex& p0, const Trivex& p1, const Trivex& p2)
{
    return (p2 - p1).Cross(p0 - p1);
}

[[gnu::always_inline]] inline double ElementQuality(const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& normal)
{
    const double sum = (p1 - p0).LengthSquared() + (p2 - p1).LengthSquared() + (p0 - p2).LengthSquared();
    return sum == 0.0 ? 0.0 : 3.46410161514 * normal.Length() / sum;
}

} // namespace

void BaseSurfaceMesher::RemoveDegreeThreeNodes()
{
    // The clean-up changes nodes: from here on a use's position comes from the table.
    usePositionsKept = false;
    // Node -> indices of the elements that use it.
    const CornerTable corners(elements);
    SlotLists incidence(corners.cornerCount, 1);
    for (int index = 0; index < elements.Count(); ++index)
        for (std::uint32_t slot : corners.corners[std::size_t(index)].slots)
            incidence.AppendUnique(slot, index);
    for (const auto entry : corners.table) {
        const int node = entry.key;
        const std::span<const int> around = incidence.Of(std::size_t(entry.value));
        if (node < 0 || around.size() != 3)
            continue;
        const MeshNode* record = nodes.Find(node);
        if (!record || record->fixed)
            continue;
        // The table is not updated during the pass: a node whose triangles an
        // earlier removal changed is left alone.
        Element& b = elements[around[0]];
        Element& e = elements[around[1]];
        Element& f = elements[around[2]];
        if (CornerOf(b, node) < 0 || CornerOf(e, node) < 0 || CornerOf(f, node) < 0)
            continue;
        const int c = CornerOf(b, node);
        const int d = b.nodes[(c + 1) % 3];
        const int k = b.nodes[(c + 2) % 3];
        int m = -1;
        for (int candidate : e.nodes) {
            if (candidate != node && candidate != d && candidate != k) {
                m = candidate;
                break;
            }
        }
        if (m < 0)
            continue;
        b = Element{{d, k, m}};
        e = Element{};
        f = Element{};
    }
}

void BaseSurfaceMesher::Smooth()
{
    // Nodes move: from here on a use's position comes from the table.
    usePositionsKept = false;
    // Every node of an element gets a slot, in the order the nodes first come (so walking
    // the slot table gives them in that order), with its neighbours' slots and its elements,
    // each without repeats; and every element the slots of its corners.
    const CornerTable table(elements);
    const std::vector<CornerSlots>& elementSlots = table.corners;
    SlotLists neighbours(table.cornerCount, 2);
    SlotLists incidence(table.cornerCount, 1);
    for (int index = 0; index < elements.Count(); ++index) {
        const CornerSlots& corners = elementSlots[std::size_t(index)];
        for (int j = 0; j < 3; ++j) {
            const std::uint32_t a = corners.slots[j];
            const std::uint32_t b = corners.slots[(j + 1) % 3];
            neighbours.AppendUnique(a, int(b));
            neighbours.AppendUnique(b, int(a));
            incidence.AppendUnique(a, index);
        }
    }

    // The passes only move nodes, none comes or goes: they read and write the positions by
    // slot, side by side, where the node records lie scattered, and a moved node's record
    // gets its new place at once.
    std::vector<MeshNode*> records(table.Count(), nullptr);
    std::vector<Trivex> positions(table.Count());
    for (std::size_t slot = 0; slot < table.Count(); ++slot) {
        records[slot] = nodes.Find(table.nodeOfSlot[slot]);
        if (records[slot])
            positions[slot] = records[slot]->position;
    }
    // A node without a record fails as its look-up always did.
    const auto mustHaveRecord = [&](std::uint32_t slot) {
        if (!records[slot])
            nodes.Get(table.nodeOfSlot[slot]);
    };

    std::vector<Trivex> reference(std::size_t(elements.Count()));
    double shortest = std::numeric_limits<double>::infinity();
    for (int index = 0; index < elements.Count(); ++index) {
        if (elements[index].Deleted())
            continue;
        const CornerSlots& corners = elementSlots[std::size_t(index)];
        for (std::uint32_t slot : corners.slots)
            mustHaveRecord(slot);
        const Trivex* p[3] = {&positions[corners.slots[0]], &positions[corners.slots[1]],
                              &positions[corners.slots[2]]};
        reference[std::size_t(index)] = ElementNormal(*p[0], *p[1], *p[2]);
        for (int j = 0; j < 3; ++j)
            shortest = std::min(shortest, (*p[j] - *p[(j + 1) % 3]).Length());
    }
    const double threshold = 0.1 * shortest;

    // The nodes that may move, in the table's order, with their neighbours and elements.
    struct Movable {
        MeshNode* record;
        std::uint32_t slot;
        std::uint32_t firstNeighbour;
        std::uint32_t neighbourCount;
        std::uint32_t firstElement;
        std::uint32_t elementCount;
    };
    std::vector<Movable> movable;
    std::vector<std::uint32_t> around;
    std::vector<std::uint32_t> aroundElements;
    for (const auto entry : table.table) {
        if (entry.key < 0)
            continue;
        const std::size_t slot = std::size_t(entry.value);
        MeshNode* record = records[slot];
        const std::span<const int> others = neighbours.Of(slot);
        if (!record || record->fixed || others.empty())
            continue;
        movable.push_back(Movable{record, std::uint32_t(slot), std::uint32_t(around.size()),
                                  std::uint32_t(others.size()), std::uint32_t(aroundElements.size()), 0});
        for (int other : others) {
            mustHaveRecord(std::uint32_t(other));
            around.push_back(std::uint32_t(other));
        }
        for (int index : incidence.Of(slot)) {
            if (elements[index].Deleted())
                for (std::uint32_t corner : elementSlots[std::size_t(index)].slots)
                    mustHaveRecord(corner);
            aroundElements.push_back(std::uint32_t(index));
        }
        movable.back().elementCount = std::uint32_t(aroundElements.size()) - movable.back().firstElement;
    }
    double largestMove = 0.0;
    for (int pass = 0; pass < 10; ++pass) {
        if (pass > 0 && (largestMove <= threshold || largestMove == 0.0))
            break;
        largestMove = 0.0;
        for (const Movable& node : movable) {
            Trivex mean;
            for (std::uint32_t k = 0; k < node.neighbourCount; ++k)
                mean += positions[around[node.firstNeighbour + k]];
            mean /= int(node.neighbourCount);
            Trivex foot;
            if (ProjectFoot(mean, foot) < 0)
                continue;
            Trivex& position = positions[node.slot];
            const Trivex old = position;
            position = foot;
            bool accepted = true;
            for (std::uint32_t k = 0; k < node.elementCount; ++k) {
                const std::uint32_t index = aroundElements[node.firstElement + k];
                const CornerSlots& corners = elementSlots[index];
                const Trivex& p0 = positions[corners.slots[0]];
                const Trivex& p1 = positions[corners.slots[1]];
                const Trivex& p2 = positions[corners.slots[2]];
                const Trivex n = ElementNormal(p0, p1, p2);
                if (n.Dot(reference[index]) <= 0.0 || ElementQuality(p0, p1, p2, n) < 0.1) {
                    accepted = false;
                    break;
                }
            }
            if (!accepted) {
                position = old;
                continue;
            }
            node.record->position = foot;
            largestMove = std::max(largestMove, (mean - old).Length());
        }
    }
}

} // namespace Msh3D
