/*
 * Builds triangular cubic Bezier patches of ten control points and answers queries about their
 * points, derivatives, normals, curvature, edges and size. Control points 0, 6 and 9 are the
 * corners; u runs from 6 to 9 and v from 6 to 0, and the edges follow the cycle 0, 6, 9, 0.
 * Construction places the boundary first and then derives interior point 4, either singly or for
 * two or four flat patches in parallel lanes. The queries read controlPoints, while Normal also
 * obeys flags, which select edge-built normals for degenerate patches. Assignment, flipping and
 * the lane builders drop samples, since these belong to the former control points.
 */
#include "geometry/CubicBezSurf.h"

#include "base/Assert.h"
#include "base/TrivexQuads.h"
#include "geometry/BezierBasis.h"
#include "geometry/BezierEdgeRules.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// MakeFlatQuad writes a patch's control points through a double pointer as 30 consecutive values;
// padding in Trivex would shift every coordinate after the first point.
static_assert(sizeof(Trivex) == 3 * sizeof(double), "control points lie as doubles in a row");

// Control points of edge 0, 1 and 2 in edge order.
constexpr int kEdgeControl[3][4] = {{0, 1, 3, 6}, {6, 7, 8, 9}, {9, 5, 2, 0}};

// Open interval that keeps the edge-built normals away from the corners. There two edges meet, the
// foot on the other edge falls onto the point itself, and no direction between them is left.
bool InBand(double x)
{
    return 0.1 < x && x < 0.9;
}

template <class Vec>
[[gnu::always_inline]] inline void SetInterior(Vec (&p)[10])
{
    // Needs the nine boundary points in place and does not read p[4]. The weights sum to one, 6/4
    // - 3/6, so translating the boundary translates the interior point equally. This choice
    // reproduces a quadratic patch exactly when its boundary is given in cubic form.
    p[4] = (p[1] + p[2] + p[3] + p[5] + p[7] + p[8]) / 4.0 - (p[0] + p[6] + p[9]) / 6.0;
}

// Places the nine boundary control points and derives the interior one.
void PlaceBoundary(Trivex (&p)[10], const Trivex (&control)[9])
{
    for (int k = 0; k < 9; ++k)
        p[kBoundaryPlacement[k]] = control[k];
    SetInterior(p);
}

} // namespace

// Made inline into the constructors from corner normals: called, its edge
// points went through memory on the way into the control points.
[[gnu::always_inline]] inline CubicBezSurf::CubicBezSurf(const Trivex& c0, const Trivex& c1, const Trivex& c2,
                                                         const std::array<EdgeInnerPoints, 3>& edges)
    : controlPoints{c0,       edges[0].nearStart, edges[2].nearEnd, edges[0].nearEnd, Trivex(),
                    edges[2].nearStart, c1, edges[1].nearStart, edges[1].nearEnd, c2}
{
    // The initializer list leaves a placeholder at index 4, which is replaced here once the
    // boundary points exist.
    SetInterior(controlPoints);
}

// The control points go in as they are made: filling them after their
// default zeros cost a patch build as much again as its arithmetic.
CubicBezSurf::CubicBezSurf(const Trivex& c0, const Trivex& c1, const Trivex& c2,
                           const Trivex& n0, const Trivex& n1, const Trivex& n2)
    : CubicBezSurf(c0, c1, c2, EdgesFromCornerNormals(c0, c1, c2, n0, n1, n2, nullptr, nullptr))
{
}

CubicBezSurf::CubicBezSurf(const Trivex& c0, const Trivex& c1, const Trivex& c2,
                           const Trivex& n0, const Trivex& n1, const Trivex& n2,
                           std::span<const Trivex, 6> edgePoints,
                           std::span<const bool, 3> edgeFlags)
    : CubicBezSurf(c0, c1, c2, EdgesFromCornerNormals(c0, c1, c2, n0, n1, n2, edgePoints.data(), edgeFlags.data()))
{
}

