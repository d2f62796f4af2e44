#include "mesher/generate/BaseSurfaceMesher.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Lists of ints by node id, each without repeats, in the order of a table of node ids that
// got its keys as Add met them: walking `slots` gives the node ids in that table's order.
struct NodeLists {
    Dict<int, int> slots;       ///< node id -> index into lists
    std::vector<List<int>> lists;

    explicit NodeLists(std::size_t expected) { lists.reserve(expected); }
    /// The index of the node's list, made empty when the node is new.
    std::size_t Slot(int node)
    {
        bool added = false;
        const int slot = slots.FindOrAdd(node, int(lists.size()), added);
        if (added)
            lists.emplace_back();
        return std::size_t(slot);
    }
    void Add(int node, int value) { lists[Slot(node)].AppendUnique(value); }
    const List<int>& Of(int node) const { return lists[std::size_t(slots.Get(node))]; }
};

// Node id -> indices of the elements that use it.
NodeLists IncidenceTable(const List<BaseSurfaceMesher::Element>& elements)
{
    NodeLists table(std::size_t(elements.Count()));
    for (int i = 0; i < elements.Count(); ++i)
        for (int node : elements[i].nodes)
            table.Add(node, i);
    return table;
}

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
    const NodeLists incidence = IncidenceTable(elements);
    for (const auto entry : incidence.slots) {
        const int node = entry.key;
        const List<int>& around = incidence.lists[std::size_t(entry.value)];
        if (node < 0 || around.Count() != 3)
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
    // Every node of an element gets a slot, in the order the nodes first come (so walking
    // the slot table gives them in that order), with its neighbours' slots and its elements,
    // each without repeats; and every element the slots of its corners.
    struct CornerSlots {
        std::uint32_t slots[3];
    };
    NodeLists neighbours(std::size_t(elements.Count()));
    std::vector<List<int>> incidence;
    std::vector<CornerSlots> elementSlots(std::size_t(elements.Count()));
    for (int index = 0; index < elements.Count(); ++index) {
        const Element& element = elements[index];
        CornerSlots& corners = elementSlots[std::size_t(index)];
        for (int j = 0; j < 3; ++j)
            corners.slots[j] = std::uint32_t(neighbours.Slot(element.nodes[j]));
        incidence.resize(neighbours.lists.size());
        for (int j = 0; j < 3; ++j) {
            const std::uint32_t a = corners.slots[j];
            const std::uint32_t b = corners.slots[(j + 1) % 3];
            neighbours.lists[a].AppendUnique(int(b));
            neighbours.lists[b].AppendUnique(int(a));
            incidence[a].AppendUnique(index);
        }
    }

    List<Trivex> reference;
    double shortest = std::numeric_limits<double>::infinity();
    for (const Element& element : elements) {
        if (element.Deleted()) {
            reference.Append(Trivex());
            continue;
        }
        const Trivex* corners[3] = {&nodes.Get(element.nodes[0]).position, &nodes.Get(element.nodes[1]).position,
                                    &nodes.Get(element.nodes[2]).position};
        reference.Append(ElementNormal(*corners[0], *corners[1], *corners[2]));
        for (int j = 0; j < 3; ++j)
            shortest = std::min(shortest, (*corners[j] - *corners[(j + 1) % 3]).Length());
    }
    const double threshold = 0.1 * shortest;

    // The passes only move nodes, none comes or goes: they read and write the positions by
    // slot, side by side, where the node records lie scattered, and a moved node's record
    // gets its new place at once. The nodes that may move, in the table's order, with their
    // neighbours and elements; a neighbour or corner without a record fails as its look-up
    // always did.
    std::vector<MeshNode*> records(neighbours.lists.size(), nullptr);
    std::vector<int> nodeOfSlot(neighbours.lists.size(), -1);
    std::vector<Trivex> positions(neighbours.lists.size());
    for (const auto entry : neighbours.slots) {
        const std::size_t slot = std::size_t(entry.value);
        nodeOfSlot[slot] = entry.key;
        records[slot] = nodes.Find(entry.key);
        if (records[slot])
            positions[slot] = records[slot]->position;
    }
    const auto mustHaveRecord = [&](std::uint32_t slot) {
        if (!records[slot])
            nodes.Get(nodeOfSlot[slot]);
    };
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
    for (const auto entry : neighbours.slots) {
        if (entry.key < 0)
            continue;
        const std::size_t slot = std::size_t(entry.value);
        MeshNode* record = records[slot];
        const List<int>& others = neighbours.lists[slot];
        if (!record || record->fixed || others.Count() == 0)
            continue;
        movable.push_back(Movable{record, std::uint32_t(slot), std::uint32_t(around.size()),
                                  std::uint32_t(others.Count()), std::uint32_t(aroundElements.size()), 0});
        for (int other : others) {
            mustHaveRecord(std::uint32_t(other));
            around.push_back(std::uint32_t(other));
        }
        for (int index : incidence[slot]) {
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
                if (n.Dot(reference[int(index)]) <= 0.0 || ElementQuality(p0, p1, p2, n) < 0.1) {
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
