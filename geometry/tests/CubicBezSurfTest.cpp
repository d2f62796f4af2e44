/*
 * Tests triangular cubic patches: how they are built from control points, from points to pass
 * through and from corner normals, and how points, derivatives, normals and curvatures are read
 * from them. Reference values come from finite differences, from shapes with known answers or from
 * the edge curves. The later tests compare bits instead of using tolerances: sums over doubles
 * against plain weighted sums, an edge built from either end, and flat facets made two or four at
 * a time against the constructor that makes one.
 */
#include "geometry/CubicBezSurf.h"

#include "geometry/BezierBasis.h"
#include "geometry/BezierEdgeRules.h"

#include "GeometryTestUtil.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

// A curved, unsymmetric patch over roughly the unit right triangle.
CubicBezSurf CurvedPatch()
{
    // Rows of falling v: point 0 is corner C0 at v = 1, 6 is C1 at u = v = 0, 9 is C2 at u = 1.
    // Points 1 and 3 belong to edge 0, 7 and 8 to edge 1, 5 and 2 to edge 2, in the direction the
    // edges run; 4 is the inner point.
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
    // Parameters of the ten points in control-point order. The last constructor argument true
    // makes the patch pass through them; ten points at the thirds fix a cubic patch completely, so
    // the result is the paraboloid itself apart from rounding, not an approximation.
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
    // Edge 0 runs from C0 to C1, edge 1 on to C2 and edge 2 back to C0. For t = 0.2 that gives (u,
    // v) = (0.2, 0) on edge 1, (0, 0.8) on edge 0 and (0.8, 0.2) on edge 2.
    for (double t : {0.2, 0.7}) {
        SCOPED_TRACE(t);
        ExpectNear(patch.Evaluate(t, 0), patch.EdgeCurve(1).Evaluate(t), 1e-15);
        ExpectNear(patch.Evaluate(0, 1 - t), patch.EdgeCurve(0).Evaluate(t), 1e-15);
        ExpectNear(patch.Evaluate(1 - t, t), patch.EdgeCurve(2).Evaluate(t), 1e-15);
    }
}

TEST(CubicBezSurf, FlatPatchFromNormalsHasEdgesAtThirds)
{
    // The normals have length 2, so the construction must not count on unit vectors.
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
    // The nine points are the three corners followed by two points for each edge in running order,
    // without an inner one. That is why index 4 is left out of the comparison below: the boundary
    // does not determine it.
    CubicBezSurf fromNine(false, nine, false);
    for (int k : {0, 1, 2, 3, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(k);
        ExpectNear(fromNine.controlPoints[k], patch.controlPoints[k], 1e-13);
    }
}

TEST(CubicBezSurf, EdgePointsOverrideFlaggedEdgesOnly)
{
    const Trivex c0(0, 1, 0), c1(0, 0, 0), c2(1, 0, 0), n(0, 0, 1);
    // Two points for each edge, met at t = 1/3 and 2/3; the entries of an edge whose flag is false
    // are ignored and can stay empty.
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
    // The orders are checked in a chain: first derivatives against points, second against first,
    // third against second. Dividing by 2h magnifies rounding by about 5e5, so the tolerances are
    // far wider than for the points themselves. The last parameter pair has w = -0.1 and lies
    // outside the triangle.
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
        // A cubic has constant third derivatives, so the call takes no parameters.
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
    // At the origin the gradient of z vanishes and su, sv are the unit x and y axes, so the
    // curvatures are just the second derivatives 2 and 2 · 0.25 = 0.5.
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
    // Flipping exchanges u and v, which swaps edges 0 and 1 and leaves edge 2 in place. Bits 1 and
    // 2 swap, as do 8 and 16, while 4, 32 and 64 stay: 65 becomes 66.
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
    // Bit 8 marks edge 0, so the normal there comes from edge curves and not from su and sv.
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
    // Both factors have unit length, so the result's length is the sine of the angle between them.
    // NormalLength has to follow the same rule and not return the length of su × sv.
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
    // Edge 2 runs from C2 to C0 and holds points 5 and 2 in that order. Asked for from C0 to C2 it
    // comes back reversed, so point 2 follows the start.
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
                // The strict comparison asks for a margin: the corner (1, 0, 0) has the greatest x
                // of all control points and lies on the patch, so a box drawn tightly round them
                // would fail.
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

namespace {

// Equal to the last bit, the sign of zero included; any NaN matches any NaN.
void ExpectBits(const Trivex& actual, const Trivex& expected)
{
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        // Which NaN an operation yields can depend on the order of its operands, so its bits carry
        // no meaning here.
        if (std::isnan(actual[axis]) && std::isnan(expected[axis]))
            continue;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual[axis]), std::bit_cast<std::uint64_t>(expected[axis]))
            << actual[axis] << " against " << expected[axis];
    }
}

