/*
 * Checks how BezierTrianglePatch turns a triangle's boundary, given as nine points or as corners
 * with normals, into a cubic patch. Nine-element arrays hold the three corners first, then two
 * points per edge, with edges running C0 to C1 to C2 and back to C0. Flat triangles with known
 * angles give exact distortion values, normals and patch flags. The last test goes the other way
 * and recovers the boundary control points of a curved patch from samples.
 */
#include "geometry/BezierTrianglePatch.h"

#include "GeometryTestUtil.h"

#include <cmath>
#include <utility>

using namespace ZTools;

namespace {

// Boundary points at the thirds of the straight edges of a triangle.
std::array<Trivex, 9> StraightBoundary(const Trivex& c0, const Trivex& c1, const Trivex& c2)
{
    // Edge e fills slots 3 + 2e and 4 + 2e from its start corner onwards. Edge 2 runs from C2 back
    // to C0, so slot 8 is the point next to C0.
    const Trivex c[3] = {c0, c1, c2};
    std::array<Trivex, 9> q;
    for (int edge = 0; edge < 3; ++edge) {
        const Trivex& a = c[edge];
        const Trivex& b = c[(edge + 1) % 3];
        q[edge] = a;
        q[3 + 2 * edge] = a + (b - a) / 3.0;
        q[4 + 2 * edge] = a + (b - a) * (2.0 / 3.0);
    }
    return q;
}

} // namespace

TEST(BezierTrianglePatch, FlatEquilateralTriangle)
{
    const Trivex corners[3] = {Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(1, std::sqrt(3.0), 0)};
    const Trivex normals[3] = {Trivex(0, 0, 1), Trivex(0, 0, 1), Trivex(0, 0, 1)};
    const Trivex pairs[6];
    const bool flags[3] = {false, false, false};

    Trivex control[9];
    BezierTrianglePatch::BoundaryFromNormals(corners, normals, pairs, flags, control);
    // All normals are perpendicular to the edges, so the cubic edges are straight and their
    // control points sit at the thirds.
    std::array<Trivex, 9> thirds = StraightBoundary(corners[0], corners[1], corners[2]);
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(k);
        ExpectNear(control[k], thirds[k], 1e-14);
    }
    // The expected value equals the ratio of the singular values of two equal edge vectors at 60
    // degrees: sqrt(1.5 / 0.5) = sqrt(3).
    EXPECT_NEAR(BezierTrianglePatch::CornerDistortion(corners, normals, pairs, flags),
                std::sqrt(3.0), 1e-12);

    CubicBezSurf patch = BezierTrianglePatch::Build(corners, normals, pairs, flags);
    EXPECT_EQ(patch.flags, 1u); // all edges tie: edge 0 counts as the shortest, case A
    for (auto [u, v] : {std::pair{0.2, 0.3}, std::pair{1.0 / 3, 1.0 / 3}})
        EXPECT_NEAR(patch.Evaluate(u, v).z, 0.0, 1e-14);
}

TEST(BezierTrianglePatch, RightTriangleAndItsFold)
{
    std::array<Trivex, 9> q = StraightBoundary(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0));
    // The same ratio would be 1 at the right angle; the 45 degree corners, with edges 1 and
    // sqrt(2), give (3 + sqrt(5)) / 2, about 2.618, so the worst corner decides.
    EXPECT_NEAR(BezierTrianglePatch::CornerDistortion(q), (3 + std::sqrt(5.0)) / 2, 1e-12);
    EXPECT_FALSE(BezierTrianglePatch::IsFolded(q));

    Trivex control[9];
    Trivex normals[3];
    BezierTrianglePatch::BoundaryFromPoints(q, control);
    BezierTrianglePatch::CornerNormals(control, normals);
    for (const Trivex& n : normals)
        ExpectNear(n, Trivex(0, 0, 1), 1e-14);

    // The cubics through the swapped points leave C0 towards (-2/3, 1) and (1, -2/3). Their cross
    // product has z = 4/9 - 1 = -5/9, so the normal at C0 turns over.
    std::swap(q[3], q[8]); // the two boundary points next to C0
    EXPECT_TRUE(BezierTrianglePatch::IsFolded(q));
    BezierTrianglePatch::BoundaryFromPoints(q, control);
    BezierTrianglePatch::CornerNormals(control, normals);
    EXPECT_LT(normals[0].z, 0.0);
}

