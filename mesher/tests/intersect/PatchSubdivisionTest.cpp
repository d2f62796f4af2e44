/*
 * Checks cubic Bezier triangle splitting and the Newton-style iterations that run on such patches,
 * by comparing results with values known in closed form. The splitting tests carry points of a
 * piece back to root parameters through its three corners and compare both evaluations, then count
 * how many pieces hold a sample point. The iteration tests place a point, line or curve so that
 * the answer is known beforehand, start some way off and expect convergence to it. The tests share
 * no state, since each builds its own patches and stacks from the fixtures.
 */
#include "mesher/intersect/BezierCurve.h"
#include "mesher/intersect/BezierSurface.h"
#include "mesher/intersect/PatchIterations.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;
using namespace BezierFixtures;

double Gap(const Trivex& a, const Trivex& b)
{
    return a.Distance(b);
}

// Root parameters of the point (u, v) of a piece with the given corners.
SurfParCrd ToRoot(const SurfParCrd (&corners)[3], double u, double v)
{
    // Corner 0 is reached at v = 1, corner 1 at u = v = 0 and corner 2 at u = 1. The third field
    // of the result is just 0.0, so callers may use only u and v.
    const double w = 1.0 - u - v;
    return {v * corners[0].u + w * corners[1].u + u * corners[2].u,
            v * corners[0].v + w * corners[1].v + u * corners[2].v, 0.0};
}

bool InsidePiece(const SurfParCrd (&k)[3], double u, double v)
{
    // Solve (u, v) = b0 K0 + b1 K1 + b2 K2 with b0 + b1 + b2 = 1.
    const double x1 = k[0].u - k[1].u, y1 = k[0].v - k[1].v;
    const double x2 = k[2].u - k[1].u, y2 = k[2].v - k[1].v;
    // Twice the signed area of the piece. Its sign cancels in the quotients below, so either
    // orientation works, but a piece of zero area would divide by zero.
    const double det = x1 * y2 - x2 * y1;
    const double b0 = ((u - k[1].u) * y2 - x2 * (v - k[1].v)) / det;
    const double b2 = (x1 * (v - k[1].v) - (u - k[1].u) * y1) / det;
    // The comparisons are strict, so a point on an edge shared by two pieces belongs to neither.
    return b0 > 0 && b2 > 0 && b0 + b2 < 1;
}

TEST(PatchSubdivision, SubPatchOfTheWholeTriangleIsTheParent)
{
    const CubicBezSurf dome = DomePatch(0.8);
    // In the corner order of ToRoot these three map (u, v) to itself, which is why the control
    // points must come back unchanged.
    const SurfParCrd whole[3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    const CubicBezSurf copy = BezierSurface::SubPatch(dome, whole);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(Gap(copy.controlPoints[k], dome.controlPoints[k]), 1e-14);
    }
    // Any sub-triangle: the piece's points are the parent's.
    const SurfParCrd part[3] = {{0.1, 0.7, 0.2}, {0.2, 0.1, 0.7}, {0.6, 0.3, 0.1}};
    const CubicBezSurf piece = BezierSurface::SubPatch(dome, part);
    for (double u : {0.0, 0.2, 0.5}) {
        for (double v : {0.0, 0.3, 0.5}) {
            // For u = 0.5, v = 0.3 the weight w is 0.2, giving the root point (0.37, 0.38).
            const SurfParCrd root = ToRoot(part, u, v);
            EXPECT_LT(Gap(piece.Evaluate(u, v), dome.Evaluate(root.u, root.v)), 1e-14);
        }
    }
}

