#pragma once
#include "base/IndexedSearchTree.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <memory>
#include <type_traits>

namespace ZTools {

namespace SearchTreeDetail {

/// The corners of a box.
template <int Dim>
struct BoxCorners {
    double min[Dim];
    double max[Dim];
};

/// What a box tree keeps with a box when its user gives nothing.
struct NoPayload {};

/// A box as a box tree keeps it: its corners, what the user keeps with it and
/// its id. The split key is the centre, worked out when asked for rather than
/// kept in every node. The corners are a base so that the node's active flag
/// takes the padding after the id (see KdNode): a box node in space fills two
/// cache lines exactly, with a pointer kept beside the box or without.
template <int Dim, class Payload = NoPayload>
struct BoxItem : BoxCorners<Dim> {
    [[no_unique_address]] Payload payload;
    int id;

    double Key(int axis) const { return (this->min[axis] + this->max[axis]) * 0.5; }
    double Min(int axis) const { return this->min[axis]; }
    double Max(int axis) const { return this->max[axis]; }
};

static_assert(sizeof(KdNode<3, BoxItem<3>>) == 128 && alignof(KdNode<3, BoxItem<3>>) == 64,
              "a box node in space fills two cache lines");
static_assert(sizeof(KdNode<3, BoxItem<3, const void*>>) == 128 && alignof(KdNode<3, BoxItem<3, const void*>>) == 64,
              "a box node in space with a pointer beside the box fills two cache lines");
static_assert(sizeof(KdNode<2, BoxItem<2>>) == 96 && alignof(KdNode<2, BoxItem<2>>) == 32,
              "a box node in the plane lies in two cache lines");

/// An input box, or a query box (whose id is not used).
template <int Dim>
struct AxisBox {
    double min[Dim];
    double max[Dim];
    int id;
};

} // namespace SearchTreeDetail

/// Closed axis-aligned boxes in Dim dimensions indexed by caller-chosen int ids,
/// split at the median of their centres along the axes in turn. Queries treat
/// boxes as closed (touching counts) and report ids in pre-order: a node, then
/// its lower subtree, then its upper subtree. With a Payload (a pointer to the
/// record a box stands for, say) each box keeps one, and a query can give the
/// payloads instead of the ids, sparing the caller a look-up of every id.
template <int Dim, class Point, class Payload = SearchTreeDetail::NoPayload>
class BasicRangeSearchTree
    : public SearchTreeDetail::IndexedSearchTree<Dim, SearchTreeDetail::BoxItem<Dim, Payload>> {
    using Base = SearchTreeDetail::IndexedSearchTree<Dim, SearchTreeDetail::BoxItem<Dim, Payload>>;
    static constexpr bool kCarries = !std::is_same_v<Payload, SearchTreeDetail::NoPayload>;

public:
    using AABB = SearchTreeDetail::AxisBox<Dim>;
    using Item = SearchTreeDetail::BoxItem<Dim, Payload>;
    using typename Base::TreeNode;
    /// The overlap test of the queries, made once for a query box and then
    /// asked of many boxes, so that a caller filtering boxes of its own finds
    /// the same ones as a query would.
    using BoxTest = SearchTreeDetail::QueryBounds<Dim>;

    /// Empties the tree and builds it balanced over n boxes.
    void Build(int n, const AABB* boxes)
        requires(!kCarries)
    {
        BuildInParts(n, boxes, 1);
    }
    /// The same tree, node for node, built in up to `parts` parts side by
    /// side when the boxes are many.
    void BuildInParts(int n, const AABB* boxes, std::size_t parts)
        requires(!kCarries)
    {
        this->BuildOverFrom(
            n, [boxes](int i) { return MakeItem(boxes[i], {}); },
            [boxes](int i) { SearchTreeDetail::PrefetchObject(boxes + i); }, false, parts);
    }
    /// Empties the tree and builds it balanced over n boxes, box i keeping payloads[i].
    void Build(int n, const AABB* boxes, const Payload* payloads)
        requires kCarries
    {
        this->BuildOverFrom(
            n, [boxes, payloads](int i) { return MakeItem(boxes[i], payloads[i]); },
            [boxes](int i) { SearchTreeDetail::PrefetchObject(boxes + i); });
    }

    /// Adds one box; the change that reaches RebuildThreshold() rebuilds the tree.
    void Insert(const AABB& box)
        requires(!kCarries)
    {
        this->InsertRecord(MakeItem(box, {}), SearchTreeDetail::GiveUpBox::UnionWithParent);
    }
    /// Adds one box keeping the payload; rebuilds as Insert(box) does.
    void Insert(const AABB& box, const Payload& payload)
        requires kCarries
    {
        this->InsertRecord(MakeItem(box, payload), SearchTreeDetail::GiveUpBox::UnionWithParent);
    }

    /// Removes the box of an id when the id is in the tree; otherwise nothing changes.
    void RemoveIfPresent(int id) { this->RemoveIfPresentImpl(id); }

    /// Ids of the active boxes that contain p, boundary included; none for a
    /// point with a NaN coordinate, which lies on neither side of any box.
    List<int> Query(const Point& p) const {
        double point[Dim];
        for (int a = 0; a < Dim; ++a) {
            point[a] = SearchTreeDetail::Coord(p, a);
            // The tests below reject a point outside a box on some side, and
            // a NaN is outside on none: it would be reported in every box.
            if (point[a] != point[a]) return List<int>();
        }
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
        const SearchTreeDetail::QueryBounds<Dim> query(box.min, box.max);
        return this->core.Collect(
            false, [&query](const TreeNode& node) { return SearchTreeDetail::SubtreeOverlaps<Dim>(node, query); },
            [&query](const Item& item) { return query.Meets(item.min, item.max); });
    }
    /// The payloads of the boxes QueryBox finds, in its order.
    List<Payload> PayloadsMeetingBox(const AABB& box) const
        requires kCarries
    {
        const SearchTreeDetail::QueryBounds<Dim> query(box.min, box.max);
        return this->core.CollectValues(
            false, [&query](const TreeNode& node) { return SearchTreeDetail::SubtreeOverlaps<Dim>(node, query); },
            [&query](const Item& item) { return query.Meets(item.min, item.max); },
            [](const Item& item) { return item.payload; });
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
    static Item MakeItem(const AABB& box, const Payload& payload) {
        Item item {};
        for (int a = 0; a < Dim; ++a) {
            item.min[a] = box.min[a];
            item.max[a] = box.max[a];
        }
        item.payload = payload;
        item.id = box.id;
        return item;
    }
};

/// Boxes in space for the meshers, the model transforms and the model readers.
class RangeSearchTree : public BasicRangeSearchTree<3, Trivex> {
public:
    /// A tree on the heap built over the given boxes.
    static std::unique_ptr<RangeSearchTree> Create(const List<AABB>& boxes);
};

} // namespace ZTools
