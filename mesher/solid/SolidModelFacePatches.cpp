#include "mesher/solid/SolidModel.h"

#include "base/ParallelParts.h"
#include "geometry/BezierTrianglePatch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Pair;
using ZTools::Trivex;

namespace {

// Corners whose tangent legs are this far from orthonormal get the robust curved-triangle patch.
constexpr double PatchCornerMeasureLimit = 15.0;

struct PatchNormalSum {
    Trivex sum;
    double angle = 0.0;
};

// Unit normal of the face's corner at loop position k (towards the side the
// loop turns counter-clockwise about) and the corner angle; zero sides give
// a zero normal and the angle of the zero direction.
void PatchCornerNormal(const List<Trivex>& points, int k, Trivex& normal, double& angle)
{
    const int n = points.Count();
    const Trivex e1 = (points[(k + 1) % n] - points[k]).Normalized();
    const Trivex e2 = (points[(k + n - 1) % n] - points[k]).Normalized();
    angle = std::acos(std::clamp(e1.Dot(e2), -1.0, 1.0));
    normal = e1.Cross(e2).Normalized();
}

// The pseudo-angle of a direction in the plane of the frame (x, y), seen from x.
double PatchFrameAngle(const Trivex& direction, const Trivex& x, const Trivex& y)
{
    const Trivex planar = Trivex(direction.Dot(x), direction.Dot(y), 0.0).Normalized();
    return SolidModel::HalfAngleCosine(Trivex(1.0, 0.0, 0.0), planar);
}

} // namespace