// The plain sums the double path must repeat: the weights on doubles, summed from zero.
template <void (*Weights)(const double&, const double&, double (&)[10])>
Trivex PlainSum(const CubicBezSurf& patch, double u, double v)
{
    // The weight function is a template argument, so one body gives the point and the five
    // derivatives, depending on which weights fill c.
    double c[10];
    Weights(u, v, c);
    return WeightedSum(patch.controlPoints, c);
}

// The name is more than a label: the bit test recognises the patch that is not finite by it, so
// renaming that row changes what is expected.
struct EvaluationPatch {
    const char* name;
    CubicBezSurf patch;
};

CubicBezSurf PatchOf(const Trivex (&control)[10])
{
    return CubicBezSurf(true, control, false);
}

std::vector<EvaluationPatch> EvaluationPatches()
{
    const double negativeZero = -0.0;
    const double infinity = std::numeric_limits<double>::infinity();
    // Flat in the plane z = -0: every z term is -0, and only the sum's zero start makes it +0.
    const Trivex flat[10] = {{0, 1, negativeZero},         {0, 2.0 / 3, negativeZero}, {1.0 / 3, 2.0 / 3, negativeZero},
                             {0, 1.0 / 3, negativeZero},   {1.0 / 3, 1.0 / 3, negativeZero},
                             {2.0 / 3, 1.0 / 3, negativeZero}, {0, 0, negativeZero}, {1.0 / 3, 0, negativeZero},
                             {2.0 / 3, 0, negativeZero},   {1, 0, negativeZero}};
    // Far from the origin with mixed scales, so that rounding differs term by term.
    Trivex offset[10];
    for (int k = 0; k < 10; ++k)
        offset[k] = CurvedPatch().controlPoints[k] * 3.7e3 + Trivex(1.0e6 / 3.0, -2.5e5, 7.1e-3 * k);
    Trivex infinite[10];
    for (int k = 0; k < 10; ++k)
        infinite[k] = CurvedPatch().controlPoints[k];
    // The weight of point 9 is u³, and zero times infinity is NaN. At u = 0 a sum that skipped
    // this term would come out finite, so the patch shows whether zero-weight terms are kept.
    infinite[9].y = infinity;
    // Below the normal range, where many products round to ±0.
    Trivex tiny[10];
    for (int k = 0; k < 10; ++k)
        tiny[k] = CurvedPatch().controlPoints[k] * 1e-310;
    return {{"curved", CurvedPatch()},   {"paraboloid", Paraboloid()},        {"flat at -0", PatchOf(flat)},
            {"offset", PatchOf(offset)}, {"infinite point", PatchOf(infinite)}, {"tiny", PatchOf(tiny)}};
}

// Some of the entries sit at the limit of rounding: 1e-17 is too small to change 1 - u yet still
// gives non-zero weights, and 0.6 with 0.4000000000000001 puts w just below zero.
struct EvaluationAt {
    double u, v;
};
// Inside, the corners and edges (where weights vanish), just off the edges, and outside.
const EvaluationAt kEvaluationPoints[] = {
    {0.333333, 0.333333}, {0.2, 0.7},    {0.0, 0.0},      {1.0, 0.0},    {0.0, 1.0},
    {0.5, 0.0},           {0.0, 0.5},    {0.5, 0.5},      {1e-17, 0.4},  {0.4, -1e-17},
    {0.6, 0.4000000000000001}, {-0.3, 0.2}, {1.4, -0.6},  {2.5, 3.0},    {-0.0, -0.0},
    {0.1234567890123, 0.8765432109876}};

} // namespace

