/*
 * Decides whether points lie inside the part by adding up the signed solid angles that the
 * exterior facets subtend at them. A closed surface gives 4 pi in magnitude from inside and 0 from
 * outside. Flat triangles stand in for the curved patches, so one that looks large from the point
 * is split along its patch and the sum starts again. The split triangles are kept for the rest of
 * the call, and later points start from the finer surface. The facet patches must have been built
 * before the query; without them the sum is 0 and the points count as outside.
 */
#include "topology/GeomRecon.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

constexpr double kPi = 3.141592653589793;
/// A triangle that subtends this much or more at the point is refined (or ends the point).
constexpr double kLargeAngle = 0.25;
/// The sum given to a point judged on the surface.
constexpr double kOnSurface = 13.0;
// Counted per point. A sum may finish after ten splits, but the eleventh makes the next triangle
// visited return kOnSurface, which bounds the work for a point very close to the surface.
constexpr int kMaxRefinements = 10;

/// One exterior facet: its corner control points, its refined triangles (-1: none) and patch.
struct CornerInfo {
    Trivex corners[3];
    int refined = -1;
    const CubicBezSurf* patch = nullptr;
};

/// A triangle of a refined facet: its corners as patch parameters and their points.
struct RefinedInfo {
    double u[3];
    double v[3];
    Trivex points[3];
};

RefinedInfo MakeRefined(const CubicBezSurf& patch, const double (&uv)[3][2])
{
    RefinedInfo triangle;
    for (int i = 0; i < 3; ++i) {
        triangle.u[i] = uv[i][0];
        triangle.v[i] = uv[i][1];
        triangle.points[i] = patch.Evaluate(uv[i][0], uv[i][1]);
    }
    return triangle;
}

/// The four quarters of the parameter triangle (v0, v1, v2), the middle one second.
void AppendQuarters(const CubicBezSurf& patch, const double (&v)[3][2], bool cornerOrder, List<RefinedInfo>& out)
{
    double m01[2], m12[2], m02[2];
    for (int k = 0; k < 2; ++k) {
        m01[k] = 0.5 * (v[0][k] + v[1][k]);
        m12[k] = 0.5 * (v[1][k] + v[2][k]);
        m02[k] = 0.5 * (v[0][k] + v[2][k]);
    }
    // The quarters keep the winding of the parent triangle, so their solid angles keep its sign
    // and can replace it in the sum. The two forms of the last quarter are the same triangle
    // started at a different corner.
    const double q0[3][2] = {{v[0][0], v[0][1]}, {m01[0], m01[1]}, {m02[0], m02[1]}};
    const double q1[3][2] = {{m01[0], m01[1]}, {m12[0], m12[1]}, {m02[0], m02[1]}};
    const double q2[3][2] = {{m01[0], m01[1]}, {v[1][0], v[1][1]}, {m12[0], m12[1]}};
    const double q3Corner[3][2] = {{m12[0], m12[1]}, {v[2][0], v[2][1]}, {m02[0], m02[1]}};
    const double q3Refined[3][2] = {{m02[0], m02[1]}, {m12[0], m12[1]}, {v[2][0], v[2][1]}};
    out.Append(MakeRefined(patch, q0));
    out.Append(MakeRefined(patch, q1));
    out.Append(MakeRefined(patch, q2));
    out.Append(MakeRefined(patch, cornerOrder ? q3Corner : q3Refined));
}

