/*
 * Answers size queries in two steps: a search tree over enlarged boxes picks candidate facets,
 * then the distance to their planes picks one. A facet's plane, size and box share its id across
 * three dictionaries.
 */
#include "base/FacetSizeLookup.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

void FacetSizeLookup::AddFacet(int id, const Trivex& a, const Trivex& b, const Trivex& c) {
    planes.Set(id, FacetPlane {Cross(c - b, a - b).Normalized(), a});
    sizes.Set(id, std::min({Distance(c, a), Distance(c, b), Distance(a, b)}));
    const Trivex low(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
    const Trivex high(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
    boxes.Set(id, FacetBox {low, high});
}

void FacetSizeLookup::Build() {
    List<RangeSearchTree::AABB> enlarged;
    for (const auto entry : boxes) {
        const FacetBox& box = entry.value;
        // A facet lying flat in an axis plane has a box without thickness; with a diagonal of 10,
        // the margin of 1 lets points up to 1 off the facet find it.
        const double margin = 0.1 * Distance(box.min, box.max);
        RangeSearchTree::AABB aabb {};
        for (int axis = 0; axis < 3; ++axis) {
            aabb.min[axis] = box.min[axis] - margin;
            aabb.max[axis] = box.max[axis] + margin;
        }
        aabb.id = entry.key;
        enlarged.Append(aabb);
    }
    rangeTree = RangeSearchTree::Create(enlarged);
}

bool FacetSizeLookup::SizeAt(const Trivex& p, double& size) const {
    if (rangeTree == nullptr) return false;
    const List<int> ids = rangeTree->Query(p);
    if (ids.Count() == 0) return false;
    int best = ids[0];
    double bestDistance = 0.0;
    for (int i = 0; i < ids.Count(); ++i) {
        // Planes and sizes are read live, so a facet replaced after Build answers with its new
        // ones while the tree keeps its old box.
        const FacetPlane& plane = planes.Get(ids[i]);
        const double distance = std::fabs(Dot(plane.point - p, plane.normal));
        if (i == 0 || distance < bestDistance) {
            best = ids[i];
            bestDistance = distance;
        }
    }
    size = sizes.Get(best);
    return true;
}

} // namespace ZTools
