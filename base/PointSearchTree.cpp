/*
 * Hands the caller sole ownership of a balanced spatial point tree.
 */
#include "base/PointSearchTree.h"

namespace ZTools {

std::unique_ptr<PointSearchTree> PointSearchTree::Create(const List<Pair<Trivex, int>>& points) {
    return std::make_unique<PointSearchTree>(points);
}

} // namespace ZTools
