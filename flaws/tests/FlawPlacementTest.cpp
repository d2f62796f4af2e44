/*
 * Places flaws in the model and checks the result against positions worked out by hand. A
 * FlawOrient holds rotations, axes and offsets and turns them into a FlawTransform, whose Apply
 * moves points and whose Turn only rotates directions. Transformed then uses that transform to
 * make a placed copy of a flaw. PrincipalBox is checked on flaws before and after placement, so
 * its box must move along with the flaw.
 */
#include "flaws/FlawPlacement.h"

#include "flaws/tests/FlawTestPatches.h"

#include <gtest/gtest.h>

#include <cmath>

using ZTools::FlawGeometry;
using ZTools::FlawOrient;
using ZTools::FlawTransform;
using ZTools::SquareFlaw;
using ZTools::Trivex;

namespace {

void ExpectPlacedPoint(const Trivex& actual, const Trivex& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Four flat patches around the centre of the square [0, 2] x [0, 1] in z = 0:
/// their centres span the plane, so the third principal axis is the normal.
FlawGeometry FanFlaw()
{
    FlawGeometry flaw(FlawGeometry::GenericCrack, ZTools::TemplateParams());
    const Trivex corners[4] = {Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(2, 1, 0), Trivex(0, 1, 0)};
    // Each patch joins the centre, vertex 5, to two neighbouring corners, and the modulo closes
    // the ring: i = 3 gives the ids 5, 4, 1.
    for (int i = 0; i < 4; ++i)
        flaw.AddPatch(5, i + 1, (i + 1) % 4 + 1,
                      ZTools::FlatFlawPatch(Trivex(1, 0.5, 0), corners[i], corners[(i + 1) % 4]));
    flaw.RebuildVertices();
    return flaw;
}

/// The image of a direction under the placement's matrix.
Trivex PlacedDirection(const FlawOrient& orient, const Trivex& v)
{
    return orient.Transform().Turn(v);
}

} // namespace

TEST(FlawPlacement, RotationsAndOffsets)
{
    FlawOrient identity;
    const FlawTransform t = identity.Transform();
    // In a 3 by 3 matrix stored as nine values the diagonal sits at 0, 4 and 8, the multiples of
    // four.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.matrix[i], i % 4 == 0 ? 1.0 : 0.0);
    ExpectPlacedPoint(t.translation, Trivex());

    struct RotationCase {
        const char* name;
        FlawOrient orient;
        Trivex from;
        Trivex to;
    };
    FlawOrient aboutModelX;
    // Axis code 0 is the model's x axis and 3 is the flaw's own x axis. Magnitudes are in degrees.
    aboutModelX.rotationAxes[0] = 0;
    aboutModelX.rotationMags[0] = 90.0;
    FlawOrient aboutOwnX = aboutModelX;
    aboutOwnX.rotationAxes[0] = 3;
    FlawOrient zThenX;
    // The slots apply in order. The z turn takes (1, 0, 0) to (0, 1, 0) and the x turn takes that
    // to (0, 0, 1). In the opposite order the x turn would change nothing and the result would be
    // (0, 1, 0).
    zThenX.rotationAxes[0] = 2;
    zThenX.rotationMags[0] = 90.0;
    zThenX.rotationAxes[1] = 0;
    zThenX.rotationMags[1] = 90.0;
    const RotationCase cases[] = {
        {"model x", aboutModelX, Trivex(0, 1, 0), Trivex(0, 0, 1)},
        {"own x", aboutOwnX, Trivex(0, 1, 0), Trivex(0, 0, 1)},
        {"z then x", zThenX, Trivex(1, 0, 0), Trivex(0, 0, 1)},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPlacedPoint(PlacedDirection(c.orient, c.from), c.to, 1e-14);
    }

    // With turned local axes the two kinds of rotation differ.
    aboutModelX.xAxis = aboutOwnX.xAxis = Trivex(0, 1, 0);
    aboutModelX.yAxis = aboutOwnX.yAxis = Trivex(-1, 0, 0);
    // The local axes take (0, 1, 0) to (-1, 0, 0), which lies on the model x axis and so is not
    // moved by the turn. About the flaw's own x axis the turn comes first, giving (0, 0, 1), which
    // the local axes leave in place.
    ExpectPlacedPoint(PlacedDirection(aboutModelX, Trivex(0, 1, 0)), Trivex(-1, 0, 0), 1e-14);
    ExpectPlacedPoint(PlacedDirection(aboutOwnX, Trivex(0, 1, 0)), Trivex(0, 0, 1), 1e-14);

    FlawOrient listed;
    listed.rotationAxes[0] = 2;
    listed.rotationMags[0] = 30.0;
    listed.rotationAxes[1] = 4;
    listed.rotationMags[1] = 0.0;
    listed.rotationAxes[2] = 0;
    listed.rotationMags[2] = 15.0;
    // The slot with a magnitude of zero is left out of both lists, and the returned axis codes
    // count from one: 2 becomes 3 and 0 becomes 1.
    ASSERT_EQ(listed.RotationAxes().Count(), 2);
    EXPECT_EQ(listed.RotationAxes()[0], 3);
    EXPECT_EQ(listed.RotationAxes()[1], 1);
    EXPECT_EQ(listed.RotationMags()[0], 30.0);
    EXPECT_EQ(listed.RotationMags()[1], 15.0);

    FlawOrient shifted = zThenX;
    shifted.localOffset = Trivex(1, 0, 0);
    shifted.globalOffset = Trivex(0, 0, 5);
    shifted.translation = Trivex(1, 2, 3);
    // The local offset is rotated before it is added: (1, 0, 0) arrives as (0, 0, 1). The other
    // two are added as they stand, for a sum of (1, 2, 9).
    ExpectPlacedPoint(shifted.Translation(), Trivex(1, 2, 3) + Trivex(0, 0, 5) + Trivex(0, 0, 1), 1e-14);
    ExpectPlacedPoint(shifted.TransformPoint(Trivex()), shifted.Translation());
    // ApplyLocal leaves out the local offset and the rotations about the flaw's axes.
    ExpectPlacedPoint(shifted.ApplyLocal(Trivex(1, 0, 0)), Trivex(1, 2, 9), 1e-14);
}

TEST(FlawPlacement, TransformedIsRigidAndKeepsAnchors)
{
    FlawGeometry flaw = SquareFlaw();
    flaw.fronts.Append(ZTools::List<int>());
    flaw.fronts[0].Append(1);
    flaw.fronts[0].Append(2);
    // The front needs its segment before the flaw is placed, because the checks below compare the
    // placed segment with this one.
    flaw.CollectFrontEdges();
    flaw.anchorNodes.Append(17);
    flaw.anchorPoints.Append(Trivex(0.5, 0.5, 0));
    flaw.anchorNormals.Append(true);
    FlawOrient orient;
    orient.rotationAxes[0] = 2;
    orient.rotationMags[0] = 35.0;
    orient.rotationAxes[1] = 3;
    orient.rotationMags[1] = -20.0;
    orient.translation = Trivex(10, -4, 2);
    const FlawTransform transform = orient.Transform();
    const auto placed = flaw.Transformed(transform);

    for (auto entry : flaw.vertices)
        ExpectPlacedPoint(placed->vertices.Get(entry.key), transform.Apply(entry.value));
    // Distances between vertices stay.
    EXPECT_NEAR((placed->vertices.Get(1) - placed->vertices.Get(3)).Length(), std::sqrt(2.0), 1e-12);
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 10; ++k)
            ExpectPlacedPoint(placed->patches[p].surface.controlPoints[k],
                              transform.Apply(flaw.patches[p].surface.controlPoints[k]));
    const auto& segment = placed->frontGeometry[0][0];
    for (int k = 0; k < 4; ++k) {
        ExpectPlacedPoint(segment.curve.controlPoints[k], transform.Apply(flaw.frontGeometry[0][0].curve.controlPoints[k]));
        // The local x is a direction, so it is rotated but never shifted; using Apply here would
        // add the translation to it.
        ExpectPlacedPoint(segment.localX.controlPoints[k], transform.Turn(flaw.frontGeometry[0][0].localX.controlPoints[k]));
    }
    // Anchors keep their model position while the flaw moves around them.
    ExpectPlacedPoint(placed->anchorPoints[0], Trivex(0.5, 0.5, 0));
    EXPECT_EQ(placed->anchorNodes[0], 17);
    EXPECT_EQ(placed->crackType, flaw.crackType);
    // The flaw placed is left as it was.
    ExpectPlacedPoint(flaw.vertices.Get(3), Trivex(1, 1, 0));
}

