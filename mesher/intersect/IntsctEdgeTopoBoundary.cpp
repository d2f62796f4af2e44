/*
 * Turns the boundary loop of a face into trim edges, cut at the vertices where intersection curves
 * meet its sides, and cuts front segments at the same vertices. BuildFaceBoundary gets each side
 * from FaceLoopSide, then walks the sides in loop order and hands each stretch between
 * neighbouring split vertices to MakeBoundaryPiece, which reuses an intersection curve or lays a
 * new one on the patch. The splits come from commonPoints, keyed by the sorted vertex pair, so a
 * side that runs from the higher to the lower vertex reads its list backwards. commonPoints,
 * curves and the model's face geometry have to be filled beforehand.
 */
#include "mesher/intersect/IntsctEdgeTopo.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace Msh3D {

using ZTools::CubicBezSurf;
using ZTools::List;
using ZTools::Trivex;

namespace {

// The tolerance counts points on a side as inside despite rounding: (0.5, 0.5) is inside, while
// (0.6, 0.5) gives 1 - u - v = -0.1 and is outside.
bool OutsideParameterTriangle(const Trivex& uv) {
    return uv.x < -1e-12 || uv.y < -1e-12 || 1.0 - uv.x - uv.y < -1e-12;
}

// Only (u, v) is returned; the foot is dropped, so callers cannot tell how far the point was from
// the patch.
Trivex ProjectedParams(const CubicBezSurf& patch, const Trivex& point) {
    double u = 0.0, v = 0.0;
    Trivex foot;
    patch.ClosestPoint(point, u, v, foot, true);
    return {u, v, 0.0};
}

ZTools::BSpline3D StraightParamCurve(const Trivex& from, const Trivex& to) {
    List<Trivex> points;
    points.Append(from);
    points.Append(to);
    return ZTools::BSpline3D(points, true);
}

/// Fraction along a segment of the point closest to another line, measured from
/// the segment's nearer end; false when it is not strictly inside the segment.
bool InnerFraction(const Trivex& start, const Trivex& end, const Trivex& otherStart, const Trivex& otherEnd,
                   double& fraction) {
    const Trivex d1 = end - start;
    const Trivex d2 = otherEnd - otherStart;
    const Trivex r = start - otherStart;
    const double a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), d = d1.Dot(r), e = d2.Dot(r);
    // The denominator is the squared length of d1 x d2, zero for parallel lines; the NaN from 0 /
    // 0 then fails both comparisons below. Example: (0,0,0)-(1,0,0) against (0.25,-1,0)-(0.25,1,0)
    // gives a = 1, b = 0, c = 4, d = -0.25, so the fraction is 1 / 4 = 0.25.
    fraction = (b * e - c * d) / (a * c - b * b);
    return fraction >= 1e-12 && fraction <= 0.999999999999;
}

// A hit in the far half is solved again from the other end, but the result still counts from
// start: 0.75 is solved again as 0.25 and returned as 1 - 0.25 = 0.75.
bool FractionFromNearerEnd(const Trivex& start, const Trivex& end, const Trivex& otherStart, const Trivex& otherEnd,
                           double& fraction) {
    if (!InnerFraction(start, end, otherStart, otherEnd, fraction)) return false;
    if (fraction <= 0.5) return true;
    double fromEnd = 0.0;
    if (!InnerFraction(end, start, otherStart, otherEnd, fromEnd)) return false;
    fraction = 1.0 - fromEnd;
    return true;
}

} // namespace