namespace {

// The flat patches of facets c[0], c[1], c[2], one in each lane, under the
// normal n at every corner: their control points p, and the lanes made (bit
// k for lane k; a lane with a -0 corner coordinate, or a zero or not finite
// tangent, is left to the constructor from corner normals).
template <class Vec, class Mask>
[[gnu::always_inline]] inline int FlatPatchesInLanes(const Vec (&c)[3], const Vec& n, const Mask& all, Vec (&p)[10])
{
    // Starts with all lanes and is narrowed by the three edge calls, so a lane stays valid only if
    // all of its edges could be made. The outputs follow the edge cycle: the third edge runs from
    // corner 9 to corner 0, which is why p[5] comes before p[2].
    Mask valid = all;
    SharedNormalEdges(c[0], c[1], n, p[1], p[3], valid);
    SharedNormalEdges(c[1], c[2], n, p[7], p[8], valid);
    SharedNormalEdges(c[2], c[0], n, p[5], p[2], valid);
    p[0] = c[0];
    p[6] = c[1];
    p[9] = c[2];
    SetInterior(p);
    // Clears the lanes that hold a negative zero from the valid ones. With both lanes valid
    // (binary 11) and a -0 in lane 1 (binary 10), the result is 01 and only patch 0 counts as
    // made.
    return valid.Lanes() & ~(NegativeZeroLanes(c[0]) | NegativeZeroLanes(c[1]) | NegativeZeroLanes(c[2]));
}

// The patches the lanes did not make, by the constructor from corner normals;
// the samples of those they made dropped.
[[gnu::always_inline]] inline void FinishFlatPatches(const Trivex* const* corners, const Trivex* normals,
                                                     CubicBezSurf* const* patches, int count, int made)
{
    // Bit k of made, patches[k], normals[k] and corners 3k to 3k + 2 belong together. The flags
    // and samples of a reused patch object are cleared even when its control points came from the
    // lanes. With count 2 and made = 1, patch 1 is rebuilt by the constructor.
    for (int k = 0; k < count; ++k) {
        CubicBezSurf& patch = *patches[k];
        patch.flags = 0;
        patch.samples.reset();
        if (!(made >> k & 1)) [[unlikely]] {
            const Trivex* const* c = corners + 3 * k;
            patch = CubicBezSurf(*c[0], *c[1], *c[2], normals[k], normals[k], normals[k]);
        }
    }
}

} // namespace

namespace {

// The work of MakeFlatPair, compiled into each of its processor forms.
[[gnu::always_inline]] inline int FlatPairInLanes(const Trivex* const (&first)[3], const Trivex& firstNormal,
                                                  const Trivex* const (&second)[3], const Trivex& secondNormal,
                                                  CubicBezSurf& firstPatch, CubicBezSurf& secondPatch)
{
    // Lane 0 holds the first facet and lane 1 the second, the order in which Store hands the
    // values out and in which the bits of made are read.
    const TrivexLanes c[3] = {{*first[0], *second[0]}, {*first[1], *second[1]}, {*first[2], *second[2]}};
    TrivexLanes p[10];
    const int made = FlatPatchesInLanes(c, TrivexLanes(firstNormal, secondNormal), BothLanes(), p);
    // Unrolled, each point is stored from the registers it was made in.
#pragma GCC unroll 10
    for (int k = 0; k < 10; ++k) {
        // Both lanes are stored, including one that is not valid; FinishFlatPatches must therefore
        // come after the stores to overwrite such a patch.
        p[k].x.Store(firstPatch.controlPoints[k].x, secondPatch.controlPoints[k].x);
        p[k].y.Store(firstPatch.controlPoints[k].y, secondPatch.controlPoints[k].y);
        p[k].z.Store(firstPatch.controlPoints[k].z, secondPatch.controlPoints[k].z);
    }
    const Trivex* const corners[6] = {first[0], first[1], first[2], second[0], second[1], second[2]};
    const Trivex normals[2] = {firstNormal, secondNormal};
    CubicBezSurf* const patches[2] = {&firstPatch, &secondPatch};
    FinishFlatPatches(corners, normals, patches, 2, made);
    return made;
}

} // namespace

