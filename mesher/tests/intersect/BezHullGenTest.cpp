/*
 * Checks the convex hulls that BezHullGen builds from Bezier control nets, ten points for a patch
 * and four for a curve. A net goes through GenerateFromPatch or GenerateFromCurve, which settles
 * kind and tolerance, and then BuildHull fills a BezHull that the tests inspect. Kind 0 is a
 * segment without face planes, kind 1 a single flat polygon and kind 2 a closed solid. Expected
 * results are either written by hand for small nets or, for seeded random nets, found by brute
 * force with SameSide, without using the generator.
 */
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Msh3D {
namespace {

using ZTools::List;
using ZTools::Trivex;
using BezierFixtures::SeededReals;

// The kind handed out is the generator's own, read after the net is classified and before
// BuildHull runs. Pass null when only the hull matters.
BezHull HullOfPatch(const Trivex (&points)[10], int* kindOut = nullptr)
{
    BezHullGen generator;
    generator.GenerateFromPatch(points);
    if (kindOut != nullptr)
        *kindOut = generator.kind;
    BezHull hull;
    generator.BuildHull(hull, 7);
    return hull;
}

// The tolerance comes from the generator, not from the hull, so a caller can discard the returned
// hull and check the tolerance alone.
BezHull HullOfCurve(const Trivex (&points)[4], double* toleranceOut = nullptr)
{
    BezHullGen generator;
    generator.GenerateFromCurve(points);
    if (toleranceOut != nullptr)
        *toleranceOut = generator.tolerance;
    BezHull hull;
    generator.BuildHull(hull, 3);
    return hull;
}

// Points within tol of the plane count for neither side, so the points that define the plane
// cannot spoil the answer through rounding. The distance is scaled by the length of the normal,
// and so is the effective tol when the normal is not a unit vector. An empty list gives true.
bool SameSide(const Trivex& normal, double offset, const List<Trivex>& points, double tol)
{
    bool above = false, below = false;
    for (const Trivex& p : points) {
        const double d = normal.Dot(p) + offset;
        above = above || d > tol;
        below = below || d < -tol;
    }
    return !(above && below);
}

// Indices of the extreme points of a point set in general position, by brute
// force: the points on some plane through three of them with all others on one side.
List<int> ExtremePoints(const List<Trivex>& points)
{
    const int n = points.Count();
    List<bool> extreme;
    for (int i = 0; i < n; ++i)
        extreme.Append(false);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const Trivex normal =
                    (points[j] - points[i]).Cross(points[k] - points[i]).Normalized();
                // Three collinear points span no plane. With a zero normal every distance would be
                // 0, SameSide would hold, and all three points would wrongly be marked extreme.
                if (normal.LengthSquared() == 0.0)
                    continue;
                if (SameSide(normal, -normal.Dot(points[i]), points, 1e-12))
                    extreme[i] = extreme[j] = extreme[k] = true;
            }
    List<int> result;
    for (int i = 0; i < n; ++i)
        if (extreme[i])
            result.Append(i);
    return result;
}

// Compares with == instead of a distance, because hull vertices are expected to be input points
// carried over and not recomputed.
bool HasVertex(const BezHull& hull, const Trivex& p)
{
    for (const Trivex& v : hull.vertices)
        if (v == p)
            return true;
    return false;
}

// Every face of a generator: a closed ring whose half-edges have consistent opposites.
void ExpectConsistentRings(const BezHullGen& generator)
{
    for (const auto& entry : generator.faces) {
        const BezHullGen::Face* face = entry.value;
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_EQ(face->status, BezHullGen::Visible);
        const BezHullGen::HalfEdge* h = face->he0;
        int count = 0;
        do {
            ASSERT_EQ(h->face, face);
            ASSERT_NE(h->opposite, nullptr);
            EXPECT_EQ(h->opposite->opposite, h);
            // A half-edge runs from its predecessor's head to its own head. Its opposite runs the
            // other way along the same edge, so it has to end where this one starts.
            EXPECT_EQ(h->opposite->head, h->prev->head);
            // The neighbour must still be registered under its id, which catches a link to a face
            // that has been dropped from the generator.
            EXPECT_TRUE(generator.faces.Contains(h->opposite->face->id));
            h = h->next;
        } while (h != face->he0 && ++count < 64);
    }
}

TEST(BezHullGen, CurveNetsByKind)
{
    double tolerance = 0.0;
    // Collinear within 2e-5 of the chord: the chord, thick by P1's distance ...
    {
        const Trivex points[4] = {{0, 0, 0}, {1, 1e-7, 0}, {2, 0, 0}, {3, 0, 0}};
        const BezHull hull = HullOfCurve(points, &tolerance);
        EXPECT_EQ(hull.kind, 0);
        EXPECT_NEAR(tolerance, 1e-7, 1e-20);
        ASSERT_EQ(hull.vertices.Count(), 2);
        EXPECT_EQ(hull.vertices[0], points[0]);
        EXPECT_EQ(hull.vertices[1], points[3]);
        ASSERT_EQ(hull.edges.Count(), 1);
        EXPECT_EQ(hull.edges[0].second, 1);
        EXPECT_EQ(hull.planes.Count(), 0);
    }
    // ... or by P2's when P1 lies exactly on it.
    {
        const Trivex points[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 3e-7}, {3, 0, 0}};
        HullOfCurve(points, &tolerance);
        EXPECT_NEAR(tolerance, 3e-7, 1e-20);
    }
    // A planar S: one polygon of all four points.
    {
        // P1 lies above the chord and P2 below it, so neither falls inside a triangle of the
        // others and all four stay as corners.
        const Trivex points[4] = {{0, 0, 0}, {1, 1, 0}, {2, -1, 0}, {3, 0, 0}};
        const BezHull hull = HullOfCurve(points);
        EXPECT_EQ(hull.kind, 1);
        ASSERT_EQ(hull.planes.Count(), 1);
        EXPECT_EQ(hull.vertices.Count(), 4);
        EXPECT_EQ(int(hull.FaceSides(0).size()), 4);
        // Only the axis is fixed here. The polygon may face up or down, hence the absolute value.
        EXPECT_NEAR(std::abs(hull.planes[0].normal.z), 1.0, 1e-12);
    }
    // A planar arc whose P2 lies inside the triangle P0 P1 P3: a triangle.
    {
        // At x = 2 the edge from P1 (1, 2) to P3 (3, 0) is at y = 1, and P2 is at 0.5, below that
        // edge and above the chord.
        const Trivex points[4] = {{0, 0, 0}, {1, 2, 0}, {2, 0.5, 0}, {3, 0, 0}};
        const BezHull hull = HullOfCurve(points);
        EXPECT_EQ(hull.kind, 1);
        EXPECT_EQ(hull.vertices.Count(), 3);
    }
    // Twisted: a tetrahedron of four outward triangles.
    {
        const Trivex points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
        const BezHull hull = HullOfCurve(points);
        EXPECT_EQ(hull.kind, 2);
        ASSERT_EQ(hull.planes.Count(), 4);
        for (int f = 0; f < hull.planes.Count(); ++f)
            EXPECT_EQ(int(hull.FaceSides(f).size()), 3);
        EXPECT_EQ(hull.edges.Count(), 6);
        // Distances are negative on the inner side of a plane, so a negative value at the centroid
        // shows that the normal points outward.
        for (const BezHull::Plane& plane : hull.planes)
            EXPECT_LT(plane.Distance(hull.centroid), 0.0);
    }
}