// Describes side d, from vertices[d] to the next vertex of the loop, both in (u, v) and in space.
// A three-vertex loop returns without setting valid, which the caller tests only for other loops;
// there, a side not marked valid means that the face geometry or a vertex was not found.
IntsctEdgeTopo::LoopSide IntsctEdgeTopo::FaceLoopSide(const CubicBezSurf& patch, const TrimmedFace* own,
                                                       const List<int>& vertices, int d) const {
    const int n = vertices.Count();
    const int e = (d + 1) % n;
    LoopSide side;
    if (n == 3) {
        side.startParams = CornerParams(d);
        side.endParams = CornerParams(e);
        side.startPoint = CornerPoint(patch, d);
        side.endPoint = CornerPoint(patch, e);
        side.paramCurve = StraightParamCurve(side.startParams, side.endParams);
        side.spaceEdge = CartEdge(patch.EdgeCurve(d));
        return side;
    }
    // Any other loop lies inside its patch: its sides are the face's own
    // (u, v) curves, or, for a face whose loop the model holds in another
    // order, straight between the vertices' feet on the patch.
    bool ownSides = own != nullptr && own->vertexIds.Count() == n && own->paramCurves.Count() == n
                    && own->paramPoints.Count() == n;
    // One id out of place rejects all the stored sides, because points and curves are matched to
    // the loop by index alone.
    for (int k = 0; ownSides && k < n; ++k) ownSides = own->vertexIds[k] == vertices[k];
    const auto vertexPoint = [&](int k) {
        if (const SolidModel::VertexData* vertex = model->vertices.Find(vertices[k])) return vertex->position;
        return patch.Evaluate(own->paramPoints[k].x, own->paramPoints[k].y);
    };
    // Without own sides both vertices must be in the model, so the fallback in vertexPoint reads
    // paramPoints only when their order is known to match.
    if (!ownSides && (own == nullptr || !model->vertices.Contains(vertices[d]) || !model->vertices.Contains(vertices[e])))
        return side;
    side.startPoint = vertexPoint(d);
    side.endPoint = vertexPoint(e);
    if (ownSides) {
        side.startParams = {own->paramPoints[d].x, own->paramPoints[d].y, 0.0};
        side.endParams = {own->paramPoints[e].x, own->paramPoints[e].y, 0.0};
        side.paramCurve = own->paramCurves[d];
    } else {
        side.startParams = ProjectedParams(patch, side.startPoint);
        side.endParams = ProjectedParams(patch, side.endPoint);
        side.paramCurve = StraightParamCurve(side.startParams, side.endParams);
    }
    if (ownSides && own->cartEdges.Count() == n) {
        side.spaceEdge = own->cartEdges[d];
    } else {
        // The patch along the side's (u, v) curve, ends on the vertices.
        constexpr int kSamples = 6;
        List<Trivex> points;
        points.Append(side.startPoint);
        // Five inner samples, at 1/6 to 5/6, join the two vertices to make seven points.
        for (int k = 1; k < kSamples; ++k) {
            const Trivex uv = side.paramCurve.Evaluate(static_cast<double>(k) / kSamples);
            points.Append(patch.Evaluate(uv.x, uv.y));
        }
        points.Append(side.endPoint);
        side.spaceEdge = CartEdge(ZTools::BSpline3D(points, true));
    }
    side.valid = true;
    return side;
}

