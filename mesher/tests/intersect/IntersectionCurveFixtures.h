#pragma once
// Patch pairs shared by the tests of start points, tracing and curve builders.
#include "mesher/intersect/SurfacePatch.h"
#include "mesher/tests/intersect/BezierKernelFixtures.h"

namespace Msh3D::CurveFixtures {

/// x of the vertical cutting plane.
inline constexpr double kCutX = 0.3;

/// A large flat patch in the plane x = x0, corners P6 (x0, -1, -1),
/// P9 (x0, 3, -1), P0 (x0, -1, 3): it covers the graph patch's range.
inline ZTools::CubicBezSurf VerticalPlanePatch(double x0)
{
    return BezierFixtures::FlatPatch({x0, -1.0, -1.0}, {0.0, 4.0, 0.0}, {0.0, 0.0, 4.0});
}

/// A flat patch in the plane x + slope z = x0 covering the graph patch's range.
inline ZTools::CubicBezSurf TiltedPlanePatch(double x0, double slope)
{
    return BezierFixtures::FlatPatch({x0 + slope, -1.0, -1.0}, {0.0, 4.0, 0.0}, {-4.0 * slope, 0.0, 4.0});
}

/// The graph patch with its heights scaled from 0.8 to `amplitude` times the cubic.
inline ZTools::CubicBezSurf ScaledGraphPatch(double amplitude)
{
    ZTools::Trivex samples[10];
    for (int k = 0; k < 10; ++k) {
        double u, v;
        BezierFixtures::LatticeParameters(k, u, v);
        samples[k] = ZTools::Trivex(u, v, amplitude / 0.8 * BezierFixtures::GraphHeight(u, v));
    }
    return ZTools::CubicBezSurf(true, std::span<const ZTools::Trivex>(samples, 10), true);
}

/// The unit triangle z = 0 (P6 at the origin, P9 on x, P0 on y).
inline ZTools::CubicBezSurf UnitTriangle()
{
    return BezierFixtures::FlatPatch({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
}

/// The point of the graph patch over (x, y).
inline ZTools::Trivex GraphPoint(double x, double y)
{
    return {x, y, BezierFixtures::GraphHeight(x, y)};
}

} // namespace Msh3D::CurveFixtures
