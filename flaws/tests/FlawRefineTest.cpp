/*
 * Checks how FlawGeometry::Refine splits a crack's triangular patches at their edge midpoints and
 * carries vertices, fronts and front geometry along. The fixtures add patches under explicit
 * vertex ids, call RebuildVertices and then Refine, and the tests read the result from the flaw's
 * members. Refine works in place, so what the result is compared with comes from a separate
 * surface or is saved before the call. Long thin triangles are the special case: some of their
 * edges stay whole, and a patch then gives three or two sub-patches instead of four.
 */
#include "flaws/tests/FlawTestPatches.h"

#include <gtest/gtest.h>

#include <cmath>

using ZTools::CubicBezSurf;
using ZTools::FlatFlawPatch;
using ZTools::FlawGeometry;
using ZTools::FrontGeomSegment;
using ZTools::List;
using ZTools::Trivex;

namespace {

void ExpectRefinedPoint(const Trivex& actual, const Trivex& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

FlawGeometry OnePatchFlaw(const CubicBezSurf& surface)
{
    FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    flaw.AddPatch(1, 2, 3, surface);
    flaw.RebuildVertices();
    return flaw;
}

/// A curved patch: corners of an equilateral-ish triangle with tilted normals.
CubicBezSurf CurvedPatch()
{
    return CubicBezSurf(Trivex(0, 0, 0), Trivex(2, 0, 0.1), Trivex(0.8, 1.7, 0),
                        Trivex(0.3, 0.1, 1).Normalized(), Trivex(-0.4, 0.2, 1).Normalized(),
                        Trivex(0.1, -0.5, 1).Normalized());
}

/// The parent parameters of sub-patch corners (c0, m0, m2), (m0, c1, m1),
/// (m1, c2, m2), (m0, m1, m2) in (u, v).
constexpr double kSubCorners[4][3][2] = {
    {{0, 1}, {0, 0.5}, {0.5, 0.5}},
    {{0, 0.5}, {0, 0}, {0.5, 0}},
    {{0.5, 0}, {1, 0}, {0.5, 0.5}},
    {{0, 0.5}, {0.5, 0}, {0.5, 0.5}},
};

} // namespace

TEST(FlawRefine, FourSubPatchesReproduceTheSurface)
{
    const CubicBezSurf parent = CurvedPatch();
    FlawGeometry flaw = OnePatchFlaw(parent);
    flaw.Refine(false, Trivex());
    ASSERT_EQ(flaw.patches.Count(), 4);
    EXPECT_EQ(flaw.vertices.Count(), 6);
    for (int id = 4; id <= 6; ++id)
        EXPECT_TRUE(flaw.vertices.Contains(id)) << id;
    // Pins the counter after Refine: it reads 4, one past the original corners, not one past the
    // midpoints 4 to 6.
    EXPECT_EQ(flaw.nextVertexId, 4);
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        const double(&c)[3][2] = kSubCorners[s];
        for (double u = 0.0; u <= 1.0; u += 0.25) {
            for (double v = 0.0; u + v <= 1.0; v += 0.25) {
                // In patch parameters v weighs the first corner, w the second and u the third, so
                // the same weights on the sub-patch corners give the matching parent parameters.
                // For s = 0, u = 0.25, v = 0.5 that is pu = 0.125, pv = 0.75. Steps of 0.25 are
                // exact in binary, so the loops do reach u + v = 1.
                const double w = 1.0 - u - v;
                const double pu = v * c[0][0] + w * c[1][0] + u * c[2][0];
                const double pv = v * c[0][1] + w * c[1][1] + u * c[2][1];
                ExpectRefinedPoint(flaw.patches[s].surface.Evaluate(u, v), parent.Evaluate(pu, pv), 1e-9);
            }
        }
    }
    flaw.Refine(false, Trivex());
    EXPECT_EQ(flaw.patches.Count(), 16);
}