// Also built for processors with AVX, chosen when the program loads: the
// same operations on the same lanes, rounded alike (no FMA), so every bit
// stays; its three-operand forms drop the register copies that the
// two-operand SSE2 forms need, a third of the paired code.
#if defined(__clang__) || defined(__SANITIZE_THREAD__)
// clang gives the chooser of a clone set a symbol name of its own, which a
// call from another unit does not reach, and the thread checker instruments
// the chooser, which the loader runs before the checker has started: there
// the form is chosen here, on the first call.
namespace {

// Contains AVX instructions, so it may run only after the processor test in MakeFlatPair. The
// shared body is inlined here and is thereby compiled for AVX.
__attribute__((target("avx"))) int FlatPairWide(const Trivex* const (&first)[3], const Trivex& firstNormal,
                                                const Trivex* const (&second)[3], const Trivex& secondNormal,
                                                CubicBezSurf& firstPatch, CubicBezSurf& secondPatch)
{
    return FlatPairInLanes(first, firstNormal, second, secondNormal, firstPatch, secondPatch);
}

} // namespace

int CubicBezSurf::MakeFlatPair(const Trivex* const (&first)[3], const Trivex& firstNormal,
                               const Trivex* const (&second)[3], const Trivex& secondNormal, CubicBezSurf& firstPatch,
                               CubicBezSurf& secondPatch)
{
    // The processor is asked once; the language guarantees a single initialization even when
    // several threads make the first call together.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        return FlatPairWide(first, firstNormal, second, secondNormal, firstPatch, secondPatch);
    return FlatPairInLanes(first, firstNormal, second, secondNormal, firstPatch, secondPatch);
}
#else
__attribute__((target_clones("avx", "default")))
int CubicBezSurf::MakeFlatPair(const Trivex* const (&first)[3], const Trivex& firstNormal,
                               const Trivex* const (&second)[3], const Trivex& secondNormal, CubicBezSurf& firstPatch,
                               CubicBezSurf& secondPatch)
{
    return FlatPairInLanes(first, firstNormal, second, secondNormal, firstPatch, secondPatch);
}
#endif

// There is no other form of this function and no processor test inside it, so the caller must know
// that AVX is available. The result has one bit for each of the four patches, set where the lanes
// made it.
__attribute__((target("avx")))
int CubicBezSurf::MakeFlatQuad(const Trivex* const (&corners)[4][3], const Trivex (&normals)[4],
                               CubicBezSurf* const (&patches)[4])
{
    TrivexQuad c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = TrivexQuad(*corners[0][k], *corners[1][k], *corners[2][k], *corners[3][k]);
    TrivexQuad p[10];
    const int made = FlatPatchesInLanes(c, TrivexQuad(normals[0], normals[1], normals[2], normals[3]), AllLanes(), p);
    // The lanes hold coordinates, a patch's control points are 30 doubles in
    // a row: four coordinates at a time of each patch, transposed from four
    // lanes, go out in one store each.
    __m256d rows[30];
    // Row r holds double number r of all four patches, one per lane. Row 13, for example, is the y
    // of control point 4, as 13 = 3 · 4 + 1.
    for (int k = 0; k < 10; ++k) {
        rows[3 * k] = p[k].x.value;
        rows[3 * k + 1] = p[k].y.value;
        rows[3 * k + 2] = p[k].z.value;
    }
    double* const out[4] = {reinterpret_cast<double*>(patches[0]->controlPoints),
                            reinterpret_cast<double*>(patches[1]->controlPoints),
                            reinterpret_cast<double*>(patches[2]->controlPoints),
                            reinterpret_cast<double*>(patches[3]->controlPoints)};
#pragma GCC unroll 7
    // Seven rounds write doubles 0 to 27 of every patch. A further round of four would run past
    // the 30 doubles, so the last two are stored separately below.
    for (int at = 0; at < 28; at += 4) {
        __m256d columns[4];
        TransposeRows({rows[at], rows[at + 1], rows[at + 2], rows[at + 3]}, columns);
        for (int k = 0; k < 4; ++k)
            _mm256_storeu_pd(out[k] + at, columns[k]);
    }
    // Doubles 28 and 29 are the y and z of control point 9. Unpacking works within 128-bit halves:
    // low receives the pairs of patches 0 and 2, high those of patches 1 and 3. The stores are
    // therefore two doubles wide and take the lower halves for patches 0 and 1, the upper ones for
    // 2 and 3.
    const __m256d low = _mm256_unpacklo_pd(rows[28], rows[29]);
    const __m256d high = _mm256_unpackhi_pd(rows[28], rows[29]);
    _mm_storeu_pd(out[0] + 28, _mm256_castpd256_pd128(low));
    _mm_storeu_pd(out[1] + 28, _mm256_castpd256_pd128(high));
    _mm_storeu_pd(out[2] + 28, _mm256_extractf128_pd(low, 1));
    _mm_storeu_pd(out[3] + 28, _mm256_extractf128_pd(high, 1));
    FinishFlatPatches(&corners[0][0], normals, patches, 4, made);
    return made;
}

