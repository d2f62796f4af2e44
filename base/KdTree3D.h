#pragma once
#include "base/List.h"
#include "base/PointSearchTree.h"
#include "base/SearchTreeCore.h"
#include "base/Trivex.h"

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
    KdTree3D(KdTree3D&&) = default;
    KdTree3D& operator=(KdTree3D&&) = default;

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
    /// smallest id), or -1 when the tree holds no active point.
    int FindNearest(const Trivex& p) const;
    /// Prints the tree to standard output, one node a line in pre-order.
    void Dump() const;

    /// Points given at construction plus insertions minus successful removals.
    int Count() const { return count; }
    const Node* Root() const { return core.Root(); }

private:
    SearchTreeDetail::KdCore<3, Record> core;
    int count = 0;
    // No insertion since the build: the subtrees lie on their sides of the splits.
    bool splitsOrdered = true;
};

} // namespace ZTools
