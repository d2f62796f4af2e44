/*
 * Tests the searches that bring a point in space onto a triangular cubic patch, its edges and its
 * corner plane. A flat patch, whose point at (u, v) is simply (u, v, 0), gives answers that can be
 * read off, and a dome gives curved cases made by stepping off the patch along its normal. The
 * last test runs the projection with and without kept start terms and compares both, bit for bit,
 * with a plain Newton iteration written out here.
 */
#include "geometry/CubicBezSurf.h"

#include "GeometryTestUtil.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace ZTools;

namespace {

// Equal normals along z keep the patch flat and its edge points at the thirds, which is what makes
// x = u and y = v hold.
CubicBezSurf FlatRightTriangle()
{
    const Trivex n(0, 0, 1);
    return CubicBezSurf(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), n, n, n);
}

CubicBezSurf Dome()
{
    // The points run in rows of falling v: 0 is the corner at v = 1, 6 the one at u = v = 0, 9 the
    // one at u = 1, and 4 the inner point, lifted highest.
    const Trivex control[10] = {
        Trivex(0, 1, 0),     Trivex(0, 0.66, 0.3), Trivex(0.33, 0.66, 0.3),
        Trivex(0, 0.33, 0.3), Trivex(0.33, 0.33, 0.6), Trivex(0.66, 0.33, 0.3),
        Trivex(0, 0, 0),     Trivex(0.33, 0, 0.3), Trivex(0.66, 0, 0.3),
        Trivex(1, 0, 0)};
    return CubicBezSurf(true, control, false);
}

// ProjectPointWithin written out plainly: every step's terms evaluated afresh, the first
// form's products formed in the step. The projection must give these numbers to the bit.
struct PlainProjection {
    // Stays false when the loop runs out of steps or meets a zero determinant; the other fields
    // are filled in then too.
    bool converged = false;
    Trivex foot;
    double u = 0.0, v = 0.0, distance = 0.0;
};

// Newton's method on half the squared distance from x to the patch, whose gradient is (su·r, sv·r)
// with r = foot - x. The order of the operations matters as much as the formulas: a rearrangement
// that is equal in algebra can round differently and break the comparison to the bit.
PlainProjection ProjectPlainly(const CubicBezSurf& patch, const Trivex& x, bool unclamped,
                               const CubicBezSurf::ProjectionLimits& limits)
{
    PlainProjection out;
    double& u = out.u;
    double& v = out.v;
    u = v = 0.333333;
    for (int step = 0; step < 30; ++step) {
        out.foot = patch.Evaluate(u, v);
        const Trivex r = out.foot - x;
        // The coordinates are held to the limit one by one. A NaN fails the comparison, so such a
        // point goes on into the Newton step.
        if (std::fabs(r.x) <= limits.space && std::fabs(r.y) <= limits.space && std::fabs(r.z) <= limits.space) {
            out.distance = r.Length();
            out.converged = true;
            return out;
        }
        Trivex su, sv, diagonal, suu, suv, svv;
        patch.Derivatives(u, v, su, sv, diagonal);
        patch.SecondDerivatives(u, v, suu, suv, svv);
        const double e = Dot(su, su), f = Dot(su, sv), g = Dot(sv, sv);
        double huu = e + Dot(r, suu), huv = f + Dot(r, suv), hvv = g + Dot(r, svv);
        // A mixed term larger than a diagonal one can make the matrix indefinite, and the step
        // could then head away from the foot: 1, 1.5, 1 has determinant 1 - 2.25 = -1.25. The
        // first form alone has e·g - f² >= 0 apart from rounding. It also takes over from step 20
        // on, for points that have not settled by then.
        if (step >= 20 || std::fabs(huv) > std::fabs(huu) || std::fabs(huv) > std::fabs(hvv)) {
            huu = e;
            huv = f;
            hvv = g;
        }
        const double det = huu * hvv - huv * huv;
        if (det == 0.0)
            break;
        const double gu = Dot(su, r), gv = Dot(sv, r);
        double du = (hvv * gu - huv * gv) / det;
        double dv = (huu * gv - huv * gu) / det;
        const double length = std::sqrt(du * du + dv * dv);
        // Shortens a long step without turning it: (0.6, 0.8) has length 1 and becomes (0.18,
        // 0.24).
        if (length > 0.3) {
            du *= 0.3 / length;
            dv *= 0.3 / length;
        }
        double newU = u - du, newV = v - dv;
        // Correcting one bound can leave another broken, because w is taken before negative values
        // are cut off, hence the repeated passes. From (-0.2, 1.5), w = -0.3: u becomes 0 and v
        // 1.2; the next pass has w = -0.2 and brings v to 1, apart from rounding.
        for (int pass = 0; pass < 6 && !unclamped; ++pass) {
            const double w = 1.0 - newU - newV;
            if (newU >= 0.0 && newV >= 0.0 && w >= 0.0)
                break;
            if (newU < 0.0)
                newU = 0.0;
            if (newV < 0.0)
                newV = 0.0;
            if (w < 0.0) {
                const double sum = newU + newV;
                newU += newU * w / sum;
                newV += newV * w / sum;
            }
        }
        // The move is judged after clamping, so a point held at an edge counts as settled although
        // the free Newton step would still push outwards.
        const bool settled = std::fabs(newU - u) <= limits.parameter && std::fabs(newV - v) <= limits.parameter;
        u = newU;
        v = newV;
        if (settled) {
            // out.foot was evaluated before this last move, so it belongs to parameters within
            // limits.parameter of the returned u and v, not exactly to them.
            out.distance = (out.foot - x).Length();
            out.converged = true;
            return out;
        }
    }
    out.distance = (out.foot - x).Length();
    return out;
}

} // namespace

