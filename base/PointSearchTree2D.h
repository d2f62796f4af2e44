#pragma once
#include "base/PointSearchTree.h"
#include "base/Vec2D.h"

namespace ZTools {

/// Points in the plane: the vertices of the planar triangulator.
class PointSearchTree2D : public BasicPointSearchTree<2, Vec2D> {
public:
    using BasicPointSearchTree::BasicPointSearchTree;
    /// A tree on the heap built over the (point, id) pairs.
    static std::unique_ptr<PointSearchTree2D> Create(const List<Pair<Vec2D, int>>& points);
};

} // namespace ZTools