TEST(FlawRefine, SharedEdgeGetsOneMidpointAndMatchingHalves)
{
    FlawGeometry flaw = ZTools::SquareFlaw();
    flaw.Refine(false, Trivex());
    ASSERT_EQ(flaw.patches.Count(), 8);
    EXPECT_EQ(flaw.vertices.Count(), 9);  // four corners, five edge midpoints
    // The shared diagonal 1-3: the half edges seen from both sides coincide.
    int shared = -1;
    // Found by position, so the test does not depend on how Refine numbers the edges. A missing
    // vertex leaves -1 and a corner has an id of at most 4; the check after the loop rejects both.
    for (auto entry : flaw.vertices) {
        if (std::fabs(entry.value.x - 0.5) < 1e-12 && std::fabs(entry.value.y - 0.5) < 1e-12)
            shared = entry.key;
    }
    ASSERT_GT(shared, 4);
    int uses = 0;
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        for (int k = 0; k < 3; ++k) {
            const int a = flaw.patches[p].vertexIds[k], b = flaw.patches[p].vertexIds[(k + 1) % 3];
            if ((a == 1 && b == shared) || (a == shared && b == 1)) {
                ++uses;
                ZTools::CubicBezCurve edge = flaw.patches[p].surface.EdgeCurve(k);
                // EdgeCurve(k) runs from corner k to the next one, and the two patches pass the
                // shared edge in opposite directions. Turning one around lets both be compared
                // with the same points, where t = i / 3 lies at (i / 6, i / 6).
                if (a == shared)
                    edge.Reverse();
                for (int i = 0; i < 4; ++i)
                    ExpectRefinedPoint(edge.Evaluate(i / 3.0), Trivex(i / 6.0, i / 6.0, 0.0), 1e-12);
            }
        }
    }
    EXPECT_EQ(uses, 2);
}

TEST(FlawRefine, SliverEdgesStayWhole)
{
    struct SliverCase {
        double height;
        int patches;
    };
    // Two triangles on a shared edge of length 2h with far corners 50 away:
    // far from slivers at h = 30, slivers with the shared edge whole at h = 1e-3.
    const SliverCase cases[] = {{30.0, 8}, {1e-3, 6}};
    for (const SliverCase& c : cases) {
        SCOPED_TRACE(c.height);
        FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
        // A short shared edge 1-2 of length 2h between two long triangles.
        const Trivex p1(0, -c.height, 0), p2(0, c.height, 0), p3(50, 0, 0), p4(-50, 0, 0);
        // The corner orders run the shared edge from 2 to 1 here and from 1 to 2 in the next
        // patch, so both normals point to the same side. The orientation check below needs this,
        // as it compares every sub-patch with the first patch alone.
        flaw.AddPatch(1, 3, 2, FlatFlawPatch(p1, p3, p2));
        flaw.AddPatch(2, 4, 1, FlatFlawPatch(p2, p4, p1));
        flaw.RebuildVertices();
        const double side = flaw.patches[0].surface.Normal(1.0 / 3.0, 1.0 / 3.0).Normalized().z;
        flaw.Refine(false, Trivex());
        EXPECT_EQ(flaw.patches.Count(), c.patches);
        int largest = 0;
        for (auto entry : flaw.vertices)
            largest = std::max(largest, entry.key);
        // Five edges numbered from 5; a dropped midpoint leaves its number unused.
        EXPECT_EQ(largest, 9);
        // Four corners and five midpoints make 9. With the shared edge whole its midpoint is gone
        // and 8 remain, although the largest id is still 9.
        EXPECT_EQ(flaw.vertices.Count(), c.patches == 8 ? 9 : 8);
        // Every new patch keeps the orientation of the flat surface.
        EXPECT_NEAR(std::fabs(side), 1.0, 1e-12);
        for (int p = 0; p < flaw.patches.Count(); ++p)
            EXPECT_NEAR(flaw.patches[p].surface.Normal(1.0 / 3.0, 1.0 / 3.0).Normalized().z, side, 1e-12) << p;
    }
}

TEST(FlawRefine, KeepPointAndFronts)
{
    struct KeepCase {
        const char* name;
        Trivex point;
        bool moved;
    };
    // The first edge (0,0)-(1,0) has midpoint (0.5, 0); keep radius 0.01.
    const KeepCase cases[] = {
        {"closer", Trivex(0.5, 0.009, 0), true},
        {"at the radius", Trivex(0.5, 0.01, 0), false},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlawGeometry flaw = OnePatchFlaw(FlatFlawPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0)));
        List<int> front;
        for (int id : {1, 2, 3})
            front.Append(id);
        flaw.fronts.Append(front);
        flaw.Refine(true, c.point);
        const List<int>& refined = flaw.fronts[0];
        ASSERT_EQ(refined.Count(), 5);
        EXPECT_EQ(refined[0], 1);
        EXPECT_EQ(refined[2], 2);
        EXPECT_EQ(refined[4], 3);
        const Trivex mid = flaw.vertices.Get(refined[1]);
        // A point strictly inside the keep radius becomes the midpoint unchanged, hence the exact
        // comparison. At a distance of exactly 0.01 the edge keeps its own midpoint.
        if (c.moved) {
            EXPECT_EQ(mid.x, c.point.x);
            EXPECT_EQ(mid.y, c.point.y);
        } else {
            ExpectRefinedPoint(mid, Trivex(0.5, 0, 0), 1e-15);
        }
    }
}

