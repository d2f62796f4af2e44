#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/frontend/Flaw.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using Msh3D::CrackRegion3D;
using Msh3D::Flaw;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

/// A flaw of the given vertices (ids 0, 1, ... at the positions) and facets.
Flaw FlawOf(std::initializer_list<Trivex> positions, std::initializer_list<std::array<int, 3>> facets)
{
    Flaw flaw;
    int id = 0;
    for (const Trivex& p : positions)
        flaw.Vertices.Set(id++, p);
    for (const auto& f : facets)
        flaw.AddFacet(f[0], f[1], f[2]);
    return flaw;
}

Flaw FlawTetrahedron()
{
    return FlawOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}});
}

/// A square disc of four facets around a centre vertex 4.
Flaw FlawFan()
{
    return FlawOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
                  {{4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}});
}

} // namespace

TEST(FlawRecord, AddFacetKeepsOrderAndHighestVertex)
{
    Flaw flaw;
    flaw.AddFacet(3, 9, 4);
    std::array<Trivex, 10> points;
    for (int k = 0; k < 10; ++k)
        points[k] = Trivex(k, 2.0 * k, 0.5);
    flaw.AddFacet(1, 2, 5, points);
    EXPECT_EQ(flaw.NextFacetId, 2);
    EXPECT_EQ(flaw.MaxVertexId, 9);
    EXPECT_EQ(flaw.FacetOrder[0], 0);
    EXPECT_EQ(flaw.FacetOrder[1], 1);
    EXPECT_FALSE(flaw.Patches.Contains(0));
    ASSERT_TRUE(flaw.Patches.Contains(1));
    EXPECT_EQ(flaw.Patches.Get(1).controlPoints[7], points[7]);
}

TEST(FlawRecord, RenumberVerticesFollowsEveryUse)
{
    Flaw flaw = FlawOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    flaw.Fronts.Set(0, List<int>{1, 2});
    flaw.VertexSizes.Set(2, 0.25);
    flaw.VertexPartners.Set(0, 1);
    flaw.VertexKinds.Set(1, 2);

    EXPECT_EQ(flaw.RenumberVertices(101), 104);
    EXPECT_EQ(flaw.MaxVertexId, 103);

    // The old ids are gone and every new id names the vertex it replaced.
    ASSERT_EQ(flaw.Vertices.Count(), 3);
    const Flaw::FlawFacet& facet = flaw.Facets.Get(0);
    EXPECT_EQ(flaw.Vertices.Get(facet.corners[0]), Trivex(0, 0, 0));
    EXPECT_EQ(flaw.Vertices.Get(facet.corners[1]), Trivex(1, 0, 0));
    EXPECT_EQ(flaw.Vertices.Get(facet.corners[2]), Trivex(0, 1, 0));
    const List<int>& front = flaw.Fronts.Get(0);
    EXPECT_EQ(front[0], facet.corners[1]);
    EXPECT_EQ(front[1], facet.corners[2]);
    EXPECT_EQ(flaw.VertexSizes.Get(facet.corners[2]), 0.25);
    EXPECT_EQ(flaw.VertexPartners.Get(facet.corners[0]), facet.corners[1]);
    EXPECT_EQ(flaw.VertexKinds.Get(facet.corners[1]), 2);
    for (const auto& entry : flaw.Vertices) {
        EXPECT_GE(entry.key, 101);
        EXPECT_LE(entry.key, 103);
    }
}

TEST(FlawRecord, RenumberFacetsLeavesNextFacetId)
{
    Flaw flaw = FlawTetrahedron();
    flaw.FillMissingPatches();
    flaw.FacetPartners.Set(0, 2);
    const Trivex patchCorner = flaw.Patches.Get(2).controlPoints[0];
    const int oldCorner = flaw.Facets.Get(2).corners[1];

    EXPECT_EQ(flaw.RenumberFacets(40), 44);
    EXPECT_EQ(flaw.NextFacetId, 4);
    ASSERT_EQ(flaw.Facets.Count(), 4);
    for (const int id : flaw.FacetOrder) {
        EXPECT_GE(id, 40);
        EXPECT_LE(id, 43);
    }
    const int newTwo = flaw.FacetOrder[2];
    EXPECT_EQ(flaw.Facets.Get(newTwo).corners[1], oldCorner);
    EXPECT_EQ(flaw.Patches.Get(newTwo).controlPoints[0], patchCorner);
    EXPECT_EQ(flaw.FacetPartners.Get(flaw.FacetOrder[0]), newTwo);
}

TEST(FlawRecord, CheckClosedCountsEdgeUses)
{
    struct Case {
        const char* name;
        Flaw flaw;
        int closed;
    };
    const Case cases[] = {
        {"triangle", FlawOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}), 0},
        {"tetrahedron", FlawTetrahedron(), 1},
        {"no facets", Flaw(), 1},
        {"open fan", FlawFan(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dict<UPair<int>, int> uses;
        uses.Set(UPair<int>{50, 60}, 9);  // stale entry: must be cleared
        EXPECT_EQ(CrackRegion3D::CheckClosed(c.flaw, uses), c.closed);
        EXPECT_FALSE(uses.Contains(UPair<int>{50, 60}));
    }
    Dict<UPair<int>, int> uses;
    CrackRegion3D::CheckClosed(FlawTetrahedron(), uses);
    EXPECT_EQ(uses.Count(), 6);
    EXPECT_EQ(uses.Get(UPair<int>{0, 3}), 2);
}

