#include "mesher/solid/TrimmedFace.h"

#include "base/ExceptBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Points per side when a loop's (u, v) curves are followed as polylines.
constexpr int kSideSamples = 8;

// One loop of a face followed in the (u, v) plane: per side its polyline from
// the loop point at its start to the one at its end (the points themselves,
// so that a bridge's end is recognised exactly), and twice the signed area
// the side adds to its loop.
struct SampledLoop {
    List<List<Vec2D>> sides;
    List<double> area2;

    SampledLoop(const List<Vec2D>& points, const List<BSpline3D>& curves)
    {
        const int n = points.Count();
        for (int i = 0; i < n; ++i) {
            List<Vec2D> line;
            line.Append(points[i]);
            for (int k = 1; k < kSideSamples; ++k) {
                const Trivex p = curves[i].Evaluate(double(k) / kSideSamples);
                line.Append(Vec2D(p.x, p.y));
            }
            line.Append(points[(i + 1) % n]);
            double sum = 0.0;
            for (int k = 0; k + 1 < line.Count(); ++k)
                sum += line[k].Cross(line[k + 1]);
            sides.Append(std::move(line));
            area2.Append(sum);
        }
    }

    // Twice the signed area of the run of sides from..to - 1 (cyclic).
    double RunArea2(int from, int to) const
    {
        const int n = sides.Count();
        double sum = 0.0;
        for (int i = from; i != to; i = (i + 1) % n)
            sum += area2[i];
        return sum;
    }
};

// Whether the closed segments p-q and r-s meet; `tolerance` is a length.
bool SegmentsMeet(const Vec2D& p, const Vec2D& q, const Vec2D& r, const Vec2D& s, double tolerance)
{
    const auto side = [tolerance](const Vec2D& a, const Vec2D& b, const Vec2D& c) {
        const double length = a.Distance(b);
        const double area = (b - a).Cross(c - a);
        return area > tolerance * length ? 1 : area < -tolerance * length ? -1 : 0;
    };
    const auto within = [tolerance](const Vec2D& a, const Vec2D& b, const Vec2D& c) {
        return c.x >= std::min(a.x, b.x) - tolerance && c.x <= std::max(a.x, b.x) + tolerance
            && c.y >= std::min(a.y, b.y) - tolerance && c.y <= std::max(a.y, b.y) + tolerance;
    };
    const int s1 = side(p, q, r), s2 = side(p, q, s), s3 = side(r, s, p), s4 = side(r, s, q);
    if (s1 * s2 < 0 && s3 * s4 < 0)
        return true;
    return (s1 == 0 && within(p, q, r)) || (s2 == 0 && within(p, q, s)) || (s3 == 0 && within(r, s, p))
        || (s4 == 0 && within(r, s, q));
}

// Whether the straight bridge from-to meets no side of the loop, apart from
// the sides' pieces that end at one of its own ends.
bool BridgeClearOf(const Vec2D& from, const Vec2D& to, const SampledLoop& loop, double tolerance)
{
    for (const List<Vec2D>& line : loop.sides) {
        for (int k = 0; k + 1 < line.Count(); ++k) {
            const Vec2D& p = line[k];
            const Vec2D& q = line[k + 1];
            if (p == from || p == to || q == from || q == to)
                continue;
            if (SegmentsMeet(from, to, p, q, tolerance))
                return false;
        }
    }
    return true;
}