/// The solid-angle sum of the exterior facets at p, refining triangles that look large
/// (kOnSurface when the point lies on the surface or refinement is not allowed).
double SolidAngleSum(const Trivex& p, List<CornerInfo>& facets, List<List<RefinedInfo>>& refinedLists,
                     bool allowRefinement)
{
    int refinements = 0;
    for (;;) {
        double sum = 0.0;
        // A split changes the triangles already summed, so the whole sum is redone from zero.
        bool restart = false;
        for (int f = 0; f < facets.Count() && !restart; ++f) {
            CornerInfo& facet = facets[f];
            const int triangleCount = facet.refined < 0 ? 1 : refinedLists[facet.refined].Count();
            for (int t = 0; t < triangleCount; ++t) {
                if (refinements > kMaxRefinements)
                    return kOnSurface;
                const Trivex* corners = facet.refined < 0 ? facet.corners : refinedLists[facet.refined][t].points;
                const double angle = TriangleSolidAngle(p, corners[0], corners[1], corners[2]);
                if (std::fabs(angle) < kLargeAngle) {
                    sum += angle;
                    continue;
                }
                if (!allowRefinement)
                    return kOnSurface;
                if (facet.refined < 0) {
                    const double whole[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
                    facet.refined = refinedLists.Count();
                    refinedLists.AppendDefault();
                    AppendQuarters(*facet.patch, whole, true, refinedLists[-1]);
                } else {
                    List<RefinedInfo>& list = refinedLists[facet.refined];
                    // Copied because appending the quarters to the same list can move its
                    // elements. The quarters go to the end, so index t still names the parent when
                    // it is removed.
                    const RefinedInfo parent = list[t];
                    const double v[3][2] = {{parent.u[0], parent.v[0]}, {parent.u[1], parent.v[1]},
                                            {parent.u[2], parent.v[2]}};
                    AppendQuarters(*facet.patch, v, false, list);
                    list.RemoveAt(t);
                }
                ++refinements;
                restart = true;
                break;
            }
        }
        if (!restart)
            return sum;
    }
}

} // namespace

double TriangleSolidAngle(const Trivex& p, const Trivex& t0, const Trivex& t1, const Trivex& t2)
{
    const Trivex corners[3] = {t0, t1, t2};
    // The angle is the spherical excess: the sum of the three dihedral angles at the rays from p
    // to the corners, less pi. From the origin, the triangle (1,0,0), (0,1,0), (0,0,1) has three
    // right angles, giving 3 pi / 2 - pi = pi / 2, an eighth of the full sphere.
    const Trivex n = (t1 - t0).Cross(t2 - t0).Normalized();
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const Trivex& ti = corners[i];
        const Trivex& previous = corners[(i + 2) % 3];
        const Trivex& next = corners[(i + 1) % 3];
        const Trivex a = ti - p;
        const Trivex n1 = (previous - ti).Cross(a).Normalized();
        const Trivex n2 = a.Cross(next - ti).Normalized();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. The normals n1 and n2 are those of the planes through p and the two
        // sides at this corner, and the dihedral angle between the sides is pi - theta.
        const double theta = std::acos(std::clamp(n1.Dot(n2), -1.0, 1.0));
        if (n.Dot((previous - ti).Cross(next - ti)) < 0.0)
            sum += kPi - theta;
        else
            sum += kPi + theta;
    }
    const double omega = sum - kPi;
    // In the example above n points away from p, so the result is -pi / 2.
    return n.Dot(t2 - p) > 0.0 ? -omega : omega;
}

void GeomRecon::PointsInside(const List<Trivex>& points, List<bool>& flags, bool allowRefinement) const
{
    PointsInsideExcluding(points, flags, Dict<int, int>(), allowRefinement);
}

void GeomRecon::PointsInsideExcluding(const List<Trivex>& points, List<bool>& flags,
                                      const Dict<int, int>& excludedRegions, bool allowRefinement) const
{
    // Cleared first and then filled with one flag per point, also when there is no reconstruction.
    flags.Clear();
    List<CornerInfo> facets;
    if (recon) {
        for (const auto& entry : facet_patches) {
            int region0 = -1, region1 = -1;
            recon->FacetRegions(entry.key, region0, region1);
            // A facet with a region on both sides is an internal boundary and does not belong to
            // the exterior surface.
            if (region0 >= 0 && region1 >= 0)
                continue;
            if (excludedRegions.Contains(region0) || excludedRegions.Contains(region1))
                continue;
            facets.AppendDefault();
            CornerInfo& facet = facets[-1];
            const CubicBezSurf& patch = *entry.value;
            facet.corners[0] = patch.controlPoints[0];
            facet.corners[1] = patch.controlPoints[6];
            facet.corners[2] = patch.controlPoints[9];
            facet.patch = &patch;
        }
    }
    // Shared by the points of this call, while the limit on splits starts afresh for each of them.
    List<List<RefinedInfo>> refinedLists;
    // The absolute value accepts a surface wound either way, as long as its facets agree. The
    // limit 11.5 lies a little below 4 pi, about 12.57, to leave room for the flat approximation,
    // and kOnSurface at 13.0 exceeds it, so a point judged on the surface counts as inside.
    for (int i = 0; i < points.Count(); ++i)
        flags.Append(std::fabs(SolidAngleSum(points[i], facets, refinedLists, allowRefinement)) > 11.5);
}

} // namespace ZTools
