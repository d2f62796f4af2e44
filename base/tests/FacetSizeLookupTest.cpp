/*
 * Checks which facet answers a size query at a point, and that the answer is that facet's shortest
 * edge. Facets are added under an id, Build makes them searchable, and SizeAt then returns whether
 * a facet was found and writes the size through its second argument.
 */
#include "base/FacetSizeLookup.h"

#include <gtest/gtest.h>

using namespace ZTools;

TEST(FacetSizeLookup, NearestPlaneGivesShortestEdge) {
    FacetSizeLookup lookup;
    double size = -1.0;
    EXPECT_FALSE(lookup.SizeAt(Trivex(), size));  // before Build

    // Facet 1 in the plane z = 0 (edges 1, 2, sqrt 5), facet 2 in z = 0.5 (edges 3, 4, 5).
    lookup.AddFacet(1, Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 1, 0));
    lookup.AddFacet(2, Trivex(0, 0, 0.5), Trivex(3, 0, 0.5), Trivex(0, 4, 0.5));
    lookup.Build();

    struct Case {
        const char* name;
        Trivex p;
        bool found;
        double size;
    };
    // The size tells which facet answered: 1 is the shortest edge of facet 1, 3 that of facet 2.
    const Case cases[] = {
        {"nearer to the plane z = 0", {0.5, 0.5, 0.1}, true, 1.0},
        {"nearer to the plane z = 0.5", {0.5, 0.5, 0.4}, true, 3.0},
        // The index reports facet 2 (the larger centre) before facet 1.
        {"equal distance: the first in the index's order", {0.5, 0.5, 0.25}, true, 3.0},
        {"near the longest edge", {1.9, 0.05, 0.0}, true, 1.0},
        {"only the larger box", {2.8, 3.5, 0.5}, true, 3.0},
        {"within a tenth of the diagonal", {-0.2, 0.5, 0.0}, true, 1.0},
        {"outside every enlarged box", {-1.0, -1.0, 0.0}, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so that the check below also proves a miss leaves the caller's
        // value untouched.
        size = -1.0;
        EXPECT_EQ(lookup.SizeAt(c.p, size), c.found);
        EXPECT_EQ(size, c.found ? c.size : -1.0);
    }

    // Replacing facet 2 by a small one far away.
    lookup.AddFacet(2, Trivex(10, 10, 10), Trivex(10.1, 10, 10), Trivex(10, 10.2, 10));
    lookup.Build();
    // Facet 2 alone reached this point before, so a miss shows that adding an id again drops its
    // old shape.
    EXPECT_FALSE(lookup.SizeAt(Trivex(2.8, 3.5, 0.5), size));
    ASSERT_TRUE(lookup.SizeAt(Trivex(10.05, 10.05, 10), size));
    // 10.1 - 10 is not exactly 0.1 in doubles, hence the tolerance.
    EXPECT_NEAR(size, 0.1, 1e-12);
}

TEST(FacetSizeLookup, DegenerateFacetWinsInsideItsBox) {
    FacetSizeLookup lookup;
    lookup.AddFacet(1, Trivex(0, 0, 0), Trivex(4, 0, 0), Trivex(0, 4, 0));
    lookup.AddFacet(2, Trivex(0, 0, 0.3), Trivex(1, 0, 0.3), Trivex(2, 0, 0.3));  // collinear
    lookup.Build();
    double size = 0.0;
    // Collinear corners span no plane to measure from; facet 1 would give 4 here, facet 2 gives 1.
    ASSERT_TRUE(lookup.SizeAt(Trivex(1, 0, 0.2), size));
    EXPECT_EQ(size, 1.0);
}