TEST(FlawRefine, FrontSegmentsAreHalved)
{
    FlawGeometry flaw = OnePatchFlaw(CurvedPatch());
    const Trivex points[4] = {Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(2, 1, 0), Trivex(3, 0, 0)};
    const Trivex localX[4] = {Trivex(0, 1, 0), Trivex(0, 1, 0), Trivex(0, 1, 0), Trivex(0, 1, 0)};
    // Bezier coefficients: halving averages neighbours repeatedly, so 1, 2, 4, 8 gives 1.5, 3, 6,
    // then 2.25, 4.5, then 3.375. The two halves read off the left and right sides of that scheme.
    // These values are exact in binary, which allows strict equality below.
    const double draft[4] = {1.0, 2.0, 4.0, 8.0};
    FrontGeomSegment withDraft(points, localX, draft, false);
    withDraft.hasDraftAngle = true;
    const double none[4] = {};
    FrontGeomSegment without(points, localX, none, true);
    List<FrontGeomSegment> segments;
    segments.Append(withDraft);
    segments.Append(without);
    flaw.frontGeometry.Append(segments);
    flaw.fronts.Append(List<int>());
    flaw.Refine(false, Trivex());
    ASSERT_EQ(flaw.frontGeometry[0].Count(), 4);
    const FrontGeomSegment& first = flaw.frontGeometry[0][0];
    const FrontGeomSegment& second = flaw.frontGeometry[0][1];
    const double firstExpected[4] = {1.0, 1.5, 2.25, 3.375};
    const double secondExpected[4] = {3.375, 4.5, 6.0, 8.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first.draftAngle[i], firstExpected[i]);
        EXPECT_EQ(second.draftAngle[i], secondExpected[i]);
    }
    EXPECT_TRUE(first.hasDraftAngle && second.hasDraftAngle);
    EXPECT_DOUBLE_EQ(first.FrontValue(1.0), withDraft.FrontValue(0.5));
    ExpectRefinedPoint(first.curve.Evaluate(0.5), withDraft.curve.Evaluate(0.25), 1e-14);
    ExpectRefinedPoint(second.curve.Evaluate(0.5), withDraft.curve.Evaluate(0.75), 1e-14);
    // Segment i turns into segments 2i and 2i + 1, so entries 2 and 3 are the halves of the one
    // without draft.
    EXPECT_FALSE(flaw.frontGeometry[0][2].hasDraftAngle);
    EXPECT_FALSE(flaw.frontGeometry[0][3].hasDraftAngle);

    FlawGeometry empty;
    empty.Refine(false, Trivex());
    EXPECT_EQ(empty.patches.Count(), 0);
}

TEST(FlawRefine, PatchBetweenTwoSliversGetsTwoSubPatches)
{
    FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    const Trivex p1(0, 0, 0), p2(1, 0, 0), p3(0.5, 1, 0), p4(0.5, -200, 0), p5(200, 100, 0);
    flaw.AddPatch(1, 2, 3, FlatFlawPatch(p1, p2, p3));
    flaw.AddPatch(2, 1, 4, FlatFlawPatch(p2, p1, p4));  // edge 1-2 stays whole
    flaw.AddPatch(3, 2, 5, FlatFlawPatch(p3, p2, p5));  // edge 2-3 stays whole
    flaw.RebuildVertices();
    flaw.Refine(false, Trivex());
    // The first patch has only edge 3-1 divided and gives two sub-patches; each long neighbour has
    // one whole edge and gives three. Seven edges less two whole ones leave five midpoints, which
    // with five corners makes 10 vertices.
    EXPECT_EQ(flaw.patches.Count(), 2 + 3 + 3);
    EXPECT_EQ(flaw.vertices.Count(), 10);
    double area = 0.0;
    // The pieces of the first patch lead the list. They must cover its area of 0.5 and face +z, so
    // a gap, an overlap or a flipped corner order shows up.
    for (int p = 0; p < 2; ++p) {
        EXPECT_GT(flaw.patches[p].surface.Normal(1.0 / 3.0, 1.0 / 3.0).z, 0.0) << p;
        area += FlawGeometry::CornerArea(flaw.patches[p].surface);
    }
    EXPECT_NEAR(area, 0.5, 1e-12);
}