TEST(BezHullGen, SeededPatchNetsGiveTheirConvexHulls)
{
    SeededReals random(20261217u);
    for (int net = 0; net < 1000; ++net) {
        SCOPED_TRACE(net);
        Trivex points[10];
        List<Trivex> pointList;
        for (Trivex& p : points) {
            p = random.NextPoint();
            pointList.Append(p);
        }
        BezHullGen generator;
        generator.GenerateFromPatch(points);
        ASSERT_EQ(generator.kind, 2);
        ExpectConsistentRings(generator);
        BezHull hull;
        generator.BuildHull(hull, 0);

        for (const BezHull::Plane& plane : hull.planes)
            for (const Trivex& p : points)
                ASSERT_LE(plane.Distance(p), hull.tolerance);
        // Matching counts together with every extreme point being found means that the hull
        // neither misses a corner nor keeps a point from the interior.
        const List<int> extreme = ExtremePoints(pointList);
        EXPECT_EQ(hull.vertices.Count(), extreme.Count());
        for (int i : extreme)
            EXPECT_TRUE(HasVertex(hull, points[i])) << "extreme point " << i;
        // Euler's formula for a closed convex solid, V - E + F = 2; a tetrahedron gives 4 - 6 + 4.
        // It fails if an edge is listed once for each of its two faces.
        EXPECT_EQ(hull.vertices.Count() - hull.edges.Count() + hull.planes.Count(), 2);
        // Side planes bound each face: its own vertices lie on or inside them.
        for (int f = 0; f < hull.planes.Count(); ++f)
            for (const BezHull::Plane& side : hull.FaceSides(f))
                EXPECT_LE(side.Distance(hull.planes[f].point), 0.0);
    }
}

