#pragma once
#include "base/Trivex.h"
#include "mesher/intersect/BezierCurve.h"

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

    /// Where a curve crosses the frame's boundary.
    struct Crossing {
        bool found = false;
        ZTools::Trivex point;
        double r = 0.0; ///< < 0 beyond the start, > 1 beyond the end, else the edge parameter
        double t = 0.0; ///< on the crossing curve
    };

    /// Side of the strip C(k) + s N(k) along the edge (N the normal curve): 2 on
    /// it within tol/2, else 1 on the side of C' x N, else 0; beyond an end the
    /// end's side plane alone decides.
    int Classify(const ZTools::Trivex& p, double tol) const;
    /// Where `other` crosses the side plane beyond one of the ends, else where
    /// it crosses the edge curve itself; not found when it crosses neither.
    Crossing CrossCurve(const BezierCurve& other, double tol) const;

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
