#include "geometry/CubicBezSurf.h"

#include "GeometryTestUtil.h"

#include <cmath>

using namespace ZTools;

namespace {

// A curved, unsymmetric patch over roughly the unit right triangle.
CubicBezSurf CurvedPatch()
{
    const Trivex control[10] = {
        Trivex(0, 1, 0),        Trivex(0.05, 0.66, 0.2),  Trivex(0.3, 0.7, 0.15),
        Trivex(-0.02, 0.33, 0.1), Trivex(0.35, 0.3, 0.4), Trivex(0.62, 0.36, 0.1),
        Trivex(0, 0, 0),        Trivex(0.33, -0.04, 0.2), Trivex(0.7, 0.02, 0.12),
        Trivex(1, 0, 0)};
    return CubicBezSurf(true, control, false);
}

// z = x² + 0.25·y² over (x, y) = (u, v): a cubic patch holds it exactly.
CubicBezSurf Paraboloid()
{
    const double positions[10][2] = {{0, 1}, {0, 2.0 / 3}, {1.0 / 3, 2.0 / 3}, {0, 1.0 / 3},
                                     {1.0 / 3, 1.0 / 3}, {2.0 / 3, 1.0 / 3}, {0, 0},
                                     {1.0 / 3, 0}, {2.0 / 3, 0}, {1, 0}};
    Trivex points[10];
    for (int k = 0; k < 10; ++k) {
        double x = positions[k][0], y = positions[k][1];
        points[k] = Trivex(x, y, x * x + 0.25 * y * y);
    }
    return CubicBezSurf(true, points, true);
}

} // namespace

TEST(CubicBezSurf, CornersAndEdgesEvaluateExactly)
{
    CubicBezSurf patch = CurvedPatch();
    ExpectSame(patch.Evaluate(0, 1), patch.controlPoints[0]);
    ExpectSame(patch.Evaluate(0, 0), patch.controlPoints[6]);
    ExpectSame(patch.Evaluate(1, 0), patch.controlPoints[9]);
    for (double t : {0.2, 0.7}) {
        SCOPED_TRACE(t);
        ExpectNear(patch.Evaluate(t, 0), patch.EdgeCurve(1).Evaluate(t), 1e-15);
        ExpectNear(patch.Evaluate(0, 1 - t), patch.EdgeCurve(0).Evaluate(t), 1e-15);
        ExpectNear(patch.Evaluate(1 - t, t), patch.EdgeCurve(2).Evaluate(t), 1e-15);
    }
}

TEST(CubicBezSurf, FlatPatchFromNormalsHasEdgesAtThirds)
{
    const Trivex c0(0, 2, 1), c1(0, 0, 1), c2(3, 0, 1), n(0, 0, 2);
    CubicBezSurf patch(c0, c1, c2, n, n, n);
    const Trivex corners[3] = {c0, c1, c2};
    for (int edge = 0; edge < 3; ++edge) {
        SCOPED_TRACE(edge);
        CubicBezCurve curve = patch.EdgeCurve(edge);
        Trivex a = corners[edge], b = corners[(edge + 1) % 3];
        ExpectNear(curve.controlPoints[1], a + (b - a) / 3.0, 1e-14);
        ExpectNear(curve.controlPoints[2], a + (b - a) * (2.0 / 3.0), 1e-14);
    }
    for (double u : {0.1, 0.4})
        EXPECT_NEAR(patch.Evaluate(u, 0.3).z, 1.0, 1e-14);
}

TEST(CubicBezSurf, PointConstructionsGiveBackControlPoints)
{
    CubicBezSurf patch = CurvedPatch();
    std::array<Trivex, 10> samples = patch.SamplePoints();
    CubicBezSurf fromSamples(true, samples, true);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        ExpectNear(fromSamples.controlPoints[k], patch.controlPoints[k], 1e-13);
    }
    // Nine points: corners and the edge points at the thirds give the boundary.
    const Trivex nine[9] = {samples[0], samples[6], samples[9], samples[1], samples[3],
                            samples[7], samples[8], samples[5], samples[2]};
    CubicBezSurf fromNine(false, nine, false);
    for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(k);
        ExpectNear(fromNine.controlPoints[k], patch.controlPoints[k], 1e-13);
    }
}

