/*
 * Hands the caller an empty planar box tree to own.
 */
#include "base/RangeSearchTree2D.h"

namespace ZTools {

std::unique_ptr<RangeSearchTree2D> RangeSearchTree2D::Create() {
    return std::make_unique<RangeSearchTree2D>();
}

} // namespace ZTools
