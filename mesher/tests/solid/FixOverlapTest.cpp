/*
 * Checks on tiny hand-made triangulations that folded corners between cubic sides are found and
 * repaired, and that a failed repair leaves the curves as they were. The points, curves and loop
 * size are set directly on a FixOverlap, and one leg decides whether corner 0 is sound. Repair
 * works on the curves held in the object and hands out points at their thirds, keyed by edge, in a
 * separate result.
 */
#include "mesher/solid/FixOverlap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using ZTools::CubicBezCurve;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UTriple;

CubicBezCurve Straight(const Trivex& a, const Trivex& b)
{
    // Inner control points at the thirds make the curve run evenly: from (0, 0, 0) to (0, 1, 0) it
    // is at (0, 1/3, 0) for t = 1/3.
    return CubicBezCurve(a, a + (b - a) / 3.0, a + 2.0 * (b - a) / 3.0, b, false);
}

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) as a three-vertex loop with
// straight sides, except that the side 0 -> 1 may leave vertex 0 along `leg`.
FixOverlap TriangleWithLeg(const Trivex& leg)
{
    const Trivex p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    FixOverlap fix;
    fix.boundaryCount = 3;
    fix.points = {p0, p1, p2};
    // The leg is the offset of the second control point from vertex 0, so (1/3, 0, 0) gives a
    // straight side.
    fix.curves.Set(FixOverlap::EdgeKey::Of(0, 1), CubicBezCurve(p0, p0 + leg, Trivex(2.0 / 3.0, 0, 0), p1, false));
    fix.curves.Set(FixOverlap::EdgeKey::Of(1, 2), Straight(p1, p2));
    fix.curves.Set(FixOverlap::EdgeKey::Of(0, 2), Straight(p0, p2));
    return fix;
}

const List<UTriple<int>> kTriangle = {UTriple<int>{0, 1, 2}};

TEST(FixOverlap, SoundTriangulationGivesAnEmptyResult)
{
    FixOverlap fix = TriangleWithLeg(Trivex(1.0 / 3.0, 0, 0));
    EXPECT_EQ(fix.FindOverlaps(kTriangle).Count(), 0);
    EXPECT_FALSE(fix.HasOverlap(kTriangle));
    FixOverlap::ThirdPoints result;
    EXPECT_TRUE(fix.Repair(kTriangle, result));
    // With nothing to repair, success comes with an empty result and not with the unchanged
    // thirds.
    EXPECT_EQ(result.Count(), 0);
}

TEST(FixOverlap, FindsAndRepairsAFoldedCorner)
{
    // The side 0 -> 1 leaves vertex 0 beyond the direction of side 0 -> 2.
    FixOverlap fix = TriangleWithLeg(Trivex(-0.1, 0.5, 0));
    // Side 0 -> 2 stands at 90 degrees from the x axis and the leg (-0.1, 0.5, 0) at about 101, so
    // the corner is turned inside out.
    const List<FixOverlap::Overlap> overlaps = fix.FindOverlaps(kTriangle);
    ASSERT_EQ(overlaps.Count(), 1);
    EXPECT_EQ(overlaps[0].triangle, 0);
    EXPECT_EQ(overlaps[0].corner, 0);
    EXPECT_TRUE(overlaps[0].inEdgeOnLoop);
    EXPECT_TRUE(overlaps[0].outEdgeOnLoop);
    EXPECT_TRUE(fix.HasOverlap(kTriangle));

    FixOverlap::ThirdPoints result;
    EXPECT_TRUE(fix.Repair(kTriangle, result));
    EXPECT_FALSE(fix.HasOverlap(kTriangle));
    EXPECT_EQ(result.Count(), 3);
    // The longer curve (0 -> 1) was turned; its leg keeps its length and now
    // points 0.03 radians past the direction of side 0 -> 2, into the triangle.
    const CubicBezCurve& turned = fix.curves.Get(FixOverlap::EdgeKey::Of(0, 1));
    const Trivex leg = turned.controlPoints[1] - turned.controlPoints[0];
    EXPECT_NEAR(leg.Length(), Trivex(-0.1, 0.5, 0).Length(), 1e-14);
    // With x as the first argument the angle is measured from the y axis, the direction of side 0
    // -> 2, towards x. The leg goes from about -0.197 to 0.03 radians.
    EXPECT_NEAR(std::atan2(leg.x, leg.y), 0.03, 1e-12);
    const auto& thirds = result.Get(FixOverlap::EdgeKey::Of(0, 1));
    EXPECT_NEAR(thirds.first.Distance(turned.Evaluate(1.0 / 3.0)), 0.0, 1e-15);
    EXPECT_NEAR(thirds.second.Distance(turned.Evaluate(2.0 / 3.0)), 0.0, 1e-15);
    // The straight sides are unchanged.
    EXPECT_NEAR(result.Get(FixOverlap::EdgeKey::Of(0, 2)).first.Distance(Trivex(0, 1.0 / 3.0, 0)), 0.0, 1e-15);
}

