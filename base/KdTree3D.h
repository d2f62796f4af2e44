#pragma once
#include "base/List.h"
#include "base/PointSearchTree.h"
#include "base/SearchTreeCore.h"
#include "base/Trivex.h"

#include <memory>
#include <mutex>

namespace ZTools {

/// A lean k-d tree of points with int ids, built once and asked for the points
/// inside boxes (coincident-node searches). No id dictionary and no rebuild:
/// insertions after construction only lengthen paths.
class KdTree3D {
public:
    using Record = SearchTreeDetail::PointRecord<Trivex>;
    using Node = SearchTreeDetail::KdNode<3, Record>;

    /// Builds the tree over n points and their ids (copied); n = 0 gives an empty tree.
    KdTree3D(int n, const Trivex* points, const int* ids);
    KdTree3D(const KdTree3D&) = delete;
    KdTree3D& operator=(const KdTree3D&) = delete;
    KdTree3D(KdTree3D&&) noexcept;
    KdTree3D& operator=(KdTree3D&&) noexcept;
    ~KdTree3D();

    /// Ids of the active points p with low <= p <= high on all three axes, in
    /// pre-order (a node, its lower subtree, its upper subtree).
    List<int> FindNear(const Trivex& low, const Trivex& high) const;
    /// Adds a point unless its id is met at a node on the way down or at one of
    /// that node's children.
    void Insert(const Trivex& point, int id);
    /// Deactivates the point of `id`, searched along the boxes that contain
    /// `point`; true when found.
    bool Remove(const Trivex& point, int id);
    /// The ids in the smallest of ten growing cubes around p (steps of a tenth
    /// of the tree's diagonal) that holds at least `minCount` points, else the
    /// ids of the largest cube. Empty for an empty tree.
    List<int> FindAtLeast(const Trivex& p, int minCount) const;
    /// The id of the active point closest to p (of equally close points the
    /// smallest id), or -1 when the tree holds no active point. The first call
    /// after the build lays out a compact copy of the upper levels for the
    /// search (safe from several threads at once).
    int FindNearest(const Trivex& p) const;
    /// Prints the tree to standard output, one node a line in pre-order.
    void Dump() const;

    /// Points given at construction plus insertions minus successful removals.
    int Count() const { return count; }
    const Node* Root() const { return core.Root(); }

private:
    struct NearestIndex;
    const NearestIndex& Nearest() const;
    int FindNearestIndexed(const NearestIndex& index, const double* point) const;
    int FindNearestInNodes(const double* point) const;

    SearchTreeDetail::KdCore<3, Record> core;
    int count = 0;
    // Nodes of the build, in pre-order in one block.
    int built = 0;
    // No insertion since the build: the subtrees lie on their sides of the
    // splits, and in pre-order in the build's block.
    bool splitsOrdered = true;
    // Made by the first FindNearest after the build, dropped by an insertion.
    mutable std::unique_ptr<std::once_flag> nearestOnce;
    mutable std::unique_ptr<NearestIndex> nearest;
};

} // namespace ZTools
