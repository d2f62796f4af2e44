#pragma once
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"
#include "geometry/BucketGrid.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Msh3D {

/// The boxes of a box tree that is not changed any more, again in a grid, with the
/// tree's answers to its point and box queries: the same boxes in the same order. A
/// tree reports what it finds in one order for every query (its nodes in pre-order),
/// so each box is filed with its place in that order, and a query's boxes are put back
/// in it. For the thousands of patch boxes of a large face, whose walk through the
/// tree cost more than the projections it served.
class PatchBoxGrid {
public:
    using AABB = ZTools::RangeSearchTree::AABB;

    /// The tree's boxes in its order; empty (Filled() false) when a box is not finite.
    explicit PatchBoxGrid(const ZTools::RangeSearchTree& tree);

    bool Filled() const { return grid != nullptr; }
    /// The boxes in the tree's order; a query gives places in this list.
    const std::vector<AABB>& Boxes() const { return boxes; }

    /// The places of the boxes that hold the point (boundary included), in the tree's
    /// order, into places; false (nothing given) for a point that is not finite, which
    /// the tree answers in its own way.
    bool Holding(const ZTools::Trivex& point, std::vector<int>& places) const;
    /// The places of the boxes that meet the box (touching included), in the tree's
    /// order; false for a box that is not finite.
    bool Meeting(const AABB& box, std::vector<int>& places) const;

private:
    std::vector<AABB> boxes;
    /// A box as the grid files it: its place in `boxes`, four bytes, so that the cells of
    /// thousands of boxes are made without much new memory to clear.
    struct Place {
        int id = -1;
    };
    /// The boxes' places; every cell lists them in the tree's order.
    std::unique_ptr<ZTools::BucketGrid3D<Place>> grid;
    /// Marks of the places a box query has named: a box lies in several of its cells.
    mutable std::vector<std::uint64_t> marks;
    mutable std::uint64_t visit = 0;
};

} // namespace Msh3D