TEST(BezHullGen, FlatNetGivesItsPlanarHull)
{
    SeededReals random(77u);
    for (int net = 0; net < 50; ++net) {
        SCOPED_TRACE(net);
        // Ten points of the plane through (1, 2, 3) spanned by a and b.
        const Trivex origin(1, 2, 3), a(0.6, 0.8, 0.0), b(0.0, 0.0, 1.0);
        Trivex points[10];
        List<Trivex> inPlane;
        for (Trivex& p : points) {
            const double s = 2 * random.Next() - 1, t = 2 * random.Next() - 1;
            p = origin + a * s + b * t;
            inPlane.Append(Trivex(s, t, 0));
        }
        int kind = -1;
        const BezHull hull = HullOfPatch(points, &kind);
        ASSERT_EQ(kind, 1);
        ASSERT_EQ(hull.planes.Count(), 1);
        // a x b is the unit vector (0.8, -0.6, 0), so the dot product is 1 or -1 depending on
        // which way the polygon faces.
        EXPECT_NEAR(std::abs(hull.planes[0].normal.Dot(a.Cross(b))), 1.0, 1e-9);
        // Extreme points of the 2D set: the ends of the edges with all points on one side.
        List<int> extreme;
        for (int i = 0; i < 10; ++i) {
            bool isExtreme = false;
            for (int j = 0; j < 10 && !isExtreme; ++j) {
                if (j == i)
                    continue;
                const Trivex edge = inPlane[j] - inPlane[i];
                // The edge turned by a quarter: (2, 0) becomes (0, 2). It keeps the edge's length,
                // which is harmless because only the signs of the distances matter beyond the tiny
                // tolerance.
                const Trivex normal(-edge.y, edge.x, 0);
                isExtreme = SameSide(normal, -normal.Dot(inPlane[i]), inPlane, 1e-12);
            }
            if (isExtreme)
                extreme.Append(i);
        }
        EXPECT_EQ(hull.vertices.Count(), extreme.Count());
        EXPECT_EQ(int(hull.FaceSides(0).size()), extreme.Count());
        for (int i : extreme)
            EXPECT_TRUE(HasVertex(hull, points[i])) << "extreme point " << i;
        // Side planes face away from the polygon, so no net point may lie beyond one, apart from
        // rounding.
        for (const BezHull::Plane& side : hull.FaceSides(0))
            for (const Trivex& p : points)
                EXPECT_LE(side.Distance(p), 1e-12);
    }
}

TEST(BezHullGen, CubeCornerNetGivesSixQuads)
{
    // Eight of the points are the corners of the unit cube; those at index 4 and 8 lie inside and
    // must vanish from the hull. Each face has four coplanar corners, which have to end up as one
    // quad: left as triangles, the hull would have 12 faces and 18 edges.
    const Trivex points[10] = {{0, 0, 0}, {1, 1, 0}, {0, 0, 1},      {1, 0, 1},     {0.5, 0.5, 0.5},
                               {0, 1, 1}, {1, 0, 0}, {1, 1, 1},      {0.3, 0.6, 0.4}, {0, 1, 0}};
    int kind = -1;
    const BezHull hull = HullOfPatch(points, &kind);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(hull.vertices.Count(), 8);
    EXPECT_EQ(hull.edges.Count(), 12);
    ASSERT_EQ(hull.planes.Count(), 6);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(int(hull.FaceSides(f).size()), 4);
        const Trivex& n = hull.planes[f].normal;
        // For a unit normal this sum is 1 only along an axis; a tilted one such as (0.6, 0.8, 0)
        // gives 1.4.
        EXPECT_NEAR(std::abs(n.x) + std::abs(n.y) + std::abs(n.z), 1.0, 1e-12);
        EXPECT_LT(hull.planes[f].Distance(Trivex(0.5, 0.5, 0.5)), 0.0);
    }
    // The centroid must not be weighted by the inner points: the mean of all ten net points has x
    // = 0.48.
    EXPECT_NEAR(hull.centroid.Distance(Trivex(0.5, 0.5, 0.5)), 0.0, 1e-15);
}

TEST(BezHullGen, DegenerateCornerTriangleFallsBackToPlanar)
{
    using namespace BezierFixtures;
    ZTools::CubicBezSurf patch = FlatPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0));
    // Two net points now coincide, but the net still lies in one plane and is not collinear, so
    // the kind has to be 1.
    patch.controlPoints[6] = patch.controlPoints[0];
    Trivex points[10];
    for (int k = 0; k < 10; ++k)
        points[k] = patch.controlPoints[k];
    int kind = -1;
    HullOfPatch(points, &kind);
    EXPECT_EQ(kind, 1);
}

TEST(BezHullGen, PointWithinToleranceOfTheHullIsNotAVertex)
{
    // A unit square net, one edge point pushed out by less than the tolerance.
    using namespace BezierFixtures;
    const ZTools::CubicBezSurf patch = FlatPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0));
    Trivex points[10];
    for (int k = 0; k < 10; ++k)
        points[k] = patch.controlPoints[k];
    // For this unit triangle the tolerance is about 1.4e-9, so a push of 1e-10 is absorbed and the
    // three corners remain. The push of 1e-3 below exceeds it and adds a fourth vertex. Both moves
    // stay in the plane z = 0, so the hull stays flat.
    points[7].y = -1e-10; // the tolerance is 1e-9 times the corner box diagonal
    const BezHull hull = HullOfPatch(points);
    EXPECT_EQ(hull.kind, 1);
    EXPECT_EQ(hull.vertices.Count(), 3);
    points[7].y = -1e-3;
    EXPECT_EQ(HullOfPatch(points).vertices.Count(), 4);
}

} // namespace
} // namespace Msh3D
