#pragma once
#include "base/IndexedSearchTree.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"

#include <memory>
#include <ostream>

namespace ZTools {

namespace SearchTreeDetail {

/// Where a point lies.
template <class Point>
struct PointAt {
    Point point;
};

/// A point as a point tree keeps it; its box is the point itself. The point is
/// a base so that the node's active flag takes the padding after the id (see
/// KdNode).
template <class Point>
struct PointRecord : PointAt<Point> {
    int id;

    double Key(int axis) const { return Coord(this->point, axis); }
    double Min(int axis) const { return Coord(this->point, axis); }
    double Max(int axis) const { return Coord(this->point, axis); }
};

static_assert(sizeof(KdNode<3, PointRecord<Trivex>>) == 96 && alignof(KdNode<3, PointRecord<Trivex>>) == 32,
              "a point node in space lies in two cache lines");

} // namespace SearchTreeDetail

/// Points in Dim dimensions indexed by caller-chosen int ids, for finding
/// coincident or nearby points with a query box around a point. Results come
/// in the order: a node, then its upper subtree, then its lower subtree.
template <int Dim, class Point>
class BasicPointSearchTree : public SearchTreeDetail::IndexedSearchTree<Dim, SearchTreeDetail::PointRecord<Point>> {
    using Record = SearchTreeDetail::PointRecord<Point>;

public:
    using typename SearchTreeDetail::IndexedSearchTree<Dim, Record>::TreeNode;

    /// An empty tree.
    BasicPointSearchTree() = default;
    /// A tree built balanced over the (point, id) pairs.
    explicit BasicPointSearchTree(const List<Pair<Point, int>>& points) {
        std::vector<Record> records;
        records.reserve(points.Count());
        for (const auto& entry : points) records.push_back({{entry.first}, entry.second});
        this->BuildOver(records.data(), static_cast<int>(records.size()));
    }

    /// Adds one point; the change that reaches RebuildThreshold() rebuilds the tree.
    void Insert(const Point& point, int id) {
        this->InsertRecord({{point}, id}, SearchTreeDetail::GiveUpBox::WidenByRecord);
    }

    /// Ids of the active points p with low <= p <= high on every axis.
    List<int> FindNear(const Point& low, const Point& high) const {
        double lo[Dim];
        double hi[Dim];
        for (int a = 0; a < Dim; ++a) {
            lo[a] = SearchTreeDetail::Coord(low, a);
            hi[a] = SearchTreeDetail::Coord(high, a);
        }
        const SearchTreeDetail::QueryBounds<Dim> query(lo, hi);
        return this->core.Collect(
            true, [&query](const TreeNode& node) { return SearchTreeDetail::SubtreeOverlaps<Dim>(node, query); },
            [&query](const Record& record) { return query.Holds(record.point); });
    }

    /// Writes one line per node in pre-order (node, lower, upper), four blanks
    /// of indent per level: "id : x y [z]", or "id : inactive".
    void Dump(std::ostream& out) const {
        this->core.PreOrder(this->core.Root(), [&out](const TreeNode& node, int depth) {
            for (int i = 0; i < depth; ++i) out << "    ";
            out << node.record.id << " : ";
            if (!node.active) {
                out << "inactive" << std::endl;
                return;
            }
            for (int a = 0; a < Dim; ++a) out << (a > 0 ? " " : "") << node.record.Key(a);
            out << std::endl;
        });
    }
};

/// Points in space: mesh vertices, model nodes and mapping points.
class PointSearchTree : public BasicPointSearchTree<3, Trivex> {
public:
    using BasicPointSearchTree::BasicPointSearchTree;
    /// A tree on the heap built over the (point, id) pairs.
    static std::unique_ptr<PointSearchTree> Create(const List<Pair<Trivex, int>>& points);
};

} // namespace ZTools
