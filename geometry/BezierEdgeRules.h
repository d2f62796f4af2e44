#pragma once
// The two rules that give a cubic edge its inner control points; shared by
// the patch constructions and the curved-triangle builder.
#include "base/Trivex.h"
#include "base/TrivexLanes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ZTools {

/// The two inner points of one edge: the first near its start corner.
struct EdgeInnerPoints {
    Trivex nearStart;
    Trivex nearEnd;
};

/// Inner control points of the cubic with ends s, e passing through x at
/// t = 1/3 and y at t = 2/3.
inline void InnerPointsThroughThirds(const Trivex& s, const Trivex& x, const Trivex& y,
                                     const Trivex& e, Trivex& nearStart, Trivex& nearEnd)
{
    nearStart = s / -1.2 + x * 3.0 - y * 1.5 + e / 3.0;
    nearEnd = s / 3.0 - x * 1.5 + y * 3.0 - e / 1.2;
}

/// Whether a coordinate of the point is -0; read from the bit pattern, so
/// that the test costs no branch per coordinate.
[[gnu::always_inline]] inline bool HasNegativeZero(const Trivex& p)
{
    constexpr std::uint64_t kNegativeZero = std::uint64_t{1} << 63;
    std::uint64_t bits[3];
    std::memcpy(bits, &p, sizeof(bits));
    return (bits[0] == kNegativeZero) | (bits[1] == kNegativeZero) | (bits[2] == kNegativeZero);
}

/// Whether the tangent at b of the edge rule below is the one at a turned
/// round, to the bit, so that it need not be made again: under the same
/// normal at both ends a - b is b - a negated, and negation passes exactly
/// through the products, differences and the division by a finite non-zero
/// length. Where a difference is zero it may leave a zero of the other sign;
/// such a zero can reach the control points only through a coordinate that is
/// itself -0, so ends with one (`endsHaveNegativeZero`, from HasNegativeZero
/// of both) take the full computation, as do a zero or non-finite tangent.
[[gnu::always_inline]] inline bool SharesTangentLine(const Trivex& na, const Trivex& nb, const Trivex& ta,
                                                     bool endsHaveNegativeZero)
{
    if (endsHaveNegativeZero) return false;
    if (std::memcmp(&na, &nb, sizeof(Trivex)) != 0) return false;
    if (!std::isfinite(ta.x) || !std::isfinite(ta.y) || !std::isfinite(ta.z)) return false;
    return !(ta.x == 0.0 && ta.y == 0.0 && ta.z == 0.0);
}

/// The unit tangents of the edge a-b at its ends by the rule below: each
/// end's chord direction projected into its tangent plane (normals na, nb,
/// not necessarily unit); atB points back towards a.
struct EdgeTangents {
    Trivex atA;
    Trivex atB;
};

/// The chord from a to b projected into the tangent plane at a (normal na), not normalised.
template <class Vec>
[[gnu::always_inline]] inline Vec ChordInPlane(const Vec& a, const Vec& na, const Vec& b)
{
    return Cross(na, Cross(b - a, na));
}

/// The tangents of the edge a-b as below, the one at a (ChordInPlane
/// normalised) already made; whether a or b has a -0 coordinate is given.
[[gnu::always_inline]] inline EdgeTangents TangentsFromStart(const Trivex& a, const Trivex& na, const Trivex& b,
                                                             const Trivex& nb, const Trivex& ta,
                                                             bool endsHaveNegativeZero)
{
    return {ta, SharesTangentLine(na, nb, ta, endsHaveNegativeZero) ? -ta : ChordInPlane(b, nb, a).Normalized()};
}

[[gnu::always_inline]] inline EdgeTangents TangentsFromNormals(const Trivex& a, const Trivex& na, const Trivex& b,
                                                               const Trivex& nb)
{
    return TangentsFromStart(a, na, b, nb, ChordInPlane(a, na, b).Normalized(),
                             HasNegativeZero(a) || HasNegativeZero(b));
}

/// The inner control points of the edge a-b leaving its ends along the
/// tangents ta, tb with three legs of equal length; a straight edge along
/// its chord gets its thirds. Over Trivex, or TrivexLanes or TrivexQuad for
/// two or four edges.
template <class Vec>
[[gnu::always_inline]] inline void LegsAlongTangents(const Vec& a, const Vec& b, const Vec& ta, const Vec& tb,
                                                     Vec& nearA, Vec& nearB)
{
    const Vec d = ta - tb;
    const Vec chord = a - b;
    const auto q = Dot(d, d);
    const auto j = 2.0 * Dot(d, chord);
    const auto chord2 = Dot(chord, chord);
    const auto m = j * j - 4.0 * (q - 1.0) * chord2;
    // The branches always inline: over TrivexQuad they are AVX code, which
    // only code for AVX may take in.
    const auto leg = Choose(
        m > 0.0, [&]() __attribute__((always_inline)) { return (-j - Sqrt(m)) / (2.0 * (q - 1.0)); },
        [&]() __attribute__((always_inline)) { return -j / (2.0 * q); });
    nearA = a + ta * leg;
    nearB = b + tb * leg;
}

[[gnu::always_inline]] inline EdgeInnerPoints InnerPointsFromTangents(const Trivex& a, const Trivex& b,
                                                                      const EdgeTangents& tangents)
{
    EdgeInnerPoints inner;
    LegsAlongTangents(a, b, tangents.atA, tangents.atB, inner.nearStart, inner.nearEnd);
    return inner;
}