// Takes three kinds of input. Nine points describe the boundary only, and onSurface is then
// ignored; ten points are either the control points themselves or, with onSurface, points on the
// patch in the order that SamplePoints returns.
CubicBezSurf::CubicBezSurf(bool complete, std::span<const Trivex> points, bool onSurface)
{
    Trivex (&p)[10] = controlPoints;
    if (!complete) {
        ZASSERT(points.size() == 9);
        Trivex control[9];
        BoundaryFromEdgePoints(points.data(), control);
        PlaceBoundary(p, control);
        return;
    }
    ZASSERT(points.size() == 10);
    const Trivex* q = points.data();
    if (!onSurface) {
        std::copy(q, q + 10, p);
        return;
    }
    p[0] = q[0];
    p[6] = q[6];
    p[9] = q[9];
    // The corners lie on the patch and are copied above; each edge then gets the two inner control
    // points that make its curve pass through the given points at 1/3 and 2/3.
    for (const auto& edge : kEdgeControl)
        InnerPointsThroughThirds(q[edge[0]], q[edge[1]], q[edge[2]], q[edge[3]], p[edge[1]],
                                 p[edge[2]]);
    // At u = v = 1/3 the patch is (corners + 3 · edge control points + 6 · p[4]) / 27. Solving for
    // p[4], with the edge control points expressed through the given points, yields these weights.
    // They sum to one: 4.5 - 6 · 0.75 + 3 · 1/3.
    p[4] = q[4] * 4.5 - (q[1] + q[2] + q[3] + q[5] + q[7] + q[8]) * 0.75
           + (q[0] + q[6] + q[9]) * (1.0 / 3.0);
}

// The samples are not taken over; a copy carries just the control points and flags.
CubicBezSurf::CubicBezSurf(const CubicBezSurf& other) : flags(other.flags)
{
    std::copy(other.controlPoints, other.controlPoints + 10, controlPoints);
}

CubicBezSurf& CubicBezSurf::operator=(const CubicBezSurf& other)
{
    // Without this test, assigning a patch to itself would throw away samples that still fit its
    // control points.
    if (this == &other)
        return *this;
    std::copy(other.controlPoints, other.controlPoints + 10, controlPoints);
    flags = other.flags;
    samples.reset();
    return *this;
}

Trivex CubicBezSurf::Evaluate(double u, double v) const
{
    return PatchPoint(controlPoints, u, v);
}

