#pragma once
// The two rules that give a cubic edge its inner control points; shared by
// the patch constructions and the curved-triangle builder.
#include "base/Trivex.h"

#include <cmath>

namespace ZTools {

/// Inner control points of the cubic with ends s, e passing through x at
/// t = 1/3 and y at t = 2/3.
inline void InnerPointsThroughThirds(const Trivex& s, const Trivex& x, const Trivex& y,
                                     const Trivex& e, Trivex& nearStart, Trivex& nearEnd)
{
    nearStart = s / -1.2 + x * 3.0 - y * 1.5 + e / 3.0;
    nearEnd = s / 3.0 - x * 1.5 + y * 3.0 - e / 1.2;
}

/// Inner control points of the edge a-b that leave each end in its tangent
/// plane (normals na, nb, not necessarily unit) with three legs of equal
/// length; a straight edge along its chord gets its thirds.
inline void InnerPointsFromNormals(const Trivex& a, const Trivex& na, const Trivex& b,
                                   const Trivex& nb, Trivex& nearA, Trivex& nearB)
{
    Trivex ta = Cross(na, Cross(b - a, na)).Normalized();
    Trivex tb = Cross(nb, Cross(a - b, nb)).Normalized();
    Trivex d = ta - tb;
    Trivex chord = a - b;
    double q = Dot(d, d);
    double j = 2.0 * Dot(d, chord);
    double chord2 = Dot(chord, chord);
    double m = j * j - 4.0 * (q - 1.0) * chord2;
    double leg = m > 0.0 ? (-j - std::sqrt(m)) / (2.0 * (q - 1.0)) : -j / (2.0 * q);
    nearA = a + ta * leg;
    nearB = b + tb * leg;
}

} // namespace ZTools

namespace ZTools {

/// Where the boundary control points K0..K8 (corners, then two inner points
/// per edge in edge order) sit among the patch's control points P0..P9.
constexpr int kBoundaryPlacement[9] = {0, 6, 9, 1, 3, 7, 8, 5, 2};

/// K0..K8 from corners and normals; an edge whose flag is set passes through
/// its pair of points at 1/3 and 2/3 instead (flags may be null: none set).
inline void BoundaryFromCornerNormals(const Trivex* corners, const Trivex* normals,
                                      const Trivex* edgePairs, const bool* edgeFlags,
                                      Trivex* control)
{
    for (int edge = 0; edge < 3; ++edge) {
        int start = edge;
        int end = (edge + 1) % 3;
        control[edge] = corners[edge];
        if (edgeFlags && edgeFlags[edge])
            InnerPointsThroughThirds(corners[start], edgePairs[2 * edge],
                                     edgePairs[2 * edge + 1], corners[end],
                                     control[3 + 2 * edge], control[4 + 2 * edge]);
        else
            InnerPointsFromNormals(corners[start], normals[start], corners[end], normals[end],
                                   control[3 + 2 * edge], control[4 + 2 * edge]);
    }
}

/// K0..K8 from the nine boundary points Q0..Q8 (same layout).
inline void BoundaryFromEdgePoints(const Trivex* points, Trivex* control)
{
    for (int edge = 0; edge < 3; ++edge) {
        control[edge] = points[edge];
        InnerPointsThroughThirds(points[edge], points[3 + 2 * edge], points[4 + 2 * edge],
                                 points[(edge + 1) % 3], control[3 + 2 * edge],
                                 control[4 + 2 * edge]);
    }
}

} // namespace ZTools
