#include "mesher/solid/TrimmedFace.h"

#include "base/ExceptBase.h"

#include <stdexcept>
#include <utility>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UTriple;
using ZTools::Vec2D;

namespace {

Trivex InPlane(const Vec2D& uv)
{
    return Trivex(uv.x, uv.y, 0.0);
}

// Removes positions first and first + 1 (cyclic) of a loop-aligned list.
template <class T>
void RemoveCyclicPair(List<T>& list, int first)
{
    const int n = list.Count();
    const int second = (first + 1) % n;
    list.RemoveAt(std::max(first, second));
    list.RemoveAt(std::min(first, second));
}

} // namespace

TrimmedFace::TrimmedFace(int faceId, const ZTools::CubicBezSurf& patch, const List<int>& corners,
                         const List<int>& loop, const List<BSpline3D>& curves, const List<Vec2D>& points,
                         const List<int>& tags, int regionA, int regionB, const List<CartEdge>& sides,
                         bool triangulate)
    : id(faceId),
      surface(patch),
      vertexIds(loop),
      paramCurves(curves),
      cartEdges(sides),
      paramPoints(points),
      edgeTags(tags),
      region0(regionA),
      region1(regionB)
{
    for (int k = 0; k < 3; ++k)
        cornerVertices[k] = corners[k];
    if (vertexIds.Count() < 4)
        paramTriangles.Append({0, 1, 2});
    else if (triangulate)
        Triangulate(false);
}

Vec2D TrimmedFace::ProjectToPatch(const Trivex& point, Trivex* foot) const
{
    double u = 0.0, v = 0.0;
    Trivex onPatch;
    surface.ClosestPoint(point, u, v, onPatch, true);
    if (foot)
        *foot = onPatch;
    return Vec2D(u, v);
}

// ------------------------------------------------------------- splitting a side

void TrimmedFace::SplitEdge(int newVertex, const Trivex& position, int b, int c)
{
    const int n = vertexIds.Count();
    List<int> sides;
    for (int i = 0; i < n; ++i) {
        const int here = vertexIds[i];
        const int before = vertexIds[(i - 1 + n) % n];
        const int after = vertexIds[(i + 1) % n];
        if (here == newVertex && ((before == b && after == c) || (before == c && after == b)))
            return;
        if ((here == b && after == c) || (here == c && after == b))
            sides.Append(i);
    }
    if (sides.Count() == 0)
        return;

    const Vec2D uv = ProjectToPatch(position);
    for (int k = 0; k < sides.Count(); ++k)
        SplitSide(sides[k] + k, newVertex, position, uv);

    // The loop running newVertex, tip, newVertex: the split side was a slit's
    // last side, so the slit now ends at the new vertex.
    const int count = vertexIds.Count();
    for (int j = 0; j < count; ++j) {
        if (vertexIds[j] == newVertex && vertexIds[(j + 2) % count] == newVertex) {
            RemoveSlitAt(j);
            break;
        }
    }
    Triangulate(false);
}