void CubicBezSurf::Derivatives(double u, double v, Trivex& su, Trivex& sv,
                               Trivex& sDiagonal) const
{
    PatchFirstDerivatives(controlPoints, u, v, su, sv);
    // Derivative along the unit parameter direction (-1, -1) / √2, which points toward the corner
    // u = v = 0. With su = (1, 0, 0) and sv = (0, 1, 0) it is about (-0.707, -0.707, 0).
    sDiagonal = (su + sv) * -0.7071067811865475;
}

void CubicBezSurf::SecondDerivatives(double u, double v, Trivex& suu, Trivex& suv,
                                     Trivex& svv) const
{
    PatchSecondDerivatives(controlPoints, u, v, suu, suv, svv);
}

// Third derivatives of a cubic are constant, hence no u and v. Each weight row sums to zero, so
// moving the whole patch leaves them unchanged; kUUU is 3! times the third difference of control
// points 6, 7, 8 and 9.
void CubicBezSurf::ThirdDerivatives(Trivex& suuu, Trivex& suuv, Trivex& suvv,
                                    Trivex& svvv) const
{
    static constexpr double kUUU[10] = {0, 0, 0, 0, 0, 0, -6, 18, -18, 6};
    static constexpr double kUUV[10] = {0, 0, 0, 6, -12, 6, -6, 12, -6, 0};
    static constexpr double kUVV[10] = {0, -6, 6, 12, -12, 0, -6, 6, 0, 0};
    static constexpr double kVVV[10] = {6, -18, 0, 18, 0, 0, -6, 0, 0, 0};
    suuu = WeightedSum(controlPoints, kUUU);
    suuv = WeightedSum(controlPoints, kUUV);
    suvv = WeightedSum(controlPoints, kUVV);
    svvv = WeightedSum(controlPoints, kVVV);
}

// Cross product of the edge's tangent and the direction to the closest point of the other edge. It
// uses no patch derivatives, which may vanish on a degenerate patch. The edges run around the
// patch in one sense, so with the foot on the inner side the result points to the same side as
// Cross(su, sv). Its length is the sine of the angle between the two directions.
Trivex CubicBezSurf::EdgePairNormal(int edge, int other, double t) const
{
    CubicBezCurve curve = EdgeCurve(edge);
    Trivex point = curve.Evaluate(t);
    Trivex tangent = curve.Tangent(t).Normalized();
    double otherT;
    Trivex foot;
    EdgeCurve(other).ClosestPoint(point, otherT, foot);
    return Cross(tangent, (foot - point).Normalized());
}

Trivex CubicBezSurf::SingleEdgeNormal(int edge, double t) const
{
    CubicBezCurve curve = EdgeCurve(edge);
    Trivex point = curve.Evaluate(t);
    Trivex tangent = curve.Tangent(t).Normalized();
    double otherT;
    Trivex foot;
    EdgeCurve((edge + 1) % 3).ClosestPoint(point, otherT, foot);
    // The next edge in the cycle is tried first. If the foot lies beyond its ends, the remaining
    // edge is used, whatever parameter that search gives: for edge 1 the order is 2, then 0.
    if (otherT < 0.0 || otherT > 1.0)
        EdgeCurve((edge + 2) % 3).ClosestPoint(point, otherT, foot);
    return Cross(tangent, (foot - point).Normalized());
}