TEST(CubicBezSurfProjection, ClosestPointFindsPointsOnAFlatPatch)
{
    CubicBezSurf patch = FlatRightTriangle();
    for (auto [u, v] : {std::pair{0.2, 0.3}, std::pair{0.05, 0.9}, std::pair{0.7, 0.1}}) {
        SCOPED_TRACE(testing::Message() << u << ", " << v);
        double foundU = -1, foundV = -1;
        Trivex foot;
        ASSERT_TRUE(patch.ClosestPoint(Trivex(u, v, 0.25), foundU, foundV, foot, true));
        EXPECT_NEAR(foundU, u, 1e-14);
        EXPECT_NEAR(foundV, v, 1e-14);
        ExpectNear(foot, Trivex(u, v, 0), 1e-14);
    }
}

TEST(CubicBezSurfProjection, ClosestPointOnACurvedPatchRecoversTheFoot)
{
    CubicBezSurf patch = Dome();
    for (auto [u, v] : {std::pair{0.3, 0.3}, std::pair{0.1, 0.6}, std::pair{0.6, 0.15}}) {
        SCOPED_TRACE(testing::Message() << u << ", " << v);
        Trivex above = patch.Evaluate(u, v) + patch.Normal(u, v).Normalized() * 0.05;
        double foundU, foundV;
        Trivex foot;
        ASSERT_TRUE(patch.ClosestPoint(above, foundU, foundV, foot, true));
        EXPECT_NEAR(foundU, u, 1e-12);
        EXPECT_NEAR(foundV, v, 1e-12);

        double projectedU, projectedV, distance;
        Trivex projected;
        ASSERT_TRUE(patch.ProjectPoint(above, projected, projectedU, projectedV, distance, true,
                                       1e-12, -1));
        EXPECT_NEAR(projectedU, u, 1e-9);
        EXPECT_NEAR(projectedV, v, 1e-9);
        EXPECT_NEAR(distance, 0.05, 1e-9);
    }
}