struct ShortEdgeCase {
    const char* name;
    double shortLength;
    uint32_t flags;
};

TEST(BezierTrianglePatch, ShortEdgeSelectsCaseA)
{
    // Edge 1 (C1 to C2) is the short one.
    const ShortEdgeCase cases[] = {{"short", 0.05, 2}, {"very short", 1e-4, 64 + 2}};
    for (const ShortEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Trivex, 9> q =
            StraightBoundary(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(1, c.shortLength, 0));
        CubicBezSurf patch = BezierTrianglePatch::Build(q);
        EXPECT_EQ(patch.flags, c.flags);
        // The corners must arrive unchanged at patch control points 0, 6 and 9.
        ExpectSame(patch.controlPoints[0], q[0]);
        ExpectSame(patch.controlPoints[6], q[1]);
        ExpectSame(patch.controlPoints[9], q[2]);
        EXPECT_NEAR(patch.Evaluate(0.3, 0.3).z, 0.0, 1e-12);
    }
}

TEST(BezierTrianglePatch, ObtuseTriangleSelectsCaseB)
{
    // Edge lengths 1, 1 and 1.9: the angle opposite the longest edge is about 144 degrees.
    const double half = 0.95;
    const double height = std::sqrt(1 - half * half);
    const Trivex a(-half, 0, 0), b(half, 0, 0), apex(0, height, 0);
    // The same triangle with its corners rotated, so the long edge from a to b is edge 0, 1 and 2
    // in turn while the orientation stays the same. The expected bit moves with it: 8, 16, 32.
    const Trivex layouts[3][3] = {{a, b, apex}, {apex, a, b}, {b, apex, a}};
    for (int longest = 0; longest < 3; ++longest) {
        SCOPED_TRACE(longest);
        const Trivex* c = layouts[longest];
        std::array<Trivex, 9> q = StraightBoundary(c[0], c[1], c[2]);
        CubicBezSurf patch = BezierTrianglePatch::Build(q);
        EXPECT_EQ(patch.flags, 64u + (8u << longest));
        // A flat triangle stays flat and inside its plane's triangle.
        Trivex centre = patch.Evaluate(0.25, 0.25);
        EXPECT_NEAR(centre.z, 0.0, 1e-14);
        EXPECT_GT(centre.y, 0.0);
        EXPECT_LT(centre.y, height);
    }
}

TEST(BezierTrianglePatch, BoundaryFromPointsOfAnExistingPatch)
{
    const Trivex control[10] = {
        Trivex(0, 1, 0),      Trivex(0.05, 0.66, 0.2), Trivex(0.3, 0.7, 0.15),
        Trivex(-0.02, 0.33, 0.1), Trivex(0.35, 0.3, 0.4), Trivex(0.62, 0.36, 0.1),
        Trivex(0, 0, 0),      Trivex(0.33, -0.04, 0.2), Trivex(0.7, 0.02, 0.12),
        Trivex(1, 0, 0)};
    CubicBezSurf patch(true, control, false);
    Trivex q[9];
    for (int edge = 0; edge < 3; ++edge) {
        // Boundary edges run C0→C1→C2→C0, the patch edges of the same numbers.
        CubicBezCurve curve = patch.EdgeCurve(edge);
        q[edge] = curve.Evaluate(0.0);
        // Four points at parameters 0, 1/3, 2/3 and 1 fix a cubic, so its control points can be
        // recovered up to rounding. The point at 1 is the next edge's first.
        q[3 + 2 * edge] = curve.Evaluate(1.0 / 3.0);
        q[4 + 2 * edge] = curve.Evaluate(2.0 / 3.0);
    }
    Trivex k[9];
    BezierTrianglePatch::BoundaryFromPoints(q, k);
    // Maps the boundary order to the patch's rows of 1, 2, 3 and 4 control points. Edge 2, for
    // instance, goes from 9 through 5 and 2 to 0. Index 4, the interior point, is absent because
    // no edge depends on it.
    const int placement[9] = {0, 6, 9, 1, 3, 7, 8, 5, 2};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(k[i], control[placement[i]], 1e-13);
    }
}
