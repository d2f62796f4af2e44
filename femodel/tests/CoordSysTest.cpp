/*
 * Checks coordinate systems on their own and as entries of a model. The first tests go from angles
 * to axes and back, the next ones ask for the local directions at a point and turn local points
 * into global ones, and the last one follows ids and names through adding, copying and deleting.
 * The two vectors of a system change meaning with its flags: axis directions for a Cartesian
 * system, points for a cylindrical or spherical one.
 */
#include "femodel/FemModel.h"
#include "geometry/tests/GeometryTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ZTools;

namespace {

using CoordSys = FemModel::CoordSys;


// The matrix is stored row by row, so column 1 is made of entries 1, 4 and 7. The columns are the
// local directions written in global components.
Trivex Column(const RotationMatrix& m, int column)
{
    return Trivex(m[column], m[3 + column], m[6 + column]);
}

} // namespace

TEST(CoordSys, AxesFromAngles)
{
    const CoordSys identity = CoordSys::FromAngles(Trivex(0, 0, 0));
    EXPECT_EQ(identity.firstVector, Trivex(1, 0, 0));
    EXPECT_EQ(identity.secondVector, Trivex(0, 1, 0));
    ASSERT_TRUE(identity.HasAngles());
    EXPECT_EQ(identity.Angles(), Trivex(0, 0, 0));

    // Angles are in degrees, and the first one turns about global z: 30 gives a first axis of (cos
    // 30, sin 30, 0).
    const CoordSys turned = CoordSys::FromAngles(Trivex(30, 0, 0));
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    ExpectNear(turned.firstVector, Trivex(c, s, 0), 1e-15);
    ExpectNear(turned.secondVector, Trivex(-s, c, 0), 1e-15);
    EXPECT_EQ(turned.origin, Trivex());
    // A system that was not built from angles says so, although Angles() can still derive them
    // from its axes.
    EXPECT_EQ(CoordSys().HasAngles(), false);
}

TEST(CoordSys, AnglesFromAxesRebuildTheAxes)
{
    const Trivex cases[] = {
        {30, 0, 0}, {0, 40, 0}, {0, 0, 50}, {10, 20, 30}, {-120, 35, 170}, {45, -60, -10}, {200, 89, 5},
    };
    for (const Trivex& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
        const CoordSys built = CoordSys::FromAngles(angles);
        EXPECT_EQ(built.Angles(), angles); // kept exactly

        // Assigning the vectors directly leaves no stored angles, so Angles() has to work them
        // out, and the factors 3 and 0.5 show that it normalizes first.
        CoordSys direct; // the same axes, set directly and not unit length
        direct.firstVector = built.firstVector * 3.0;
        direct.secondVector = built.secondVector * 0.5;
        // Compares the rebuilt axes and not the angles, since different angles can describe the
        // same axes: 200 and -160 degrees are one turn.
        const CoordSys rebuilt = CoordSys::FromAngles(direct.Angles());
        ExpectNear(rebuilt.firstVector, built.firstVector, 1e-4);
        ExpectNear(rebuilt.secondVector, built.secondVector, 1e-4);
    }
}

// With the second axis along global z, two of the three angles turn about the same line and cannot
// be told apart. The rule is that z becomes 0 and x carries the whole turn, which must still
// rebuild both axes.
TEST(CoordSys, SecondAxisAtThePole)
{
    CoordSys system;
    system.firstVector = Trivex(0, -1, 0);
    system.secondVector = Trivex(0, 0, 1);
    const Trivex angles = system.Angles();
    EXPECT_NEAR(angles.y, 90.0, 1e-9);
    EXPECT_EQ(angles.z, 0.0);
    const CoordSys rebuilt = CoordSys::FromAngles(angles);
    ExpectNear(rebuilt.firstVector, system.firstVector, 1e-9);
    ExpectNear(rebuilt.secondVector, system.secondVector, 1e-9);
}