void SolidModel::FitFacePatches(const Dict<int, BSpline3D>& fittedCurves, Dict<int, CubicBezSurf>& patches) const
{
    // Vertices next to each vertex along the edge curves, and the span of every curve edge.
    Dict<int, List<int>> curveNeighbours;
    Dict<int, Pair<int, int>> spanOfEdge;
    for (const auto entry : edgeCurves) {
        const List<EdgeSegData>& spans = entry.value.spans;
        for (int i = 0; i < spans.Count(); ++i) {
            const EdgeSegData& span = spans[i];
            if (!curveNeighbours.Contains(span.vertex0))
                curveNeighbours.Set(span.vertex0, List<int>());
            curveNeighbours.Get(span.vertex0).AppendUnique(span.vertex1);
            if (!curveNeighbours.Contains(span.vertex1))
                curveNeighbours.Set(span.vertex1, List<int>());
            curveNeighbours.Get(span.vertex1).AppendUnique(span.vertex0);
            spanOfEdge.Set(span.edgeId, Pair<int, int>{entry.key, i});
        }
    }
    const auto at = [this](int vertex) { return vertices.Get(vertex).position; };
    const auto positionsOf = [&](const List<int>& loop) {
        List<Trivex> points(loop.Count());
        for (int v : loop)
            points.Append(at(v));
        return points;
    };

    // Each group's patches depend on the group alone and on what the loop
    // above gathered: on a large surface the groups are worked in parts side
    // by side, each into its own list, and entered in the groups' order.
    List<const FaceGroupData*> groups(faceGroups.Count());
    std::size_t faceCount = 0;
    for (const auto groupEntry : faceGroups) {
        groups.Append(&groupEntry.value);
        faceCount += static_cast<std::size_t>(groupEntry.value.faces.Count());
    }
    std::vector<List<Pair<int, CubicBezSurf>>> made(static_cast<std::size_t>(groups.Count()));
    const auto fitGroup = [&](int g) {
        const FaceGroupData& group = *groups[g];
        List<Pair<int, CubicBezSurf>>& groupPatches = made[static_cast<std::size_t>(g)];
        // The loops of the group's faces, read once for the normals and the patches.
        List<List<int>> loops(group.faces.Count());

        // Angle-weighted normal sums, oriented as the group.
        Dict<int, PatchNormalSum> sums;
        Dict<int, List<int>> facesAround;  // curve vertex -> faces of the group (absolute ids)
        Dict<int, bool> forward;           // face -> positive in the group
        for (int f : group.faces) {
            const int face = std::abs(f);
            loops.Append(FaceVertices(face));
            const List<int>& loop = loops[-1];
            const List<Trivex> points = positionsOf(loop);
            forward.Set(face, f > 0);
            for (int k = 0; k < loop.Count(); ++k) {
                Trivex normal;
                double angle = 0.0;
                PatchCornerNormal(points, k, normal, angle);
                if (!sums.Contains(loop[k]))
                    sums.Set(loop[k], PatchNormalSum());
                PatchNormalSum& sum = sums.Get(loop[k]);
                sum.sum += (f > 0 ? normal : -normal) * angle;
                sum.angle += angle;
                if (curveNeighbours.Contains(loop[k])) {
                    if (!facesAround.Contains(loop[k]))
                        facesAround.Set(loop[k], List<int>());
                    facesAround.Get(loop[k]).AppendUnique(face);
                }
            }
        }
        // The angle sum is positive wherever the sum is not zero, so it does not turn the normal.
        Dict<int, Trivex> averaged;
        for (const auto entry : sums)
            averaged.Set(entry.key, entry.value.sum.Normalized());

        // Sectors where edge curves through a vertex divide the group's faces around it.
        Dict<Pair<int, int>, Trivex> sectorNormals;
        for (const auto entry : facesAround) {
            const int v = entry.key;
            const List<int>& around = entry.value;
            if (around.Count() < 2)
                continue;
            List<int> near;
            for (int face : around) {
                for (int w : FaceVertices(face))
                    near.AppendUnique(w);
            }
            List<int> neighbours;
            for (int w : curveNeighbours.Get(v)) {
                if (std::find(near.begin(), near.end(), w) != near.end())
                    neighbours.Append(w);
            }
            if (neighbours.Count() == 0)
                continue;
            const Trivex origin = at(v);
            const Trivex normal = averaged.Get(v);
            const Trivex toReference = at(neighbours[0]) - origin;
            const Trivex x = (toReference - normal * toReference.Dot(normal)).Normalized();
            const Trivex y = normal.Cross(x);

            // Neighbours counter-clockwise from the reference one: falling pseudo-angles.
            List<Pair<double, int>> ordered(neighbours.Count());
            ordered.Append(Pair<double, int>{1.0, neighbours[0]});
            List<Pair<double, int>> further(neighbours.Count());
            for (int i = 1; i < neighbours.Count(); ++i)
                further.Append(Pair<double, int>{PatchFrameAngle(at(neighbours[i]) - origin, x, y), neighbours[i]});
            if (further.Count() >= 2) {
                further.Sort([](const Pair<double, int>& a, const Pair<double, int>& b) {
                    return a.first > b.first ? -1 : a.first < b.first ? 1 : 0;
                });
            }
            ordered.AppendAll(further);

            List<int> sectorOf(around.Count());
            int lowest = ordered.Count();
            int highest = -1;
            for (int face : around) {
                const List<int> loop = FaceVertices(face);
                Trivex centroid;
                for (int w : loop)
                    centroid += at(w);
                centroid = centroid / static_cast<double>(loop.Count());
                const double angle = PatchFrameAngle(centroid - origin, x, y);
                int sector = ordered.Count() - 1;
                for (int k = 0; k + 1 < ordered.Count(); ++k) {
                    if (ordered[k + 1].first < angle) {
                        sector = k;
                        break;
                    }
                }
                sectorOf.Append(sector);
                lowest = std::min(lowest, sector);
                highest = std::max(highest, sector);
            }
            if (lowest == highest)
                continue;

            for (int sector = lowest; sector <= highest; ++sector) {
                Trivex sum;
                double angleSum = 0.0;
                for (int i = 0; i < around.Count(); ++i) {
                    if (sectorOf[i] != sector)
                        continue;
                    const List<int> loop = FaceVertices(around[i]);
                    const List<Trivex> points = positionsOf(loop);
                    for (int k = 0; k < loop.Count(); ++k) {
                        if (loop[k] != v)
                            continue;
                        Trivex cornerNormal;
                        double angle = 0.0;
                        PatchCornerNormal(points, k, cornerNormal, angle);
                        sum += (forward.Get(around[i]) ? cornerNormal : -cornerNormal) * angle;
                        angleSum += angle;
                        break;
                    }
                }
                if (angleSum == 0.0)
                    continue;  // no face in this sector
                const Trivex sectorNormal = sum.Normalized();
                for (int i = 0; i < around.Count(); ++i) {
                    if (sectorOf[i] == sector)
                        sectorNormals.Set(Pair<int, int>{v, around[i]}, sectorNormal);
                }
            }
        }

        // One patch per triangle of the group.
        for (int i = 0; i < group.faces.Count(); ++i) {
            const int face = std::abs(group.faces[i]);
            const List<int>& loop = loops[i];
            if (loop.Count() != 3)
                continue;
            Trivex corners[3];
            Trivex normals[3];
            Trivex sidePoints[6];
            bool curved[3] = {false, false, false};
            for (int k = 0; k < 3; ++k) {
                corners[k] = at(loop[k]);
                const Trivex* sector = sectorNormals.Find(Pair<int, int>{loop[k], face});
                normals[k] = sector ? *sector : averaged.Get(loop[k]);

                const int a = loop[k];
                const int b = loop[(k + 1) % 3];
                const int edge = FindEdgeId(a, b);
                const Pair<int, int>* onSpan = edge > 0 && edges.Contains(edge) ? spanOfEdge.Find(edge) : nullptr;
                const BSpline3D* fitted = onSpan ? fittedCurves.Find(onSpan->first) : nullptr;
                if (!fitted)
                    continue;
                const EdgeSegData& span = edgeCurves.Get(onSpan->first).spans[onSpan->second];
                const double ta = a == span.vertex0 ? span.t0 : span.t1;
                const double tb = b == span.vertex0 ? span.t0 : span.t1;
                sidePoints[2 * k] = fitted->Evaluate((2.0 * ta + tb) / 3.0);
                sidePoints[2 * k + 1] = fitted->Evaluate((ta + 2.0 * tb) / 3.0);
                curved[k] = true;
            }
            if (ZTools::BezierTrianglePatch::CornerDistortion(corners, normals, sidePoints, curved)
                > PatchCornerMeasureLimit) {
                groupPatches.Append({face, ZTools::BezierTrianglePatch::Build(corners, normals, sidePoints, curved)});
            } else {
                groupPatches.Append({face, CubicBezSurf(corners[0], corners[1], corners[2], normals[0], normals[1],
                                                        normals[2], sidePoints, curved)});
            }
        }
    };
    const std::size_t parts = std::min<std::size_t>(ZTools::PartsFor(faceCount), groups.Count());
    if (parts <= 1) {
        for (int g = 0; g < groups.Count(); ++g)
            fitGroup(g);
    } else {
        // Runs of whole groups of about equal numbers of faces; a part that
        // fails first in part order holds the first group to fail.
        std::vector<int> firstGroup(parts + 1, groups.Count());
        firstGroup[0] = 0;
        std::size_t counted = 0;
        std::size_t part = 1;
        for (int g = 0; g < groups.Count() && part < parts; ++g) {
            counted += static_cast<std::size_t>(groups[g]->faces.Count());
            if (counted >= faceCount * part / parts)
                firstGroup[part++] = g + 1;
        }
        ZTools::RunPartsOrThrow(parts, [&](std::size_t p) {
            for (int g = firstGroup[p]; g < firstGroup[p + 1]; ++g)
                fitGroup(g);
        });
    }
    for (List<Pair<int, CubicBezSurf>>& groupPatches : made)
        for (Pair<int, CubicBezSurf>& entry : groupPatches)
            patches.Set(entry.first, std::move(entry.second));
}

} // namespace Msh3D