TEST(PatchSubdivision, SplitTopChildrenReproduceAndTileTheParent)
{
    const CubicBezSurf dome = DomePatch(0.8);
    List<BezierSurface::StackItem> stack;
    stack.Append(BezierSurface::RootItem(dome));
    // Distinct values let the checks below detect an end that was swapped or not handed down to
    // children and grandchildren.
    stack[0].segmentStart = Trivex(1, 2, 3);
    stack[0].segmentEnd = Trivex(4, 5, 6);
    int counter = 1;
    BezierSurface::SplitTop(stack, counter);
    ASSERT_EQ(stack.Count(), 4);
    // Split the last child again: corners compose with a parent that is not the root.
    BezierSurface::SplitTop(stack, counter);
    // A split replaces the last item by four, so the count grows by three: 1, 4, 7.
    ASSERT_EQ(stack.Count(), 7);
    EXPECT_EQ(counter, 9);
    // The first split hands out labels 1 to 4. Item 4 is on top, so the second split consumes it
    // and adds 5 to 8, leaving the counter at 9.
    const int labels[7] = {1, 2, 3, 5, 6, 7, 8};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(stack[c].label, labels[c]);
    EXPECT_EQ(stack[2].flag, 0);
    EXPECT_EQ(stack[6].flag, 1);

    for (int c = 0; c < stack.Count(); ++c) {
        SCOPED_TRACE(c);
        const BezierSurface::StackItem& item = stack[c];
        EXPECT_EQ(item.segmentStart, Trivex(1, 2, 3));
        EXPECT_EQ(item.segmentEnd, Trivex(4, 5, 6));
        // ToRoot never reads a corner's w, so only this check covers it.
        for (const SurfParCrd& corner : item.corners)
            EXPECT_NEAR(corner.u + corner.v + corner.w, 1.0, 1e-15);
        for (double u : {0.0, 0.25, 1.0 / 3, 0.6, 1.0}) {
            // The pair u = 1, v = 0.3 lies outside the triangle, with w = -0.3. The match must
            // hold there too, because both sides are the same polynomial.
            for (double v : {0.0, 0.3, 1.0 - u}) {
                const SurfParCrd root = ToRoot(item.corners, u, v);
                EXPECT_LT(Gap(item.patch.Evaluate(u, v), dome.Evaluate(root.u, root.v)), 1e-14);
            }
        }
    }
    // The first three children and the four grandchildren tile the root triangle.
    SeededReals random(5u);
    for (int n = 0; n < 200; ++n) {
        const double a = random.Next(), b = random.Next();
        // Folds the unit square onto the triangle: a = 0.8, b = 0.7 becomes u = 0.2, v = 0.3.
        const double u = a + b > 1 ? 1 - a : a, v = a + b > 1 ? 1 - b : b;
        int holders = 0;
        for (const BezierSurface::StackItem& item : stack)
            holders += InsidePiece(item.corners, u, v) ? 1 : 0;
        EXPECT_EQ(holders, 1) << u << " " << v;
    }
}

TEST(PatchSubdivision, ChildrenOfAFlatPatchStayInItsPlane)
{
    const Trivex normal = Trivex(1, 2, 2) / 3.0;
    // The last two arguments are spanning directions, not points: both have a zero dot product
    // with (1, 2, 2). With the unit normal, the dot product below is a distance from the plane.
    const CubicBezSurf flat = FlatPatch(Trivex(1, 0, 0), Trivex(2, -1, 0), Trivex(0, -1, 1));
    List<BezierSurface::StackItem> stack;
    stack.Append(BezierSurface::RootItem(flat));
    int counter = 1;
    BezierSurface::SplitTop(stack, counter);
    for (const BezierSurface::StackItem& item : stack)
        for (const Trivex& p : item.patch.controlPoints)
            EXPECT_NEAR(normal.Dot(p - Trivex(1, 0, 0)), 0.0, 1e-14);
}

TEST(PatchIterations, Invert3x3)
{
    const double cases[][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}},
        {{0, 3, 1}, {4, 0, 2}, {1, 5, 0}},
    };
    // For the third matrix, -3 * (0 - 2) + 1 * (20 - 0) = 26. Its zero diagonal also rules out an
    // inversion that divides by diagonal entries unpivoted.
    const double determinants[] = {1, 4, 26};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        double inverse[3][3];
        EXPECT_NEAR(Invert3x3(cases[c], inverse), determinants[c], 1e-12);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += cases[c][i][k] * inverse[k][j];
                EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-14);
            }
    }
    const double singular[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 1, 1}};
    double inverse[3][3];
    EXPECT_EQ(Invert3x3(singular, inverse), 0.0);
    // The cofactor here is 1 * 1 - 3 * 0 = 1, so a zero shows that the output was cleared and not
    // left as an undivided cofactor.
    EXPECT_EQ(inverse[1][1], 0.0);
}

TEST(PatchIterations, ProjectPointOnPatch)
{
    const CubicBezSurf dome = DomePatch(0.8);
    // On the patch: the first iteration stops where it started.
    const Trivex on = dome.Evaluate(0.3, 0.2);
    const PatchPoint same = ProjectPointOnPatch(dome, on, {0.3, 0.2, 0.5}, 1e-12, 1e-14);
    EXPECT_EQ(same.parameters.u, 0.3);
    EXPECT_EQ(same.parameters.v, 0.2);
    // Off the patch along its normal: the foot, from a start some way off.
    Trivex su, sv, diagonal;
    dome.Derivatives(0.3, 0.2, su, sv, diagonal);
    const Trivex p = on + su.Cross(sv).Normalized() * 0.05;
    const PatchPoint foot = ProjectPointOnPatch(dome, p, {0.2, 0.3, 0.5}, 1e-12, 1e-14);
    EXPECT_NEAR(foot.parameters.u, 0.3, 1e-10);
    EXPECT_NEAR(foot.parameters.v, 0.2, 1e-10);
    EXPECT_NEAR(foot.parameters.w, 0.5, 1e-10);
    // The returned point must belong to the final parameters, not to the iterate before them.
    EXPECT_EQ(foot.point, dome.Evaluate(foot.parameters.u, foot.parameters.v));
}