TEST(CubicBezSurf, DoubleSumsRepeatThePlainFormulasBitForBit)
{
    for (const EvaluationPatch& row : EvaluationPatches()) {
        SCOPED_TRACE(row.name);
        const CubicBezSurf& patch = row.patch;
        for (const EvaluationAt& at : kEvaluationPoints) {
            SCOPED_TRACE(testing::Message() << "u " << at.u << " v " << at.v);
            const double u = at.u, v = at.v;
            // These plain sums are the reference for the routes below: the point alone,
            // derivatives in pairs and triples, and the five derivatives together. A route may
            // share work between the sums, but not in a way that changes the rounding of one of
            // them.
            const Trivex point = PlainSum<PatchWeights<double>>(patch, u, v);
            const Trivex su = PlainSum<PatchUWeights<double>>(patch, u, v);
            const Trivex sv = PlainSum<PatchVWeights<double>>(patch, u, v);
            const Trivex suu = PlainSum<PatchUUWeights<double>>(patch, u, v);
            const Trivex suv = PlainSum<PatchUVWeights<double>>(patch, u, v);
            const Trivex svv = PlainSum<PatchVVWeights<double>>(patch, u, v);

            ExpectBits(PatchPoint(patch.controlPoints, u, v), point);
            ExpectBits(patch.Evaluate(u, v), point);
            Trivex first[2], second[3];
            PatchFirstDerivatives(patch.controlPoints, u, v, first[0], first[1]);
            ExpectBits(first[0], su);
            ExpectBits(first[1], sv);
            PatchSecondDerivatives(patch.controlPoints, u, v, second[0], second[1], second[2]);
            ExpectBits(second[0], suu);
            ExpectBits(second[1], suv);
            ExpectBits(second[2], svv);
            Trivex all[5];
            PatchDerivatives(patch.controlPoints, u, v, all[0], all[1], all[2], all[3], all[4]);
            ExpectBits(all[0], su);
            ExpectBits(all[1], sv);
            ExpectBits(all[2], suu);
            ExpectBits(all[3], suv);
            ExpectBits(all[4], svv);
            ExpectBits(patch.Normal(u, v), Cross(su, sv));
            // Without the zero-weight terms, for finite control points only.
            EXPECT_EQ(AllFinite(patch.controlPoints), std::string(row.name) != "infinite point");
            if (!AllFinite(patch.controlPoints))
                continue;
            Trivex finite[5];
            // Leaving out a term of zero weight changes nothing when the control point is finite:
            // the term is ±0, and adding that to a sum begun at +0 keeps the bits. With an
            // infinite point the term would be NaN, so the loop has moved on before this call.
            FinitePatchDerivatives(patch.controlPoints, u, v, finite[0], finite[1], finite[2], finite[3], finite[4]);
            for (int k = 0; k < 5; ++k)
                ExpectBits(finite[k], all[k]);
        }
    }
}

