#pragma once
#include "base/List.h"
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace ZTools {

/// A read-only copy of the boxes of a RangeSearchTree, packed for point
/// queries. The boxes lie in leaves of kLeafBoxes neighbours, one leaf after
/// another, under nodes of kFanout children whose boxes are kept in single
/// precision, rounded outward, so that the upper levels stay in the caches
/// and a query waits for memory once per level of a shallow tree instead of
/// once per level of a binary one. A query finds the boxes the tree's Query
/// finds, in the same order (ties between boxes that both hold a point are
/// settled by that order), or, once ReshapeBoxes gave them other boxes, the
/// boxes holding the point among those, still in that order. Each box also has a slot, its place in this copy:
/// boxes of one leaf have neighbouring slots, so data a caller keeps by slot
/// lies together for the boxes a query meets together. The copy does not
/// follow later changes of the tree.
class PackedBoxTree {
public:
    static constexpr int kLeafBoxes = 4;
    static constexpr int kFanout = 8;

    /// The copy of the tree's active boxes; null when a box has a NaN
    /// corner, whose containment the tree's own walk decides by its subtree
    /// boxes rather than by the box.
    static std::unique_ptr<PackedBoxTree> Create(const RangeSearchTree& tree);

    /// Number of boxes.
    int Count() const { return count; }
    /// The id of the box in a slot (0 <= slot < Count()). It lies in the
    /// slot's leaf, which the query that found the slot has just read.
    int IdAt(int slot) const
    {
        return leaves[static_cast<std::size_t>(slot / kLeafBoxes)].id[slot % kLeafBoxes];
    }

    /// Replaces the box of every slot by what `reshape(slot, low, high)`
    /// leaves of it (given the box, it may move its corners anywhere, or
    /// empty it with low > high); the queries then find the slots whose new
    /// box holds the point, still in the tree's order. No corner may be a
    /// NaN. A caller that passes
    /// over the boxes' ids unless a point is in a smaller box of its own
    /// finds fewer of them to pass over.
    template <class Reshape>
    void ReshapeBoxes(Reshape reshape)
    {
        for (std::size_t leafIndex = 0; leafIndex < leaves.size(); ++leafIndex) {
            Leaf& leaf = leaves[leafIndex];
            for (int i = 0; i < kLeafBoxes; ++i) {
                const int slot = static_cast<int>(leafIndex) * kLeafBoxes + i;
                if (slot >= Count())
                    break;
                double low[3] = {leaf.low[0][i], leaf.low[1][i], leaf.low[2][i]};
                double high[3] = {leaf.high[0][i], leaf.high[1][i], leaf.high[2][i]};
                reshape(slot, low, high);
                // An empty box is kept as the unused places are, so that it
                // widens no node box.
                const bool empty = low[0] > high[0] || low[1] > high[1] || low[2] > high[2];
                for (int a = 0; a < 3; ++a) {
                    leaf.low[a][i] = empty ? std::numeric_limits<double>::infinity() : low[a];
                    leaf.high[a][i] = empty ? -std::numeric_limits<double>::infinity() : high[a];
                }
            }
        }
        BuildLevels();
    }

    /// Told of the leaves a query is about to read (their first slot and
    /// number of slots), so that a caller may load its data of those slots
    /// while the leaves load.
    using LeafAhead = void (*)(const void* context, int firstSlot, int count);

    /// The slots of the boxes that contain p, boundary included, in the order
    /// of the tree's Query; none for a point with a NaN coordinate. `slots`
    /// is emptied first. `ahead`, when given, is called with `context` for
    /// leaves the query will read.
    void SlotsHolding(const Trivex& p, List<int>& slots, LeafAhead ahead = nullptr,
                      const void* context = nullptr) const;

private:
    /// The exact boxes of one leaf, axis by axis; an unused place holds an
    /// empty box (low +inf, high -inf), which no point is in.
    struct alignas(64) Leaf {
        double low[3][kLeafBoxes];
        double high[3][kLeafBoxes];
        /// The box's place in the tree's query order.
        int place[kLeafBoxes];
        /// The box's id.
        int id[kLeafBoxes];
    };
    /// The boxes of a node's children, axis by axis, each widened to the
    /// nearest floats outside it; an unused place holds an empty box.
    struct alignas(64) Node {
        float low[3][kFanout];
        float high[3][kFanout];
    };

    PackedBoxTree() = default;
    /// The node levels over the leaves, made anew from their boxes.
    void BuildLevels();
    /// Bit c set when p (as floats rounded to nearest) lies in child c's box.
    [[gnu::always_inline]] static unsigned ChildrenHolding(const Node& node, const float* p);
    /// SlotsHolding a level at a time, with fixed buffers; false, with
    /// `slots` untouched, when a level or the hits outgrow them.
    bool HoldingByLevels(const double* point, const float* rounded, List<int>& slots, LeafAhead ahead,
                         const void* context) const;
    /// SlotsHolding by a walk down the tree, for any number of hits.
    void HoldingByWalk(const double* point, const float* rounded, List<int>& slots) const;
    /// Bit i set when p lies in box i of the leaf.
    [[gnu::always_inline]] static unsigned BoxesHolding(const Leaf& leaf, const double* p);

    std::vector<Leaf> leaves;
    /// The node levels from the leaves' parents up to the root; node i of a
    /// level has the children kFanout * i ... of the level below (or leaves).
    std::vector<std::vector<Node>> levels;
    /// Number of boxes.
    int count = 0;
};

} // namespace ZTools