TEST(FixOverlap, ZeroLegCountsAsFolded)
{
    // A leg of length zero has no direction to compare with the other side.
    FixOverlap fix = TriangleWithLeg(Trivex(0, 0, 0));
    EXPECT_TRUE(fix.HasOverlap(kTriangle));
    EXPECT_EQ(fix.FindOverlaps(kTriangle).Count(), 1);
}

TEST(FixOverlap, FailedAttemptsRestoreTheCurves)
{
    // A second triangle that folds everywhere cannot be repaired by turning
    // legs at the corner found: every attempt is undone.
    FixOverlap fix = TriangleWithLeg(Trivex(-0.1, 0.5, 0));
    fix.points.Append(Trivex(0, 0, 1));
    // Both inner control points lie on vertex 0. Turning keeps a leg's length, so it cannot give
    // this one a direction.
    fix.curves.Set(FixOverlap::EdgeKey::Of(0, 3), CubicBezCurve(Trivex(0, 0, 0), Trivex(), Trivex(), Trivex(0, 0, 1), false));
    fix.curves.Set(FixOverlap::EdgeKey::Of(2, 3), Straight(Trivex(0, 1, 0), Trivex(0, 0, 1)));
    const List<UTriple<int>> triangles = {UTriple<int>{0, 1, 2}, UTriple<int>{0, 2, 3}};
    // A copy is needed, as Repair changes the curves in place. The comparison below is exact, so
    // turning a leg back by the opposite angle could fail it through rounding.
    const CubicBezCurve before = fix.curves.Get(FixOverlap::EdgeKey::Of(0, 1));
    FixOverlap::ThirdPoints result;
    EXPECT_FALSE(fix.Repair(triangles, result));
    const CubicBezCurve after = fix.curves.Get(FixOverlap::EdgeKey::Of(0, 1));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after.controlPoints[i], before.controlPoints[i]);
    // Even a failed repair fills the result, with one entry for each of the edges 0-1, 1-2, 0-2,
    // 0-3 and 2-3.
    EXPECT_EQ(result.Count(), 5);
}

TEST(FixOverlap, AnglesAndRotation)
{
    const Trivex x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The angle is positive when the turn from the first vector to the second is counter-clockwise
    // about the third. Rotate below turns in the same sense.
    EXPECT_DOUBLE_EQ(FixOverlap::SignedAngle(x, y, z), std::atan2(1.0, 0.0));
    EXPECT_DOUBLE_EQ(FixOverlap::SignedAngle(y, x, z), -std::atan2(1.0, 0.0));
    const Trivex turned = FixOverlap::Rotate(x, z, std::atan2(1.0, 0.0));
    EXPECT_NEAR(turned.Distance(y), 0.0, 1e-15);
}

} // namespace
} // namespace Msh3D
