#include "mesher/generate/BaseSurfaceMesher.h"

#include <algorithm>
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
    NodeLists neighbours(std::size_t(elements.Count()));
    for (const Element& element : elements) {
        for (int j = 0; j < 3; ++j) {
            const int a = element.nodes[j];
            const int b = element.nodes[(j + 1) % 3];
            neighbours.Add(a, b);
            neighbours.Add(b, a);
        }
    }
    const NodeLists incidence = IncidenceTable(elements);

    // The corner records of every element, looked up once (none for a removed one).
    struct Corners {
        const MeshNode* nodes[3];
        int index;
    };
    std::vector<Corners> elementCorners(std::size_t(elements.Count()), Corners{{nullptr, nullptr, nullptr}, -1});
    List<Trivex> reference;
    double shortest = std::numeric_limits<double>::infinity();
    for (int index = 0; index < elements.Count(); ++index) {
        const Element& element = elements[index];
        if (element.Deleted()) {
            reference.Append(Trivex());
            continue;
        }
        Corners& corners = elementCorners[std::size_t(index)];
        corners = Corners{{&nodes.Get(element.nodes[0]), &nodes.Get(element.nodes[1]), &nodes.Get(element.nodes[2])},
                          index};
        reference.Append(ElementNormal(corners.nodes[0]->position, corners.nodes[1]->position,
                                       corners.nodes[2]->position));
        for (int j = 0; j < 3; ++j)
            shortest = std::min(shortest, (corners.nodes[j]->position - corners.nodes[(j + 1) % 3]->position).Length());
    }
    const double threshold = 0.1 * shortest;

    // The nodes that may move, in the table's order, with their neighbours and the corners
    // of their elements looked up once: the passes only move nodes, none comes or goes.
    struct Movable {
        MeshNode* record;
        std::size_t firstNeighbour;
        std::size_t neighbourCount;
        std::size_t firstElement;
        std::size_t elementCount;
    };
    std::vector<Movable> movable;
    std::vector<const MeshNode*> around;
    std::vector<Corners> corners;
    for (const auto entry : neighbours.slots) {
        if (entry.key < 0)
            continue;
        MeshNode* record = nodes.Find(entry.key);
        const List<int>& others = neighbours.lists[std::size_t(entry.value)];
        if (!record || record->fixed || others.Count() == 0)
            continue;
        movable.push_back(Movable{record, around.size(), std::size_t(others.Count()), corners.size(), 0});
        for (int other : others)
            around.push_back(&nodes.Get(other));
        for (int index : incidence.Of(entry.key)) {
            const Element& element = elements[index];
            if (element.Deleted())
                corners.push_back(Corners{{&nodes.Get(element.nodes[0]), &nodes.Get(element.nodes[1]),
                                           &nodes.Get(element.nodes[2])}, index});
            else
                corners.push_back(elementCorners[std::size_t(index)]);
        }
        movable.back().elementCount = corners.size() - movable.back().firstElement;
    }
    double largestMove = 0.0;
    for (int pass = 0; pass < 10; ++pass) {
        if (pass > 0 && (largestMove <= threshold || largestMove == 0.0))
            break;
        largestMove = 0.0;
        for (const Movable& node : movable) {
            Trivex mean;
            for (std::size_t k = 0; k < node.neighbourCount; ++k)
                mean += around[node.firstNeighbour + k]->position;
            mean /= int(node.neighbourCount);
            Trivex foot;
            if (ProjectFoot(mean, foot) < 0)
                continue;
            MeshNode* record = node.record;
            const Trivex old = record->position;
            record->position = foot;
            bool accepted = true;
            for (std::size_t k = 0; k < node.elementCount; ++k) {
                const Corners& element = corners[node.firstElement + k];
                const Trivex& p0 = element.nodes[0]->position;
                const Trivex& p1 = element.nodes[1]->position;
                const Trivex& p2 = element.nodes[2]->position;
                const Trivex n = ElementNormal(p0, p1, p2);
                if (n.Dot(reference[element.index]) <= 0.0 || ElementQuality(p0, p1, p2, n) < 0.1) {
                    accepted = false;
                    break;
                }
            }
            if (!accepted) {
                record->position = old;
                continue;
            }
            largestMove = std::max(largestMove, (mean - old).Length());
        }
    }
}

} // namespace Msh3D