TEST(CubicBezSurfProjection, ProjectionBeyondAnEdge)
{
    CubicBezSurf patch = FlatRightTriangle();
    const Trivex beyond(0.8, 0.6, 0.1); // past the hypotenuse (w < 0)
    double u, v, distance;
    Trivex foot;
    patch.ProjectPoint(beyond, foot, u, v, distance, false, 1e-12, -1);
    EXPECT_GE(u, 0.0);
    EXPECT_GE(v, 0.0);
    EXPECT_GE(1.0 - u - v, -1e-15);
    EXPECT_NEAR(u + v, 1.0, 1e-12);

    patch.ProjectPoint(beyond, foot, u, v, distance, true, 1e-12, -1);
    // Unclamped, the plane carries on past the hypotenuse: the foot is straight below the point
    // and the distance is just its height.
    EXPECT_NEAR(u, 0.8, 1e-9);
    EXPECT_NEAR(v, 0.6, 1e-9);
    EXPECT_NEAR(distance, 0.1, 1e-9);

    // The accurate projection does not clamp either.
    ASSERT_TRUE(patch.ClosestPoint(beyond, u, v, foot, true));
    EXPECT_NEAR(u, 0.8, 1e-12);
    EXPECT_NEAR(v, 0.6, 1e-12);
}

// The coarse search makes the samples and keeps them with the patch. They describe the present
// control points, so a flipped, copied or newly assigned patch must come without them; stale
// samples would still answer (0.5, 0.2) after the flip.
TEST(CubicBezSurfProjection, SamplesFollowTheControlPoints)
{
    CubicBezSurf patch = FlatRightTriangle();
    double u, v;
    patch.CoarseParameters(Trivex(0.5, 0.2, 0), u, v);
    ASSERT_TRUE(patch.samples);
    patch.Flip();
    EXPECT_FALSE(patch.samples);
    patch.CoarseParameters(Trivex(0.5, 0.2, 0), u, v);
    EXPECT_NEAR(u, 0.2, 1e-14); // flipped: u and v exchange their roles
    EXPECT_NEAR(v, 0.5, 1e-14);
    CubicBezSurf copy = patch;
    EXPECT_FALSE(copy.samples);
    patch = Dome();
    EXPECT_FALSE(patch.samples);
}

TEST(CubicBezSurfProjection, CoarseSearchInsideSubTriangles)
{
    CubicBezSurf patch = Dome();
    Trivex x = patch.Evaluate(0.27, 0.41);
    double u, v;
    patch.CoarseParametersIn(x, {1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}, 6, u, v);
    EXPECT_NEAR(u, 0.27, 0.02);
    EXPECT_NEAR(v, 0.41, 0.02);
    Trivex foot;
    ASSERT_TRUE(patch.RefinePoint(x, u, v, foot));
    EXPECT_NEAR(u, 0.27, 1e-14);
    EXPECT_NEAR(v, 0.41, 1e-14);
}

// expected is a mask: 1 for edge 0 (x = 0), 2 for edge 1 (y = 0) and 4 for edge 2, the hypotenuse.
struct NearCase {
    const char* name;
    Trivex point;
    bool resolveCorners;
    int expected;
};

TEST(CubicBezSurfProjection, EdgesNear)
{
    CubicBezSurf patch = FlatRightTriangle(); // C0 (0,1), C1 (0,0), C2 (1,0)
    // The reach is 0.05 throughout. The point (0.045, 0.035) is within it of edges 0 and 1 but
    // sqrt(0.00325) = 0.057 from C1, so resolving corners leaves the nearer edge 1 alone; (0.02,
    // 0.03) is 0.036 from C1 and keeps both.
    const NearCase cases[] = {
        {"inside, away from edges", Trivex(0.3, 0.3, 0), true, 0},
        {"beside edge 1", Trivex(0.5, 0.02, 0), true, 2},
        {"beside edge 0", Trivex(0.02, 0.5, 0), true, 1},
        {"beside the hypotenuse", Trivex(0.5, 0.49, 0), true, 4},
        {"near edges 0 and 1, far from C1", Trivex(0.045, 0.035, 0), true, 2},
        {"near edges 0 and 1, unresolved", Trivex(0.045, 0.035, 0), false, 3},
        {"close to C1", Trivex(0.02, 0.03, 0), true, 3},
        {"just beyond C2: edges 1 and 2 by the corner", Trivex(1.03, 0.0, 0), true, 6},
        {"far beyond C2", Trivex(1.2, 0.0, 0), true, 0},
    };
    for (const NearCase& c : cases) {
        SCOPED_TRACE(c.name);
        double t0, t1, t2;
        EXPECT_EQ(patch.EdgesNear(c.point, 0.05, t0, t1, t2, c.resolveCorners, false), c.expected);
    }
    double t0, t1, t2;
    // The two nearest edges: all but the farthest one (the hypotenuse here).
    EXPECT_EQ(patch.EdgesNear(Trivex(0.045, 0.035, 0), 0.05, t0, t1, t2, false, true), 3);
    // Edge 1 runs from C1 along x, so t1 is x; edge 0 runs from C0 down to C1, so t0 is 1 - y =
    // 0.965.
    EXPECT_NEAR(t1, 0.045, 1e-9);
    EXPECT_NEAR(t0, 0.965, 1e-9);
}

