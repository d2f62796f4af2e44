/*
 * Hands the caller sole ownership of a balanced tree over planar points.
 */
#include "base/PointSearchTree2D.h"

namespace ZTools {

std::unique_ptr<PointSearchTree2D> PointSearchTree2D::Create(const List<Pair<Vec2D, int>>& points) {
    return std::make_unique<PointSearchTree2D>(points);
}

} // namespace ZTools