// Edge-built normals of degenerate patches; false when no rule of the
// patch's flag applies at (u, v).
bool CubicBezSurf::FlaggedNormal(double u, double v, Trivex& normal) const
{
    double w = 1.0 - u - v;
    bool onEdge0 = u == 0.0;
    bool onEdge1 = v == 0.0;
    bool onEdge2 = w == 0.0;
    // Flags are tested from the lowest bit and only the first one set is considered; if none of
    // its rules fits, the result is false even when a higher bit is set. For flags = 1 at (0.5, 0)
    // the point lies on edge 1, and the normal is built there at t = 0.5 against edge 2.
    if (flags & 1) {
        if (InBand(u) && onEdge1)
            return normal = EdgePairNormal(1, 2, u), true;
        if (InBand(u) && onEdge2)
            return normal = EdgePairNormal(2, 1, v), true;
    } else if (flags & 2) {
        // Edge 0 starts at v = 1 and ends at v = 0, so its curve parameter is 1 - v: v = 0.3 means
        // t = 0.7. Edge 1 runs with u and edge 2 with v, so these are passed on directly.
        if (InBand(v) && onEdge0)
            return normal = EdgePairNormal(0, 2, 1.0 - v), true;
        if (InBand(v) && onEdge2)
            return normal = EdgePairNormal(2, 0, v), true;
    } else if (flags & 4) {
        if (InBand(v) && onEdge0)
            return normal = EdgePairNormal(0, 1, 1.0 - v), true;
        if (InBand(u) && onEdge1)
            return normal = EdgePairNormal(1, 0, u), true;
    } else if (flags & 8) {
        if (onEdge0 && InBand(v))
            return normal = SingleEdgeNormal(0, 1.0 - v), true;
        if (onEdge1 && InBand(u))
            return normal = EdgePairNormal(1, 0, u), true;
        if (InBand(v))
            return normal = EdgePairNormal(2, 0, v), true;
    } else if (flags & 16) {
        if (onEdge0 && InBand(v))
            return normal = EdgePairNormal(0, 1, 1.0 - v), true;
        if (onEdge1 && InBand(u))
            return normal = SingleEdgeNormal(1, u), true;
        if (InBand(v))
            return normal = EdgePairNormal(2, 1, v), true;
    } else if (flags & 32) {
        if (onEdge0 && InBand(v))
            return normal = EdgePairNormal(0, 2, 1.0 - v), true;
        if (onEdge1 && InBand(u))
            return normal = EdgePairNormal(1, 2, u), true;
        if (InBand(v))
            return normal = SingleEdgeNormal(2, v), true;
    }
    return false;
}

Trivex CubicBezSurf::Normal(double u, double v) const
{
    Trivex edgeNormal;
    // Only the six lowest bits select edge-built normals; other bits have no effect here. Where no
    // rule applies, the derivatives decide. Neither way yields a unit vector, and the two lengths
    // are not comparable.
    if ((flags & 63) && FlaggedNormal(u, v, edgeNormal))
        return edgeNormal;
    Trivex su, sv;
    PatchFirstDerivatives(controlPoints, u, v, su, sv);
    return Cross(su, sv);
}

double CubicBezSurf::NormalLength(double u, double v) const
{
    return Normal(u, v).Length();
}

// Takes the normal from the derivatives even when flags are set, unlike Normal. FrameMatrix,
// FundamentalForms and through it PrincipalCurvatures inherit this.
void CubicBezSurf::Frame(double u, double v, Trivex& su, Trivex& sv, Trivex& normal) const
{
    PatchFirstDerivatives(controlPoints, u, v, su, sv);
    normal = Cross(su, sv);
}

std::array<double, 9> CubicBezSurf::FrameMatrix(double u, double v) const
{
    Trivex su, sv, normal;
    Frame(u, v, su, sv, normal);
    double length = normal.Length();
    // The first column is perpendicular to sv and the second to su, both in the tangent plane;
    // only the third is always of unit length. For su = (2, 0, 0) and sv = (0, 3, 0) the normal is
    // (0, 0, 6) and the columns are (3, 0, 0), (0, 2, 0) and (0, 0, 1). The derivatives must not
    // be parallel, as the normal's length is the divisor.
    Trivex columns[3] = {Cross(sv, normal) / length, Cross(normal, su) / length,
                         normal / length};
    std::array<double, 9> matrix;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix[3 * row + column] = columns[column][row];
    return matrix;
}

