#pragma once
// Fronts for building crack-front templates: polylines and circles with one
// face per front edge, optionally grouped into body surfaces.
#include "mesher/Template3D.h"

#include "FrontDescFixtures.h"

#include <cmath>
#include <memory>
#include <vector>

namespace Msh3D::Testing {

/// A straight front edge from a to b with a constant extension direction.
inline ZTools::FrontGeomSegment StraightGeometry(const ZTools::Trivex& a, const ZTools::Trivex& b,
                                                 const ZTools::Trivex& direction)
{
    const ZTools::Trivex points[4] = {a, a + (b - a) / 3.0, a + 2.0 * (b - a) / 3.0, b};
    return SegmentGeometry(points, direction);
}

/// The arc of the unit circle in the x-y plane from angle a to b (less than a
/// half turn), extending radially outwards: the front of a penny crack.
inline ZTools::FrontGeomSegment PennyArcGeometry(double a, double b)
{
    ZTools::FrontGeomSegment g = ArcGeometry(a, b);
    // The arc's control points, seen as vectors from the centre, point outwards.
    g.localX = g.curve;
    return g;
}

/// A front from its edge geometries; edge i gets the face i + 1 (regions -1
/// and 0), and face i + 1 belongs to the body surface groups[i] (none for -1).
struct BuildFront {
    SolidModel model{200};
    ZTools::List<ZTools::List<int>> chains;
    ZTools::List<ZTools::List<ZTools::FrontGeomSegment>> geometry;
    bool closed = false;

    BuildFront(const std::vector<ZTools::FrontGeomSegment>& pieces, bool closedFront, const std::vector<int>& groups)
        : closed(closedFront)
    {
        std::vector<int> ids;
        std::vector<ZTools::Trivex> points;
        std::vector<ZTools::UPair<int>> regions;
        ZTools::List<int> chain;
        ZTools::List<ZTools::FrontGeomSegment> edges;
        const int n = static_cast<int>(pieces.size());
        for (int i = 0; i <= n; ++i) {
            const int id = closed && i == n ? 1 : i + 1;
            ids.push_back(id);
            points.push_back(i < n ? pieces[i].curve.controlPoints[0] : pieces[n - 1].curve.controlPoints[3]);
            chain.Append(id);
            if (i < n) {
                regions.push_back({-1, 0});
                edges.Append(pieces[i]);
            }
        }
        AddFrontFaces(model, ids, points, regions);
        for (int i = 0; i < n && i < static_cast<int>(groups.size()); ++i) {
            if (groups[i] < 0)
                continue;
            if (!model.faceGroups.Contains(groups[i])) {
                SolidModel::FaceGroupData group;
                group.id = groups[i];
                model.faceGroups.Set(groups[i], group);
            }
            model.faceGroups.Get(groups[i]).faces.Append(i + 1);
        }
        chains.Append(chain);
        geometry.Append(edges);
    }

    std::unique_ptr<Template3D> Template(const ZTools::TemplateParams& params, double radius)
    {
        auto front = std::make_unique<FrontDesc>(radius, closed, chains, &geometry, model, false);
        return std::make_unique<Template3D>(0, std::move(front), params, closed, false, &model);
    }
};

/// Straight pieces through the points, extending along +z.
inline std::vector<ZTools::FrontGeomSegment> Polyline(const std::vector<ZTools::Trivex>& points)
{
    std::vector<ZTools::FrontGeomSegment> pieces;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        pieces.push_back(StraightGeometry(points[i], points[i + 1], ZTools::Trivex(0.0, 0.0, 1.0)));
    return pieces;
}

/// The unit circle as n equal arcs.
inline std::vector<ZTools::FrontGeomSegment> PennyArcs(int n)
{
    std::vector<ZTools::FrontGeomSegment> pieces;
    const double step = 2.0 * 3.14159265358979323846 / n;
    for (int i = 0; i < n; ++i)
        pieces.push_back(PennyArcGeometry(i * step, (i + 1) * step));
    return pieces;
}

} // namespace Msh3D::Testing