// Whether a loop of vertex ids visits some vertex twice.
bool RepeatsVertex(const List<int>& loop)
{
    std::vector<int> sorted(loop.begin(), loop.end());
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// One bridge between outer loop point `outer` and inner loop point `inner`.
struct Bridge {
    int outer = 0;
    int inner = 0;
    double length = 0.0;
};

// The loop positions of the piece of a face with an inner loop that runs
// along the outer loop from the first bridge's outer end to the second's,
// over the second bridge, along the inner loop to the first bridge's inner
// end and back over the first: the side after the last position of either
// run is a bridge.
struct PieceRuns {
    List<int> outer;
    List<int> inner;

    PieceRuns(int n, int m, const Bridge& first, const Bridge& second)
    {
        for (int i = first.outer; i != second.outer; i = (i + 1) % n)
            outer.Append(i);
        outer.Append(second.outer);
        for (int h = second.inner; h != first.inner; h = (h + 1) % m)
            inner.Append(h);
        inner.Append(first.inner);
    }
};

// The vertex ids of a piece (PieceRuns), outer run first.
List<int> PieceVertexIds(const TrimmedFace& face, const PieceRuns& runs)
{
    List<int> ids;
    for (const int i : runs.outer)
        ids.Append(face.vertexIds[i]);
    for (const int h : runs.inner)
        ids.Append(face.holeVertexIds[h]);
    return ids;
}

// The piece (PieceRuns) as a face: the face's surface, corners, regions,
// kind and outer side tags; the inner loop's sides and the bridges carry no tag.
TrimmedFace HoleSplitPiece(const TrimmedFace& face, const PieceRuns& runs, int pieceId)
{
    List<BSpline3D> curves;
    List<Vec2D> points;
    List<int> tags;
    // A run's last side is the bridge across to the other run's start.
    const auto appendRun = [&](const List<int>& run, const List<Vec2D>& loopPoints,
                               const List<BSpline3D>& loopCurves, const List<int>* loopTags, const Vec2D& across) {
        for (int k = 0; k < run.Count(); ++k) {
            const int i = run[k];
            const bool bridge = k + 1 == run.Count();
            curves.Append(bridge ? BSpline3D(List<Trivex>{InPlane(loopPoints[i]), InPlane(across)}, true)
                                 : loopCurves[i]);
            points.Append(loopPoints[i]);
            tags.Append(bridge || loopTags == nullptr ? -1 : (*loopTags)[i]);
        }
    };
    appendRun(runs.outer, face.paramPoints, face.paramCurves, &face.edgeTags, face.holeParamPoints[runs.inner[0]]);
    appendRun(runs.inner, face.holeParamPoints, face.holeParamCurves, nullptr, face.paramPoints[runs.outer[0]]);
    const List<int> corners{face.cornerVertices[0], face.cornerVertices[1], face.cornerVertices[2]};
    TrimmedFace piece(pieceId, face.surface, corners, PieceVertexIds(face, runs), curves, points, tags,
                      face.region0, face.region1, List<CartEdge>());
    piece.kind = face.kind;
    piece.trimmed = face.trimmed;
    return piece;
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

List<TrimmedFace> TrimmedFace::SplitAtHole(int secondId) const
{
    const int n = vertexIds.Count();
    const int m = holeVertexIds.Count();
    if (m == 0)
        throw ZTools::ArgumentError("the face has no inner loop to split along");
    if (m < 2 || n < 2)
        return List<TrimmedFace>();
    const SampledLoop outerLoop(paramPoints, paramCurves);
    const SampledLoop innerLoop(holeParamPoints, holeParamCurves);
    double outerArea2 = 0.0;
    for (const double part : outerLoop.area2)
        outerArea2 += part;
    double extent = 0.0;
    for (const Vec2D& p : paramPoints)
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    const double tolerance = 1e-9 * std::max(extent, 1.0);

    // Every bridge that runs inside the face, shortest first.
    List<Bridge> bridges;
    for (int i = 0; i < n; ++i) {
        for (int h = 0; h < m; ++h) {
            const Vec2D& from = paramPoints[i];
            const Vec2D& to = holeParamPoints[h];
            const Vec2D middle = 0.5 * (from + to);
            if (from.Distance(to) <= tolerance || !ContainsParam(middle.x, middle.y)
                || !BridgeClearOf(from, to, outerLoop, tolerance) || !BridgeClearOf(from, to, innerLoop, tolerance))
                continue;
            bridges.Append(Bridge{i, h, from.Distance(to)});
        }
    }
    // Equal lengths keep the loop order, so that the choice does not depend on the sort.
    bridges.Sort([](const Bridge& a, const Bridge& b) {
        if (a.length != b.length)
            return a.length < b.length ? -1 : 1;
        if (a.outer != b.outer)
            return a.outer - b.outer;
        return a.inner - b.inner;
    });

    // The pieces: outer loop a1 .. a2, bridge, inner loop b2 .. b1, bridge;
    // and outer a2 .. a1, bridge, inner b1 .. b2, bridge. Each must visit
    // its vertices once and keep the face's turn.
    const auto pieceArea2 = [&](const Bridge& first, const Bridge& second) {
        const Vec2D& a = paramPoints[second.outer];
        const Vec2D& b = holeParamPoints[second.inner];
        const Vec2D& c = holeParamPoints[first.inner];
        const Vec2D& d = paramPoints[first.outer];
        return outerLoop.RunArea2(first.outer, second.outer) + a.Cross(b)
             + innerLoop.RunArea2(second.inner, first.inner) + c.Cross(d);
    };
    const double least = 1e-9 * std::fabs(outerArea2);
    for (const Bridge& first : bridges) {
        int chosen = -1;
        double bestArea = 0.0;
        for (int k = 0; k < bridges.Count(); ++k) {
            const Bridge& second = bridges[k];
            if (second.outer == first.outer || second.inner == first.inner
                || SegmentsMeet(paramPoints[first.outer], holeParamPoints[first.inner], paramPoints[second.outer],
                                holeParamPoints[second.inner], tolerance))
                continue;
            const double one = pieceArea2(first, second) * (outerArea2 > 0.0 ? 1.0 : -1.0);
            const double other = pieceArea2(second, first) * (outerArea2 > 0.0 ? 1.0 : -1.0);
            if (one <= least || other <= least
                || RepeatsVertex(PieceVertexIds(*this, PieceRuns(n, m, first, second)))
                || RepeatsVertex(PieceVertexIds(*this, PieceRuns(n, m, second, first))))
                continue;
            if (chosen < 0 || std::min(one, other) > bestArea) {
                chosen = k;
                bestArea = std::min(one, other);
            }
        }
        if (chosen < 0)
            continue;
        try {
            return List<TrimmedFace>{HoleSplitPiece(*this, PieceRuns(n, m, first, bridges[chosen]), id),
                                     HoleSplitPiece(*this, PieceRuns(n, m, bridges[chosen], first), secondId)};
        } catch (const WatertightMeshError&) {
            return List<TrimmedFace>();
        }
    }
    return List<TrimmedFace>();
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
