#pragma once
#include "base/IndexedSearchTree.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <memory>

namespace ZTools {

namespace SearchTreeDetail {

/// A box as a box tree keeps it: its corners and its id. The split key is the
/// centre, worked out when asked for rather than kept in every node.
template <int Dim>
struct BoxItem {
    double min[Dim];
    double max[Dim];
    int id;

    double Key(int axis) const { return (min[axis] + max[axis]) * 0.5; }
    double Min(int axis) const { return min[axis]; }
    double Max(int axis) const { return max[axis]; }
};

} // namespace SearchTreeDetail

/// Closed axis-aligned boxes in Dim dimensions indexed by caller-chosen int ids,
/// split at the median of their centres along the axes in turn. Queries treat
/// boxes as closed (touching counts) and report ids in pre-order: a node, then
/// its lower subtree, then its upper subtree.
template <int Dim, class Point>
class BasicRangeSearchTree : public SearchTreeDetail::IndexedSearchTree<Dim, SearchTreeDetail::BoxItem<Dim>> {
    using Base = SearchTreeDetail::IndexedSearchTree<Dim, SearchTreeDetail::BoxItem<Dim>>;

public:
    /// An input box, or a query box (whose id is not used).
    struct AABB {
        double min[Dim];
        double max[Dim];
        int id;
    };
    using Item = SearchTreeDetail::BoxItem<Dim>;
    using typename Base::TreeNode;

    /// Empties the tree and builds it balanced over n boxes.
    void Build(int n, const AABB* boxes) {
        this->BuildOverFrom(
            n, [boxes](int i) { return MakeItem(boxes[i]); },
            [boxes](int i) { SearchTreeDetail::PrefetchObject(boxes + i); });
    }

    /// Adds one box; the change that reaches RebuildThreshold() rebuilds the tree.
    void Insert(const AABB& box) { this->InsertRecord(MakeItem(box), SearchTreeDetail::GiveUpBox::UnionWithParent); }

    /// Removes the box of an id when the id is in the tree; otherwise nothing changes.
    void RemoveIfPresent(int id) { this->RemoveIfPresentImpl(id); }

    /// Ids of the active boxes that contain p, boundary included.
    List<int> Query(const Point& p) const {
        double point[Dim];
        for (int a = 0; a < Dim; ++a) point[a] = SearchTreeDetail::Coord(p, a);
        return this->core.Collect(
            false, [&point](const TreeNode& node) { return SearchTreeDetail::SubtreeContains<Dim>(node, point); },
            [&point](const Item& item) {
                for (int a = 0; a < Dim; ++a)
                    if (point[a] < item.min[a] || point[a] > item.max[a]) return false;
                return true;
            });
    }

    /// Ids of the active boxes that overlap the query box, touching included.
    List<int> QueryBox(const AABB& box) const {
        return this->core.Collect(
            false, [&box](const TreeNode& node) { return SearchTreeDetail::SubtreeOverlaps<Dim>(node, box.min, box.max); },
            [&box](const Item& item) { return Overlaps(item, box); });
    }

    /// Diagnostic: depth-first search (node, lower, upper) below `start` for the
    /// node holding `id`. On the way down appends to `turns` false for lower and
    /// true for upper, and to `overlaps` whether `box` overlaps that child's
    /// subtree box; entries of branches without the id are taken back.
    bool FindPath(int id, const TreeNode* start, List<bool>& turns, const AABB& box, List<bool>& overlaps) const {
        if (start == nullptr) return false;
        const int base = turns.Count();
        struct Entry {
            const TreeNode* node;
            int depth;
            bool turn;
        };
        std::vector<Entry> stack {{start, 0, false}};
        while (!stack.empty()) {
            const Entry entry = stack.back();
            stack.pop_back();
            if (entry.depth > 0) {
                while (turns.Count() > base + entry.depth - 1) turns.RemoveLast();
                while (overlaps.Count() > base + entry.depth - 1) overlaps.RemoveLast();
                turns.Append(entry.turn);
                overlaps.Append(SearchTreeDetail::SubtreeOverlaps<Dim>(*entry.node, box.min, box.max));
            }
            if (entry.node->record.id == id) return true;
            if (entry.node->upper != nullptr) stack.push_back({entry.node->upper, entry.depth + 1, true});
            if (entry.node->lower != nullptr) stack.push_back({entry.node->lower, entry.depth + 1, false});
        }
        while (turns.Count() > base) turns.RemoveLast();
        while (overlaps.Count() > base) overlaps.RemoveLast();
        return false;
    }

private:
    static Item MakeItem(const AABB& box) {
        Item item {};
        for (int a = 0; a < Dim; ++a) {
            item.min[a] = box.min[a];
            item.max[a] = box.max[a];
        }
        item.id = box.id;
        return item;
    }

    static bool Overlaps(const Item& item, const AABB& box) {
        for (int a = 0; a < Dim; ++a)
            if (item.min[a] > box.max[a] || box.min[a] > item.max[a]) return false;
        return true;
    }
};

/// Boxes in space for the meshers, the model transforms and the model readers.
class RangeSearchTree : public BasicRangeSearchTree<3, Trivex> {
public:
    /// A tree on the heap built over the given boxes.
    static std::unique_ptr<RangeSearchTree> Create(const List<AABB>& boxes);
};

} // namespace ZTools