TEST(FlawPlacement, PrincipalBox)
{
    Trivex centre, extents, first, second, third;
    FlawGeometry empty;
    empty.PrincipalBox(centre, extents, first, second, third);
    ExpectPlacedPoint(centre, Trivex());
    ExpectPlacedPoint(extents, Trivex());
    // Even without patches the outputs are filled in, with z as the third axis.
    ExpectPlacedPoint(third, Trivex(0, 0, 1));

    FlawGeometry flaw = FanFlaw();
    flaw.PrincipalBox(centre, extents, first, second, third);
    // An axis may point either way along its line, so only the size of the component is compared.
    // The handedness is fixed, as the triple product below shows.
    EXPECT_NEAR(std::fabs(third.z), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(first.x), 1.0, 1e-12);
    EXPECT_NEAR(extents.z, 0.0, 1e-12);
    EXPECT_NEAR(first.Cross(second).Dot(third), 1.0, 1e-12);
    // The patch centres lie symmetrically about (1, 0.5): the box centre.
    ExpectPlacedPoint(centre, Trivex(1, 0.5, 0), 1e-12);
    // The box spans the patch centres, not the corners: their x values run from 1/3 to 5/3, which
    // makes 4/3 where the square itself is 2 wide.
    EXPECT_NEAR(extents.x, 4.0 / 3.0, 1e-12);

    FlawOrient orient;
    orient.rotationAxes[0] = 0;
    orient.rotationMags[0] = 40.0;
    orient.translation = Trivex(3, 4, 5);
    const auto placed = flaw.Transformed(orient.Transform());
    Trivex movedCentre, movedExtents, a, b, c;
    placed->PrincipalBox(movedCentre, movedExtents, a, b, c);
    // Placing the flaw first or moving the box centre afterwards must agree, and the extents must
    // not change under a rigid motion.
    ExpectPlacedPoint(movedCentre, orient.TransformPoint(centre), 1e-12);
    EXPECT_NEAR(movedExtents.x, extents.x, 1e-12);
    EXPECT_NEAR(movedExtents.z, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(c.Dot(orient.Transform().Turn(Trivex(0, 0, 1)))), 1.0, 1e-12);

    // One patch: no division by zero.
    FlawGeometry single = SquareFlaw();
    // An empty list names no patch. The second call removes index 1 of the two, leaving a single
    // patch centre and so a box of zero size.
    single.DeletePatches(ZTools::List<int>());
    ZTools::List<int> second_;
    second_.Append(1);
    single.DeletePatches(second_);
    single.PrincipalBox(centre, extents, first, second, third);
    EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(third.z));
    ExpectPlacedPoint(extents, Trivex());
}
