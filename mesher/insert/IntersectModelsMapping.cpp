/*
 * Moves a flaw's triangular cubic patches onto the body surface they lie against, before the two
 * sets of patches are intersected. MapFlawOntoBody puts the body patches in a box tree, then for
 * each flaw facet projects ten parameter points through ProjectOntoBody and builds a new patch
 * from the results. Corners and edge points are kept in tables shared by all facets, so neighbours
 * stay joined. The new patches replace the old entries in flawPatches, and the flaw model and
 * vertex registry are updated to match.
 */
#include "mesher/insert/IntersectModels.h"

#include "base/RangeSearchTree.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::RangeSearchTree;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// (u, v) of the ten points of a triangular cubic patch in net order.
constexpr double kImNetParams[10][2] = {
    {0.0, 1.0},           {0.0, 2.0 / 3.0},       {1.0 / 3.0, 2.0 / 3.0}, {0.0, 1.0 / 3.0},
    {1.0 / 3.0, 1.0 / 3.0}, {2.0 / 3.0, 1.0 / 3.0}, {0.0, 0.0},           {1.0 / 3.0, 0.0},
    {2.0 / 3.0, 0.0},     {1.0, 0.0},
};
// Net index of corner k and of the inner points of edge k, the one nearer corner k first.
constexpr int kImCornerNet[3] = {0, 6, 9};
// Edge k runs from corner k to corner (k + 1) % 3, so edge 2 goes from net point 9 back to 0 by
// way of 5, then 2.
constexpr int kImEdgeNet[3][2] = {{1, 3}, {7, 8}, {5, 2}};
// Body patches whose reference normals all meet the flaw normal at a cosine
// below this are not taken as the surface the flaw lies on.
constexpr double kImMinAlignment = 0.8;

// With grow at zero this is the tight box of the points; otherwise it is a cube about their centre
// whose half side is grow times the box diagonal. Extents of 3, 4 and 0 with grow 0.75 give a half
// side of 3.75 on every axis, so a flat patch still gets depth. Needs at least one point.
RangeSearchTree::AABB ImPointsBox(const Trivex* points, int count, double grow, int id)
{
    Trivex lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], points[i][a]);
            hi[a] = std::max(hi[a], points[i][a]);
        }
    }
    RangeSearchTree::AABB box {};
    const Trivex centre = (lo + hi) / 2.0;
    const double half = grow * Distance(lo, hi);
    for (int a = 0; a < 3; ++a) {
        box.min[a] = grow > 0.0 ? centre[a] - half : lo[a];
        box.max[a] = grow > 0.0 ? centre[a] + half : hi[a];
    }
    box.id = id;
    return box;
}

// The largest |cos| between the direction and the patch's unit normals at its three corners.
double ImNormalAlignment(const CubicBezSurf& patch, const Trivex& direction)
{
    const double corners[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
    double best = 0.0;
    for (const auto& c : corners)
        best = std::max(best, std::fabs(Dot(direction, patch.Normal(c[0], c[1]).Normalized())));
    return best;
}

} // namespace

// Returns the flaw point itself when no candidate passes the alignment test, so a facet with
// nothing beneath it keeps its place.
Trivex IntersectModels::ProjectOntoBody(double u, double v, const CubicBezSurf& flawPatch,
                                        const List<int>& candidates, const PatchTable& bodyPatches, double eps)
{
    const Trivex p = flawPatch.Evaluate(u, v);
    const Trivex n = flawPatch.Normal(u, v).Normalized();
    // A negative value means that no body patch has been accepted yet.
    double best = -1.0;
    double bestOff = -1.0;
    Trivex result;
    for (int c : candidates) {
        const CubicBezSurf* body = bodyPatches.Find(c);
        if (body == nullptr || ImNormalAlignment(*body, n) < kImMinAlignment)
            continue;
        Trivex q;
        double bu = 0.0, bv = 0.0, measure = 0.0;
        body->ProjectPoint(p, q, bu, bv, measure, false, -1.0, eps);
        const Trivex nq = body->Normal(bu, bv).Normalized();
        const double off = std::fabs(Dot(p - q, nq));
        // Near-equal measures, as can arise on an edge shared by two body patches, are settled by
        // the smaller offset along the patch normal.
        if (best < 0.0 || measure < best || (std::fabs(best - measure) < eps && off < bestOff)) {
            result = q;
            best = measure;
            bestOff = off;
        }
    }
    return best < 0.0 ? p : result;
}