// Fills faceVertices with the loop's vertices and splits, trimEdges with the pieces in loop order,
// and cornerIds with the mapped patch corners. Loops of fewer than three vertices leave the
// outputs untouched.
void IntsctEdgeTopo::BuildFaceBoundary(int face, const CubicBezSurf& patch, ZTools::Dict<int, FacePoint>& faceVertices,
                                       List<TrimEdge>& trimEdges, int (&cornerIds)[3]) const {
    const List<int> vertices = VerticesOfFace(model, face);
    const int n = vertices.Count();
    if (n < 3) return;
    const TrimmedFace* own = model->faceGeometry.Find(face);
    List<LoopSide> sides;
    for (int d = 0; d < n; ++d) {
        sides.Append(FaceLoopSide(patch, own, vertices, d));
        // Sides are all made before anything is written, so one unusable side leaves the outputs
        // as they were.
        if (n != 3 && !sides[-1].valid) return;
    }
    // Loop positions do not stand for patch corners here, so the corners come from the face
    // geometry. A valid side implies that own was found.
    if (n != 3)
        for (int k = 0; k < 3; ++k) cornerIds[k] = MappedVertex(own->cornerVertices[k]);
    auto enter = [&](const CommonInfo& split) {
        faceVertices.Set(split.vertex, {ProjectedParams(patch, split.point), split.point});
    };
    for (int d = 0; d < n; ++d) {
        const int e = (d + 1) % n;
        const int startId = MappedVertex(vertices[d]);
        const int endId = MappedVertex(vertices[e]);
        const LoopSide& side = sides[d];
        // Only the start is entered: the end of this side is the start of the next one.
        faceVertices.Set(startId, {side.startParams, side.startPoint});
        if (n == 3) cornerIds[d] = startId;
        const List<CommonInfo>* splits = commonPoints.Find(ZTools::SortedPair(vertices[d], vertices[e]));
        if (splits == nullptr || splits->Count() == 0) {
            TrimEdge piece;
            piece.from = startId;
            piece.to = endId;
            piece.paramCurve = side.paramCurve;
            piece.startParams = side.startParams;
            piece.endParams = side.endParams;
            piece.spaceEdge = side.spaceEdge;
            trimEdges.Append(piece);
            continue;
        }
        const List<CommonInfo>& list = *splits;
        CommonInfo first;
        first.vertex = startId;
        first.point = side.startPoint;
        CommonInfo last;
        last.vertex = endId;
        last.point = side.endPoint;
        auto piece = [&](const CommonInfo& from, const CommonInfo& to) {
            trimEdges.Append(MakeBoundaryPiece(from, to, face, patch, vertices[d], vertices[e]));
        };
        // Example: side 7 to 3 with splits at t = 0.2 and 0.6, listed from vertex 3, yields the
        // pieces 7 to 0.6, 0.6 to 0.2 and 0.2 to 3. N splits give N + 1 pieces.
        if (vertices[d] < vertices[e]) {
            first.t = 0.0;
            last.t = 1.0;
            piece(first, list[0]);
            for (int i = 0; i + 1 < list.Count(); ++i) {
                enter(list[i]);
                piece(list[i], list[i + 1]);
            }
            enter(list[-1]);
            piece(list[-1], last);
        } else {
            first.t = 1.0;
            last.t = 0.0;
            piece(first, list[-1]);
            for (int i = list.Count() - 1; i >= 1; --i) {
                enter(list[i]);
                piece(list[i], list[i - 1]);
            }
            enter(list[0]);
            piece(list[0], last);
        }
    }
}