TEST(CubicBezSurf, EdgePointsOverrideFlaggedEdgesOnly)
{
    const Trivex c0(0, 1, 0), c1(0, 0, 0), c2(1, 0, 0), n(0, 0, 1);
    const Trivex edgePoints[6] = {Trivex(0, 0.66, 0.1), Trivex(0, 0.33, 0.1), Trivex(),
                                  Trivex(), Trivex(), Trivex()};
    const bool flags[3] = {true, false, false};
    CubicBezSurf patch(c0, c1, c2, n, n, n, edgePoints, flags);
    ExpectNear(patch.EdgeCurve(0).Evaluate(1.0 / 3.0), edgePoints[0], 1e-14);
    ExpectNear(patch.EdgeCurve(0).Evaluate(2.0 / 3.0), edgePoints[1], 1e-14);
    ExpectNear(patch.controlPoints[7], Trivex(1.0 / 3.0, 0, 0), 1e-15);
}

TEST(CubicBezSurf, DerivativesMatchFiniteDifferences)
{
    CubicBezSurf patch = CurvedPatch();
    const double h = 1e-6;
    for (auto [u, v] : {std::pair{0.2, 0.3}, std::pair{0.6, 0.1}, std::pair{-0.1, 1.2}}) {
        SCOPED_TRACE(testing::Message() << u << ", " << v);
        Trivex su, sv, sDiagonal;
        patch.Derivatives(u, v, su, sv, sDiagonal);
        ExpectNear(su, (patch.Evaluate(u + h, v) - patch.Evaluate(u - h, v)) / (2 * h), 1e-8);
        ExpectNear(sv, (patch.Evaluate(u, v + h) - patch.Evaluate(u, v - h)) / (2 * h), 1e-8);
        ExpectNear(sDiagonal, (su + sv) * -std::sqrt(0.5), 1e-15);

        Trivex suu, suv, svv, suPlus, svPlus, suMinus, svMinus, unused;
        patch.SecondDerivatives(u, v, suu, suv, svv);
        patch.Derivatives(u + h, v, suPlus, svPlus, unused);
        patch.Derivatives(u - h, v, suMinus, svMinus, unused);
        ExpectNear(suu, (suPlus - suMinus) / (2 * h), 1e-7);
        ExpectNear(suv, (svPlus - svMinus) / (2 * h), 1e-7);
        patch.Derivatives(u, v + h, suPlus, svPlus, unused);
        patch.Derivatives(u, v - h, suMinus, svMinus, unused);
        ExpectNear(svv, (svPlus - svMinus) / (2 * h), 1e-7);

        Trivex suuu, suuv, suvv, svvv, a, b, c, d, e, f;
        patch.ThirdDerivatives(suuu, suuv, suvv, svvv);
        patch.SecondDerivatives(u + h, v, a, b, c);
        patch.SecondDerivatives(u - h, v, d, e, f);
        ExpectNear(suuu, (a - d) / (2 * h), 1e-6);
        ExpectNear(suuv, (b - e) / (2 * h), 1e-6);
        ExpectNear(suvv, (c - f) / (2 * h), 1e-6);
        patch.SecondDerivatives(u, v + h, a, b, c);
        patch.SecondDerivatives(u, v - h, d, e, f);
        ExpectNear(svvv, (c - f) / (2 * h), 1e-6);
    }
}

