/*
 * Cuts circular cracks out of grid cracks with MapCrackToSurface and checks the new model that
 * comes back. The circle is projected along the surface normal: where it lies inside the crack it
 * becomes a closed front, and where it reaches beyond, the old boundary and its front remain. The
 * tests measure the result against the known plane, circle and area, and the source model is only
 * read.
 */
#include "flaws/tests/EditCrackTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using ZTools::EditCrackGeom;
using ZTools::FlawGeometry;
using ZTools::GridCrack;
using ZTools::List;
using ZTools::Trivex;

namespace {

/// A 4 × 4 crack in the tilted plane z = 0.1 x + 0.05 y with front 3 along its
/// bottom row; the template radii average 0.2.
EditCrackGeom TiltedSource()
{
    FlawGeometry flaw = GridCrack(4, 4, [](double x, double y) { return 0.1 * x + 0.05 * y; });
    // Three fronts on ids that no grid vertex has serve only to fill the places 0 to 2, so that
    // the bottom row becomes front 3. A result numbered from 0 would then be noticed.
    flaw.fronts.Append(List<int>{90, 91});
    flaw.fronts.Append(List<int>{92, 93});
    flaw.fronts.Append(List<int>{94, 95});
    flaw.fronts.Append(ZTools::BottomRowFront(4));
    flaw.templateParams.Radii.Clear();
    for (double r : {0.1, 0.2, 0.3, 0.2})
        flaw.templateParams.Radii.Append(r);
    return EditCrackGeom(flaw, nullptr);
}

double TiltedPlaneHeight(const Trivex& p)
{
    return 0.1 * p.x + 0.05 * p.y;
}

} // namespace

TEST(EditCrackCircle, CircleInsideTheCrackBecomesAClosedFront)
{
    const EditCrackGeom source = TiltedSource();
    // The centre hangs above the plane, so the cut depends on the projection and not on a centre
    // that already lies on the surface.
    const Trivex centre(2.0, 2.1, 3.0);
    const double radius = 1.2;
    const std::unique_ptr<EditCrackGeom> disk = ZTools::MapCrackToSurface(source, radius, centre);
    ASSERT_GT(disk->faces.Count(), 50);
    ZTools::ExpectConsistentModel(*disk);
    EXPECT_EQ(ZTools::EulerCharacteristic(*disk), 1);
    const List<EditCrackGeom::FrontChain> chains = disk->FrontChains();
    ASSERT_EQ(chains.Count(), 1);
    EXPECT_EQ(chains[0].first, 3) << "the front of the source's first front edge";
    // The circle is divided into 50 points, and the first id is repeated at the end to close the
    // chain.
    ASSERT_EQ(chains[0].second.Count(), 51);
    EXPECT_EQ(chains[0].second[0], chains[0].second[-1]);
    // On the source surface, inside the circle seen along the plane normal.
    const Trivex n = Trivex(-0.1, -0.05, 1.0).Normalized();
    // The plane passes through the origin, so n.Dot of the centre is its height above the plane.
    // Taking that off along n gives the foot, about (2.27, 2.23, 0.34), which keeps the circle of
    // radius 1.2 within the 4 × 4 crack.
    const Trivex foot = centre - n * n.Dot(centre - Trivex(0, 0, 0));
    for (auto entry : disk->vertices) {
        SCOPED_TRACE(entry.key);
        EXPECT_NEAR(entry.value.z, TiltedPlaneHeight(entry.value), 1e-9);
        const Trivex d = entry.value - foot;
        // Removing the part of d along n leaves the distance within the plane, the one the radius
        // applies to.
        EXPECT_LE((d - n * n.Dot(d)).Length(), radius + 1e-9);
    }
    for (int id : chains[0].second) {
        const Trivex d = disk->vertices.Get(id) - foot;
        EXPECT_NEAR((d - n * n.Dot(d)).Length(), radius, 1e-9);
    }
    ASSERT_EQ(disk->templateRadii.Count(), 1);
    // The single remaining front gets (0.1 + 0.2 + 0.3 + 0.2) / 4 = 0.2, stored under its number
    // 3.
    EXPECT_DOUBLE_EQ(disk->templateRadii.Get(3), 0.2) << "the mean of the source's radii";
    EXPECT_EQ(source.faces.Count(), 32) << "the source is not changed";
}