void TrimmedFace::SplitSide(int i, int newVertex, const Trivex& x, const Vec2D& uv)
{
    if (cartEdges.Count() == 0)
        BuildCartEdges(-1.0);
    vertexIds.Insert(i + 1, newVertex);
    edgeTags.Insert(i, edgeTags[i]);
    paramPoints.Insert(i + 1, uv);

    double tp = 0.0;
    paramCurves[i].ClosestPoint(InPlane(uv), tp, false, 1e-7);
    const double tx = cartEdges[i].NearestParameter(x, false);
    const BSpline3D r = paramCurves[i];
    const CartEdge e = cartEdges[i];
    const int dr = r.segmentCount;
    const int de = e.isBezier ? 3 : e.spline.segmentCount;
    const Trivex shift = x - e.Evaluate(tx);
    const bool shifted = tp != 0.0 && tp != 1.0;
    // Both space halves pass through x: the first is moved by the full shift at
    // its end, the second at its start; interior points go back onto the patch.
    const auto onPatch = [&](const Trivex& q) {
        Trivex foot;
        ProjectToPatch(q, &foot);
        return foot;
    };

    List<Trivex> firstUv;
    for (int k = 0; k < dr; ++k)
        firstUv.Append(r.Evaluate(k * tp / dr));
    firstUv.Append(InPlane(uv));
    paramCurves.Insert(i, BSpline3D(firstUv, true));

    List<Trivex> firstSpace;
    for (int k = 0; k < de; ++k) {
        const double s = k * tx / de;
        firstSpace.Append(onPatch(e.Evaluate(s) + (shifted ? (double(k) / de) * shift : Trivex())));
    }
    firstSpace.Append(x);
    cartEdges.Insert(i, CartEdge(BSpline3D(firstSpace, false)));

    List<Trivex> secondUv;
    secondUv.Append(InPlane(uv));
    for (int k = 1; k < dr; ++k)
        secondUv.Append(r.Evaluate((1.0 - tp) * k / dr + tp));
    secondUv.Append(r.Evaluate(1.0));
    paramCurves[i + 1] = BSpline3D(secondUv, true);

    List<Trivex> secondSpace;
    secondSpace.Append(x);
    for (int k = 1; k < de; ++k) {
        const double s = (1.0 - tx) * k / de + tx;
        const bool applies = shifted && tx != 1.0;
        secondSpace.Append(onPatch(e.Evaluate(s) + (applies ? ((1.0 - s) / (1.0 - tx)) * shift : Trivex())));
    }
    secondSpace.Append(e.Evaluate(1.0));
    cartEdges[i + 1] = CartEdge(BSpline3D(secondSpace, false));
}

// Removes loop positions first and first + 1 with their sides.
void TrimmedFace::RemoveSlitAt(int first)
{
    RemoveCyclicPair(vertexIds, first);
    RemoveCyclicPair(paramPoints, first);
    RemoveCyclicPair(paramCurves, first);
    RemoveCyclicPair(edgeTags, first);
    if (cartEdges.Count() > 0)
        RemoveCyclicPair(cartEdges, first);
}

void TrimmedFace::RemoveSlitTip(int tip)
{
    const int n = vertexIds.Count();
    if (n < 5 || tip < 0 || tip >= n)
        throw ZTools::ArgumentError("slit tip removal needs a loop of five or more vertices");
    const int before = (tip - 1 + n) % n;
    if (vertexIds[before] != vertexIds[(tip + 1) % n])
        throw ZTools::ArgumentError("no slit ends at the given loop position");
    RemoveSlitAt(before);
    if (vertexIds.Count() > 3) {
        Triangulate(false);
    } else {
        paramTriangles.Clear();
        paramTriangles.Append({0, 1, 2});
    }
}

// ------------------------------------------------------------- moving vertices

void TrimmedFace::MoveVertex(int oldId, int newId, const Trivex& position)
{
    const int n = vertexIds.Count();
    int i = 0;
    while (i < n && vertexIds[i] != oldId)
        ++i;
    if (i == n)
        throw ZTools::ArgumentError("the vertex to move is not on the face's loop");
    vertexIds[i] = newId;
    const Vec2D uv = ProjectToPatch(position);
    paramPoints[i] = uv;

    // The side before ends and side i starts at the curve point nearest the
    // new position; the sides are cut there, not moved onto it.
    const int before = (i - 1 + n) % n;
    const auto cutUv = [&](int side, bool keepStart) {
        const BSpline3D old = paramCurves[side];
        double t = 0.0;
        old.ClosestPoint(InPlane(uv), t, false, 1e-7);
        const int spans = old.segmentCount;
        List<Trivex> points;
        for (int j = 0; j <= spans; ++j)
            points.Append(old.Evaluate(keepStart ? j * t / spans : t + (1.0 - t) * j / spans));
        paramCurves[side] = BSpline3D(points, true);
    };
    cutUv(before, true);
    cutUv(i, false);
    if (cartEdges.Count() > 0) {
        const auto cutSpace = [&](int side, bool keepStart) {
            const CartEdge old = cartEdges[side];
            const double t = old.NearestParameter(position, false);
            const int spans = old.isBezier ? 3 : old.spline.segmentCount;
            List<Trivex> points;
            for (int j = 0; j <= spans; ++j)
                points.Append(old.Evaluate(keepStart ? j * t / spans : t + (1.0 - t) * j / spans));
            cartEdges[side] = CartEdge(BSpline3D(points, false));
        };
        cutSpace(before, true);
        cutSpace(i, false);
    }
    Triangulate(false);
}

