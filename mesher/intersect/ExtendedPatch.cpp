/*
 * Continues a triangular patch past its edges and corners, so that points outside it also get a
 * foot point, a normal and a distance. The constructor derives edge curves, outward side curves
 * and corner planes once from the patch; the queries only read them. ClosestPoint tries the corner
 * regions first, then the edge strips through the Newton search of RuledClosestPoint, and the
 * patch itself last. The edges run head to tail around the patch, and the signs of all side tests
 * rest on that direction.
 */
#include "mesher/intersect/ExtendedPatch.h"

#include "base/Assert.h"
#include "geometry/CubicBezSurf.h"

#include <cmath>

namespace Msh3D {

using ZTools::CubicBezCurve;
using ZTools::CubicBezSurf;
using ZTools::Trivex;

namespace {

constexpr int kRuledIterationLimit = 30;
constexpr int kRuledGrowthCheckFrom = 10;

// (u, v) of the points at t = 0, 1/3, 2/3, 1 along each edge.
constexpr double kEdgeParameters[3][4][2] = {
    {{0, 1}, {0, 2.0 / 3}, {0, 1.0 / 3}, {0, 0}},
    {{0, 0}, {1.0 / 3, 0}, {2.0 / 3, 0}, {1, 0}},
    {{1, 0}, {2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}, {0, 1}},
};
// (u, v) of the corners P6, P9 and P0, and their control point indices.
constexpr double kCornerParameters[3][2] = {{0, 0}, {1, 0}, {0, 1}};
// Entry f must name the control point at the last (u, v) of row f of kEdgeParameters: row 0 ends
// at (0, 0), which is P6. The constructor pairs edges and corners by this index.
constexpr int kCornerControl[3] = {6, 9, 0};

} // namespace

ExtendedPatch::ExtendedPatch(const CubicBezSurf* surface) : patch(surface)
{
    for (int f = 0; f < 3; ++f) {
        edges[f] = surface->EdgeCurve(f);
        Trivex sideVectors[4];
        for (int i = 0; i < 4; ++i) {
            const double* uv = kEdgeParameters[f][i];
            const Trivex normal = surface->Normal(uv[0], uv[1]).Normalized();
            // Tangent cross normal points away from the patch because the patch lies to the left
            // of each edge; a reversed edge would turn its strip inward.
            sideVectors[i] = edges[f].Tangent(i / 3.0).Cross(normal).Normalized();
        }
        sides[f] = CubicBezCurve(sideVectors[0], sideVectors[1], sideVectors[2], sideVectors[3], true);
    }
    // Runs after all edges are set, since corner f needs the start of edge f + 1 as well as the
    // end of edge f.
    for (int f = 0; f < 3; ++f) {
        const int next = (f + 1) % 3;
        const Trivex leaving = edges[next].Tangent(0.0);
        const Trivex arriving = edges[f].Tangent(1.0);
        const Trivex corner = CornerPoint(f);
        cornerNormals[f] = (-leaving).Cross(arriving).Normalized();
        cornerOffsets[f] = -cornerNormals[f].Dot(corner);
        const Trivex normal = surface->Normal(kCornerParameters[f][0], kCornerParameters[f][1]);
        // Normal cross tangent points into the patch, so a negative plane value means beyond that
        // edge. For a flat patch with normal +z and corners P6 (0, 0), P9 (1, 0), P0 (0, 1),
        // corner 0 gets the side normals +y and +x.
        sideNormals[2 * f] = normal.Cross(leaving).Normalized();
        sideNormals[2 * f + 1] = normal.Cross(arriving).Normalized();
        sideOffsets[2 * f] = -sideNormals[2 * f].Dot(corner);
        sideOffsets[2 * f + 1] = -sideNormals[2 * f + 1].Dot(corner);
    }
}

Trivex ExtendedPatch::CornerPoint(int corner) const
{
    return patch->controlPoints[kCornerControl[corner]];
}

PatchProjection ExtendedPatch::ClosestPoint(const Trivex& p, double tol) const
{
    auto side = [this](int plane, const Trivex& x) {
        return sideNormals[plane].Dot(x) + sideOffsets[plane];
    };
    // Beyond both edges that meet at a corner: the corner's tangent plane.
    for (int f = 0; f < 3; ++f) {
        // On that flat patch p = (-3, -4, 5) drops to q = (-3, -4, 0); both side values, -4 and
        // -3, are negative, so corner 0 answers with distance 5.
        const Trivex q = p - cornerNormals[f] * (cornerNormals[f].Dot(p) + cornerOffsets[f]);
        if (side(2 * f, q) <= 0.0 && side(2 * f + 1, q) <= 0.0)
            return {q, cornerNormals[f], q.Distance(CornerPoint(f))};
    }
    // Between the lines of an edge's two neighbours and beyond the edge: its strip.
    for (int d = 0; d < 3; ++d) {
        // The plane along edge d - 1 at the corner where edge d starts; edge 0 starts at corner 2,
        // hence plane 5.
        const int before = d == 0 ? 5 : 2 * d - 1;
        if (side(before, p) < 0.0 || side(2 * d, p) < 0.0)
            continue;
        const RuledPoint ruled = RuledClosestPoint(d, p, tol);
        // s counts along the outward side vector, so s <= 0 means the foot is not beyond this edge
        // and the search goes on.
        if (ruled.s > 0.0) {
            // S × T continues the patch normal across the edge.
            const Trivex normal = sides[d].Evaluate(ruled.t).Cross(edges[d].Tangent(ruled.t));
            return {ruled.point, normal.Normalized(),
                    ruled.point.Distance(edges[d].Evaluate(ruled.t))};
        }
    }
    double u = 0.0, v = 0.0, w = 0.0;
    patch->CornerParameters(p, u, v, w);
    Trivex foot;
    patch->ClosestPoint(p, u, v, foot, false);
    return {foot, patch->Normal(u, v).Normalized(), 0.0};
}

ExtendedPatch::RuledPoint ExtendedPatch::RuledClosestPoint(int d, const Trivex& p, double tol) const
{
    ZASSERT(d >= 0 && d < 3);
    const CubicBezCurve& edge = edges[d];
    const CubicBezCurve& side = sides[d];
    // A parameter step dt moves the point by about dt times the edge's speed, so dividing tol by
    // the speed at mid-edge makes the steps comparable with a length.
    const double tTol = tol / edge.Tangent(0.5).Length();
    double t = 0.5;
    double s = 0.0;
    double previous = 0.0;
    for (int iteration = 0; iteration < kRuledIterationLimit; ++iteration) {
        const Trivex sideAt = side.Evaluate(t);
        const Trivex sideSlope = side.Tangent(t);
        const Trivex x = edge.Evaluate(t) + sideAt * s;
        const Trivex xt = edge.Tangent(t) + sideSlope * s;
        const Trivex xtt = edge.SecondDerivative(t) + side.SecondDerivative(t) * s;
        const Trivex r = x - p;
        const double delta = r.LengthSquared();
        if (delta < tol * tol)
            break;
        const double gt = r.Dot(xt);
        const double gs = r.Dot(sideAt);
        if (std::abs(gt) < tol && std::abs(gs) < tol)
            break;
        // Second derivatives of half the squared distance. X is linear in s, so hss has no
        // curvature term, but it is computed because a cubic through unit vectors need not keep
        // unit length between them.
        const double htt = xt.LengthSquared() + r.Dot(xtt);
        const double hss = sideAt.LengthSquared();
        const double hts = xt.Dot(sideAt) + r.Dot(sideSlope);
        const double det = htt * hss - hts * hts;
        if (std::abs(det) < tol * tol)
            break;
        const double dt = (hss * gt - hts * gs) / det;
        const double ds = (htt * gs - hts * gt) / det;
        t -= dt;
        s -= ds;
        if (std::abs(dt) < tTol && std::abs(ds) < tol)
            break;
        // delta was measured before this pass's step. Growth is tolerated in the first nine
        // passes, as early Newton steps may overshoot, and ends the search from the tenth on.
        if (iteration + 1 >= kRuledGrowthCheckFrom && delta > previous)
            break;
        previous = delta;
    }
    return {edge.Evaluate(t) + side.Evaluate(t) * s, t, s};
}

ZTools::UPair<Trivex> PaddedBox(const CubicBezSurf& patch)
{
    ZTools::UPair<Trivex> box;
    patch.BoundingBox(box.first, box.second);
    return box;
}

} // namespace Msh3D
