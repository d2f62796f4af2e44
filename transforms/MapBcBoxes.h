#pragma once
// Helpers of the mapping's sources only.
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"

#include <algorithm>

namespace ZTools::MapBcDetail {

// Grows a box of points on every side by a share of its own diagonal.
struct GrowingBox {
    Trivex low;
    Trivex high;
    bool empty = true;

    void Add(const Trivex& p)
    {
        if (empty) {
            low = high = p;
            empty = false;
            return;
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    RangeSearchTree::AABB Grown(double share, int id) const
    {
        const double margin = share * low.Distance(high);
        RangeSearchTree::AABB box{};
        for (int axis = 0; axis < 3; ++axis) {
            box.min[axis] = low[axis] - margin;
            box.max[axis] = high[axis] + margin;
        }
        box.id = id;
        return box;
    }
};

} // namespace ZTools::MapBcDetail