// Makes the trim edge between two neighbouring points of a side, directed from the first to the
// second.
TrimEdge IntsctEdgeTopo::MakeBoundaryPiece(const CommonInfo& from, const CommonInfo& to, int face,
                                           const CubicBezSurf& patch, int sideStart, int sideEnd) const {
    TrimEdge piece;
    piece.from = from.vertex;
    piece.to = to.vertex;

    // An intersection curve that already joins the two points gives the piece.
    const IntersectionCurve* spanning = nullptr;
    // Accepts a curve of kind 1 on this face only if its two ends are exactly the two vertices
    // wanted.
    auto joins = [&](const PointInfo& p, int atVertex, int otherVertex) {
        if (p.face != face && p.otherFace != face) return false;
        const IntersectionCurve* curve = curves->Find(p.curveId);
        if (curve == nullptr || curve->kind != 1) return false;
        if (curve->EndId(p.end) != atVertex || curve->EndId(1 - p.end) != otherVertex) return false;
        spanning = curve;
        return true;
    };
    for (const PointInfo& p : from.points)
        if (joins(p, from.vertex, to.vertex)) break;
    // A loop vertex passed in by BuildFaceBoundary has no points filled in, so a curve that
    // reaches it is found only from the split at the other end.
    if (spanning == nullptr)
        for (const PointInfo& q : to.points)
            if (joins(q, to.vertex, from.vertex)) break;
    if (spanning != nullptr) {
        const int side = spanning->SideOf(face);
        piece.paramCurve = spanning->ParamCurve(side);
        piece.startParams = spanning->EndParams(0, side);
        piece.endParams = spanning->EndParams(1, side);
        piece.spaceEdge = CartEdge(spanning->curve);
        // The curve may run against the loop; the (u, v) curve, its end parameters and the space
        // curve must all turn together.
        if (spanning->startId != from.vertex) {
            piece.paramCurve.Reverse();
            std::swap(piece.startParams, piece.endParams);
            piece.spaceEdge.spline.Reverse();
        }
        return piece;
    }

    // Otherwise the patch between the two points.
    Trivex startUv = ProjectedParams(patch, from.point);
    Trivex endUv = ProjectedParams(patch, to.point);
    piece.paramCurve = StraightParamCurve(startUv, endUv);
    piece.startParams = startUv;
    piece.endParams = endUv;
    const Trivex inner[2] = {0.666666667 * startUv + 0.333333333 * endUv, 0.333333333 * startUv + 0.666666667 * endUv};
    const CubicBezSurf* neighbour = nullptr;
    if (OutsideParameterTriangle(inner[0]) || OutsideParameterTriangle(inner[1])) {
        // The face across the side; a side with no other face keeps its own patch.
        for (int other : model->FacesOfVertexPair(sideStart, sideEnd)) {
            if (std::abs(other) == std::abs(face)) continue;
            if (const TrimmedFace* geometry = model->faceGeometry.Find(std::abs(other))) neighbour = &geometry->surface;
            // Only the first other face is tried, whether or not its geometry was found.
            break;
        }
    }
    Trivex innerPoints[2];
    for (int k = 0; k < 2; ++k) {
        innerPoints[k] = patch.Evaluate(inner[k].x, inner[k].y);
        if (neighbour != nullptr && OutsideParameterTriangle(inner[k])) {
            double u = 0.0, v = 0.0;
            Trivex foot;
            neighbour->ClosestPoint(innerPoints[k], u, v, foot, true);
            innerPoints[k] = foot;
        }
    }
    piece.spaceEdge = CartEdge(ZTools::CubicBezCurve(from.point, innerPoints[0], innerPoints[1], to.point, true));
    // Only the space edge is remade below; paramCurve and the end parameters keep the unsnapped
    // values.
    if (PieceCrossesCurve(from, patch, startUv, piece.spaceEdge) || PieceCrossesCurve(to, patch, endUv, piece.spaceEdge)) {
        // Through points on the face's boundary instead, so that the piece stays clear of the curve.
        startUv = SnapToTriangleSide(startUv);
        endUv = SnapToTriangleSide(endUv);
        List<Trivex> points;
        points.Append(from.point);
        points.Append(patch.Evaluate(0.666666667 * startUv.x + 0.333333333 * endUv.x,
                                     0.666666667 * startUv.y + 0.333333333 * endUv.y));
        points.Append(patch.Evaluate(0.333333333 * startUv.x + 0.666666667 * endUv.x,
                                     0.333333333 * startUv.y + 0.666666667 * endUv.y));
        points.Append(to.point);
        piece.spaceEdge = CartEdge(ZTools::BSpline3D(points, false));
    }
    return piece;
}

// Tests the piece against the curves that meet at one of its ends, skipping points whose ownCode
// has nothing pending or has a side marked on.
bool IntsctEdgeTopo::PieceCrossesCurve(const CommonInfo& split, const CubicBezSurf& patch, const Trivex& uv,
                                       const CartEdge& edge) const {
    for (const PointInfo& p : split.points) {
        if (!p.ownCode.AnyPending() || p.ownCode.AnyOn()) continue;
        const IntersectionCurve* curve = curves->Find(p.curveId);
        if (curve == nullptr) continue;
        const Trivex normal = patch.Normal(uv.x, uv.y).Normalized();
        Trivex pieceSamples[7];
        Trivex curveSamples[7];
        for (int i = 0; i <= 6; ++i) {
            pieceSamples[i] = edge.Evaluate(i / 6.0);
            curveSamples[i] = curve->curve.Evaluate(i / 6.0);
        }
        // Segments 1-2 to 4-5 are compared. The outer sixths are left out, since piece and curve
        // meet at the split and would be close there anyway.
        for (int i = 1; i <= 4; ++i)
            for (int j = 1; j <= 4; ++j)
                if (SegmentsCross(pieceSamples[i], pieceSamples[i + 1], curveSamples[j], curveSamples[j + 1], normal))
                    return true;
    }
    return false;
}

