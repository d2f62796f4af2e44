/*
 * Builds a heap-allocated box tree from a list and hands ownership to the caller.
 */
#include "base/RangeSearchTree.h"

namespace ZTools {

std::unique_ptr<RangeSearchTree> RangeSearchTree::Create(const List<AABB>& boxes) {
    auto tree = std::make_unique<RangeSearchTree>();
    tree->Build(boxes.Count(), boxes.begin());
    return tree;
}

} // namespace ZTools
