#include "mesher/generate/SurfaceMesherPatchGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace Msh3D {

using ZTools::Trivex;

namespace {

bool FiniteBox(const PatchBoxGrid::AABB& box)
{
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(box.min[a]) || !std::isfinite(box.max[a]))
            return false;
    return true;
}

Trivex Low(const PatchBoxGrid::AABB& box) { return Trivex(box.min[0], box.min[1], box.min[2]); }
Trivex High(const PatchBoxGrid::AABB& box) { return Trivex(box.max[0], box.max[1], box.max[2]); }

} // namespace

PatchBoxGrid::PatchBoxGrid(const ZTools::RangeSearchTree& tree)
{
    // An unbounded query meets every subtree of finite boxes: the tree's whole order.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const AABB everything {{-infinity, -infinity, -infinity}, {infinity, infinity, infinity}, -1};
    const ZTools::List<int> order = tree.QueryBox(everything);
    if (order.Count() == 0)
        return;
    std::vector<int> ids(order.begin(), order.end());
    // Each id's box, read off the tree's nodes.
    std::vector<AABB> byNode;
    byNode.reserve(ids.size());
    {
        std::vector<const ZTools::RangeSearchTree::TreeNode*> stack;
        if (tree.Root())
            stack.push_back(tree.Root());
        while (!stack.empty()) {
            const auto* node = stack.back();
            stack.pop_back();
            if (node->active) {
                AABB box {};
                for (int a = 0; a < 3; ++a) {
                    box.min[a] = node->record.min[a];
                    box.max[a] = node->record.max[a];
                }
                box.id = node->record.id;
                byNode.push_back(box);
            }
            if (node->upper)
                stack.push_back(node->upper);
            if (node->lower)
                stack.push_back(node->lower);
        }
    }
    // The walk above is the tree's own order; it must give the query's ids.
    if (byNode.size() != ids.size())
        return;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (byNode[i].id != ids[i] || !FiniteBox(byNode[i]))
            return;
    boxes = std::move(byNode);

    Trivex low(infinity, infinity, infinity);
    Trivex high(-infinity, -infinity, -infinity);
    double widths = 0.0;
    for (const AABB& box : boxes) {
        double widest = 0.0;
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], box.min[a]);
            high[a] = std::max(high[a], box.max[a]);
            widest = std::max(widest, box.max[a] - box.min[a]);
        }
        widths += widest;
    }
    // Cells of half a box: a point's cell then holds not many more boxes than hold the point.
    const double cell = 0.5 * widths / double(boxes.size());
    grid = std::make_unique<ZTools::BucketGrid3D<Place>>(low, high, cell, 16L * long(boxes.size()));
    for (std::size_t place = 0; place < boxes.size(); ++place)
        grid->Insert(Place{int(place)}, Low(boxes[place]), High(boxes[place]));
    marks.assign(boxes.size(), 0);
}

bool PatchBoxGrid::Holding(const Trivex& point, std::vector<int>& places) const
{
    places.clear();
    // A coordinate that is not a number lies outside every box for the tree, and the grid
    // visits every cell for one that is not finite.
    if (!grid || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return false;
    // One cell, whose boxes come in the tree's order; the tree's own test of a box.
    grid->VisitCells(point, point, [&](std::span<const Place> cell) {
        for (const Place place : cell) {
            const AABB& held = boxes[std::size_t(place.id)];
            if (!(point.x < held.min[0] || point.x > held.max[0] || point.y < held.min[1] || point.y > held.max[1]
                  || point.z < held.min[2] || point.z > held.max[2]))
                places.push_back(place.id);
        }
        return false;
    });
    return true;
}

bool PatchBoxGrid::Meeting(const AABB& box, std::vector<int>& places) const
{
    places.clear();
    if (!grid || !FiniteBox(box))
        return false;
    // Several cells: a box filed in more than one comes once per cell, and the cells are
    // in no order of the tree's.
    ++visit;
    grid->VisitCells(Low(box), High(box), [&](std::span<const Place> cell) {
        for (const Place place : cell) {
            std::uint64_t& mark = marks[std::size_t(place.id)];
            if (mark == visit)
                continue;
            mark = visit;
            const AABB& held = boxes[std::size_t(place.id)];
            if (!(held.min[0] > box.max[0] || box.min[0] > held.max[0] || held.min[1] > box.max[1]
                  || box.min[1] > held.max[1] || held.min[2] > box.max[2] || box.min[2] > held.max[2]))
                places.push_back(place.id);
        }
        return false;
    });
    std::sort(places.begin(), places.end());
    return true;
}

} // namespace Msh3D
