#pragma once
#include "base/Trivex.h"
#include "mesher/BezierCurve.h"

namespace Msh3D {

/// The neighbourhood of one boundary curve of a surface patch: the curve, the
/// curve of its surface normals, and two planes at each end (one containing
/// the tangent and the normal, one across the curve facing away from its span).
class EdgeFrame {
public:
    /// N0..N3 are the unit surface normals at the curve's t = 0, 1/3, 2/3 and 1;
    /// the curve is borrowed, not copied.
    EdgeFrame(const BezierCurve* curve, const ZTools::Trivex& n0, const ZTools::Trivex& n1,
              const ZTools::Trivex& n2, const ZTools::Trivex& n3);

    const BezierCurve* curve = nullptr;
    BezierCurve normalCurve;
    ZTools::Trivex startSide;
    ZTools::Trivex endSide;
    double startSideOffset = 0.0;
    double endSideOffset = 0.0;
    ZTools::Trivex startCap;
    ZTools::Trivex endCap;
    double startCapOffset = 0.0;
    double endCapOffset = 0.0;
};

} // namespace Msh3D
