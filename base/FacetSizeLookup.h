#pragma once
#include "base/Dict.h"
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"

#include <memory>

namespace ZTools {

/// How fine the faceted boundary is near a point: among the facets whose
/// enlarged boxes contain the point, the shortest edge of the facet whose plane
/// lies nearest. Caps the element length along model edges.
class FacetSizeLookup {
public:
    /// The plane of a facet: unit normal (zero for a degenerate facet) and its first vertex.
    struct FacetPlane {
        Trivex normal;
        Trivex point;
    };
    /// The tight box of a facet.
    struct FacetBox {
        Trivex min;
        Trivex max;
    };

    /// Stores or replaces the plane, box and shortest edge of triangle (a, b, c).
    void AddFacet(int id, const Trivex& a, const Trivex& b, const Trivex& c);
    /// Indexes all stored facets, each box enlarged on every side by a tenth of
    /// its diagonal; facets added later count only after the next Build.
    void Build();
    /// True and the size when some enlarged facet box contains p; false (size
    /// unchanged) otherwise, also before the first Build. The nearest plane
    /// wins, the earlier facet in the index's order on a tie.
    bool SizeAt(const Trivex& p, double& size) const;

private:
    std::unique_ptr<RangeSearchTree> rangeTree;
    Dict<int, FacetPlane> planes;
    Dict<int, FacetBox> boxes;
    Dict<int, double> sizes;
};

} // namespace ZTools