/// The inner points of several edges a-b at once, one in each lane (over
/// TrivexLanes or TrivexQuad with its mask), each under one normal n at
/// both ends, by the rule of InnerPointsFromNormals. Under one normal the
/// tangent at b is the one at a turned round (SharesTangentLine); a lane
/// whose tangent is zero or not finite, where that does not hold, is cleared
/// from `valid`, as the ends' -0 test is left to the caller.
template <class Vec, class Mask>
[[gnu::always_inline]] inline void SharedNormalEdges(const Vec& a, const Vec& b, const Vec& n, Vec& nearA, Vec& nearB,
                                                     Mask& valid)
{
    const Vec ta = Normalized(ChordInPlane(a, n, b));
    const Mask finite = IsFinite(ta.x) & IsFinite(ta.y) & IsFinite(ta.z);
    valid = valid & Without(finite, (ta.x == 0.0) & (ta.y == 0.0) & (ta.z == 0.0));
    LegsAlongTangents(a, b, ta, -ta, nearA, nearB);
}

/// Inner control points of the edge a-b that leave each end in its tangent
/// plane (normals na, nb, not necessarily unit) with three legs of equal
/// length; a straight edge along its chord gets its thirds.
inline void InnerPointsFromNormals(const Trivex& a, const Trivex& na, const Trivex& b,
                                   const Trivex& nb, Trivex& nearA, Trivex& nearB)
{
    const EdgeInnerPoints inner = InnerPointsFromTangents(a, b, TangentsFromNormals(a, na, b, nb));
    nearA = inner.nearStart;
    nearB = inner.nearEnd;
}

} // namespace ZTools

namespace ZTools {

/// Where the boundary control points K0..K8 (corners, then two inner points
/// per edge in edge order) sit among the patch's control points P0..P9.
constexpr int kBoundaryPlacement[9] = {0, 6, 9, 1, 3, 7, 8, 5, 2};

/// The inner points of edge k from start to end: through its pair of points
/// at 1/3 and 2/3 when its flag is set (flags may be null: none set), else
/// along the tangents.
[[gnu::always_inline]] inline EdgeInnerPoints EdgeFromTangents(const Trivex& start, const Trivex& end,
                                                               const EdgeTangents& tangents, const Trivex* edgePairs,
                                                               const bool* edgeFlags, int k)
{
    if (!edgeFlags || !edgeFlags[k]) return InnerPointsFromTangents(start, end, tangents);
    EdgeInnerPoints inner;
    InnerPointsThroughThirds(start, edgePairs[2 * k], edgePairs[2 * k + 1], end, inner.nearStart, inner.nearEnd);
    return inner;
}

/// The inner points of edges 0, 1, 2 (corner k to corner k + 1) by the
/// rules above: through its pair of points at 1/3 and 2/3 when its flag is
/// set, else from the corner normals (flags may be null: none set). The
/// tangents of all three edges are made before any edge's legs: each edge's
/// square roots and divisions wait on one another, and edge after edge a
/// patch waited on every one of them in turn, where side by side the three
/// edges' overlap; the first two edges' start tangents are normalised in
/// paired lanes.
[[gnu::always_inline]] inline std::array<EdgeInnerPoints, 3> EdgesFromCornerNormals(
    const Trivex& c0, const Trivex& c1, const Trivex& c2, const Trivex& n0, const Trivex& n1, const Trivex& n2,
    const Trivex* edgePairs, const bool* edgeFlags)
{
    Trivex start0, start1;
    NormalizeBoth(ChordInPlane(c0, n0, c1), ChordInPlane(c1, n1, c2), start0, start1);
    // Each corner is an end of two edges: its -0 test serves both.
    const bool negativeZero[3] = {HasNegativeZero(c0), HasNegativeZero(c1), HasNegativeZero(c2)};
    const EdgeTangents t0 = TangentsFromStart(c0, n0, c1, n1, start0, negativeZero[0] || negativeZero[1]);
    const EdgeTangents t1 = TangentsFromStart(c1, n1, c2, n2, start1, negativeZero[1] || negativeZero[2]);
    const EdgeTangents t2 = TangentsFromStart(c2, n2, c0, n0, ChordInPlane(c2, n2, c0).Normalized(),
                                              negativeZero[2] || negativeZero[0]);
    return {EdgeFromTangents(c0, c1, t0, edgePairs, edgeFlags, 0), EdgeFromTangents(c1, c2, t1, edgePairs, edgeFlags, 1),
            EdgeFromTangents(c2, c0, t2, edgePairs, edgeFlags, 2)};
}

/// K0..K8 from corners and normals; an edge whose flag is set passes through
/// its pair of points at 1/3 and 2/3 instead (flags may be null: none set).
inline void BoundaryFromCornerNormals(const Trivex* corners, const Trivex* normals,
                                      const Trivex* edgePairs, const bool* edgeFlags,
                                      Trivex* control)
{
    const std::array<EdgeInnerPoints, 3> inner = EdgesFromCornerNormals(
        corners[0], corners[1], corners[2], normals[0], normals[1], normals[2], edgePairs, edgeFlags);
    for (int edge = 0; edge < 3; ++edge) {
        control[edge] = corners[edge];
        control[3 + 2 * edge] = inner[edge].nearStart;
        control[4 + 2 * edge] = inner[edge].nearEnd;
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