TEST(CoordSys, CylindricalAndSphericalDirections)
{
    CoordSys cylinder;
    cylinder.flags = CoordSys::Cylindrical;
    cylinder.firstVector = Trivex(1, 1, 0); // two points on the axis
    cylinder.secondVector = Trivex(1, 1, 4);
    // The axis runs parallel to z through x = 1, y = 1. The point lies at offset (0, 2) from it,
    // so radial is +y, and tangential, axial cross radial, is -x. The height of 7 plays no part.
    const RotationMatrix atPoint = cylinder.RotationAt(Trivex(1, 3, 7));
    ExpectNear(Column(atPoint, 0), Trivex(0, 1, 0), 1e-15);
    ExpectNear(Column(atPoint, 1), Trivex(-1, 0, 0), 1e-15);
    ExpectNear(Column(atPoint, 2), Trivex(0, 0, 1), 1e-15);

    // On the axis the radial direction is any one perpendicular to it.
    const RotationMatrix onAxis = cylinder.RotationAt(Trivex(1, 1, 2));
    EXPECT_NEAR(Column(onAxis, 0).Length(), 1.0, 1e-15);
    EXPECT_NEAR(Column(onAxis, 0).Dot(Trivex(0, 0, 1)), 0.0, 1e-15);
    EXPECT_NEAR(Column(onAxis, 1).Length(), 1.0, 1e-15);
    // The point asked for below, (0, 1, 0), also lies on this new axis, so the radial direction is
    // again free. It only has to be of unit length and have no x component.
    cylinder.secondVector = Trivex(-3, 1, 0); // an axis along minus x
    const RotationMatrix alongMinusX = cylinder.RotationAt(Trivex(0, 1, 0));
    EXPECT_NEAR(Column(alongMinusX, 0).Length(), 1.0, 1e-15);
    EXPECT_NEAR(Column(alongMinusX, 0).x, 0.0, 1e-15);

    CoordSys sphere;
    sphere.flags = CoordSys::Spherical;
    sphere.firstVector = Trivex(0, 0, 1); // centre
    sphere.secondVector = Trivex(0, 0, 5); // on the polar axis
    // The offset from the centre is (2, 0, 0), square to the polar axis. The columns are then
    // radial, around the axis, and along the axis.
    const RotationMatrix atEquator = sphere.RotationAt(Trivex(2, 0, 1));
    ExpectNear(Column(atEquator, 0), Trivex(1, 0, 0), 1e-15);
    ExpectNear(Column(atEquator, 1), Trivex(0, 1, 0), 1e-15);
    ExpectNear(Column(atEquator, 2), Trivex(0, 0, 1), 1e-15);
}

TEST(CoordSys, ToGlobal)
{
    // After a 90 degree turn the local axes are +y, -x and z, so (1, 2, 3) becomes (-2, 1, 3), and
    // the origin moves it to (8, 21, 33).
    CoordSys system = CoordSys::FromAngles(Trivex(90, 0, 0));
    system.origin = Trivex(10, 20, 30);
    ExpectNear(system.ToGlobal(Trivex(1, 2, 3)), Trivex(8, 21, 33), 1e-12);

    // Cylindrical point input: (radius, angle in degrees, axial).
    system.flags = CoordSys::CylindricalInput;
    const RotationMatrix m = system.RotationAt(Trivex(2, 90, 5));
    // At 90 degrees the radius of 2 lies wholly on local y, so only columns 1 and 2 contribute.
    // Local y is global -x here, which gives (-2, 0, 5) plus the origin, or (8, 20, 35).
    const Trivex expected = Trivex(m[1] * 2 + m[2] * 5, m[4] * 2 + m[5] * 5, m[7] * 2 + m[8] * 5) + system.origin;
    ExpectNear(system.ToGlobal(Trivex(2, 90, 5)), expected, 1e-12);
    ExpectNear(system.ToGlobal(Trivex(2, 90, 5)), Trivex(8, 20, 35), 1e-12);
}

TEST(CoordSys, ModelTable)
{
    FemModel model;
    CoordSys& first = model.AddCoordSys("local");
    EXPECT_EQ(first.id, 1);
    // Adding a known name returns the existing record and uses up no id. The reference `first` is
    // read again after further additions, so records must not move while the table grows.
    EXPECT_EQ(&model.AddCoordSys("local"), &first);
    EXPECT_EQ(model.lastCoordSysId, 1);
    model.AddCoordSys("local", Trivex(0, 1, 0), Trivex(-1, 0, 0));
    EXPECT_EQ(first.firstVector, Trivex(0, 1, 0));

    // An explicit id gets a generated name and raises lastCoordSysId to 7, so the next system
    // added by name receives 8 and cannot collide.
    CoordSys& byAngles = model.AddCoordSys(7, Trivex(30, 0, 0));
    EXPECT_STREQ(byAngles.name, "coord_sys_7");
    EXPECT_EQ(model.coordSysIds.Get("coord_sys_7"), 7);
    EXPECT_EQ(model.lastCoordSysId, 7);
    EXPECT_EQ(model.AddCoordSys("next").id, 8);

    // The copy keeps the source's name field, yet it is entered under a generated name as well.
    // The shared name now leads to 12, and system 7 can be reached only by its id.
    CoordSys& copy = model.AddCoordSys(12, byAngles);
    EXPECT_EQ(copy.id, 12);
    EXPECT_STREQ(copy.name, "coord_sys_7");
    EXPECT_TRUE(copy.HasAngles());
    EXPECT_EQ(model.coordSysIds.Get("coord_sys_12"), 12);
    EXPECT_EQ(model.coordSysIds.Get("coord_sys_7"), 12); // both names lead to the copy
    // The comparison ignores the id: 12 and 7 count as the same system.
    EXPECT_TRUE(copy.SameSystem(byAngles));
    EXPECT_FALSE(copy.SameSystem(first));

    // Deleting by name or by id has to clear both the record and its name entry; a name left
    // behind would lead to a missing id.
    model.DeleteCoordSys("local");
    EXPECT_FALSE(model.coordSystems.Contains(1));
    EXPECT_FALSE(model.coordSysIds.Contains("local"));
    model.DeleteCoordSys(8);
    EXPECT_FALSE(model.coordSystems.Contains(8));
    EXPECT_FALSE(model.coordSysIds.Contains("next"));
    // System 0 was never added here. It comes with the model and outlives the deletions.
    EXPECT_TRUE(model.coordSystems.Contains(0));
}