void IntersectModels::MapFlawOntoBody(const Flaw& flaw, const PatchTable& bodyPatches, PatchTable& flawPatches,
                                      CoincidentVertices& registry)
{
    List<RangeSearchTree::AABB> boxes;
    Trivex largest, smallest;
    for (const auto entry : bodyPatches) {
        const Trivex corners[3] = {entry.value.controlPoints[0], entry.value.controlPoints[6],
                                   entry.value.controlPoints[9]};
        // Only the corners are boxed, and a curved patch can bulge past them; the growth allows
        // for that.
        boxes.Append(ImPointsBox(corners, 3, 0.75, entry.key));
        for (const Trivex& p : corners) {
            for (int a = 0; a < 3; ++a) {
                largest[a] = std::max(largest[a], p[a]);
                smallest[a] = std::min(smallest[a], p[a]);
            }
        }
    }
    double eps = 0.0;
    for (int a = 0; a < 3; ++a)
        eps += std::max(largest[a], std::fabs(smallest[a]));
    // The tolerance follows the size of the coordinates: a reach of 100 on each axis gives 300 *
    // 6.66e-16, about 2e-13.
    eps *= 6.661338147750939e-16;
    const std::unique_ptr<RangeSearchTree> tree = RangeSearchTree::Create(boxes);

    // The first facet to reach a vertex or edge decides its mapped points. Projecting again from a
    // neighbour's patch could give slightly different points and open a gap.
    Dict<int, Trivex> mappedCorners;
    Dict<UPair<int>, UPair<Trivex>> mappedEdges;
    for (int facetId : flaw.FacetIds()) {
        const Flaw::FlawFacet& facet = flaw.Facets.Get(facetId);
        // A patch already in flawPatches takes precedence over the flaw's own. It is copied, as
        // the entry is overwritten below.
        const CubicBezSurf patch = flawPatches.Contains(facetId) ? flawPatches.Get(facetId) : flaw.Patches.Get(facetId);
        std::array<Trivex, 10> net {};
        const List<int> candidates = tree->QueryBox(ImPointsBox(patch.controlPoints, 10, 0.0, facetId));
        auto project = [&](int netIndex) {
            return ProjectOntoBody(kImNetParams[netIndex][0], kImNetParams[netIndex][1], patch, candidates,
                                   bodyPatches, eps);
        };
        for (int k = 0; k < 3; ++k) {
            const int vertex = facet.corners[k];
            if (!mappedCorners.Contains(vertex))
                mappedCorners.Set(vertex, project(kImCornerNet[k]));
            net[kImCornerNet[k]] = mappedCorners.Get(vertex);
        }
        for (int i = 0; i < 3; ++i) {
            const int a = facet.corners[i];
            const int b = facet.corners[(i + 1) % 3];
            const UPair<int> key = ZTools::SortedPair(a, b);
            // Inner points of the edge: the one nearer the smaller-id vertex first.
            const int nearSmall = a < b ? kImEdgeNet[i][0] : kImEdgeNet[i][1];
            // Neighbours may run along an edge in opposite directions. For corners 7 then 3 on
            // edge 0, nearSmall is net point 3 and nearLarge is 1; a facet going 3 then 7 has them
            // swapped, yet both read the same stored pair.
            const int nearLarge = a < b ? kImEdgeNet[i][1] : kImEdgeNet[i][0];
            if (!mappedEdges.Contains(key))
                mappedEdges.Set(key, UPair<Trivex> {project(nearSmall), project(nearLarge)});
            const UPair<Trivex>& points = mappedEdges.Get(key);
            net[nearSmall] = points.first;
            net[nearLarge] = points.second;
        }
        // The centre point belongs to this facet alone and needs no table.
        net[4] = project(4);
        const CubicBezSurf mapped(true, std::span<const Trivex>(net.data(), net.size()), true);
        flawPatches.Set(facetId, mapped);
        if (flawModel && flawModel->faceGeometry.Contains(facetId))
            flawModel->SetFaceSurface(facetId, mapped);
        // Net points 0, 6 and 9 hold the mapped corners, so the registry gets exactly the
        // positions the new patch was built from.
        registry.MoveVertex(facet.corners[0], net[0], true);
        registry.MoveVertex(facet.corners[1], net[6], true);
        registry.MoveVertex(facet.corners[2], net[9], true);
    }
}

} // namespace Msh3D