void TrimmedFace::ReprojectVertex(int vertexId, const Trivex& position)
{
    cartEdges.Clear();
    List<int> uses;
    for (int i = 0; i < vertexIds.Count(); ++i) {
        if (vertexIds[i] == vertexId)
            uses.Append(i);
    }
    if (uses.Count() == 0)
        return;
    const Vec2D uv = ProjectToPatch(position);
    for (const int i : uses)
        paramPoints[i] = uv;
}

// ------------------------------------------------------------- holes and orientation

void TrimmedFace::BridgeHole()
{
    const int n = vertexIds.Count();
    const int m = holeVertexIds.Count();
    if (m == 0)
        throw ZTools::ArgumentError("the face has no inner loop to bridge");
    int a = 0, b = 0;
    double best = -1.0;
    for (int i = 0; i < n; ++i) {
        for (int h = 0; h < m; ++h) {
            const double distance = paramPoints[i].Distance(holeParamPoints[h]);
            if (best < 0.0 || distance < best) {
                best = distance;
                a = i;
                b = h;
            }
        }
    }
    List<int> ids;
    List<BSpline3D> curves;
    List<Vec2D> points;
    List<int> tags;
    for (int k = 0; k < n; ++k) {
        const int i = (a + k) % n;
        ids.Append(vertexIds[i]);
        curves.Append(paramCurves[i]);
        points.Append(paramPoints[i]);
        tags.Append(edgeTags[i]);
    }
    ids.Append(vertexIds[a]);
    curves.Append(BSpline3D(List<Trivex>{InPlane(paramPoints[a]), InPlane(holeParamPoints[b])}, true));
    points.Append(paramPoints[a]);
    tags.Append(edgeTags[a]);
    for (int k = 0; k < m; ++k) {
        const int h = (b + k) % m;
        ids.Append(holeVertexIds[h]);
        curves.Append(holeParamCurves[h]);
        points.Append(holeParamPoints[h]);
        tags.Append(-1);
    }
    ids.Append(holeVertexIds[b]);
    curves.Append(BSpline3D(List<Trivex>{InPlane(holeParamPoints[b]), InPlane(paramPoints[a])}, true));
    points.Append(holeParamPoints[b]);
    tags.Append(-1);

    vertexIds = std::move(ids);
    paramCurves = std::move(curves);
    paramPoints = std::move(points);
    edgeTags = std::move(tags);
    cartEdges.Clear();
    holeVertexIds.Clear();
    holeParamPoints.Clear();
    holeParamCurves.Clear();
    Triangulate(false);
    holeBridged = true;
}

void TrimmedFace::Reverse()
{
    const int n = vertexIds.Count();
    surface.Flip();
    vertexIds.Reverse();

    // New side k runs from old vertex n-1-k to n-2-k: old side n-2-k backwards;
    // the last new side is the old last side backwards.
    const auto reorder = [n](auto& sides, auto reverseSide) {
        if (sides.Count() != n || n == 0)
            return;
        auto old = sides;
        for (int k = 0; k < n; ++k) {
            sides[k] = old[k == n - 1 ? n - 1 : n - 2 - k];
            reverseSide(sides[k]);
        }
    };
    reorder(paramCurves, [](BSpline3D& curve) {
        curve.Reverse();
        curve.SwapXY();
    });
    reorder(cartEdges, [](CartEdge& edge) {
        if (edge.isBezier)
            edge.bezier.Reverse();
        else
            edge.spline.Reverse();
    });
    // The side tags follow their sides.
    reorder(edgeTags, [](int&) {});

    paramPoints.Reverse();
    for (Vec2D& p : paramPoints)
        std::swap(p.x, p.y);
    for (UTriple<int>& t : paramTriangles)
        t = UTriple<int>{n - 1 - t.first, n - 1 - t.third, n - 1 - t.second};
    std::swap(region0, region1);
}

} // namespace Msh3D
