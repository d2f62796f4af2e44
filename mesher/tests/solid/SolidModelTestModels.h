#pragma once
// Small solid models shared by the mesher's tests.
#include "mesher/solid/SolidModel.h"

#include <vector>

namespace Msh3D::Testing {

/// The list as a vector, for comparisons in test expectations.
inline std::vector<int> Vec(const ZTools::List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

/// Corner positions of the unit tetrahedron, vertex ids 1 to 4.
inline ZTools::Trivex TetraPoint(int id)
{
    switch (id) {
    case 1: return {0.0, 0.0, 0.0};
    case 2: return {1.0, 0.0, 0.0};
    case 3: return {0.0, 1.0, 0.0};
    default: return {0.0, 0.0, 1.0};
    }
}

/// Enters one triangle of the given vertex ids at their tetrahedron positions.
inline void AddTetraFacet(SolidModel& model, int faceId, int a, int b, int c, int region0 = -1, int region1 = 0)
{
    model.AddFacet(faceId, 1, region0, region1, a, b, c, TetraPoint(a), TetraPoint(b), TetraPoint(c), false);
}

/// The closed tetrahedron, faces 1 to 4 with outward normals: the outside
/// (-1) is their region0 side, the side the loop normal points into, and
/// region 0 inside is their region1 side.
inline void BuildTetrahedron(SolidModel& model)
{
    AddTetraFacet(model, 1, 1, 3, 2);
    AddTetraFacet(model, 2, 1, 2, 4);
    AddTetraFacet(model, 3, 2, 3, 4);
    AddTetraFacet(model, 4, 1, 4, 3);
}

/// A flat face on the patch S(u, v) = (u, v, 0) through the given (u, v)
/// points, straight sides, corner vertices the loop's first three.
inline TrimmedFace FlatLoopFace(int id, const ZTools::List<int>& ids, const ZTools::List<ZTools::Vec2D>& points,
                                int region0, int region1)
{
    const ZTools::Trivex n(0, 0, 1);
    const ZTools::CubicBezSurf patch(ZTools::Trivex(0, 1, 0), ZTools::Trivex(0, 0, 0), ZTools::Trivex(1, 0, 0), n, n, n);
    ZTools::List<ZTools::BSpline3D> sides;
    ZTools::List<int> tags;
    for (int i = 0; i < points.Count(); ++i) {
        const ZTools::Vec2D& a = points[i];
        const ZTools::Vec2D& b = points[(i + 1) % points.Count()];
        sides.Append(ZTools::BSpline3D(ZTools::List<ZTools::Trivex>{{a.x, a.y, 0}, {b.x, b.y, 0}}, false));
        tags.Append(-1);
    }
    return TrimmedFace(id, patch, {ids[0], ids[1], ids[2]}, ids, sides, points, tags, region0, region1,
                       ZTools::List<CartEdge>());
}

/// An edge curve of one span per step of the vertex chain (at least two
/// vertices), with its four end vertices; no fitted curve.
inline SolidModel::EdgeCurveData ChainCurve(int id, const std::vector<int>& chain)
{
    SolidModel::EdgeCurveData curve;
    curve.id = id;
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        SolidModel::EdgeSegData span;
        span.vertex0 = chain[i];
        span.vertex1 = chain[i + 1];
        curve.spans.Append(span);
    }
    curve.vStart = chain.front();
    curve.vAfterStart = chain[1];
    curve.vBeforeEnd = chain[chain.size() - 2];
    curve.vEnd = chain.back();
    return curve;
}

} // namespace Msh3D::Testing
