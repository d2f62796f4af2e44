#pragma once
// A unit box with a crack from its top face down to half height, for the
// unzipping and triangulated-copy tests. Faces are flat polygons on affine
// patches, loops counter-clockwise about the outward normal, region 0 inside
// (region1) and no region outside (region0). The crack plane x = 0.5 splits
// the front, back, top and bottom faces into halves; its two flanks are the
// coincident faces 20 (the left part's, normal +x) and 21 (the right part's).
#include "mesher/solid/SolidModel.h"

#include <algorithm>
#include <map>

namespace Msh3D::Testing {

/// Vertex ids of the crack box.
enum CrackBoxVertex {
    kBoxA = 1, kBoxB, kBoxC, kBoxD,  // bottom corners (0,0,0) (1,0,0) (1,1,0) (0,1,0)
    kBoxE, kBoxF, kBoxG, kBoxH,      // top corners (0,0,1) (1,0,1) (1,1,1) (0,1,1)
    kCrackBottomFront, kCrackBottomBack,  // (0.5,0,0) (0.5,1,0): the halves' seam on the bottom
    kCrackFrontLow, kCrackBackLow,        // (0.5,0,0.5) (0.5,1,0.5): ends of the crack front
    kCrackFrontTop, kCrackBackTop         // (0.5,0,1) (0.5,1,1): ends of the crack mouth
};

/// Face ids of the crack flanks.
constexpr int kLeftFlank = 20;
constexpr int kRightFlank = 21;

inline ZTools::Trivex CrackBoxPoint(int id)
{
    static const std::map<int, ZTools::Trivex> points = {
        {kBoxA, {0, 0, 0}}, {kBoxB, {1, 0, 0}}, {kBoxC, {1, 1, 0}}, {kBoxD, {0, 1, 0}},
        {kBoxE, {0, 0, 1}}, {kBoxF, {1, 0, 1}}, {kBoxG, {1, 1, 1}}, {kBoxH, {0, 1, 1}},
        {kCrackBottomFront, {0.5, 0, 0}}, {kCrackBottomBack, {0.5, 1, 0}},
        {kCrackFrontLow, {0.5, 0, 0.5}}, {kCrackBackLow, {0.5, 1, 0.5}},
        {kCrackFrontTop, {0.5, 0, 1}}, {kCrackBackTop, {0.5, 1, 1}},
    };
    return points.at(id);
}

/// Straight (u, v) sides through the loop's points, and a -1 tag per side.
inline void StraightParamSides(const ZTools::List<ZTools::Vec2D>& uv, ZTools::List<ZTools::BSpline3D>& sides,
                               ZTools::List<int>& tags)
{
    for (int i = 0; i < uv.Count(); ++i) {
        const ZTools::Vec2D& a = uv[i];
        const ZTools::Vec2D& b = uv[(i + 1) % uv.Count()];
        sides.Append(ZTools::BSpline3D(ZTools::List<ZTools::Trivex>{{a.x, a.y, 0}, {b.x, b.y, 0}}, true));
        tags.Append(-1);
    }
}

/// A flat polygon face through the given points (loop counter-clockwise about
/// `normal`) on an affine patch whose parameter triangle holds the polygon.
inline TrimmedFace PlanarPolygonFace(int id, const ZTools::List<int>& ids, const ZTools::List<ZTools::Trivex>& points,
                                     const ZTools::Trivex& normal, int region0, int region1)
{
    const ZTools::Trivex n = normal.Normalized();
    const ZTools::Trivex helper = std::abs(n.x) < 0.9 ? ZTools::Trivex(1, 0, 0) : ZTools::Trivex(0, 1, 0);
    const ZTools::Trivex u = n.Cross(helper).Cross(n).Normalized();
    const ZTools::Trivex v = n.Cross(u);
    double uMin = 1e300, vMin = 1e300, extent = 0.0;
    for (const ZTools::Trivex& p : points) {
        uMin = std::min(uMin, p.Dot(u));
        vMin = std::min(vMin, p.Dot(v));
    }
    for (const ZTools::Trivex& p : points)
        extent = std::max({extent, p.Dot(u) - uMin, p.Dot(v) - vMin});
    const double scale = 2.0 * extent;
    const ZTools::Trivex origin = uMin * u + vMin * v + points[0].Dot(n) * n;
    const ZTools::CubicBezSurf patch(origin + scale * v, origin, origin + scale * u, n, n, n);
    ZTools::List<ZTools::Vec2D> uv;
    for (const ZTools::Trivex& p : points)
        uv.Append(ZTools::Vec2D((p - origin).Dot(u) / scale, (p - origin).Dot(v) / scale));
    ZTools::List<ZTools::BSpline3D> sides;
    ZTools::List<int> tags;
    StraightParamSides(uv, sides, tags);
    if (ids.Count() == 3) {
        // A triangle whose patch is its own: corners in loop order.
        const ZTools::CubicBezSurf own(points[0], points[1], points[2], n, n, n);
        return TrimmedFace(id, id, own, ids, ids, sides, region0, region1);
    }
    return TrimmedFace(id, patch, {ids[0], ids[1], ids[2]}, ids, sides, uv, tags, region0, region1,
                       ZTools::List<CartEdge>());
}

/// A face of the given loop on the patch with straight (u, v) sides, corner
/// vertices the loop's first three, not triangulated (region0 0, region1 -1).
inline TrimmedFace UntriangulatedLoopFace(int id, const ZTools::CubicBezSurf& patch, const ZTools::List<int>& ids,
                                          const ZTools::List<ZTools::Vec2D>& uv)
{
    TrimmedFace face;
    face.id = id;
    face.surface = patch;
    for (int j = 0; j < 3; ++j)
        face.cornerVertices[j] = ids[j];
    face.vertexIds = ids;
    face.paramPoints = uv;
    StraightParamSides(uv, face.paramCurves, face.edgeTags);
    face.region0 = 0;
    face.region1 = -1;
    return face;
}

/// Enters a polygon of crack-box vertices as a boundary face (outside on region0).
inline void AddCrackBoxFace(SolidModel& model, int id, const ZTools::List<int>& ids, const ZTools::Trivex& normal,
                            int region0 = -1, int region1 = 0)
{
    ZTools::List<ZTools::Trivex> points;
    for (int v : ids)
        points.Append(CrackBoxPoint(v));
    model.AddFace(id, 1, PlanarPolygonFace(id, ids, points, normal, region0, region1));
}

/// The plain box (faces 1 to 6), no crack and no seams.
inline void BuildPlainBox(SolidModel& model)
{
    AddCrackBoxFace(model, 1, {kBoxA, kBoxD, kBoxC, kBoxB}, {0, 0, -1});
    AddCrackBoxFace(model, 2, {kBoxE, kBoxF, kBoxG, kBoxH}, {0, 0, 1});
    AddCrackBoxFace(model, 3, {kBoxA, kBoxB, kBoxF, kBoxE}, {0, -1, 0});
    AddCrackBoxFace(model, 4, {kBoxC, kBoxD, kBoxH, kBoxG}, {0, 1, 0});
    AddCrackBoxFace(model, 5, {kBoxA, kBoxE, kBoxH, kBoxD}, {-1, 0, 0});
    AddCrackBoxFace(model, 6, {kBoxB, kBoxC, kBoxG, kBoxF}, {1, 0, 0});
}

/// The cracked box: halves of the split faces 1 to 10, flanks 20 and 21.
inline void BuildCrackBox(SolidModel& model)
{
    const int fb = kCrackBottomFront, bb = kCrackBottomBack, fl = kCrackFrontLow, bl = kCrackBackLow;
    const int ft = kCrackFrontTop, bt = kCrackBackTop;
    AddCrackBoxFace(model, 1, {kBoxA, kBoxD, bb, fb}, {0, 0, -1});
    AddCrackBoxFace(model, 2, {fb, bb, kBoxC, kBoxB}, {0, 0, -1});
    AddCrackBoxFace(model, 3, {kBoxE, ft, bt, kBoxH}, {0, 0, 1});
    AddCrackBoxFace(model, 4, {ft, kBoxF, kBoxG, bt}, {0, 0, 1});
    AddCrackBoxFace(model, 5, {kBoxA, fb, fl, ft, kBoxE}, {0, -1, 0});
    AddCrackBoxFace(model, 6, {fb, kBoxB, kBoxF, ft, fl}, {0, -1, 0});
    AddCrackBoxFace(model, 7, {kBoxD, kBoxH, bt, bl, bb}, {0, 1, 0});
    AddCrackBoxFace(model, 8, {bb, bl, bt, kBoxG, kBoxC}, {0, 1, 0});
    AddCrackBoxFace(model, 9, {kBoxA, kBoxE, kBoxH, kBoxD}, {-1, 0, 0});
    AddCrackBoxFace(model, 10, {kBoxB, kBoxC, kBoxG, kBoxF}, {1, 0, 0});
    // The flanks: the crack's gap (no region) lies on their normal side.
    AddCrackBoxFace(model, kLeftFlank, {fl, bl, bt, ft}, {1, 0, 0});
    AddCrackBoxFace(model, kRightFlank, {fl, ft, bt, bl}, {-1, 0, 0});
    model.faceMates.Set(kLeftFlank, kRightFlank);
    model.faceMates.Set(kRightFlank, kLeftFlank);
}

/// V - E + F of the model's vertices in face loops, edges and faces.
inline int EulerCharacteristic(const SolidModel& model)
{
    std::map<int, int> used;
    for (const auto entry : model.faces) {
        for (int v : model.FaceVertices(entry.key))
            used[v] = 1;
    }
    return static_cast<int>(used.size()) - model.edges.Count() + model.faces.Count();
}

} // namespace Msh3D::Testing
