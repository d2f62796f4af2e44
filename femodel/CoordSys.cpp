/*
 * Turns a coordinate system held as two vectors, an origin and flag bits into rotation matrices
 * and global positions, and converts between rotation angles in degrees and axes. Building from
 * angles fills both the axes and the kept angles; reading the angles prefers the kept ones and
 * otherwise derives them from the axes. The flags decide whether the two vectors are read as
 * directions or as points, and ToGlobal takes its matrix from RotationAt.
 */
#include "femodel/CoordSys.h"

#include <cmath>
#include <numbers>

namespace ZTools {
namespace Fem {

namespace {

constexpr const char* AnglesAttribute = "angles";

double CoordSysRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

RotationMatrix CoordSysColumns(const Trivex& first, const Trivex& second, const Trivex& third)
{
    return {first.x, second.x, third.x, first.y, second.y, third.y, first.z, second.z, third.z};
}

/// A unit direction perpendicular to the unit axis k: the global axis least
/// aligned with k, with its part along k removed.
Trivex PerpendicularToAxis(const Trivex& k)
{
    // Taking the smallest component keeps the difference below well away from zero length. For k =
    // (0, 0, 1) the x and y parts tie at 0, so the first test fails and the second picks (0, 1,
    // 0), which is already perpendicular.
    const double ax = std::fabs(k.x), ay = std::fabs(k.y), az = std::fabs(k.z);
    Trivex auxiliary(0.0, 0.0, 1.0);
    if (ax < ay && ax < az)
        auxiliary = Trivex(1.0, 0.0, 0.0);
    else if (ay <= ax && ay < az)
        auxiliary = Trivex(0.0, 1.0, 0.0);
    return (auxiliary - k * auxiliary.Dot(k)).Normalized();
}

} // namespace

CoordSys CoordSys::FromAngles(const Trivex& angles)
{
    CoordSys system;
    system.attrs.Ensure().SetTrivex(AnglesAttribute, angles);
    // The angles are already kept here, so a system built from three zeros still answers true to
    // HasAngles, and its default axes stay exact.
    if (angles.x == 0.0 && angles.y == 0.0 && angles.z == 0.0)
        return system;
    const double cX = std::cos(CoordSysRadians(angles.x)), sX = std::sin(CoordSysRadians(angles.x));
    const double cY = std::cos(CoordSysRadians(angles.y)), sY = std::sin(CoordSysRadians(angles.y));
    const double cZ = std::cos(CoordSysRadians(angles.z)), sZ = std::sin(CoordSysRadians(angles.z));
    // The third column is not stored; users form it as a cross product. Angles (90, 0, 0) give, up
    // to rounding, (0, 1, 0) and (-1, 0, 0).
    system.firstVector = Trivex(cZ * cX - sY * sX * sZ, sY * cX * sZ + sX * cZ, -cY * sZ);
    system.secondVector = Trivex(-sX * cY, cX * cY, sY);
    return system;
}

bool CoordSys::HasAngles() const
{
    return attrs && attrs->Has(AnglesAttribute);
}

Trivex CoordSys::Angles() const
{
    if (HasAngles())
        return attrs->GetTrivex(AnglesAttribute);
    const Trivex x = firstVector.Normalized();
    const Trivex y = secondVector.Normalized();
    return MatrixToEuler(CoordSysColumns(x, y, x.Cross(y)));
}

RotationMatrix CoordSys::RotationAt(const Trivex& point) const
{
    if (flags & Cylindrical) {
        const Trivex& onAxis = firstVector;
        // The two definition points must differ, or the axis has no direction.
        const Trivex k = (secondVector - onAxis).Normalized();
        const double along = (point - onAxis).Dot(k);
        const Trivex radial = point - (onAxis + k * along);
        // A point exactly on the axis has no radial direction to normalize, so a fixed
        // perpendicular stands in.
        const bool onTheAxis = radial.x == 0.0 && radial.y == 0.0 && radial.z == 0.0;
        const Trivex er = onTheAxis ? PerpendicularToAxis(k) : radial.Normalized();
        return CoordSysColumns(er, k.Cross(er), k);
    }
    if (flags & Spherical) {
        const Trivex n = (secondVector - firstVector).Normalized();
        const Trivex er = (point - firstVector).Normalized();
        const Trivex second = n.Cross(er).Normalized();
        return CoordSysColumns(er, second, er.Cross(second));
    }
    const Trivex x = firstVector.Normalized();
    const Trivex y = secondVector.Normalized();
    return CoordSysColumns(x, y, x.Cross(y));
}

Trivex CoordSys::ToGlobal(const Trivex& local) const
{
    const RotationMatrix m = RotationAt(local);
    Trivex v = local;
    // With the default axes and origin (1, 0, 0), the input (2, 90, 5) becomes (0, 2, 5) and then
    // (1, 2, 5).
    if (flags & CylindricalInput) {
        const double theta = CoordSysRadians(local.y);
        v = Trivex(local.x * std::cos(theta), local.x * std::sin(theta), local.z);
    }
    return Trivex(m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                  m[6] * v.x + m[7] * v.y + m[8] * v.z)
           + origin;
}

bool CoordSys::SameSystem(const CoordSys& other) const
{
    return flags == other.flags && firstVector == other.firstVector && secondVector == other.secondVector
           && origin == other.origin;
}

} // namespace Fem
} // namespace ZTools