// Under one normal at both ends the edge rule turns the tangent at the start
// round for the end. Run from the other end, it makes that tangent itself:
// both runs must give the same points to the bit, the signs of zeros
// included, also on edges along an axis whose ends hold -0 coordinates.
TEST(CubicBezSurf, EdgeUnderOneNormalMirrorsToTheBit)
{
    struct EdgeCase {
        const char* name;
        Trivex a, b, normal;
    };
    // Edges along an axis are the delicate ones: -0 - (-0) is +0 in both directions, whereas a
    // tangent turned round by negation gets -0 there. A rule that merely negated could give
    // different zeros from the two ends.
    const EdgeCase cases[] = {
        {"slanted", {0.1, 0.7, 0.3}, {1.3, -0.2, 0.45}, {0.2, 0.1, 0.97}},
        {"in the plane z = 0", {0, 0, 0}, {1, 0.5, 0}, {0, 0, 1}},
        {"-0 across the edge", {-0.0, 1, -0.0}, {2, -0.0, -0.0}, {0, -0.0, 1}},
        {"along x, -0 in y", {1, -0.0, 0}, {3, -0.0, 0}, {-0.0, 0, 2}},
        {"along x from -0", {-0.0, -0.0, -0.0}, {3, -0.0, -0.0}, {-0.0, -0.0, 2}},
        {"along y", {-0.0, 1, -0.0}, {-0.0, 3, -0.0}, {0, 0, 1}},
        {"along z", {-0.0, -0.0, 1}, {-0.0, -0.0, 3}, {1, 0, 0}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Trivex nearA, nearB, backNearB, backNearA;
        InnerPointsFromNormals(c.a, c.normal, c.b, c.normal, nearA, nearB);
        // Swapping the ends swaps the outputs as well: the first one is the point near the start,
        // which here is b.
        InnerPointsFromNormals(c.b, c.normal, c.a, c.normal, backNearB, backNearA);
        ExpectBits(nearA, backNearA);
        ExpectBits(nearB, backNearB);
    }
}

// Flat facets made side by side, two in paired lanes or four in the wider
// lanes of processors with AVX, must give each facet's patch of the
// constructor from corner normals to the bit, whichever lane it takes; a
// facet whose corners hold a -0 coordinate, or whose edge has no tangent, is
// refused in its lane alone, made by that constructor, and leaves the other
// lanes' patches as they are.
TEST(CubicBezSurf, FlatPatchesInLanesMatchSinglePatchesToTheBit)
{
    struct Facet {
        const char* name;
        Trivex corners[3];
        bool made;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Facet facets[] = {
        {"slanted", {{0.1, 0.7, 0.3}, {1.3, -0.2, 0.45}, {0.6, 1.1, -0.2}}, true},
        {"in the plane z = 0", {{0, 0, 0}, {1, 0.5, 0}, {0.2, 1, 0}}, true},
        {"wide and flat", {{0, 0, 0}, {1e6, 1, 2}, {5e5, 3, -1}}, true},
        {"-0 at a corner", {{-0.0, 1, 0.5}, {2, 0.5, 0.25}, {1, 2, 0}}, false},
        {"two corners at one point", {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {1, 2, 3}}, false},
        {"NaN corner", {{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
    };
    constexpr int kFacets = sizeof(facets) / sizeof(facets[0]);
    // A refused facet may have no usable normal. It is passed on as it comes, to the lanes and to
    // the single constructor alike, so both work from the same input.
    const auto normalOf = [](const Facet& facet) {
        const Trivex* c = facet.corners;
        return (c[1] - c[0]).Cross(c[2] - c[0]).Normalized();
    };
    struct Width {
        int lanes;
        bool available;
    };
    // The processor is asked at run time, because AVX instructions cannot be executed on one that
    // lacks them. Two lanes are tested everywhere.
    const Width widths[] = {{2, true}, {4, __builtin_cpu_supports("avx") != 0}};
    for (const Width& width : widths) {
        SCOPED_TRACE(width.lanes);
        if (!width.available) {
            std::cout << "no AVX here: four lanes not tested\n";
            continue;
        }
        // The six facets give 36 pairs. For i = 5 and j = 4 the lanes hold facets 5, 4, 0 and 0,
        // so a facet can also sit beside itself.
        for (int i = 0; i < kFacets; ++i)
            for (int j = 0; j < kFacets; ++j) {
                // The first two lanes take every pair of facets; the other
                // two take every facet as well, in another order.
                const Facet* lanes[4] = {&facets[i], &facets[j], &facets[(i + 1) % kFacets],
                                         &facets[(j + 2) % kFacets]};
                std::string name = lanes[0]->name;
                for (int k = 1; k < width.lanes; ++k)
                    name += std::string(" beside ") + lanes[k]->name;
                SCOPED_TRACE(name);
                const Trivex* corners[4][3];
                Trivex normals[4];
                // Patches that held other points, flags and samples: every one
                // of them is replaced.
                CubicBezSurf patches[4];
                CubicBezSurf* targets[4];
                int expected = 0;
                for (int k = 0; k < 4; ++k) {
                    const Trivex* c = lanes[k]->corners;
                    for (int corner = 0; corner < 3; ++corner)
                        corners[k][corner] = &c[corner];
                    normals[k] = normalOf(*lanes[k]);
                    if (k % 2 == 0) patches[k] = CubicBezSurf(c[0], c[2], c[1], {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
                    patches[k].flags = k % 2 == 0 ? 5 : 64;
                    double u = 0.0, v = 0.0;
                    // The coarse search is called for its side effect: it leaves samples in the
                    // patch, so their absence at the end proves that they were discarded.
                    patches[k].CoarseParameters({0.2, 0.3, 0.4}, u, v);
                    ASSERT_TRUE(patches[k].samples);
                    targets[k] = &patches[k];
                    // Bit k stands for lane k: made, refused, made, refused gives 1 + 4 = 5. At
                    // width 2 the last two lanes are filled but stay out of the mask.
                    if (lanes[k]->made && k < width.lanes) expected |= 1 << k;
                }
                const int made = width.lanes == 2
                                     ? CubicBezSurf::MakeFlatPair(corners[0], normals[0], corners[1], normals[1],
                                                                  patches[0], patches[1])
                                     : CubicBezSurf::MakeFlatQuad(corners, normals, targets);
                EXPECT_EQ(made, expected);
                for (int k = 0; k < width.lanes; ++k) {
                    SCOPED_TRACE(k);
                    const Trivex* c = lanes[k]->corners;
                    const Trivex& n = normals[k];
                    // Refused lanes are compared too: a clear bit tells that the lane was handed
                    // to the constructor, not that its patch is missing.
                    const CubicBezSurf single(c[0], c[1], c[2], n, n, n);
                    for (int point = 0; point < 10; ++point) {
                        SCOPED_TRACE(point);
                        ExpectBits(patches[k].controlPoints[point], single.controlPoints[point]);
                    }
                    EXPECT_EQ(patches[k].flags, single.flags);
                    EXPECT_FALSE(patches[k].samples);
                }
            }
    }
}
