#pragma once
// Control nets shared by the tests of the Bezier kernel.
#include "base/Trivex.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/intersect/BezHull.h"
#include "mesher/intersect/BezHullGen.h"

#include <cstdint>
#include <span>

namespace Msh3D::BezierFixtures {

/// (u, v) of control point k of a cubic triangular patch.
inline void LatticeParameters(int k, double& u, double& v)
{
    static const double kUV[10][2] = {{0, 1},         {0, 2.0 / 3},     {1.0 / 3, 2.0 / 3},
                                      {0, 1.0 / 3},   {1.0 / 3, 1.0 / 3}, {2.0 / 3, 1.0 / 3},
                                      {0, 0},         {1.0 / 3, 0},     {2.0 / 3, 0},
                                      {1, 0}};
    u = kUV[k][0];
    v = kUV[k][1];
}

/// The flat patch origin + u·uAxis + v·vAxis (its control points on the lattice).
inline ZTools::CubicBezSurf FlatPatch(const ZTools::Trivex& origin, const ZTools::Trivex& uAxis,
                                      const ZTools::Trivex& vAxis)
{
    ZTools::CubicBezSurf patch;
    for (int k = 0; k < 10; ++k) {
        double u, v;
        LatticeParameters(k, u, v);
        patch.controlPoints[k] = origin + uAxis * u + vAxis * v;
    }
    return patch;
}

/// A curved patch: the flat unit patch lifted by a cubic height field.
inline ZTools::CubicBezSurf DomePatch(double height)
{
    ZTools::CubicBezSurf patch;
    for (int k = 0; k < 10; ++k) {
        double u, v;
        LatticeParameters(k, u, v);
        const double w = 1.0 - u - v;
        patch.controlPoints[k] = ZTools::Trivex(u, v, height * (u * v + v * w + w * u + u * v * w));
    }
    return patch;
}

/// Height of the graph patch below at (u, v).
inline double GraphHeight(double u, double v)
{
    const double w = 1.0 - u - v;
    return 0.8 * (u * v + v * w + w * u + u * v * w);
}

/// The cubic graph z = GraphHeight(x, y) over the unit triangle, exactly.
inline ZTools::CubicBezSurf GraphPatch()
{
    ZTools::Trivex samples[10];
    for (int k = 0; k < 10; ++k) {
        double u, v;
        LatticeParameters(k, u, v);
        samples[k] = ZTools::Trivex(u, v, GraphHeight(u, v));
    }
    return ZTools::CubicBezSurf(true, std::span<const ZTools::Trivex>(samples, 10), true);
}

/// The hull record of the straight segment a, b (a curve net on it).
inline BezHull SegmentHull(const ZTools::Trivex& a, const ZTools::Trivex& b)
{
    const ZTools::Trivex points[4] = {a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3), b};
    BezHullGen generator;
    generator.GenerateFromCurve(points);
    BezHull hull;
    generator.BuildHull(hull, 0);
    return hull;
}

/// Small seeded generator (a 32-bit linear congruence) for reproducible nets.
class SeededReals {
public:
    explicit SeededReals(std::uint32_t seed) : state(seed) {}
    /// A value in [0, 1).
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    }
    /// A point in the cube [-1, 1]^3.
    ZTools::Trivex NextPoint()
    {
        const double x = 2.0 * Next() - 1.0;
        const double y = 2.0 * Next() - 1.0;
        const double z = 2.0 * Next() - 1.0;
        return {x, y, z};
    }

private:
    std::uint32_t state;
};

} // namespace Msh3D::BezierFixtures
