#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "geometry/CubicBezSurf.h"
#include "mesher/solid/CartEdge.h"
#include "mesher/solid/Triangulator3D.h"

namespace Msh3D {

/// Triangulator of a loop on a cubic triangular patch whose edges become
/// curves on the patch. Every edge is judged by a 7-point polyline: boundary
/// edges from the loop's side curves, running in loop order (the closing edge
/// from n - 1 to 0), interior edges from the cubic through the patch points at
/// the thirds of their (u, v) chord, running from the smaller vertex index.
class BezTriangulator3D : public Triangulator3D {
public:
    BezTriangulator3D() = default;

    /// Triangulates the loop: positions, their (u, v) on the patch, and side
    /// curve i from vertex i to i + 1. The (u, v) list and the patch are
    /// referenced and must outlive the triangulator's use. Empty on failure.
    ZTools::List<ZTools::UTriple<int>> Triangulate(const ZTools::List<ZTools::Trivex>& positions,
                                                   const ZTools::List<ZTools::Vec2D>& params,
                                                   const ZTools::List<CartEdge>& boundary,
                                                   const ZTools::CubicBezSurf& patch);
    using Triangulator3D::Triangulate;

    /// Normal test (limit 0.7), polyline crossings with the live front, and
    /// the fold test at the corners of the curved triangle.
    bool CrossesFront(int a, int b, int c) override;
    /// Whether two of the three edge polylines cross.
    bool ClosingTriangleCrosses(int a, int b, int c) override;
    /// Whether the polyline of (b, c) crosses those of (c, a) or (a, b).
    bool SwappedTriangleCrosses(int a, int b, int c) override;
    /// Edge polylines, vertex labels and filled triangles of the run so far.
    void DumpStep(const ZTools::String& note) override;

    /// Pairs the boundary edges along slits (tip found within the tolerance,
    /// pairs outwards strictly within it) into twinEdges.
    void FindTwinEdges(double tolerance);
    /// The edge's 7-point polyline, made on first use.
    const ZTools::List<ZTools::Trivex>& EdgeCurve(const EdgeKey& key);
    /// Unit patch normals at the 7 points of the edge's straight (u, v) chord, made on first use.
    const ZTools::List<ZTools::Trivex>& EdgeNormals(const EdgeKey& key);

    /// After a triangulation of the face: pairs (interior edge, the edge its
    /// curve crosses), or, when none cross, the two sides at each folded
    /// corner. Rebuilds points, polylines and twins from the arguments.
    ZTools::List<ZTools::UPair<int>>& FindCrossingEdges(ZTools::List<ZTools::UPair<int>>& result,
                                                        const ZTools::List<ZTools::Trivex>& positions,
                                                        const ZTools::List<ZTools::Vec2D>& uv,
                                                        const ZTools::List<CartEdge>& boundary,
                                                        const ZTools::List<ZTools::UTriple<int>>& triangulation,
                                                        const ZTools::List<EdgeKey>& extraEdges,
                                                        const ZTools::CubicBezSurf& patch);

    const ZTools::CubicBezSurf* surface = nullptr;
    const ZTools::List<ZTools::Vec2D>* paramCoords = nullptr;
    ZTools::Dict<EdgeKey, ZTools::List<ZTools::Trivex>> edgeCurves;
    ZTools::Dict<EdgeKey, ZTools::List<ZTools::Trivex>> edgeNormals;
    ZTools::Dict<EdgeKey, EdgeKey> twinEdges;

private:
    bool IsBoundarySide(int a, int b) const;
    /// Whether a segment of `inner` crosses a segment of `outer` (end segments
    /// with the end flag, so polylines sharing an end point do not cross there).
    bool PolylinesCross(const ZTools::List<ZTools::Trivex>& inner, const ZTools::List<ZTools::Trivex>& outer);
    bool CornerFolds(int e, int f, int d);
    void SetBoundaryPolylines(const ZTools::List<ZTools::Trivex>& positions, const ZTools::List<CartEdge>& boundary);
    void SetTwins(const EdgeKey& first, const EdgeKey& second);
    ZTools::Trivex UnitPatchNormal(const ZTools::Vec2D& uv) const;
    /// Unit tangent of the side (vertex, other) at vertex, along its polyline.
    ZTools::Trivex PolylineTangent(int vertex, int other);
    bool FirstCrossing(int c, int d, ZTools::List<ZTools::UPair<int>>& result);
    void FoldedCorners(const ZTools::List<ZTools::UTriple<int>>& triangulation,
                       ZTools::List<ZTools::UPair<int>>& result);
};

} // namespace Msh3D
