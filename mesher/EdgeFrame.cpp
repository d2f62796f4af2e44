/*
 * Builds two planes at each end of a boundary curve from the curve's end tangents and end normals.
 */
#include "mesher/EdgeFrame.h"

namespace Msh3D {

using ZTools::Trivex;

EdgeFrame::EdgeFrame(const BezierCurve* boundary, const Trivex& n0, const Trivex& n1,
                     const Trivex& n2, const Trivex& n3)
    : curve(boundary), normalCurve(n0, n1, n2, n3, true)
{
    const Trivex* a = boundary->powerCoefficients;
    const Trivex startTangent = a[1];
    // The derivative a1 + 2 a2 t + 3 a3 t² at t = 1.
    const Trivex endTangent = a[1] + a[2] * 2.0 + a[3] * 3.0;
    const Trivex& p0 = boundary->controlPoints[0];
    const Trivex& p3 = boundary->controlPoints[3];
    startSide = startTangent.Cross(n0).Normalized();
    endSide = endTangent.Cross(n3).Normalized();
    startSideOffset = -startSide.Dot(p0);
    endSideOffset = -endSide.Dot(p3);
    // The factor order turns startCap against the tangent and endCap along it, so both point away
    // from the curve.
    startCap = startSide.Cross(n0).Normalized();
    endCap = n3.Cross(endSide).Normalized();
    startCapOffset = -startCap.Dot(p0);
    endCapOffset = -endCap.Dot(p3);
}

} // namespace Msh3D