TEST(FlawRecord, OrientFrontsFollowsTheFacet)
{
    // Facet (0, 1, 2): the edge 0 -> 1 runs with it, 1 -> 0 against it.
    struct Case {
        const char* name;
        List<int> front;
        List<int> expected;
    };
    const Case cases[] = {
        {"with the facet", List<int>{0, 1}, List<int>{0, 1}},
        {"against the facet", List<int>{1, 0, 3}, List<int>{3, 0, 1}},
        {"edge in no facet", List<int>{0, 3}, List<int>{0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flaw flaw = FlawOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2}});
        flaw.Fronts.Set(7, c.front);
        CrackRegion3D::OrientFronts(flaw);
        const List<int>& front = flaw.Fronts.Get(7);
        ASSERT_EQ(front.Count(), c.expected.Count());
        for (int i = 0; i < front.Count(); ++i)
            EXPECT_EQ(front[i], c.expected[i]);
    }
}

TEST(FlawRecord, FillMissingPatchesIsFlat)
{
    Flaw flaw = FlawOf({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {3, 0, 0}}, {{0, 1, 2}, {0, 3, 4}});
    std::array<Trivex, 10> kept;
    kept.fill(Trivex(9, 9, 9));
    flaw.AddFacet(0, 1, 2, kept);
    flaw.FillMissingPatches();

    // The existing patch stays; the flat one lies in its facet's plane.
    EXPECT_EQ(flaw.Patches.Get(2).controlPoints[4], Trivex(9, 9, 9));
    const ZTools::CubicBezSurf& flat = flaw.Patches.Get(0);
    for (const Trivex& p : flat.controlPoints)
        EXPECT_EQ(p.z, 0.0);
    const Trivex middle = flat.Evaluate(1.0 / 3.0, 1.0 / 3.0);
    EXPECT_NEAR(middle.x, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(middle.y, 2.0 / 3.0, 1e-12);

    const Trivex up(0, 0, 1);
    const ZTools::CubicBezSurf expectedFlat(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0), up, up, up);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(flat.controlPoints[k], expectedFlat.controlPoints[k]);

    // Collinear corners: the zero normal at every corner, a finite patch on the line.
    const ZTools::CubicBezSurf& line = flaw.Patches.Get(1);
    const Trivex zero;
    const ZTools::CubicBezSurf expectedLine(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(3, 0, 0), zero, zero, zero);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(line.controlPoints[k], expectedLine.controlPoints[k]);
        EXPECT_TRUE(std::isfinite(line.controlPoints[k].x));
        EXPECT_EQ(line.controlPoints[k].y, 0.0);
        EXPECT_EQ(line.controlPoints[k].z, 0.0);
    }
}

TEST(FlawRecord, VertexSizeFallsBackToDefault)
{
    Flaw flaw;
    flaw.VertexSizes.Set(1, 0.5);
    struct Case {
        double defaultSize;
        int vertex;
        double expected;
    };
    const Case cases[] = {{-1.0, 1, 0.5}, {2.0, 1, 0.5}, {2.0, 3, 2.0}, {0.0, 3, -1.0}, {-4.0, 3, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultSize);
        flaw.DefaultSize = c.defaultSize;
        EXPECT_EQ(flaw.VertexSize(c.vertex), c.expected);
    }
}

TEST(FlawRecord, MakeTwoSidedClosesAnOpenFan)
{
    Flaw flaw = FlawFan();
    flaw.VertexSizes.Set(4, 0.1);
    Dict<UPair<int>, int> uses;
    ASSERT_EQ(CrackRegion3D::CheckClosed(flaw, uses), 0);
    CrackRegion3D::MakeTwoSided(flaw, uses);

    EXPECT_EQ(flaw.Facets.Count(), 8);
    EXPECT_EQ(CrackRegion3D::CheckClosed(flaw, uses), 1);

    // Only the centre is doubled: one new vertex at its place with its size,
    // partnered both ways; the boundary vertices are shared.
    EXPECT_EQ(flaw.MaxVertexId, 5);
    EXPECT_EQ(flaw.Vertices.Get(5), Trivex(0.5, 0.5, 0));
    EXPECT_EQ(flaw.VertexSizes.Get(5), 0.1);
    EXPECT_EQ(flaw.VertexPartners.Count(), 2);
    EXPECT_EQ(flaw.VertexPartners.Get(4), 5);
    EXPECT_EQ(flaw.VertexPartners.Get(5), 4);

    // Each back facet is its front facet reversed, centre replaced.
    ASSERT_EQ(flaw.FacetPartners.Count(), 4);
    for (const auto& entry : flaw.FacetPartners) {
        const Flaw::FlawFacet& front = flaw.Facets.Get(entry.key);
        const Flaw::FlawFacet& back = flaw.Facets.Get(entry.value);
        EXPECT_EQ(back.corners[0], front.corners[2]);
        EXPECT_EQ(back.corners[1], front.corners[1]);
        EXPECT_EQ(back.corners[2], 5);
        EXPECT_EQ(front.corners[0], 4);
    }
}