TEST(EditCrackCircle, CircleOverTheWholeCrackKeepsItsBoundaryAndFront)
{
    const EditCrackGeom source = TiltedSource();
    // In plan the corners are about 2.83 from the centre, so a radius of 6 takes in the whole
    // crack and no part of the circle lies on it.
    const std::unique_ptr<EditCrackGeom> cut = ZTools::MapCrackToSurface(source, 6.0, {2.0, 2.0, 0.0});
    ASSERT_GT(cut->faces.Count(), 0);
    ZTools::ExpectConsistentModel(*cut);
    double area = 0.0;
    for (auto entry : cut->faces)
        area += FlawGeometry::CornerArea(entry.value.patch);
    // Area in plan times the slope factor sqrt(1 + 0.1² + 0.05²), about 16.1.
    const double sourceArea = 16.0 * std::sqrt(1.0 + 0.01 + 0.0025);
    EXPECT_LE(area, sourceArea + 1e-9);
    // The cut is meshed anew and need not fill the crack exactly: it may not be larger, but may
    // lose up to a fifth.
    EXPECT_GT(area, 0.8 * sourceArea);
    for (auto entry : cut->BoundaryVertexTable()) {
        const Trivex& p = cut->vertices.Get(entry.key);
        const double toSide = std::min({std::fabs(p.x), std::fabs(p.x - 4.0), std::fabs(p.y), std::fabs(p.y - 4.0)});
        EXPECT_LT(toSide, 1e-9) << "boundary nodes lie on the old boundary";
        EXPECT_NEAR(p.z, TiltedPlaneHeight(p), 1e-9);
    }
    // The old front may come back in several chains, so each one is checked for its number and its
    // place on y = 0.
    const List<EditCrackGeom::FrontChain> chains = cut->FrontChains();
    ASSERT_GE(chains.Count(), 1);
    for (const auto& chain : chains) {
        EXPECT_EQ(chain.first, 3);
        for (int id : chain.second)
            EXPECT_LT(std::fabs(cut->vertices.Get(id).y), 1e-9) << "only the old front's side is a front";
    }
    // Without faces there is nothing to cut.
    EXPECT_EQ(ZTools::MapCrackToSurface(EditCrackGeom(), 1.0, Trivex())->faces.Count(), 0);
}

// A circle of radius 1 cut from a flat 4 × 4 grid crack, its centre off the
// grid lines, on a cell diagonal and on a grid point: the ring crosses edges
// shared by two patches, and every one of its 50 vertices must land on the
// crack, so the front closes with 51 ids and the cut holds the 50-gon's area.
TEST(EditCrackCircle, RingVerticesOnSharedEdgesAreKept)
{
    FlawGeometry flat = GridCrack(4, 4);
    flat.fronts.Append(ZTools::BottomRowFront(4));
    const EditCrackGeom source(flat, nullptr);
    // Fifty triangles of area 0.5 sin(2π / 50) give about 3.133, a little under π. A ring vertex
    // that went missing would lower the area by more than the tolerance.
    const double polygonArea = 25.0 * std::sin(2.0 * std::numbers::pi / 50.0);
    // The heights differ on purpose: the crack is flat, so the projection runs along z and the
    // centre's z must not matter.
    for (const Trivex& centre : {Trivex(2.13, 1.91, 0.5), Trivex(1.7, 1.7, 0.5), Trivex(2.0, 2.0, -1.0),
                                 Trivex(1.5, 2.5, 0.0)}) {
        SCOPED_TRACE(testing::Message() << "centre " << centre.x << ", " << centre.y);
        const std::unique_ptr<EditCrackGeom> disk = ZTools::MapCrackToSurface(source, 1.0, centre);
        ZTools::ExpectConsistentModel(*disk);
        const List<EditCrackGeom::FrontChain> chains = disk->FrontChains();
        ASSERT_EQ(chains.Count(), 1);
        ASSERT_EQ(chains[0].second.Count(), 51);
        EXPECT_EQ(chains[0].second[0], chains[0].second[-1]);
        for (int id : chains[0].second) {
            const Trivex p = disk->vertices.Get(id);
            // Measured in x and y alone, since the centre may lie above or below the crack.
            EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), 1.0, 1e-9);
        }
        ZTools::Dict<int, double> areas;
        List<ZTools::Pair<int, double>> areaList;
        disk->FaceAreas(areas, areaList);
        double area = 0.0;
        for (const auto entry : areas)
            area += entry.value;
        EXPECT_NEAR(area, polygonArea, 1e-9);
    }
}