// Tells whether two segments cross when seen along the normal; they need not touch in space.
bool IntsctEdgeTopo::SegmentsCross(const Trivex& p0, const Trivex& p1, const Trivex& q0, const Trivex& q1,
                                   const Trivex& normal) {
    // Parallel or zero-length segments have no single closest pair, so they never count as
    // crossing.
    if ((p1 - p0).Cross(q1 - q0).LengthSquared() == 0.0) return false;
    double s = 0.0, r = 0.0;
    if (!FractionFromNearerEnd(p0, p1, q0, q1, s) || !FractionFromNearerEnd(q0, q1, p0, p1, r)) return false;
    const Trivex gap = (p0 + s * (p1 - p0)) - (q0 + r * (q1 - q0));
    const double length = gap.Length();
    // Touching segments return here, which also keeps the division below away from a zero length.
    if (length < 10.0 * 1e-12 * Distance(p1, p0)) return true;
    // The gap is perpendicular to both segments, so for segments lying in the surface it follows
    // the normal. The limit of 0.7 allows about 45 degrees between them.
    return std::fabs(gap.Dot(normal)) / length > 0.7;
}

// Moves the point to the side whose barycentric coordinate is smallest. (0.5, 0.1) becomes (0.5,
// 0). For (0.3, 0.6) the third coordinate, 0.1, is smallest, and half of it goes to each of the
// others: (0.35, 0.65).
Trivex IntsctEdgeTopo::SnapToTriangleSide(const Trivex& uv) {
    Trivex snapped = uv;
    if (uv.x > uv.y && uv.y < 0.5 - 0.5 * uv.x) {
        snapped.y = 0.0;
    } else if (uv.x <= uv.y && uv.x < 0.5 - 0.5 * uv.y) {
        snapped.x = 0.0;
    } else {
        const double half = (1.0 - uv.x - uv.y) / 2.0;
        snapped.x += half;
        snapped.y += half;
    }
    return snapped;
}

// ---- front segments ----

List<int> IntsctEdgeTopo::EdgeVertexChain(int a, int b) const {
    List<int> chain;
    chain.Append(a);
    if (const List<CommonInfo>* splits = commonPoints.Find(ZTools::SortedPair(a, b))) {
        if (a < b)
            for (int i = 0; i < splits->Count(); ++i) chain.Append((*splits)[i].vertex);
        else
            for (int i = splits->Count() - 1; i >= 0; --i) chain.Append((*splits)[i].vertex);
    }
    chain.Append(b);
    return chain;
}

// Cuts the edge from a to b at its splits. With no entry for the edge, vertices ends up empty and
// segments is left alone; with no segment given, only vertices is filled.
void IntsctEdgeTopo::SplitFrontSegment(int a, int b, List<int>& vertices, const ZTools::FrontGeomSegment* segment,
                                       List<ZTools::FrontGeomSegment>& segments, bool useMap) const {
    vertices.Clear();
    const List<CommonInfo>* splits = commonPoints.Find(ZTools::SortedPair(a, b));
    if (splits == nullptr) return;
    vertices.Append(useMap ? MappedVertex(a) : a);
    List<double> cuts;
    const int count = splits->Count();
    for (int k = 0; k < count; ++k) {
        const CommonInfo& split = (*splits)[a < b ? k : count - 1 - k];
        vertices.Append(split.vertex);
        // The stored t runs from the lower to the higher id. Walking 7 to 3 over splits at 0.2 and
        // 0.6 gives the cuts 0.4 and 0.8, ascending again.
        cuts.Append(a < b ? split.t : 1.0 - split.t);
    }
    vertices.Append(useMap ? MappedVertex(b) : b);
    if (segment == nullptr) return;

    // segment must not point into this list, which is emptied before the segment is read.
    segments.Clear();
    for (int k = 0; k <= count; ++k) {
        const double p = k == 0 ? 0.0 : cuts[k - 1];
        const double q = k == count ? 1.0 : cuts[k];
        // Each part is sampled at its ends and thirds: from 0.4 to 0.8 that is 0.4, 0.533, 0.667
        // and 0.8.
        const double at[4] = {p, (2.0 * p + q) / 3.0, (p + 2.0 * q) / 3.0, q};
        Trivex front[4];
        Trivex localX[4];
        double values[4];
        for (int i = 0; i < 4; ++i) {
            front[i] = segment->curve.Evaluate(at[i]);
            localX[i] = segment->localX.Evaluate(at[i]);
            values[i] = segment->FrontValue(at[i]);
        }
        segments.Append(ZTools::FrontGeomSegment(front, localX, values, true));
    }
}

} // namespace Msh3D