TEST(CubicBezSurfProjection, EdgeClosestPoint)
{
    CubicBezSurf patch = FlatRightTriangle();
    Trivex foot(9, 9, 9);
    double t = 7, distance = 8;
    // Edges are numbered 0 to 2; for 3 the call must leave its three outputs as they were.
    patch.EdgeClosestPoint(Trivex(1.5, 0.5, 0), 3, foot, t, distance, false);
    ExpectSame(foot, Trivex(9, 9, 9));
    EXPECT_EQ(t, 7);
    EXPECT_EQ(distance, 8);

    // Clamped, the foot of x = 1.5 stops at C2, a distance of sqrt(0.5² + 0.5²) away. With the
    // last argument true the edge continues to t = 1.5 and a distance of 0.5 remains.
    patch.EdgeClosestPoint(Trivex(1.5, 0.5, 0), 1, foot, t, distance, false);
    EXPECT_EQ(t, 1.0);
    ExpectSame(foot, Trivex(1, 0, 0));
    EXPECT_NEAR(distance, std::sqrt(0.5), 1e-15);
    patch.EdgeClosestPoint(Trivex(1.5, 0.5, 0), 1, foot, t, distance, true);
    EXPECT_NEAR(t, 1.5, 1e-12);
    EXPECT_NEAR(distance, 0.5, 1e-12);
}

TEST(CubicBezSurfProjection, CornerPlaneAndControlHull)
{
    CubicBezSurf patch = Dome();
    double u, v, w;
    patch.CornerParameters(Trivex(0.2, 0.5, 3), u, v, w);
    EXPECT_NEAR(u, 0.2, 1e-15);
    EXPECT_NEAR(v, 0.5, 1e-15);
    EXPECT_NEAR(w, 0.3, 1e-15);
    EXPECT_TRUE(patch.InsideControlHull(Trivex(0.2, 0.5, 3), u, v));
    EXPECT_FALSE(patch.InsideControlHull(Trivex(-0.2, 0.5, 0), u, v));
    EXPECT_NEAR(u, -0.2, 1e-15);

    CubicBezSurf bulging = patch;
    bulging.controlPoints[1] = Trivex(-0.3, 0.66, 0.3); // edge 0 bulges out to u = -0.3
    // The hull's new side from (0, 0) to (-0.3, 0.66) passes v = 0.5 at u = -0.227, so u = -0.2
    // lies within.
    EXPECT_TRUE(bulging.InsideControlHull(Trivex(-0.2, 0.5, 0), u, v));
}

