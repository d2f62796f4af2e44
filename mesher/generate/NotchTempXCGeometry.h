#pragma once
#include "base/Pair.h"
#include "base/Vec2D.h"

#include <iosfwd>

namespace Msh3D {

/// The cross-section of the notch template in the plane normal to the notch
/// front: a root circle of radius r0 about the origin, two straight flanks
/// tangent to it that open towards -x at the notch angle beta, and a polar
/// grid of rings (ring i of radius r0 q^i) and sectors (angle s dtheta from
/// +x) in the material around the root. The upper flank lies above the x
/// axis, the lower one below it. A flank parameter t runs from 0 at the
/// tangent point to 1 on the outermost ring. A plain value.
///
/// The constructors throw ArgumentError unless r0 > 0, the total
/// radius exceeds r0, 0 <= beta < pi, the counts are positive and the grid
/// grows outwards (0 < aspect dtheta < 2).
struct NotchTempXCGeometry {
    int arcCount = 0;             ///< sectors on the root arc between the tangent points; even
    int ringCount = 0;            ///< rings outside the root circle
    double rootRadius = 0.0;      ///< r0
    double sectorAngle = 0.0;     ///< dtheta
    double totalRadius = 0.0;     ///< R = r0 q^ringCount
    double aspect = 0.0;          ///< radial length over arc length of an element
    double growthRatio = 0.0;     ///< q
    ZTools::Vec2D lowerTangentPoint;
    ZTools::Vec2D upperTangentPoint;
    ZTools::Vec2D lowerFlankDirection; ///< unit, away from the root
    ZTools::Vec2D upperFlankDirection; ///< unit, away from the root
    double flankLength = 0.0;     ///< from a tangent point to the outermost ring
    double lowerLineConstant = 0.0;
    double upperLineConstant = 0.0;

    /// Grid of the given ring count and (raised to even) arc count.
    static NotchTempXCGeometry FromRingsAndArcCount(double rootRadius, double notchAngle, double aspect,
                                                    int ringCount, int arcCount);
    /// Grid of the given ring count whose arc count suits the total radius;
    /// the outer radius comes out close to, not equal to, the one asked for.
    static NotchTempXCGeometry FromRingsAndRadius(double rootRadius, double notchAngle, double aspect,
                                                  int ringCount, double totalRadius);
    /// Grid of the given (at least 4, even) arc count with the ring count that
    /// comes nearest to the total radius.
    static NotchTempXCGeometry FromRadiusAndArcCount(double rootRadius, double notchAngle, double aspect,
                                                     double totalRadius, int arcCount);
    /// The same arc count, ring count, r0 and R for another notch angle.
    static NotchTempXCGeometry WithNotchAngle(const NotchTempXCGeometry& record, double notchAngle);

    /// The grid node of ring and sector.
    ZTools::Vec2D NodePos(int ring, int sector) const;
    /// sector * dtheta.
    double SectorAngle(int sector) const;
    /// Whether the point lies in the notch opening behind the tangent points,
    /// on the root side of the chosen flank (boundary included).
    bool InNotch(const ZTools::Vec2D& point, bool lower) const;
    /// (polar angle, flank parameter) where the flank meets the ring.
    ZTools::Pair<double, double> RingFlankCrossing(int ring, bool lower) const;
    /// (point, flank parameter) where the flank meets the sector's radial line.
    ZTools::Pair<ZTools::Vec2D, double> RadialFlankCrossing(int sector, bool lower) const;
    /// Flank parameter of the point's projection onto the flank.
    double FlankParam(const ZTools::Vec2D& point, bool lower) const;
    ZTools::Vec2D LowerFlankPoint(double t) const;
    ZTools::Vec2D UpperFlankPoint(double t) const;
    /// Debugging plot of the grid and the flanks in the mesher's plot language.
    void PlotGrid(std::ostream& out) const;
};

} // namespace Msh3D
