#pragma once
// Small solid models with crack fronts, shared by the front description tests.
#include "mesher/frontend/FrontGeomSegment.h"
#include "mesher/solid/SolidModel.h"

#include <cmath>
#include <vector>

namespace Msh3D::Testing {

/// A model whose front edges each have one face of their own: for front edge
/// i (front[i] -> front[i + 1]) the triangle (front[i], front[i + 1], apex
/// 100 + i) with the regions given. Topology and vertex positions only, no
/// face geometry.
inline void AddFrontFaces(SolidModel& model, const std::vector<int>& front, const std::vector<ZTools::Trivex>& points,
                          const std::vector<ZTools::UPair<int>>& regions)
{
    for (size_t i = 0; i < front.size(); ++i)
        model.vertices.Set(front[i], SolidModel::VertexData{points[i], 0});
    for (size_t i = 0; i + 1 < front.size(); ++i) {
        const int apex = 100 + static_cast<int>(i);
        const ZTools::Trivex mid = 0.5 * (points[i] + points[i + 1]);
        model.vertices.Set(apex, SolidModel::VertexData{mid + ZTools::Trivex(0.0, 0.0, -1.0), 0});
        model.AddFaceTopology(static_cast<int>(i) + 1, 1, regions[i].first, regions[i].second,
                              ZTools::List<int>{front[i], front[i + 1], apex});
    }
}

/// Geometry of a front edge from the curve's points at 0, 1/3, 2/3 and 1 and a
/// constant extension direction.
inline ZTools::FrontGeomSegment SegmentGeometry(const ZTools::Trivex (&points)[4], const ZTools::Trivex& direction)
{
    const ZTools::Trivex directions[4] = {direction, direction, direction, direction};
    const double noAngle[4] = {0.0, 0.0, 0.0, 0.0};
    return ZTools::FrontGeomSegment(points, directions, noAngle, true);
}

/// Point of the unit circle in the x-y plane at the angle.
inline ZTools::Trivex CirclePoint(double angle)
{
    return {std::cos(angle), std::sin(angle), 0.0};
}

/// Bezier geometry of the unit-circle arc from angle a to angle b (less than
/// a half turn), extension direction +z.
inline ZTools::FrontGeomSegment ArcGeometry(double a, double b)
{
    ZTools::FrontGeomSegment g;
    const double k = 4.0 / 3.0 * std::tan((b - a) / 4.0);
    const ZTools::Trivex p0 = CirclePoint(a);
    const ZTools::Trivex p3 = CirclePoint(b);
    const ZTools::Trivex ta(-std::sin(a), std::cos(a), 0.0);
    const ZTools::Trivex tb(-std::sin(b), std::cos(b), 0.0);
    g.curve = ZTools::CubicBezCurve(p0, p0 + k * ta, p3 - k * tb, p3, false);
    const ZTools::Trivex up(0.0, 0.0, 1.0);
    g.localX = ZTools::CubicBezCurve(up, up, up, up, false);
    return g;
}

/// Unit-circle arcs of equal angle through the vertices 1, 2, ..., one face
/// per edge (regions -1 and 0); a closed front ends at vertex 1 again.
struct ArcFront {
    SolidModel model{200};
    ZTools::List<ZTools::List<int>> chains;
    ZTools::List<ZTools::List<ZTools::FrontGeomSegment>> geometry;

    ArcFront(int segments, double totalAngle, bool closed)
    {
        std::vector<int> ids;
        std::vector<ZTools::Trivex> points;
        std::vector<ZTools::UPair<int>> regions;
        ZTools::List<int> chain;
        ZTools::List<ZTools::FrontGeomSegment> pieces;
        const double step = totalAngle / segments;
        for (int i = 0; i <= segments; ++i) {
            const int id = closed && i == segments ? 1 : i + 1;
            ids.push_back(id);
            points.push_back(CirclePoint(i * step));
            chain.Append(id);
            if (i < segments) {
                regions.push_back({-1, 0});
                pieces.Append(ArcGeometry(i * step, (i + 1) * step));
            }
        }
        AddFrontFaces(model, ids, points, regions);
        chains.Append(chain);
        geometry.Append(pieces);
    }
};

} // namespace Msh3D::Testing
