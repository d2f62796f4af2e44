#pragma once
#include "base/RangeSearchTree.h"
#include "base/Vec2D.h"

namespace ZTools {

/// Boxes in the plane: the edges of the planar triangulator.
class RangeSearchTree2D : public BasicRangeSearchTree<2, Vec2D> {
public:
    /// An empty tree on the heap, to be filled by Build.
    static std::unique_ptr<RangeSearchTree2D> Create();
};

} // namespace ZTools