void CubicBezSurf::FundamentalForms(double u, double v, double& e, double& f, double& g,
                                    double& l, double& m, double& n) const
{
    Trivex su, sv, normal, suu, suv, svv;
    Frame(u, v, su, sv, normal);
    SecondDerivatives(u, v, suu, suv, svv);
    // The second form needs a unit normal, or its values would scale with the parametrization. The
    // signs of l, m and n depend on the side that Cross(su, sv) points to, so Flip reverses them.
    Trivex unit = normal.Normalized();
    e = Dot(su, su);
    f = Dot(su, sv);
    g = Dot(sv, sv);
    l = Dot(unit, suu);
    m = Dot(unit, suv);
    n = Dot(unit, svv);
}

void CubicBezSurf::PrincipalCurvatures(double u, double v, double& largest,
                                       double& smallest) const
{
    double e, f, g, l, m, n;
    FundamentalForms(u, v, e, f, g, l, m, n);
    // The curvatures k are the roots of a·k² + b·k + c = 0, the determinant of the second form
    // minus k times the first. a is the squared length of Cross(su, sv) and must not be zero.
    double a = e * g - f * f;
    double b = -(g * l + e * n - 2.0 * f * m);
    double c = l * n - m * m;
    // Where both curvatures agree, the discriminant is zero and rounding can push it below, which
    // would make the root NaN. With e = g = 1, f = m = 0 and l = n = 2 the coefficients are 1, -4
    // and 4, and both roots are 2.
    double discriminant = std::max(b * b - 4.0 * a * c, 0.0);
    double root1 = (-b + std::sqrt(discriminant)) / (2.0 * a);
    double root2 = (-b - std::sqrt(discriminant)) / (2.0 * a);
    // Ordered by signed value, not by magnitude: of 1 and -3, the largest is 1.
    largest = std::max(root1, root2);
    smallest = std::min(root1, root2);
}

CubicBezCurve CubicBezSurf::EdgeCurve(int edge) const
{
    ZASSERT(edge >= 0 && edge < 3);
    const int* k = kEdgeControl[edge];
    return CubicBezCurve(controlPoints[k[0]], controlPoints[k[1]], controlPoints[k[2]],
                         controlPoints[k[3]], false);
}

