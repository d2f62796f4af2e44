#pragma once
// Fronts for building crack-front templates: polylines and circles with one
// face per front edge, optionally grouped into body surfaces.
#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

#include "mesher/tests/generate/FrontDescFixtures.h"

#include "femodel/ElemClass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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

    /// A notch template of the front with the notch root radius; the
    /// description's template radius is the cross-section's given total radius.
    std::unique_ptr<NotchTemplate3D> NotchTemplate(const ZTools::TemplateParams& params, double rootRadius)
    {
        auto notch = std::make_unique<NotchDesc>(rootRadius, params.NotchTotalRadius, closed, chains, &geometry, model);
        return std::make_unique<NotchTemplate3D>(0, std::move(notch), params, closed, false, &model);
    }
};

/// det J of an element of the landed classes at natural coordinates.
inline double ElementJacobian(const ZTools::ElemClass& kind, const std::vector<ZTools::Trivex>& corners,
                              const ZTools::Trivex& at)
{
    ZTools::Trivex derivatives[8];
    kind.ShapeDerivatives(at, derivatives);
    ZTools::Trivex columns[3];
    for (size_t i = 0; i < corners.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            columns[k] += derivatives[i][k] * corners[i];
    }
    return columns[0].Dot(columns[1].Cross(columns[2]));
}

struct ElementCheck {
    double volume = 0.0;
    bool valid = true;
};

/// Volume of a template element by Gauss points exact for the trilinear brick
/// and the linear wedge; validity by det J at the corners not lying on the front.
inline ElementCheck ElementVolume(const Template3D& t, const ZTools::List<int>& element)
{
    const int corners = element.Count() - 1;
    std::vector<ZTools::Trivex> points;
    for (int i = 0; i < corners; ++i)
        points.push_back(t.vertices.Get(element[i]).position);
    ElementCheck result;
    if (corners == 4) {
        const ZTools::Trivex a = points[1] - points[0];
        result.volume = std::fabs(a.Dot((points[2] - points[0]).Cross(points[3] - points[0]))) / 6.0;
        return result;
    }
    const double g[2] = {0.5 - 0.5 / std::sqrt(3.0), 0.5 + 0.5 / std::sqrt(3.0)};
    if (corners == 8) {
        const ZTools::ECBrick8 brick;
        for (double x : g)
            for (double y : g)
                for (double z : g)
                    result.volume += ElementJacobian(brick, points, {x, y, z}) / 8.0;
        for (int k = 0; k < 8; ++k) {
            const bool onFront = t.frontVertices.Contains(element[k]);
            const ZTools::Trivex at((k >> 2) & 1, (k >> 1) & 1, k & 1);
            if (!onFront && ElementJacobian(brick, points, at) <= 0.0)
                result.valid = false;
        }
        return result;
    }
    const ZTools::ECWedge6 wedge;
    const double tri[3][2] = {{1.0 / 6.0, 1.0 / 6.0}, {2.0 / 3.0, 1.0 / 6.0}, {1.0 / 6.0, 2.0 / 3.0}};
    for (const auto& p : tri)
        for (double z : g)
            result.volume += ElementJacobian(wedge, points, {p[0], p[1], z}) / 12.0;
    const double natural[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}};
    for (int k = 0; k < 6; ++k) {
        const ZTools::Trivex at(natural[k % 3][0], natural[k % 3][1], k / 3);
        if (ElementJacobian(wedge, points, at) <= 0.0)
            result.valid = false;
    }
    return result;
}

/// The faces of a template's tetrahedra: how many are used by a single
/// tetrahedron (the tube's surface), the most tetrahedra sharing one face,
/// the summed volume, and the elements that are no tetrahedra.
struct TetFaceCounts {
    int boundary = 0;
    int mostUses = 0;
    int notTets = 0;
    double volume = 0.0;
};

inline TetFaceCounts CountTetFaces(const Template3D& t)
{
    std::map<std::array<int, 3>, int> faces;
    TetFaceCounts counts;
    for (const auto entry : t.elements) {
        const ZTools::List<int>& tet = entry.value;
        if (tet.Count() != 5) {
            ++counts.notTets;
            continue;
        }
        counts.volume += ElementVolume(t, tet).volume;
        for (int skip = 0; skip < 4; ++skip) {
            std::array<int, 3> face{};
            int k = 0;
            for (int i = 0; i < 4; ++i) {
                if (i != skip)
                    face[k++] = tet[i];
            }
            std::sort(face.begin(), face.end());
            ++faces[face];
        }
    }
    for (const auto& [face, uses] : faces) {
        counts.mostUses = std::max(counts.mostUses, uses);
        counts.boundary += uses == 1 ? 1 : 0;
    }
    return counts;
}

/// Notch template parameters: three rings, eight elements on the root arc.
inline ZTools::TemplateParams NotchParams(bool tets)
{
    ZTools::TemplateParams params;
    params.TemplateType = ZTools::TemplateParams::NotchTemplate;
    params.NotchParamType = ZTools::TemplateParams::NringAndNarc;
    params.NotchNumRings = 3;
    params.NotchNumOnArc = 8;
    params.NotchTotalRadius = 0.2;
    params.TetElems = tets;
    return params;
}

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