TEST(CubicBezSurf, CurvatureOfAParaboloid)
{
    CubicBezSurf patch = Paraboloid();
    double largest, smallest;
    patch.PrincipalCurvatures(0, 0, largest, smallest);
    EXPECT_NEAR(largest, 2.0, 1e-9);
    EXPECT_NEAR(smallest, 0.5, 1e-9);
    std::array<double, 9> frame = patch.FrameMatrix(0, 0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(frame[k], identity[k], 1e-12);
}

TEST(CubicBezSurf, FlipReflectsAndTwiceRestores)
{
    struct FlagCase { uint32_t before; uint32_t after; };
    const FlagCase cases[] = {{0, 0}, {1, 2}, {2, 1}, {4, 4}, {8, 16}, {16, 8}, {32, 32},
                              {64 + 1, 64 + 2}, {96, 96}};
    CubicBezSurf patch = CurvedPatch();
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.before);
        CubicBezSurf flipped = patch;
        flipped.flags = c.before;
        flipped.Flip();
        EXPECT_EQ(flipped.flags, c.after);
        ExpectNear(flipped.Evaluate(0.2, 0.5), patch.Evaluate(0.5, 0.2), 1e-15);
        flipped.Flip();
        EXPECT_EQ(flipped.flags, c.before);
        for (int k = 0; k < 10; ++k)
            ExpectSame(flipped.controlPoints[k], patch.controlPoints[k]);
    }
}

TEST(CubicBezSurf, DegenerateFlagSelectsEdgeBuiltNormal)
{
    CubicBezSurf patch = CurvedPatch();
    patch.flags = 8;
    // Single-edge normal of edge 0 at t = 0.5: tangent there crossed with the
    // direction to the nearest point of edge 1 (or edge 2 when that lies off edge 1).
    CubicBezCurve edge = patch.EdgeCurve(0);
    Trivex point = edge.Evaluate(0.5);
    double t;
    Trivex foot;
    patch.EdgeCurve(1).ClosestPoint(point, t, foot);
    if (t < 0 || t > 1)
        patch.EdgeCurve(2).ClosestPoint(point, t, foot);
    Trivex expected = Cross(edge.Tangent(0.5).Normalized(), (foot - point).Normalized());
    ExpectNear(patch.Normal(0, 0.5), expected, 1e-15);
    EXPECT_NEAR(patch.NormalLength(0, 0.5), expected.Length(), 1e-15);

    // Outside the rule's band the default normal holds.
    Trivex su, sv, unused;
    patch.Derivatives(0, 0.95, su, sv, unused);
    ExpectSame(patch.Normal(0, 0.95), Cross(su, sv));
    patch.flags = 0;
    patch.Derivatives(0, 0.5, su, sv, unused);
    ExpectSame(patch.Normal(0, 0.5), Cross(su, sv));
}

TEST(CubicBezSurf, EdgeCurveBetweenCorners)
{
    CubicBezSurf patch = CurvedPatch();
    const Trivex& c0 = patch.controlPoints[0];
    const Trivex& c2 = patch.controlPoints[9];
    ExpectSame(patch.EdgeCurveBetween(c2, c0).controlPoints[1], patch.controlPoints[5]);
    CubicBezCurve reversed = patch.EdgeCurveBetween(c0, c2);
    ExpectSame(reversed.controlPoints[1], patch.controlPoints[2]);
    ExpectSame(reversed.controlPoints[3], c2);
}

TEST(CubicBezSurf, BoundingBoxHoldsThePatch)
{
    CubicBezSurf patch = CurvedPatch();
    Trivex low, high;
    patch.BoundingBox(low, high);
    for (double u = 0; u <= 1; u += 0.125)
        for (double v = 0; u + v <= 1; v += 0.125) {
            Trivex p = patch.Evaluate(u, v);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GT(p[axis], low[axis]);
                EXPECT_LT(p[axis], high[axis]);
            }
        }
}

TEST(CubicBezSurf, ShapeAndSizeOfAFlatRightTriangle)
{
    const Trivex n(0, 0, 1);
    CubicBezSurf patch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), n, n, n);
    // Midpoint distances: 0.5 (four times) and sqrt(2)/4 (twice).
    EXPECT_NEAR(patch.ShapeRatio(), std::sqrt(2.0), 1e-7);
    EXPECT_NEAR(patch.SizeBound(2.0), 0.99 * 2.0, 1e-14);
}