// The helper same compares bytes, so -0 differs from 0 and a NaN matches a NaN of equal bits,
// where == would say the opposite in both cases.
TEST(CubicBezSurfProjection, KeptStartTermsGiveTheSameNumbers)
{
    // Bit for bit: callers that keep the start terms must mesh exactly as those that do not.
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Trivex points[] = {
        Trivex(0.2, 0.3, 0),      Trivex(0.333333, 0.333333, 0), Trivex(0.05, 0.9, 0.25),
        Trivex(0.8, 0.6, 0.1),    Trivex(-3, 7, 2),              Trivex(0.4, 0.1, -0.5),
        Trivex(1e6, -1e6, 1e-3),  Trivex(nan, 0.5, 0),          Trivex(103.5, 201, 9),
        Trivex(101, 204, 5.5),    Trivex(0.25, -0.5, 2),
    };
    // Beside the plain two: a skewed, far-off patch (su·su, su·sv and sv·sv all differ, and
    // Newton takes several steps), one collapsed to a point (a zero determinant at once), one
    // flat at z = -0 (signs of zero), and one with an infinite control point.
    const auto patchOf = [](const Trivex (&control)[10]) { return CubicBezSurf(true, control, false); };
    const double infinity = std::numeric_limits<double>::infinity();
    const Trivex skewed[10] = {
        Trivex(103, 205, 7),  Trivex(102.1, 203, 7.9), Trivex(103.7, 203.4, 8.2),
        Trivex(101, 201.2, 7.4), Trivex(102.6, 201.9, 9.1), Trivex(104.4, 202.1, 7.7),
        Trivex(100, 199, 6.5),   Trivex(101.9, 199.4, 7.2), Trivex(103.8, 199.7, 8.4),
        Trivex(105.5, 200.1, 6.9)};
    Trivex collapsed[10];
    for (Trivex& q : collapsed)
        q = Trivex(0.25, -0.5, 2);
    Trivex negativeZero[10];
    Trivex withInfinity[10];
    for (int k = 0; k < 10; ++k) {
        negativeZero[k] = FlatRightTriangle().controlPoints[k];
        negativeZero[k].z = -0.0;
        withInfinity[k] = Dome().controlPoints[k];
    }
    withInfinity[4].z = infinity;
    const CubicBezSurf patches[] = {FlatRightTriangle(),    Dome(),
                                    patchOf(skewed),        patchOf(collapsed),
                                    patchOf(negativeZero),  patchOf(withInfinity)};
    for (const CubicBezSurf& patch : patches) {
        // The iteration starts at the same fixed parameters for any x, so the derivatives there
        // depend on the patch alone and serve all points and both tolerances.
        const CubicBezSurf::ProjectionStart start = patch.ProjectionStartTerms();
        for (double tolerance : {1e-9, 1e-12}) {
            const CubicBezSurf::ProjectionLimits limits = patch.ProjectionLimitsFor(Trivex(), tolerance, 0.0);
            for (const Trivex& x : points) {
                for (bool unclamped : {false, true}) {
                    SCOPED_TRACE(testing::Message() << x.x << " " << x.y << " " << x.z << " " << unclamped);
                    Trivex plainFoot, keptFoot;
                    // The two runs start from different fill values, so an output that neither
                    // writes shows up as a difference.
                    double plainU = -1, plainV = -1, plainDistance = -1;
                    double keptU = -2, keptV = -2, keptDistance = -2;
                    const bool plain =
                        patch.ProjectPointWithin(x, plainFoot, plainU, plainV, plainDistance, unclamped, limits);
                    const bool kept =
                        patch.ProjectPointWithin(x, keptFoot, keptU, keptV, keptDistance, unclamped, limits, start);
                    EXPECT_EQ(kept, plain);
                    EXPECT_TRUE(same(keptU, plainU) && same(keptV, plainV) && same(keptDistance, plainDistance));
                    EXPECT_TRUE(same(keptFoot.x, plainFoot.x) && same(keptFoot.y, plainFoot.y)
                                && same(keptFoot.z, plainFoot.z));
                    const PlainProjection written = ProjectPlainly(patch, x, unclamped, limits);
                    EXPECT_EQ(plain, written.converged);
                    EXPECT_TRUE(same(plainU, written.u) && same(plainV, written.v)
                                && same(plainDistance, written.distance));
                    EXPECT_TRUE(same(plainFoot.x, written.foot.x) && same(plainFoot.y, written.foot.y)
                                && same(plainFoot.z, written.foot.z));
                }
            }
        }
    }
}
