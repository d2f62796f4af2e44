/*
 * Fills a finder's cavity points and planes by hand, runs the kernel search or one clipping step,
 * and compares the resulting polyhedron with shapes simple enough to work out on paper. Points and
 * planes have to be set before FindKernel, which leaves its result in the finder as faces of point
 * ids. The clipping test passes polyhedra directly instead, and its two cuts share the finder's
 * vertex counter, so their order matters.
 */
#include "mesher/generate/KernelFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Msh3D::KernelFinder;
using ZTools::Trivex;

// The corner tetrahedron of the unit cube with planes that face inwards.
void FillCornerTetrahedron(KernelFinder& finder)
{
    const Trivex corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        finder.cavityPoints.Set(i + 1, corners[i]);
    // A plane is a normal and an offset, and keeps the points where normal.Dot(p) + offset >= 0.
    // Here the offset is 1/sqrt(3): the origin gives about 0.577, and the corner (1, 0, 0) gives
    // 0.
    const Trivex slanted = Trivex(-1, -1, -1).Normalized();
    finder.cavityPlanes.Set(1, {{1, 0, 0}, 0.0});
    finder.cavityPlanes.Set(2, {{0, 1, 0}, 0.0});
    finder.cavityPlanes.Set(3, {{0, 0, 1}, 0.0});
    finder.cavityPlanes.Set(4, {slanted, -slanted.Dot(Trivex(1, 0, 0))});
}

TEST(KernelFinder, ConvexCavityIsItsOwnKernel)
{
    KernelFinder finder;
    FillCornerTetrahedron(finder);
    ASSERT_TRUE(finder.FindKernel());
    EXPECT_EQ(finder.kernelFaces.Count(), 4);
    const Trivex corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Checked both ways: each kernel point must lie on a corner, and each corner must be met, so
    // neither a stray nor a missing vertex passes.
    std::vector<bool> matched(4, false);
    for (const Trivex& p : finder.KernelPoints()) {
        bool near = false;
        for (int i = 0; i < 4; ++i)
            if ((p - corners[i]).Length() < 1e-12) {
                matched[i] = true;
                near = true;
            }
        EXPECT_TRUE(near) << p.x << ' ' << p.y << ' ' << p.z;
    }
    EXPECT_EQ(matched, std::vector<bool>(4, true));
    // Every kernel face runs counter-clockwise about its inward normal: the
    // kernel's centre lies on the inner side of each.
    const Trivex centre(0.25, 0.25, 0.25);
    for (const KernelFinder::Face& face : finder.kernelFaces) {
        // Stops the test before face[2] is read from a shorter face.
        ASSERT_GE(face.Count(), 3);
        const Trivex& a = finder.kernelPoints.Get(face[0]);
        const Trivex& b = finder.kernelPoints.Get(face[1]);
        const Trivex& c = finder.kernelPoints.Get(face[2]);
        EXPECT_GT((b - a).Cross(c - a).Dot(centre - a), 0.0);
    }
}

TEST(KernelFinder, CavitiesWithoutKernel)
{
    struct Case {
        const char* why;
        bool withPoints;
        KernelFinder::Plane planes[2];
        int planeCount;
    };
    // The points span x from 0 to 1. The first plane needs x >= 5; the pair needs x >= 0.6 and x
    // <= 0.4, though either alone would leave part of the span.
    const Case table[] = {
        {"everything on the removed side", true, {{{1, 0, 0}, -5.0}, {}}, 1},
        {"two planes looking apart", true, {{{1, 0, 0}, -0.6}, {{-1, 0, 0}, 0.4}}, 2},
        {"no cavity points", false, {{{1, 0, 0}, 0.0}, {}}, 1},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.why);
        KernelFinder finder;
        if (row.withPoints) {
            finder.cavityPoints.Set(1, {0, 0, 0});
            finder.cavityPoints.Set(2, {1, 1, 1});
        }
        for (int i = 0; i < row.planeCount; ++i)
            finder.cavityPlanes.Set(i + 1, row.planes[i]);
        EXPECT_FALSE(finder.FindKernel());
        EXPECT_EQ(finder.kernelFaces.Count(), 0);
    }
}

TEST(KernelFinder, ClippingSharesCutVerticesAndAddsOneCap)
{
    KernelFinder finder;
    KernelFinder::Polyhedron box;
    for (int k = 0; k < 8; ++k)
        box.points.Set(k, Trivex(k & 1, (k >> 1) & 1, (k >> 2) & 1));
    // Corner k has its x, y and z in bits 0, 1 and 2, so 5 is (1, 0, 1). Each face winds
    // counter-clockwise about its inward normal.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
    for (const auto& face : faces)
        box.faces.Append(KernelFinder::RotateToSmallest(4, face));

    // Keep x >= 0.5: four edges are cut once each, ids from 9 on.
    const KernelFinder::Polyhedron half = finder.ClipPolyhedron(box, {{1, 0, 0}, -0.5}, 1e-9);
    // Four corners at x = 1 stay and four cuts join them. The face x = 0 goes and the cap replaces
    // it.
    EXPECT_EQ(half.points.Count(), 8);
    EXPECT_EQ(half.faces.Count(), 6);
    // Each cut edge borders two faces; a vertex made per face would bring the counter to 17.
    EXPECT_EQ(finder.nextVertexId, 13);
    for (int id = 9; id < 13; ++id)
        EXPECT_DOUBLE_EQ(half.points.Get(id).x, 0.5);
    const KernelFinder::Face& cap = half.faces[-1];
    ASSERT_EQ(cap.Count(), 4);
    for (int id : cap)
        EXPECT_GE(id, 9);

    // A plane through the face x = 1 keeps everything; its cap equals that face
    // and is not added twice.
    const KernelFinder::Polyhedron same = finder.ClipPolyhedron(half, {{-1, 0, 0}, 1.0}, 1e-9);
    EXPECT_EQ(same.faces.Count(), 6);
    EXPECT_EQ(finder.nextVertexId, 13);
}

TEST(KernelFinder, CapOrderPutsTheFartherPointFirstOnEqualAngles)
{
    const KernelFinder::PlanePoint near{1, 0.5, 1.0, 0.0};
    const KernelFinder::PlanePoint far{2, 0.5, 3.0, 0.0};
    const KernelFinder::PlanePoint later{3, 0.7, 1.0, 0.0};
    // Both have 0.5, so the third value decides and 3.0 sorts before 1.0.
    EXPECT_EQ(KernelFinder::PlanePoint::Compare(near, far), 1);
    EXPECT_EQ(KernelFinder::PlanePoint::Compare(far, near), -1);
    EXPECT_EQ(KernelFinder::PlanePoint::Compare(later, near), 1);
    EXPECT_EQ(KernelFinder::PlanePoint::Compare(near, later), -1);
    // The smallest id occurs twice; the rotation starts at its first occurrence, giving 3, 9, 3, 7
    // and not 3, 7, 3, 9.
    const std::vector<int> cycle{7, 3, 9, 3};
    const ZTools::List<int> rotated = KernelFinder::RotateToSmallest(4, cycle.data());
    const int expected[4] = {3, 9, 3, 7};
    ASSERT_EQ(rotated.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rotated[i], expected[i]);
}

} // namespace