TEST(PatchIterations, CurveAndLineAgainstPatch)
{
    const CubicBezSurf dome = DomePatch(0.8);
    const Trivex target = dome.Evaluate(0.3, 0.2);
    // A vertical line through the dome point.
    const BezierCurve vertical(Trivex(0.3, 0.2, -1), Trivex(0.3, 0.2, 0), Trivex(0.3, 0.2, 1),
                               Trivex(0.3, 0.2, 2), false);
    // The control heights -1, 0, 1, 2 are evenly spaced, so z(t) = 3t - 1, which is solved here
    // for t.
    const double tRoot = (target.z + 1) / 3;
    const PatchCurveParameters root =
        CurvePatchRoot(vertical, dome, 0.5, {0.25, 0.25, 0.5}, 1e-13, 1e-15);
    EXPECT_NEAR(root.parameters.u, 0.3, 1e-12);
    EXPECT_NEAR(root.parameters.v, 0.2, 1e-12);
    EXPECT_NEAR(root.t, tRoot, 1e-12);
    // The curve meets the patch, so the smallest distance is zero and the minimiser must land on
    // the same root.
    const PatchCurveParameters closest =
        CurvePatchClosest(vertical, dome, 0.5, {0.25, 0.25, 0.5}, 1e-13, 1e-15);
    EXPECT_NEAR(closest.parameters.u, 0.3, 1e-10);
    EXPECT_NEAR(closest.t, tRoot, 1e-10);

    const LinePatchPoint line =
        LinePatchRoot(Trivex(0.3, 0.2, -1), Trivex(0, 0, 1), dome, 0.5, {0.25, 0.25, 0.5}, 1e-15);
    // The direction has unit length and starts at z = -1, so c is the height climbed, three times
    // the curve's t.
    EXPECT_NEAR(line.c, target.z + 1, 1e-12);
    EXPECT_NEAR(line.parameters.w, 0.5, 1e-12);
    EXPECT_EQ(line.point, dome.Evaluate(line.parameters.u, line.parameters.v));

    // A line crossing a plane patch at a right angle: one Newton step is exact.
    const CubicBezSurf flat = FlatPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0));
    const PatchCurveParameters straight =
        CurvePatchRoot(vertical, flat, 0.9, {0.1, 0.1, 0.8}, 1e-13, 1e-15);
    EXPECT_NEAR(straight.t, 1.0 / 3, 1e-14);

    // A curve tangent to the plane patch: the singular Jacobian ends the iteration.
    const BezierCurve tangent(Trivex(0, 0.5, 0.2), Trivex(0.3, 0.5, -0.1), Trivex(0.6, 0.5, -0.1),
                              Trivex(0.9, 0.5, 0.2), false);
    const PatchCurveParameters grazing =
        CurvePatchRoot(tangent, flat, 0.5, {0.45, 0.5, 0.05}, 1e-13, 1e-15);
    // Only finiteness is required, as dividing by a zero determinant would give infinity or NaN.
    EXPECT_TRUE(std::isfinite(grazing.t) && std::isfinite(grazing.parameters.u));

    // Closest points of an arc above a plane patch: its lowest point over the patch.
    // C(t) = (t, 0.3, 1 + (t - 0.4)^2) through its points at the thirds.
    auto arc = [](double t) { return Trivex(t, 0.3, 1 + (t - 0.4) * (t - 0.4)); };
    // The arc is quadratic, so the cubic through four of its points reproduces it exactly and the
    // minimum stays at t = 0.4, at height 1 above (0.4, 0.3).
    const BezierCurve above(arc(0), arc(1.0 / 3), arc(2.0 / 3), arc(1), true);
    const PatchCurveParameters lowest =
        CurvePatchClosest(above, flat, 0.7, {0.5, 0.5, 0.0}, 1e-13, 1e-15);
    EXPECT_NEAR(lowest.t, 0.4, 1e-12);
    EXPECT_NEAR(lowest.parameters.u, 0.4, 1e-12);
    EXPECT_NEAR(lowest.parameters.v, 0.3, 1e-12);
}

} // namespace
} // namespace Msh3D