CubicBezCurve CubicBezSurf::EdgeCurveBetween(const Trivex& a, const Trivex& b) const
{
    // Corners are matched by exact equality, so the caller must pass the coordinates as the patch
    // stores them, not recomputed ones.
    auto same = [](const Trivex& p, const Trivex& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    for (int edge = 0; edge < 3; ++edge) {
        const Trivex& start = controlPoints[kEdgeControl[edge][0]];
        const Trivex& end = controlPoints[kEdgeControl[edge][3]];
        if (same(a, start) && same(b, end))
            return EdgeCurve(edge);
        if (same(a, end) && same(b, start)) {
            // The edge is stored from b to a; reversing the copy makes the returned curve start at
            // a and leaves the patch untouched.
            CubicBezCurve reversed = EdgeCurve(edge);
            reversed.Reverse();
            return reversed;
        }
    }
    ZASSERT(!"EdgeCurveBetween: the points are not the ends of one edge");
    return EdgeCurve(0);
}

void CubicBezSurf::BoundingBox(Trivex& minimum, Trivex& maximum) const
{
    // For parameters inside the triangle the patch lies within the convex hull of its control
    // points, so their box encloses it, though not always tightly. Starting from a control point
    // avoids the need for infinite limits.
    minimum = maximum = controlPoints[0];
    for (const Trivex& p : controlPoints) {
        for (int axis = 0; axis < 3; ++axis) {
            minimum[axis] = std::min(minimum[axis], p[axis]);
            maximum[axis] = std::max(maximum[axis], p[axis]);
        }
    }
    // One percent of the diagonal is added on every side, which also gives a flat patch some
    // thickness: extents 3, 4 and 0 have the diagonal 5 and grow by 0.05 each way.
    Trivex margin = Trivex(1.0, 1.0, 1.0) * (0.01 * (maximum - minimum).Length());
    minimum -= margin;
    maximum += margin;
}

std::array<Trivex, 10> CubicBezSurf::SamplePoints() const
{
    constexpr double third = 1.0 / 3.0;
    constexpr double twoThirds = 2.0 / 3.0;
    // Position k is where control point k has its greatest influence: corners, thirds of the
    // edges, and the centre. Passing the ten points to the constructor with complete and onSurface
    // set restores the patch up to rounding.
    constexpr double positions[10][2] = {
        {0, 1},     {0, twoThirds},     {third, twoThirds}, {0, third}, {third, third},
        {twoThirds, third}, {0, 0},     {third, 0},         {twoThirds, 0}, {1, 0}};
    std::array<Trivex, 10> points;
    for (int k = 0; k < 10; ++k)
        points[k] = Evaluate(positions[k][0], positions[k][1]);
    return points;
}

double CubicBezSurf::ShapeRatio() const
{
    // Each edge midpoint against the two other edges, measured to the edge's
    // end point when its foot falls beyond that end.
    const Trivex midpoints[3] = {Evaluate(0.0, 0.5), Evaluate(0.5, 0.0), Evaluate(0.5, 0.5)};
    double largest = 0.0;
    double smallest = 0.0;
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        for (int j = 1; j <= 2; ++j) {
            CubicBezCurve edge = EdgeCurve((i + j) % 3);
            Trivex foot;
            double t, distance;
            edge.ProjectPoint(midpoints[i], foot, t, distance);
            if (t < 0.0)
                distance = (midpoints[i] - edge.controlPoints[0]).Length();
            else if (t > 1.0)
                distance = (midpoints[i] - edge.controlPoints[3]).Length();
            // The first distance seeds both extremes; compared with the initial zero, the minimum
            // would never rise above it.
            largest = first ? distance : std::max(largest, distance);
            smallest = first ? distance : std::min(smallest, distance);
            first = false;
        }
    }
    return largest / smallest;
}

double CubicBezSurf::SizeBound(double factor) const
{
    Trivex k0 = Evaluate(0.0, 0.0);
    Trivex k1 = Evaluate(1.0, 0.0);
    Trivex k2 = Evaluate(0.0, 1.0);
    Trivex e1 = (k1 - k0).Normalized();
    Trivex e2 = (k2 - k0).Normalized();
    Trivex n = Cross(e1, e2);
    double height = Dot(Cross(n, e1), k2 - k0);
    // Only the three corners count here, not the bulge of the edges. With k1 - k0 = (4, 0, 0), k2
    // - k0 = (0, 3, 0) and factor 1 the two measures are 4 and 3, and the result is 2.97.
    return 0.99 * factor * std::min((k1 - k0).Length(), height);
}

void CubicBezSurf::Flip()
{
    // Exchanges corners 0 and 9 and keeps 6, which swaps u and v and so turns the normal around.
    // Edges 0 and 1 trade places and edge 2 runs backwards. The table is its own inverse: flipping
    // twice restores the patch.
    static constexpr int kFrom[10] = {9, 8, 5, 7, 4, 2, 6, 3, 1, 0};
    Trivex old[10];
    std::copy(controlPoints, controlPoints + 10, old);
    for (int k = 0; k < 10; ++k)
        controlPoints[k] = old[kFrom[k]];
    samples.reset();
    // Flags that name edges 0 and 1 must follow the exchange: bit 1 trades with 2 and bit 8 with
    // 16, while 4 and 32 treat both edges alike and stay. The mask 27 is 1 + 2 + 8 + 16; flags = 9
    // becomes 18.
    uint32_t swapped = ((flags & 1) << 1) | ((flags & 2) >> 1) | ((flags & 8) << 1)
                       | ((flags & 16) >> 1);
    flags = (flags & ~uint32_t(27)) | swapped;
}

} // namespace ZTools
