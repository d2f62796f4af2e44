/*
 * Sizes a polar grid around a notch root and answers geometric questions about the two flanks. The
 * three From functions settle an even sector count and a growth ratio, then recompute the total
 * radius in CompleteFromRings; WithNotchAngle keeps radii and counts and derives a new aspect
 * instead. Both routes end in CompleteSection, which fills the tangent points, flank directions
 * and line constants that the flank queries read. Sectors count from +x and are negative below the
 * axis.
 */
#include "mesher/generate/NotchTempXCGeometry.h"

#include "base/ExceptBase.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>

namespace Msh3D {

using ZTools::Pair;
using ZTools::Vec2D;

namespace {

constexpr double kSectionPi = std::numbers::pi;

void RequireSection(bool valid, const char* what)
{
    if (!valid)
        throw ZTools::ArgumentError((std::string("notch cross-section: ") + what).c_str());
}

// Checks shared by every constructor (written so that NaN fails too).
void CheckSectionInput(double rootRadius, double notchAngle)
{
    RequireSection(rootRadius > 0.0 && std::isfinite(rootRadius), "the root radius must be positive");
    // At pi the root arc would vanish, since alpha and the sector angle become zero.
    RequireSection(notchAngle >= 0.0 && notchAngle < kSectionPi, "the notch angle must lie in [0, pi)");
}

// The growth ratio of the rings for a sector angle; the grid only grows outwards
// while aspect * sectorAngle lies strictly between 0 and 2.
double SectionGrowthRatio(double aspect, double sectorAngle)
{
    const double f = sectorAngle * aspect;
    RequireSection(f > 0.0 && f < 2.0, "aspect times sector angle must lie strictly between 0 and 2");
    // An element's radial length r(q - 1) is set equal to aspect times its arc length at the mean
    // radius, r(q + 1)/2 times the sector angle, and solved for q. With f = 0.5 the ratio is 2.5 /
    // 1.5, about 1.67. The bounds on f keep the divisor positive and q above 1.
    return (f + 2.0) / (2.0 - f);
}

// Derives R, the tangent points, flank directions, flank length and line
// constants from the grid sizes.
NotchTempXCGeometry CompleteSection(double alpha, double sectorAngle, double q, double rootRadius, int arcCount,
                                    int ringCount, double notchAngle, double aspect, double totalRadius)
{
    NotchTempXCGeometry g;
    g.arcCount = arcCount;
    g.ringCount = ringCount;
    g.rootRadius = rootRadius;
    g.sectorAngle = sectorAngle;
    g.totalRadius = totalRadius;
    g.aspect = aspect;
    g.growthRatio = q;
    const Vec2D p(rootRadius * std::cos(alpha), rootRadius * std::sin(alpha));
    // Because alpha is (pi - notchAngle) / 2, this unit vector is perpendicular to p, which makes
    // the flank tangent to the root circle. At notch angle 0 it is (-1, 0).
    const Vec2D d(-std::cos(notchAngle / 2.0), std::sin(notchAngle / 2.0));
    // Pythagoras with the right angle at p: root radius 3 and total radius 5 give a flank of
    // length 4. The clamp keeps rounding from handing the square root a negative number.
    const double reach = std::sqrt(std::max(0.0, totalRadius * totalRadius - (p.x * p.x + p.y * p.y)));
    g.flankLength = ((p + reach * d) - p).Length();
    g.upperTangentPoint = p;
    g.lowerTangentPoint = Vec2D(p.x, -p.y);
    g.upperFlankDirection = d;
    g.lowerFlankDirection = Vec2D(d.x, -d.y);
    // Cross product of tangent point and direction, the constant term of the side test in InNotch.
    // It equals minus the root radius here and plus the root radius for the upper flank.
    g.lowerLineConstant = g.lowerTangentPoint.x * g.lowerFlankDirection.y -
                          g.lowerTangentPoint.y * g.lowerFlankDirection.x;
    g.upperLineConstant = g.upperTangentPoint.x * g.upperFlankDirection.y -
                          g.upperTangentPoint.y * g.upperFlankDirection.x;
    return g;
}

// The sectors of the root arc: an even count of at least `minimum`, the half
// opening alpha of the arc, the sector angle and the rings' growth ratio.
struct ArcSectors {
    int count = 0;
    double alpha = 0.0;
    double sectorAngle = 0.0;
    double growthRatio = 0.0;
};

ArcSectors SectorsOfArc(double notchAngle, double aspect, int arcCount, int minimum)
{
    ArcSectors arc;
    arc.count = std::max(arcCount, minimum);
    // An even count puts both tangent points on grid lines, at sectors -count/2 and +count/2. A
    // request for 5 becomes 6.
    if (arc.count % 2 != 0)
        ++arc.count;
    arc.alpha = (kSectionPi - notchAngle) * 0.5;
    arc.sectorAngle = (arc.alpha + arc.alpha) / arc.count;
    arc.growthRatio = SectionGrowthRatio(aspect, arc.sectorAngle);
    return arc;
}

void RequireOuterRadius(double rootRadius, double totalRadius)
{
    RequireSection(totalRadius > rootRadius && std::isfinite(totalRadius),
                   "the total radius must exceed the root radius");
}

NotchTempXCGeometry CompleteFromRings(const ArcSectors& arc, double rootRadius, int ringCount, double notchAngle,
                                      double aspect)
{
    const double totalRadius = (std::pow(arc.growthRatio, ringCount) - 1.0) * rootRadius + rootRadius;
    return CompleteSection(arc.alpha, arc.sectorAngle, arc.growthRatio, rootRadius, arc.count, ringCount, notchAngle,
                           aspect, totalRadius);
}

} // namespace

NotchTempXCGeometry NotchTempXCGeometry::FromRingsAndArcCount(double rootRadius, double notchAngle, double aspect,
                                                              int ringCount, int arcCount)
{
    CheckSectionInput(rootRadius, notchAngle);
    RequireSection(ringCount > 0, "the ring count must be positive");
    RequireSection(arcCount > 0, "the arc count must be positive");
    const ArcSectors arc = SectorsOfArc(notchAngle, aspect, arcCount, 1);
    return CompleteFromRings(arc, rootRadius, ringCount, notchAngle, aspect);
}

NotchTempXCGeometry NotchTempXCGeometry::FromRingsAndRadius(double rootRadius, double notchAngle, double aspect,
                                                            int ringCount, double totalRadius)
{
    CheckSectionInput(rootRadius, notchAngle);
    RequireSection(ringCount > 0, "the ring count must be positive");
    RequireOuterRadius(rootRadius, totalRadius);
    RequireSection(aspect > 0.0, "the aspect must be positive");
    const double qR = std::pow(totalRadius / rootRadius, 1.0 / ringCount);
    const double alpha = (kSectionPi - notchAngle) * 0.5;
    // This is SectionGrowthRatio solved for the angle. With a radius ratio of 8, three rings,
    // aspect 1 and notch angle 0, qR is 2, the angle is 0.667 and pi / 0.667 rounds to 5 sectors.
    // SectorsOfArc raises that to 6, so the actual growth ratio becomes about 1.71 and the total
    // radius changes with it.
    const double neededAngle = 2.0 * (qR - 1.0) / ((qR + 1.0) * aspect);
    // Few wide rings can ask for less than one sector on each side of the tip.
    const int wanted = static_cast<int>(std::min(2.0 * alpha / neededAngle + 0.5, 1e6));
    const ArcSectors arc = SectorsOfArc(notchAngle, aspect, wanted, 2);
    return CompleteFromRings(arc, rootRadius, ringCount, notchAngle, aspect);
}

NotchTempXCGeometry NotchTempXCGeometry::FromRadiusAndArcCount(double rootRadius, double notchAngle, double aspect,
                                                               double totalRadius, int arcCount)
{
    CheckSectionInput(rootRadius, notchAngle);
    RequireSection(arcCount > 0, "the arc count must be positive");
    RequireOuterRadius(rootRadius, totalRadius);
    const ArcSectors arc = SectorsOfArc(notchAngle, aspect, arcCount, 4);
    // Adding 0.5 makes the cast round to the nearest count: radius ratio 8 at growth ratio 2 gives
    // 3.5, hence 3 rings. The cap comes before the cast because a double beyond the range of int
    // cannot be converted.
    const double rings = std::min(std::log(totalRadius / rootRadius) / std::log(arc.growthRatio) + 0.5, 1e6);
    const int ringCount = std::max(static_cast<int>(rings), 1);
    return CompleteFromRings(arc, rootRadius, ringCount, notchAngle, aspect);
}

NotchTempXCGeometry NotchTempXCGeometry::WithNotchAngle(const NotchTempXCGeometry& record, double notchAngle)
{
    CheckSectionInput(record.rootRadius, notchAngle);
    RequireSection(record.ringCount > 0 && record.arcCount > 0, "the record has no grid");
    const double qR = std::pow(record.totalRadius / record.rootRadius, 1.0 / record.ringCount);
    const double alpha = (kSectionPi - notchAngle) * 0.5;
    const double sectorAngle = 2.0 * alpha / record.arcCount;
    // Inverts SectionGrowthRatio, so the next line gets qR back and the ring radii stay put while
    // the sector angle follows the new notch angle. A total radius equal to the root radius makes
    // the product zero and is rejected there.
    const double aspect = (qR - 1.0) / (qR + 1.0) * (2.0 / sectorAngle);
    const double q = SectionGrowthRatio(aspect, sectorAngle);
    return CompleteSection(alpha, sectorAngle, q, record.rootRadius, record.arcCount, record.ringCount, notchAngle,
                           aspect, record.totalRadius);
}

Vec2D NotchTempXCGeometry::NodePos(int ring, int sector) const
{
    const double radius = rootRadius * std::pow(growthRatio, ring);
    const double angle = sector * sectorAngle;
    return Vec2D(radius * std::cos(angle), radius * std::sin(angle));
}

double NotchTempXCGeometry::SectorAngle(int sector) const
{
    return sector * sectorAngle;
}

bool NotchTempXCGeometry::InNotch(const Vec2D& point, bool lower) const
{
    if (point.x > lowerTangentPoint.x)
        return false;
    // The sum is the cross product of the flank direction with the vector from tangent point to
    // point, and it is negative on the origin's side. It tests one flank line alone, so a point
    // beyond the other flank can still pass.
    if (lower)
        return lowerFlankDirection.x * point.y - lowerFlankDirection.y * point.x + lowerLineConstant <= 0.0;
    return upperFlankDirection.x * point.y - upperFlankDirection.y * point.x + upperLineConstant >= 0.0;
}

Pair<double, double> NotchTempXCGeometry::RingFlankCrossing(int ring, bool lower) const
{
    const Vec2D& p = lower ? lowerTangentPoint : upperTangentPoint;
    const Vec2D& d = lower ? lowerFlankDirection : upperFlankDirection;
    const double radius = rootRadius * std::pow(growthRatio, ring);
    // Ring 0 has the same radius as the tangent point, so rounding could make this difference
    // slightly negative. The parameter runs from 0 there to 1 on the outermost ring.
    const double reach = std::sqrt(std::max(0.0, radius * radius - (p.x * p.x + p.y * p.y)));
    const Vec2D x = p + reach * d;
    return {std::atan2(x.y, x.x), reach / flankLength};
}

Pair<Vec2D, double> NotchTempXCGeometry::RadialFlankCrossing(int sector, bool lower) const
{
    const Vec2D& p = lower ? lowerTangentPoint : upperTangentPoint;
    const Vec2D& d = lower ? lowerFlankDirection : upperFlankDirection;
    const double phi = sector * sectorAngle;
    // Solves rho * (cos phi, sin phi) = p + s * d for rho by crossing both sides with d. The
    // divisor is zero for a radial line parallel to the flank, so the sector must be one whose
    // line meets it.
    const double rho = (d.y * p.x - d.x * p.y) / (d.y * std::cos(phi) - d.x * std::sin(phi));
    const Vec2D x(rho * std::cos(phi), rho * std::sin(phi));
    // Dividing by the larger component avoids a zero divisor, as d.y is 0 at notch angle 0. The
    // flanks differ only in the sign of y, so the lower one decides for both.
    const double along = std::fabs(lowerFlankDirection.x) > std::fabs(lowerFlankDirection.y) ? (x.x - p.x) / d.x
                                                                                              : (x.y - p.y) / d.y;
    return {x, along / flankLength};
}

double NotchTempXCGeometry::FlankParam(const Vec2D& point, bool lower) const
{
    const Vec2D& p = lower ? lowerTangentPoint : upperTangentPoint;
    const Vec2D& d = lower ? lowerFlankDirection : upperFlankDirection;
    // The direction has unit length, so the dot product is a distance along the flank. Points off
    // the flank are accepted, and the result may fall outside 0 to 1.
    return (point - p).Dot(d) / flankLength;
}

Vec2D NotchTempXCGeometry::LowerFlankPoint(double t) const
{
    return lowerTangentPoint + lowerFlankDirection * (t * flankLength);
}

Vec2D NotchTempXCGeometry::UpperFlankPoint(double t) const
{
    return upperTangentPoint + upperFlankDirection * (t * flankLength);
}

void NotchTempXCGeometry::PlotGrid(std::ostream& out) const
{
    const auto point = [&out](const Vec2D& p) { out << p.x << ' ' << p.y; };
    const auto segment = [&](const Vec2D& a, const Vec2D& b) {
        out << "e ";
        point(a);
        out << " 0 ";
        point(b);
        out << " 0";
    };
    // Whole sectors in a full turn. The inclusive loops draw one more, which closes the circle
    // when the angle does not divide it evenly.
    const int m = static_cast<int>(6.283185307179586 / sectorAngle);
    for (int i = 0; i < ringCount; ++i) {
        for (int j = 0; j <= m; ++j) {
            segment(NodePos(i, j), NodePos(i + 1, j));
            out << '\n';
        }
    }
    for (int i = 0; i <= ringCount; ++i) {
        for (int j = 0; j <= m; ++j) {
            segment(NodePos(i, j), NodePos(i, j + 1));
            out << '\n';
        }
    }
    for (int j = 0; j <= m; ++j) {
        out << "t ";
        point(NodePos(ringCount, j));
        out << " 0 " << j << '\n';
    }
    segment(lowerTangentPoint, lowerTangentPoint + flankLength * lowerFlankDirection);
    out << " 1 0 0\n";
    segment(upperTangentPoint, upperTangentPoint + flankLength * upperFlankDirection);
    out << " 1 0 0\n";
}

} // namespace Msh3D
